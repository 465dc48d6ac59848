#pragma once

#include "app/mots.h"
#include "printing/impression.h"
#include "printing/ticket.h"

#include <QString>

class port_serie;
class session_caisse;

// What the window and the command line send to the printer.
enum class genre_envoi
{
    ticket,        // the test ticket
    essai_accents, // the numbered accent lines
    tiroir,        // the drawer kick
};

// One print, composed once for the window and the command line alike: what it is, where it goes,
// and the words it is said with. Made on the window's (or the command line's) thread, sent on the
// job's.
struct envoi_prepare
{
    genre_envoi genre = genre_envoi::ticket;
    int broche = 2; // the drawer's pin
    fenetre_ticket contenu;
    QString ou;             // "Com 3 (/dev/ttyUSB0, 9600 bauds, 8N1)", "l'imprimante USB"
    bool demande_etat = false; // the printer has answered status on this port: asked again after
    nom_envoi nom;          // "Ticket de test", as a sentence starts with it
    QString quoi;           // in the journal: "ticket de test", "tiroir (broche 2)"
    QString en_cours;       // "Envoi du ticket de test sur Com 3 (…)…"
};

// The print of contenu as the session sends it: the selected Com, or the one the file keeps.
envoi_prepare prepare_envoi(genre_envoi genre, const fenetre_ticket &contenu, const session_caisse &session, int broche = 2);

// Sends it on port, under the print trap, pause between tries (the command line's pace); the accent
// mode and the port printed on are updated.
bilan_impression envoie(const envoi_prepare &e, port_serie &port, qint16 &mode_accents, qint16 &num_port,
                        const std::function<void(int essai)> &pause = {});
// The same on a serial port of its own, made and closed on the calling thread (a job's).
bilan_impression envoie(const envoi_prepare &e, qint16 &mode_accents, qint16 &num_port);

// How it ended, in one sentence, and whether to say it in red. heure (the window's "10:42") is
// said after a ticket when given.
struct issue_envoi
{
    QString phrase;
    bool rouge = false;
    // For the journal and the report, beside where it went: the outcome without the port again
    // ("Tiroir ouvert (broche 2)", "envoyé"), the whole sentence for a failure.
    QString issue;
};
issue_envoi dit_envoi(const envoi_prepare &e, const bilan_impression &b, const QString &heure = {});

// Kept for the report and in the journal.
void note_envoi(const envoi_prepare &e, const bilan_impression &b, const issue_envoi &dit);
