/*
 * Holds the program-wide hooks that lower layers reach without knowing the interface: the message
 * box function, the advice wording and the stop flag. Each has a default that works before the
 * interface replaces it. It also tests and enters folders by their raw byte names, through the
 * system calls on Unix and through Qt elsewhere.
 */
#include "commun/plateforme.h"
#include "commun/echec.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// Until the window layer installs its box, a message goes to Qt's warning log, prefixed by the
// program title.
std::function<void(const QString &texte)> boite_message = [](const QString &texte) {
    qWarning().noquote() << titre_programme << ":" << texte;
};

std::atomic<bool> arret_demande = false;

mots_conseils conseils_fenetre()
{
    return {[](int numero) {
                // Number 0 names no particular port, so the wording drops the port.
                return numero ? QStringLiteral("d'un clic droit sur « Com %1 »").arg(numero) : QStringLiteral("d'un clic droit");
            },
            QStringLiteral("sur un bouton « Com »")};
}

mots_conseils conseils_terminal(const QString &dossier_liens)
{
    return {[dossier_liens](int numero) {
                // Example: dossier_liens "/tmp/l" and numero 3 give "par le lien /tmp/l/com3 (ln
                // -sfn /dev/ttyUSB0 /tmp/l/com3), puis --port 3". Numero 0 puts "<n>" in both
                // places.
                const QString n = numero ? QString::number(numero) : QStringLiteral("<n>");
                const QString lien = dossier_liens + QStringLiteral("/com") + n;
                return QStringLiteral("par le lien %1 (ln -sfn /dev/ttyUSB0 %1), puis --port %2").arg(lien, n);
            },
            QStringLiteral("par --port N, après le lien com<N> vers elle")};
}

// Starts with the window's words, until the program's face sets others.
mots_conseils conseils = conseils_fenetre();

bool est_dossier(const QByteArray &nom)
{
#ifdef Q_OS_UNIX
    struct stat etat;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(nom.constData(), &etat) == 0 && S_ISDIR(etat.st_mode);
#else
    return QFileInfo(QFile::decodeName(nom)).isDir();
#endif
}

bool va_dans_dossier(const QByteArray &nom)
{
#ifdef Q_OS_UNIX
    return ::chdir(nom.constData()) == 0;
#else
    return QDir::setCurrent(QFile::decodeName(nom));
#endif
}

void arret_si_demande()
{
    // Thrown rather than returned, so a print loop that calls this at each wait leaves at once, by
    // the same path as any other failure, marked as an arrêt.
    if (arret_demande)
        throw echec(QStringLiteral("impression arrêtée : le programme se termine."), genre_echec::arret);
}
