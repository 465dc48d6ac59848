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
#include <poll.h>
#include <unistd.h>
#define ouvre_fichier ::open
#define ecrit_fichier ::write
#define ferme_fichier ::close
// Non-blocking: an open never waits (a FIFO without a reader fails at once) and a write that
// the device cannot take now comes back, so that the wait below stays bounded.
#define ECRITURE_AJOUT (O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)
#endif

namespace {

int imprimante = -1;

// A printer that takes no byte for this long is given up.
constexpr int delai_sans_progres_ms = 3000;

// Waits until the device can take more, at most the time left; false when it never could.
bool attend_place(int &reste_ms)
{
#if defined(_WIN32)
    (void)reste_ms;
    return false;
#else
    while (reste_ms > 0) {
        pollfd p{imprimante, POLLOUT, 0};
        const int tranche = reste_ms < 100 ? reste_ms : 100;
        const int r = ::poll(&p, 1, tranche);
        reste_ms -= tranche;
        if (r > 0)
            return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
        if (r < 0 && errno != EINTR)
            return false;
    }
    return false;
#endif
}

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
    int reste_ms = delai_sans_progres_ms;
    while (ecrits < nombre) {
        const auto n = ecrit_fichier(imprimante, octets + ecrits, unsigned(nombre - ecrits));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!attend_place(reste_ms))
                return -1;
            continue;
        }
        if (n <= 0)
            return -1;
        ecrits += int(n);
        reste_ms = delai_sans_progres_ms;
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
