/*
 * Installs one handler for SIGTERM and SIGHUP that raises arret_demande. When fin is given, the
 * handler also writes a byte to a pipe, which wakes Qt's event loop so that fin runs there and not
 * inside the handler.
 */
#include "app/signaux.h"

#include "commun/plateforme.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Read end first, write end second; both stay -1 until the pipe is made, which happens at most
// once.
int tube[2] = {-1, -1};

#ifdef Q_OS_UNIX
void recu(int)
{
    // Only what a signal handler may do: an atomic store and a write.
    arret_demande = true;
    const char octet = 1;
    if (tube[1] >= 0)
        [[maybe_unused]] const ssize_t n = ::write(tube[1], &octet, 1);
}
#endif

} // namespace

void arret_par_signal(std::function<void()> fin)
{
#ifdef Q_OS_UNIX
    // The pipe is non-blocking, so the handler's write never waits on a full pipe and the drain
    // loop stops once the pipe is empty.
    if (fin && tube[0] < 0 && ::pipe2(tube, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto *avis = new QSocketNotifier(tube[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(avis, &QSocketNotifier::activated, QCoreApplication::instance(), [avis, fin = std::move(fin)] {
            char octet;
            while (::read(tube[0], &octet, 1) > 0) {
            }
            // The notifier is disabled after the first wake-up, so fin runs once even if more
            // signals arrive.
            avis->setEnabled(false);
            fin();
        });
    }
    struct sigaction action = {};
    action.sa_handler = recu;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
#else
    Q_UNUSED(fin);
#endif
}
