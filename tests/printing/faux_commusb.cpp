// A CommUSB for the tests: records every call, and lets the test choose what OpenUsbPort and
// WriteUSB return. Built twice: whole, and without WriteUSB.
#include <string>

#define EXPORTE extern "C" __attribute__((visibility("default")))

namespace {
std::string journal;
short ouverture = 1;
int resultat_ecriture = -2; // -2: the count of bytes
int ouvertures_refusees = 0;
}

EXPORTE short OpenUsbPort()
{
    journal += "O;";
    if (ouvertures_refusees > 0) {
        --ouvertures_refusees;
        return 0;
    }
    return ouverture;
}

#ifndef SANS_WRITEUSB
EXPORTE int WriteUSB(char *octets, int nombre)
{
    journal += 'W';
    journal += std::to_string(nombre);
    journal += ':';
    journal.append(octets, size_t(nombre));
    journal += ';';
    if (octets[nombre] != '\0')
        journal += "!pas de zero final;";
    octets[0] = '#'; // the buffer is the program's: what is left in it must not matter
    return resultat_ecriture == -2 ? nombre : resultat_ecriture;
}
#endif

EXPORTE void CloseUsbPort() { journal += "C;"; }
EXPORTE int ReadUSB(char *, int) { journal += "R;"; return 0; }

EXPORTE const char *faux_journal(int *taille)
{
    *taille = int(journal.size());
    return journal.data();
}
EXPORTE void faux_regle(short ouvre, int ecrit, int refus)
{
    journal.clear();
    ouverture = ouvre;
    resultat_ecriture = ecrit;
    ouvertures_refusees = refus;
}
