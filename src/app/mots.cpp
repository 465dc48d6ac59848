/*
 * Turns printer states, send results and stored settings into the French phrases the window and
 * the command line show. mot_etat names a signalled state and dit_imprimante adds what to do about
 * it. phrase_envoi builds one status sentence from an envoi's name, a destination such as
 * destination_envoi gives, and a bilan_impression; envoi_en_defaut decides whether that outcome
 * counts as a failure. mots_reglages reads the records through the caller's reader into (name,
 * value) pairs in a fixed order, which changements_en_mots relies on to compare two readings place
 * by place.
 */
#include "app/mots.h"
#include "app/etat.h"

#include "printing/adresses.h"
#include "printing/impression.h"
#include "printing/ticket.h"
#include "param/carte.h"
#include "param/champs.h"
#include "param/reglages.h"
#include "param/sortie.h"

QString mot_etat(etat_signale etat)
{
    switch (etat) {
    case etat_signale::prete:
        return QStringLiteral("prête");
    case etat_signale::plus_de_papier:
        return QStringLiteral("plus de papier");
    case etat_signale::capot_ouvert:
        return QStringLiteral("capot ouvert");
    case etat_signale::hors_ligne:
        return QStringLiteral("hors ligne");
    case etat_signale::en_erreur:
        return QStringLiteral("en erreur");
    case etat_signale::illisible:
        return QStringLiteral("état illisible (imprimante à sens unique)");
    }
    // Reached only for a value outside the listed states, which gets an empty word.
    return {};
}

QString verbe_ticket(std::optional<etat_signale> etat_imprimante)
{
    // A missing state compares unequal to prete, so a printer that answered nothing is said
    // "envoyé", never "imprimé".
    return etat_imprimante == etat_signale::prete ? QStringLiteral("imprimé") : QStringLiteral("envoyé");
}

QString dit_imprimante(etat_signale etat_imprimante)
{
    QString quoi_faire;
    switch (etat_imprimante) {
    case etat_signale::plus_de_papier:
        quoi_faire = QStringLiteral("remettez du papier, puis imprimez de nouveau");
        break;
    case etat_signale::capot_ouvert:
        quoi_faire = QStringLiteral("fermez le capot, puis imprimez de nouveau");
        break;
    case etat_signale::hors_ligne:
        quoi_faire = QStringLiteral("remettez-la en ligne, puis imprimez de nouveau");
        break;
    default:
        break;
    }
    // Example: capot_ouvert gives " ; l'imprimante signale : capot ouvert : fermez le capot, puis
    // imprimez de nouveau"; for prete, en_erreur or illisible only the state's word follows. The
    // leading " ; " lets it be appended inside a sentence.
    return QStringLiteral(" ; l'imprimante signale : %1%2").arg(mot_etat(etat_imprimante), quoi_faire.isEmpty() ? QString() : QStringLiteral(" : ") + quoi_faire);
}

nom_envoi envoi_ticket()
{
    return {QStringLiteral("Ticket de test")};
}

nom_envoi envoi_essai_accents()
{
    return {QStringLiteral("Essai des accents")};
}

nom_envoi envoi_tiroir(int broche)
{
    // The true member marks the name as feminine, so phrase_envoi writes "envoyée".
    return {QStringLiteral("Impulsion du tiroir (broche %1)").arg(broche), true};
}

QString destination_envoi(const fenetre_ticket &f, int numero)
{
    return f.usb ? QStringLiteral("l'imprimante USB") : designation_port(numero, chemin_port(numero), f.reglages);
}

