// Run by tst_fichier_param and killed at a random instant: lengthens a short parameter file by a
// write far past its end, again and again.
#include "param/fichier_param.h"

#include "commun/echec.h"

#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    const int enr = argc > 1 ? std::atoi(argv[1]) : 50000;
    for (;;) {
        {
            QFile f(nom_fichier_param);
            if (!f.open(QIODevice::ReadWrite) || !f.resize(longueur_enr))
                return 3;
        }
        try {
            ouvre_param();
            enr_entier(QStringLiteral("fin"));
            ecrit_enr(enr);
        } catch (const echec &e) {
            std::fprintf(stderr, "%s\n", e.texte().toUtf8().constData());
            return 2;
        }
        std::fputs("x", stdout);
        std::fflush(stdout);
    }
}
