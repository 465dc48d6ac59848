/*
 * Turns a Qt serial port error into a French reason, and a failed open into an echec that says
 * why, what to do and which kind of failure it is. raison_port maps each Qt error code to a
 * phrase. refus_ouverture starts every message with the Com number and device. On Unix it then
 * checks, in order: that the device exists, that the process may read and write it, that no lock
 * file names no program, and Qt's permission error. Last, it opens the device itself to get the
 * system's error and to see whether it is a terminal. Only when all of these pass, or off Unix,
 * does Qt's own error decide the reason.
 */
#include "printing/raisons_port.h"
#include "printing/adresses.h"

#include "commun/plateforme.h"
#include "commun/raison.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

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
    // Even NoError yields a phrase, since refus_ouverture appends the result after "impossible : "
    // and a bare colon would end the message.
    case QSerialPort::NoError:
        return QStringLiteral("le port n'a pas donné de raison");
    // Any code not named above gets this generic phrase, never an empty string.
    default:
        return QStringLiteral("le système refuse le port sans en dire la raison");
    }
}

echec refus_ouverture(int numero, const QString &peripherique, QSerialPort::SerialPortError erreur)
{
    const QString debut = QStringLiteral("Ouverture du port Com %1 (%2) impossible : ").arg(numero).arg(peripherique);
    // Every reason is prefixed with debut, so a message reads "Ouverture du port Com 3
    // (/dev/ttyUSB0) impossible : " followed by the cause.
    const auto refus = [&](const QString &raison, genre_echec genre) { return echec(debut + raison, genre); };
#ifdef Q_OS_UNIX
    const QByteArray chemin = QFile::encodeName(peripherique);
    // Absence is tested first: none of the later checks means anything for a path that does not
    // exist.
    if (::access(chemin.constData(), F_OK) != 0)
        return refus(QStringLiteral("aucun port à cet endroit.\nUne imprimante USB-série (/dev/ttyUSB0, /dev/ttyACM0) "
                                    "s'associe à ce numéro %1.").arg(conseil_association(numero)),
                     genre_echec::port_absent);
    // AT_EACCESS checks against the effective user and group, as the open itself would, rather
    // than the real ones that plain access uses.
    if (::faccessat(AT_FDCWD, chemin.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return refus(QStringLiteral("accès refusé.\nAjoutez l'utilisateur au groupe dialout (sudo usermod -aG dialout %1), "
                                    "puis fermez la session et rouvrez-la.")
                         .arg(qEnvironmentVariable("USER", QStringLiteral("<utilisateur>"))),
                     genre_echec::acces_refuse);
    // A non-empty result is the lock file's path, quoted in the message.
    if (const QString verrou = verrou_sans_programme(peripherique); !verrou.isEmpty())
        return refus(QStringLiteral("le fichier de verrou %1 est vide ou illisible et ne nomme aucun programme.\n"
                                    "Si aucun programme n'utilise le port, ce fichier peut être supprimé.").arg(verrou),
                     genre_echec::port_occupe);
    // Only once existence, permissions and the lock have passed is Qt's permission error read as
    // another program holding the port.
    if (erreur == QSerialPort::PermissionError)
        return refus(QStringLiteral("le port est occupé par un autre programme.\nFermez ce programme, puis réessayez."),
                     genre_echec::port_occupe);
    // Qt keeps no error number: the same open, made once more, gives it, and tells a terminal
    // from another kind of device (/dev/null opens, then refuses every line setting).
    const int fd = ::open(chemin.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // errno is taken straight after the open, before isatty or close can overwrite it.
    const int erreur_systeme = fd < 0 ? errno : 0;
    const bool terminal = fd >= 0 && ::isatty(fd);
    if (fd >= 0)
        ::close(fd);
    // A refused open gets the system's own reason, of kind autre.
    if (erreur_systeme != 0)
        return refus(raison_systeme(erreur_systeme) + u'.', genre_echec::autre);
    // The device opened but is no terminal, so it is refused as pas_un_port rather than with Qt's
    // code.
    if (!terminal)
        return refus(QStringLiteral("%1 n'est pas un port série : un périphérique d'un autre type.").arg(peripherique),
                     genre_echec::pas_un_port);
#endif
    // Qt's code decides both text and kind: DeviceNotFoundError gives port_absent, PermissionError
    // acces_refuse, anything else autre. On Unix the PermissionError case has already returned
    // above, so this branch is reached there only for other codes.
    return refus(raison_port(erreur) + u'.', erreur == QSerialPort::DeviceNotFoundError ? genre_echec::port_absent
                                             : erreur == QSerialPort::PermissionError    ? genre_echec::acces_refuse
                                                                                         : genre_echec::autre);
}
