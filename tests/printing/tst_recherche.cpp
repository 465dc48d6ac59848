#include "app/mots.h"
#include "app/form1.h"
#include "app/plateforme_app.h"
#include "app/recherche.h"

#include "aides/travail_fini.h"
#include "aides/crochet.h"
#include "aides/dossier_temporaire.h"
#include "aides/faux_port.h"
#include "aides/messages.h"
#include "aides/modal.h"
#include "aides/ecoute_pty.h"
#include "aides/programme.h"
#include "aides/pseudo_terminal.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"
#include "printing/identite.h"
#include "printing/mscomm.h"
#include "printing/ports.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

#include <termios.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// An ESC/POS printer on a pseudo-terminal: it answers DLE EOT 1, 2 and 4 with the chosen status
// bytes, and GS I n with what it is given for n, only when the line speed the program set
// matches its own. Requests are found wherever they stand, a ticket's bytes before them or not.
// It listens on a thread of its own and answers as soon as a request arrives, whatever the
// program's thread is doing: no timer of the test's own stands between a request and its answer.
class imprimante_factice
{
public:
    imprimante_factice(pseudo_terminal &pty, qint32 vitesse, QByteArray etats = QByteArray("\x12\x12\x12"),
                       QMap<int, QByteArray> identite = {})
        : m_pty(pty), m_vitesse(vitesse), m_etats(etats), m_identite(identite)
    {
    }
    // Not a printer: answers every request, at every speed, with the next bytes of a sequence.
    imprimante_factice(pseudo_terminal &pty, QList<QByteArray> suite)
        : m_pty(pty), m_vitesse(0), m_suite(suite)
    {
    }
    // Every byte the program sent.
    QByteArray recu() const { return m_ecoute.recu(); }

private:
    void repond(const QByteArray &lu)
    {
        m_tampon += lu;
        struct termios t = {};
        if (tcgetattr(m_pty.esclave_fd(), &t) != 0)
            return;
        const bool accord = cfgetospeed(&t) == vitesse_termios(m_vitesse);
        for (;;) {
            qsizetype i = 0;
            while (i + 2 < m_tampon.size() && !(m_tampon[i] == 16 && m_tampon[i + 1] == 4)
                   && !(m_tampon[i] == 0x1d && m_tampon[i + 1] == 0x49))
                ++i;
            if (i + 2 >= m_tampon.size()) {
                m_tampon = m_tampon.right(2);
                break;
            }
            const bool etat = m_tampon[i] == 16;
            const int n = static_cast<unsigned char>(m_tampon[i + 2]);
            m_tampon.remove(0, i + 3);
            const int indice = n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : -1;
            if (!m_suite.isEmpty())
                m_pty.ecris(m_suite[m_reponses++ % m_suite.size()]);
            else if (accord && etat && indice >= 0)
                m_pty.ecris(m_etats.mid(indice, 1));
            else if (accord && !etat && m_identite.contains(n))
                m_pty.ecris(m_identite[n]);
        }
    }
    static speed_t vitesse_termios(qint32 v)
    {
        switch (v) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        default: return B115200;
        }
    }
    pseudo_terminal &m_pty;
    qint32 m_vitesse;
    QByteArray m_etats, m_tampon;
    QMap<int, QByteArray> m_identite;
    QList<QByteArray> m_suite;
    int m_reponses = 0;
    ecoute_pty m_ecoute{m_pty, [this](const QByteArray &lu) { repond(lu); }}; // last: starts once everything above is ready
};

using reponses_gs_i = QMap<int, QByteArray>;

// A printer's identity as GS I gives it: maker (66) and model (67) names, model number (1).
reponses_gs_i identite_gs_i(const QByteArray &fabricant, const QByteArray &modele, int numero = 0x20)
{
    return {{1, QByteArray(1, char(numero))}, {2, QByteArray(1, '\x02')}, {3, QByteArray(1, '\x41')},
            {66, "_" + fabricant + QByteArray(1, '\0')}, {67, "_" + modele + QByteArray(1, '\0')}};
}

// What the printer that answered got: status requests, then the identity requests GS I 1, 2, 3,
// 66 and 67.
bool demandes_puis_identite(const QByteArray &recu)
{
    const QByteArray gs_i = QByteArray("\x1dI\x01\x1dI\x02\x1dI\x03\x1dIB\x1dIC");
    return recu.endsWith(gs_i) && !recu.chopped(gs_i.size()).contains("\x1dI");
}

