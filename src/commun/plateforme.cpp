#include "commun/plateforme.h"

#include <QDebug>

std::function<void(const QString &texte)> boite_message = [](const QString &texte) {
    qWarning().noquote() << titre_programme << ":" << texte;
};

std::atomic<bool> arret_demande = false;
