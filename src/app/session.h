#pragma once

#include "app/rapport.h"
#include "app/recherche.h"
#include "param/reglages.h"
#include "printing/accents.h"

#include <QString>

#include <functional>
#include <optional>

// The till being set up, without a widget: its folder and parameter file, loading and saving
// them, the port the file keeps and the last printer the search found. The window shows what it
// says; the command line goes through the same steps.
class session_caisse
{
public:
    // Serial port of the receipt printer that the file keeps, 1 for "Com 1"; 0 until known. A load
    // reads it from record 70, a serial print on Com n makes it n, a save writes it.
    qint16 num_port = 0;

    // What a step has to say, and whether in red.
    struct dit
    {
        QString texte;
        bool erreur = false;
    };

    // No parameter file is to be opened (a folder that cannot be entered, a menu start without the
    // till's folder): why. The load then opens and creates nothing, and says this in red.
    void sans_fichier(const QString &pourquoi) { m_sans_fichier = pourquoi; }
    const QString &sans_fichier() const { return m_sans_fichier; }

    // The parameter file of the working folder, opened (created when missing) and read into r.
    // respire lets the window draw itself before the file is opened, and again before it is read.
    dit charge(reglages_imprimante &r, const std::function<void()> &respire = {});
    // Works on another till's folder from now on, remembered for this user, and loads its file.
    dit change_dossier(const QString &dossier, reglages_imprimante &r, const std::function<void()> &respire = {});
    // The parameter file's full path.
    static QString chemin_fichier();

    // Saves r, the port field taking num_port, and keeps it in the journal with comment ("fait
    // (« Valider »)"). Throws echec; what was written before stays.
    void sauve(const reglages_imprimante &r, const QString &comment, const std::function<void()> &respire = {});
    // What to say once "Valider" has saved r at heure: where, what waits for "Fin", and which Com
    // the file keeps when it is not the selected one (a test print on that one records it).
    QString dit_sauvegarde(const reglages_imprimante &r, const QString &heure) const;
    // The answers to the leave questions, for Orvalis. Throws echec.
    void ecrit_reponses(bool imprimante_branchee, bool usb, bool ticket_a_chaque_vente);

    // Said as soon as a Com other than the recorded one is checked: « Valider » keeps the recorded
    // one until a test ticket has gone out on the new one. Empty when there is nothing to say.
    QString dit_choix_port(int choisi, bool usb) const;

    // The Com a serial print goes to: the selected one, or num_port when none is.
    int port_envoi(int port_choisi) const;

    // A search has ended: what it found goes into r, num_port included, and is kept for "Remplir pour".
    void retient_trouvee(const bilan_recherche &b, reglages_imprimante &r);
    const bilan_recherche &trouvee() const { return m_trouvee; }
    // "Remplir pour": the preset nearest to the printer found, the port, speed or USB box it found
    // kept. What to say then.
    QString remplit_pour_trouvee(reglages_imprimante &r);
    // A preset has just been applied to r: the speed the printer answered at, when the preset set
    // another; nothing otherwise.
    std::optional<QString> vitesse_perdue(const reglages_imprimante &r) const;

    // The preset applied in this session ("Remplir pour" included), for the accents' numbering.
    std::optional<int> preset_applique;
    // The accent trial's line the user saw print right: the paper outweighs any numbering.
    struct ligne_vue_juste
    {
        int numero;
        std::optional<int> table;
        qint16 mode;
        QString texte; // "5 : ESC t 16 (Windows-1252), « 0 - Accents normaux »"
    };
    std::optional<ligne_vue_juste> vue_juste;
    // Line numero of r's accent trial printed right: its mode and table go into r, and it is kept
    // here and in the journal. Why not, when no box can take its table.
    std::optional<QString> retient_ligne_juste(reglages_imprimante &r, int numero);
    // What the report says beside the file for settings r: the port kept, the accents prediction,
    // the trial's line seen right.
    contexte_rapport pour_rapport(const reglages_imprimante &r) const;
    // What r's accent line will print, by the numbering of the printer as far as it is known:
    // the maker the search found, the preset applied, settings a preset explains.
    prevision_accents prevision(const reglages_imprimante &r) const;
    // The numbering of the printer as far as it is known, nullptr when nothing tells.
    const numerotation *numerotation_connue(const reglages_imprimante &r) const;

private:
    QString m_sans_fichier;
    bilan_recherche m_trouvee;
};
