/*
 * Moves a reglages_imprimante between the window's value and the parameter file, row by row
 * through the record map. Loading decodes each record by its codage into the named boxes. Saving
 * and planning both encode through enr_sauve, so a plan shows the bytes a save would produce.
 * Presets first blank every box and then fill it from the preset table. charge_reglages ignores a
 * failed read, and the port and accent decodings ignore their own echec, while sauve_reglages lets
 * any echec reach its caller.
 */
#include "param/reglages.h"
#include "param/champs.h"
#include "param/fichier_param.h"
#include "param/presets.h"

#include "commun/echec.h"
#include "commun/nombre.h"

namespace {

// Runs one step and drops any echec it throws, so that one bad read or decode does not stop the
// loading; other exceptions still pass through.
template <typename Etape>
void garde(Etape &&etape)
{
    try {
        etape();
    } catch (const echec &) {
    }
}

// Stores the decoded texts under the row's controls by index. A decoded list shorter than the row
// gives empty strings through value(i), and extra items are dropped.
void prend(reglages_imprimante &r, const champ_carte &c, const QStringList &lus)
{
    const QStringList noms = controles(c);
    for (qsizetype i = 0; i < noms.size(); ++i)
        r.textes[noms[i]] = lus.value(i);
}

} // namespace

QString reglages_imprimante::texte(const QString &controle) const
{
    // find is used instead of operator[], so an unknown control reads as an empty string and adds
    // no key.
    const auto it = textes.find(controle);
    return it == textes.end() ? QString() : it->second;
}

QStringList reglages_imprimante::rangee(const champ_carte &c) const
{
    QStringList t;
    for (const QString &nom : controles(c))
        t << texte(nom);
    return t;
}

QStringList reglages_imprimante::rangee(int enr) const
{
    const champ_carte *c = champ_enr(enr);
    // An enr that no row of the map holds gives an empty list.
    return c ? rangee(*c) : QStringList();
}

QString reglages_imprimante::texte_accents() const
{
    // value() turns -1, or any index past the entries, into an empty string, which is how "none
    // chosen" reads.
    return entrees_accents().value(accents);
}

reglages_imprimante reglages_initiaux()
{
    reglages_imprimante r;
    for (const champ_carte &c : carte_enregistrements()) {
        // Port and accent rows are skipped, so port_choisi keeps 1 and accents keeps -1 from the
        // struct. Serial boxes get "1", text boxes get "5", and every other box gets an empty
        // string.
        if (c.code == codage::port || c.code == codage::accents)
            continue;
        for (const QString &nom : controles(c))
            r.textes[nom] = c.code == codage::serie ? QStringLiteral("1") : c.code == codage::texte ? QStringLiteral("5") : QString();
    }
    return r;
}

void charge_reglages(reglages_imprimante &r, qint16 &num_port)
{
    charge_reglages_de(r, num_port, [](int n) {
        garde([&] { lit_enr(n); });
        // The buffer is returned by value after the guarded read, so the decoders work on a copy
        // that the next read cannot change.
        return enr_param;
    });
}

void charge_reglages_de(reglages_imprimante &r, qint16 &num_port, const std::function<QByteArray(int)> &lit)
{
    for (const champ_carte &c : carte_enregistrements()) {
        // This local shadows the global buffer, so the decoders below see only what lit returned.
        const QByteArray enr_param = lit(c.enr);
        switch (c.code) {
        case codage::codes_sep:
            prend(r, c, lit_codes_sep(enr_param));
            break;
        case codage::codes_packes:
            prend(r, c, lit_codes_packes(enr_param));
            break;
        case codage::serie:
            prend(r, c, lit_serie(enr_param));
            break;
        case codage::texte:
            prend(r, c, {lit_texte(enr_param)});
            break;
        case codage::port: {
            qint16 n = 0;
            garde([&] {
                n = lit_port(enr_param);
                // A number that names no button selects nothing: the choice made before stays.
                if (n >= c.premier && n < c.premier + c.nombre)
                    r.port_choisi = n;
            });
            // num_port takes n even when lit_port threw (n is then 0) or when n names no button.
            // This keeps the file's port apart from the selected button.
            num_port = n;
            break;
        }
        case codage::accents:
            garde([&] {
                const qint16 entree = lit_accents(enr_param);
                // An entry outside the list reads as -1, none. A failed decode leaves accents as
                // it was.
                r.accents = entree >= 0 && entree < entrees_accents().size() ? entree : -1;
            });
            break;
        }
    }
}

