/*
 * Predicts how the receipt's accent line will print, and builds a trial ticket from which the user
 * picks the line that printed right, with the choice then written back into the settings. The
 * initialisation sequences are scanned for ESC @ and ESC t n to find the code table in force. A
 * maker's numbering maps that table number to a code page, on which the preview's accent letters,
 * folded by the accent mode, are rendered and compared with the correct accents. When no maker is
 * known, every maker's verdict is computed and grouped by what it would print. The trial lines
 * pair tables with modes, plus the table the settings select.
 */
#include "printing/accents.h"
#include "printing/pliage.h"

#include "commun/cp1252.h"
#include "commun/echec.h"
#include "commun/nombre.h"
#include "param/carte.h"
#include "param/champs.h"
#include "param/presets.h"
#include "param/reglages.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <string_view>

namespace {

constexpr char esc = 0x1b;
const QByteArray esc_arobase("\x1b@", 2); // ESC @: back to the printer's own settings

// n is appended as one raw byte, so esc_t(16) is the three bytes ESC, 't' and 16.
QByteArray esc_t(int table)
{
    QByteArray octets("\x1bt", 2);
    return octets.append(char(table));
}
// accents_justes is what a correct print reads; accents_plats is what mode 1 and the USB printer
// give.
const QString accents_justes = QStringLiteral("é è ê à ç");
const QString accents_plats = QStringLiteral("e e e a c");
// What the accent line prints before its letters: "Accents :  ".
constexpr qsizetype avant_lettres = 11;

QString nom_mode(qint16 mode)
{
    // A mode with no entry is shown as its number.
    return entrees_accents().value(mode, QString::number(mode));
}

// The pairs the trial prints: the printer's own table first, before any ESC t; then the tables of
// the 437 family that mode 2 is made for, and Windows-1252 both ways, since a maker that numbers
// otherwise may put PC850 at 16.
struct paire
{
    std::optional<int> table;
    qint16 mode;
};
constexpr std::array<paire, 7> paires_essai = {{
    {std::nullopt, 0}, {std::nullopt, 2}, {0, 2}, {2, 2}, {16, 0}, {16, 2}, {19, 2},
}};
// Every letter that mode 2 knows a place for, and â ë ü and the euro sign, which every receipt
// carries: mode 2 has no place for the three letters, and PC437 none for the euro.
const QString texte_essai = QStringLiteral("é è ê à ç ô ù û î ï â ë ü €");

// The boxes of the three initialisation rows, in the order they are sent.
std::vector<QStringList> rangees_init()
{
    std::vector<QStringList> rangees;
    // champ_enr is dereferenced unchecked, so the three initialisation records must be in the map.
    for (const int enr : {enr_init_1, enr_init_2, enr_init_3})
        rangees.push_back(controles(*champ_enr(enr)));
    return rangees;
}

// The non-blank boxes of a row with their values, as the print reads them.
std::vector<std::pair<QString, double>> codes_de(const reglages_imprimante &r, const QStringList &boites)
{
    std::vector<std::pair<QString, double>> codes;
    // Blank boxes are skipped, so neighbouring entries may come from boxes that are not adjacent
    // in the row.
    for (const QString &boite : boites)
        if (!sans_espaces(r.texte(boite)).isEmpty())
            codes.emplace_back(boite, nombre_en_tete(r.texte(boite)));
    return codes;
}

QString code_3(int valeur)
{
    // Zero-padded to three digits: 27 gives "027", and 't' (116) gives "116".
    return QStringLiteral("%1").arg(valeur, 3, 10, QLatin1Char('0'));
}

// ESC @ and ESC t n in bytes, in their order, to whoever follows the table they leave.
template <typename Arobase, typename Table>
void parcourt_tables(const QByteArray &octets, Arobase &&arobase, Table &&table)
{
    // The loop stops one byte before the end so that octets[i + 1] exists, and an ESC t in the
    // last two bytes, having no n, is skipped. After a match, i also passes over the bytes
    // consumed, so an n equal to ESC is not taken as a new command.
    for (qsizetype i = 0; i + 1 < octets.size(); ++i) {
        if (octets[i] != esc)
            continue;
        if (octets[i + 1] == '@') {
            arobase();
            ++i;
        } else if (octets[i + 1] == 't' && i + 2 < octets.size()) {
            table(int(uchar(octets[i + 2])));
            i += 2;
        }
    }
}

} // namespace

