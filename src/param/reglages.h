#pragma once

#include "param/carte.h"
#include "param/fichier_param.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

// What the window shows of the printer, as a value: each text box's text by its designed name
// ("Text2(0)", "Text1"), so that the leading-number rules and the encodings apply to exactly
// what the user typed; the two ticks; the selected port button and the accent entry.
struct reglages_imprimante
{
    std::map<QString, QString> textes;
    int accents = -1;     // Combo1's entry, -1 for none
    bool coupe = false;   // Check1: test the cutter
    bool usb = false;     // Check2: USB printer
    int port_choisi = 1;  // the selected Option1 button, 0 for none

    QString texte(const QString &controle) const;
    // The texts of a row of the record map, in the order of its controls.
    QStringList rangee(const champ_carte &c) const;
    // The same by the record that holds them.
    QStringList rangee(int enr) const;
    // Combo1's text: the entry, or nothing when none is chosen.
    QString texte_accents() const;
};

// A window just built: every box blank but the line settings ("1") and the margin and feed ("5"),
// Com 1 selected, no accent entry.
reglages_imprimante reglages_initiaux();

// Fills the value from the records of the map, and num_port (the port the file keeps) from record
// 70. Each step goes on past a failure, silently: a failed read leaves enr_param as it was and the
// boxes of that read take what it holds; a port button that does not exist leaves the choice as it was.
void charge_reglages(reglages_imprimante &r, qint16 &num_port);
// The same from the records lit gives (the file, or what planned writes would leave).
void charge_reglages_de(reglages_imprimante &r, qint16 &num_port, const std::function<QByteArray(int)> &lit);

// Saves the value: each record of the map, in its order, and in each only the positions the
// map gives to the program, so that what Orvalis writes beside them survives. The port field
// takes num_port, not the selected button. A failure throws echec; what was written stays.
// respire is called where the design lets the window breathe.
void sauve_reglages(const reglages_imprimante &r, qint16 num_port, const std::function<void()> &respire = {});

// Reads record n: from the file, or from what earlier planned writes would leave.
using lecture_enr = std::function<QByteArray(int)>;
// What sauve_reglages would write, record by record in its order, from the records lit gives;
// writes nothing. The port field takes num_port, as the save does.
std::vector<ecriture_enr> prevoit_reglages(const reglages_imprimante &r, qint16 num_port, const lecture_enr &lit);

// Every box blanked (a space in each), as a preset starts.
void efface_textes(reglages_imprimante &r);
// One of the four presets (0 to 3, the buttons' order): every box blanked, then the model's values.
void applique_preset(reglages_imprimante &r, int colonne);
