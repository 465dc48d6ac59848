#pragma once

// What the leave questions write for Orvalis: whether a receipt printer is connected (on the
// serial port num_port, or on USB) and whether a ticket prints at each sale. Records 20, 70
// and 81; a failure throws echec naming the record, and those written before stay written.
void ecrit_reponses_sortie(bool imprimante_branchee, bool usb, bool ticket_a_chaque_vente);
