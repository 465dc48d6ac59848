/*
 * Holds the record map as one constant table and answers lookups on it: the whole table in save
 * order, the row for a record number, and the designed control names of a row. The accent combo's
 * entries are built once, on first call, and kept in a function-local static.
 */
#include "param/carte.h"
#include "param/champs.h"

namespace {

// Rows that share a control array split it by premier: Text8 indices 0 to 5 belong to
// Initialisation 2, 10 to 15 to Gras ON, and so on. A premier of -1 marks a lone control.
constexpr std::array<champ_carte, 13> carte = {{
    {enr_init_1, 1, 20, codage::codes_sep, "Text2", 0, 5, "Initialisation 1", {}, true},
    {enr_init_2, 1, 18, codage::codes_packes, "Text8", 0, 6, "Initialisation 2"},
    {enr_init_3, 1, 18, codage::codes_packes, "Text9", 0, 6, "Initialisation 3"},
    {enr_styles + 1, 1, 18, codage::codes_packes, "Text8", 10, 6, "Gras ON"},
    {enr_styles + 2, 1, 18, codage::codes_packes, "Text8", 20, 6, "Gras OFF"},
    {enr_styles + 3, 1, 18, codage::codes_packes, "Text8", 30, 6, "Italique ON"},
    {enr_styles + 4, 1, 18, codage::codes_packes, "Text8", 40, 6, "Italique OFF"},
    {enr_serie, 1, 20, codage::serie, "Text6", 0, 4, "Ligne série",
     {"Vitesse en bauds", "Parité", "Bits de données", "Bits de stop"}},
    {enr_coupe, 1, 20, codage::codes_sep, "Text2", 5, 5, "Ordre de coupe", {}, true},
    {enr_port, 4, 2, codage::port, "Option1", 1, 12, "Port série"},
    {enr_marge, 1, 20, codage::texte, "Text1", -1, 1, "Marge gauche"},
    {enr_accents, 1, 20, codage::accents, "Combo1", -1, 1, "Accents"},
    {enr_avance, 1, 20, codage::texte, "Text4", -1, 1, "Lignes d'avance"},
}};

// The span views the array's static storage, so it stays valid for the whole run.
constexpr std::span<const champ_carte> lignes(carte);

} // namespace

std::span<const champ_carte> carte_enregistrements()
{
    return lignes;
}

const champ_carte *champ_enr(int enr)
{
    // Linear search returning the first match; each record number appears once in the table.
    for (const champ_carte &c : lignes)
        if (c.enr == enr)
            return &c;
    return nullptr;
}

QStringList controles(const champ_carte &c)
{
    // A lone control is named bare, for example "Text1".
    if (c.premier < 0)
        return {QString::fromLatin1(c.tableau)};
    QStringList noms;
    // Example: Option1 with premier 1 and nombre 12 gives "Option1(1)" to "Option1(12)".
    for (int i = c.premier; i < c.premier + c.nombre; ++i)
        noms << QStringLiteral("%1(%2)").arg(QLatin1String(c.tableau)).arg(i);
    return noms;
}

const QStringList &entrees_accents()
{
    static const QStringList entrees = {QStringLiteral("0 - Accents normaux"), QStringLiteral("1 - Sans accents"),
                                        QStringLiteral("2 - Jeux Internationaux")};
    return entrees;
}
