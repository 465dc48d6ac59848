#include "app/demarrage.h"
#include "app/fenetre_principale.h"
#include "app/form1.h"
#include "app/ligne_commande.h"
#include "app/plateforme_app.h"
#include "app/signaux.h"
#include "param/fichier_param.h"

#include "commun/plateforme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The arguments as the system gave them: a folder's name need not be valid text.
QList<QByteArray> arguments_bruts(int argc, char *argv[])
{
    QList<QByteArray> bruts;
    for (int i = 0; i < argc; ++i)
        bruts << QByteArray(argv[i]);
    return bruts;
}

// Over ssh or on a console: no screen the window could show on. Checked before Qt looks for one,
// which would abort with its own English words.
bool ecran_disponible()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    return false;
#else
    return true;
#endif
}

// The actions of the command line; nothing when the arguments ask for the window after all.
std::optional<int> actions(int argc, char *argv[])
{
    // Qt's own chatter stays off the streams that scripts read.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &texte) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
    });
    // No window, so no display, no platform plugin and no font; but a picture of the ticket needs
    // fonts, drawn off screen.
    std::unique_ptr<QCoreApplication> application;
    if (image_demandee(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    demarre_coeur();
    QTextStream sortie(stdout), erreurs(stderr);
    const demande_ligne_commande d = analyse_ligne_commande(QCoreApplication::arguments(), arguments_bruts(argc, argv));
    switch (d.quoi) {
    case demande_ligne_commande::genre::erreur:
        erreurs << d.erreur << "\n";
        return sortie_usage;
    case demande_ligne_commande::genre::aide:
        sortie << texte_aide();
        return sortie_ok;
    case demande_ligne_commande::genre::version:
        sortie << "imprimante_ticket " << QCoreApplication::applicationVersion() << "\n";
        return sortie_ok;
    case demande_ligne_commande::genre::actions:
        arret_par_signal();
        return execute_actions(d, sortie, erreurs);
    case demande_ligne_commande::genre::fenetre:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (sans_fenetre(argc, argv))
        if (const std::optional<int> code = actions(argc, argv))
            return *code;
    if (!ecran_disponible()) {
        std::fputs(texte_sans_ecran().toLocal8Bit().constData(), stderr);
        return sortie_usage;
    }
    QApplication application(argc, argv);
    demarre_application();

    const demande_ligne_commande d = analyse_ligne_commande(QApplication::arguments(), arguments_bruts(argc, argv));
    if (d.quoi == demande_ligne_commande::genre::erreur) {
        QTextStream(stderr) << d.erreur << "\n";
        return sortie_usage;
    }
    // Started from the menu, in a folder with no parameter file: the till's folder chosen last
    // time, if it still holds one.
    const depart_fenetre depart = entre_au_depart(d.dossier, d.dossier_brut, d.depuis_menu);
    auto *fenetre = new Form1;
    if (!depart.refus.isEmpty())
        fenetre->session().sans_fichier(depart.refus);
    fenetre->Form_Load();
    if (!depart.retenu.isEmpty())
        fenetre->etat(QStringLiteral("Dossier retenu : %1 (le dossier de départ n'a pas de %2). %3")
                          .arg(depart.retenu, nom_fichier_param, fenetre->ligne_etat->text()));
    const QScreen *ecran = fenetre->screen() ? fenetre->screen() : QGuiApplication::primaryScreen();
    const std::unique_ptr<QWidget> principale(fenetre_principale(fenetre, ecran->availableGeometry()));
    principale->show();
    // As if the window were closed: the job stops, its port is let go, the program ends.
    arret_par_signal([fenetre, fermee = QPointer<QWidget>(principale.get())] {
        fenetre->activites().termine_programme();
        if (fermee)
            fermee->close();
        QCoreApplication::quit();
    });
    return application.exec();
}
