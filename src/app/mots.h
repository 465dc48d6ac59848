#pragma once

#include <QString>

// Words the window and the command line both say about a print.

// "imprimé" only when the printer answered after the ticket and said it is ready; "envoyé" when
// the bytes left and nothing more is known.
QString verbe_ticket(const QString &etat_imprimante);
// What the printer said after the ticket, and what to do when it is not ready:
// " ; l'imprimante signale : plus de papier : remettez du papier, puis imprimez de nouveau".
QString dit_imprimante(const QString &etat_imprimante);
