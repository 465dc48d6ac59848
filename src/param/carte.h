#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <span>

// The record map: every record the settings window reads and saves, the positions a save owns
// in it, how its fields are encoded, the controls that show it and their names for people.
// Loading, saving, the ticket's inputs, --afficher and the boxes' accessible names all come
// from this one table. The answers on leaving (records 20, 70 whole, 81) are in sortie.h.

enum class codage
{
    codes_sep,    // five code fields, each followed by ":"
    codes_packes, // six code fields; positions 19 and 20 belong to Orvalis
    serie,        // speed, parity, data bits, stop bits joined by ","
    texte,        // the whole record as text
    port,         // num_port, positions 4 to 5
    accents,      // Combo1's entry, by its first character
};

struct champ_carte
{
    int enr;
    int position, largeur; // what a save writes, positions from 1
    codage code;
    const char *tableau;   // the control array, or a lone control
    int premier, nombre;   // its indices; premier < 0 for a lone control
    const char *nom;       // the row's name for people ("Initialisation 1")
    std::array<const char *, 4> noms_cases{}; // boxes named one by one (record 99)
    bool respire_apres = false; // the design lets the window breathe after this record on save
};

// In the order of a save, which is also the order of a load.
std::span<const champ_carte> carte_enregistrements();
// The row that shows on this record; nullptr when none.
const champ_carte *champ_enr(int enr);

// The designed names of a row's controls: "Text2(0)"... or "Text1".
QStringList controles(const champ_carte &c);

// The entries of Combo1; the save stores an entry's first character.
const QStringList &entrees_accents();
