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
// Where to save the report: a file save dialog opened on the proposed path (a ready name);
// empty when cancelled. Tests replace it.
extern std::function<QString(QWidget *parent, const QString &propose)> choisit_fichier_rapport;

// The till's folder remembered for this user (imprimante_ticket/reglages.ini in the
// configuration folder); empty when none.
QString dossier_retenu();
void retiens_dossier(const QString &dossier);
// The remembered folder to open at start, when the working folder holds no parameter file and
// the remembered one still does; empty otherwise.
QString dossier_a_reprendre();

// Where the window starts, and what it must say about it.
struct depart_fenetre
{
    QString retenu; // the remembered folder it moved to; empty when it did not
    QString refus;  // why no parameter file is opened: said in red, nothing created
};
// Moves to the folder the window works on. A folder given is entered, or refused with the system's
// reason. From the menu, the remembered till's folder comes first whenever it holds the file, even
// over a file in the launch folder (an empty one left by an earlier version); with neither,
// nothing is opened and nothing created. A direct start keeps its folder, creating the file there,
// unless it has none and the remembered folder does.
depart_fenetre entre_au_depart(const QString &dossier, const QByteArray &dossier_brut, bool depuis_menu);