std::optional<int> table_selectionnee(const QByteArray &octets)
{
    std::optional<int> table;
    // ESC @ resets to the printer's own table, shown as nullopt; otherwise the last ESC t n wins.
    // ESC t 16 followed by ESC @ gives nullopt, and ESC t 2 followed by ESC t 16 gives 16.
    parcourt_tables(octets, [&] { table.reset(); }, [&](int n) { table = n; });
    return table;
}

const table_codes *table_numero(int numero)
{
    // Linear search; nullptr when no known table carries the number.
    for (const table_codes &t : tables_codes())
        if (t.numero == numero)
            return &t;
    return nullptr;
}

QByteArray octets_initialisations(const fenetre_ticket &f)
{
    QByteArray octets;
    for (const QStringList *champs : {&f.init_1, &f.init_2, &f.init_3}) {
        try {
            // A sequence that sequence_codes refuses adds nothing, and the other sequences are
            // still sent in their order.
            octets += sequence_codes(*champs);
        } catch (const echec &) {
        }
    }
    return octets;
}

qint16 mode_de(const QString &texte_accents)
{
    try {
        return arrondi_16(nombre_en_tete(texte_accents));
    } catch (const echec &) {
        // When reading the leading number or rounding it throws echec, the mode is 0.
        return 0;
    }
}

const numerotation *numerotation_du_fabricant(const QString &fabricant)
{
    const QString f = fabricant.trimmed();
    // A blank maker gives nullptr, not the standard numbering, which lets numerotation_pour fall
    // back to the presets.
    if (f.isEmpty())
        return nullptr;
    const std::span<const numerotation> toutes = numerotations();
    // numerotations() must hold at least one entry. The last entry is the standard numbering and
    // is never matched by name. Any other entry is chosen when the trimmed maker starts with the
    // first word of its name, case ignored: a typed "citizen ct-s" matches a numbering whose name
    // begins "CITIZEN ".
    for (const numerotation &n : toutes.first(toutes.size() - 1))
        if (f.startsWith(QString::fromUtf8(n.nom).section(u' ', 0, 0), Qt::CaseInsensitive))
            return &n;
    return &toutes.back(); // any other maker: the standard numbering
}

const numerotation *numerotation_du_preset(int preset)
{
    // The presets' order: CITIZEN serial and USB, EPSON compatible, METAPACE.
    static constexpr std::array<const char *, 4> fabricants = {"CITIZEN", "CITIZEN", "EPSON", "METAPACE"};
    // An index outside 0 to 3 gives nullptr.
    return preset >= 0 && preset < int(fabricants.size()) ? numerotation_du_fabricant(QString::fromLatin1(fabricants[size_t(preset)]))
                                                          : nullptr;
}

// Finds the preset that, applied to r, would leave exactly r's boxes and accent entry, counting a
// blank box and a space as the same. When several match, the one that fills the most cells wins.
std::optional<int> preset_qui_explique(const reglages_imprimante &r)
{
    std::optional<int> meilleur;
    int ecrits_meilleur = -1;
    for (int colonne = 0; colonne < int(titres_presets.size()); ++colonne) {
        reglages_imprimante rempli = r;
        applique_preset(rempli, colonne);
        const auto vide = [](const QString &t) { return sans_espaces(t).isEmpty(); };
        // The cutter's tick is the window's alone: a file never brings it back.
        bool pareil = rempli.accents == r.accents;
        // Only the controls in rempli are compared. A preset control that r lacks reads as empty
        // there.
        for (const auto &[controle, texte] : rempli.textes)
            pareil = pareil && (texte == r.texte(controle) || (vide(texte) && vide(r.texte(controle))));
        if (!pareil)
            continue;
        // Check1 is not counted. EPSON fills 26 cells and METAPACE 27, and their boxes are the
        // same, so when r.accents is 2 both match and METAPACE wins. On equal counts the earlier
        // column stays, because only a strictly greater count replaces it.
        int ecrits = 0;
        for (const ligne_preset &l : table_presets)
            ecrits += l.valeurs[size_t(colonne)] != nullptr && std::string_view(l.controle) != "Check1";
        if (ecrits > ecrits_meilleur) {
            meilleur = colonne;
            ecrits_meilleur = ecrits;
        }
    }
    return meilleur;
}

const numerotation *numerotation_pour(const QString &fabricant, std::optional<int> preset, const reglages_imprimante &r)
{
    // A typed maker is tried first, then a chosen preset, then a preset that explains the boxes;
    // nullptr when none applies. A non-blank maker always yields a numbering, the standard one at
    // worst, so the later steps run only for a blank maker.
    if (const numerotation *n = numerotation_du_fabricant(fabricant))
        return n;
    if (preset)
        return numerotation_du_preset(*preset);
    if (const std::optional<int> explique = preset_qui_explique(r))
        return numerotation_du_preset(*explique);
    return nullptr;
}

