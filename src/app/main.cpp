#include "app/form1.h"

#include "commun/plateforme.h"
#include "dialogs/boite_standard.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("imprimante_ticket"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    boite_message = boite_standard;

    Form1 fenetre;
    fenetre.Form_Load();
    fenetre.show();
    return application.exec();
}
