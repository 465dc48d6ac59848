// Draws the windows into PNG files under the offscreen platform, for the README and for review:
// capture <folder>. Run from a folder holding the parameter file to show.
#include "app/form1.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QDir sortie(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    Form1 fenetre;
    fenetre.Form_Load();
    fenetre.show();
    QApplication::processEvents();
    fenetre.grab().save(sortie.filePath(QStringLiteral("form1.png")));
    return 0;
}
