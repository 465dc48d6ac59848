#include "app/journal.h"
#include "app/mots.h"

#include "printing/impression.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

dernier_envoi envoi_precedent;
QString recherche_precedente;

namespace {

QString derniere_raison;

// $XDG_STATE_HOME, by default ~/.local/state; elsewhere the program's local data folder.
QString dossier_etat()
{
#ifdef Q_OS_UNIX
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/state");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

QStringList lignes()
{
    QFile f(chemin_journal());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return l;
}

// Keeps a field on its line: the journal is one line per event.
QString sur_une_ligne(QString texte)
{
    return texte.replace(u'\n', u' ').replace(u'\r', u' ').simplified();
}

} // namespace

QString chemin_journal()
{
    return dossier_etat() + QStringLiteral("/imprimante_ticket/journal.txt");
}

namespace {

// The temporaries of the journal's writes (QSaveFile's: the name, a dot, six letters or digits)
// that a run killed before putting its journal in place left behind. Only called under the
// journal's lock, which every writer holds while its temporary exists: none of these is live.
void retire_restes(const QString &chemin)
{
    const QFileInfo journal(chemin);
    static const QRegularExpression reste(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(journal.fileName())));
    const QDir dossier = journal.absoluteDir();
    for (const QString &nom : dossier.entryList({journal.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System))
        if (reste.match(nom).hasMatch())
            QFile::remove(dossier.filePath(nom));
}

} // namespace

int attente_verrou_journal_ms = 2000;

void note_journal(const QString &quoi, const QString &cible, const QString &issue, const QString &raison)
{
    const QString chemin = chemin_journal();
    if (!QDir().mkpath(QFileInfo(chemin).absolutePath())) {
        derniere_raison = QStringLiteral("le dossier %1 ne peut pas être créé").arg(QFileInfo(chemin).absolutePath());
        return;
    }
    // One writer at a time, so that two runs lose neither's line and a temporary seen under the
    // lock is a dead run's. A lock that cannot be had in time only costs the clean-up.
    QLockFile verrou(QFileInfo(chemin).absolutePath() + QStringLiteral("/journal.verrou"));
    if (verrou.tryLock(attente_verrou_journal_ms))
        retire_restes(chemin);
    QStringList l = lignes();
    QStringList champs = {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), sur_une_ligne(quoi),
                          sur_une_ligne(cible), sur_une_ligne(issue)};
    if (!raison.isEmpty())
        champs << sur_une_ligne(raison);
    l << champs.join(QStringLiteral(" ; "));
    if (l.size() > lignes_journal)
        l = l.mid(l.size() - lignes_journal);
    // Written whole beside, synced (QSaveFile's commit), then put in place: a full disk or a
    // kill leaves the old journal.
    QSaveFile f(chemin);
    // Unbuffered, so that a full disk fails the write itself and the old journal stays.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        derniere_raison = f.errorString();
        return;
    }
    const QByteArray octets = (l.join(u'\n') + u'\n').toUtf8();
    if (f.write(octets) != octets.size()) {
        derniere_raison = f.errorString();
        f.cancelWriting();
        return;
    }
    if (!f.commit()) {
        derniere_raison = f.errorString();
        return;
    }
    derniere_raison.clear();
}

QStringList fin_journal(int n)
{
    const QStringList l = lignes();
    return l.mid(std::max<qsizetype>(0, l.size() - n));
}

QString raison_journal()
{
    return derniere_raison;
}

void note_envoi(const QString &quoi, const QString &ou, const bilan_impression &bilan, const QString &issue)
{
    envoi_precedent = {quoi, ou, issue, bilan.octets, bilan.complet ? QString() : bilan.raison.section(u'\n', 0, 0),
                       bilan.etat_imprimante ? mot_etat(*bilan.etat_imprimante) : QString()};
    note_journal(quoi, ou, bilan.complet ? issue : QStringLiteral("échec"), bilan.complet ? QString() : envoi_precedent.raison);
}

void note_recherche(const QString &texte, bool trouvee)
{
    recherche_precedente = texte;
    note_journal(QStringLiteral("recherche"), QStringLiteral("ports série et USB"), trouvee ? QStringLiteral("trouvée") : QStringLiteral("rien"),
                 texte);
}

void note_sauvegarde(const QString &fichier, const QString &issue, const QString &raison)
{
    note_journal(QStringLiteral("enregistrement"), fichier, issue, raison);
}
