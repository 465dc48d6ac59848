#pragma once

#include "aides/pseudo_terminal.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The printer's side of a pseudo-terminal, on a thread of its own: every byte the program sends
// is kept, and handed as it arrives to the fake printer's answer, which writes back at once,
// whatever the program's thread is doing. Declared last in a fake printer, so that it starts once
// everything the answer uses is ready.
class ecoute_pty
{
public:
    ecoute_pty(pseudo_terminal &pty, std::function<void(const QByteArray &lu)> repond);
    ~ecoute_pty();
    // Every byte the program sent.
    QByteArray recu() const;

private:
    void boucle();

    pseudo_terminal &m_pty;
    std::function<void(const QByteArray &)> m_repond;
    mutable std::mutex m_verrou;
    QByteArray m_recu;
    std::atomic<bool> m_fin = false;
    std::thread m_fil; // last
};
