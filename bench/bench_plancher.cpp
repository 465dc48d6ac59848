// The floor of any Qt Widgets program: one label shown and painted once, then quit. With
// --grand, the label fills a window of the settings window's size: a second yardstick.
#include "premiere_peinture.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel etiquette(QStringLiteral("Imprimante Ticket"));
    if (QApplication::arguments().contains(QStringLiteral("--grand")))
        etiquette.resize(1018, 712);
    quitte_apres_premiere_peinture(&etiquette);
    etiquette.show();
    return application.exec();
}
