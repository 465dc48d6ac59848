#include "printing/impression.h"
#include "printing/accents.h"
#include "printing/tiroir.h"
#include "printing/ges_usb.h"
#include "printing/mscomm.h"
#include "printing/piege.h"
#include "printing/plan.h"
#include "printing/pliage.h"
#include "printing/ports.h"

#include "commun/cp1252.h"
#include "commun/nombre.h"

#include <QCoreApplication>

#include <tuple>

namespace {

// quoi names what was abandoned in the last message, as the user asked for it.
bilan_impression abandonnee(const abandon_impression &a, qint64 octets, const QString &quoi = QStringLiteral("Impression"))
{
    if (a.raison.isEmpty()) // the program is ending: nobody to tell
        return {false, QStringLiteral("impression arrêtée : le programme se termine."), octets, genre_echec::arret, {}};
    if (!a.deja_dit)
        boite_message(QStringLiteral("%1 abandonnée après trois essais.\n\n").arg(quoi) + a.raison);
    return {false, a.raison, octets, a.genre, {}};
}

// The ticket's port, opened with the ticket's line settings.
void ouvre_port(const fenetre_ticket &f, poste_impression &poste)
{
    port_serie &port = poste.MSComm1;
    if (f.port_choisi >= 1 && f.port_choisi <= 12)
        poste.num_port = qint16(f.port_choisi);
    essaie(poste.pause, [&] { port.CommPort(poste.num_port); });
    essaie(poste.pause, [&] { port.PortOpen(true); });
    essaie(poste.pause, [&] { port.Settings(texte_reglages(f.reglages)); });
}

// The last byte leaves the machine at the ticket's speed before anything else touches the line;
// then a printer that answers status says where it stands, and the port closes.
void ferme_port(poste_impression &poste, std::optional<etat_signale> &etat)
{
    port_serie &port = poste.MSComm1;
    essaie(poste.pause, [&] { port.Vide(); });
    if (poste.demande_etat) {
        // The ticket is out whatever this gives.
        try {
            etat = etat_imprimante(port);
        } catch (const echec &) {
        }
    }
    essaie(poste.pause, [&] { port.PortOpen(false); });
}

// A step that cannot be built (a box out of range) is said once, where the ticket stands, and
// ends the print there: trying again could not change it.
[[noreturn]] void refuse_une_fois(const QString &refus, genre_echec genre)
{
    boite_message(QStringLiteral("Erreur de port\n\n") + refus);
    throw abandon_impression{refus, genre, true};
}

// The accent mode is read before anything opens: refused there, nothing is tried.
void refuse_le_mode(const plan_impression &plan)
{
    if (!plan.refus_mode.isEmpty())
        refuse_une_fois(plan.refus_mode, genre_echec::hors_bornes);
}

void ticket_serie(const plan_impression &plan, const fenetre_ticket &f, poste_impression &poste, qint64 &pris, std::optional<etat_signale> &etat)
{
    refuse_le_mode(plan);
    ouvre_port(f, poste);
    for (const etape_plan &e : plan.etapes) {
        if (!e.refus.isEmpty())
            refuse_une_fois(e.refus, e.genre);
        const QByteArray octets = plan.octets(e);
        essaie(poste.pause, [&] { poste.MSComm1.Output(octets); });
        pris += octets.size();
        // "Fin" ends the print between two feed lines.
        if (e.avance)
            verifie_arret();
    }
    ferme_port(poste, etat);
}

} // namespace

void envoi_serie(QByteArray &donusb, poste_impression &poste)
{
    plie_serie(donusb, poste.mode_accents);
    poste.MSComm1.Output(donusb);
}

bilan_impression imprime_ticket(const fenetre_ticket &f, poste_impression &poste)
{
    qint64 pris = 0;
    const plan_impression plan = plan_ticket(f);
    if (plan.refus_mode.isEmpty())
        poste.mode_accents = plan.mode_accents;
    if (f.usb)
        return test_usb(plan, poste.pause);
    try {
        std::optional<etat_signale> etat;
        ticket_serie(plan, f, poste, pris, etat);
        return {true, {}, pris, genre_echec::autre, etat};
    } catch (const abandon_impression &a) {
        return abandonnee(a, std::max<qint64>(0, pris - poste.MSComm1.abandonne()));
    }
}

namespace {

// One text that chooses its own settings, to the USB printer as it is, in one write. Under the
// caller's trap.
bilan_impression tel_quel_usb(const QByteArray &octets, const pause_essais &pause)
{
    verifie_arret();
    const envoi_usb envoi = essaie(pause, [&] { return imprime_usb_tel_quel(octets, true); });
    if (envoi.quoi == envoi_usb::absente)
        return {false, QStringLiteral("imprimante USB absente."), 0, genre_echec::usb_absente, {}};
    if (envoi.quoi == envoi_usb::refuse)
        return {false, envoi.raison, envoi.pris, genre_echec::usb_refuse, {}};
    return {true, {}, envoi.pris, genre_echec::autre, {}};
}

} // namespace

