#pragma once

#include <QString>

#include <atomic>
#include <functional>

class port_serie;

// The printer search as the window and the command line both run it: every port that exists,
// at each speed; a printer found on a device that no Com names yet gets the first free Com.
struct bilan_recherche
{
    bool trouvee = false; // and its Com is known: numero and vitesse are set
    int numero = 0;
    qint32 vitesse = 0;
    QString texte;        // what the status line says
    bool erreur = false;  // said in red
};

bilan_recherche recherche_imprimante(port_serie &port, const std::function<void(const QString &)> &progres,
                                     const std::atomic<bool> &arret);
