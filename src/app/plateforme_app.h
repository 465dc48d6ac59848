#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The maker's web address, shown on the window, printed on the test ticket and opened on a click.
inline const QString adresse_web = QStringLiteral("www.orvalis.fr");

// Opens an address in the user's browser; tests put a recorder in its place.
extern std::function<void(const QUrl &adresse)> ouvre_adresse;
// Closes the files and ends the program at once; tests put a recorder in its place.
extern std::function<void()> fin_programme;
