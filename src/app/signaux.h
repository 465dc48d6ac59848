#pragma once

#include <functional>

// SIGTERM and SIGHUP (the session ending) stop the job under way at its next wait, so that its
// port and its lock are let go; then, with a window, fin runs on the window's thread.
void arret_par_signal(std::function<void()> fin = {});
