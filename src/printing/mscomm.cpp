#include "printing/mscomm.h"

#include "printing/piege.h"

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

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

std::optional<reglages_ligne> analyse_reglages(const QString &texte, QString *raison)
{
    const auto refus = [&](const QString &pourquoi) -> std::optional<reglages_ligne> {
        if (raison)
            *raison = pourquoi;
        return std::nullopt;
    };
    const QStringList parties = texte.split(u',');
    if (parties.size() != 4)
        return refus(QStringLiteral("il faut quatre réglages (vitesse, parité, bits de données, bits de stop)"));
    reglages_ligne r;
    r.texte = texte;
    bool ok = false;
    r.vitesse = parties[0].toInt(&ok);
    if (!ok || r.vitesse <= 0 || parties[0].startsWith(u'+'))
        return refus(QStringLiteral("la vitesse « %1 » n'est pas un nombre de bauds").arg(parties[0]));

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
        return refus(QStringLiteral("la parité « %1 » n'est pas n, e, o, m ou s").arg(parties[1]));

    const QString donnees = parties[2];
    if (donnees.size() != 1 || donnees[0] < u'5' || donnees[0] > u'8')
        return refus(QStringLiteral("les bits de données « %1 » ne sont pas entre 5 et 8").arg(donnees));
    r.donnees = QSerialPort::DataBits(donnees[0].digitValue());

    const QString arret = parties[3];
    if (arret == u"1")
        r.arret = QSerialPort::OneStop;
    else if (arret == u"1.5")
        r.arret = QSerialPort::OneAndHalfStop;
    else if (arret == u"2")
        r.arret = QSerialPort::TwoStop;
    else
        return refus(QStringLiteral("les bits de stop « %1 » ne sont pas 1, 1.5 ou 2").arg(arret));
    return r;
}

QString dossier_liens()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/imprimante_ticket/ports");
}

QString chemin_port(int numero)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(numero);
#else
    const QString lien = dossier_liens() + QStringLiteral("/com%1").arg(numero);
    const QFileInfo info(lien);
    if (info.isSymLink() || info.exists()) {
        // The device itself, so that two links to one device share its lock.
        // A link to nothing names what it points at, for the message that says so.
        const QString cible = info.canonicalFilePath();
        return !cible.isEmpty() ? cible : info.isSymLink() ? info.symLinkTarget() : lien;
    }
    return QStringLiteral("/dev/ttyS%1").arg(numero - 1);
#endif
}

QString raison_port(QSerialPort::SerialPortError erreur)
{
    switch (erreur) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("aucun port à cet endroit");
    case QSerialPort::PermissionError:
        return QStringLiteral("accès refusé, ou port déjà utilisé par un autre programme");
    case QSerialPort::OpenError:
        return QStringLiteral("le port est déjà ouvert");
    case QSerialPort::ResourceError:
        return QStringLiteral("le port a disparu (imprimante débranchée ?)");
    case QSerialPort::WriteError:
        return QStringLiteral("le port refuse l'écriture");
    case QSerialPort::ReadError:
        return QStringLiteral("le port ne répond plus (imprimante débranchée ?)");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("le port ne prend pas en charge ce réglage");
    case QSerialPort::TimeoutError:
        return QStringLiteral("le port n'a pas répondu à temps");
    case QSerialPort::NotOpenError:
        return QStringLiteral("le port n'est pas ouvert");
    case QSerialPort::NoError:
        return QStringLiteral("le port n'a pas donné de raison");
    default:
        return QStringLiteral("le système refuse le port sans en dire la raison");
    }
}

