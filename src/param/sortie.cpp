#include "param/sortie.h"
#include "param/champs.h"
#include "param/fichier_param.h"

void ecrit_reponses_sortie(bool imprimante_branchee, bool usb, bool ticket_a_chaque_vente)
{
    if (!imprimante_branchee) {
        enr_entier(QStringLiteral("0"));
        ecrit_enr(enr_ticket_vente);
        enr_param = enr_port_sortie(QStringLiteral("00"), num_port);
        ecrit_enr(enr_port);
        enr_entier(QStringLiteral(" "));
        ecrit_enr(enr_usb);
        return;
    }
    if (!usb) {
        enr_param = enr_port_sortie(QStringLiteral("01"), num_port);
        ecrit_enr(enr_port);
    } else {
        enr_entier(QStringLiteral("-1"));
        ecrit_enr(enr_usb);
    }
    enr_entier(ticket_a_chaque_vente ? QStringLiteral("-1") : QStringLiteral("0"));
    ecrit_enr(enr_ticket_vente);
}
