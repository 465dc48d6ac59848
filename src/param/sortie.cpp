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

reponses_sortie lit_reponses_sortie(const QByteArray &enr_20, const QByteArray &enr_70, const QByteArray &enr_81)
{
    const QString presence = QString::fromLatin1(enr_70.left(2));
    const bool usb = lit_texte(enr_81) == u"-1";
    QStringList ou;
    if (presence == u"01")
        ou << QStringLiteral("sur Com %1").arg(lit_port(enr_70));
    if (usb)
        ou << QStringLiteral("USB");
    reponses_sortie r;
    if (!ou.isEmpty())
        r.imprimante_branchee = QStringLiteral("oui, ") + ou.join(QStringLiteral(" et "));
    else if (presence == u"00")
        r.imprimante_branchee = QStringLiteral("non");
    else
        r.imprimante_branchee = QStringLiteral("pas encore répondu (« Fin » ou --imprimante-branchee)");
    const QString vente = lit_texte(enr_20);
    r.ticket_a_chaque_vente = vente == u"-1" ? QStringLiteral("oui")
                              : vente == u"0" ? QStringLiteral("non")
                                              : QStringLiteral("pas encore répondu");
    return r;
}
