/*
 * Plans and writes the answers to the leave questions in records 20, 70 and 81, and reads them
 * back as phrases for --afficher. prevoit_reponses_sortie alone decides which records an answer
 * touches and what each will hold. ecrit_reponses_sortie plans against blank records and writes
 * every plan, so writing and previewing share one decision.
 */
#include "param/sortie.h"
#include "param/champs.h"
#include "param/fichier_param.h"

std::vector<ecriture_enr> prevoit_reponses_sortie(bool imprimante_branchee, bool usb, bool ticket_a_chaque_vente, qint16 num_port,
                                                  const std::function<QByteArray(int)> &lit)
{
    std::vector<ecriture_enr> prevues;
    // Each planned write covers the whole record, positions 1 to 20. avant comes from lit only so
    // that the plan can show the change.
    const auto entier = [&](int enr, const QByteArray &apres) { prevues.push_back({enr, 1, longueur_enr, lit(enr), apres}); };
    // No printer: all three records are set, with presence "00" in record 70, record 81 blank and
    // no ticket at each sale.
    if (!imprimante_branchee) {
        entier(enr_ticket_vente, enr_texte(QStringLiteral("0")));
        entier(enr_port, enr_port_sortie(QStringLiteral("00"), num_port));
        entier(enr_usb, enr_texte(QStringLiteral(" ")));
        return prevues;
    }
    // Connected: only the record of the chosen connection is written, so the other record keeps
    // whatever an earlier answer left in it.
    if (!usb)
        entier(enr_port, enr_port_sortie(QStringLiteral("01"), num_port));
    else
        entier(enr_usb, enr_texte(QStringLiteral("-1")));
    entier(enr_ticket_vente, enr_texte(ticket_a_chaque_vente ? QStringLiteral("-1") : QStringLiteral("0")));
    return prevues;
}

void ecrit_reponses_sortie(bool imprimante_branchee, bool usb, bool ticket_a_chaque_vente, qint16 num_port)
{
    // Each record is written whole: what it held before does not matter.
    const auto rien = [](int) { return QByteArray(longueur_enr, ' '); };
    for (const ecriture_enr &e : prevoit_reponses_sortie(imprimante_branchee, usb, ticket_a_chaque_vente, num_port, rien))
        ecrit_prevue(e);
}

reponses_sortie lit_reponses_sortie(const QByteArray &enr_20, const QByteArray &enr_70, const QByteArray &enr_81)
{
    // Presence is the first two bytes of record 70: "01" means connected on a serial port, "00"
    // means not connected, and anything else means not answered.
    const QString presence = QString::fromLatin1(enr_70.left(2));
    // Only the exact text "-1" in record 81 counts as USB, matching what prevoit_reponses_sortie
    // writes.
    const bool usb = lit_texte(enr_81) == u"-1";
    reponses_sortie r;
    // Each answer writes only its own records: a serial answer leaves an earlier "USB" in record
    // 81, and the other way round. When they disagree, each record is said with what it holds.
    if (presence == u"01" && usb)
        r.imprimante_branchee = QStringLiteral("oui, sur Com %1 (enregistrement 70), et USB (enregistrement 81, "
                                               "peut-être d'une réponse précédente)")
                                    .arg(lit_port(enr_70));
    else if (presence == u"01")
        r.imprimante_branchee = QStringLiteral("oui, sur Com %1").arg(lit_port(enr_70));
    else if (usb && presence == u"00")
        r.imprimante_branchee = QStringLiteral("non (enregistrement 70), mais l'enregistrement 81 dit USB");
    else if (usb)
        r.imprimante_branchee = QStringLiteral("oui, USB");
    else if (presence == u"00")
        r.imprimante_branchee = QStringLiteral("non");
    else
        r.imprimante_branchee = QStringLiteral("pas encore répondu (« Fin » ou --imprimante-branchee)");
    r.usb = usb;
    // Record 20 reads "-1" for yes and "0" for no, as the planner writes them; any other text
    // counts as not answered.
    const QString vente = lit_texte(enr_20);
    r.ticket_a_chaque_vente = vente == u"-1" ? QStringLiteral("oui")
                              : vente == u"0" ? QStringLiteral("non")
                                              : QStringLiteral("pas encore répondu");
    return r;
}
