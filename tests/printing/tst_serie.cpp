#include "aides/travail_fini.h"
#include "aides/crochet.h"
#include "aides/messages.h"
#include "aides/octets.h"
#include "app/form1.h"
#include "app/plateforme_app.h"

#include "aides/dossier_temporaire.h"
#include "aides/modal.h"
#include "aides/pseudo_terminal.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"
#include "printing/ges_usb.h"
#include "printing/adresses.h"
#include "printing/mscomm.h"
#include "printing/raisons_port.h"
#include "dialogs/bouton_image.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSerialPort>
#include <QScopeGuard>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {


const QByteArray accents_0 = "Accents :  " + o({233, 32, 232, 32, 234, 32, 224, 32, 231});

// The ticket of the EPSON window with the cutter box ticked; the arguments change one part.
QByteArray flux_epson(const QByteArray &init1 = o({27, 64}), int marge = 4, int avances = 5,
                      const QByteArray &coupe = o({29, 86, 48}), const QByteArray &accents = accents_0,
                      const QByteArray &gras_on = o({27, 69, 1}))
{
    const QByteArray m(marge, ' '), tirets(32, '-');
    QByteArray f = init1 + o({27, 116, 16});
    f += m + tirets + "\n";
    f += m + "Test Imprimante Ticket\n";
    f += m + adresse_web.toLatin1() + "\n";
    f += m + gras_on + "Texte en Gras" + o({27, 69, 0}) + "\n";
    f += m + o({27, 45, 49}) + "Texte en Italique" + o({27, 45, 48}) + "\n";
    f += m + accents + "\n";
    f += m + tirets + "\n";
    for (int k = 0; k < avances; ++k)
        f += " \n";
    return f + coupe + " \n";
}

} // namespace

class tst_serie : public QObject
{
    Q_OBJECT
private:
    // The print has let the port go: no lock of this program is left on it.
    bool port_libre() const
    {
        for (const QString &dossier : dossiers_verrous) {
            QFile verrou(QDir(dossier).filePath("LCK.." + pty->esclave().mid(5).replace('/', '_')));
            if (verrou.open(QIODevice::ReadOnly) && verrou.readAll().split('\n').value(0).trimmed().toLongLong() == ::getpid())
                return false;
        }
        return true;
    }

private slots:
    void init()
    {
        messages.clear();
        vus = std::make_unique<messages_vus>(messages);
        dossier.reset(new dossier_temporaire);
        pty.reset(new pseudo_terminal(3));
        f.reset(new Form1);
        f->Form_Load();
        f->Command3_Click();
        f->Check1->setChecked(true);
        f->Combo1->setCurrentIndex(0);
        f->Option1[3]->setChecked(true);
    }
    void cleanup()
    {
        vus.reset();
        f.reset();
        pty.reset();
        dossier.reset();
        ferme_tout();
    }

