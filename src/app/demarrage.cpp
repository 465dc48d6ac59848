#include "app/demarrage.h"

#include "commun/plateforme.h"
#include "dialogs/boite_standard.h"

#include <QApplication>

void demarre_application()
{
    QApplication::setApplicationName(QStringLiteral("imprimante_ticket"));
    QApplication::setApplicationVersion(QStringLiteral(IMPRIMANTE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("imprimante-ticket"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    boite_message = boite_standard;
}
