#pragma once

#include <QString>
#include <atomic>
#include <functional>

// Name shown in the caption of the standard message box.
inline const QString titre_programme = QStringLiteral("Imprimante Ticket");

// The platform's standard message box (program title, OK only, no icon). The window layer
// installs the real box at start; tests put a recorder in its place.
extern std::function<void(const QString &texte)> boite_message;

// Set once the program has been asked to end: a print in progress gives up at its next wait.
extern std::atomic<bool> arret_demande;
