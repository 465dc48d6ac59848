#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The cash drawer plugged into the receipt printer and opened by it.

// ESC p m t1 t2: m 0 for connector pin 2, 1 for pin 5; a pulse of 50 ms on, 500 ms off (t × 2 ms),
// as makers document. broche is 2 or 5.
QByteArray impulsion_tiroir(int broche);
// The drawer's sensor (connector pin 3) in a DLE EOT 1 status byte: bit 2, true when high.
bool capteur_tiroir(unsigned char etat);
// "capteur du tiroir (broche 3) : niveau haut (ouvert ou fermé selon le tiroir : …)".
QString texte_capteur(bool haut);
// What a kick did, from the sensor before and after where the printer answers status:
// "Tiroir ouvert (broche 2)", the sensor unchanged and the other pin to try, or no status at all.
QString phrase_tiroir(int broche, std::optional<bool> avant, std::optional<bool> apres);