bilan_impression imprime_essai_accents(const fenetre_ticket &f, poste_impression &poste)
{
    const plan_impression plan = plan_essai_accents(f);
    const QByteArray octets = plan.octets();
    qint64 pris = 0;
    try {
        // Its bytes are known whole before the port opens: a box it cannot use refuses it at once.
        for (const etape_plan &e : plan.etapes)
            if (!e.refus.isEmpty())
                refuse_une_fois(e.refus, e.genre);
        if (f.usb)
            return tel_quel_usb(octets, poste.pause);
        std::optional<etat_signale> etat;
        ouvre_port(f, poste);
        essaie(poste.pause, [&] { poste.MSComm1.Output(octets); });
        pris = octets.size();
        ferme_port(poste, etat);
        return {true, {}, pris, genre_echec::autre, etat};
    } catch (const abandon_impression &a) {
        return abandonnee(a, std::max<qint64>(0, pris - poste.MSComm1.abandonne()));
    }
}

bilan_impression ouvre_tiroir(const fenetre_ticket &f, int broche, poste_impression &poste)
{
    const QByteArray impulsion = plan_tiroir(f, broche).octets();
    try {
        if (f.usb)
            return tel_quel_usb(impulsion, poste.pause);
        bilan_impression bilan;
        ouvre_port(f, poste);
        // The sensor where the printer answers status. A request the printer does not take
        // fails like any write, under the trap: the pulse would wait behind it, and open the
        // drawer whenever the printer reads again.
        const auto capteur = [&](int attente_ms) -> std::optional<bool> {
            if (attente_ms > 0)
                poste.MSComm1.Input(attente_ms);
            if (const std::optional<unsigned char> etat = octet_etat(poste.MSComm1))
                return capteur_tiroir(*etat);
            return std::nullopt;
        };
        bilan.capteur_avant = essaie(poste.pause, [&] { return capteur(0); });
        essaie(poste.pause, [&] { poste.MSComm1.Output(impulsion); });
        // Taken by the port is not yet out of the machine: only a pulse that has left is sent.
        essaie(poste.pause, [&] { poste.MSComm1.Vide(); });
        bilan.octets = impulsion.size();
        // Only a printer that answered before is asked after. The pulse lasts 50 ms, and a drawer
        // takes a moment to spring: a few readings, 100 ms apart. The pulse is out whatever
        // these give.
        bool lu = true;
        for (int lecture = 0; bilan.capteur_avant && lecture < 4; ++lecture) {
            verifie_arret();
            try {
                bilan.capteur_apres = capteur(lecture > 0 ? 100 : 0);
            } catch (const echec &e) {
                if (e.genre() == genre_echec::arret)
                    throw abandon_impression{};
                bilan.capteur_apres.reset();
                lu = false;
                break;
            }
            if (bilan.capteur_apres != bilan.capteur_avant)
                break;
        }
        // A status request left stuck is dropped rather than waited for.
        if (lu)
            essaie(poste.pause, [&] { poste.MSComm1.PortOpen(false); });
        else
            poste.MSComm1.abandonne();
        bilan.complet = true;
        return bilan;
    } catch (const abandon_impression &a) {
        poste.MSComm1.abandonne();
        return abandonnee(a, 0, QStringLiteral("Impulsion du tiroir"));
    }
}

namespace {

// A printer that refuses the data: the rest of the ticket would stall or fail the same way.
struct refus_usb
{
    QString raison;
};

} // namespace

bilan_impression test_usb(const plan_impression &plan, const pause_essais &pause)
{
    // Only the first absent printer of a ticket says why and what to do.
    int absences = 0;
    qint64 pris = 0;
    try {
        refuse_le_mode(plan);
        for (const etape_plan &e : plan.etapes) {
            verifie_arret();
            if (!e.refus.isEmpty())
                refuse_une_fois(e.refus, e.genre);
            essaie(pause, [&] {
                QByteArray texte = e.octets;
                const envoi_usb envoi = imprime_usb(texte, absences == 0);
                pris += envoi.pris;
                if (envoi.quoi == envoi_usb::absente)
                    ++absences;
                else if (envoi.quoi == envoi_usb::refuse)
                    throw refus_usb{envoi.raison};
            });
        }
    } catch (const abandon_impression &a) {
        // The printer is only ever open inside one write: nothing to close.
        return abandonnee(a, pris);
    } catch (const refus_usb &r) {
        return {false, r.raison, pris, genre_echec::usb_refuse, {}};
    }
    if (absences > 0)
        return {false, QStringLiteral("%1 textes sur l'imprimante USB absente.").arg(absences), pris, genre_echec::usb_absente, {}};
    return {true, {}, pris, genre_echec::autre, {}};
}

bilan_impression test_usb(const fenetre_ticket &f)
{
    return test_usb(plan_ticket(f));
}
