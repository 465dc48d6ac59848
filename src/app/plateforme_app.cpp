#include "app/plateforme_app.h"

#include "commun/plateforme.h"
#include "param/fichier_param.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

std::function<void(const QUrl &adresse)> ouvre_adresse = [](const QUrl &adresse) {
    QDesktopServices::openUrl(adresse);
};

std::function<void()> fin_programme = [] {
    arret_demande = true;
    ferme_tout();
    // The event loop returns without handling anything more; the windows go with main().
    QCoreApplication::exit(0);
};

std::function<QString(QWidget *parent, const QString &depart)> choisit_dossier = [](QWidget *parent, const QString &depart) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Dossier de la caisse (où est w_cai020.wdo)"), depart);
};

namespace {

QSettings reglages_utilisateur()
{
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/imprimante_ticket/reglages.ini"),
                     QSettings::IniFormat);
}

} // namespace

QString dossier_retenu()
{
    return reglages_utilisateur().value(QStringLiteral("dossier")).toString();
}

void retiens_dossier(const QString &dossier)
{
    QSettings s = reglages_utilisateur();
    s.setValue(QStringLiteral("dossier"), dossier);
}

QString dossier_a_reprendre()
{
    const QString retenu = dossier_retenu();
    if (retenu.isEmpty() || QFileInfo::exists(nom_fichier_param) || !QFileInfo::exists(QDir(retenu).filePath(nom_fichier_param)))
        return {};
    return retenu;
}
