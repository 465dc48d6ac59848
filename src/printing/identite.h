#pragma once

#include "printing/etat_signale.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class port_serie;

// Who a printer is. Over serial, from its answers to GS I (ESC/POS printer ID); over USB, from the
// IEEE 1284 identity the system's printer driver shows, without sending anything.
struct identite_imprimante
{
    QString fabricant, modele;
    int numero_modele = -1; // GS I 1, -1 without an answer
    // "EPSON TM-T20II", or "modèle inconnu".
    QString texte() const;
};

// The text of an answer to GS I 66 or 67: "_", the text, then NUL. Nothing for anything else.
std::optional<QString> texte_gs_i(const QByteArray &reponse);
// Asks an open port that has already answered a status request: GS I 1, 2, 3, 66 and 67, each
// answer awaited at most delai_ms. What does not come, or comes garbled, stays unknown; without an
// answer to GS I 1 nothing more is asked.
identite_imprimante demande_identite(port_serie &port, int delai_ms);

// IEEE 1284 device identity: "MFG:EPSON;CMD:ESC/POS;MDL:TM-T88V;CLS:PRINTER;DES:EPSON TM-T88V;".
struct identite_1284
{
    QString fabricant, modele, commandes;
    bool escpos() const;
    // "EPSON TM-T88V (ESC/POS)".
    QString texte() const;
};
identite_1284 analyse_1284(const QString &texte);

// A printer of the system's USB printer driver.
struct imprimante_usb
{
    QString peripherique; // /dev/usb/lp0
    identite_1284 identite;
    etat_signale etat = etat_signale::illisible;
};

// Where the driver's devices and their identities are; tests point them at a tree of their own.
extern QString dossier_usb;  // /dev/usb
extern QString racine_sysfs; // /sys/class/usbmisc
// The printer's status byte (LPGETSTATUS), nothing when it cannot be read; tests replace it.
extern std::function<std::optional<int>(const QString &peripherique)> lit_etat_lp;
// What a status byte says: 0x20 paper out, 0x10 selected, 0x08 no error; illisible without one.
etat_signale decode_etat_lp(std::optional<int> etat);
// lp0 to lp15 that exist, in order.
QList<imprimante_usb> imprimantes_usb();

// The preset nearest to a maker found (0 to 3, the buttons' order): CITIZEN on its link, EPSON and
// any other ESC/POS printer the EPSON-compatible one, METAPACE its own.
int preset_pour(const QString &fabricant, bool usb);
