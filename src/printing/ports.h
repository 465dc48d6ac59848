#pragma once

#include "printing/adresses.h"
#include "printing/etat_signale.h"
#include "printing/identite.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The serial ports the system has, and the printer search over them.

struct port_systeme
{
    QString peripherique; // /dev/ttyUSB0, COM3
    QString fabricant, produit;
    bool usb = false;
};

// The ports the system reports, USB-serial ones first.
QList<port_systeme> ports_systeme();

// The printer's own answer to the ESC/POS real-time status requests DLE EOT 1, 2 and 4.
// A status byte has bits 0 and 7 clear and bits 1 and 4 set.
bool octet_etat_valide(unsigned char octet);
// Ready, paper out, cover open or offline, from the three status bytes.
etat_signale decode_etat(unsigned char etat_imprimante, unsigned char cause_hors_ligne, unsigned char capteur_papier);

// The speeds a search tries, in order.
inline const QList<qint32> vitesses_recherche = {9600, 19200, 38400, 57600, 115200, 4800, 2400, 1200};

struct imprimante_trouvee
{
    int numero = 0; // the Com button; 0 for a port that no Com names yet
    QString peripherique;
    qint32 vitesse = 0;
    etat_signale etat = etat_signale::prete;
    identite_imprimante identite;
    bool capteur_tiroir = false; // the drawer's sensor, from the status byte
};

// The devices on which a printer has answered a status request since the program started: only
// these are asked anything after a ticket.
bool a_repondu(const QString &peripherique);
void note_reponse(const QString &peripherique);
// Asks an open port DLE EOT 1, 2 and 4 once: the printer's state, nothing when it does not answer.
std::optional<etat_signale> etat_imprimante(port_serie &port, int delai_ms = 300);
// The DLE EOT 1 status byte of a printer on an open port; nothing without a valid answer.
std::optional<unsigned char> octet_etat(port_serie &port, int delai_ms = 300);

struct port_a_essayer
{
    int numero; // 0 when no Com names it
    QString peripherique;
};

// The ports a search tries: each "Com n" whose device exists, then the system's other ports.
QList<port_a_essayer> ports_a_essayer();

// Tries every port at once, speed by speed, 8N1, each through a port the factory makes: sends
// each DLE EOT 1 only and reads each answer as it arrives, at most delai_ms a speed. The first
// port that answers with a status byte is asked DLE EOT 2 and 4 and DLE EOT 1 again; if it answers
// as a printer does, its identity (GS I), and the search ends. Says where it stands through
// progres and stops as soon as arret is set. The ports that could not be tried, or failed or
// vanished during the search, go to refus, each with its reason, and the others go on; the ports
// that answered, but not as a printer, go to autres with what they said.
class port_serie;
using fabrique_port = std::function<std::unique_ptr<port_serie>()>;
std::optional<imprimante_trouvee> cherche_imprimante(const fabrique_port &fabrique, const QList<port_a_essayer> &ports,
                                                     const std::function<void(const QString &)> &progres,
                                                     const std::atomic<bool> &arret, int delai_ms = 300,
                                                     QStringList *refus = nullptr, QStringList *autres = nullptr);