QString phrase_envoi(const nom_envoi &quoi, const QString &ou, const bilan_impression &bilan, const QString &heure)
{
    const QString e = quoi.feminin ? QStringLiteral("e") : QString();
    // Only the reason's first line is kept, so the status stays on one line.
    const QString raison = bilan.raison.section(u'\n', 0, 0);
    // Three cases in turn: nothing left (incomplete, zero bytes), partly sent with its byte count,
    // then complete; only the complete cases carry the time.
    if (!bilan.complet && bilan.octets == 0)
        return QStringLiteral("%1 non envoyé%2 sur %3, rien n'est sorti : %4").arg(quoi.nom, e, ou, raison);
    if (!bilan.complet)
        return QStringLiteral("%1 envoyé%2 en partie sur %3 (%4 octets) : %5").arg(quoi.nom, e, ou).arg(bilan.octets).arg(raison);
    const QString quand = heure.isEmpty() ? QString() : QStringLiteral(" à ") + heure;
    if (!bilan.etat_imprimante)
        return QStringLiteral("%1 envoyé%2 sur %3%4.").arg(quoi.nom, e, ou, quand);
    // Example: complete, state hors_ligne, heure "10:02", USB: "Ticket de test envoyé sur
    // l'imprimante USB à 10:02 ; l'imprimante signale : hors ligne : remettez-la en ligne, puis
    // imprimez de nouveau."
    return QStringLiteral("%1 %2%3 sur %4%5%6.").arg(quoi.nom, verbe_ticket(bilan.etat_imprimante), e, ou, quand, dit_imprimante(*bilan.etat_imprimante));
}

bool envoi_en_defaut(const bilan_impression &bilan)
{
    // A complete send with no state read is not a fault; any state other than prete is one, even
    // when every byte went out.
    return !bilan.complet || (bilan.etat_imprimante && bilan.etat_imprimante != etat_signale::prete);
}

// Each line of the window's boxes as a person reads it on the phone: [027] [064] [   ].
QString cases(const QStringList &textes)
{
    QStringList t;
    for (const QString &texte : textes)
        t << QStringLiteral("[%1]").arg(texte.leftJustified(3));
    return t.join(u' ');
}

QString en_mots(bool oui)
{
    return oui ? QStringLiteral("oui") : QStringLiteral("non");
}

// The settings that records hold, in the words of --afficher and of an inventory: one
// (name, value) a line, the port as "Com 3", the answers given on leaving last.
std::vector<std::pair<QString, QString>> mots_reglages(const std::function<QByteArray(int)> &lit)
{
    reglages_imprimante r = reglages_initiaux();
    qint16 num_port = 0;
    // r starts from reglages_initiaux before the records are loaded into it; a port number below 1
    // is reported as "aucun".
    charge_reglages_de(r, num_port, lit);
    std::vector<std::pair<QString, QString>> mots;
    mots.emplace_back(QStringLiteral("Port série"), num_port >= 1 ? QStringLiteral("Com %1").arg(num_port) : QStringLiteral("aucun"));
    for (const champ_carte &c : carte_enregistrements()) {
        switch (c.code) {
        case codage::serie:
            for (int k = 0; k < c.nombre; ++k)
                mots.emplace_back(QString::fromUtf8(c.noms_cases[size_t(k)]), r.rangee(c).value(k));
            break;
        case codage::codes_sep:
        case codage::codes_packes:
            mots.emplace_back(QString::fromUtf8(c.nom), cases(r.rangee(c)));
            break;
        case codage::texte:
            mots.emplace_back(QString::fromUtf8(c.nom), r.rangee(c).value(0));
            break;
        case codage::accents:
            mots.emplace_back(QString::fromUtf8(c.nom), r.accents >= 0 ? r.texte_accents() : QStringLiteral("(aucun choix)"));
            break;
        // The port already has its own line, written first.
        case codage::port:
            break;
        }
    }
    const reponses_sortie reponses = lit_reponses_sortie(lit(enr_ticket_vente), lit(enr_port), lit(enr_usb));
    mots.emplace_back(QStringLiteral("Imprimante USB MT1"), en_mots(reponses.usb));
    mots.emplace_back(QStringLiteral("Imprimante de caisse branchée"), reponses.imprimante_branchee);
    mots.emplace_back(QStringLiteral("Ticket à chaque vente"), reponses.ticket_a_chaque_vente);
    return mots;
}

// What changed between two readings of the records, one line a setting: "Port série : Com 1 → Com 4".
QString changements_en_mots(const std::function<QByteArray(int)> &avant, const std::function<QByteArray(int)> &apres)
{
    const auto a = mots_reglages(avant), b = mots_reglages(apres);
    QString t;
    // Lines are compared by position; if one reading has more lines, the extra ones are ignored.
    // An empty result means nothing changed.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i].second != b[i].second)
            t += QStringLiteral("%1 : %2 → %3\n").arg(a[i].first, a[i].second, b[i].second);
    return t;
}

