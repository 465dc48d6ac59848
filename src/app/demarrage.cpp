#include "app/demarrage.h"

#include "commun/plateforme.h"
#include "dialogs/boite_standard.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void demarre_application()
{
    QApplication::setApplicationName(QStringLiteral("imprimante_ticket"));
    QApplication::setApplicationVersion(QStringLiteral(IMPRIMANTE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("imprimante-ticket"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    charge_traductions();
    boite_message = boite_standard;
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
