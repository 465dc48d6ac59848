#pragma once

#include <QByteArray>
#include <QString>

#include "param/fichier_param.h"

#include <functional>
#include <vector>

// What the leave questions write for Orvalis: whether a receipt printer is connected (on the
// serial port num_port, or on USB) and whether a ticket prints at each sale. Records 20, 70
// and 81; a failure throws echec naming the record, and those written before stay written.
void ecrit_reponses_sortie(bool imprimante_branchee, bool usb, bool ticket_a_chaque_vente, qint16 num_port);
// The same writes, in the same order, planned from the records lit gives; writes nothing.
std::vector<ecriture_enr> prevoit_reponses_sortie(bool imprimante_branchee, bool usb, bool ticket_a_chaque_vente, qint16 num_port,
                                                  const std::function<QByteArray(int)> &lit);

// The answers given on leaving, as --afficher reads them back from records 20, 70 and 81:
// "oui, sur Com 3", "oui, USB", "non", or that nobody has answered yet.
struct reponses_sortie
{
    QString imprimante_branchee;
    QString ticket_a_chaque_vente;
    bool usb = false; // record 81 says USB
};
reponses_sortie lit_reponses_sortie(const QByteArray &enr_20, const QByteArray &enr_70, const QByteArray &enr_81);
