/*
 * Builds the ESC p pulse that opens the cash drawer and reads the drawer sensor's bit from a
 * status byte. It then words what a kick did, by comparing the sensor read before and after it.
 */
#include "printing/tiroir.h"

QByteArray impulsion_tiroir(int broche)
{
    // Any broche other than 5 selects pin 2 (m 0); 250 is cast because it exceeds a signed char.
    const char octets[] = {0x1b, 'p', char(broche == 5 ? 1 : 0), 25, char(250)};
    return QByteArray(octets, sizeof octets);
}

bool capteur_tiroir(unsigned char etat)
{
    return (etat & 0x04) != 0;
}

QString texte_capteur(bool haut)
{
    // A level says nothing by itself: drawers close the switch either way.
    return QStringLiteral("capteur du tiroir (broche 3) : niveau %1 (ouvert ou fermé selon le tiroir : ouvrez-le une fois pour savoir)")
        .arg(haut ? QStringLiteral("haut") : QStringLiteral("bas"));
}

QString phrase_tiroir(int broche, std::optional<bool> avant, std::optional<bool> apres)
{
    if (!avant || !apres)
        return QStringLiteral("Impulsion envoyée ; l'imprimante ne dit pas l'état du tiroir");
    // A level that changed across the pulse means the drawer moved.
    if (*avant != *apres)
        return QStringLiteral("Tiroir ouvert (broche %1)").arg(broche);
    return QStringLiteral("Impulsion envoyée sur la broche %1 ; le capteur du tiroir n'a pas changé : essayez la broche %2")
        .arg(broche)
        .arg(broche == 2 ? 5 : 2);
}
