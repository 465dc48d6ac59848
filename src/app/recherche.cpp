/*
 * Runs the printer search and turns its outcome into a bilan_recherche for the caller to show and
 * apply. cherche_imprimante probes the serial ports from ports_a_essayer, building a fresh MSComm
 * for each try. When that finds nothing and no stop was asked, the first ESC/POS printer among the
 * USB devices is taken; otherwise the text explains what was tried and why nothing was found. A
 * serial find is given a Com number, and outside Windows a free Com is linked to the device when
 * it has none. applique_trouvee then copies the USB choice, or the port and speed, into the
 * settings.
 */
#include "app/recherche.h"
#include "app/mots.h"

#include "commun/echec.h"
#include "commun/nombre.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"
#include "param/presets.h"
#include "param/reglages.h"
#include "printing/identite.h"
#include "printing/mscomm.h"
#include "printing/ports.h"
#include "printing/tiroir.h"

bilan_recherche recherche_imprimante(const std::function<void(const QString &)> &progres, const std::atomic<bool> &arret)
{
    const QList<port_a_essayer> ports = ports_a_essayer();
    QStringList refus, autres_reponses;
    const std::optional<imprimante_trouvee> trouvee =
        cherche_imprimante([] { return std::make_unique<MSComm>(); }, ports, progres, arret, delai_recherche, &refus, &autres_reponses);
    if (!trouvee) {
        bilan_recherche b;
        // A stop is checked before the USB devices, so a stopped search only says it stopped and
        // is not marked as an error.
        if (arret) {
            b.texte = QStringLiteral("Recherche arrêtée.");
            return b;
        }
        // The USB printer driver's printers say who they are without being sent anything.
        QStringList autres;
        for (const imprimante_usb &u : imprimantes_usb()) {
            // Devices that are not ESC/POS printers are only listed. They are reported only when
            // no USB ticket printer is taken, and the first ESC/POS one ends the loop.
            if (!u.identite.escpos()) {
                autres << QStringLiteral("%1 : %2, pas une imprimante de tickets").arg(u.peripherique, u.identite.texte());
                continue;
            }
            b.trouvee = b.usb = true;
            b.preset = preset_pour(u.identite.fabricant, true);
            b.fabricant = u.identite.fabricant;
            b.texte = QStringLiteral("Imprimante USB trouvée : %1, %2, %3").arg(u.peripherique, u.identite.texte(), mot_etat(u.etat));
            // A printer that is found but not ready is still selected; erreur only makes the text
            // show in red.
            b.erreur = u.etat != etat_signale::prete;
            return b;
        }
        b.erreur = true;
        // The cases are taken in order: no port at all, then answers that were not ESC/POS, then
        // silent ports, then every port refused. Example: 4 ports with 1 refused gives "Aucune
        // imprimante n'a répondu sur 3 ports".
        if (ports.isEmpty())
            b.texte = QStringLiteral("Aucun port série sur cet ordinateur : branchez l'imprimante (câble série ou USB), puis "
                                     "associez son port à un Com %1.").arg(conseil_association(0));
        else if (!autres_reponses.isEmpty())
            b.texte = QStringLiteral("Aucune imprimante ESC/POS trouvée : %1. Vérifiez la vitesse et le format de l'imprimante "
                                     "(sa page d'essai les dit), et qu'elle parle ESC/POS.")
                          .arg(autres_reponses.join(QStringLiteral(" ; ")));
        else if (refus.size() < ports.size())
            b.texte = QStringLiteral("Aucune imprimante n'a répondu sur %1, à %2 vitesses chacun : vérifiez qu'elle est "
                                     "allumée et branchée, son câble (croisé pour une liaison série), et qu'elle parle ESC/POS.")
                          .arg(nombre_de(ports.size() - refus.size(), QStringLiteral("port"), QStringLiteral("ports")))
                          .arg(vitesses_recherche.size());
        else
            b.texte = QStringLiteral("Aucun port série n'a pu être essayé.");
        // The refused ports and the non-ticket USB devices are added after whichever sentence was
        // chosen, singular or plural by their count.
        if (!refus.isEmpty())
            b.texte += (refus.size() > 1 ? QStringLiteral(" Ports non essayés : %1.") : QStringLiteral(" Port non essayé : %1."))
                           .arg(refus.join(QStringLiteral(" ; ")));
        if (!autres.isEmpty())
            b.texte += (autres.size() > 1 ? QStringLiteral(" Imprimantes USB : %1.") : QStringLiteral(" Imprimante USB : %1."))
                           .arg(autres.join(QStringLiteral(" ; ")));
        return b;
    }
    // A device that names itself a Com (COM3 on Windows) selects it; elsewhere the first free
    // Com is linked to it.
    int numero = trouvee->numero ? trouvee->numero : numero_com(trouvee->peripherique);
    QString associe;
#ifndef Q_OS_WIN
    // The loop runs only while no Com is known. The first Com from 1 to 12 with no port present is
    // linked to the device; if associe_port throws, the next number is tried.
    for (int n = 1; numero == 0 && n <= 12; ++n) {
        if (port_present(n))
            continue;
        try {
            associe_port(n, trouvee->peripherique);
            numero = n;
            associe = QStringLiteral(" ; associée à Com %1 sur cet ordinateur (lien %2, hors du fichier de la caisse)")
                          .arg(n)
                          .arg(dossier_liens() + QStringLiteral("/com%1").arg(n));
        } catch (const echec &) {
        }
    }
#endif
    bilan_recherche b;
    b.preset = preset_pour(trouvee->identite.fabricant, false);
    b.fabricant = trouvee->identite.fabricant;
    // With no Com, trouvee stays unset, so the find cannot be applied to the settings; the text
    // asks the user to link the port by hand.
    if (numero == 0) {
        b.texte = QStringLiteral("Imprimante trouvée sur %1 à %2 bauds : %3, %4, %5 ; associez ce port à un Com %6.")
                      .arg(trouvee->peripherique)
                      .arg(trouvee->vitesse)
                      .arg(trouvee->identite.texte(), mot_etat(trouvee->etat), texte_capteur(trouvee->capteur_tiroir), conseil_association(0));
        return b;
    }
    b.trouvee = true;
    b.numero = numero;
    b.vitesse = trouvee->vitesse;
    b.texte = QStringLiteral("Imprimante trouvée sur Com %1 (%2) à %3 bauds : %4, %5, %6%7.")
                  .arg(numero)
                  .arg(trouvee->peripherique)
                  .arg(trouvee->vitesse)
                  .arg(trouvee->identite.texte(), mot_etat(trouvee->etat), texte_capteur(trouvee->capteur_tiroir), associe);
    b.erreur = trouvee->etat != etat_signale::prete;
    return b;
}

void applique_trouvee(reglages_imprimante &r, const bilan_recherche &b)
{
    // A USB find only turns on r.usb and leaves the serial port and speed as they were; a serial
    // find does not touch r.usb.
    if (b.usb) {
        r.usb = true;
        return;
    }
    r.port_choisi = b.numero;
    r.textes[QStringLiteral("Text6(0)")] = QString::number(b.vitesse);
}

int delai_recherche = 300;

// preset is used as a direct index into titres_presets, so it must be one of its valid positions.
QString action_remplir(int preset)
{
    return QStringLiteral("Remplir pour « %1 »").arg(QString::fromUtf8(titres_presets[size_t(preset)]));
}
