#pragma once

#include "printing/ticket.h"

#include <QtGlobal>

class MSComm;

// What a print works with besides the window's content.
struct poste_impression
{
    MSComm &MSComm1;
    qint16 &mode_accents;
    qint16 &num_port;
};

// The test print: the USB ticket when the USB box is ticked, else the serial ticket on the
// selected port. Every operation runs under the print trap; an abandoned print closes the port.
void imprime_ticket(const fenetre_ticket &f, poste_impression &poste);

// One text to the open serial port, folded as the accent mode asks.
void envoi_serie(QByteArray &donusb, poste_impression &poste);

// The USB form of the ticket: no margin, no dashed lines, each text with its own open, write
// and close of the printer. Under a trap of its own.
void test_usb(const fenetre_ticket &f);
