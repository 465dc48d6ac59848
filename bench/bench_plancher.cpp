// The floor of any Qt Widgets program: one label shown, then quit.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel etiquette(QStringLiteral("Imprimante Ticket"));
    etiquette.show();
    QApplication::processEvents();
    return 0;
}
