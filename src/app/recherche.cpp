#include "app/recherche.h"

#include "commun/echec.h"
#include "commun/plateforme.h"
#include "printing/ports.h"

bilan_recherche recherche_imprimante(port_serie &port, const std::function<void(const QString &)> &progres,
                                     const std::atomic<bool> &arret)
{
    const QList<port_a_essayer> ports = ports_a_essayer();
    const std::optional<imprimante_trouvee> trouvee = cherche_imprimante(port, ports, progres, arret);
    if (!trouvee) {
        if (arret)
            return {false, 0, 0, QStringLiteral("Recherche arrêtée."), false};
        if (ports.isEmpty())
            return {false, 0, 0,
                    QStringLiteral("Aucun port série sur cet ordinateur : branchez l'imprimante (câble série ou USB), puis "
                                   "associez son port à un Com %1.").arg(conseil_association(0)),
                    true};
        return {false, 0, 0,
                QStringLiteral("Aucune imprimante n'a répondu sur %1 port(s), à %2 vitesses chacun : vérifiez qu'elle est "
                               "allumée et branchée, son câble (croisé pour une liaison série), et qu'elle parle ESC/POS.")
                    .arg(ports.size()).arg(vitesses_recherche.size()),
                true};
    }
    // A device that names itself a Com (COM3 on Windows) selects it; elsewhere the first free
    // Com is linked to it.
    int numero = trouvee->numero ? trouvee->numero : numero_com(trouvee->peripherique);
    QString associe;
#ifndef Q_OS_WIN
    for (int n = 1; numero == 0 && n <= 12; ++n) {
        if (port_present(n))
            continue;
        try {
            associe_port(n, trouvee->peripherique);
            numero = n;
            associe = QStringLiteral(" ; associée à Com %1").arg(n);
        } catch (const echec &) {
        }
    }
#endif
    if (numero == 0)
        return {false, 0, 0,
                QStringLiteral("Imprimante trouvée sur %1 à %2 bauds : %3 ; associez ce port à un Com %4.")
                    .arg(trouvee->peripherique).arg(trouvee->vitesse).arg(trouvee->etat, conseil_association(0)),
                false};
    return {true, numero, trouvee->vitesse,
            QStringLiteral("Imprimante trouvée sur Com %1 (%2) à %3 bauds : %4%5.")
                .arg(numero).arg(trouvee->peripherique).arg(trouvee->vitesse).arg(trouvee->etat, associe),
            trouvee->etat != QStringLiteral("prête")};
}
