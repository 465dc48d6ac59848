#pragma once

#include "commun/plateforme.h"

#include <exception>

// Thrown when the same operation of a print has failed three times in a row.
struct abandon_impression
{
};

// The print trap: a failed operation shows "Erreur de port" and is tried again; the third
// failure in a row abandons the print.
template <typename Operation>
auto essaie(Operation &&operation) -> decltype(operation())
{
    for (int essai = 1;; ++essai) {
        try {
            return operation();
        } catch (const std::exception &) {
            boite_message(QStringLiteral("Erreur de port"));
            if (essai == 3)
                throw abandon_impression{};
        }
    }
}
