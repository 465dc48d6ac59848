/*
 * Maps errno values onto short French phrases a person reads after a colon. Related codes share
 * one phrase. 0 gets a phrase of its own, and any number not listed is given back as its digits,
 * so every input yields a sentence.
 */
#include "commun/raison.h"

#include <cerrno>

QString raison_systeme(int numero)
{
    switch (numero) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("le disque est plein");
    case EFBIG:
        return QStringLiteral("le fichier a atteint la taille que le système autorise");
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case ENOENT:
        return QStringLiteral("aucun fichier ni périphérique à cet endroit");
    case ENODEV:
    case ENXIO:
        return QStringLiteral("aucun périphérique ne répond à cet endroit");
    case EISDIR:
        return QStringLiteral("c'est un dossier, pas un fichier");
    case ENOTDIR:
        return QStringLiteral("une partie du chemin n'est pas un dossier");
    case EBUSY:
        return QStringLiteral("le périphérique est occupé par un autre programme");
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie : le disque ou le périphérique ne répond plus correctement");
    case ESPIPE:
        return QStringLiteral("ce n'est pas un fichier où l'on peut se placer (tube ou périphérique)");
    // EAGAIN is what a non-blocking write reports when the other end takes no more data; the
    // phrase is worded for a device.
    case EAGAIN:
        return QStringLiteral("le périphérique ne prend plus les données");
    case EPIPE:
        return QStringLiteral("plus personne ne lit à l'autre bout");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    case ENAMETOOLONG:
        return QStringLiteral("le chemin est trop long");
    // errno can be 0 when a call failed without setting it; this case keeps "erreur système n° 0"
    // out of the message.
    case 0:
        return QStringLiteral("le système n'a pas donné de raison");
    default:
        // A number with no case here reads as "erreur système n° " followed by its decimal digits,
        // still lower case to follow a colon.
        return QStringLiteral("erreur système n° %1").arg(numero);
    }
}
