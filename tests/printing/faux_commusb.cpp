// A CommUSB for the tests: records every call, and lets the test choose what OpenUsbPort and
// WriteUSB return. Built twice: whole, and without WriteUSB.
#include <set>
#include <string>
#include <thread>

#define EXPORTE extern "C" __attribute__((visibility("default")))

namespace {
std::string journal;
short ouverture = 1;
int resultat_ecriture = -2; // -2: the count of bytes
int ouvertures_refusees = 0;
int ouvertures_avant_debranchement = -1; // -1: never unplugged
std::set<std::thread::id> fils; // the threads that called the library
}

EXPORTE short OpenUsbPort()
{
    journal += "O;";
    fils.insert(std::this_thread::get_id());
    if (ouvertures_refusees > 0) {
        --ouvertures_refusees;
        return 0;
    }
    if (ouvertures_avant_debranchement == 0)
        return 0;
    if (ouvertures_avant_debranchement > 0)
        --ouvertures_avant_debranchement;
    return ouverture;
}

#ifndef SANS_WRITEUSB
EXPORTE int WriteUSB(char *octets, int nombre)
{
    journal += 'W';
    fils.insert(std::this_thread::get_id());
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

EXPORTE void CloseUsbPort()
{
    journal += "C;";
    fils.insert(std::this_thread::get_id());
}
EXPORTE int ReadUSB(char *, int) { journal += "R;"; return 0; }

EXPORTE const char *faux_journal(int *taille)
{
    *taille = int(journal.size());
    return journal.data();
}
// The printer unplugged after this many opens.
EXPORTE void faux_debranche_apres(int ouvertures)
{
    ouvertures_avant_debranchement = ouvertures;
}
EXPORTE int faux_nombre_de_fils()
{
    return int(fils.size());
}
EXPORTE void faux_regle(short ouvre, int ecrit, int refus)
{
    journal.clear();
    fils.clear();
    ouvertures_avant_debranchement = -1;
    ouverture = ouvre;
    resultat_ecriture = ecrit;
    ouvertures_refusees = refus;
}
