#pragma once

#include <QByteArray>
#include <QtGlobal>

// Accent folding over Windows-1252 bytes, so that a printer code inside a folded line folds like
// the letter with the same byte. Each position is looked at once: a replaced byte is never
// looked up again. Texts longer than 32767 bytes throw echec.

// Serial: mode 1 gives plain letters, mode 2 the printer's international character set
// (code page 437 places); any other mode leaves the text as it is.
void plie_serie(QByteArray &texte, qint16 mode_accents);

// USB: always plain letters, from a table of its own.
void plie_usb(QByteArray &texte);
