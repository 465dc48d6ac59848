#include "param/fichier_param.h"
#include "param/champs.h"

#include "commun/echec.h"
#include "commun/raison.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QByteArray enr_param(longueur_enr, ' ');
compteurs_param compteurs;

namespace {

std::unique_ptr<QFile> fichier;
// Where the file was opened, as the system names it: a folder's name need not be valid text.
QByteArray chemin_ouvert;
QString raison_fermeture = QStringLiteral("il n'a pas encore été ouvert");

QFile &fichier_ouvert(int n, const char *action)
{
    if (!fichier)
        throw echec(QStringLiteral("%1 de l'enregistrement %2 impossible : le fichier %3 n'est pas ouvert (%4).")
                        .arg(QString::fromUtf8(action)).arg(n).arg(nom_fichier_param, raison_fermeture), genre_echec::fichier);
    if (n < 1)
        throw echec(QStringLiteral("Numéro d'enregistrement invalide : %1.").arg(n));
    return *fichier;
}

// What a positioned read or write managed, and why it stopped short.
struct bilan_es
{
    qint64 nb = 0;
    QString raison;
    genre_echec genre = genre_echec::fichier;
};

// Positioned reads and writes go straight to the system; on Unix the error number gives the
// reason in French, elsewhere Qt's own words are all there is.
bilan_es lit_a(QFile &f, qint64 position, char *octets, qint64 nombre)
{
#ifdef Q_OS_UNIX
    for (;;) {
        const ssize_t lu = ::pread(f.handle(), octets, size_t(nombre), off_t(position));
        if (lu >= 0)
            return {lu, {}};
        if (errno != EINTR)
            return {-1, raison_systeme(errno)};
    }
#else
    if (!f.seek(position))
        return {-1, f.errorString()};
    const qint64 lu = f.read(octets, nombre);
    return {lu, lu < 0 ? f.errorString() : QString()};
#endif
}

bilan_es ecrit_a(QFile &f, qint64 position, const QByteArray &octets)
{
#ifdef Q_OS_UNIX
    bilan_es b;
    while (b.nb < octets.size()) {
        const ssize_t n = ::pwrite(f.handle(), octets.constData() + b.nb, size_t(octets.size() - b.nb), off_t(position + b.nb));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error is a disk with no room left.
            const int erreur = n < 0 ? errno : ENOSPC;
            b.raison = raison_systeme(erreur);
            if (erreur == ENOSPC || erreur == EDQUOT)
                b.genre = genre_echec::disque_plein;
            break;
        }
        b.nb += n;
    }
    return b;
#else
    bilan_es b;
    if (f.seek(position))
        b.nb = std::max<qint64>(f.write(octets), 0);
    if (b.nb < octets.size()) {
        b.raison = f.error() == QFileDevice::NoError ? QStringLiteral("le disque est plein") : f.errorString();
        if (f.error() == QFileDevice::NoError)
            b.genre = genre_echec::disque_plein;
    }
    return b;
#endif
}

[[noreturn]] void echec_es(int n, const char *action, const QString &raison, genre_echec genre = genre_echec::fichier)
{
    throw echec(QStringLiteral("%1 de l'enregistrement %2 de %3 impossible : %4.")
                    .arg(QString::fromUtf8(action)).arg(n).arg(nom_fichier_param, raison),
                genre);
}

// Unix lets a file be deleted or replaced while it is open: what is then written goes nowhere
// Orvalis will look. Windows refuses to delete a file held open this way.
bool toujours_en_place(const QFile &f)
{
#ifdef Q_OS_UNIX
    struct stat ouvert, chemin;
    return ::fstat(f.handle(), &ouvert) == 0 && ::stat(chemin_ouvert.constData(), &chemin) == 0
           && ouvert.st_dev == chemin.st_dev && ouvert.st_ino == chemin.st_ino;
#else
    Q_UNUSED(f);
    return true;
#endif
}

} // namespace

void ouvre_param(bool lecture_seule)
{
    fichier.reset();
    // Shared for reading and writing on every platform; unbuffered so that each record goes
    // straight to the system. A run that writes nothing needs no more than reading, and creates
    // nothing.
    auto f = std::make_unique<QFile>(nom_fichier_param);
    const QIODevice::OpenMode mode = (lecture_seule ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(nom_fichier_param).constData(), lecture_seule ? O_RDONLY | O_CLOEXEC : O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const QString raison = fd < 0 ? raison_systeme(errno) : QString();
    if (fd >= 0 && !f->open(fd, mode, QFileDevice::AutoCloseHandle))
        ::close(fd);
#else
    f->open(mode);
    const QString raison = f->errorString();
#endif
    if (!f->isOpen()) {
        raison_fermeture = QStringLiteral("ouverture impossible : %1").arg(raison);
        throw echec(QStringLiteral("Ouverture du fichier %1 impossible : %2.").arg(nom_fichier_param, raison), genre_echec::fichier);
    }
#ifdef Q_OS_UNIX
    char dossier[4096];
    chemin_ouvert = ::getcwd(dossier, sizeof dossier) ? QByteArray(dossier) + '/' + QFile::encodeName(nom_fichier_param)
                                                      : QFile::encodeName(QFileInfo(nom_fichier_param).absoluteFilePath());
#endif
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
        const bilan_es b = lit_a(f, position, lu.data(), longueur_enr);
        if (b.nb < 0)
            echec_es(n, "Lecture", b.raison);
        nb = b.nb;
    }
    // Past the end, or the tail of a short last record: spaces.
    for (qint64 i = nb; i < longueur_enr; ++i)
        lu[i] = ' ';
    enr_param = lu;
}

