// Any request code and text for the message dialog: the parsing keeps every character of the
// text, the button set is what the flags leave, and no key or answer misbehaves.
#include "dialogs/requete_message.h"

#include <cstdint>
#include <cstring>

namespace {
void exige(bool condition)
{
    if (!condition)
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille < 4)
        return 0;
    qint32 type;
    std::memcpy(&type, donnees, 4);
    const QString texte = QString::fromUtf8(reinterpret_cast<const char *>(donnees + 4), qsizetype(taille - 4));

    const requete_message r = analyse_requete(type, texte);
    const QString sans_marque = r.recherche ? texte.mid(1) : texte;
    exige(r.recherche == texte.startsWith(u'*'));
    if (r.saisie && sans_marque.contains(u'|'))
        exige(r.message + u'|' + r.texte_saisie == sans_marque);
    else
        exige(r.message == sans_marque && r.texte_saisie.isEmpty());
    exige(type < 0 || (r.jeu >= 0 && r.jeu <= type));
    exige(r.saisie || (!r.masque && r.mode_saisie == saisie_libre) || type > 128);
    for (const auto &[action, gauche] : boutons_du_jeu(r.jeu))
        exige(gauche >= 0 && gauche < 6735);

    for (QChar c : texte) {
        const decision_touche d = touche_saisie(r.mode_saisie, c.unicode());
        exige(!(d.refusee && d.action));
        touche_dialogue(r.jeu, c.unicode());
    }
    for (int a = 0; a <= int(action_message::bt_rech); ++a) {
        const reponse_message rep = reponse(action_message(a), r.texte_saisie, r.message);
        exige(rep.type >= 1 && rep.type <= 18);
    }
    return 0;
}
