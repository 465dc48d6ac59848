#pragma once

#include <QString>
#include <QtGlobal>

// The number a text begins with, read the same way everywhere a box becomes a number:
// blanks (space, tab, line feed) skipped wherever they stand, an optional sign, digits with
// at most one point, an optional exponent introduced by E or D; &H and &O read hexadecimal and
// octal whole numbers. Reading stops at the first character that does not fit; no number gives 0.
double nombre_en_tete(const QString &texte);

// Nearest whole number, a half going to the even neighbour; a value outside the range of the
// integer it must become throws echec.
qint16 arrondi_16(double valeur);
qint32 arrondi_32(double valeur);

// Leading spaces and trailing spaces removed; other blanks are kept, as the stored records expect.
QString sans_espaces(const QString &texte);
// "1 port", "3 ports": the number and its noun, in the plural from 2 on.
QString nombre_de(qint64 n, const QString &singulier, const QString &pluriel);

// Each line break of a pasted text as the space a one-line box shows in its place, so that
// what is stored is what was seen.
QString sauts_en_espaces(QString texte);
