#pragma once

#include <QByteArray>
#include <QString>

// A real pseudo-terminal standing in for a serial printer, linked as com<n> in a temporary
// configuration folder. Every pseudo-terminal alive at once shares that folder, so that their
// links sit side by side; XDG_CONFIG_HOME points there while one lives and gets its old value
// back with the last. The test reads what the program wrote from the master side.
class pseudo_terminal
{
public:
    explicit pseudo_terminal(int numero_com);
    ~pseudo_terminal();

    QString esclave() const { return m_esclave; }
    int esclave_fd() const { return m_esclave_fd; }
    // The printer's side, to wait on with poll().
    int maitre_fd() const { return m_maitre; }
    // Everything written since the last call.
    QByteArray lis();
    // As the printer answers.
    void ecris(const QByteArray &octets);
    // The folder of the com<n> links while it lives.
    QString dossier_config() const;
    // As if the printer were unplugged.
    void ferme_maitre();
    // As a printer that reads nothing more: the terminal filled until it refuses bytes; what went in.
    QByteArray remplit();

private:
    int m_numero;
    int m_maitre = -1;
    int m_esclave_fd = -1;
    QString m_esclave;
};
