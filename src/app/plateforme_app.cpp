#include "app/plateforme_app.h"

#include "commun/plateforme.h"
#include "param/fichier_param.h"

#include <QCoreApplication>
#include <QDesktopServices>

std::function<void(const QUrl &adresse)> ouvre_adresse = [](const QUrl &adresse) {
    QDesktopServices::openUrl(adresse);
};

std::function<void()> fin_programme = [] {
    arret_demande = true;
    ferme_tout();
    // The event loop returns without handling anything more; the windows go with main().
    QCoreApplication::exit(0);
};
