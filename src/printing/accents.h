#pragma once

#include "commun/echec.h"
#include "printing/numerotations.h"
#include "printing/tables_codes.h"
#include "printing/ticket.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

struct reglages_imprimante;

// Which character table the printer will use for the ticket's accents, and what it will print.

// The table that bytes leave selected: ESC t n selects table n, ESC @ goes back to the printer's
// own (nullopt), as does no ESC t at all.
std::optional<int> table_selectionnee(const QByteArray &octets);
// The table of that number; nullptr when none is known here.
const table_codes *table_numero(int numero);

// The three initialisation sequences as the print turns them into bytes; a sequence the print
// would refuse sends nothing.
QByteArray octets_initialisations(const fenetre_ticket &f);
// The accent mode as the print reads the list's text: 0 when none is chosen.
qint16 mode_de(const QString &texte_accents);

// Which numbering a printer follows, from what is known of it, in this order: the maker it named
// (GS I or its USB identity), the preset applied (the window's, --modele), the settings when they
// are those a preset writes (the one that writes more when two fit); nullptr when nothing tells.
const numerotation *numerotation_du_fabricant(const QString &fabricant);
const numerotation *numerotation_du_preset(int preset);
std::optional<int> preset_qui_explique(const reglages_imprimante &r);
const numerotation *numerotation_pour(const QString &fabricant, std::optional<int> preset, const reglages_imprimante &r);

// The table a printer of that numbering is left in by these bytes, and how it got there.
struct table_en_vigueur
{
    const table_codes *page = nullptr; // nullptr: a table unknown here
    std::optional<int> numero;         // the last ESC t n it took; nullopt: its own table
    std::optional<int> ignoree;        // the last ESC t n it lacks, so ignored
};
table_en_vigueur table_pour(const QByteArray &octets, const numerotation &n);

// What the accent line's letters will look like on paper, said in one line for people: right,
// plain letters (mode 1, or USB), wrong with the mode to choose (begins with "Attention"), or,
// for a printer whose maker is unknown and makers differ, who prints what (begins with "Prudence").
struct prevision_accents
{
    QString lettres; // as the printer will print them: "é è ê à ç"; empty when it depends on the maker
    QString texte;   // the line shown under the preview
    bool juste = true; // false: the letters will come out wrong (said in red)
    bool prudence = false; // the maker decides, or a table unknown here: a caution, not an error
    const numerotation *selon = nullptr; // the numbering the verdict used; nullptr: none, or all agree
};
prevision_accents prevoit_accents(const QByteArray &initialisations, qint16 mode, bool usb, const numerotation *n);
prevision_accents prevoit_accents(const fenetre_ticket &f, const numerotation *n);
// Said wherever the prediction shows: the numbering it assumes.
QString avertissement_numerotation();

// The accent trial: one numbered line for each pair of table and mode worth trying, each after
// its own ESC t n, so that the paper tells which pair the printer honours; last, the table the
// initialisations select when no line tries it (ESC t 9 for a CITIZEN), in their mode.
struct ligne_essai
{
    int numero;                // 1, 2, ... as printed
    std::optional<int> table;  // nullopt: the printer's own, before any ESC t
    qint16 mode;
    QByteArray octets;         // what the line sends, ESC t n and line feed included
    QString texte;             // how stdout and the question list it
};
std::vector<ligne_essai> lignes_essai_accents(const QByteArray &initialisations = {}, qint16 mode = 0);
std::vector<ligne_essai> lignes_essai_accents(const fenetre_ticket &f);
// What a line that prints right reads.
QString lecture_juste_essai();
// The most lines a trial has, whatever the settings.
int lignes_essai_au_plus();
// The whole trial ticket: ESC @, a title, the lines, the ticket's feed lines and cut, then ESC @
// and the ticket's own initialisations, so that the printer is left as the settings say.
QByteArray ticket_essai_accents(const fenetre_ticket &f);
// The first box the trial cannot use (an initialisation code, the feed lines, a cut code out of
// range), named as the ticket names it; nothing when it can be sent whole.
std::optional<echec> refus_essai_accents(const fenetre_ticket &f);
// Line n chosen: the accent mode, and the table in the initialisation boxes (an ESC t already
// there takes the new number; otherwise it goes into the second sequence; the printer's own table
// takes every ESC t out). False, with the value unchanged, when n names no line or no box is free.
bool applique_ligne_juste(reglages_imprimante &r, int numero, QString *raison = nullptr);
