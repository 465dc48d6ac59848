#pragma once

#include <QString>

#include <atomic>
#include <functional>


// The printer search as the window and the command line both run it: every serial port that
// exists, at each speed; a printer found on a device that no Com names yet gets the first free
// Com. Without a serial printer, the USB printers of the system's driver, by their identity.
struct bilan_recherche
{
    bool trouvee = false; // and its Com is known (numero and vitesse set), or a USB printer (usb)
    int numero = 0;
    qint32 vitesse = 0;
    bool usb = false;
    QString texte;        // what the status line says
    bool erreur = false;  // said in red
    int preset = -1;      // the preset nearest to the printer found, -1 for none
    QString fabricant;    // the maker it named, empty when it named none
};

struct reglages_imprimante;
// What a search found, kept in the settings whatever a preset says: the USB box, or the Com and the
// speed the printer answered at.
void applique_trouvee(reglages_imprimante &r, const bilan_recherche &b);

// How long a port may take to answer a status request, in ms.
extern int delai_recherche;

// "Remplir pour « Imprimante Standard Compatible EPSON »".
QString action_remplir(int preset);

bilan_recherche recherche_imprimante(const std::function<void(const QString &)> &progres, const std::atomic<bool> &arret);
