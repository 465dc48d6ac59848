#include "param/reglages.h"
#include "param/champs.h"
#include "param/fichier_param.h"
#include "param/presets.h"

#include "commun/echec.h"
#include "commun/nombre.h"

namespace {

template <typename Etape>
void garde(Etape &&etape)
{
    try {
        etape();
    } catch (const echec &) {
    }
}

void prend(reglages_imprimante &r, const champ_carte &c, const QStringList &lus)
{
    const QStringList noms = controles(c);
    for (qsizetype i = 0; i < noms.size(); ++i)
        r.textes[noms[i]] = lus.value(i);
}

} // namespace

QString reglages_imprimante::texte(const QString &controle) const
{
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
    return c ? rangee(*c) : QStringList();
}

QString reglages_imprimante::texte_accents() const
{
    return entrees_accents().value(accents);
}

reglages_imprimante reglages_initiaux()
{
    reglages_imprimante r;
    for (const champ_carte &c : carte_enregistrements()) {
        if (c.code == codage::port || c.code == codage::accents)
            continue;
        for (const QString &nom : controles(c))
            r.textes[nom] = c.code == codage::serie ? QStringLiteral("1") : c.code == codage::texte ? QStringLiteral("5") : QString();
    }
    return r;
}

void charge_reglages(reglages_imprimante &r)
{
    for (const champ_carte &c : carte_enregistrements()) {
        garde([&] { lit_enr(c.enr); });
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
            num_port = n;
            break;
        }
        case codage::accents:
            garde([&] {
                const qint16 entree = lit_accents(enr_param);
                r.accents = entree >= 0 && entree < entrees_accents().size() ? entree : -1;
            });
            break;
        }
    }
}

void sauve_reglages(const reglages_imprimante &r, const std::function<void()> &respire)
{
    for (const champ_carte &c : carte_enregistrements()) {
        switch (c.code) {
        case codage::codes_sep:
            lit_enr(c.enr);
            enr_param = ecrit_codes_sep(r.rangee(c));
            break;
        case codage::codes_packes:
            lit_enr(c.enr);
            enr_param = ecrit_codes_packes(enr_param, r.rangee(c));
            break;
        case codage::serie:
            enr_param = ecrit_serie(r.rangee(c));
            break;
        case codage::texte:
            enr_entier(sans_espaces(r.rangee(c).value(0)));
            break;
        case codage::port:
            lit_enr(c.enr);
            enr_param = ecrit_port(enr_param, num_port);
            break;
        case codage::accents:
            enr_param = ecrit_accents(r.texte_accents());
            break;
        }
        ecrit_positions(c.enr, c.position, c.largeur);
        if (c.respire_apres && respire)
            respire();
    }
}

void efface_textes(reglages_imprimante &r)
{
    for (auto &[nom, texte] : r.textes)
        texte = QStringLiteral(" ");
}

void applique_preset(reglages_imprimante &r, int colonne)
{
    efface_textes(r);
    for (const ligne_preset &ligne : table_presets) {
        const char *valeur = ligne.valeurs[size_t(colonne)];
        if (!valeur)
            continue;
        const QString nom = QString::fromLatin1(ligne.controle);
        if (nom == QLatin1String("Combo1"))
            r.accents = QByteArray(valeur).toInt();
        else if (nom == QLatin1String("Check1"))
            r.coupe = true;
        else
            r.textes[nom] = QString::fromLatin1(valeur);
    }
}
