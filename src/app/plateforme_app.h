#pragma once

#include "commun/plateforme.h"

#include <QString>
#include <QUrl>

#include <functional>


// Opens an address in the user's browser; tests put a recorder in its place.
extern std::function<void(const QUrl &adresse)> ouvre_adresse;
// Closes the files and ends the program at once; tests put a recorder in its place.
extern std::function<void()> fin_programme;
