#pragma once

#include "commun/echec.h"
#include "commun/plateforme.h"

#include <functional>

// Ends a print at once: the same operation has failed three times in a row, or the program is
// ending. Not an echec, so that no trap can mistake it for one more failure to try again. It
// never leaves the print: the print turns it into its result.
struct abandon_impression
{
    QString raison; // the last failure's text; empty when the program is ending
    genre_echec genre = genre_echec::arret;
    bool deja_dit = false; // its one message is shown already: nothing was tried three times
};

// Called between two texts of a print: the end of the program must not wait for the printer.
inline void verifie_arret()
{
    if (arret_demande)
        throw abandon_impression{};
}

// Between two tries of an operation, after its failure was said: nothing in the window, where
// reading the message paces the tries; a pause on the command line. Handed in by the print's caller.
using pause_essais = std::function<void(int essai)>;

// The print trap: a failed operation shows "Erreur de port", followed by its reason, and is
// tried again; the third failure in a row abandons the print. A wait given up because the
// program ends abandons it at once, silently.
template <typename Operation>
auto essaie(const pause_essais &pause, Operation &&operation) -> decltype(operation())
{
    for (int essai = 1;; ++essai) {
        try {
            return operation();
        } catch (const echec &e) {
            if (e.genre() == genre_echec::arret)
                throw abandon_impression{};
            boite_message(QStringLiteral("Erreur de port\n\n") + e.texte());
            verifie_arret();
            if (essai == 3)
                throw abandon_impression{e.texte(), e.genre()};
            if (pause)
                pause(essai);
            verifie_arret();
        }
    }
}
