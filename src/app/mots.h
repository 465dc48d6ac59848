#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

#include "printing/etat_signale.h"

#include <optional>

struct bilan_impression;
struct fenetre_ticket;

// Words the window and the command line both say about a print.

// Where a printer says it stands: "prête", "plus de papier", "capot ouvert", "hors ligne"…
QString mot_etat(etat_signale etat);
// "imprimé" only when the printer answered after the ticket and said it is ready; "envoyé" when
// the bytes left and nothing more is known.
QString verbe_ticket(std::optional<etat_signale> etat_imprimante);
// What the printer said after the ticket, and what to do when it is not ready:
// " ; l'imprimante signale : plus de papier : remettez du papier, puis imprimez de nouveau".
QString dit_imprimante(etat_signale etat_imprimante);

// What was sent, as a sentence starts with it; feminine names agree with their participle
// ("Impulsion du tiroir (broche 2) envoyée").
struct nom_envoi
{
    QString nom;
    bool feminin = false;
};
nom_envoi envoi_ticket();
nom_envoi envoi_essai_accents();
nom_envoi envoi_tiroir(int broche);

// Where a print goes: "l'imprimante USB", or "Com 3 (/dev/ttyUSB0, 9600 bauds, 8N1)" for the
// port it is sent on.
QString destination_envoi(const fenetre_ticket &f, int numero);

// How a print, an accent trial or a drawer kick ended, in one sentence:
//   "Ticket de test imprimé sur Com 3 (…) à 10:42 ; l'imprimante signale : prête."
//   "Ticket de test envoyé en partie sur Com 3 (…) (120 octets) : l'imprimante ne prend plus rien…"
// heure is left out when empty. Only the first line of a failure's reason is said.
QString phrase_envoi(const nom_envoi &quoi, const QString &ou, const bilan_impression &bilan, const QString &heure = {});
// Whether that sentence reports a failure or a printer that is not ready, to be said in red.
bool envoi_en_defaut(const bilan_impression &bilan);

// A row of code boxes as a person reads it on the phone: [027] [064] [   ].
QString cases(const QStringList &textes);
QString en_mots(bool oui);
// The settings that records hold, in the words of --afficher and of an inventory: one
// (name, value) a line, the port as "Com 3", the answers given on leaving last. lit gives record n.
std::vector<std::pair<QString, QString>> mots_reglages(const std::function<QByteArray(int)> &lit);
// What changed between two readings of the records, one line a setting: "Port série : Com 1 → Com 4".
QString changements_en_mots(const std::function<QByteArray(int)> &avant, const std::function<QByteArray(int)> &apres);
