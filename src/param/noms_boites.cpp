/*
 * Turns a control's designed name into the name a person reads, by searching the record map for
 * the row that lists the control; the two public functions differ only in the word put before the
 * box's number.
 */
#include "param/noms_boites.h"
#include "param/carte.h"

namespace {

QString nom(const QString &controle, const char *colonne)
{
    for (const champ_carte &c : carte_enregistrements()) {
        // Port rows are skipped, so a control listed only in a port row gets an empty name.
        if (c.code == codage::port)
            continue;
        const QStringList noms = controles(c);
        const qsizetype i = noms.indexOf(controle);
        if (i < 0)
            continue;
        if (size_t(i) < c.noms_cases.size() && c.noms_cases[size_t(i)])
            return QString::fromUtf8(c.noms_cases[size_t(i)]);
        // A row with a negative premier is named by its row name alone, with no number after it.
        if (c.premier < 0)
            return QString::fromUtf8(c.nom);
        // The number counts from 1 within the row: the third control of its row, at i = 2, reads
        // "…, code 3".
        return QStringLiteral("%1, %2 %3").arg(QString::fromUtf8(c.nom), QLatin1String(colonne)).arg(i + 1);
    }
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
