#pragma once

#include <QString>

// The platform's message box: the program's title, the text, OK only, no icon.
void boite_standard(const QString &texte);
