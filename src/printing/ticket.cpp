/*
 * Turns the text of the printer's settings boxes into the bytes and counts a test ticket prints,
 * refusing any value out of range with an echec that names the box. octet is the single rule for a
 * code byte. sequence_codes, octet_coupe and avis_code all go through it, so a warning shown while
 * typing matches what the print will refuse. marge and nombre_avances bound their numbers by
 * plus_grand_nombre. contenu_ticket gathers from the saved settings what the ticket reads.
 */
#include "printing/ticket.h"

#include "commun/echec.h"
#include "param/noms_boites.h"
#include "commun/nombre.h"
#include "commun/plateforme.h"
#include "param/champs.h"
#include "param/reglages.h"

namespace {

// Shared by marge and nombre_avances: names the box, the trimmed text and the bound, 255.
echec hors_bornes(const QString &boite, const QString &texte)
{
    return echec(QStringLiteral("%1 : %2 n'est pas entre 0 et %3.").arg(boite, sans_espaces(texte)).arg(plus_grand_nombre),
                 genre_echec::hors_bornes);
}

// A code box's byte; the box is named in the refusal when its name is known.
char octet(const QString &texte, const QString &boite)
{
    const double lu = nombre_en_tete(texte);
    // Bounded before rounding, so a huge value never reaches arrondi_32: -0.3 gives 0, 255.4 gives
    // 255, and 255.6, a NaN or -2 give -1, which is refused.
    const qint32 valeur = lu >= -0.5 && lu <= 255.5 ? arrondi_32(lu) : -1;
    if (valeur < 0 || valeur > 255) {
        // Without a box name, the refusal quotes the raw text instead.
        if (boite.isEmpty())
            throw echec(QStringLiteral("Code hors de 0 à 255 : « %1 ».").arg(texte), genre_echec::hors_bornes);
        throw echec(QStringLiteral("%1 : %2 n'est pas entre 0 et 255.").arg(boite, sans_espaces(texte)), genre_echec::hors_bornes);
    }
    return char(valeur);
}

} // namespace

QByteArray sequence_codes(const QStringList &champs, const QString &tableau, int premier)
{
    QByteArray octets;
    for (qsizetype i = 0; i < champs.size(); ++i)
        if (!sans_espaces(champs[i]).isEmpty())
            octets.append(octet(champs[i], tableau.isEmpty() ? QString() : nom_case(QStringLiteral("%1(%2)").arg(tableau).arg(premier + i))));
    return octets;
}

QByteArray octet_coupe(const QString &champ, const QString &boite)
{
    // Padding to three and cutting to three makes "" read as blank, "1" as "1  " and "12345" as
    // "123".
    const QString case_coupe = (champ + QStringLiteral("   ")).left(3);
    if (case_coupe == QStringLiteral("   "))
        return {};
    return QByteArray(1, octet(case_coupe, boite.isEmpty() ? QString() : nom_case(boite)));
}

QString avis_code(const QString &texte, bool coupe)
{
    // The print's own parsers are run and their bytes discarded: only whether they throw matters.
    try {
        if (coupe)
            octet_coupe(texte);
        else
            sequence_codes({texte});
        return {};
    } catch (const echec &) {
        // For a cut box, only the first three characters are quoted, as octet_coupe reads them.
        return QStringLiteral("%1 n'est pas entre 0 et 255 : l'impression le refusera.")
            .arg(sans_espaces(coupe ? texte.left(3) : texte));
    }
}

QByteArray marge(const QString &texte)
{
    const double valeur = nombre_en_tete(texte);
    // Rounded only once known to be small: a huge margin must never become a huge buffer.
    const int espaces = valeur >= -0.5 && valeur <= plus_grand_nombre ? arrondi_32(valeur) : -1;
    if (espaces < 0 || espaces > plus_grand_nombre)
        throw hors_bornes(QStringLiteral("Marge gauche"), texte);
    return QByteArray(espaces, ' ');
}

int nombre_avances(const QString &texte)
{
    const double valeur = nombre_en_tete(texte);
    // k = 1, 2, ... while k is at most the number: 2.7 gives two lines, below 1 (0, blank, -3)
    // none. Only what one byte cannot count is refused: beyond, a print would run for days.
    if (!(valeur < 1) && !(valeur < plus_grand_nombre + 1))
        throw hors_bornes(QStringLiteral("Lignes d'avance"), texte);
    // Truncated rather than rounded: 2.7 gives 2, 255.9 gives 255, 0.5 gives 0.
    return valeur < 1 ? 0 : int(valeur);
}

QString texte_reglages(const QStringList &reglages)
{
    QStringList nets;
    // "9600 , 8" style boxes lose their spaces, giving "9600,8,N,1".
    for (const QString &r : reglages)
        nets << sans_espaces(r);
    return nets.join(u',');
}

const QStringList &lignes_apercu()
{
    // Built once, on the first call; later calls return the same list.
    static const QStringList lignes = {QStringLiteral("Test Imprimante Ticket"), adresse_web, QStringLiteral("Texte en Gras"),
                                       QStringLiteral("Texte en Italique"), QStringLiteral("Accents :  é è ê à ç")};
    return lignes;
}

fenetre_ticket contenu_ticket(const reglages_imprimante &r)
{
    fenetre_ticket f;
    f.texte_accents = r.texte_accents();
    f.usb = r.usb;
    f.port_choisi = r.port_choisi;
    f.reglages = r.rangee(enr_serie);
    f.init_1 = r.rangee(enr_init_1);
    f.init_2 = r.rangee(enr_init_2);
    f.init_3 = r.rangee(enr_init_3);
    f.marge = r.texte(QStringLiteral("Text1"));
    // The style rows follow enr_styles in order: bold on, bold off, italic on, italic off.
    f.gras_on = r.rangee(enr_styles + 1);
    f.gras_off = r.rangee(enr_styles + 2);
    f.italique_on = r.rangee(enr_styles + 3);
    f.italique_off = r.rangee(enr_styles + 4);
    // The printed lines always come from the preview, never from the settings.
    f.lignes = lignes_apercu();
    f.avance = r.texte(QStringLiteral("Text4"));
    f.coupe = r.coupe;
    f.champs_coupe = r.rangee(enr_coupe);
    return f;
}
