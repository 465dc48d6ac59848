/*
 * Builds print plans from the ticket window before any port opens. plan_ticket reads the boxes in
 * the order the ticket needs them, through a constructeur that appends each step and turns a
 * failed read into a refused step, after which building stops. plan_impression::octets folds each
 * step as it leaves and joins them up to the first refusal, and refus() reports that refusal. The
 * accent trial and the drawer pulse each plan a single step.
 */
#include "printing/plan.h"
#include "printing/accents.h"
#include "printing/pliage.h"
#include "printing/tiroir.h"

#include "commun/cp1252.h"
#include "commun/nombre.h"

#include <functional>
#include <tuple>

// Carries only the refusal: empty bytes and plie false, so octets() stops before it.
etape_plan etape_plan::refusee(const echec &e)
{
    etape_plan etape;
    etape.refus = e.texte();
    etape.genre = e.genre();
    return etape;
}

// Folding works on a copy, so the plan stays as built and can be read again. USB takes precedence
// over the accent mode.
QByteArray plan_impression::octets(const etape_plan &e) const
{
    QByteArray octets = e.octets;
    if (!e.plie)
        return octets;
    if (usb)
        plie_usb(octets);
    else
        plie_serie(octets, mode_accents);
    return octets;
}

QByteArray plan_impression::octets() const
{
    QByteArray tout;
    // An unreadable accent mode refuses the whole print, so no byte leaves.
    if (!refus_mode.isEmpty())
        return tout;
    for (const etape_plan &e : etapes) {
        // Break, not skip: nothing after a refused step may leave.
        if (!e.refus.isEmpty())
            break;
        tout += octets(e);
    }
    return tout;
}

QString plan_impression::refus() const
{
    if (!refus_mode.isEmpty())
        return refus_mode;
    for (const etape_plan &e : etapes)
        if (!e.refus.isEmpty())
            return e.refus;
    return {};
}

namespace {

// The steps as the Part orders them; a value read from a box is read where the ticket first
// needs it, so that a refused one stops the ticket there.
class constructeur
{
public:
    explicit constructeur(plan_impression &p) : m_plan(p) {}

    // A value from the boxes; nothing when it cannot be read, its refusal noted as a step.
    template <typename Lecture>
    auto lit(Lecture &&lecture) -> std::optional<decltype(lecture())>
    {
        // Only echec becomes a refused step; any other exception passes through.
        try {
            return lecture();
        } catch (const echec &e) {
            m_plan.etapes.push_back(etape_plan::refusee(e));
            return std::nullopt;
        }
    }
    void ajoute(const QByteArray &octets, bool plie = false, bool avance = false)
    {
        etape_plan e;
        e.octets = octets;
        e.plie = plie;
        e.avance = avance;
        m_plan.etapes.push_back(e);
    }

private:
    plan_impression &m_plan;
};

QByteArray ligne(const fenetre_ticket &f, int indice)
{
    return vers_cp1252(f.lignes.value(indice));
}

} // namespace

plan_impression plan_ticket(const fenetre_ticket &f)
{
    plan_impression p;
    p.usb = f.usb;
    try {
        // Read before any step, so a bad mode leaves etapes empty and sets only refus_mode.
        p.mode_accents = arrondi_16(nombre_en_tete(f.texte_accents));
    } catch (const echec &e) {
        p.refus_mode = e.texte();
        return p;
    }
    constructeur c(p);
    // Each initialisation sequence goes to the printer even when empty.
    const std::tuple<const QStringList &, const char *, int> sequences[] = {
        {f.init_1, "Text2", 0}, {f.init_2, "Text8", 0}, {f.init_3, "Text9", 0}};
    // Each entry names its sequence's box, its table name and its first index; these steps are
    // folded only on USB.
    for (const auto &[champs, tableau, premier] : sequences) {
        const auto octets = c.lit([&] { return sequence_codes(champs, QString::fromLatin1(tableau), premier); });
        // The refused step stays last in the plan, so refus() finds it.
        if (!octets)
            return p;
        c.ajoute(*octets, f.usb);
    }
    // USB: no margin, no dashed lines, every text folded by the USB rules.
    QByteArray m;
    if (!f.usb) {
        const auto lue = c.lit([&] { return marge(f.marge); });
        if (!lue)
            return p;
        m = *lue;
        // m stays empty on USB, so no later line gets a margin.
        c.ajoute(m + ligne_tirets + fin_ligne, true);
    }
    c.ajoute(m + ligne(f, 0) + fin_ligne, f.usb);
    c.ajoute(m + ligne(f, 1) + fin_ligne, f.usb);
    QByteArray styles[4];
    const QStringList *champs_styles[4] = {&f.gras_on, &f.gras_off, &f.italique_on, &f.italique_off};
    for (int i = 0; i < 4; ++i) {
        const auto lus = c.lit([&] { return sequence_codes(*champs_styles[i], QStringLiteral("Text8"), 10 * (i + 1)); });
        if (!lus)
            return p;
        styles[i] = *lus;
    }
    c.ajoute(m + styles[0] + ligne(f, 2) + styles[1] + fin_ligne, true);
    c.ajoute(m + styles[2] + ligne(f, 3) + styles[3] + fin_ligne, true);
    c.ajoute(m + ligne(f, 4) + fin_ligne, true);
    if (!f.usb)
        c.ajoute(m + ligne_tirets + fin_ligne, true);
    // The feed lines, then the cut when asked: the same on both ways to the printer.
    const auto avances = c.lit([&] { return nombre_avances(f.avance); });
    if (!avances)
        return p;
    // Each feed step is marked avance: with an avances value of 3, three steps are added, and the
    // end of the program may stop after any of them.
    for (int k = 1; k <= *avances; ++k)
        c.ajoute(ligne_avance, f.usb, true);
    if (f.coupe) {
        int numero = 0;
        for (const QString &champ : f.champs_coupe) {
            // numero counts every box read, empty ones included, so the third box is labelled
            // Text2(7).
            const auto octet = c.lit([&] { return octet_coupe(champ, QStringLiteral("Text2(%1)").arg(5 + numero)); });
            if (!octet)
                return p;
            ++numero;
            if (!octet->isEmpty())
                c.ajoute(*octet, f.usb);
        }
        // One feed line follows the cut codes, not marked avance.
        c.ajoute(ligne_avance, f.usb);
    }
    return p;
}

plan_impression plan_essai_accents(const fenetre_ticket &f)
{
    plan_impression p;
    p.usb = f.usb;
    // Refused whole: a single refused step, so no byte leaves.
    if (const std::optional<echec> refus = refus_essai_accents(f))
        p.etapes.push_back(etape_plan::refusee(*refus));
    else
        p.etapes.push_back(etape_plan{ticket_essai_accents(f)});
    return p;
}

plan_impression plan_tiroir(const fenetre_ticket &f, int broche)
{
    plan_impression p;
    p.usb = f.usb;
    p.etapes.push_back(etape_plan{impulsion_tiroir(broche)});
    return p;
}
