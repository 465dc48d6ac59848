#include "aides/pseudo_terminal.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

pseudo_terminal::pseudo_terminal(int numero_com)
    : m_ancien_config(qgetenv("XDG_CONFIG_HOME"))
{
    char nom[256] = {};
    struct termios brut;
    cfmakeraw(&brut);
    if (openpty(&m_maitre, &m_esclave_fd, nom, &brut, nullptr) != 0)
        qFatal("openpty impossible");
    fcntl(m_maitre, F_SETFL, fcntl(m_maitre, F_GETFL) | O_NONBLOCK);
    m_esclave = QString::fromLocal8Bit(nom);
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    QDir().mkpath(m_config.filePath("imprimante_ticket/ports"));
    QFile::link(m_esclave, m_config.filePath(QStringLiteral("imprimante_ticket/ports/com%1").arg(numero_com)));
}

pseudo_terminal::~pseudo_terminal()
{
    ferme_maitre();
    if (m_esclave_fd >= 0)
        ::close(m_esclave_fd);
    if (m_ancien_config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_ancien_config);
}

QByteArray pseudo_terminal::lis()
{
    QByteArray lu;
    char tampon[4096];
    while (m_maitre >= 0) {
        const ssize_t n = ::read(m_maitre, tampon, sizeof tampon);
        if (n <= 0)
            break;
        lu.append(tampon, n);
    }
    return lu;
}

void pseudo_terminal::ecris(const QByteArray &octets)
{
    if (m_maitre >= 0 && ::write(m_maitre, octets.constData(), size_t(octets.size())) != octets.size())
        qWarning("pseudo-terminal : écriture incomplète");
}

void pseudo_terminal::ferme_maitre()
{
    if (m_maitre >= 0)
        ::close(m_maitre);
    m_maitre = -1;
}
