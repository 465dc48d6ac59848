#pragma once

#include "printing/tables_codes.h"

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
