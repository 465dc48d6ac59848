#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A real pseudo-terminal standing in for a serial printer, linked as com<n> in a temporary
// configuration folder (XDG_CONFIG_HOME points there while it lives). The test reads what the
// program wrote from the master side.
class pseudo_terminal
{
public:
    explicit pseudo_terminal(int numero_com);
    ~pseudo_terminal();

    QString esclave() const { return m_esclave; }
    int esclave_fd() const { return m_esclave_fd; }
    // Everything written since the last call.
    QByteArray lis();
    // As the printer answers.
    void ecris(const QByteArray &octets);
    // The folder of the com<n> links while it lives.
    QString dossier_config() const { return m_config.path(); }
    // As if the printer were unplugged.
    void ferme_maitre();

private:
    QTemporaryDir m_config;
    QByteArray m_ancien_config;
    int m_maitre = -1;
    int m_esclave_fd = -1;
    QString m_esclave;
};