namespace {

QFile &fichier_pour_ecrire(int n)
{
    QFile &f = fichier_ouvert(n, "Écriture");
    if (!toujours_en_place(f))
        throw echec(QStringLiteral("Écriture de l'enregistrement %1 impossible : le fichier %2 a été supprimé ou remplacé depuis son ouverture.")
                        .arg(n).arg(nom_fichier_param),
                    genre_echec::fichier);
    return f;
}

} // namespace

namespace {

// enr_param as record n of a file known to be writable.
void ecrit_entier(QFile &f, int n)
{
    ++compteurs.ecritures;
    const qint64 position = qint64(n - 1) * longueur_enr;
    QByteArray a_ecrire = enr_param.leftJustified(longueur_enr, ' ', true);
    // The gap is sized right before the one write that fills it: Orvalis lengthening the file in
    // between would see its new bytes covered with spaces. That window is one system call wide.
    qint64 depart = position;
    const qint64 taille = f.size();
    if (taille < position) {
        // Lengthening the file: spaces, never NUL bytes, up to the record.
        a_ecrire.prepend(QByteArray(position - taille, ' '));
        depart = taille;
        // The file takes its final length first, in one step: a write longer than a page can stop
        // at a page's end when the program is killed, and a page is not a whole number of
        // records. Killed in between, the file ends on whole records.
        if (taille % longueur_enr == 0 && !f.resize(position + longueur_enr))
            echec_es(n, "Écriture", f.errorString());
    }
    const bilan_es b = ecrit_a(f, depart, a_ecrire);
    if (b.nb == a_ecrire.size())
        return;
    if (depart < position && (f.size() == depart + b.nb || f.size() == position + longueur_enr)) {
        // A lengthening cut short (a full disk) would leave a torn last record, or one of NUL
        // bytes: give the file back its old length. When its length shows that another program
        // has lengthened it meanwhile, its bytes are kept and the spaces stay.
        f.resize(depart);
    }
    echec_es(n, "Écriture", b.raison, b.genre);
}

} // namespace

void ecrit_enr(int n)
{
    ecrit_entier(fichier_pour_ecrire(n), n);
}

void ecrit_positions(int n, int position, int largeur)
{
    QFile &f = fichier_pour_ecrire(n);
    const qint64 debut = qint64(n - 1) * longueur_enr;
    if ((position == 1 && largeur == longueur_enr) || f.size() < debut + longueur_enr)
        return ecrit_entier(f, n);
    ++compteurs.ecritures;
    const QByteArray octets = enr_param.leftJustified(longueur_enr, ' ', true).mid(position - 1, largeur);
    const bilan_es b = ecrit_a(f, debut + position - 1, octets);
    if (b.nb != octets.size())
        echec_es(n, "Écriture", b.raison, b.genre);
}

void ecrit_prevue(const ecriture_enr &e)
{
    enr_param = e.apres;
    ecrit_positions(e.enr, e.position, e.largeur);
}

QByteArray lit_sur_disque(int n)
{
    lit_enr(n);
    return enr_param;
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

struct verrou_param::prive
{
#ifdef Q_OS_UNIX
    int fd = -1;
#else
    std::unique_ptr<QLockFile> fichier;
#endif
};

verrou_param::verrou_param(int attente_ms) : m_prive(new prive)
{
    const QString chemin = QFileInfo(nom_fichier_param).absoluteFilePath();
    const auto occupe = [&] {
        delete m_prive;
        return echec(QStringLiteral("Le fichier %1 est en cours d'enregistrement par un autre imprimante_ticket depuis plus de %2 s : "
                                    "réessayez quand il a fini.")
                         .arg(chemin)
                         .arg(attente_ms / 1000),
                     genre_echec::fichier);
    };
#ifdef Q_OS_UNIX
    // Read-only is enough to lock, and creates nothing: a run that may only read waits too.
    m_prive->fd = ::open(QFile::encodeName(nom_fichier_param).constData(), O_RDONLY | O_CLOEXEC);
    if (m_prive->fd < 0)
        return; // nothing to lock yet: the save that creates the file opens it itself
    QElapsedTimer depuis;
    depuis.start();
    while (::flock(m_prive->fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return; // a file system without locks: as before
        if (depuis.hasExpired(attente_ms)) {
            ::close(m_prive->fd);
            throw occupe();
        }
        QThread::msleep(5);
    }
#else
    m_prive->fichier = std::make_unique<QLockFile>(chemin + QStringLiteral(".imprimante_ticket.verrou"));
    if (!m_prive->fichier->tryLock(attente_ms))
        throw occupe();
#endif
}

verrou_param::~verrou_param()
{
#ifdef Q_OS_UNIX
    if (m_prive->fd >= 0)
        ::close(m_prive->fd); // and the lock with it
#endif
    delete m_prive;
}
