#!/usr/bin/env python3
"""Writes src/printing/tables_codes.cpp: for each ESC/POS character code table that matters for
French, the character each byte 0x80-0xFF prints, taken from Python's own codecs. The tests check
every byte against glibc's iconv, so that the two sources must agree.

    python3 tools/tables_codes.py > src/printing/tables_codes.cpp
"""

# ESC t n, with the standard (Epson) numbering: n, the name people know, Python's codec.
TABLES = [
    (0, "PC437", "cp437"),
    (2, "PC850", "cp850"),
    (3, "PC860", "cp860"),
    (4, "PC863", "cp863"),
    (5, "PC865", "cp865"),
    (13, "PC857", "cp857"),
    (16, "Windows-1252", "cp1252"),
    (17, "PC866", "cp866"),
    (18, "PC852", "cp852"),
    (19, "PC858", "cp858"),
]


def haut(codec):
    points = []
    for b in range(0x80, 0x100):
        try:
            points.append(ord(bytes([b]).decode(codec)))
        except UnicodeDecodeError:
            points.append(0)
    return points


print("// Written by tools/tables_codes.py from Python's codecs; checked byte by byte against iconv.")
print('#include "printing/tables_codes.h"')
print()
print("namespace {")
print()
print(f"constexpr std::array<table_codes, {len(TABLES)}> tables = {{{{")
for numero, nom, codec in TABLES:
    print(f'    {{{numero}, "{nom}", "{codec.upper()}", {{{{')
    points = haut(codec)
    for debut in range(0, 128, 8):
        print("        " + ", ".join(f"0x{p:04X}" for p in points[debut:debut + 8]) + ",")
    print("    }}},")
print("}};")
print()
print("} // namespace")
print()
print("std::span<const table_codes> tables_codes()")
print("{")
print("    return tables;")
print("}")
