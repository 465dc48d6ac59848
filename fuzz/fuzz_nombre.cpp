// Any text, read as Windows-1252 and as UTF-8: the leading number is never NaN, a printed number
// reads back as itself, and the rounding either fits within half a unit or refuses.
#include "commun/cp1252.h"
#include "commun/echec.h"
#include "commun/nombre.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    for (const QString &texte : {depuis_cp1252(octets), QString::fromUtf8(octets)}) {
        const double v = nombre_en_tete(texte);
        if (std::isnan(v))
            __builtin_trap();
        if (std::isfinite(v) && nombre_en_tete(QString::number(v, 'g', 17)) != v)
            __builtin_trap();
        try {
            const qint16 r = arrondi_16(v);
            if (std::abs(double(r) - v) > 0.5)
                __builtin_trap();
        } catch (const echec &) {
            if (std::abs(v) < 32767)
                __builtin_trap();
        }
        try {
            const qint32 r = arrondi_32(v);
            if (std::abs(double(r) - v) > 0.5)
                __builtin_trap();
        } catch (const echec &) {
            if (std::abs(v) < 2147483647.0)
                __builtin_trap();
        }
    }
    return 0;
}
