#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

// The command line: the window on a folder's parameter file, or actions run without a display
// for installers who set up many tills.
struct demande_ligne_commande
{
    enum class genre { fenetre, aide, version, actions, erreur };
    genre quoi = genre::fenetre;
    QString erreur; // for genre::erreur, in French

    QString dossier; // where w_cai020.wdo is; empty for the current folder
    QByteArray dossier_brut; // the same, as the system names it
    std::optional<int> modele; // 0 to 3, the preset buttons' order
    bool modele_auto = false;  // --modele auto: the preset nearest to the printer the search finds
    std::optional<int> port;
    bool usb = false;
    std::optional<QString> vitesse, parite, bits, stop, marge, avance;
    std::optional<int> accents;
    std::optional<bool> coupe;
    bool afficher = false, rechercher = false, valider = false, imprimer = false;
    bool essai_accents = false;
    std::optional<int> ligne_juste; // the accent trial's line that printed right
    std::optional<int> tiroir; // the drawer kick's pin, 2 or 5
    bool rapport = false;      // the report for support, on stdout, last
    std::optional<QString> apercu; // the test ticket's preview: "-" as text on stdout, else a PNG file
    int papier = 80;           // the paper's width for the preview, in mm
    bool a_blanc = false;
    bool depuis_menu = false; // started from the desktop menu: the window, on the remembered folder // say what --valider and the answers would change, write nothing
    std::optional<bool> imprimante_branchee, ticket_a_chaque_vente;
};

// Exit codes.
inline constexpr int sortie_ok = 0;
inline constexpr int sortie_echec = 1;
inline constexpr int sortie_usage = 2;

// Reads the arguments (the program's name first); checks every value, touching nothing. bruts
// are the same arguments as the system gave them, for a folder named in another encoding.
demande_ligne_commande analyse_ligne_commande(const QStringList &arguments, const QList<QByteArray> &bruts = {});
// Whether the arguments ask for something other than the window, before any application
// object exists: such a run needs no display.
bool sans_fenetre(int argc, char **argv);
// Whether they ask for a picture (--apercu FICHIER.png): fonts, so a QGuiApplication, even without a display.
bool image_demandee(int argc, char **argv);
QString texte_aide();
// Said when the window is asked for and there is no screen to show it on.
QString texte_sans_ecran();

// Runs the actions of a checked request; what it has to say goes to the two streams.
int execute_actions(const demande_ligne_commande &d, QTextStream &sortie, QTextStream &erreurs);
