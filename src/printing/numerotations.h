#pragma once

#include "printing/tables_codes.h"

#include <QChar>

#include <span>

// The code page of that name ("PC437"); nullptr when none is known here.
const table_codes *page_nommee(const char *nom);

// How a maker, or a family of printers, numbers the tables that ESC t n selects. A printer
// ignores a number it lacks: the table in force stays, after ESC @ its own (PC437 on these).
struct table_fabricant
{
    int numero;       // n of ESC t n
    const char *page; // the code page's name, nullptr for a table of its own unknown here
};
struct numerotation
{
    const char *nom;    // "EPSON TM", as the prediction names it
    const char *source; // where the row comes from
    std::span<const table_fabricant> tables;
    const char *page_propre; // the table after ESC @
};
// EPSON TM, CITIZEN CT-S, METAPACE T-1, then the standard numbering for every other maker.
std::span<const numerotation> numerotations();
// What ESC t numero selects for that maker; nullptr when it lacks the number (ignored).
const table_fabricant *table_du_fabricant(const numerotation &n, int numero);
// The sign a byte prints in that code page: ASCII below 0x80, "?" where the page is unknown or
// has nothing there.
QChar signe_imprime(unsigned char octet, const table_codes *page);