// The program run on the command line, the fake printers answering meanwhile from their threads.
execution lance(const QStringList &arguments, const QString &dossier)
{
    return lance_programme(PROGRAMME, arguments, dossier);
}

std::unique_ptr<port_serie> port_reel()
{
    return std::make_unique<MSComm>();
}

bool que_des_demandes_d_etat(const QByteArray &recu)
{
    if (recu.size() % 3 != 0)
        return false;
    for (qsizetype i = 0; i < recu.size(); i += 3)
        if (recu[i] != 16 || recu[i + 1] != 4 || !QByteArray("\x01\x02\x04").contains(recu[i + 2]))
            return false;
    return true;
}

} // namespace

class tst_recherche : public QObject
{
    Q_OBJECT
private slots:
    // The fake printers answer from their own thread as soon as they are asked: a short limit
    // is plenty, and the window's searches wait no longer on the ports that stay silent.
    void initTestCase() { delai_recherche = 100; }
    void etats_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("etat");
        QTest::newRow("prête") << QByteArray("\x12\x12\x12") << "prête";
        QTest::newRow("plus de papier") << QByteArray("\x12\x32\x72") << "plus de papier";
        QTest::newRow("capot ouvert") << QByteArray("\x1a\x16\x12") << "capot ouvert";
        QTest::newRow("hors ligne") << QByteArray("\x1a\x12\x12") << "hors ligne";
    }
    // Something that answers without being a printer is not taken for one, and gets nothing
    // but status requests.
    void pas_une_imprimante_data()
    {
        QTest::addColumn<QList<QByteArray>>("suite");
        QTest::newRow("deuxième réponse hors d'un état") << QList<QByteArray>{"\x12", "\x01", "\x12", "\x12"};
        QTest::newRow("troisième réponse hors d'un état") << QList<QByteArray>{"\x12", "\x12", "\x80", "\x12"};
        QTest::newRow("état qui change") << QList<QByteArray>{"\x12", "\x12", "\x12", "\x16"};
        QTest::newRow("plusieurs octets") << QList<QByteArray>{"\x12\x12"};
    }
    void pas_une_imprimante()
    {
        QFETCH(QList<QByteArray>, suite);
        pseudo_terminal bavard(4);
        imprimante_factice f(bavard, suite);
        const std::atomic<bool> arret = false;
        // It answers every request at once: the limit only matters on a busy machine, where an answer
        // that came after it would be taken for the answer to the next request.
        QVERIFY(!cherche_imprimante(port_reel, {{4, bavard.esclave()}}, [](const QString &) {}, arret, 2000));
        QTRY_VERIFY(!f.recu().isEmpty());
        QVERIFY(que_des_demandes_d_etat(f.recu()));
    }

    // A port that fails in the middle of the search is dropped with its reason; the printer on
    // another port is still found.
    void un_port_qui_lache_en_route()
    {
        pseudo_terminal imprimante(5);
        imprimante_factice f(imprimante, 19200, "\x12\x12\x12", identite_gs_i("EPSON", "TM-T20II"));
        bool premier = true;
        const fabrique_port fabrique = [&]() -> std::unique_ptr<port_serie> {
            if (!std::exchange(premier, false))
                return port_reel();
            auto faux = std::make_unique<faux_port>();
            faux->pendant = [p = faux.get(), n = 0](const QString &operation) mutable {
                if (operation == "Input" && ++n == 1)
                    p->pannes["Input"] = 1; // unplugged at its first read
            };
            return faux;
        };
        QStringList refus, autres;
        const std::atomic<bool> arret = false;
        const auto trouvee = cherche_imprimante(fabrique, {{2, "/nonexistent/faux"}, {5, imprimante.esclave()}}, [](const QString &) {},
                                                arret, 100, &refus, &autres);
        QVERIFY(trouvee);
        QCOMPARE(trouvee->numero, 5);
        QCOMPARE(refus, QStringList{"Com 2 (/nonexistent/faux) : a disparu pendant la recherche (Panne simulée : Input)"});
        QCOMPARE(autres, QStringList());
    }

    // Any mix of ports: one whose printer reads nothing (its terminal full), one that stalls and
    // then vanishes, a silent one, one that answers garbage, an absent one, and a printer. The
    // search never crashes, finds the printer, never waits a stall out while other ports can
    // answer (so two stalled ports cost what one costs), and names every port by its own Com.
    void melanges_de_ports_data()
    {
        QTest::addColumn<QStringList>("genres"); // Com 1, Com 2… in order
        QTest::addColumn<int>("blocage_ms");     // how long a port may take nothing
        QTest::addColumn<int>("trouvee");        // the printer's Com, 0 for none
        // A stall seen while the printer answers at the same speed.
        QTest::newRow("bloqué puis imprimante") << QStringList{"bloqué", "imprimante:9600"} << 150 << 2;
        QTest::newRow("imprimante puis bloqué") << QStringList{"imprimante:19200", "bloqué"} << 150 << 1;
        QTest::newRow("bloqué puis disparu, imprimante") << QStringList{"disparu", "imprimante:9600"} << 150 << 2;
        // Stalls longer than any search.
        QTest::newRow("deux bloqués, imprimante plus loin") << QStringList{"bloqué", "bloqué", "imprimante:38400"} << 60000 << 3;
        QTest::newRow("tout à la fois")
            << QStringList{"bloqué", "disparu", "muet", "charabia", "imprimante:57600", "absent"} << 60000 << 5;
        QTest::newRow("deux bloqués, personne") << QStringList{"bloqué", "bloqué", "muet"} << 60000 << 0;
        QTest::newRow("bloqué puis disparu, seul") << QStringList{"disparu"} << 150 << 0;
    }
    void melanges_de_ports()
    {
        QFETCH(QStringList, genres);
        QFETCH(int, blocage_ms);
        QFETCH(int, trouvee);
        temporaire<int> blocage(delai_sans_progres_ms, blocage_ms);
        std::vector<std::unique_ptr<pseudo_terminal>> ptys;
        std::vector<std::unique_ptr<imprimante_factice>> factices;
        std::vector<std::thread> debranchements;
        QList<port_a_essayer> ports;
        for (int com = 1; com <= genres.size(); ++com) {
            const QString genre = genres[com - 1];
            if (genre == "absent") {
                ports << port_a_essayer{com, "/nonexistent/tty"};
                continue;
            }
            ptys.push_back(std::make_unique<pseudo_terminal>(com));
            pseudo_terminal &pty = *ptys.back();
            ports << port_a_essayer{com, pty.esclave()};
            if (genre == "bloqué" || genre == "disparu")
                pty.remplit();
            if (genre == "disparu")
                debranchements.emplace_back([&pty] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    pty.ferme_maitre();
                });
            else if (genre == "charabia")
                factices.push_back(std::make_unique<imprimante_factice>(pty, QList<QByteArray>{"\xff\x00\x41"}));
            else if (genre.startsWith("imprimante:"))
                factices.push_back(std::make_unique<imprimante_factice>(pty, genre.section(':', 1).toInt(), "\x12\x12\x12",
                                                                        identite_gs_i("EPSON", "TM-T20II")));
        }
        const auto rejoint = qScopeGuard([&] {
            for (std::thread &t : debranchements)
                t.join();
        });
        QStringList refus;
        const std::atomic<bool> arret = false;
        QElapsedTimer duree;
        duree.start();
        const auto resultat = cherche_imprimante(port_reel, ports, [](const QString &) {}, arret, 100, &refus);
        const qint64 ecoule = duree.elapsed();
        QCOMPARE(resultat ? resultat->numero : 0, trouvee);
        for (const QString &r : refus) {
            const int com = r.section(' ', 1, 1).toInt();
            QVERIFY2(com >= 1 && com <= genres.size() && r.startsWith(QString("Com %1 (").arg(com)), qPrintable(r));
            static const QRegularExpression nom_com("Com (\\d+)");
            for (const QRegularExpressionMatch &m : nom_com.globalMatch(r))
                QVERIFY2(m.captured(1).toInt() == com, qPrintable(r)); // its own Com, never another
        }
        if (!trouvee) {
            // Every port that read nothing is named with why.
            for (int com = 1; com <= genres.size(); ++com)
                if (genres[com - 1] == "bloqué")
                    QVERIFY2(refus.filter(QString("Com %1 (").arg(com)).filter("ne prend pas les données").size() == 1,
                             qPrintable(refus.join('\n')));
        }
        if (blocage_ms >= 60000)
            QVERIFY2(ecoule < blocage_ms, qPrintable(QString::number(ecoule))); // no stall waited out
    }

    // A port that answers, but not as a printer, is named with what it said.
    void reponse_qui_n_est_pas_une_imprimante()
    {
        pseudo_terminal bavard(4);
        imprimante_factice f(bavard, QList<QByteArray>{QByteArray(1, '\0')});
        QStringList refus, autres;
        const std::atomic<bool> arret = false;
        QVERIFY(!cherche_imprimante(port_reel, {{4, bavard.esclave()}}, [](const QString &) {}, arret, 50, &refus, &autres));
        QCOMPARE(refus, QStringList());
        QCOMPARE(autres, QStringList{QString("Com 4 (%1) a répondu, mais pas comme une imprimante ESC/POS : 00 à DLE EOT 1 (9600 bauds)")
                                         .arg(bavard.esclave())});
    }

    // A printer that answers status but not GS I 1 is asked nothing more about who it is.
    void sans_gs_i()
    {
        pseudo_terminal pty(4);
        imprimante_factice f(pty, 9600, "\x12\x12\x12");
        const std::atomic<bool> arret = false;
        const auto trouvee = cherche_imprimante(port_reel, {{4, pty.esclave()}}, [](const QString &) {}, arret, 50);
        QVERIFY(trouvee);
        QCOMPARE(trouvee->identite.texte(), QString("modèle inconnu"));
        QTRY_VERIFY(f.recu().endsWith("\x1dI\x01"));
        QCOMPARE(f.recu().count("\x1dI"), 1);
    }

    // Among several ports, the one whose printer answers at the speed it listens at.
    void etats()
    {
        QFETCH(QByteArray, octets);
        pseudo_terminal muet(2), imprimante(5), autre(7);
        imprimante_factice f(imprimante, 19200, octets, identite_gs_i("EPSON", "TM-T20II"));
        imprimante_factice silencieuse(autre, 115200, QByteArray("\x01\x01\x01")); // answers nothing valid
        QStringList progres;
        const std::atomic<bool> arret = false;
        const auto trouvee = cherche_imprimante(port_reel, {{2, muet.esclave()}, {7, autre.esclave()}, {5, imprimante.esclave()}},
                                                [&](const QString &t) { progres << t; }, arret, 100);
        QVERIFY(trouvee);
        QCOMPARE(trouvee->numero, 5);
        QCOMPARE(trouvee->peripherique, imprimante.esclave());
        QCOMPARE(trouvee->vitesse, 19200);
        QTEST(mot_etat(trouvee->etat), "etat");
        QVERIFY(progres.contains("Recherche de l'imprimante à 9600 bauds sur 3 ports…"));
        QTRY_VERIFY(!f.recu().isEmpty());
        QVERIFY(demandes_puis_identite(f.recu()));
        QVERIFY(que_des_demandes_d_etat(f.recu().chopped(15)));
        QVERIFY(que_des_demandes_d_etat(muet.lis()));
        QVERIFY(que_des_demandes_d_etat(silencieuse.recu()));
    }

    // Who answered: the names it gives, or "modèle inconnu" when it gives none or garbage; the
    // preset nearest to its maker.
    void identite_data()
    {
        QTest::addColumn<reponses_gs_i>("reponses");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("preset");
        QTest::newRow("EPSON") << identite_gs_i("EPSON", "TM-T20II") << "EPSON TM-T20II" << 2;
        QTest::newRow("CITIZEN") << identite_gs_i("CITIZEN", "CT-S310II") << "CITIZEN CT-S310II" << 0;
        QTest::newRow("METAPACE") << identite_gs_i("METAPACE", "T-3") << "METAPACE T-3" << 3;
        QTest::newRow("autre ESC/POS") << identite_gs_i("BIXOLON", "SRP-350III") << "BIXOLON SRP-350III" << 2;
        // The maker said once.
        QTest::newRow("modèle égal au fabricant") << identite_gs_i("ESCPOS-netprinter", "ESCPOS-netprinter") << "ESCPOS-netprinter" << 2;
        QTest::newRow("modèle qui commence par le fabricant") << identite_gs_i("EPSON", "Epson TM-T88V") << "Epson TM-T88V" << 2;
        QTest::newRow("fabricant au début d'un mot") << identite_gs_i("STAR", "STARLINE 80") << "STAR STARLINE 80" << 2;
        QTest::newRow("sans GS I") << reponses_gs_i() << "modèle inconnu" << 2;
        QTest::newRow("numéro seul") << reponses_gs_i{{1, "\x20"}} << "modèle inconnu (n° 32)" << 2;
        QTest::newRow("charabia") << reponses_gs_i{{66, "\x01\x02\x03"}, {67, QByteArray("_\x07\x08\0", 4)}}
                                  << "modèle inconnu" << 2;
    }
    void identite()
    {
        QFETCH(reponses_gs_i, reponses);
        pseudo_terminal pty(4);
        imprimante_factice f(pty, 9600, "\x12\x12\x12", reponses);
        const std::atomic<bool> arret = false;
        const auto trouvee = cherche_imprimante(port_reel, {{4, pty.esclave()}}, [](const QString &) {}, arret, 50);
        QVERIFY(trouvee);
        QTEST(trouvee->identite.texte(), "texte");
        QTEST(preset_pour(trouvee->identite.fabricant, false), "preset");
        QVERIFY(a_repondu(pty.esclave()));
    }

    void personne_ne_repond()
    {
        pseudo_terminal a(1), b(2);
        QStringList progres;
        const std::atomic<bool> arret = false;
        QStringList refus;
        QVERIFY(!cherche_imprimante(port_reel, {{1, a.esclave()}, {2, b.esclave()}, {3, "/nonexistent/tty"}},
                                    [&](const QString &t) { progres << t; }, arret, 20, &refus));
        QCOMPARE(progres.size(), vitesses_recherche.size()); // every port at once, speed by speed
        // The missing port costs nothing, and is named with its reason.
        QCOMPARE(refus.size(), 1);
        QVERIFY2(refus[0].startsWith("Com 3 (/nonexistent/tty) : aucun port à cet endroit — Une imprimante USB-série"), qPrintable(refus[0]));
    }

    void s_arrete_quand_on_le_demande()
    {
        pseudo_terminal a(1);
        std::atomic<bool> arret = false;
        int etapes = 0;
        // A wait longer than any test may last: only the stop can end it.
        QVERIFY(!cherche_imprimante(port_reel, {{1, a.esclave()}}, [&](const QString &) {
            if (++etapes == 1)
                arret = true; // a click on "Arrêter" as the first wait begins
        }, arret, 3600000));
        QCOMPARE(etapes, 1);
    }

    void association_des_ports()
    {
        pseudo_terminal pty(9);
        QTemporaryDir par_id;
        temporaire<QString> par_id_ici(dossier_par_id, par_id.path());
        const QString stable = par_id.filePath("usb-FTDI_FT232R_A12345-if00-port0");
        QVERIFY(QFile::link(pty.esclave(), stable));

        associe_port(4, pty.esclave());
        const QString lien = dossier_liens() + "/com4";
        QCOMPARE(QFileInfo(lien).symLinkTarget(), stable); // survives unplugging
        QCOMPARE(chemin_port(4), pty.esclave());

        pseudo_terminal autre(8); // another device, without a stable name
        QFile::link(autre.esclave(), autre.dossier_config() + "/imprimante_ticket/ports/com8");
        associe_port(4, autre.esclave());
        QCOMPARE(QFileInfo(dossier_liens() + "/com4").symLinkTarget(), autre.esclave());

        associe_port(4, QString());
        QVERIFY(!QFileInfo(dossier_liens() + "/com4").isSymLink());
        QCOMPARE(chemin_port(4), dossier_peripheriques() + "/ttyS3");
    }

    // Ports nobody answers on, and a wait longer than any test: only a stop ends the search.
    // Closing the window stops it at once, lets every port go, and shows nothing; "Fin" stops it,
    // then asks its questions.
    void fermer_ou_finir_pendant_la_recherche_data()
    {
        QTest::addColumn<bool>("fermer");
        QTest::newRow("fermer la fenêtre") << true;
        QTest::newRow("Fin") << false;
    }
    void fermer_ou_finir_pendant_la_recherche()
    {
        QFETCH(bool, fermer);
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal muet(1), autre(2);
        temporaire<int> longue(delai_recherche, 3600000);
        arret_temporaire arret;
        QStringList messages;
        messages_vus vus(messages);
        int fins = 0;
        temporaire<std::function<void()>> fin(fin_programme, [&] { ++fins; });
        reponses_modales r(fermer ? QList<reponses_modales::etape>{} : QList<reponses_modales::etape>{clic("command3D2"), clic("command3D2")});
        QGuiApplication::setQuitOnLastWindowClosed(false);
        const auto remet = qScopeGuard([] { QGuiApplication::setQuitOnLastWindowClosed(true); });
        Form1 fenetre;
        fenetre.Form_Load();
        fenetre.show();
        QTimer::singleShot(0, &fenetre, [&] { fermer ? void(fenetre.close()) : fenetre.btc_fin_Click(); });
        fenetre.bouton_recherche_Click();
        QVERIFY(travail_fini(fenetre));
        QCOMPARE(fenetre.texte_etat(), QString("Recherche arrêtée."));
        for (pseudo_terminal *p : {&muet, &autre}) {
            QSerialPort libre(p->esclave());
            QVERIFY(libre.open(QIODevice::ReadWrite)); // no lock of ours left
        }
        QCOMPARE(messages, QStringList());
        QTRY_COMPARE(r.restantes(), 0);
        QCOMPARE(r.defauts(), QStringList());
        QCOMPARE(fins, fermer ? 0 : 1);
        QCOMPARE(fenetre.activites().programme_termine(), fermer);
        ferme_tout();
    }

    // The window: the search selects the button, puts the speed in its box, says where the
    // printer stands, and writes nothing until "Valider".
    void la_fenetre_trouve_l_imprimante()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        const QByteArray avant = d.lit_param();
        pseudo_terminal muet(1), imprimante(5);
        // Both in the configuration folder that is now in force.
        QFile::link(muet.esclave(), imprimante.dossier_config() + "/imprimante_ticket/ports/com1");
        imprimante_factice f(imprimante, 38400, QByteArray("\x12\x12\x72"), identite_gs_i("METAPACE", "T-3"));
        Form1 fenetre;
        fenetre.Form_Load();
        QVERIFY(fenetre.ligne_etat->text().startsWith("Fichier de paramètres : " + QDir::currentPath() + "/w_cai020.wdo"));
        QVERIFY(fenetre.Option1[5]->toolTip().startsWith(QString("Com 5 : %1 — port présent.").arg(imprimante.esclave())));
        QVERIFY(fenetre.Option1[6]->toolTip().contains("aucun port à cet endroit"));
        fenetre.show();
        QApplication::setActiveWindow(&fenetre);
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        fenetre.Option1[1]->setFocus(); // the checked Com, where the keyboard starts
        QTest::keyClick(&fenetre, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(travail_fini(fenetre));
        QVERIFY(fenetre.Option1[5]->isChecked());
        // The ports are one stop: the keyboard is back on them, on the one now checked.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(fenetre.Option1[5]));
        QCOMPARE(fenetre.Text6[0]->text(), QString("38400"));
        QCOMPARE(fenetre.texte_etat(),
                 QString("Imprimante trouvée sur Com 5 (%1) à 38400 bauds : METAPACE T-3, plus de papier, capteur du tiroir (broche 3) : niveau bas (ouvert ou fermé selon le tiroir : ouvrez-le une fois pour savoir). "
                         "Remplir pour « Imprimante METAPACE »").arg(imprimante.esclave()));
        QCOMPARE(fenetre.bouton_recherche->text(), QString("&Rechercher l'imprimante"));
        QCOMPARE(d.lit_param(), avant);
        ferme_tout();
    }

    // "Remplir pour" fills the preset of the printer found and keeps its port and speed; a preset
    // button keeps its values, and says when it takes the speed away from the printer's.
    void remplir_pour_l_imprimante_trouvee()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(5);
        imprimante_factice f(imprimante, 19200, "\x12\x12\x12", identite_gs_i("CITIZEN", "CT-S310II"));
        Form1 fenetre;
        fenetre.Form_Load();
        fenetre.bouton_recherche_Click();
        QVERIFY(travail_fini(fenetre));
        QVERIFY2(fenetre.texte_etat().endsWith(": CITIZEN CT-S310II, prête, capteur du tiroir (broche 3) : niveau bas (ouvert ou fermé selon le tiroir : ouvrez-le une fois pour savoir). Remplir pour « Imprimante CITIZEN CT 280 S - Port série »"),
                 qPrintable(fenetre.texte_etat()));
        emit fenetre.ligne_etat->linkActivated("action");
        QCOMPARE(fenetre.Text2[0]->text(), QString("027")); // the preset
        QCOMPARE(fenetre.Text1->text(), QString("0"));
        QCOMPARE(fenetre.Text6[0]->text(), QString("19200")); // what was found
        QVERIFY(fenetre.Option1[5]->isChecked());
        QVERIFY(fenetre.texte_etat().startsWith("Réglages de « Imprimante CITIZEN CT 280 S - Port série » remplis"));

        fenetre.Command3_Click();
        QCOMPARE(fenetre.Text6[0]->text(), QString("9600")); // the button's own value
        QCOMPARE(fenetre.texte_etat(), QString("Ce modèle règle la vitesse à 9600 bauds, mais l'imprimante a répondu à "
                                               "19200 bauds. Remettre 19200 bauds"));
        emit fenetre.ligne_etat->linkActivated("action");
        QCOMPARE(fenetre.Text6[0]->text(), QString("19200"));
        QCOMPARE(fenetre.texte_etat(), QString("Vitesse remise à 19200 bauds, celle de l'imprimante."));
        ferme_tout();
    }

    // USB printers are found by what the driver shows, without a byte sent; one that does not
    // speak ESC/POS is named, not offered; the USB box is ticked only without a serial printer.
    void imprimantes_usb_data()
    {
        QTest::addColumn<QStringList>("identites"); // lp0, lp1…
        QTest::addColumn<QList<int>>("etats");       // LPGETSTATUS, -1 when it cannot be read
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("usb");
        QTest::newRow("EPSON prête") << QStringList{"MFG:EPSON;CMD:ESC/POS;MDL:TM-T88V;CLS:PRINTER;DES:EPSON TM-T88V;"}
                                     << QList<int>{0x18} << "Imprimante USB trouvée : %1/lp0, EPSON TM-T88V (ESC/POS), prête" << true;
        QTest::newRow("sans papier") << QStringList{"MFG:Printer;MDL:POS-80;CMD:ESC/POS;CLS:PRINTER;"} << QList<int>{0x38}
                                     << "Imprimante USB trouvée : %1/lp0, Printer POS-80 (ESC/POS), plus de papier" << true;
        QTest::newRow("fabricant dans le modèle") << QStringList{"MFG:EPSON;CMD:ESC/POS;MDL:EPSON TM-T20;"} << QList<int>{0x18}
                                                  << "Imprimante USB trouvée : %1/lp0, EPSON TM-T20 (ESC/POS), prête" << true;
        QTest::newRow("à sens unique") << QStringList{"MFG:HWASUNG;CMD:ESC/POS;MDL:HMK-072;"} << QList<int>{-1}
                                       << "Imprimante USB trouvée : %1/lp0, HWASUNG HMK-072 (ESC/POS), état illisible (imprimante à sens unique)"
                                       << true;
        QTest::newRow("laser puis tickets") << QStringList{"MFG:HP;MDL:LaserJet;CMD:PCL,PJL;", "MFG:EPSON;CMD:ESC/POS;MDL:TM-T20;"}
                                            << QList<int>{0x18, 0x08} << "Imprimante USB trouvée : %1/lp1, EPSON TM-T20 (ESC/POS), hors ligne" << true;
        QTest::newRow("laser seule") << QStringList{"MFG:HP;MDL:LaserJet;CMD:PCL,PJL;"} << QList<int>{0x18}
                                     << "Imprimante USB : %1/lp0 : HP LaserJet (PCL,PJL), pas une imprimante de tickets." << false;
    }
    void imprimantes_usb()
    {
        QFETCH(QStringList, identites);
        QFETCH(QList<int>, etats);
        QTemporaryDir dev, sys;
        temporaire<QString> dev_ici(dossier_usb, dev.path()), sys_ici(racine_sysfs, sys.path());
        temporaire<std::function<std::optional<int>(const QString &)>> lp(lit_etat_lp, [&](const QString &peripherique) -> std::optional<int> {
            const int etat = etats.value(QFileInfo(peripherique).fileName().mid(2).toInt(), -1);
            return etat < 0 ? std::nullopt : std::optional<int>(etat);
        });
        for (int n = 0; n < identites.size(); ++n) {
            QFile(dev.filePath(QString("lp%1").arg(n))).open(QIODevice::WriteOnly);
            QDir().mkpath(sys.filePath(QString("lp%1/device").arg(n)));
            QFile id(sys.filePath(QString("lp%1/device/ieee1284_id").arg(n)));
            QVERIFY(id.open(QIODevice::WriteOnly));
            id.write(identites[n].toLatin1() + "\n");
        }
        dossier_temporaire d;
        d.ecrit_param({});
        Form1 fenetre;
        fenetre.Form_Load();
        // No serial printer here: the machine's own ports answer nothing, so waiting for them is short.
        temporaire<int> court(delai_recherche, 5);
        fenetre.bouton_recherche_Click();
        QVERIFY(travail_fini(fenetre));
        QFETCH(QString, texte);
        QVERIFY2(fenetre.texte_etat().contains(texte.arg(dev.path())), qPrintable(fenetre.texte_etat()));
        QTEST(fenetre.Check2->isChecked(), "usb");
        ferme_tout();
    }

    // From the command line, the search's find is what --valider saves.
    void ligne_de_commande()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(1);
        imprimante_factice f(imprimante, 19200, "\x12\x12\x12", identite_gs_i("EPSON", "TM-T88V"));
        const execution p = lance({"--rechercher", "--valider"}, d.chemin("."));
        QCOMPARE(p.code, 0);
        QVERIFY2(p.sortie.startsWith(QString("Imprimante trouvée sur Com 1 (%1) à 19200 bauds : EPSON TM-T88V, prête, capteur du tiroir (broche 3) : niveau bas (ouvert ou fermé selon le tiroir : ouvrez-le une fois pour savoir).\n"
                                             "Modèle conseillé : « Imprimante Standard Compatible EPSON » (--modele auto ou --modele epson).\n"
                                             "Tables de caractères : numérotation EPSON TM, pour la prévision des accents.\n"
                                             "Réglages modifiés : enregistrements ")
                                         .arg(imprimante.esclave())),
                 qPrintable(p.sortie));
        QCOMPARE(d.lit_param().mid(98 * 20, 20), QByteArray("19200,n,8,1         "));
        QCOMPARE(d.lit_param().mid(69 * 20 + 3, 2), QByteArray("1 "));
    }

    // --rechercher --imprimer: a printer out of paper is reported after the ticket, and fails.
    void ligne_de_commande_sans_papier()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(1);
        imprimante_factice f(imprimante, 9600, QByteArray("\x12\x32\x72"), identite_gs_i("EPSON", "TM-T20II"));
        const execution p = lance({"--rechercher", "--modele", "auto", "--imprimer"}, d.chemin("."));
        QCOMPARE(p.code, 1);
        QVERIFY(p.sortie.startsWith(QString("Imprimante trouvée sur Com 1 (%1) à 9600 bauds : EPSON TM-T20II, plus de papier, capteur du tiroir (broche 3) : niveau bas (ouvert ou fermé selon le tiroir : ouvrez-le une fois pour savoir).\n")
                                        .arg(imprimante.esclave())));
        QCOMPARE(p.erreurs,
                 QString("Ticket de test envoyé sur Com 1 (%1, 9600 bauds, 8N1) ; l'imprimante signale : plus de papier : remettez du papier, puis "
                         "imprimez de nouveau.\n").arg(imprimante.esclave()));
        QVERIFY(f.recu().contains(QByteArray("\x1b@")));                  // the ticket
        QVERIFY(f.recu().endsWith(QByteArray("\x10\x04\x01\x10\x04\x02\x10\x04\x04"))); // then the state
    }

    // "imprimé" only when the printer said afterwards it is ready; on a line nobody asked,
    // "envoyé", and what would check it.
    void imprime_ou_envoye()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(1);
        imprimante_factice f(imprimante, 9600, QByteArray("\x12\x12\x12"), identite_gs_i("EPSON", "TM-T20II"));
        const execution verifie = lance({"--rechercher", "--modele", "auto", "--imprimer"}, d.chemin("."));
        QCOMPARE(verifie.code, 0);
        QVERIFY2(verifie.erreurs.startsWith(QString("Ticket de test imprimé sur Com 1 (%1, 9600 bauds, 8N1) ; l'imprimante signale : prête.\n")
                                                .arg(imprimante.esclave())),
                 qPrintable(verifie.erreurs));
        const execution aveugle = lance({"--modele", "epson", "--port", "1", "--imprimer"}, d.chemin("."));
        QCOMPARE(aveugle.code, 0);
        QVERIFY2(aveugle.erreurs.startsWith(QString("Ticket de test envoyé sur Com 1 (%1, 9600 bauds, 8N1).\n"
                                                    "L'imprimante n'a pas été interrogée : --rechercher --imprimer vérifie qu'elle a imprimé.\n")
                                                .arg(imprimante.esclave())),
                 qPrintable(aveugle.erreurs));
    }

    void menu_des_ports()
    {
        pseudo_terminal pty(3);
        dossier_temporaire d;
        Form1 fenetre;
        fenetre.Form_Load();
        std::unique_ptr<QMenu> menu(fenetre.menu_ports(3));
        const QList<QAction *> actions = menu->actions();
        QVERIFY(actions.last()->text().startsWith("aucun"));
        actions.last()->trigger();
        QVERIFY(!QFileInfo(pty.dossier_config() + "/imprimante_ticket/ports/com3").isSymLink());
        QCOMPARE(fenetre.ligne_etat->text(), QString("Com 3 désigne de nouveau %1/ttyS2.").arg(dossier_peripheriques()));
        ferme_tout();
    }
};

QTEST_MAIN(tst_recherche)
#include "tst_recherche.moc"
