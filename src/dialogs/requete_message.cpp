/*
 * Decodes a message-dialog request, given as a numeric type and a text, into what the dialog
 * shows, and maps button sets, actions and keys to their effects. analyse_requete runs first, and
 * its jeu selects the buttons from boutons_du_jeu. Each button press or key becomes an
 * action_message, which reponse turns into the type and text handed back. msg_type and msg_texte
 * carry the request in and the answer out between caller and dialog.
 */
#include "dialogs/requete_message.h"

#include "commun/nombre.h"

qint32 msg_type = 0;
QString msg_texte;

requete_message analyse_requete(qint32 type, const QString &texte)
{
    requete_message r;
    r.message = texte;
    // A leading '*' asks for the search button and is removed from the displayed message.
    if (r.message.startsWith(u'*')) {
        r.recherche = true;
        r.message.remove(0, 1);
    }
    // Each flag is taken off only when what is left is strictly greater than it.
    qint64 reste = type;
    // Example: type 11133 loses 10000 (numeric entry), then loses 1000 (upper case, which replaces
    // numeric in mode_saisie), then loses 128 (entry box shown), leaving jeu 5.
    if (reste > 100000) {
        reste -= 100000;
        r.masque = true;
    }
    if (reste > 10000) {
        reste -= 10000;
        r.mode_saisie = saisie_numerique;
    }
    if (reste > 1000) {
        reste -= 1000;
        r.mode_saisie = saisie_majuscules;
    }
    if (reste > 128) {
        reste -= 128;
        r.saisie = true;
        // Text after the first '|' becomes the entry's initial content. Without a '|', the entry
        // starts empty and the whole message is shown.
        const qsizetype barre = r.message.indexOf(u'|');
        if (barre >= 0) {
            r.texte_saisie = r.message.mid(barre + 1);
            r.message.truncate(barre);
        }
    }
    r.jeu = int(reste);
    return r;
}

std::vector<std::pair<action_message, double>> boutons_du_jeu(int jeu)
{
    using a = action_message;
    // Only sets 0, 1, 4 and 14 have buttons; any other jeu, such as the 5 from the example above,
    // shows none.
    switch (jeu) {
    case 0:
        return {{a::command3D0, 5100}};
    case 1:
        return {{a::command3D3, 3960}, {a::command3D1, 5100}};
    case 4:
        return {{a::command3D2, 3960}, {a::command3D1, 5100}};
    case 14:
        return {{a::command3D4, 540}, {a::command3D6, 1680}, {a::command3D5, 6060}};
    default:
        return {};
    }
}

reponse_message reponse(action_message action, const QString &saisie, const QString &message)
{
    switch (action) {
    case action_message::command3D0:
        return {1, sans_espaces(saisie)};
    case action_message::command3D1:
        return {6, saisie};
    case action_message::command3D2:
        return {7, message};
    case action_message::command3D3:
        return {2, QString()};
    case action_message::command3D4:
        return {17, message};
    case action_message::command3D5:
        return {18, message};
    case action_message::command3D6:
        return {16, message};
    case action_message::bt_rech:
        // Same type as command3D0, but a trailing '*' on the trimmed entry marks the answer as a
        // search.
        return {1, sans_espaces(saisie) + u'*'};
    }
    // Reached only for a value outside the enumerators; it gives the same answer as command3D3.
    return {2, QString()};
}

std::optional<action_message> touche_dialogue(int jeu, int touche)
{
    // Enter is taken by the dialog only in sets 4 and 0; in other sets it goes on to the focused
    // control. Escape maps to command3D3 in every set.
    if (touche == touche_entree && jeu == 4)
        return action_message::command3D1;
    if (touche == touche_entree && jeu == 0)
        return action_message::command3D0;
    if (touche == touche_echap)
        return action_message::command3D3;
    return std::nullopt;
}

decision_touche touche_saisie(int mode_saisie, int touche)
{
    decision_touche d;
    // Control keys skip both the numeric filter and the upper-case replacement.
    const bool commande = touche == touche_tab || touche == touche_retour_arriere || touche == touche_echap || touche == touche_entree;
    // The key code is taken as one UTF-16 unit; numeric mode accepts only digits, '.' and ','.
    if (mode_saisie == saisie_numerique && !commande && !QStringLiteral("0123456789.,").contains(QChar(touche))) {
        d.refusee = true;
        return d;
    }
    if (mode_saisie == saisie_majuscules && !commande) {
        const QChar majuscule = QChar(touche).toUpper();
        // A replacement is given only when upper-casing changes the character: 'a' gives 'A',
        // while 'A' gives none.
        if (majuscule != QChar(touche))
            d.remplacement = majuscule;
    }
    // Unlike touche_dialogue, Enter here gives command3D0 whatever the set.
    if (touche == touche_entree)
        d.action = action_message::command3D0;
    else if (touche == touche_echap)
        d.action = action_message::command3D3;
    return d;
}
