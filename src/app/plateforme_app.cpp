/*
 * Holds the hooks that tests replace (opening an address, ending the program, and the two file
 * dialogs) and the per-user memory of the till's folder. That folder is kept under the key
 * "dossier" in an INI file in the generic configuration location. dossier_retenu and
 * retiens_dossier read and write it. dossier_a_reprendre and entre_au_depart use it, together with
 * the bare name nom_fichier_param in the current folder, to decide where the window starts.
 * entre_au_depart moves the process's current folder, so later uses of that bare name resolve
 * against the folder it chose.
 */
#include "app/plateforme_app.h"

#include "commun/plateforme.h"
#include "param/fichier_param.h"
#include "commun/raison.h"

#include <cerrno>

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
    // A folder is chosen, but its w_cai020.wdo shows, so that the user sees the till's folder.
    QFileDialog dialogue(parent, QStringLiteral("Dossier de la caisse (où est w_cai020.wdo)"), depart);
    dialogue.setObjectName(QStringLiteral("choix_dossier"));
    dialogue.setFileMode(QFileDialog::Directory);
    // ShowDirsOnly is turned off so the name filter below can list the parameter file inside
    // folders, while Directory mode still returns only a folder; the Qt dialog is used rather than
    // the system's.
    dialogue.setOption(QFileDialog::ShowDirsOnly, false);
    dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
    dialogue.setNameFilter(QStringLiteral("Fichier de paramètres d'Orvalis (%1)").arg(nom_fichier_param));
    // Cancelling, or accepting with nothing selected (value(0) on an empty list), both give an
    // empty string, which callers read as "no choice".
    return dialogue.exec() == QDialog::Accepted ? dialogue.selectedFiles().value(0) : QString();
};

std::function<QString(QWidget *parent, const QString &propose)> choisit_fichier_rapport = [](QWidget *parent, const QString &propose) {
    QFileDialog dialogue(parent, QStringLiteral("Enregistrer le rapport pour l'assistance"), propose);
    dialogue.setObjectName(QStringLiteral("choix_fichier_rapport"));
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
    dialogue.setNameFilter(QStringLiteral("Texte (*.txt)"));
    dialogue.setDefaultSuffix(QStringLiteral("txt"));
    // Only the file-name part of propose goes into the name box; the dialog was opened with the
    // whole path as its start.
    dialogue.selectFile(QFileInfo(propose).fileName());
    return dialogue.exec() == QDialog::Accepted ? dialogue.selectedFiles().value(0) : QString();
};

namespace {

// Each call builds a fresh QSettings on the same INI path, so a value written through one object
// is read back by the next call.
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
    // The value reaches the INI file when s is destroyed at the end of this function, since
    // QSettings writes pending changes on destruction.
    QSettings s = reglages_utilisateur();
    s.setValue(QStringLiteral("dossier"), dossier);
}

QString dossier_a_reprendre()
{
    const QString retenu = dossier_retenu();
    // The working folder wins when it already holds the parameter file. Example: nothing in the
    // working folder, and the remembered folder still holding the file, gives the remembered
    // folder; a remembered folder whose file is gone gives empty.
    if (retenu.isEmpty() || QFileInfo::exists(nom_fichier_param) || !QFileInfo::exists(QDir(retenu).filePath(nom_fichier_param)))
        return {};
    return retenu;
}

depart_fenetre entre_au_depart(const QString &dossier, const QByteArray &dossier_brut, bool depuis_menu)
{
    depart_fenetre d;
    // The raw bytes are what is entered, while the readable name only serves the message; errno is
    // read right after the failing move. In both outcomes retenu stays empty.
    if (!dossier.isEmpty()) {
        if (!va_dans_dossier(dossier_brut))
            d.refus = QStringLiteral("Impossible d'entrer dans le dossier %1 : %2. Aucun fichier n'a été ouvert ni créé ; "
                                     "choisissez le dossier de la caisse.")
                          .arg(dossier, raison_systeme(errno));
        return d;
    }
    const QString retenu = dossier_retenu();
    const bool retenu_tient = !retenu.isEmpty() && QFileInfo::exists(QDir(retenu).filePath(nom_fichier_param));
    // From the menu, a remembered folder holding the file is taken even over a launch folder that
    // has one. Otherwise the launch folder is kept only when it holds the file, and refus is set
    // when it does not. retenu is the absolute path after the move.
    if (depuis_menu) {
        if (retenu_tient && QDir::setCurrent(retenu))
            d.retenu = QDir::currentPath();
        else if (!QFileInfo::exists(nom_fichier_param))
            d.refus = QStringLiteral("Aucun fichier de paramètres de la caisse (%1) dans %2 : rien n'a été créé. "
                                     "Choisissez le dossier d'Orvalis.")
                          .arg(nom_fichier_param, QDir::currentPath());
        return d;
    }
    // A direct start moves only when dossier_a_reprendre names a folder; otherwise d stays empty
    // and the launch folder is kept.
    if (const QString reprendre = dossier_a_reprendre(); !reprendre.isEmpty() && QDir::setCurrent(reprendre))
        d.retenu = QDir::currentPath();
    return d;
}