    void ticket_epson_octet_pour_octet()
    {
        f->session().num_port = 0;
        struct termios t = {};
        int lu = -1;
        // The line settings, seen from the printer's side while the print waits on it: the
        // terminal is full until they have been read.
        const QByteArray bourrage = remplit_le_terminal();
        std::atomic<bool> fini = false;
        QByteArray recu;
        std::thread imprimante([&] {
            QElapsedTimer attente;
            attente.start();
            while (attente.elapsed() < 10000) {
                lu = tcgetattr(pty->esclave_fd(), &t);
                if (lu == 0 && cfgetospeed(&t) == B9600)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            while (!fini) {
                recu += pty->lis();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        fini = true;
        imprimante.join();
        recu += pty->lis();
        QCOMPARE(recu, bourrage + flux_epson());
        QCOMPARE(messages, QStringList());
        QVERIFY(port_libre());
        QCOMPARE(f->session().num_port, qint16(3));
        QVERIFY2(f->ligne_etat->text().startsWith(QString("Ticket de test envoyé sur Com 3 (%1, 9600 bauds, 8N1) à ").arg(pty->esclave())),
                 qPrintable(f->ligne_etat->text()));
        QVERIFY(f->ligne_etat->text().endsWith("Rien n'est sorti ? Essayez « Rechercher l'imprimante »."));
        QVERIFY(f->btc_imp->isEnabled());
        QCOMPARE(lu, 0);
        QCOMPARE(cfgetospeed(&t), speed_t(B9600));
        QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
        QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    }

    // Each failure says what failed and what to do, after the designed first line; the last
    // message says the print is abandoned, and why.
    void raisons_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("raison");
        QTest::newRow("port absent") << "absent" << "Ouverture du port Com 3 (/nonexistent/port) impossible : aucun port à cet endroit.\nUne imprimante USB-série";
        QTest::newRow("accès refusé") << "refuse" << "accès refusé.\nAjoutez l'utilisateur au groupe dialout (sudo usermod -aG dialout";
        QTest::newRow("port occupé") << "occupe" << "le port est occupé par un autre programme.";
        QTest::newRow("dossier") << "/tmp" << "Ouverture du port Com 3 (/tmp) impossible : /tmp n'est pas un port série : un dossier.";
        QTest::newRow("périphérique nul") << "/dev/null" << "/dev/null n'est pas un port série : un périphérique d'un autre type.";
        QTest::newRow("réglages refusés") << "reglages" << "Réglages de ligne refusés : « 9600,x,8,1 » : la parité « x » n'est pas n, e, o, m ou s.";
        QTest::newRow("code hors limites") << "code" << "Initialisation 1, case 2 : 300 n'est pas entre 0 et 255.";
        QTest::newRow("code de coupe") << "coupe" << "Ordre de coupe, case 2 : 999 n'est pas entre 0 et 255.";
    }
    void raisons()
    {
        QFETCH(QString, cas);
        QFETCH(QString, raison);
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QSerialPort autre(pty->esclave());
        uid_t utilisateur = ::geteuid();
        if (cas == "absent" || cas.startsWith('/')) {
            QFile::remove(config + "/imprimante_ticket/ports/com3");
            QFile::link(cas == "absent" ? "/nonexistent/port" : cas, config + "/imprimante_ticket/ports/com3");
        } else if (cas == "refuse") {
            QVERIFY(::chmod(QFile::encodeName(pty->esclave()).constData(), 0) == 0);
            if (utilisateur == 0) { // root opens anything: the print runs as nobody
                for (const QString &d : {config, config + "/imprimante_ticket", config + "/imprimante_ticket/ports"})
                    ::chmod(QFile::encodeName(d).constData(), 0755);
                QVERIFY(::seteuid(65534) == 0);
            }
        } else if (cas == "occupe") {
            QVERIFY(autre.open(QIODevice::ReadWrite));
        } else if (cas == "reglages") {
            f->Text6[1]->setText("x");
        } else if (cas == "code") {
            f->Text2[1]->setText("300");
        } else if (cas == "coupe") {
            f->Text2[6]->setText("999");
        }
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        if (::geteuid() != utilisateur)
            QVERIFY(::seteuid(utilisateur) == 0);
        // A value in a box cannot change by trying again: said once. The port's refusals, three times.
        const bool valeur = cas == "code" || cas == "coupe";
        QCOMPARE(premieres_lignes(messages), valeur ? QStringList{"Erreur de port"} : trois_echecs_puis_abandon);
        autre.close(); // the only holder of the port, when it held it
        QVERIFY(port_libre());
        QVERIFY2(messages[0].contains(raison), qPrintable(messages[0]));
        // The cut code comes last: the rest of the ticket went out before it.
        QVERIFY2(f->ligne_etat->text().startsWith(cas == "coupe" ? "Ticket de test envoyé en partie sur Com 3 (" : "Ticket de test non envoyé sur Com 3 ("),
                 qPrintable(f->ligne_etat->text()));
        if (!valeur)
            QCOMPARE(messages[0].section('\n', 2), messages[3].section('\n', 2)); // the same reason
        for (const QString &m : messages)
            for (const char *anglais : {"Permission", "denied", "No such", "error", "Unknown"})
                QVERIFY2(!m.contains(anglais), qPrintable(m));
    }

    // No button selected: the print keeps the port it knows, and a port it does not know is refused.
    void aucun_bouton_choisi_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("garde Com 3") << 3 << true;
        QTest::newRow("numéro zéro refusé") << 0 << false;
    }
    void aucun_bouton_choisi()
    {
        QFETCH(int, port);
        QFETCH(bool, imprime);
        for (auto &[k, bouton] : f->Option1) {
            bouton->setAutoExclusive(false);
            bouton->setChecked(false);
        }
        temporaire<qint16> connu(f->session().num_port, qint16(port));
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), imprime ? QStringList() : trois_echecs_puis_abandon);
        QCOMPARE(pty->lis(), imprime ? flux_epson() : QByteArray());
        QCOMPARE(f->session().num_port, qint16(port));
    }

