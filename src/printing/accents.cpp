#include "printing/accents.h"
#include "printing/pliage.h"

#include "commun/cp1252.h"
#include "commun/echec.h"
#include "commun/nombre.h"
#include "param/carte.h"
#include "param/champs.h"
#include "param/reglages.h"

#include <array>

namespace {

constexpr char esc = 0x1b;
const QByteArray esc_arobase("\x1b@", 2); // ESC @: back to the printer's own settings

QByteArray esc_t(int table)
{
    QByteArray octets("\x1bt", 2);
    return octets.append(char(table));
}
const QString accents_justes = QStringLiteral("é è ê à ç");
const QString accents_plats = QStringLiteral("e e e a c");
// What the accent line prints before its letters: "Accents :  ".
constexpr qsizetype avant_lettres = 11;

QString nom_mode(qint16 mode)
{
    return entrees_accents().value(mode, QString::number(mode));
}

// "la table 16", "la table de l'imprimante (PC437 le plus souvent)": inside a sentence.
QString avec_table(std::optional<int> table)
{
    return table ? QStringLiteral("la table %1").arg(*table) : QStringLiteral("la table de l'imprimante (PC437 le plus souvent)");
}

QString lettres_avec(std::optional<int> table, qint16 mode, bool usb)
{
    QByteArray ligne = vers_cp1252(lignes_apercu().value(4));
    if (usb)
        plie_usb(ligne);
    else
        plie_serie(ligne, mode);
    return imprime_avec(ligne, table).mid(avant_lettres);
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
// Every letter that mode 2 knows a place for but the euro sign, which PC437 lacks.
const QString texte_essai = QStringLiteral("é è ê à ç ô ù û î ï");

// The boxes of the three initialisation rows, in the order they are sent.
std::vector<QStringList> rangees_init()
{
    std::vector<QStringList> rangees;
    for (const int enr : {enr_init_1, enr_init_2, enr_init_3})
        rangees.push_back(controles(*champ_enr(enr)));
    return rangees;
}

// The non-blank boxes of a row with their values, as the print reads them.
std::vector<std::pair<QString, double>> codes_de(const reglages_imprimante &r, const QStringList &boites)
{
    std::vector<std::pair<QString, double>> codes;
    for (const QString &boite : boites)
        if (!sans_espaces(r.texte(boite)).isEmpty())
            codes.emplace_back(boite, nombre_en_tete(r.texte(boite)));
    return codes;
}

QString code_3(int valeur)
{
    return QStringLiteral("%1").arg(valeur, 3, 10, QLatin1Char('0'));
}

} // namespace

std::optional<int> table_selectionnee(const QByteArray &octets)
{
    std::optional<int> table;
    for (qsizetype i = 0; i + 1 < octets.size(); ++i) {
        if (octets[i] != esc)
            continue;
        if (octets[i + 1] == '@') {
            table.reset();
            ++i;
        } else if (octets[i + 1] == 't' && i + 2 < octets.size()) {
            table = uchar(octets[i + 2]);
            i += 2;
        }
    }
    return table;
}

const table_codes *table_numero(int numero)
{
    for (const table_codes &t : tables_codes())
        if (t.numero == numero)
            return &t;
    return nullptr;
}

QString imprime_avec(const QByteArray &octets, std::optional<int> table)
{
    const table_codes *t = table_numero(table.value_or(0));
    QString texte;
    for (const char c : octets) {
        const auto octet = uchar(c);
        if (octet < 0x80)
            texte += QChar(octet);
        else if (t && t->haut[octet - 0x80] != 0)
            texte += QChar(t->haut[octet - 0x80]);
        else
            texte += u'?';
    }
    return texte;
}

QString nom_table(std::optional<int> table)
{
    if (!table)
        return QStringLiteral("sa propre table, PC437 le plus souvent");
    if (const table_codes *t = table_numero(*table))
        return QStringLiteral("table %1, %2").arg(*table).arg(QString::fromLatin1(t->nom));
    return QStringLiteral("table %1").arg(*table);
}

QByteArray octets_initialisations(const fenetre_ticket &f)
{
    QByteArray octets;
    for (const QStringList *champs : {&f.init_1, &f.init_2, &f.init_3}) {
        try {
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
        return 0;
    }
}

prevision_accents prevoit_accents(const QByteArray &initialisations, qint16 mode, bool usb)
{
    if (usb)
        return {accents_plats, QStringLiteral("Sur l'imprimante USB : %1 (toujours sans accents)").arg(accents_plats), true};
    const std::optional<int> table = table_selectionnee(initialisations);
    if (table && !table_numero(*table))
        return {{},
                QStringLiteral("Table %1 : inconnue ici ; « Essai des accents » dira ce qui s'imprime juste.").arg(*table),
                false};
    const QString lettres = lettres_avec(table, mode, false);
    const QString ou = QStringLiteral("Sur l'imprimante (%1) : %2").arg(nom_table(table), lettres);
    if (lettres == accents_justes)
        return {lettres, ou, true};
    if (lettres == accents_plats)
        return {lettres, ou + QStringLiteral(" (sans accents)"), true};
    QString quoi;
    for (const qint16 autre : {qint16(0), qint16(2)})
        if (quoi.isEmpty() && lettres_avec(table, autre, false) == accents_justes)
            quoi = QStringLiteral("choisissez « %1 »").arg(nom_mode(autre));
    if (quoi.isEmpty())
        quoi = QStringLiteral("aucun mode n'y donne les accents ; choisissez « %1 » ou faites l'essai des accents").arg(nom_mode(1));
    return {lettres, QStringLiteral("Le mode %1 imprimera %2 avec %3 : %4").arg(mode).arg(lettres, avec_table(table), quoi), false};
}

prevision_accents prevoit_accents(const fenetre_ticket &f)
{
    return prevoit_accents(octets_initialisations(f), mode_de(f.texte_accents), f.usb);
}

QString avertissement_numerotation()
{
    return QStringLiteral("Tables numérotées comme le fait la norme ESC/POS (ESC t n) ; un fabricant peut les numéroter "
                          "autrement : seul le papier le dit, par « Essai des accents ».");
}

std::vector<ligne_essai> lignes_essai_accents()
{
    std::vector<ligne_essai> lignes;
    for (const paire &p : paires_essai) {
        const int numero = int(lignes.size()) + 1;
        QByteArray texte = vers_cp1252(texte_essai);
        plie_serie(texte, p.mode);
        QByteArray octets;
        if (p.table)
            octets += esc_t(*p.table);
        octets += QByteArray::number(numero) + " : " + texte + "\n";
        const QString table = p.table ? QStringLiteral("ESC t %1 (%2)").arg(*p.table).arg(QString::fromLatin1(table_numero(*p.table)->nom))
                                      : QStringLiteral("la table de l'imprimante");
        lignes.push_back({numero, p.table, p.mode, octets,
                          QStringLiteral("%1 : %2, « %3 »").arg(numero).arg(table, nom_mode(p.mode))});
    }
    return lignes;
}

QByteArray ticket_essai_accents(const fenetre_ticket &f)
{
    QByteArray octets = esc_arobase + "Essai des accents\n";
    for (const ligne_essai &l : lignes_essai_accents())
        octets += l.octets;
    octets += "Quelle ligne s'imprime juste ?\n";
    int avances = 0;
    try {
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
    const std::vector<ligne_essai> lignes = lignes_essai_accents();
    if (numero < 1 || numero > int(lignes.size())) {
        if (raison)
            *raison = QStringLiteral("Il n'y a pas de ligne %1 : les lignes vont de 1 à %2.").arg(numero).arg(lignes.size());
        return false;
    }
    const ligne_essai &choisie = lignes[size_t(numero - 1)];
    reglages_imprimante nouveau = r;
    nouveau.accents = choisie.mode;
    // Every ESC t n of the three sequences, as the print would send it.
    std::vector<std::array<QString, 3>> esc_t;
    for (const QStringList &rangee : rangees_init()) {
        const auto codes = codes_de(nouveau, rangee);
        for (size_t i = 0; i + 2 < codes.size(); ++i)
            if (qRound(codes[i].second) == 27 && qRound(codes[i + 1].second) == 't')
                esc_t.push_back({codes[i].first, codes[i + 1].first, codes[i + 2].first});
    }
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
    r = nouveau;
    return true;
}
