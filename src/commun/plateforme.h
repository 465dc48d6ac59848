#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

// The maker's web address, shown on the window, printed on the test ticket and opened on a click.
inline const QString adresse_web = QStringLiteral("www.orvalis.fr");

// Name shown in the caption of the standard message box.
inline const QString titre_programme = QStringLiteral("Imprimante Ticket");

// The platform's standard message box (program title, OK only, no icon). The window layer
// installs the real box at start; tests put a recorder in its place.
extern std::function<void(const QString &texte)> boite_message;

// How advice tells a person to do something: the window's clicks or the command line's options
// and links. The program's face sets them at start; the layers below only call them.
struct mots_conseils
{
    // How "Com n" (0: a Com) comes to name a device, following "s'associe à ce numéro".
    std::function<QString(int numero)> association;
    // Where a printer seen as a serial port is chosen.
    QString choix_port_serie;
};
extern mots_conseils conseils;
// The window's words, and the command line's.
mots_conseils conseils_fenetre();
mots_conseils conseils_terminal(const QString &dossier_liens);

// Set once the program has been asked to end: a print in progress gives up at its next wait.
extern std::atomic<bool> arret_demande;

// A folder by its name as the system gives it (bytes on Unix, where a name need not be valid
// in the system's encoding): whether it is one, and making it the working folder.
bool est_dossier(const QByteArray &nom);
bool va_dans_dossier(const QByteArray &nom);
