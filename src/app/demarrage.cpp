#include "app/demarrage.h"

#include "commun/plateforme.h"
#include "dialogs/boite_standard.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void demarre_coeur()
{
    QCoreApplication::setApplicationName(QStringLiteral("imprimante_ticket"));
    QCoreApplication::setApplicationVersion(QStringLiteral(IMPRIMANTE_VERSION));
    charge_traductions();
}

void demarre_application()
{
    demarre_coeur();
    QGuiApplication::setDesktopFileName(QStringLiteral("imprimante-ticket"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    boite_message = boite_standard;
    // The plugins the program needs (platform, theme, input methods) are loaded by now. Its
    // pictures are raw pixels, and PNG is built into Qt: left in the path, the first picture the
    // style draws would make Qt open every image plugin (SVG, JPEG, GIF, ICO) for nothing.
    QCoreApplication::removeLibraryPath(QLibraryInfo::path(QLibraryInfo::PluginsPath));
}

void charge_traductions()
{
    static bool chargees = false;
    if (chargees)
        return;
    chargees = true;
    const QString dossier = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *module : {"qtbase_fr", "qtserialport_fr"}) {
        auto *traduction = new QTranslator(QCoreApplication::instance());
        if (traduction->load(QString::fromLatin1(module), dossier))
            QCoreApplication::installTranslator(traduction);
        else
            delete traduction;
    }
}
