/*
 * Replaces accented Windows-1252 bytes in place from two tables: the serial table gives a plain
 * letter and an international code for each, and the USB table gives only a plain letter. Each
 * byte is compared with its table in order and replaced at the first match, and the loop then
 * moves to the next byte. Both functions check the 16-bit length limit first.
 */
#include "printing/pliage.h"

#include "commun/echec.h"

#include <array>

namespace {

struct pli
{
    unsigned char lettre, sans_accent, international;
};

// é è ê ï î ç à ° € û ù ô ö, in lookup order.
constexpr std::array<pli, 13> table_serie = {{
    {233, 'e', 130}, {232, 'e', 138}, {234, 'e', 136}, {239, 'i', 139}, {238, 'i', 140},
    {231, 'c', 135}, {224, 'a', 133}, {176, 'o', 248}, {128, 'E', 238}, {251, 'u', 150},
    {249, 'u', 151}, {244, 'o', 147}, {246, 'o', 148},
}};

// é è ê i ï î ç à ° €: plain i stands for itself.
constexpr std::array<std::pair<unsigned char, unsigned char>, 10> table_usb = {{
    {233, 'e'}, {232, 'e'}, {234, 'e'}, {'i', 'i'}, {239, 'i'}, {238, 'i'}, {231, 'c'}, {224, 'a'}, {176, 'o'}, {128, 'E'},
}};

void longueur_16_bits(const QByteArray &texte)
{
    if (texte.size() > 32767)
        throw echec(QStringLiteral("Texte trop long pour l'imprimante : %1 caractères.").arg(texte.size()));
}

} // namespace

void plie_serie(QByteArray &texte, qint16 mode_accents)
{
    // The mode check comes before the length check, so a long text in mode 0 passes without
    // throwing.
    if (mode_accents != 1 && mode_accents != 2)
        return;
    longueur_16_bits(texte);
    for (char &octet : texte) {
        for (const pli &p : table_serie) {
            if (static_cast<unsigned char>(octet) == p.lettre) {
                // Byte 233 becomes 'e' in mode 1 and 130 in mode 2.
                octet = char(mode_accents == 1 ? p.sans_accent : p.international);
                break;
            }
        }
    }
}

void plie_usb(QByteArray &texte)
{
    longueur_16_bits(texte);
    for (char &octet : texte) {
        for (const auto &[lettre, remplacement] : table_usb) {
            if (static_cast<unsigned char>(octet) == lettre) {
                octet = char(remplacement);
                break;
            }
        }
    }
}
