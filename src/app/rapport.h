#pragma once

#include <QString>

// The report to send when the printer still does not print: what the program knows of this
// machine, its ports, the last search and print of this run, the parameter file's printer
// records and the journal's last lines, in French. It reads nothing else, writes nothing, and
// holds no secret.
QString rapport_assistance();
// Its file name: rapport-imprimante-2026-12-13-103002.txt.
QString nom_rapport();