namespace {

// Whether a save reads the record before writing it: the rows that keep bytes of the record
// (Orvalis' positions, the port's neighbours) or that the design reads first.
bool lu_avant(codage code)
{
    return code == codage::codes_sep || code == codage::codes_packes || code == codage::port;
}

// The record a save leaves, from the record as read (spaces when the save does not read it).
QByteArray enr_sauve(const champ_carte &c, const reglages_imprimante &r, qint16 num_port, const QByteArray &lu)
{
    switch (c.code) {
    case codage::codes_sep:
        return ecrit_codes_sep(r.rangee(c));
    case codage::codes_packes:
        // Packed codes and the port are merged into lu, which is why lu_avant reads those records
        // first. The other encoders build their record from the boxes alone.
        return ecrit_codes_packes(lu, r.rangee(c));
    case codage::serie:
        return ecrit_serie(r.rangee(c));
    case codage::texte:
        return enr_texte(sans_espaces(r.rangee(c).value(0)));
    case codage::port:
        return ecrit_port(lu, num_port);
    case codage::accents:
        return ecrit_accents(r.texte_accents());
    }
    // Reached only for a codage value outside the cases above; the record then stays as read.
    return lu;
}

} // namespace

void sauve_reglages(const reglages_imprimante &r, qint16 num_port, const std::function<void()> &respire)
{
    // Read, planned and written record by record; a record whose owned bytes stay as they are is
    // not written: Orvalis may be writing it meanwhile.
    for (const champ_carte &c : carte_enregistrements()) {
        // The record is read for every row, even one whose encoder ignores it, because avant is
        // what change() compares the owned positions against.
        lit_enr(c.enr);
        const QByteArray avant = enr_param;
        // change() compares only positions position to position + largeur - 1. A byte that differs
        // elsewhere in the record, written by Orvalis, therefore never causes a write.
        const ecriture_enr e{c.enr, c.position, c.largeur, avant, enr_sauve(c, r, num_port, lu_avant(c.code) ? avant : QByteArray(longueur_enr, ' '))};
        if (e.change())
            ecrit_prevue(e);
        // respire runs after the row whether or not the row was written, and is skipped when it is
        // empty.
        if (c.respire_apres && respire)
            respire();
    }
}

std::vector<ecriture_enr> prevoit_reglages(const reglages_imprimante &r, qint16 num_port, const lecture_enr &lit)
{
    std::vector<ecriture_enr> prevues;
    for (const champ_carte &c : carte_enregistrements()) {
        const QByteArray avant = lit(c.enr);
        // The record lit returns is used both as avant and as the base handed to the encoder, for
        // every row.
        prevues.push_back({c.enr, c.position, c.largeur, avant, enr_sauve(c, r, num_port, avant)});
    }
    return prevues;
}

void efface_textes(reglages_imprimante &r)
{
    // Each box takes one space, not an empty string. Existing keys stay and no key is added.
    for (auto &[nom, texte] : r.textes)
        texte = QStringLiteral(" ");
}

void applique_preset(reglages_imprimante &r, int colonne)
{
    efface_textes(r);
    for (const ligne_preset &ligne : table_presets) {
        // colonne indexes the array unchecked, so it must be 0 to 3. A nullptr cell leaves the box
        // blank from efface_textes, not as it was before the preset.
        const char *valeur = ligne.valeurs[size_t(colonne)];
        if (!valeur)
            continue;
        const QString nom = QString::fromLatin1(ligne.controle);
        // Combo1's cell holds the entry index as text, so METAPACE's "2" selects entry 2. Check1
        // only ever sets coupe; a preset without it leaves the tick as it was.
        if (nom == QLatin1String("Combo1"))
            r.accents = QByteArray(valeur).toInt();
        else if (nom == QLatin1String("Check1"))
            r.coupe = true;
        else
            r.textes[nom] = QString::fromLatin1(valeur);
    }
}
