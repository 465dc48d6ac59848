#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

// The request that a caller hands to the message dialog, and its answer. msg_type holds the
// button set plus flags on entry and the answer on return; msg_texte the message (with its
// markers) on entry and the text answer on return.
extern qint32 msg_type;
extern QString msg_texte;

enum class action_message { command3D0, command3D1, command3D2, command3D3, command3D4, command3D5, command3D6, bt_rech };

inline constexpr int saisie_libre = 0;
inline constexpr int saisie_majuscules = 1000;
inline constexpr int saisie_numerique = 10000;

// What the dialog shows for a request.
struct requete_message
{
    int jeu = 0;                 // button set left once the flags are taken off
    bool masque = false;         // entry shown as "*"
    int mode_saisie = saisie_libre;
    bool saisie = false;         // entry box shown
    bool recherche = false;      // search button shown
    QString message;
    QString texte_saisie;        // initial content of the entry box
};
requete_message analyse_requete(qint32 type, const QString &texte);

// The buttons of a set with their left edge in twips.
std::vector<std::pair<action_message, double>> boutons_du_jeu(int jeu);

struct reponse_message
{
    qint32 type;
    QString texte;
};
// The answer that an action writes, given the entry box's text and the message as displayed.
reponse_message reponse(action_message action, const QString &saisie, const QString &message);

// Key codes as the dialog sees them.
inline constexpr int touche_tab = 9;
inline constexpr int touche_retour_arriere = 8;
inline constexpr int touche_entree = 13;
inline constexpr int touche_echap = 27;

// Keys handled by the dialog before the control with the focus.
std::optional<action_message> touche_dialogue(int jeu, int touche);

// The entry box's own handling of a key that the dialog left alone.
struct decision_touche
{
    bool refusee = false;               // beep, nothing inserted
    std::optional<QChar> remplacement;  // inserted in place of the typed character
    std::optional<action_message> action;
};
decision_touche touche_saisie(int mode_saisie, int touche);
