// Run by tst_fichier_param inside a small tmpfs of its own: fills the disk, then asks for a
// record far past the end of the parameter file, and reports what is left.
#include "param/fichier_param.h"

#include "commun/echec.h"

#include <QFile>

#include <cstdio>

int main()
{
    QByteArray avant;
    for (int n = 1; n <= 50; ++n)
        avant += QByteArray(20, char('A' + n % 26));
    {
        QFile f(nom_fichier_param);
        if (!f.open(QIODevice::WriteOnly) || f.write(avant) != avant.size())
            return 3;
    }
    {
        // Every page left goes to another file: the next lengthening runs out of room midway.
        QFile remplissage(QStringLiteral("remplissage"));
        if (!remplissage.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return 3;
        const QByteArray bloc(512, 'x');
        while (remplissage.write(bloc) == bloc.size()) {
        }
    }
    QString message = QStringLiteral("aucun échec");
    try {
        ouvre_param();
        enr_entier(QStringLiteral("ecrit"));
        ecrit_enr(694);
    } catch (const echec &e) {
        message = e.texte();
    }
    ferme_tout();
    QFile f(nom_fichier_param);
    f.open(QIODevice::ReadOnly);
    const QByteArray apres = f.readAll();
    std::printf("%s\n%lld\n%d\n", message.toUtf8().constData(), static_cast<long long>(apres.size()),
                int(apres.left(avant.size()) == avant));
    return 0;
}
