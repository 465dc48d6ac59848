#include "app/form1.h"

#include "aides/crochet.h"
#include "aides/dossier_temporaire.h"
#include "aides/pseudo_terminal.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"
#include "printing/mscomm.h"
#include "printing/ports.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <termios.h>

namespace {

// An ESC/POS printer on a pseudo-terminal: it answers DLE EOT 1, 2 and 4 with the chosen status
// bytes, and only when the line speed the program set matches its own.
class imprimante_factice
{
public:
    imprimante_factice(pseudo_terminal &pty, qint32 vitesse, QByteArray etats = QByteArray("\x12\x12\x12"))
        : m_pty(pty), m_vitesse(vitesse), m_etats(etats)
    {
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { ecoute(); });
        m_minuterie.start(2);
    }
    // Not a printer: answers every request, at every speed, with the next bytes of a sequence.
    imprimante_factice(pseudo_terminal &pty, QList<QByteArray> suite)
        : m_pty(pty), m_vitesse(0), m_suite(suite)
    {
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { ecoute(); });
        m_minuterie.start(2);
    }
    QByteArray recu; // every byte the program sent

private:
    void ecoute()
    {
        const QByteArray lu = m_pty.lis();
        recu += lu;
        m_tampon += lu;
        struct termios t = {};
        if (tcgetattr(m_pty.esclave_fd(), &t) != 0)
            return;
        const bool accord = cfgetospeed(&t) == vitesse_termios(m_vitesse);
        while (m_tampon.size() >= 3) {
            const int n = m_tampon[0] == 16 && m_tampon[1] == 4 ? m_tampon[2] : 0;
            m_tampon.remove(0, 3);
            const int indice = n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : -1;
            if (!m_suite.isEmpty())
                m_pty.ecris(m_suite[m_reponses++ % m_suite.size()]);
            else if (accord && indice >= 0)
                m_pty.ecris(m_etats.mid(indice, 1));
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
    QList<QByteArray> m_suite;
    int m_reponses = 0;
    QTimer m_minuterie;
};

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
        MSComm port;
        QVERIFY(!cherche_imprimante(port, {{4, bavard.esclave()}}, [](const QString &) {}, arret, 30));
        QTRY_VERIFY(!f.recu.isEmpty());
        QVERIFY(que_des_demandes_d_etat(f.recu));
    }

    // Among several ports, the one whose printer answers at the speed it listens at.
    void etats()
    {
        QFETCH(QByteArray, octets);
        pseudo_terminal muet(2), imprimante(5), autre(7);
        imprimante_factice f(imprimante, 19200, octets);
        imprimante_factice silencieuse(autre, 115200, QByteArray("\x01\x01\x01")); // answers nothing valid
        QStringList progres;
        const std::atomic<bool> arret = false;
        MSComm port;
        const auto trouvee = cherche_imprimante(port, {{2, muet.esclave()}, {7, autre.esclave()}, {5, imprimante.esclave()}},
                                                [&](const QString &t) { progres << t; }, arret, 200);
        QVERIFY(trouvee);
        QCOMPARE(trouvee->numero, 5);
        QCOMPARE(trouvee->peripherique, imprimante.esclave());
        QCOMPARE(trouvee->vitesse, 19200);
        QTEST(trouvee->etat, "etat");
        QVERIFY(progres.contains(QString("Recherche de l'imprimante : Com 7 (%1) à 57600 bauds…").arg(autre.esclave())));
        QTRY_VERIFY(!f.recu.isEmpty());
        QVERIFY(que_des_demandes_d_etat(f.recu));
        QVERIFY(que_des_demandes_d_etat(muet.lis()));
    }

    void personne_ne_repond()
    {
        pseudo_terminal a(1), b(2);
        QStringList progres;
        const std::atomic<bool> arret = false;
        MSComm port;
        QVERIFY(!cherche_imprimante(port, {{1, a.esclave()}, {2, b.esclave()}, {3, "/nonexistent/tty"}},
                                    [&](const QString &t) { progres << t; }, arret, 20));
        QCOMPARE(progres.size(), 2 * vitesses_recherche.size()); // the missing port costs nothing
    }

    void s_arrete_quand_on_le_demande()
    {
        pseudo_terminal a(1);
        std::atomic<bool> arret = false;
        MSComm port;
        int etapes = 0;
        QVERIFY(!cherche_imprimante(port, {{1, a.esclave()}}, [&](const QString &) {
            if (++etapes == 1)
                QTimer::singleShot(0, [&] { arret = true; }); // a click on "Arrêter" while it waits
        }, arret, 5000));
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
        QCOMPARE(chemin_port(4), QString("/dev/ttyS3"));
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
        imprimante_factice f(imprimante, 38400, QByteArray("\x12\x12\x72"));
        Form1 fenetre;
        fenetre.Form_Load();
        QVERIFY(fenetre.ligne_etat->text().startsWith("Fichier de paramètres : " + QDir::currentPath() + "/w_cai020.wdo"));
        QVERIFY(fenetre.Option1[5]->toolTip().startsWith(QString("Com 5 : %1 — port présent.").arg(imprimante.esclave())));
        QVERIFY(fenetre.Option1[6]->toolTip().contains("aucun port à cet endroit"));
        fenetre.bouton_recherche_Click();
        QVERIFY(fenetre.Option1[5]->isChecked());
        QCOMPARE(fenetre.Text6[0]->text(), QString("38400"));
        QCOMPARE(fenetre.ligne_etat->text(),
                 QString("Imprimante trouvée sur Com 5 (%1) à 38400 bauds : plus de papier.").arg(imprimante.esclave()));
        QCOMPARE(fenetre.bouton_recherche->text(), QString("Rechercher l'imprimante"));
        QCOMPARE(d.lit_param(), avant);
        ferme_tout();
    }

    // From the command line, the search's find is what --valider saves.
    void ligne_de_commande()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(1);
        imprimante_factice f(imprimante, 57600);
        QProcess p;
        p.setWorkingDirectory(d.chemin("."));
        p.start(PROGRAMME, {"--rechercher", "--valider"});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 60000); // the printer answers meanwhile
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
                 QString("Imprimante trouvée sur Com 1 (%1) à 57600 bauds : prête.\n").arg(imprimante.esclave()));
        QCOMPARE(d.lit_param().mid(98 * 20, 20), QByteArray("57600,n,8,1         "));
        QCOMPARE(d.lit_param().mid(69 * 20 + 3, 2), QByteArray("1 "));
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
        QCOMPARE(fenetre.ligne_etat->text(), QString("Com 3 désigne de nouveau /dev/ttyS2."));
        ferme_tout();
    }
};

QTEST_MAIN(tst_recherche)
#include "tst_recherche.moc"
