#pragma once

#include "printing/apercu.h"

#include <QImage>
#include <QString>

struct fenetre_ticket;

// What can be previewed: the test ticket (serial or USB, as the USB box says), the accents trial,
// a drawer pulse. Their bytes come from the same functions as the print's; nothing is sent.
enum class envoi_apercu { ticket, essai_accents, tiroir };
struct apercu_envoi
{
    lecture_papier papier;
    QString titre;  // "Ticket de test, série, 80 mm, numérotation METAPACE T-1"
    QString refus;  // the print would stop where the paper ends: why
};
apercu_envoi apercu_de(envoi_apercu quoi, const fenetre_ticket &f, const numerotation *n, int largeur_mm = 80);

// The paper as a picture: a strip at the paper's width, each sign in a fixed-width font, bold and
// underline as printed, a dashed line with scissors where the cutter cuts, a grey note where
// something happens without ink, unknown bytes in red. Needs a QGuiApplication.
QImage image_papier(const lecture_papier &l);
