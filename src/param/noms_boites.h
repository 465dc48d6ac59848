#pragma once

#include <QString>

// The name of a box of the window for a person, from its row and its column: screen readers
// announce it and messages name the box they speak of. "Text2(1)" gives
// "Initialisation 1, code 2"; "Text6(0)" gives "Vitesse en bauds". Empty for an unknown name.
QString nom_boite(const QString &controle);
// The same box as a message names it: "Initialisation 1, case 2".
QString nom_case(const QString &controle);