    void port_tenu_puis_libere_reprend()
    {
        QSerialPort autre(pty->esclave());
        QVERIFY(autre.open(QIODevice::ReadWrite));
        messages_vus vus_ici(messages, [&](const QString &) {
            autre.close(); // the other program lets go while the message shows
        });
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), QStringList{"Erreur de port"});
        QCOMPARE(pty->lis(), flux_epson());
    }

    void port_tenu_abandonne()
    {
        QSerialPort autre(pty->esclave());
        QVERIFY(autre.open(QIODevice::ReadWrite));
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), trois_echecs_puis_abandon);
        QCOMPARE(pty->lis(), QByteArray());
        autre.close();
        QVERIFY(port_libre());
    }

    // Unplugged while the print waits on it: the printer reads nothing, so the print is surely
    // under way, holding the port, when the terminal goes.
    void imprimante_debranchee_en_cours()
    {
        remplit_le_terminal();
        temporaire<int> delai(delai_sans_progres_ms, 600000);
        std::atomic<bool> debranchee = false;
        std::thread debranche([&] {
            while (port_libre())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            pty->ferme_maitre();
            debranchee = true;
        });
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        debranche.join();
        QVERIFY(debranchee);
        QCOMPARE(premieres_lignes(messages), trois_echecs_puis_abandon);
        QVERIFY(port_libre());
    }

    // The printer stops reading: what the terminal holds is filled before the print starts.
    QByteArray remplit_le_terminal() { return pty->remplit(); }

    // The printer reads again while the first or the second failure is said: the text it stalled
    // on is waited for again, never sent again.
    void imprimante_qui_ne_lit_plus_puis_reprend_data()
    {
        QTest::addColumn<int>("reprise");
        QTest::newRow("au premier message") << 1;
        QTest::newRow("au deuxième message") << 2;
    }
    void imprimante_qui_ne_lit_plus_puis_reprend()
    {
        QFETCH(int, reprise);
        const QByteArray bourrage = remplit_le_terminal();
        temporaire<int> delai(delai_sans_progres_ms, 300);
        int battements = 0, battements_au_message = -1;
        QTimer pouls;
        connect(&pouls, &QTimer::timeout, [&] { ++battements; });
        pouls.start(20);
        QByteArray lu;
        int vus = 0;
        messages_vus vus_ici(messages, [&](const QString &) {
            battements_au_message = battements;
            if (++vus >= reprise)
                lu += pty->lis(); // the printer reads again
        });
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        lu += pty->lis();
        QCOMPARE(premieres_lignes(messages), QStringList(reprise, "Erreur de port"));
        QVERIFY2(messages[0].contains("l'imprimante ne prend plus les données"), qPrintable(messages[0]));
        QVERIFY(battements_au_message > 0); // the window answered during the wait
        // Once each: what the port had taken before the stall is not sent again.
        QCOMPARE(lu.size(), bourrage.size() + flux_epson().size());
        QCOMPARE(lu.mid(bourrage.size()), flux_epson());
    }

    void imprimante_qui_ne_lit_plus_du_tout()
    {
        remplit_le_terminal();
        temporaire<int> delai(delai_sans_progres_ms, 200);
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), trois_echecs_puis_abandon);
        QVERIFY(port_libre());
    }

    // "Fin" while the printer takes nothing: the wait ends at once, the port let go unflushed.
    // "Fin" clicked while the printer takes nothing: the print stops at once and lets the port go
    // without waiting on the printer; then the questions are asked, and the program ends.
    void fin_pendant_une_attente()
    {
        remplit_le_terminal();
        arret_temporaire arret;
        int fins = 0;
        temporaire<std::function<void()>> fin(fin_programme, [&] { ++fins; });
        temporaire<int> delai(delai_sans_progres_ms, 600000);
        reponses_modales r({clic("command3D2"), clic("command3D2")}); // not saved; no printer
        QTimer::singleShot(0, f.get(), [this] { f->btc_fin_Click(); }); // once the wait has begun
        f->btc_imp_Click();
        // The print stopped at once; the questions come once it has ended.
        QVERIFY(travail_fini(*f));
        QVERIFY(port_libre());
        QTRY_COMPARE(r.restantes(), 0);
        QCOMPARE(r.defauts(), QStringList());
        QCOMPARE(fins, 1);
        QVERIFY(messages.isEmpty());
        QVERIFY(port_libre());
        QVERIFY(f->btc_imp->isEnabled());
    }

    // The window closed while the printer takes nothing: the print stops at once and lets its port
    // go; nothing shows and nothing is asked.
    void fermeture_pendant_une_attente()
    {
        remplit_le_terminal();
        arret_temporaire arret;
        temporaire<int> delai(delai_sans_progres_ms, 600000);
        reponses_modales r({});
        // The test goes on after the window: closing it must not end the test's own event loop.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        const auto remet = qScopeGuard([] { QGuiApplication::setQuitOnLastWindowClosed(true); });
        f->show();
        QTimer::singleShot(0, f.get(), [this] { f->close(); });
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QVERIFY(port_libre());
        QCOMPARE(messages, QStringList());
        QCOMPARE(r.defauts(), QStringList());
        QVERIFY(f->activites().programme_termine());
        QVERIFY(f->activites().libre());
        QVERIFY2(f->texte_etat().startsWith("Ticket de test non envoyé sur Com 3"), qPrintable(f->texte_etat()));
    }

    // "Fin" during a print, then "save" answered: the save runs once the print has stopped, with
    // the port the print was on.
    void fin_et_sauvegarde_pendant_une_impression()
    {
        remplit_le_terminal();
        arret_temporaire arret;
        int fins = 0;
        temporaire<std::function<void()>> fin(fin_programme, [&] { ++fins; });
        temporaire<int> delai(delai_sans_progres_ms, 600000);
        f->Text1->setText("7");
        reponses_modales r({touche(Qt::Key_Return, "\r"), clic("command3D2")}); // saved; no printer
        QTimer::singleShot(0, f.get(), [this] { f->btc_fin_Click(); });
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QTRY_COMPARE(r.restantes(), 0);
        QCOMPARE(r.defauts(), QStringList());
        QCOMPARE(fins, 1);
        QCOMPARE(messages, QStringList());
        QCOMPARE(enregistrement(dossier->lit_param(), 19), r20("7"));
        QCOMPARE(enregistrement(dossier->lit_param(), 70).mid(3, 2), QByteArray("3 "));
        QVERIFY(port_libre());
    }

    // A lock file that names no program is said as such, with where it is.
    void verrou_vide()
    {
        QTemporaryDir verrous;
        temporaire<QStringList> verrous_ici(dossiers_verrous, {verrous.path()});
        const QString nom = verrous.filePath("LCK.." + pty->esclave().mid(5).replace('/', '_'));
        QFile(nom).open(QIODevice::WriteOnly);
        QCOMPARE(refus_ouverture(3, pty->esclave(), QSerialPort::PermissionError).texte(),
                 QString("Ouverture du port Com 3 (%1) impossible : le fichier de verrou %2 est vide ou illisible et ne nomme aucun "
                         "programme.\nSi aucun programme n'utilise le port, ce fichier peut être supprimé.").arg(pty->esclave(), nom));
        QVERIFY(QFile::exists(nom));
    }

    // A lock in the traditional form (the process number in ten characters) is respected when
    // its program lives, and removed when it is gone.
    void verrou_traditionnel_data()
    {
        QTest::addColumn<bool>("vivant");
        QTest::newRow("programme vivant") << true;
        QTest::newRow("programme disparu") << false;
    }
    void verrou_traditionnel()
    {
        QFETCH(bool, vivant);
        QTemporaryDir verrous;
        temporaire<QStringList> verrous_ici(dossiers_verrous, {verrous.path()});
        QProcess autre;
        autre.start("sleep", {"30"});
        QVERIFY(autre.waitForStarted());
        qint64 pid = autre.processId();
        if (!vivant) {
            autre.kill();
            autre.waitForFinished();
        }
        const QString nom = verrous.filePath("LCK.." + pty->esclave().mid(5).replace('/', '_'));
        QFile verrou(nom);
        QVERIFY(verrou.open(QIODevice::WriteOnly));
        verrou.write(QString("%1\n").arg(pid, 10).toLatin1());
        verrou.close();

        f->btc_imp_Click();

        QVERIFY(travail_fini(*f));
        if (vivant) {
            QCOMPARE(premieres_lignes(messages), trois_echecs_puis_abandon);
            QVERIFY2(messages[0].contains(QString("le port est utilisé par le programme n° %1").arg(pid)), qPrintable(messages[0]));
            QVERIFY(QFile::exists(nom));
            QCOMPARE(pty->lis(), QByteArray());
            autre.kill();
            autre.waitForFinished();
        } else {
            QCOMPARE(messages, QStringList());
            QVERIFY(!QFile::exists(nom));
            QCOMPARE(pty->lis(), flux_epson());
        }
    }

    // A second click while the printer holds the first print back is refused: the first print is
    // surely under way (the printer reads nothing before the second click), and only
    // one ticket comes out.
    void seconde_impression_refusee_pendant_une_impression()
    {
        f->Text4->setText("3");
        const QByteArray bourrage = remplit_le_terminal();
        std::atomic<bool> lire = false, fini = false;
        QByteArray recu;
        std::thread imprimante([&] {
            // Reads after the second click, or after a while: a click that waited for its job
            // would otherwise wait for ever.
            for (int attente = 0; !lire && attente < 10000; ++attente)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            while (!fini) {
                recu += pty->lis();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const auto arrete_lecteur = [&] {
            lire = fini = true;
            if (imprimante.joinable())
                imprimante.join();
        };
        const auto garde = qScopeGuard(arrete_lecteur);
        f->btc_imp_Click();
        QVERIFY(!f->activites().libre());
        f->btc_imp_Click(); // refused: were it not, a second ticket would follow the first
        lire = true;
        QVERIFY(travail_fini(*f));
        arrete_lecteur();
        recu += pty->lis();
        QCOMPARE(messages, QStringList());
        QCOMPARE(recu, bourrage + flux_epson(o({27, 64}), 4, 3));
    }

    void case_usb_ne_touche_pas_au_port()
    {
        temporaire<QString> bibliotheque(bibliotheque_commusb, dossier->chemin("absente/CommUSB"));
        decharge_commusb();
        f->Check2->setChecked(true);
        f->Combo1->setCurrentIndex(2);
        f->Option1[7]->setChecked(true);
        f->session().num_port = 3;
        f->btc_imp_Click();
        QVERIFY(travail_fini(*f));
        QCOMPARE(premieres_lignes(messages), trois_echecs_puis_abandon); // the library is missing
        QCOMPARE(f->session().num_port, qint16(3));
        QCOMPARE(f->mode_accents, qint16(2));
        QCOMPARE(pty->lis(), QByteArray());
        QVERIFY(port_libre());
    }

private:
    QStringList messages;
    std::unique_ptr<messages_vus> vus;
    std::unique_ptr<dossier_temporaire> dossier;
    std::unique_ptr<pseudo_terminal> pty;
    std::unique_ptr<Form1> f;
};

QTEST_MAIN(tst_serie)
#include "tst_serie.moc"
