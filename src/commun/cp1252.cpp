/*
 * Converts between QString and Windows-1252 bytes, one byte for each UTF-16 unit, or for each
 * valid surrogate pair. Only bytes 0x80 to 0x9F need a table; every other byte equals its code
 * point.
 */
#include "commun/cp1252.h"

namespace {

// Characters of the bytes 0x80 to 0x9F; the free bytes keep their own value.
constexpr char16_t zone_80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char octet_de(char16_t c)
{
    // ASCII and 0xA0 to 0xFF share their values with Unicode.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The search is linear over the 32 entries. For example, U+20AC sits at index 0 and gives
    // 0x80.
    for (int i = 0; i < 32; ++i)
        if (zone_80[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray vers_cp1252(const QString &texte)
{
    QByteArray octets;
    octets.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        // A lone surrogate is not caught here; it falls through to octet_de and becomes '?'.
        if (c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            octets.append('?'); // one character outside the basic plane, one byte
            ++i;
            continue;
        }
        octets.append(octet_de(c.unicode()));
    }
    return octets;
}

QString depuis_cp1252(const QByteArray &octets)
{
    QString texte;
    texte.reserve(octets.size());
    for (char o : octets) {
        const auto u = static_cast<unsigned char>(o);
        texte.append(QChar(u >= 0x80 && u < 0xA0 ? zone_80[u - 0x80] : char16_t(u)));
    }
    return texte;
}
