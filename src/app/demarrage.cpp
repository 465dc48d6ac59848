#include "app/demarrage.h"

#include "commun/plateforme.h"
#include "dialogs/boite_standard.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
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
    // Menus, the report, the trial's question and the file dialogs look like the main window.
    QApplication::setPalette(palette_claire());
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

QPalette palette_claire()
{
    QPalette p = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    for (QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(groupe, QPalette::Window, Qt::white);
        p.setColor(groupe, QPalette::Button, Qt::white);
        p.setColor(groupe, QPalette::Base, Qt::white);
        p.setColor(groupe, QPalette::AlternateBase, QColor(245, 245, 245));
        p.setColor(groupe, QPalette::WindowText, Qt::black);
        p.setColor(groupe, QPalette::Text, Qt::black);
        p.setColor(groupe, QPalette::ButtonText, Qt::black);
        p.setColor(groupe, QPalette::ToolTipBase, QColor(255, 255, 220));
        p.setColor(groupe, QPalette::ToolTipText, Qt::black);
        p.setColor(groupe, QPalette::PlaceholderText, QColor(110, 110, 110));
        // The style draws focus marks and selections in this colour: a dark one shows clearly on white.
        p.setColor(groupe, QPalette::Highlight, QColor(0, 90, 200));
        p.setColor(groupe, QPalette::HighlightedText, Qt::white);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Button, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    return p;
}
