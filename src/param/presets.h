#pragma once

#include <array>

// The four known printers, one column each: Command1 CITIZEN CT 280 S serial, Command2 the same
// on its built-in USB port, Command3 standard EPSON compatible, Command5 METAPACE. Rows are
// written in order after every text box has been blanked; nullptr leaves the control alone.
// Combo1 takes an entry's index, Check1 a tick.
// The buttons' captions, in the same order.
inline constexpr std::array<const char *, 4> titres_presets = {
    "Imprimante CITIZEN CT 280 S - Port série", "Imprimante CITIZEN CT 280 S - Port USB intégré",
    "Imprimante Standard Compatible EPSON", "Imprimante METAPACE"};

struct ligne_preset
{
    const char *controle;
    std::array<const char *, 4> valeurs;
};

inline constexpr std::array<ligne_preset, 28> table_presets = {{
    {"Text2(0)", {"027", "027", "027", "027"}}, // ESC @: initialise
    {"Text2(1)", {"064", "064", "064", "064"}},
    {"Text6(0)", {"9600", "115200", "9600", "9600"}},
    {"Text6(1)", {"n", "n", "n", "n"}},
    {"Text6(2)", {"8", "8", "8", "8"}},
    {"Text6(3)", {"1", "1", "1", "1"}},
    {"Text8(0)", {"027", "027", "027", "027"}}, // ESC t n: character code table
    {"Text8(1)", {"116", "116", "116", "116"}},
    {"Text8(2)", {"009", "009", "016", "016"}},
    {"Text8(10)", {"027", "027", "027", "027"}}, // ESC E 1: bold on
    {"Text8(11)", {"069", "069", "069", "069"}},
    {"Text8(12)", {"001", "001", "001", "001"}},
    {"Text8(20)", {"027", "027", "027", "027"}}, // ESC E 0: bold off
    {"Text8(21)", {"069", "069", "069", "069"}},
    {"Text8(22)", {"000", "000", "000", "000"}},
    {"Text2(5)", {nullptr, nullptr, "029", "029"}}, // GS V 48: full cut
    {"Text2(6)", {nullptr, nullptr, "086", "086"}},
    {"Text2(7)", {nullptr, nullptr, "048", "048"}},
    {"Text8(30)", {nullptr, nullptr, "027", "027"}}, // ESC - 49: underline on, for the italic line
    {"Text8(31)", {nullptr, nullptr, "045", "045"}},
    {"Text8(32)", {nullptr, nullptr, "049", "049"}},
    {"Text8(40)", {nullptr, nullptr, "027", "027"}}, // ESC - 48: underline off
    {"Text8(41)", {nullptr, nullptr, "045", "045"}},
    {"Text8(42)", {nullptr, nullptr, "048", "048"}},
    {"Text1", {"0", "0", "4", "4"}},
    {"Text4", {"5", "5", "5", "5"}},
    {"Combo1", {nullptr, nullptr, nullptr, "2"}},
    {"Check1", {nullptr, nullptr, nullptr, "1"}},
}};
