/*
 * Runs a loop on its own thread that drains the master side, appends each chunk to m_recu under
 * the mutex, then hands it to the answer outside the lock. The destructor sets m_fin and joins.
 */
#include "aides/ecoute_pty.h"

#include <chrono>

ecoute_pty::ecoute_pty(pseudo_terminal &pty, std::function<void(const QByteArray &lu)> repond)
    : m_pty(pty), m_repond(std::move(repond)), m_fil([this] { boucle(); })
{
}

ecoute_pty::~ecoute_pty()
{
    m_fin = true;
    m_fil.join();
}

QByteArray ecoute_pty::recu() const
{
    const std::lock_guard<std::mutex> verrou(m_verrou);
    return m_recu;
}

void ecoute_pty::boucle()
{
    while (!m_fin) {
        const QByteArray lu = m_pty.lis();
        if (lu.isEmpty()) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            continue;
        }
        {
            const std::lock_guard<std::mutex> verrou(m_verrou);
            m_recu += lu;
        }
        m_repond(lu);
    }
}
