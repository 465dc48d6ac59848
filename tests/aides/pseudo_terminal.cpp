/*
 * Opens a raw pseudo-terminal and links its slave as com<n> under a temporary configuration
 * folder. One config_partagee, created by the first live instance and deleted by the last, owns
 * that folder and the saved XDG_CONFIG_HOME; vivants counts the instances alive between. The
 * master is non-blocking, so lis returns at once with whatever is waiting.
 */
#include "aides/pseudo_terminal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct config_partagee
{
    QTemporaryDir dossier;
    QByteArray ancienne;
    int vivants = 0;
};
config_partagee *config = nullptr;

} // namespace

pseudo_terminal::pseudo_terminal(int numero_com)
    : m_numero(numero_com)
{
    char nom[256] = {};
    struct termios brut;
    cfmakeraw(&brut);
    if (openpty(&m_maitre, &m_esclave_fd, nom, &brut, nullptr) != 0)
        qFatal("openpty impossible");
    fcntl(m_maitre, F_SETFL, fcntl(m_maitre, F_GETFL) | O_NONBLOCK);
    // The programs a test starts hold only what they open themselves.
    fcntl(m_maitre, F_SETFD, FD_CLOEXEC);
    fcntl(m_esclave_fd, F_SETFD, FD_CLOEXEC);
    m_esclave = QString::fromLocal8Bit(nom);
    if (!config) {
        config = new config_partagee;
        // qgetenv gives a null array when the variable is unset; the destructor relies on this to
        // unset it again rather than set it empty.
        config->ancienne = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->dossier.path()));
    }
    ++config->vivants;
    QDir().mkpath(dossier_config() + QStringLiteral("/imprimante_ticket/ports"));
    const QString lien = dossier_config() + QStringLiteral("/imprimante_ticket/ports/com%1").arg(numero_com);
    QFile::remove(lien);
    QFile::link(m_esclave, lien);
}

pseudo_terminal::~pseudo_terminal()
{
    ferme_maitre();
    if (m_esclave_fd >= 0)
        ::close(m_esclave_fd);
    const QString lien = dossier_config() + QStringLiteral("/imprimante_ticket/ports/com%1").arg(m_numero);
    // The link is removed only while it still points at this terminal, so a newer pseudo-terminal
    // with the same number keeps its own.
    if (QFileInfo(lien).symLinkTarget() == m_esclave)
        QFile::remove(lien);
    if (--config->vivants == 0) {
        if (config->ancienne.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config->ancienne);
        delete config;
        config = nullptr;
    }
}

QString pseudo_terminal::dossier_config() const
{
    return config->dossier.path();
}

QByteArray pseudo_terminal::lis()
{
    QByteArray lu;
    char tampon[4096];
    while (m_maitre >= 0) {
        // Reads 4096 bytes at a time until a read returns 0 or fails, which on this non-blocking
        // descriptor happens as soon as nothing is left.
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

QByteArray pseudo_terminal::remplit()
{
    fcntl(m_esclave_fd, F_SETFL, fcntl(m_esclave_fd, F_GETFL) | O_NONBLOCK);
    QByteArray bourrage;
    const QByteArray bloc(256, 'z');
    // The kernel moves what was written towards the master a moment later: full means refused
    // for a while.
    QElapsedTimer refus;
    refus.start();
    // Filling ends only after 100 ms with no byte accepted. Each accepted write restarts the
    // clock, and a partial write keeps just the n bytes that went in.
    while (refus.elapsed() < 100) {
        const ssize_t n = ::write(m_esclave_fd, bloc.constData(), size_t(bloc.size()));
        if (n > 0) {
            bourrage += bloc.left(n);
            refus.restart();
        } else {
            QThread::msleep(5);
        }
    }
    return bourrage;
}
