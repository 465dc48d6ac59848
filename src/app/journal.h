#pragma once

#include <QString>
#include <QStringList>

// What happened at this till, kept between runs so that a report can tell the last hours: one
// line per search, print, accent trial, drawer kick and save, in the user's state folder
// ($XDG_STATE_HOME/imprimante_ticket/journal.txt), the last 500 lines. Writing it is never a
// reason for an action to fail: what went wrong is kept for the report.

inline constexpr int lignes_journal = 500;

// The journal's file.
QString chemin_journal();
// How long a write waits for another run's; tests shorten it.
extern int attente_verrou_journal_ms;
// One line: the time, what was done, where, how it ended, and why when it failed.
void note_journal(const QString &quoi, const QString &cible, const QString &issue, const QString &raison = {});
// Its last n lines, oldest first.
QStringList fin_journal(int n);
// Why the last line could not be written in this run; empty when it was, or nothing was written.
QString raison_journal();

// The last print, accent trial or drawer kick of this run, for the report.
struct dernier_envoi
{
    QString quoi;       // "ticket de test", "essai des accents", "tiroir (broche 2)"
    QString ou;         // "Com 3 (/dev/ttyUSB0, 9600 bauds, 8N1)", "l'imprimante USB"
    QString issue;      // in words, as the user read it
    qint64 octets = 0;
    QString raison;     // why it failed, empty otherwise
    QString imprimante; // what the printer said afterwards
};
extern dernier_envoi envoi_precedent;
// The last search of this run: what it said.
extern QString recherche_precedente;

struct bilan_impression;
// A print, trial or kick has ended: kept for the report and written in the journal. issue is
// what the user was told.
void note_envoi(const QString &quoi, const QString &ou, const bilan_impression &bilan, const QString &issue);
// A search has ended, with what it said.
void note_recherche(const QString &texte, bool trouvee);
// A save has ended: where, what it changed or why it failed.
void note_sauvegarde(const QString &fichier, const QString &issue, const QString &raison = {});
