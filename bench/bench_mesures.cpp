// Prints one table: start-up to the first paint and peak memory against two bare Qt programs (a
// label, and a label of the window's size), instruction counts under callgrind, the load and the
// save of the settings with their file operations, and the serial test ticket against the line.
#include "app/form1.h"

#include "aides/dossier_temporaire.h"
#include "aides/pseudo_terminal.h"
#include "param/fichier_param.h"
#include "printing/mscomm.h"
#include "printing/ports.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct processus
{
    double ms;     // wall time, start to exit
    double cpu_ms; // user and system time
    long ko;       // peak resident memory
};

processus lance(const QByteArray &programme, std::vector<const char *> arguments = {})
{
    arguments.insert(arguments.begin(), programme.constData());
    arguments.push_back(nullptr);
    // The table so far leaves now: a child would print it again.
    std::fflush(stdout);
    const auto debut = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // What the command line prints stays out of the table.
        if (!freopen("/dev/null", "w", stdout))
            _exit(126);
        execv(programme.constData(), const_cast<char *const *>(arguments.data()));
        _exit(127);
    }
    int etat = 0;
    struct rusage usage = {};
    wait4(pid, &etat, 0, &usage);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
        std::fprintf(stderr, "%s a échoué\n", programme.constData());
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
                       + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    return {ms, cpu, usage.ru_maxrss};
}

