#pragma once

#include "commun/echec.h"
#include "printing/ticket.h"

#include <QByteArray>
#include <QString>

#include <vector>

// A print planned before any port opens: its steps in the order they leave, each its bytes or
// why it cannot be built. The sender walks the same plan that the preview reads, so what is
// shown is what would be sent.
struct etape_plan
{
    QByteArray octets;     // as built, before any folding
    bool plie = false;     // folded before it leaves: by the accent mode on a serial line, by the USB rules on USB
    bool avance = false;   // a feed line: the end of the program may stop the print after it
    QString refus;         // not empty: the step cannot be built (a box out of range), nothing leaves from here
    genre_echec genre = genre_echec::autre;

    static etape_plan refusee(const echec &e);
};

struct plan_impression
{
    bool usb = false;
    qint16 mode_accents = 0;
    // The accent mode cannot be read: refused before the port opens.
    QString refus_mode;
    std::vector<etape_plan> etapes;

    // One step's bytes as they leave.
    QByteArray octets(const etape_plan &e) const;
    // Every byte that leaves, in order, up to the first refusal.
    QByteArray octets() const;
    // The first refusal's text; empty when the whole plan can be built.
    QString refus() const;
};

// The test ticket: the serial form (margin, dashed lines, folded by the accent mode) or the USB
// form (no margin, no dashed lines, each text with its own open, write and close).
plan_impression plan_ticket(const fenetre_ticket &f);
// The accent trial: one text sent as it is (its lines choose their own tables), or refused whole,
// before a byte, when a box it uses cannot be read.
plan_impression plan_essai_accents(const fenetre_ticket &f);
// The drawer pulse on pin 2 or 5: one text, as it is.
plan_impression plan_tiroir(const fenetre_ticket &f, int broche);
