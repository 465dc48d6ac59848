/*
 * Maps each "Com n" to a device path: on Windows the port COMn itself, elsewhere the com<n> link
 * in dossier_liens() resolved to its real device, else <devices>/ttyS<n-1>. associe_port writes
 * those links towards the /dev/serial/by-id name, and chemin_port reads them back as a canonical
 * path, so two links to one device give one lock path. The lock helpers list LCK..<name> files in
 * each folder of dossiers_verrous, read the process number each holds, and test it with kill(pid,
 * 0). dossier_peripheriques, dossier_par_id and dossiers_verrous can each be pointed at other
 * folders.
 */
#include "printing/adresses.h"

#include "commun/echec.h"
#include "commun/plateforme.h"
#include "commun/raison.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString dossier_liens()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/imprimante_ticket/ports");
}

QString conseil_association(int numero)
{
    return conseils.association(numero);
}

int numero_com(const QString &peripherique)
{
#ifdef Q_OS_WIN
    if (peripherique.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = peripherique.mid(3).toInt(&ok);
        // Only COM1 to COM12 count: "COM13", "COMx" or a bare "COM" give 0.
        if (ok && n >= 1 && n <= 12)
            return n;
    }
#else
    Q_UNUSED(peripherique);
#endif
    return 0;
}

QString chemin_port(int numero)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(numero);
#else
    const QString lien = dossier_liens() + QStringLiteral("/com%1").arg(numero);
    const QFileInfo info(lien);
    // exists() follows the link and is false for a dangling one; isSymLink() keeps such a link, so
    // its target can still be named in the message.
    if (info.isSymLink() || info.exists()) {
        // The device itself, so that two links to one device share its lock.
        // A link to nothing names what it points at, for the message that says so.
        const QString cible = info.canonicalFilePath();
        return !cible.isEmpty() ? cible : info.isSymLink() ? info.symLinkTarget() : lien;
    }
    // With no link, Com 1 is <devices>/ttyS0 and Com 4 is <devices>/ttyS3.
    return QStringLiteral("%1/ttyS%2").arg(dossier_peripheriques()).arg(numero - 1);
#endif
}

QString dossier_peripheriques()
{
    const QString essai = qEnvironmentVariable("IMPRIMANTE_TICKET_DEV");
    return essai.isEmpty() ? QStringLiteral("/dev") : essai;
}

QString dossier_par_id = QStringLiteral("/dev/serial/by-id");

QString nom_stable(const QString &peripherique)
{
    const QString cible = QFileInfo(peripherique).canonicalFilePath();
    const QDir par_id(dossier_par_id);
    // Name order fixes which entry wins when several name the same device.
    for (const QString &nom : par_id.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString chemin = par_id.filePath(nom);
        // A missing device has an empty canonical path; it then matches nothing and comes back as
        // given.
        if (!cible.isEmpty() && QFileInfo(chemin).canonicalFilePath() == cible)
            return chemin;
    }
    return peripherique;
}

void associe_port(int numero, const QString &peripherique)
{
#ifdef Q_OS_UNIX
    // System calls, so that each error number is read right after the call that set it.
    const QString lien = dossier_liens() + QStringLiteral("/com%1").arg(numero);
    const QByteArray chemin_lien = QFile::encodeName(lien);
    // The old link goes first so that symlink does not fail on an existing name; ENOENT only means
    // there was none.
    if (::unlink(chemin_lien.constData()) != 0 && errno != ENOENT)
        throw echec(QStringLiteral("Impossible de retirer l'ancien lien %1 : %2.").arg(lien, raison_systeme(errno)));
    if (peripherique.isEmpty())
        return;
    QString dossier;
    // Builds the folders from the root down, one level at a time; EEXIST means that level is
    // already there.
    for (const QString &partie : dossier_liens().split(u'/', Qt::SkipEmptyParts)) {
        dossier += u'/' + partie;
        if (::mkdir(QFile::encodeName(dossier).constData(), 0755) != 0 && errno != EEXIST)
            throw echec(QStringLiteral("Impossible de créer le dossier %1 : %2.").arg(dossier, raison_systeme(errno)));
    }
    // Pointing at the by-id name keeps the Com valid when a replug gives the device another ttyUSB
    // number.
    if (::symlink(QFile::encodeName(nom_stable(peripherique)).constData(), chemin_lien.constData()) != 0)
        throw echec(QStringLiteral("Impossible de créer le lien %1 : %2.").arg(lien, raison_systeme(errno)));
#else
    // Windows names its ports COMn itself: a Com is chosen, never linked.
    Q_UNUSED(numero);
    Q_UNUSED(peripherique);
#endif
}

bool port_present(int numero)
{
    return peripherique_present(chemin_port(numero));
}

bool peripherique_present(const QString &peripherique)
{
#ifdef Q_OS_WIN
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        if (info.portName().compare(peripherique, Qt::CaseInsensitive) == 0)
            return true;
    return false;
#else
    return QFileInfo::exists(peripherique);
#endif
}

QString pas_un_port_serie(const QString &peripherique)
{
#ifdef Q_OS_UNIX
    struct stat etat;
    // stat follows links; a path that cannot be read gives an empty answer, leaving absence to
    // other checks.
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
    // The comm file ends in a newline, hence the trim.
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
    // /dev/pts/3 gives "3" and "pts_3"; /dev/ttyS0 gives "ttyS0" twice, cut to one.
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
    // Four bytes without a newline are read as a 32-bit number in this machine's byte order.
    if (contenu.size() == 4 && !contenu.contains('\n')) {
        // The oldest form: the process number as a binary int.
        qint32 binaire = 0;
        std::copy(contenu.begin(), contenu.end(), reinterpret_cast<char *>(&binaire));
        return binaire;
    }
    // The text form: first line, trimmed of its padding; text that is not a number gives 0.
    return contenu.split('\n').value(0).trimmed().toLongLong();
}

} // namespace

qint64 programme_verrou(const QString &peripherique, bool retire_perimes)
{
#ifdef Q_OS_UNIX
    for (const QString &fichier : fichiers_verrous(peripherique)) {
        if (!QFileInfo::exists(fichier))
            continue;
        const qint64 pid = pid_verrou(fichier);
        // No number, or an unreadable file, is skipped here; so is this program's own lock, which
        // must not count as another holder.
        if (pid <= 0 || pid == ::getpid())
            continue;
        // Signal 0 sends nothing and only checks that the process exists; EPERM means it exists
        // under another user.
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            return pid;
        // Its program is gone: the lock is stale, as every locking program agrees.
        if (retire_perimes)
            QFile::remove(fichier);
    }
#else
    Q_UNUSED(peripherique);
    Q_UNUSED(retire_perimes);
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

