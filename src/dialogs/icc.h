#pragma once

#include <QPixmap>
#include <QString>

// The skin's pictures, rendered at build time and read once on first use, kept until the
// program ends.
namespace icc {
QPixmap ccb(int indice);   // frame parts 0 to 7, 32 x 32
QPixmap btc(int indice);   // 1 search, 2 confirm, 3 cancel, 73 x 73
QPixmap image(const QString &nom); // any other picture of the library by its name ("btc_imp", "logo")
}
