#pragma once

#include <QString>
#include <QStringList>

// The texts of the window's status line and of the port buttons' tooltips.

// "9600 bauds, 8N1", from the four line settings boxes.
QString resume_ligne(const QStringList &reglages);
// "Com 3 (/dev/ttyUSB0, 9600 bauds, 8N1)".
QString designation_port(int numero, const QString &peripherique, const QStringList &reglages);
// What a "Com n" button's tooltip says.
QString infobulle_port(int numero, const QString &peripherique, bool present);

// The parameter file being edited; when it could not be opened, why and what to do.
QString etat_fichier(const QString &chemin, bool nouveau, const QString &raison_echec);
