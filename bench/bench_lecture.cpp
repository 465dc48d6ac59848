// The command line's floor: a QCoreApplication that opens the parameter file and reads one record.
#include <QCoreApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QFile fichier(QStringLiteral("w_cai020.wdo"));
    if (!fichier.open(QIODevice::ReadOnly) || !fichier.seek(18 * 20))
        return 1;
    return fichier.read(20).size() == 20 ? 0 : 1;
}