template <typename T>
T mediane(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// "x1.91 [1.80-2.05]": the median of the ratios of pairs run one after the other, and their range.
QString rapport(const std::vector<double> &rapports)
{
    const auto [bas, haut] = std::minmax_element(rapports.begin(), rapports.end());
    return QStringLiteral("x%1 [%2-%3]").arg(mediane(rapports), 0, 'f', 2).arg(*bas, 0, 'f', 2).arg(*haut, 0, 'f', 2);
}

// Instructions run by a whole process under callgrind, or 0 without valgrind.
double instructions(const QByteArray &programme, const char *argument = nullptr)
{
    QProcess p;
    QStringList arguments{"--tool=callgrind", "--callgrind-out-file=/dev/null", QString::fromLocal8Bit(programme)};
    if (argument)
        arguments << QString::fromLatin1(argument);
    p.start(QStringLiteral("valgrind"), arguments);
    if (!p.waitForFinished(600000))
        return 0;
    const QRegularExpression collecte(QStringLiteral("Collected : ([0-9]+)"));
    const QRegularExpressionMatch m = collecte.match(QString::fromLocal8Bit(p.readAllStandardError()));
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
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
    // The children start on the platform given (offscreen unless told otherwise); this program
    // itself needs none.
    const QByteArray plateforme = qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : QByteArray("offscreen");
    dossier_temporaire dossier;
    dossier.ecrit_param({}, 694);
    if (plateforme == "offscreen") {
        // A full-HD screen, as on a till, so that the window opens as designed and not in the
        // scroll area a small screen would need.
        QFile ecran(dossier.chemin(QStringLiteral("ecran.json")));
        ecran.open(QIODevice::WriteOnly);
        ecran.write(R"({"screens": [{"name": "ecran", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        ecran.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(ecran.fileName()));
    } else {
        qputenv("QT_QPA_PLATFORM", plateforme);
    }
    QApplication application(argc, argv);
    const bool demarrage_seul = QApplication::arguments().contains(QStringLiteral("--demarrage-seul"));

    if (!demarrage_seul) {
        ligne(QStringLiteral("Mesure"), QStringLiteral("Valeur"), QStringLiteral("Référence"));
        std::printf("|%s|%s|%s|\n", QByteArray(48, '-').constData(), QByteArray(28, '-').constData(), QByteArray(40, '-').constData());
    }

    // Start-up to the first paint and memory: whole processes, the program and its two
    // yardsticks run one after the other in each round so that all see the same machine.
    const QByteArray dossier_programmes = QCoreApplication::applicationDirPath().toLocal8Bit();
    const QByteArray fenetre_prog = dossier_programmes + "/bench_fenetre", plancher = dossier_programmes + "/bench_plancher";
    std::vector<double> t_f, c_f, r_p, r_g, rc_p, m_f, rm_p, rm_g, t_p, t_g;
    const int tours = qEnvironmentVariableIntValue("TOURS") > 0 ? qEnvironmentVariableIntValue("TOURS") : 21;
    for (int i = 0; i < tours; ++i) {
        const processus f = lance(fenetre_prog);
        const processus p = lance(plancher);
        const processus g = lance(plancher, {"--grand"});
        t_f.push_back(f.ms);
        c_f.push_back(f.cpu_ms);
        t_p.push_back(p.ms);
        t_g.push_back(g.ms);
        r_p.push_back(f.ms / p.ms);
        r_g.push_back(f.ms / g.ms);
        rc_p.push_back(f.cpu_ms / std::max(p.cpu_ms, 0.001));
        m_f.push_back(f.ko);
        rm_p.push_back(double(f.ko) / p.ko);
        rm_g.push_back(double(f.ko) / g.ko);
    }
    const QString nom = QString::fromLatin1(plateforme);
    ligne(QStringLiteral("Démarrage à la 1re peinture, %1 (méd. de %2)").arg(nom).arg(tours),
          QStringLiteral("%1 ms, CPU %2 ms").arg(mediane(t_f), 0, 'f', 1).arg(mediane(c_f), 0, 'f', 1),
          QStringLiteral("étiquette %1 ms : %2").arg(mediane(t_p), 0, 'f', 1).arg(rapport(r_p)));
    ligne(QStringLiteral("  idem, contre une étiquette de la taille de la fenêtre"), QStringLiteral("CPU : %1").arg(rapport(rc_p)),
          QStringLiteral("grande étiquette %1 ms : %2").arg(mediane(t_g), 0, 'f', 1).arg(rapport(r_g)));
    ligne(QStringLiteral("Mémoire résidente maximale, %1").arg(nom), QStringLiteral("%1 Mio").arg(mediane(m_f) / 1024.0, 0, 'f', 1),
          QStringLiteral("étiquette %1, grande %2").arg(rapport(rm_p), rapport(rm_g)));
    if (demarrage_seul)
        return 0;

    // The command line over ssh: no window, so no more than a Qt program that reads one record,
    // bar what linking the window's libraries costs (the same program linked against them).
    // Paired run by run.
    const QByteArray programme = dossier_programmes + "/imprimante_ticket", lecture = dossier_programmes + "/bench_lecture",
                     liee = dossier_programmes + "/bench_lecture_liee";
    qunsetenv("DISPLAY");
    for (const char *action : {"--afficher", "--valider", static_cast<const char *>(nullptr)}) {
        std::vector<double> t, r_t, r_m;
        std::vector<long> m;
        for (int i = 0; i < tours; ++i) {
            const processus c = action ? lance(programme, {action}) : lance(liee);
            const processus l = lance(lecture);
            t.push_back(c.ms);
            m.push_back(c.ko);
            r_t.push_back(c.ms / l.ms);
            r_m.push_back(double(c.ko) / l.ko);
        }
        ligne(action ? QStringLiteral("Ligne de commande %1 (méd. de %2)").arg(QLatin1String(action)).arg(tours)
                     : QStringLiteral("  plancher : la lecture liée à Qt Widgets"),
              QStringLiteral("%1 ms, %2 Mio").arg(mediane(t), 0, 'f', 1).arg(mediane(m) / 1024.0, 0, 'f', 1),
              QStringLiteral("lecture : %1, mém. %2").arg(rapport(r_t), rapport(r_m)));
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("valgrind")).isEmpty()) {
        const double i_f = instructions(fenetre_prog), i_p = instructions(plancher);
        if (i_f > 0 && i_p > 0)
            ligne(QStringLiteral("Instructions jusqu'à la 1re peinture (callgrind)"), QStringLiteral("%1 M").arg(i_f / 1e6, 0, 'f', 1),
                  QStringLiteral("étiquette %1 M : x%2").arg(i_p / 1e6, 0, 'f', 1).arg(i_f / i_p, 0, 'f', 2));
    }

    // The printer search over pseudo-terminals: 1, 4 and 12 silent ports, and 12 with a printer
    // answering at 9600 on the last, paired round by round against one silent port.
    {
        std::vector<double> un, r_quatre, r_douze, r_trouvee;
        const int tours_recherche = std::min(tours, 7);
        const std::atomic<bool> jamais = false;
        const fabrique_port port_reel = [] { return std::unique_ptr<port_serie>(std::make_unique<MSComm>()); };
        const auto cherche = [&](int nombre, bool imprimante) {
            std::vector<std::unique_ptr<pseudo_terminal>> ptys;
            QList<port_a_essayer> ports;
            for (int k = 1; k <= nombre; ++k) {
                ptys.push_back(std::make_unique<pseudo_terminal>(k));
                ports << port_a_essayer{k, ptys.back()->esclave()};
            }
            std::atomic<bool> fini = false;
            std::thread reponses;
            if (imprimante) {
                // An ESC/POS printer at 9600 bauds: its state, and who it is.
                reponses = std::thread([&, pty = ptys.back().get()] {
                    QByteArray recu;
                    while (!fini) {
                        recu += pty->lis();
                        struct termios t = {};
                        const bool accord = tcgetattr(pty->esclave_fd(), &t) == 0 && cfgetospeed(&t) == B9600;
                        while (recu.size() >= 3) {
                            const char n = recu[2];
                            const bool etat = recu[0] == 16 && recu[1] == 4, gs_i = recu[0] == 0x1d && recu[1] == 0x49;
                            recu.remove(0, 3);
                            if (accord && etat)
                                pty->ecris("\x12");
                            else if (accord && gs_i)
                                pty->ecris(n == 66 ? QByteArray("_EPSON", 7) : n == 67 ? QByteArray("_TM-T20II", 10) : QByteArray(1, '\x20'));
                        }
                        std::this_thread::sleep_for(std::chrono::microseconds(500));
                    }
                });
            }
            QElapsedTimer chrono;
            chrono.start();
            const bool trouvee = cherche_imprimante(port_reel, ports, [](const QString &) {}, jamais).has_value();
            const double ms = chrono.nsecsElapsed() / 1e6;
            fini = true;
            if (reponses.joinable())
                reponses.join();
            if (trouvee != imprimante)
                std::fprintf(stderr, "recherche : résultat inattendu\n");
            return ms;
        };
        for (int i = 0; i < tours_recherche; ++i) {
            const double t1 = cherche(1, false), t4 = cherche(4, false), t12 = cherche(12, false), t12i = cherche(12, true);
            un.push_back(t1);
            r_quatre.push_back(t4 / t1);
            r_douze.push_back(t12 / t1);
            r_trouvee.push_back(t12i / t1);
        }
        ligne(QStringLiteral("Recherche, 1 port muet (méd. de %1)").arg(tours_recherche), QStringLiteral("%1 ms").arg(mediane(un), 0, 'f', 0),
              QStringLiteral("8 vitesses x 300 ms au plus"));
        ligne(QStringLiteral("  4 ports muets, 12 ports muets"), QStringLiteral("%1, %2").arg(rapport(r_quatre), rapport(r_douze)),
              QStringLiteral("contre 1 port muet"));
        ligne(QStringLiteral("  imprimante à 9600 sur le 12e port"), rapport(r_trouvee), QStringLiteral("contre 1 port muet, identité comprise"));
    }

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
