#pragma once

#include "param/reglages.h"

#include <QString>

// What the window shows (or the command line asks for) beside the file: a blank file with a
// window full of settings means something else than a till never set up.
struct contexte_rapport
{
    reglages_imprimante reglages;
    qint16 num_port = 0;
    QString prevision;       // the accents line, as shown
    QString ligne_vue_juste; // the accents trial's line the user saw print right, empty for none
};

// The report to send when the printer still does not print: what the program knows of this
// machine, its ports, the last search and print of this run, the parameter file's printer
// records with their meaning, the settings shown beside those of the file, and the journal's
// last lines, in French. It reads nothing else, writes nothing, and holds no secret.
QString rapport_assistance(const contexte_rapport *contexte = nullptr);
// Its file name: rapport-imprimante-2026-12-13-103002.txt.
QString nom_rapport();
