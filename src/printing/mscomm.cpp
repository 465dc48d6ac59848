#include "printing/mscomm.h"

#include "printing/adresses.h"
#include "printing/raisons_port.h"

#include "commun/echec.h"
#include "commun/raison.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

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
    m_peripherique.clear();
}

void MSComm::Peripherique(const QString &chemin)
{
    if (m_port.isOpen())
        throw echec(QStringLiteral("Le port ne peut pas changer pendant qu'il est ouvert."));
    m_numero = 0;
    m_peripherique = chemin;
}

QString MSComm::Peripherique() const
{
    return m_peripherique.isEmpty() ? chemin_port(m_numero) : m_peripherique;
}

QString MSComm::nom() const
{
    return m_peripherique.isEmpty() ? QStringLiteral("Com %1").arg(m_numero) : m_peripherique;
}

QByteArray MSComm::Input(int delai_ms)
{
    if (!m_port.isOpen())
        throw echec(QStringLiteral("Lecture impossible : le port n'est pas ouvert."));
    QByteArray lu = m_port.readAll();
    const QDeadlineTimer limite(delai_ms);
    while (lu.isEmpty() && !limite.hasExpired()) {
        m_port.waitForReadyRead(int(std::clamp<qint64>(limite.remainingTime(), 1, 20)));
        lu += m_port.readAll();
        // "Arrêter" and "Fin" are heard between two short waits.
        arret_si_demande();
    }
    // A status answer is one byte; what follows closely belongs to it.
    if (!lu.isEmpty() && m_port.waitForReadyRead(10))
        lu += m_port.readAll();
    return lu;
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
            m_reprise.clear();
            attend_envoi();
            vide_ligne();
        } catch (const echec &) {
            abandonne();
            throw;
        }
        m_port.close();
        return;
    }
    const QString peripherique = Peripherique();
    m_port.setPortName(peripherique);
    m_reprise.clear();
    if (const QString raison = pas_un_port_serie(peripherique); !raison.isEmpty())
        throw echec(QStringLiteral("Ouverture du port Com %1 (%2) impossible : %3.").arg(m_numero).arg(peripherique, raison),
                    genre_echec::pas_un_port);
    if (const qint64 pid = programme_verrou(peripherique)) {
        const QString nom = nom_programme(pid);
        throw echec(QStringLiteral("Ouverture du port Com %1 (%2) impossible : le port est utilisé par le programme n° %3%4.")
                        .arg(m_numero).arg(peripherique).arg(pid).arg(nom.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(nom)),
                    genre_echec::port_occupe);
    }
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError erreur = m_port.error();
        m_port.clearError();
        throw refus_ouverture(m_numero, peripherique, erreur);
    }
    try {
        applique(m_reglages);
    } catch (const echec &) {
        m_port.close();
        throw;
    }
}

void MSComm::Settings(const QString &texte)
{
    QString raison;
    const std::optional<reglages_ligne> r = analyse_reglages(texte, &raison);
    if (!r)
        throw echec(QStringLiteral("Réglages de ligne refusés : « %1 » : %2.").arg(texte, raison), genre_echec::reglages_ligne);
    if (m_port.isOpen()) {
        attend_envoi();
        vide_ligne();
        applique(*r);
    }
    m_reglages = *r;
}

void MSComm::applique(const reglages_ligne &r)
{
    if (!m_port.setBaudRate(r.vitesse) || !m_port.setParity(r.parite) || !m_port.setDataBits(r.donnees)
        || !m_port.setStopBits(r.arret) || !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        const QString raison = raison_port(m_port.error());
        m_port.clearError();
        throw echec(QStringLiteral("Le port %1 refuse les réglages « %2 » : %3.").arg(nom(), r.texte, raison),
                    genre_echec::reglages_ligne);
    }
}

void MSComm::Output(const QByteArray &octets)
{
    if (!m_port.isOpen())
        throw echec(QStringLiteral("Écriture impossible : le port n'est pas ouvert."));
    if (octets.isEmpty())
        return;
    // The same text again after a stall: what the printer took is gone, the rest still waits in
    // the port's queue, however many tries ago it stalled. Sending it again would print its
    // beginning twice.
    const bool reprise = !m_reprise.isNull() && octets == m_reprise;
    if (!reprise) {
        if (!m_reprise.isNull())
            m_port.clear(QSerialPort::Output);
        m_reprise.clear();
        confie(octets);
    }
    m_reprise.clear();
    try {
        attend_envoi();
    } catch (const echec &) {
        if (m_port.bytesToWrite() > 0)
            m_reprise = octets;
        throw;
    }
}