QString raison_ouverture(int numero, const QString &peripherique, QSerialPort::SerialPortError erreur)
{
    const QString debut = QStringLiteral("Ouverture du port Com %1 (%2) impossible : ").arg(numero).arg(peripherique);
#ifdef Q_OS_UNIX
    const QByteArray chemin = QFile::encodeName(peripherique);
    if (::access(chemin.constData(), F_OK) != 0)
        return debut + QStringLiteral("aucun port à cet endroit.\nUne imprimante USB-série (/dev/ttyUSB0, /dev/ttyACM0) "
                                      "s'associe à ce numéro d'un clic droit sur « Com %1 ».").arg(numero);
    if (::faccessat(AT_FDCWD, chemin.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return debut + QStringLiteral("accès refusé.\nAjoutez l'utilisateur au groupe dialout (sudo usermod -aG dialout %1), "
                                      "puis fermez la session et rouvrez-la.")
                           .arg(qEnvironmentVariable("USER", QStringLiteral("<utilisateur>")));
    if (const QString verrou = verrou_sans_programme(peripherique); !verrou.isEmpty())
        return debut + QStringLiteral("le fichier de verrou %1 est vide ou illisible et ne nomme aucun programme.\n"
                                      "Si aucun programme n'utilise le port, ce fichier peut être supprimé.").arg(verrou);
    if (erreur == QSerialPort::PermissionError)
        return debut + QStringLiteral("le port est occupé par un autre programme.\nFermez ce programme, puis réessayez.");
    // Qt keeps no error number: the same open, made once more, gives it, and tells a terminal
    // from another kind of device (/dev/null opens, then refuses every line setting).
    const int fd = ::open(chemin.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const int erreur_systeme = fd < 0 ? errno : 0;
    const bool terminal = fd >= 0 && ::isatty(fd);
    if (fd >= 0)
        ::close(fd);
    if (erreur_systeme != 0)
        return debut + raison_systeme(erreur_systeme) + u'.';
    if (!terminal)
        return debut + QStringLiteral("%1 n'est pas un port série : un périphérique d'un autre type.").arg(peripherique);
#endif
    return debut + raison_port(erreur) + u'.';
}

QString pas_un_port_serie(const QString &peripherique)
{
#ifdef Q_OS_UNIX
    struct stat etat;
    if (::stat(QFile::encodeName(peripherique).constData(), &etat) != 0)
        return {};
    QString quoi;
    if (S_ISDIR(etat.st_mode))
        quoi = QStringLiteral("un dossier");
    else if (S_ISREG(etat.st_mode))
        quoi = QStringLiteral("un fichier ordinaire");
    else if (S_ISFIFO(etat.st_mode))
        quoi = QStringLiteral("un tube");
    else if (S_ISSOCK(etat.st_mode))
        quoi = QStringLiteral("une prise réseau locale");
    else if (!S_ISCHR(etat.st_mode))
        quoi = QStringLiteral("un périphérique d'un autre type");
    return quoi.isEmpty() ? QString() : QStringLiteral("%1 n'est pas un port série : %2").arg(peripherique, quoi);
#else
    Q_UNUSED(peripherique);
    return {};
#endif
}

QString nom_programme(qint64 pid)
{
#ifdef Q_OS_LINUX
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll().trimmed());
#else
    Q_UNUSED(pid);
#endif
    return {};
}

QStringList dossiers_verrous = {QStringLiteral("/var/lock"), QStringLiteral("/run/lock")};

namespace {

// The lock files that may stand for the device: modem and terminal programs lock /dev/ttyS0 as
// LCK..ttyS0; Qt locks /dev/pts/3 as LCK..pts_3.
QStringList fichiers_verrous(const QString &peripherique)
{
    QStringList noms{QFileInfo(peripherique).fileName()};
    if (peripherique.startsWith(QLatin1String("/dev/")))
        noms << QString(peripherique.mid(5)).replace(u'/', u'_');
    noms.removeDuplicates();
    QStringList fichiers;
    for (const QString &dossier : dossiers_verrous)
        for (const QString &nom : noms)
            fichiers << QDir(dossier).filePath(QStringLiteral("LCK..") + nom);
    return fichiers;
}

// The process number a lock file holds: 0 when it holds none, -1 when it cannot be read.
qint64 pid_verrou(const QString &fichier)
{
    QFile verrou(fichier);
    if (!verrou.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray contenu = verrou.read(64);
    if (contenu.size() == 4 && !contenu.contains('\n')) {
        // The oldest form: the process number as a binary int.
        qint32 binaire = 0;
        std::copy(contenu.begin(), contenu.end(), reinterpret_cast<char *>(&binaire));
        return binaire;
    }
    return contenu.split('\n').value(0).trimmed().toLongLong();
}

} // namespace

qint64 programme_verrou(const QString &peripherique)
{
#ifdef Q_OS_UNIX
    for (const QString &fichier : fichiers_verrous(peripherique)) {
        if (!QFileInfo::exists(fichier))
            continue;
        const qint64 pid = pid_verrou(fichier);
        if (pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            return pid;
        // Its program is gone: the lock is stale, as every locking program agrees.
        QFile::remove(fichier);
    }
#else
    Q_UNUSED(peripherique);
#endif
    return 0;
}

QString verrou_sans_programme(const QString &peripherique)
{
#ifdef Q_OS_UNIX
    for (const QString &fichier : fichiers_verrous(peripherique))
        if (QFileInfo::exists(fichier) && pid_verrou(fichier) <= 0)
            return fichier;
#else
    Q_UNUSED(peripherique);
#endif
    return {};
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

QByteArray MSComm::Input(int delai_ms)
{
    if (!m_port.isOpen())
        throw echec(QStringLiteral("Lecture impossible : le port n'est pas ouvert."));
    QByteArray lu = m_port.readAll();
    const QDeadlineTimer limite(delai_ms);
    while (lu.isEmpty() && !limite.hasExpired()) {
        m_port.waitForReadyRead(20);
        lu += m_port.readAll();
        // The window answers, and "Arrêter" is heard, between two short waits.
        QCoreApplication::processEvents();
        verifie_arret();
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
        throw echec(QStringLiteral("Ouverture du port Com %1 (%2) impossible : %3.").arg(m_numero).arg(peripherique, raison));
    if (const qint64 pid = programme_verrou(peripherique)) {
        const QString nom = nom_programme(pid);
        throw echec(QStringLiteral("Ouverture du port Com %1 (%2) impossible : le port est utilisé par le programme n° %3%4.")
                        .arg(m_numero).arg(peripherique).arg(pid).arg(nom.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(nom)));
    }
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError erreur = m_port.error();
        m_port.clearError();
        throw echec(raison_ouverture(m_numero, peripherique, erreur));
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
        throw echec(QStringLiteral("Réglages de ligne refusés : « %1 » : %2.").arg(texte, raison));
    if (m_port.isOpen())
        applique(*r);
    m_reglages = *r;
}

void MSComm::applique(const reglages_ligne &r)
{
    if (!m_port.setBaudRate(r.vitesse) || !m_port.setParity(r.parite) || !m_port.setDataBits(r.donnees)
        || !m_port.setStopBits(r.arret) || !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        const QString raison = raison_port(m_port.error());
        m_port.clearError();
        throw echec(QStringLiteral("Le port Com %1 refuse les réglages « %2 » : %3.").arg(m_numero).arg(r.texte, raison));
    }
}

void MSComm::Output(const QByteArray &octets)
{
    if (!m_port.isOpen())
        throw echec(QStringLiteral("Écriture impossible : le port n'est pas ouvert."));
    if (octets.isEmpty())
        return;
    if (!m_reprise.isNull() && octets == m_reprise) {
        // The same text again after a stall: what the printer took is gone, the rest still waits
        // in the port's queue. Sending it again would print its beginning twice.
        m_reprise.clear();
        attend_envoi();
        return;
    }
    if (!m_reprise.isNull()) {
        m_port.clear(QSerialPort::Output);
        m_reprise.clear();
    }
    m_port.clearError();
    if (m_port.write(octets) != octets.size()) {
        const QString raison = raison_port(m_port.error());
        m_port.clear(QSerialPort::Output);
        m_port.clearError();
        throw echec(QStringLiteral("Écriture refusée par le port : %1.").arg(raison));
    }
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
        m_port.waitForBytesWritten(50);
        if (m_port.error() != QSerialPort::NoError && m_port.error() != QSerialPort::TimeoutError) {
            const QString raison = raison_port(m_port.error());
            m_port.clear(QSerialPort::Output);
            m_port.clearError();
            throw echec(QStringLiteral("Écriture interrompue sur Com %1 : %2.").arg(m_numero).arg(raison));
        }
        m_port.clearError();
        // Clicks, repaints and "Fin" are handled between two slices of the wait.
        QCoreApplication::processEvents();
        verifie_arret();
        const qint64 maintenant = m_port.bytesToWrite();
        if (maintenant < reste)
            depuis_progres.restart();
        reste = maintenant;
        if (reste > 0 && depuis_progres.elapsed() >= delai_sans_progres)
            throw echec(QStringLiteral("Écriture interrompue sur Com %1 : l'imprimante ne prend plus les données depuis %2 s "
                                       "(%3 octets en attente).\nVérifiez qu'elle est allumée, en ligne, qu'elle a du papier "
                                       "et que son capot est fermé.")
                            .arg(m_numero).arg(delai_sans_progres / 1000.0, 0, 'g', 3).arg(reste));
    }
}

void MSComm::abandonne()
{
    // Closing drops what the port has not taken yet; what it took stays queued in the system
    // and still goes out.
    m_reprise.clear();
    if (m_port.isOpen())
        m_port.close();
}
