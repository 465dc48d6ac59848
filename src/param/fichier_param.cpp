#include "param/fichier_param.h"
#include "param/champs.h"

#include "commun/echec.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

QByteArray enr_param(longueur_enr, ' ');
qint16 num_port = 0;
compteurs_param compteurs;

namespace {

std::unique_ptr<QFile> fichier;
QString chemin_ouvert;
QString raison_fermeture = QStringLiteral("il n'a pas encore été ouvert");

QFile &fichier_ouvert(int n, const char *action)
{
    if (!fichier)
        throw echec(QStringLiteral("%1 de l'enregistrement %2 impossible : le fichier %3 n'est pas ouvert (%4).")
                        .arg(QString::fromUtf8(action)).arg(n).arg(nom_fichier_param, raison_fermeture));
    if (n < 1)
        throw echec(QStringLiteral("Numéro d'enregistrement invalide : %1.").arg(n));
    return *fichier;
}

[[noreturn]] void echec_es(int n, const char *action, const QFile &f)
{
    throw echec(QStringLiteral("%1 de l'enregistrement %2 de %3 impossible : %4")
                    .arg(QString::fromUtf8(action)).arg(n).arg(nom_fichier_param, f.errorString()));
}

// Unix lets a file be deleted or replaced while it is open: what is then written goes nowhere
// Orvalis will look. Windows refuses to delete a file held open this way.
bool toujours_en_place(const QFile &f)
{
#ifdef Q_OS_UNIX
    struct stat ouvert, chemin;
    return ::fstat(f.handle(), &ouvert) == 0 && ::stat(QFile::encodeName(chemin_ouvert).constData(), &chemin) == 0
           && ouvert.st_dev == chemin.st_dev && ouvert.st_ino == chemin.st_ino;
#else
    Q_UNUSED(f);
    return true;
#endif
}

} // namespace

void ouvre_param()
{
    fichier.reset();
    // QFile opens shared for reading and writing on every platform; unbuffered so that each
    // record goes straight to the system.
    auto f = std::make_unique<QFile>(nom_fichier_param);
    if (!f->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        raison_fermeture = QStringLiteral("ouverture impossible : %1").arg(f->errorString());
        throw echec(QStringLiteral("Ouverture du fichier %1 impossible : %2").arg(nom_fichier_param, f->errorString()));
    }
    chemin_ouvert = QFileInfo(*f).absoluteFilePath();
    fichier = std::move(f);
}

void lit_enr(int n)
{
    QFile &f = fichier_ouvert(n, "Lecture");
    ++compteurs.lectures;
    const qint64 position = qint64(n - 1) * longueur_enr;
    QByteArray lu(longueur_enr, ' ');
    qint64 nb = 0;
    if (position < f.size()) {
        if (!f.seek(position))
            echec_es(n, "Lecture", f);
        nb = f.read(lu.data(), longueur_enr);
        if (nb < 0)
            echec_es(n, "Lecture", f);
    }
    // Past the end, or the tail of a short last record: spaces.
    for (qint64 i = nb; i < longueur_enr; ++i)
        lu[i] = ' ';
    enr_param = lu;
}

void ecrit_enr(int n)
{
    QFile &f = fichier_ouvert(n, "Écriture");
    if (!toujours_en_place(f))
        throw echec(QStringLiteral("Écriture de l'enregistrement %1 impossible : le fichier %2 a été supprimé ou remplacé depuis son ouverture.")
                        .arg(n).arg(nom_fichier_param));
    ++compteurs.ecritures;
    const qint64 position = qint64(n - 1) * longueur_enr;
    QByteArray a_ecrire = enr_param.leftJustified(longueur_enr, ' ', true);
    qint64 depart = position;
    const qint64 taille = f.size();
    if (taille < position) {
        // Lengthening the file: spaces, never NUL bytes, up to the record.
        a_ecrire.prepend(QByteArray(position - taille, ' '));
        depart = taille;
    }
    if (!f.seek(depart) || f.write(a_ecrire) != a_ecrire.size())
        echec_es(n, "Écriture", f);
}

void ferme_tout()
{
    fichier.reset();
    raison_fermeture = QStringLiteral("il a été fermé");
}

void enr_entier(const QString &texte)
{
    enr_param = enr_texte(texte);
}
