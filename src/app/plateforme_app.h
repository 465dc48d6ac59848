#pragma once

#include "commun/plateforme.h"

#include <QString>
#include <QUrl>

#include <functional>


// Opens an address in the user's browser; tests put a recorder in its place.
extern std::function<void(const QUrl &adresse)> ouvre_adresse;
// Closes the files and ends the program at once; tests put a recorder in its place.
extern std::function<void()> fin_programme;

class QWidget;
// Asks the user for a folder, starting from the given one; empty when cancelled. Tests put a
// recorder in its place.
extern std::function<QString(QWidget *parent, const QString &depart)> choisit_dossier;

// The till's folder remembered for this user (imprimante_ticket/reglages.ini in the
// configuration folder); empty when none.
QString dossier_retenu();
void retiens_dossier(const QString &dossier);
// The remembered folder to open at start, when the working folder holds no parameter file and
// the remembered one still does; empty otherwise.
QString dossier_a_reprendre();
