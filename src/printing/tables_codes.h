#pragma once

#include <array>
#include <span>

// The character code tables a receipt printer selects with ESC t n, as the standard ESC/POS
// numbering gives them: what each byte from 0x80 to 0xFF prints. Below 0x80 every one of them
// prints ASCII. A maker may number its tables otherwise: only the paper can tell.
struct table_codes
{
    int numero;          // n of ESC t n
    const char *nom;     // "PC437", "Windows-1252"
    const char *codage;  // the same as iconv names it
    std::array<char16_t, 128> haut; // bytes 0x80 to 0xFF; 0 where the table prints nothing known
};

std::span<const table_codes> tables_codes();
