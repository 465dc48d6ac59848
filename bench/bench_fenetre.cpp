// The program's start as a user sees it: the settings window loaded from the file of the current
// folder and shown; then it quits.
#include "app/form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Form1 fenetre;
    fenetre.Form_Load();
    fenetre.show();
    QApplication::processEvents();
    return 0;
}
