/*
 * Holds, for each known numbering of the ESC t tables, which code page each number selects, and
 * the lookups that read these tables. numerotations() returns four rows in a fixed order; the last
 * row reuses the first row's table for every other maker. table_du_fabricant searches one row for
 * a number, page_nommee finds a code page by name among tables_codes(), and signe_imprime uses a
 * page's upper half to show what a byte prints. An entry whose page is nullptr is a number the
 * printer has but no page here describes.
 */
#include "printing/numerotations.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// EPSON's numbering, which most ESC/POS printers follow.
constexpr std::array<table_fabricant, 11> epson_tm = {{
    {0, "PC437"}, {1, nullptr}, {2, "PC850"}, {3, "PC860"}, {4, "PC863"}, {5, "PC865"},
    {13, "PC857"}, {16, "Windows-1252"}, {17, "PC866"}, {18, "PC852"}, {19, "PC858"},
}};
// Unlike the first table, 9 also selects Windows-1252 here, and 13 is absent.
constexpr std::array<table_fabricant, 11> citizen_cts = {{
    {0, "PC437"}, {1, nullptr}, {2, "PC850"}, {3, "PC860"}, {4, "PC863"}, {5, "PC865"},
    {9, "Windows-1252"}, {16, "Windows-1252"}, {17, "PC866"}, {18, "PC852"}, {19, "PC858"},
}};
// Without 16 or 13, table_du_fabricant returns nullptr for them and the printer keeps its table.
constexpr std::array<table_fabricant, 7> metapace_t1 = {{
    {0, "PC437"}, {1, nullptr}, {2, "PC850"}, {3, "PC860"}, {4, "PC863"}, {5, "PC865"}, {19, "PC858"},
}};

// The last row must stay last; it points at the same table as the first.
constexpr std::array<numerotation, 4> toutes = {{
    {"EPSON TM", "EPSON, ESC/POS Command Reference, ESC t (séries TM) ; escpos-printer-db, profils TM-T20II et TM-T88V",
     epson_tm, "PC437"},
    {"CITIZEN CT-S",
     "escpos-printer-db, profil CT-S651 (0 à 5, 16 à 18) ; 9 = Windows-1252 : profil CT-S d'une base de capacités ESC/POS, "
     "et le choix du modèle CITIZEN livré (ESC t 9 en mode 0)",
     citizen_cts, "PC437"},
    {"METAPACE T-1", "escpos-printer-db, profil T-1 (0 à 5 et 19, pas de 16) ; une bibliothèque ESC/POS refuse ESC t 16 pour ce modèle",
     metapace_t1, "PC437"},
    {"standard", "la numérotation d'EPSON, que suivent la plupart des imprimantes ESC/POS", epson_tm, "PC437"},
}};

} // namespace

const table_codes *page_nommee(const char *nom)
{
    // A null name walks every table and returns nullptr.
    for (const table_codes &t : tables_codes())
        if (nom && std::string_view(t.nom) == nom)
            return &t;
    return nullptr;
}

std::span<const numerotation> numerotations()
{
    return toutes;
}

const table_fabricant *table_du_fabricant(const numerotation &n, int numero)
{
    // The first entry with that number wins.
    const auto it = std::find_if(n.tables.begin(), n.tables.end(), [&](const table_fabricant &t) { return t.numero == numero; });
    return it == n.tables.end() ? nullptr : &*it;
}

QChar signe_imprime(unsigned char octet, const table_codes *page)
{
    if (octet < 0x80)
        return QChar(octet);
    // Bytes 0x80 to 0xFF index haut from 0 to 127; for example, 0xE9 reads haut[0x69], and a zero
    // entry gives '?'.
    return page && page->haut[octet - 0x80] ? QChar(page->haut[octet - 0x80]) : QChar(u'?');
}
