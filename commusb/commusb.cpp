#include "commusb.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define ouvre_fichier _open
#define ecrit_fichier _write
#define ferme_fichier _close
#define ECRITURE_AJOUT (_O_WRONLY | _O_APPEND | _O_BINARY)
#else
#include <unistd.h>
#define ouvre_fichier ::open
#define ecrit_fichier ::write
#define ferme_fichier ::close
#define ECRITURE_AJOUT (O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY)
#endif

namespace {

int imprimante = -1;

int ouvre(const std::string &chemin)
{
    // No O_CREAT, no O_TRUNC: only an existing device or file is written to.
    return ouvre_fichier(chemin.c_str(), ECRITURE_AJOUT);
}

} // namespace

extern "C" {

short COMMUSB_APPEL OpenUsbPort()
{
    if (imprimante >= 0)
        return 1;
    if (const char *choisi = std::getenv("COMMUSB_DEVICE"); choisi && *choisi) {
        imprimante = ouvre(choisi);
    } else {
        for (int n = 0; n < 16 && imprimante < 0; ++n)
            imprimante = ouvre("/dev/usb/lp" + std::to_string(n));
    }
    return imprimante >= 0 ? 1 : 0;
}

int COMMUSB_APPEL WriteUSB(char *octets, int nombre)
{
    if (imprimante < 0 || nombre < 0 || (nombre > 0 && !octets))
        return -1;
    int ecrits = 0;
    while (ecrits < nombre) {
        const auto n = ecrit_fichier(imprimante, octets + ecrits, unsigned(nombre - ecrits));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        ecrits += int(n);
    }
    return ecrits;
}

void COMMUSB_APPEL CloseUsbPort()
{
    if (imprimante >= 0)
        ferme_fichier(imprimante);
    imprimante = -1;
}

int COMMUSB_APPEL ReadUSB(char *, int)
{
    return -1;
}

}
