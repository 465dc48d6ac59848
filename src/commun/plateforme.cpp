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

std::function<void(const QString &texte)> boite_message = [](const QString &texte) {
    qWarning().noquote() << titre_programme << ":" << texte;
};

std::atomic<bool> arret_demande = false;
bool conseils_ligne_commande = false;

bool est_dossier(const QByteArray &nom)
{
#ifdef Q_OS_UNIX
    struct stat etat;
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
    if (arret_demande)
        throw echec(QStringLiteral("impression arrêtée : le programme se termine."), genre_echec::arret);
}
