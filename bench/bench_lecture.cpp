// The command line's floor: a QCoreApplication that opens the parameter file and reads one record.
// Built twice: on QtCore alone, and linked against Qt Widgets as the program is (nothing built).
#include <QCoreApplication>
#include <QFile>
#ifdef LIE_WIDGETS
#include <QWidget>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
#ifdef LIE_WIDGETS
    // Never true: keeps the libraries linked, as in the program.
    if (argc > 99)
        QWidget().show();
#endif
    QFile fichier(QStringLiteral("w_cai020.wdo"));
    if (!fichier.open(QIODevice::ReadOnly) || !fichier.seek(18 * 20))
        return 1;
    return fichier.read(20).size() == 20 ? 0 : 1;
}
