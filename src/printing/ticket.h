#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the window shows, as the test ticket reads it.
struct fenetre_ticket
{
    QString texte_accents;   // Combo1
    bool usb = false;        // Check2
    int port_choisi = 0;     // the selected Option1, 0 for none
    QStringList reglages;    // Text6(0) to Text6(3)
    QStringList init_1;      // Text2(0) to Text2(4)
    QStringList init_2;      // Text8(0) to Text8(5)
    QStringList init_3;      // Text9(0) to Text9(5)
    QString marge;           // Text1
    QStringList gras_on, gras_off, italique_on, italique_off; // Text8(10..15) to Text8(40..45)
    QStringList lignes;      // Label1(0) to Label1(4)
    QString avance;          // Text4
    bool coupe = false;      // Check1
    QStringList champs_coupe; // Text2(5) to Text2(9)
};

struct reglages_imprimante;

// The five lines of the preview (Label1(0) to Label1(4)), as the ticket prints them.
const QStringList &lignes_apercu();
// What the ticket reads of the settings.
fenetre_ticket contenu_ticket(const reglages_imprimante &r);

// The bytes of a group of code boxes: nothing for a blank box, one byte (0 to 255) for any
// other. Throws echec for a value out of range, naming the box when the group's control array
// and first index are given ("Text2", 0: "Initialisation 1, case 2 : 300 n'est pas entre 0 et 255.").
QByteArray sequence_codes(const QStringList &champs, const QString &tableau = {}, int premier = 0);
// The first three characters of a cut field: nothing when blank, else one byte. Throws echec,
// naming the box when given ("Text2(6)").
QByteArray octet_coupe(const QString &champ, const QString &boite = {});
// What a code box says while it holds a value the print would refuse ("300 n'est pas entre 0 et
// 255 : l'impression le refusera."), by the same rule as the print: empty when the print takes it.
// A cut box is read as the print reads it, by its first three characters.
QString avis_code(const QString &texte, bool coupe = false);
// The largest margin and the most feed lines a ticket takes: what one byte counts, as an
// ESC/POS feed command does. Beyond, a print would run for days and fill the memory.
inline constexpr int plus_grand_nombre = 255;

// As many spaces as the margin says, 0 to 255. Throws echec otherwise.
QByteArray marge(const QString &texte);
// Feed lines asked for: the leading number, not rounded; k = 1, 2, ... while k <= it, so none
// below 1, negative numbers included. Throws echec above 255.
int nombre_avances(const QString &texte);
// The line settings text: the four boxes trimmed, joined by ",".
QString texte_reglages(const QStringList &reglages);

inline const QByteArray fin_ligne = "\n";
inline const QByteArray ligne_avance = " \n";
inline const QByteArray ligne_tirets(32, '-');
