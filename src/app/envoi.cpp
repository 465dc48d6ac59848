/*
 * Builds each print once and carries it through its steps: prepare_envoi fixes the kind, the
 * content, the destination and its wording; envoie hands it to the matching print routine;
 * dit_envoi turns the result into a sentence and a colour; note_envoi keeps it in the journal.
 * These are meant to be called in that order.
 */
#include "app/envoi.h"
#include "app/journal.h"
#include "app/session.h"

#include "printing/mscomm.h"
#include "printing/ports.h"
#include "printing/tiroir.h"

envoi_prepare prepare_envoi(genre_envoi genre, const fenetre_ticket &contenu, const session_caisse &session, int broche)
{
    envoi_prepare e;
    e.genre = genre;
    e.broche = broche;
    e.contenu = contenu;
    const int numero = session.port_envoi(contenu.port_choisi);
    e.ou = destination_envoi(contenu, numero);
    // Status is asked only on a serial line whose device path has answered before; a USB print
    // never asks.
    e.demande_etat = !contenu.usb && a_repondu(chemin_port(numero));
    QString de;
    switch (genre) {
    case genre_envoi::ticket:
        e.nom = envoi_ticket();
        e.quoi = QStringLiteral("ticket de test");
        de = QStringLiteral("du ticket de test");
        break;
    case genre_envoi::essai_accents:
        e.nom = envoi_essai_accents();
        e.quoi = QStringLiteral("essai des accents");
        de = QStringLiteral("de l'essai des accents");
        break;
    case genre_envoi::tiroir:
        e.nom = envoi_tiroir(broche);
        e.quoi = QStringLiteral("tiroir (broche %1)").arg(broche);
        de = QStringLiteral("de l'impulsion du tiroir");
        break;
    }
    e.en_cours = QStringLiteral("Envoi %1 sur %2…").arg(de, e.ou);
    return e;
}

// The accent mode and port number are passed by reference so the print routine can update them for
// the caller.
bilan_impression envoie(const envoi_prepare &e, port_serie &port, qint16 &mode_accents, qint16 &num_port,
                        const std::function<void(int essai)> &pause)
{
    poste_impression poste{port, mode_accents, num_port, e.demande_etat, pause};
    switch (e.genre) {
    case genre_envoi::ticket:
        return imprime_ticket(e.contenu, poste);
    case genre_envoi::essai_accents:
        return imprime_essai_accents(e.contenu, poste);
    case genre_envoi::tiroir:
        return ouvre_tiroir(e.contenu, e.broche, poste);
    }
    return {};
}

// Opens its own MSComm on the calling thread, without a pause between tries.
bilan_impression envoie(const envoi_prepare &e, qint16 &mode_accents, qint16 &num_port)
{
    MSComm port;
    return envoie(e, port, mode_accents, num_port);
}

issue_envoi dit_envoi(const envoi_prepare &e, const bilan_impression &b, const QString &heure)
{
    // The drawer says what its sensor showed; an unchanged closed sensor means it did not open.
    if (e.genre == genre_envoi::tiroir && b.complet) {
        const QString tiroir = phrase_tiroir(e.broche, b.capteur_avant, b.capteur_apres);
        // Red only when the sensor reading before the pulse is set and is the same after it.
        return {QStringLiteral("%1 — %2.").arg(tiroir, e.ou), b.capteur_avant && b.capteur_avant == b.capteur_apres, tiroir};
    }
    // The time of day is added only for a ticket; the other kinds get an empty string.
    const QString phrase = phrase_envoi(e.nom, e.ou, b, e.genre == genre_envoi::ticket ? heure : QString());
    // An unfinished send is always red, and its journal outcome is the whole sentence.
    if (!b.complet)
        return {phrase, true, phrase};
    const QString etat = b.etat_imprimante ? dit_imprimante(*b.etat_imprimante) : QString();
    return {phrase, envoi_en_defaut(b), verbe_ticket(b.etat_imprimante) + etat};
}

void note_envoi(const envoi_prepare &e, const bilan_impression &b, const issue_envoi &dit)
{
    note_envoi(e.quoi, e.ou, b, dit.issue);
}
