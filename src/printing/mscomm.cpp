#include "printing/mscomm.h"

#include "commun/echec.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

std::optional<reglages_ligne> analyse_reglages(const QString &texte)
{
    const QStringList parties = texte.split(u',');
    if (parties.size() != 4)
        return std::nullopt;
    reglages_ligne r;
    bool ok = false;
    r.vitesse = parties[0].toInt(&ok);
    if (!ok || r.vitesse <= 0 || parties[0].startsWith(u'+'))
        return std::nullopt;

    const QString parite = parties[1].toLower();
    if (parite == u"n")
        r.parite = QSerialPort::NoParity;
    else if (parite == u"e")
        r.parite = QSerialPort::EvenParity;
    else if (parite == u"o")
        r.parite = QSerialPort::OddParity;
    else if (parite == u"m")
        r.parite = QSerialPort::MarkParity;
    else if (parite == u"s")
        r.parite = QSerialPort::SpaceParity;
    else
        return std::nullopt;

    const QString donnees = parties[2];
    if (donnees.size() != 1 || donnees[0] < u'5' || donnees[0] > u'8')
        return std::nullopt;
    r.donnees = QSerialPort::DataBits(donnees[0].digitValue());

    const QString arret = parties[3];
    if (arret == u"1")
        r.arret = QSerialPort::OneStop;
    else if (arret == u"1.5")
        r.arret = QSerialPort::OneAndHalfStop;
    else if (arret == u"2")
        r.arret = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return r;
}

QString chemin_port(int numero)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(numero);
#else
    const QString lien = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         + QStringLiteral("/imprimante_ticket/ports/com%1").arg(numero);
    const QFileInfo info(lien);
    if (info.isSymLink() || info.exists()) {
        // The device itself, so that two links to one device share its lock.
        const QString cible = info.canonicalFilePath();
        return cible.isEmpty() ? lien : cible;
    }
    return QStringLiteral("/dev/ttyS%1").arg(numero - 1);
#endif
}

MSComm::MSComm() = default;

MSComm::~MSComm()
{
    if (m_port.isOpen())
        abandonne();
}

void MSComm::CommPort(int numero)
{
    if (m_port.isOpen())
        throw echec(QStringLiteral("Le port ne peut pas changer pendant qu'il est ouvert."));
    if (numero < 1 || numero > 255)
        throw echec(QStringLiteral("Numéro de port invalide : %1.").arg(numero));
    m_numero = numero;
}

bool MSComm::PortOpen() const
{
    return m_port.isOpen();
}

void MSComm::PortOpen(bool ouvert)
{
    if (ouvert == m_port.isOpen())
        return;
    if (!ouvert) {
        try {
            attend_envoi(m_port.bytesToWrite());
        } catch (const echec &) {
            abandonne();
            throw;
        }
        m_port.close();
        return;
    }
    m_port.setPortName(chemin_port(m_numero));
    if (!m_port.open(QIODevice::ReadWrite))
        throw echec(QStringLiteral("Ouverture du port Com %1 (%2) impossible : %3")
                        .arg(m_numero).arg(m_port.portName(), m_port.errorString()));
    try {
        applique(m_reglages);
    } catch (const echec &) {
        m_port.close();
        throw;
    }
}

void MSComm::Settings(const QString &texte)
{
    const std::optional<reglages_ligne> r = analyse_reglages(texte);
    if (!r)
        throw echec(QStringLiteral("Réglages de ligne refusés : « %1 ».").arg(texte));
    if (m_port.isOpen())
        applique(*r);
    m_reglages = *r;
}

void MSComm::applique(const reglages_ligne &r)
{
    if (!m_port.setBaudRate(r.vitesse) || !m_port.setParity(r.parite) || !m_port.setDataBits(r.donnees)
        || !m_port.setStopBits(r.arret) || !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        const QString raison = m_port.errorString();
        m_port.clearError();
        throw echec(QStringLiteral("Le port refuse ces réglages : %1").arg(raison));
    }
}

void MSComm::Output(const QByteArray &octets)
{
    if (!m_port.isOpen())
        throw echec(QStringLiteral("Écriture impossible : le port n'est pas ouvert."));
    if (octets.isEmpty())
        return;
    m_port.clearError();
    if (m_port.write(octets) != octets.size()) {
        const QString raison = m_port.errorString();
        m_port.clear(QSerialPort::Output);
        throw echec(QStringLiteral("Écriture refusée par le port : %1").arg(raison));
    }
    attend_envoi(octets.size());
}

void MSComm::attend_envoi(qint64 nb_octets)
{
    // What the line needs at its speed (10 bits a byte), twice over, plus a second.
    const qint64 delai = 1000 + 2 * nb_octets * 10 * 1000 / std::max(m_reglages.vitesse, 1);
    const QDeadlineTimer limite(delai);
    while (m_port.bytesToWrite() > 0) {
        const qint64 reste = limite.remainingTime();
        if (reste <= 0 || (!m_port.waitForBytesWritten(int(std::min<qint64>(reste, 500)))
                           && m_port.error() != QSerialPort::NoError && m_port.error() != QSerialPort::TimeoutError)) {
            const QString raison = reste <= 0 ? QStringLiteral("l'imprimante ne prend plus les données") : m_port.errorString();
            m_port.clear(QSerialPort::Output);
            m_port.clearError();
            throw echec(QStringLiteral("Écriture interrompue : %1").arg(raison));
        }
        if (m_port.error() == QSerialPort::TimeoutError)
            m_port.clearError();
    }
}

void MSComm::abandonne()
{
    // Closing drops what the port has not taken yet; what it took stays queued in the system
    // and still goes out.
    if (m_port.isOpen())
        m_port.close();
}