table_en_vigueur table_pour(const QByteArray &octets, const numerotation &n)
{
    // A value with no numero stands for the printer's own table. ESC @ returns to it and also
    // clears any ignored number. An ESC t n for which the maker has no table keeps the page and
    // numero as they were and records n as ignoree.
    const table_en_vigueur propre{page_nommee(n.page_propre), std::nullopt, std::nullopt};
    table_en_vigueur t = propre;
    parcourt_tables(
        octets, [&] { t = propre; },
        [&](int numero) {
            if (const table_fabricant *f = table_du_fabricant(n, numero))
                t = {page_nommee(f->page), numero, std::nullopt};
            else
                t.ignoree = numero;
        });
    return t;
}

namespace {

// "table 16, Windows-1252", "pas de table 16 : sa table reste, PC437", "sa propre table, PC437".
QString decrit(const table_en_vigueur &t)
{
    const QString page = t.page ? QString::fromLatin1(t.page->nom) : QStringLiteral("inconnue ici");
    if (t.ignoree)
        return QStringLiteral("pas de table %1 : la sienne reste, %2").arg(*t.ignoree).arg(page);
    if (!t.numero)
        return QStringLiteral("sa propre table, %1").arg(page);
    return QStringLiteral("table %1, %2").arg(*t.numero).arg(page);
}

QString lettres_sur(const table_codes *page, qint16 mode)
{
    // Entry 4 of the preview lines is the accent line. It is folded by the mode as the print folds
    // it, and each byte is rendered on the page. The 11 characters of its label are then cut,
    // leaving only the letters.
    QByteArray ligne = vers_cp1252(lignes_apercu().value(4));
    plie_serie(ligne, mode);
    QString texte;
    for (const char c : ligne)
        texte += signe_imprime(uchar(c), page);
    return texte.mid(avant_lettres);
}

QString entre_guillemets(const QString &lettres)
{
    return QStringLiteral("« %1 »").arg(lettres);
}

// The verdict for one numbering; nom: the maker said in it.
prevision_accents verdict(const QByteArray &initialisations, qint16 mode, const numerotation &n, bool nom)
{
    const table_en_vigueur t = table_pour(initialisations, n);
    const QString ou = nom ? QStringLiteral("%1, %2").arg(QString::fromUtf8(n.nom), decrit(t)) : decrit(t);
    // With no page known for the table, no letters are predicted, and the message points to the
    // accent trial.
    if (!t.page)
        return {{},
                QStringLiteral("Prudence : %1 : « Essai des accents » dira ce qui s'imprime juste.").arg(ou),
                true, true, &n};
    const QString lettres = lettres_sur(t.page, mode);
    if (lettres == accents_justes)
        return {lettres, QStringLiteral("Sur l'imprimante (%1) : %2").arg(ou, lettres), true, false, &n};
    QString quoi;
    // Modes 0 and 2 are tried in that order, and the first that gives the right accents on this
    // page is advised. Otherwise the advice is mode 1, whose plain letters print the same on every
    // table.
    for (const qint16 autre : {qint16(0), qint16(2)})
        if (quoi.isEmpty() && lettres_sur(t.page, autre) == accents_justes)
            quoi = QStringLiteral("choisissez « %1 »").arg(nom_mode(autre));
    if (quoi.isEmpty())
        quoi = QStringLiteral("aucun mode n'y donne les accents ; choisissez « %1 » ou faites l'essai des accents").arg(nom_mode(1));
    return {lettres,
            QStringLiteral("Attention : le mode %1 imprimera %2 au lieu de %3 (%4) : %5")
                .arg(mode)
                .arg(entre_guillemets(lettres), entre_guillemets(accents_justes), ou, quoi),
            false, false, &n};
}

} // namespace

