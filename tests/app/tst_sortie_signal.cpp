// Leaving while something waits for the user. SIGTERM or SIGHUP (the desktop session ending) while « Fin » asks its questions: the question
// under way closes, and every later one would return at once, unanswered. Nothing is written:
// records 20, 70 and 81 stay as they were, and the application's loop ends.
#include "aides/travail_fini.h"
#include "aides/crochet.h"
#include "aides/dossier_temporaire.h"
#include "aides/modal.h"
#include "aides/octets.h"
#include "aides/pseudo_terminal.h"
#include "dialogs/boite_standard.h"
#include "param/fichier_param.h"
#include "printing/mscomm.h"
#include "app/form1.h"
#include "app/plateforme_app.h"
#include "app/signaux.h"
#include "commun/plateforme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRadioButton>
#include <QSerialPort>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

QPointer<Form1> fenetre;

} // namespace

class tst_sortie_signal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As main has it: the job stops, the window closes, the program ends.
        arret_par_signal([] {
            if (fenetre) {
                fenetre->activites().termine_programme();
                fenetre->close();
            }
            QCoreApplication::quit();
        });
    }
    void cleanup()
    {
        arret_demande = false;
        // The program hears its first signal only; a new row is a new program.
        for (QSocketNotifier *avis : qApp->findChildren<QSocketNotifier *>())
            avis->setEnabled(true);
    }

    void signal_pendant_les_questions_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("question"); // the one on screen when the signal comes, from 1
        QTest::newRow("SIGTERM, enregistrer ?") << int(SIGTERM) << 1;
        QTest::newRow("SIGHUP, enregistrer ?") << int(SIGHUP) << 1;
        QTest::newRow("SIGHUP, imprimante branchée ?") << int(SIGHUP) << 2;
        QTest::newRow("SIGTERM, ticket à chaque vente ?") << int(SIGTERM) << 3;
    }
    void signal_pendant_les_questions()
    {
        QFETCH(int, signal);
        QFETCH(int, question);
        dossier_temporaire d;
        d.ecrit_param({{20, r20("QQQQQQQQQQQQQQQQQQQQ")}, {70, r20("XY 3 ABCDEFGHIJKLMNO")}, {81, r20("ZZZZZZZZZZZZZZZZZZZZ")}});
        const QByteArray avant = d.lit_param();
        int fins = 0;
        temporaire<std::function<void()>> fin(fin_programme, [&] { ++fins; });
        Form1 f;
        fenetre = &f;
        f.Form_Load();
        f.show();
        const auto envoie = [signal](QWidget *) { ::kill(::getpid(), signal); };
        QList<reponses_modales::etape> etapes;
        if (question >= 2)
            etapes << clic("command3D2"); // not saved
        if (question >= 3)
            etapes << touche(Qt::Key_Return, "\r"); // a printer is connected
        etapes << envoie;
        reponses_modales r(etapes);
        // As in the program: « Fin » clicked while the application's loop runs, which the signal ends.
        QTimer::singleShot(0, &f, [&f] { f.btc_fin_Click(); });
        QElapsedTimer duree;
        duree.start();
        QCoreApplication::exec();
        QVERIFY2(duree.elapsed() < 30000, "the signal did not end the program"); // not the helper's minute
        QVERIFY2(r.defauts().isEmpty(), qPrintable(r.defauts().join(" ; ") + " / " + r.textes_vus.join(" ; ")));
        QCOMPARE(r.restantes(), 0);
        QCOMPARE(d.lit_param(), avant);
        QCOMPARE(fins, 0); // main's own end follows the signal, not « Fin »'s
        QVERIFY(f.activites().programme_termine());
    }

    // Closing the window while an « Erreur de port » box of a print is up: the box does not block
    // the window (a window manager's close would otherwise be dropped), the close answers it with
    // stop, the print ends and lets its port and lock go, and nothing more shows.
    void fermer_pendant_une_erreur_de_port()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(3);
        imprimante.remplit(); // it takes no data
        temporaire<int> court(delai_sans_progres_ms, 200);
        temporaire<std::function<void(const QString &)>> standard(boite_message, boite_standard);
        int fins = 0;
        temporaire<std::function<void()>> fin(fin_programme, [&] { ++fins; });
        Form1 f;
        f.Form_Load();
        f.Option1[3]->setChecked(true);
        f.show();
        bool vue = false, modale = true;
        QTimer guet;
        QObject::connect(&guet, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *boite = qobject_cast<QMessageBox *>(w); boite && boite->isVisible() && !vue) {
                    vue = true;
                    modale = QApplication::activeModalWidget() != nullptr || boite->windowModality() != Qt::NonModal;
                    f.close();
                }
        });
        guet.start(10);
        QElapsedTimer duree;
        duree.start();
        f.btc_imp_Click();
        QVERIFY(travail_fini(f));
        guet.stop();
        QVERIFY(vue);
        QVERIFY(!modale);
        QVERIFY(f.activites().programme_termine());
        QVERIFY2(duree.elapsed() < 30000, qPrintable(QString::number(duree.elapsed())));
        // The port and its lock are free.
        QSerialPort libre(imprimante.esclave());
        QVERIFY(libre.open(QIODevice::ReadWrite));
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QMessageBox *>(w) && w->isVisible()));
        ferme_tout();
    }
};

QTEST_MAIN(tst_sortie_signal)
#include "tst_sortie_signal.moc"
