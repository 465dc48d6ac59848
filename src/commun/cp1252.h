#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the parameter file and of every printer text. Each byte maps
// to one character and back (the five bytes the code page leaves free, 0x81 among them, map to
// the control characters of the same value); a character the code page lacks becomes "?",
// so one character always gives one byte.
QByteArray vers_cp1252(const QString &texte);
QString depuis_cp1252(const QByteArray &octets);