prevision_accents prevoit_accents(const QByteArray &initialisations, qint16 mode, bool usb, const numerotation *n)
{
    if (usb)
        return {accents_plats, QStringLiteral("Sur l'imprimante USB : %1 (toujours sans accents)").arg(accents_plats), true, false, nullptr};
    // Plain letters print the same in every table.
    if (mode == 1)
        return {accents_plats, QStringLiteral("Sur l'imprimante : %1 (sans accents, quelle que soit la table)").arg(accents_plats), true,
                false, nullptr};
    if (n)
        return verdict(initialisations, mode, *n, true);
    // Unknown maker: the makers' verdicts, one when they agree, who prints what when they do not.
    const std::span<const numerotation> toutes = numerotations();
    const std::span<const numerotation> fabricants = toutes.first(toutes.size() - 1);
    std::vector<std::pair<QString, QStringList>> groupes; // letters (and why), makers
    for (const numerotation &f : fabricants) {
        const prevision_accents v = verdict(initialisations, mode, f, false);
        const table_en_vigueur t = table_pour(initialisations, f);
        // Makers are grouped by what they would print, ignored table included. Two makers that
        // print the same letters but ignore different numbers therefore stay in separate groups.
        QString dit = v.lettres.isEmpty() ? QStringLiteral("table inconnue ici") : entre_guillemets(v.lettres);
        if (t.ignoree)
            dit += QStringLiteral(" (pas de table %1)").arg(*t.ignoree);
        auto it = std::find_if(groupes.begin(), groupes.end(), [&](const auto &g) { return g.first == dit; });
        if (it == groupes.end())
            groupes.push_back({dit, {QString::fromUtf8(f.nom)}});
        else
            it->second << QString::fromUtf8(f.nom);
    }
    // Every maker agrees, so the first maker's verdict is returned without naming it, and selon is
    // cleared since no numbering was chosen.
    if (groupes.size() == 1) {
        prevision_accents v = verdict(initialisations, mode, fabricants.front(), false);
        v.selon = nullptr;
        return v;
    }
    QStringList qui;
    for (const auto &[dit, noms] : groupes)
        qui << QStringLiteral("%1 : %2").arg(noms.join(QStringLiteral(", ")), dit);
    return {{},
            QStringLiteral("Prudence, selon le fabricant — %1. L'essai des accents tranchera.")
                .arg(qui.join(QStringLiteral(" ; "))),
            true, true, nullptr};
}

prevision_accents prevoit_accents(const fenetre_ticket &f, const numerotation *n)
{
    return prevoit_accents(octets_initialisations(f), mode_de(f.texte_accents), f.usb, n);
}

QString avertissement_numerotation()
{
    return QStringLiteral("Fabricant inconnu : chacun numérote ses tables (ESC t n) à sa façon ; la recherche ou un modèle le "
                          "nomme, et seul le papier tranche, par « Essai des accents ».");
}

std::vector<ligne_essai> lignes_essai_accents(const QByteArray &initialisations, qint16 mode)
{
    std::vector<paire> paires(paires_essai.begin(), paires_essai.end());
    const std::optional<int> reglee = table_selectionnee(initialisations);
    // The table the settings select is added when no pair already has it, with mode 2 when that is
    // the accent mode and mode 0 otherwise. That makes eight lines at most.
    if (reglee && std::none_of(paires.begin(), paires.end(), [&](const paire &p) { return p.table == reglee; }))
        paires.push_back({reglee, mode == 2 ? qint16(2) : qint16(0)});
    std::vector<ligne_essai> lignes;
    for (const paire &p : paires) {
        // Lines are numbered from 1 in order, and the number starts the printed line so that the
        // user can answer with it.
        const int numero = int(lignes.size()) + 1;
        QByteArray texte = vers_cp1252(texte_essai);
        plie_serie(texte, p.mode);
        QByteArray octets;
        if (p.table)
            octets += esc_t(*p.table);
        octets += QByteArray::number(numero) + " : " + texte + "\n";
        const table_codes *page = p.table ? table_numero(*p.table) : nullptr;
        // A table number that table_numero does not know is labelled as the one the settings use.
        const QString table = !p.table ? QStringLiteral("la table de l'imprimante")
                              : page   ? QStringLiteral("ESC t %1 (%2)").arg(*p.table).arg(QString::fromLatin1(page->nom))
                                       : QStringLiteral("ESC t %1 (celle des réglages)").arg(*p.table);
        lignes.push_back({numero, p.table, p.mode, octets,
                          QStringLiteral("%1 : %2, « %3 »").arg(numero).arg(table, nom_mode(p.mode))});
    }
    return lignes;
}

std::vector<ligne_essai> lignes_essai_accents(const fenetre_ticket &f)
{
    return lignes_essai_accents(octets_initialisations(f), mode_de(f.texte_accents));
}

QString lecture_juste_essai()
{
    return texte_essai;
}

int lignes_essai_au_plus()
{
    // The seven fixed pairs, plus the one the settings may add.
    return int(paires_essai.size()) + 1;
}

