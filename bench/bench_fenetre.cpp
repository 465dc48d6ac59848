// The program's start as a user sees it, through the same start-up function as main: the
// settings window loaded from the file of the current folder, shown, and painted once; then it quits.
#include "app/demarrage.h"
#include "app/fenetre_principale.h"
#include "app/form1.h"

#include "premiere_peinture.h"

#include <QApplication>
#include <QScreen>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    demarre_application();
    auto *fenetre = new Form1;
    fenetre->Form_Load();
    const QScreen *ecran = fenetre->screen() ? fenetre->screen() : QGuiApplication::primaryScreen();
    const std::unique_ptr<QWidget> principale(fenetre_principale(fenetre, ecran->availableGeometry()));
    quitte_apres_premiere_peinture(principale.get());
    principale->show();
    return application.exec();
}
