/*
 * Turns a control's name, such as "Text8(12)", into the words a person reads for that box. A box
 * that stands alone is found by its whole name. A box of a control array is found by the row whose
 * array and index range hold it. nom_boite and nom_case differ only in the word placed before the
 * position. A name that neither table matches gives an empty string.
 */
#include "commun/noms_boites.h"


#include <array>

namespace {

// Rows of code boxes: a control array, its first index, how many, and the row's name.
struct rangee
{
    const char *controle;
    int premier, nombre;
    const char *nom;
};

// Rows can share an array: Text8 holds five rows, at indices 0–5, 10–15, 20–25, 30–35 and 40–45,
// so a row is chosen by both array name and index range. Example: "Text8(32)" falls in Italique ON
// (30 to 35) and gives 32 − 30 + 1 = 3, "Italique ON, code 3".
constexpr std::array<rangee, 8> rangees = {{
    {"Text2", 0, 5, "Initialisation 1"},
    {"Text8", 0, 6, "Initialisation 2"},
    {"Text9", 0, 6, "Initialisation 3"},
    {"Text8", 10, 6, "Gras ON"},
    {"Text8", 20, 6, "Gras OFF"},
    {"Text8", 30, 6, "Italique ON"},
    {"Text8", 40, 6, "Italique OFF"},
    {"Text2", 5, 5, "Ordre de coupe"},
}};

// Boxes that stand alone.
constexpr std::array<std::pair<const char *, const char *>, 7> seules = {{
    {"Text6(0)", "Vitesse en bauds"},
    {"Text6(1)", "Parité"},
    {"Text6(2)", "Bits de données"},
    {"Text6(3)", "Bits de stop"},
    {"Text1", "Marge gauche"},
    {"Text4", "Lignes d'avance"},
    {"Combo1", "Mode des accents"},
}};

QString nom(const QString &controle, const char *colonne)
{
    // Whole names are compared first, so "Text6(0)" is found here before the bracket parsing
    // below, which has no row for Text6.
    for (const auto &[c, n] : seules)
        if (controle == QLatin1String(c))
            return QString::fromUtf8(n);
    // "Text8(12)": the array's name, then its index in brackets.
    const qsizetype ouvrante = controle.indexOf(u'(');
    if (ouvrante < 0 || !controle.endsWith(u')'))
        return {};
    bool ok = false;
    // The text between the brackets must read as an integer: "Text8()" or "Text8(x)" gives an
    // empty name.
    const int indice = controle.mid(ouvrante + 1, controle.size() - ouvrante - 2).toInt(&ok);
    if (!ok)
        return {};
    const QStringView tableau = QStringView(controle).left(ouvrante);
    for (const rangee &r : rangees)
        if (tableau == QLatin1String(r.controle) && indice >= r.premier && indice < r.premier + r.nombre)
            return QStringLiteral("%1, %2 %3").arg(QString::fromUtf8(r.nom), QLatin1String(colonne)).arg(indice - r.premier + 1);
    return {};
}

} // namespace

QString nom_boite(const QString &controle)
{
    return nom(controle, "code");
}

QString nom_case(const QString &controle)
{
    return nom(controle, "case");
}
