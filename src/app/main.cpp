#include "app/demarrage.h"
#include "app/fenetre_principale.h"
#include "app/form1.h"
#include "app/ligne_commande.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTextStream>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // An action needs no display: none is looked for, and Qt's own chatter stays off the
    // streams that scripts read.
    if (sans_fenetre(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &texte) {
            if (type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
        });
    }
    QApplication application(argc, argv);
    demarre_application();

    QTextStream sortie(stdout), erreurs(stderr);
    const demande_ligne_commande d = analyse_ligne_commande(QApplication::arguments());
    switch (d.quoi) {
    case demande_ligne_commande::genre::erreur:
        erreurs << d.erreur << "\n";
        return sortie_usage;
    case demande_ligne_commande::genre::aide:
        sortie << texte_aide();
        return sortie_ok;
    case demande_ligne_commande::genre::version:
        sortie << "imprimante_ticket " << QApplication::applicationVersion() << "\n";
        return sortie_ok;
    case demande_ligne_commande::genre::actions:
        return execute_actions(d, sortie, erreurs);
    case demande_ligne_commande::genre::fenetre:
        break;
    }
    if (!d.dossier.isEmpty())
        QDir::setCurrent(d.dossier);
    auto *fenetre = new Form1;
    fenetre->Form_Load();
    const QScreen *ecran = fenetre->screen() ? fenetre->screen() : QGuiApplication::primaryScreen();
    const std::unique_ptr<QWidget> principale(fenetre_principale(fenetre, ecran->availableGeometry()));
    principale->show();
    return application.exec();
}