QByteArray ticket_essai_accents(const fenetre_ticket &f)
{
    // The ticket starts with ESC @, so the first lines, which send no ESC t, print on the
    // printer's own table. It ends with ESC @ and then the initialisations, leaving the printer
    // set as a normal print would.
    QByteArray octets = esc_arobase + "Essai des accents\n";
    for (const ligne_essai &l : lignes_essai_accents(f))
        octets += l.octets;
    octets += "Quelle ligne s'imprime juste ?\n";
    int avances = 0;
    try {
        // A feed the settings cannot give means no feed lines. A cut code that fails is left out,
        // and the others are still sent.
        avances = nombre_avances(f.avance);
    } catch (const echec &) {
    }
    for (int k = 1; k <= avances; ++k)
        octets += ligne_avance;
    if (f.coupe) {
        for (const QString &champ : f.champs_coupe) {
            try {
                octets += octet_coupe(champ);
            } catch (const echec &) {
            }
        }
        octets += ligne_avance;
    }
    return octets + esc_arobase + octets_initialisations(f);
}

bool applique_ligne_juste(reglages_imprimante &r, int numero, QString *raison)
{
    // The lines are rebuilt from r as the trial built them, so numero names the line the user saw,
    // provided r has not changed since.
    const std::vector<ligne_essai> lignes = lignes_essai_accents(contenu_ticket(r));
    if (numero < 1 || numero > int(lignes.size())) {
        if (raison)
            *raison = QStringLiteral("Il n'y a pas de ligne %1 : les lignes vont de 1 à %2.").arg(numero).arg(lignes.size());
        return false;
    }
    const ligne_essai &choisie = lignes[size_t(numero - 1)];
    reglages_imprimante nouveau = r;
    // The chosen line's mode becomes the accent entry index.
    nouveau.accents = choisie.mode;
    // Every ESC t n of the three sequences, as the print would send it.
    std::vector<std::array<QString, 3>> esc_t;
    for (const QStringList &rangee : rangees_init()) {
        const auto codes = codes_de(nouveau, rangee);
        // Every ESC t n is found among the boxes' values within one row, blank boxes skipped, so a
        // command split across two rows is not found. For 027 116 009 in Text8(0), Text8(1) and
        // Text8(2), the triple is those three boxes.
        for (size_t i = 0; i + 2 < codes.size(); ++i)
            if (qRound(codes[i].second) == 27 && qRound(codes[i + 1].second) == 't')
                esc_t.push_back({codes[i].first, codes[i + 1].first, codes[i + 2].first});
    }
    // A line printed on the printer's own table: every ESC t is blanked, so the printer keeps its
    // own table.
    if (!choisie.table) {
        for (const auto &trois : esc_t)
            for (const QString &boite : trois)
                nouveau.textes[boite] = QStringLiteral(" ");
    } else if (!esc_t.empty()) {
        // The last one is the one the printer keeps.
        nouveau.textes[esc_t.back()[2]] = code_3(*choisie.table);
    } else {
        // After the last box used of the second sequence.
        const QStringList boites = rangees_init()[1];
        qsizetype libre = boites.size();
        // libre ends just past the last non-blank box of the second sequence, and the three codes
        // need three boxes after it, whatever blank boxes lie before it. In a row of 10 boxes
        // whose last used box is at index 5, libre is 6 and 4 boxes remain.
        while (libre > 0 && sans_espaces(nouveau.texte(boites[libre - 1])).isEmpty())
            --libre;
        if (boites.size() - libre < 3) {
            if (raison)
                *raison = QStringLiteral("Plus assez de cases libres dans l'initialisation 2 : mettez-y 027 116 %1.").arg(code_3(*choisie.table));
            return false;
        }
        nouveau.textes[boites[libre]] = code_3(27);
        nouveau.textes[boites[libre + 1]] = code_3('t');
        nouveau.textes[boites[libre + 2]] = code_3(*choisie.table);
    }
    // r changes only on success; after either refusal it is left as it was.
    r = nouveau;
    return true;
}

std::optional<echec> refus_essai_accents(const fenetre_ticket &f)
{
    try {
        // The sequences are checked under their box arrays' names, and the cut codes under
        // Text2(5), Text2(6) and onward. The first echec stops the checks and is returned, and
        // nullopt means all passed. Cut codes are checked only with the cutter ticked, as the
        // trial sends them only then.
        const std::tuple<const QStringList &, const char *> sequences[] = {{f.init_1, "Text2"}, {f.init_2, "Text8"}, {f.init_3, "Text9"}};
        for (const auto &[champs, tableau] : sequences)
            sequence_codes(champs, QString::fromLatin1(tableau), 0);
        nombre_avances(f.avance);
        if (f.coupe)
            for (int k = 0; k < f.champs_coupe.size(); ++k)
                octet_coupe(f.champs_coupe[k], QStringLiteral("Text2(%1)").arg(5 + k));
    } catch (const echec &e) {
        return e;
    }
    return std::nullopt;
}
