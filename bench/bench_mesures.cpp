// Prints one table: start-up and peak memory against a bare Qt program, the load and the save
// of the settings with their file operations, and the serial test ticket against the line.
#include "app/form1.h"

#include "aides/dossier_temporaire.h"
#include "aides/pseudo_terminal.h"
#include "param/fichier_param.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QRadioButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct processus
{
    double ms;
    long ko; // peak resident memory
};

processus lance(const QByteArray &programme)
{
    const auto debut = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(programme.constData(), programme.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int etat = 0;
    struct rusage usage = {};
    wait4(pid, &etat, 0, &usage);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
        std::fprintf(stderr, "%s a échoué\n", programme.constData());
    return {ms, usage.ru_maxrss};
}

template <typename T>
T mediane(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void ligne(const QString &mesure, const QString &valeur, const QString &reference)
{
    const QString texte = QStringLiteral("| %1 | %2 | %3 |\n")
                              .arg(mesure.leftJustified(46), valeur.leftJustified(26), reference.leftJustified(38));
    std::fputs(texte.toUtf8().constData(), stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    dossier_temporaire dossier;
    dossier.ecrit_param({}, 694);

    ligne(QStringLiteral("Mesure"), QStringLiteral("Valeur"), QStringLiteral("Référence"));
    std::printf("|%s|%s|%s|\n", QByteArray(48, '-').constData(), QByteArray(28, '-').constData(), QByteArray(40, '-').constData());

    // Start-up and memory: whole processes, alternated so that both see the same machine.
    const QByteArray dossier_programmes = QCoreApplication::applicationDirPath().toLocal8Bit();
    std::vector<double> t_fenetre, t_plancher;
    std::vector<long> m_fenetre, m_plancher;
    const int tours = 21;
    for (int i = 0; i < tours; ++i) {
        const processus f = lance(dossier_programmes + "/bench_fenetre");
        const processus p = lance(dossier_programmes + "/bench_plancher");
        t_fenetre.push_back(f.ms);
        m_fenetre.push_back(f.ko);
        t_plancher.push_back(p.ms);
        m_plancher.push_back(p.ko);
    }
    const double tf = mediane(t_fenetre), tp = mediane(t_plancher);
    const long mf = mediane(m_fenetre), mp = mediane(m_plancher);
    ligne("Démarrage jusqu'à la fenêtre chargée (médiane)", QStringLiteral("%1 ms").arg(tf, 0, 'f', 1),
          QStringLiteral("programme Qt minimal %1 ms, x%2").arg(tp, 0, 'f', 1).arg(tf / tp, 0, 'f', 2));
    ligne("Mémoire résidente maximale (médiane)", QStringLiteral("%1 Mio").arg(mf / 1024.0, 0, 'f', 1),
          QStringLiteral("programme Qt minimal %1 Mio, x%2").arg(mp / 1024.0, 0, 'f', 1).arg(double(mf) / mp, 0, 'f', 2));

    // Load and save on the 694-record file.
    Form1 fenetre;
    const int appels = 500;
    compteurs = {};
    QElapsedTimer chrono;
    chrono.start();
    for (int i = 0; i < appels; ++i)
        fenetre.Form_Load();
    const double us_chargement = chrono.nsecsElapsed() / 1000.0 / appels;
    const compteurs_param apres_chargement = compteurs;
    compteurs = {};
    chrono.restart();
    for (int i = 0; i < appels; ++i)
        fenetre.sauve_param();
    const double us_sauvegarde = chrono.nsecsElapsed() / 1000.0 / appels;
    ligne("Form_Load, par appel", QStringLiteral("%1 µs").arg(us_chargement, 0, 'f', 1),
          QStringLiteral("%1 lectures, %2 écritures").arg(apres_chargement.lectures / appels).arg(apres_chargement.ecritures / appels));
    ligne("Form_Load, plancher", QStringLiteral("13 lectures"), QStringLiteral("une par enregistrement lu"));
    ligne("sauve_param, par appel", QStringLiteral("%1 µs").arg(us_sauvegarde, 0, 'f', 1),
          QStringLiteral("%1 lectures, %2 écritures").arg(compteurs.lectures / appels).arg(compteurs.ecritures / appels));
    ligne("sauve_param, plancher", QStringLiteral("9 lectures, 13 écritures"), QStringLiteral("une par enregistrement touché"));

    // The serial test ticket over a pseudo-terminal, with a reader that keeps up.
    pseudo_terminal pty(1);
    std::atomic<bool> fini = false;
    std::atomic<long> recus = 0;
    std::thread lecteur([&] {
        while (!fini) {
            const long n = pty.lis().size();
            recus += n;
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    fenetre.Command3_Click();
    fenetre.Check1->setChecked(true);
    fenetre.Option1[1]->setChecked(true);
    const int tickets = 50;
    chrono.restart();
    for (int i = 0; i < tickets; ++i)
        fenetre.btc_imp_Click();
    const double ms_ticket = chrono.nsecsElapsed() / 1e6 / tickets;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fini = true;
    lecteur.join();
    const long octets = recus / tickets;
    const double ms_ligne = octets * 10 * 1000.0 / 9600;
    ligne("Ticket de test série, temps du programme", QStringLiteral("%1 ms").arg(ms_ticket, 0, 'f', 2),
          QStringLiteral("ligne à 9600 bauds : %1 ms").arg(ms_ligne, 0, 'f', 1));
    ligne("Ticket de test série, taille", QStringLiteral("%1 octets").arg(octets),
          QStringLiteral("programme / ligne : %1 %").arg(100 * ms_ticket / ms_ligne, 0, 'f', 1));
    ferme_tout();
    return 0;
}
