#pragma once

#include "printing/numerotations.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The printer's view of the bytes the program sends: a strict reader of the commands it uses
// (ESC @, ESC t n, ESC E n, ESC - n, LF, GS V, ESC p, DLE EOT n, GS I n) and of text in the
// selected table, laid out as lines of paper. A byte it does not know is marked and named,
// never skipped: the preview and the tests' oracle both rely on it.

// What one row of paper shows.
struct rangee_papier
{
    enum genre_rangee { texte, coupe, note };
    genre_rangee genre = texte;
    QString signes;        // as printed (texte), or what happened without ink (note: drawer, status)
    QList<bool> gras, souligne; // one per sign of a texte row
};

struct lecture_papier
{
    int colonnes = 48;
    std::vector<rangee_papier> rangees;
    // Each byte not known here: where, which, and why.
    QStringList inconnus;
};

// Columns of Font A on the paper: 48 on 80 mm, 32 on 58 mm.
int colonnes_papier(int largeur_mm);
// Reads bytes as a printer of that numbering prints them (the standard one when nullptr).
lecture_papier lit_papier(const QByteArray &octets, const numerotation *n, int colonnes = 48);
// One printed line per line: bold runs between "**", underlined ones between "__", a cut as a
// dashed line with scissors, a note between brackets; the unknown bytes listed at the end.
QString texte_papier(const lecture_papier &l);
// The sign an unknown byte leaves on the row.
inline constexpr char16_t signe_inconnu = u'¤';
