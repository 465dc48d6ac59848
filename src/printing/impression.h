#pragma once

#include "commun/echec.h"
#include "printing/etat_signale.h"
#include "printing/plan.h"
#include "printing/ticket.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class port_serie;

// What a print works with besides the window's content.
struct poste_impression
{
    port_serie &MSComm1;
    qint16 &mode_accents;
    qint16 &num_port;
    // The printer answered a status request on this port: once the ticket has left, it is asked
    // where it stands.
    bool demande_etat = false;
    // Between two tries of a failed operation (the command line's pace); none in the window.
    std::function<void(int essai)> pause = {};
};

// How a print ended, for the window's status line and the command line's exit code.
struct bilan_impression
{
    bool complet = false; // every text went out
    QString raison;       // why not, in French
    qint64 octets = 0;    // what the printer took: 0 when nothing went out
    genre_echec genre = genre_echec::autre; // what ended it; arret when the program is ending
    std::optional<etat_signale> etat_imprimante; // what the printer said after the ticket, when asked and it answered
    // The drawer's sensor before and after a kick, where the printer answers status.
    std::optional<bool> capteur_avant = {}, capteur_apres = {};
};

// The test print: the USB ticket when the USB box is ticked, else the serial ticket on the
// selected port. Every operation runs under the print trap; an abandoned print closes the port
// and says so in one last message.
bilan_impression imprime_ticket(const fenetre_ticket &f, poste_impression &poste);

// The accent trial ticket, as one text, on the ticket's port and line settings or on the USB
// printer (sent as it is: its lines choose their own tables). Same trap, drain and state as the
// test print.
bilan_impression imprime_essai_accents(const fenetre_ticket &f, poste_impression &poste);

// The drawer kick on pin 2 or 5, on the ticket's port and line settings or on the USB printer;
// where the printer answers status, its drawer sensor is read before and after.
bilan_impression ouvre_tiroir(const fenetre_ticket &f, int broche, poste_impression &poste);

// One text to the open serial port, folded as the accent mode asks.
void envoi_serie(QByteArray &donusb, poste_impression &poste);

// The USB form of the ticket: no margin, no dashed lines, each text with its own open, write
// and close of the printer. Under a trap of its own.
bilan_impression test_usb(const fenetre_ticket &f);
// The same, walking a plan already made, with a pause between tries.
bilan_impression test_usb(const plan_impression &plan, const std::function<void(int essai)> &pause = {});