void MSComm::attend_envoi()
{
    // Bounded by progress, not by size: a slow line may take long, a printer that takes
    // nothing for delai_sans_progres is stalled. The window keeps answering meanwhile.
    QElapsedTimer depuis_progres;
    depuis_progres.start();
    qint64 reste = m_port.bytesToWrite();
    while (reste > 0) {
        const qint64 maintenant = tranche_envoi(50);
        // "Fin" is heard between two slices of the wait.
        arret_si_demande();
        if (maintenant < reste)
            depuis_progres.restart();
        reste = maintenant;
        if (reste > 0 && depuis_progres.elapsed() >= delai_sans_progres)
            throw imprimante_bloquee(reste);
    }
}

echec MSComm::imprimante_bloquee(qint64 reste) const
{
    return echec(QStringLiteral("Écriture interrompue sur %1 : l'imprimante ne prend plus les données depuis %2 s "
                                "(%3 octets en attente).\nVérifiez qu'elle est allumée, en ligne, qu'elle a du papier "
                                "et que son capot est fermé.")
                     .arg(nom()).arg(delai_sans_progres / 1000.0, 0, 'g', 3).arg(reste),
                 genre_echec::imprimante_bloquee);
}

void MSComm::confie(const QByteArray &octets)
{
    m_port.clearError();
    if (m_port.write(octets) != octets.size()) {
        const QString raison = raison_port(m_port.error());
        m_port.clear(QSerialPort::Output);
        m_port.clearError();
        throw echec(QStringLiteral("Écriture refusée par le port : %1.").arg(raison));
    }
}

qint64 MSComm::tranche_envoi(int delai_ms)
{
    m_port.waitForBytesWritten(delai_ms);
    if (m_port.error() != QSerialPort::NoError && m_port.error() != QSerialPort::TimeoutError) {
        const QString raison = raison_port(m_port.error());
        m_port.clear(QSerialPort::Output);
        m_port.clearError();
        throw echec(QStringLiteral("Écriture interrompue sur %1 : %2.").arg(nom(), raison));
    }
    m_port.clearError();
    return m_port.bytesToWrite();
}

void MSComm::Depose(const QByteArray &octets)
{
    if (!m_port.isOpen())
        throw echec(QStringLiteral("Écriture impossible : le port n'est pas ouvert."));
    m_reprise.clear();
    confie(octets);
}

qint64 MSComm::EnAttente(int delai_ms)
{
    if (!m_port.isOpen() || m_port.bytesToWrite() == 0)
        return 0;
    return tranche_envoi(delai_ms);
}

void MSComm::Vide()
{
    if (!m_port.isOpen())
        return;
    attend_envoi();
    vide_ligne();
}

void MSComm::vide_ligne()
{
    // A write returns once the system holds the bytes, not once they have left the machine: at
    // 9600 bauds a ticket takes a quarter of a second on the wire. Closing puts back the settings
    // Qt found, and a new speed applies at once: what is still queued would go out at the wrong
    // speed, as garbage. So the queue empties first, bounded by progress like any wait.
#ifdef Q_OS_UNIX
    const int fd = int(m_port.handle());
    QElapsedTimer depuis_progres;
    depuis_progres.start();
    int reste = 0;
    if (::ioctl(fd, TIOCOUTQ, &reste) != 0)
        reste = 0;
    while (reste > 0) {
        m_port.waitForBytesWritten(20);
        arret_si_demande();
        int maintenant = 0;
        if (::ioctl(fd, TIOCOUTQ, &maintenant) != 0)
            maintenant = 0;
        if (maintenant < reste)
            depuis_progres.restart();
        reste = maintenant;
        if (reste > 0 && depuis_progres.elapsed() >= delai_sans_progres)
            throw imprimante_bloquee(reste);
    }
    // The queue is empty: what is left is the character being shifted out.
    while (::tcdrain(fd) != 0 && errno == EINTR) {
    }
#elif defined(Q_OS_WIN)
    ::FlushFileBuffers(reinterpret_cast<HANDLE>(m_port.handle()));
#endif
}

qint64 MSComm::abandonne()
{
    // What is still queued, in Qt's buffer or the system's, is dropped (tcflush): a printer that
    // resumes later must not print, or open its drawer, when nobody expects it.
    m_reprise.clear();
    if (!m_port.isOpen())
        return 0;
    int dans_le_systeme = 0;
#ifdef Q_OS_UNIX
    if (::ioctl(int(m_port.handle()), TIOCOUTQ, &dans_le_systeme) != 0)
        dans_le_systeme = 0;
#endif
    m_port.clear(QSerialPort::Output);
    m_port.close();
    return dans_le_systeme;
}
