/*
 * Tests how Form1 writes its settings into the parameter file w_cai020.wdo: btc_Click(2) saves,
 * and btc_fin_Click asks its leave questions before ending. Each test writes a fixture of records
 * filled with recognisable bytes, drives the boxes, answers dialogs queued in reponses_modales,
 * and reads single records back with enregistrement. The crochets_fenetre in c, rebuilt for each
 * test, gathers message boxes in messages and counts program ends in fins. The checks cover which
 * bytes change and which stay, how many writes happen, and failures that are reported without
 * leaving.
 */
#include "aides/octets.h"
#include "app/form1.h"
#include "app/plateforme_app.h"

#include "aides/crochet.h"
#include "aides/crochets_fenetre.h"
#include "aides/dossier_temporaire.h"
#include "aides/modal.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"
#include "commun/raison.h"

#include <cerrno>

#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {


// Orvalis' own bytes around and inside the printer records.
const QMap<int, QByteArray> fixture = {
    {27, "AAAAAAAAAAAAAAAAAAAA"}, {24, "BBBBBBBBBBBBBBBBBBBB"}, {97, "027116016000000000XY"},
    {98, "000000000000000000ZZ"}, {691, "027069001         AB"}, {692, "027069000         CD"},
    {693, "                  EF"}, {694, "                  GH"}, {99, "19200,e"},
    {70, "XY 3 ABCDEFGHIJKLMNO"}, {19, "9"}, {84, "1"}, {22, "9"}, {20, "QQQQQQQQQQQQQQQQQQQQ"},
    {81, "ZZZZZZZZZZZZZZZZZZZZ"}};

// Passes each fixture value through r20, so short values such as record 19's "9" are written the
// same way the code under test writes them.
QMap<int, QByteArray> fixture_complete()
{
    QMap<int, QByteArray> m;
    for (auto it = fixture.cbegin(); it != fixture.cend(); ++it)
        m.insert(it.key(), r20(it.value()));
    return m;
}

// oui answers a dialog by pressing Return; non clicks its control named command3D2.
const auto oui = touche(Qt::Key_Return, "\r");
const auto non = clic("command3D2");

} // namespace

class tst_sauvegarde : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh hook object per test, so messages and fins start empty.
        c.emplace();
    }
    void cleanup()
    {
        // The hooks go before ferme_tout closes the windows.
        c.reset();
        ferme_tout();
    }

    void valider_ecrit_chaque_octet()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture_complete());
        const QByteArray avant = d.lit_param();
        Form1 f;
        f.Form_Load();
        // Covers a leading space, a lone space, an empty box, too many digits, two digits and a
        // character outside Latin-1.
        const QStringList t2 = {" 27", "064", " ", "", "1234", "029", "086", "48", "ж", "9999"};
        for (int i = 0; i < 10; ++i)
            f.Text2[i]->setText(t2[i]);
        // Saved trimmed then padded: record 97 starts "27 "; "1160" is cut to its first three
        // characters, "116".
        f.Text8[0]->setText(" 27 ");
        f.Text8[1]->setText("1160");
        // Text9[5] sits at offset 15 of record 98; a lone space is saved as three spaces.
        f.Text9[5]->setText(" ");
        // Text8[45] sits at offset 15 of record 694 and is saved as "7" and two spaces.
        f.Text8[45]->setText("7");
        // Record 99 gets the four serial boxes trimmed and joined by commas: "9600,n,8,1".
        f.Text6[0]->setText(" 9600 ");
        f.Text6[1]->setText("n");
        f.Text6[2]->setText("8");
        f.Text6[3]->setText("1");
        f.Option1[5]->setChecked(true); // not what is saved: num_port is
        // Record 19 gets "4", trimmed.
        f.Text1->setText("  4 ");
        // No list entry selected leaves record 84 blank.
        f.Combo1->setCurrentIndex(-1);
        // € is stored as byte 0x80 and 日 as '?', as record 22 shows.
        f.Text4->setText(QString::fromUtf8("5€日"));

        reponses_modales r({oui});
        f.btc_Click(2);
        QVERIFY(r.defauts().isEmpty());
        // Exactly one box, the confirmation, answered by the one queued Return.
        QCOMPARE(r.textes_vus, QStringList{"Parametrage enregistré !"});
        QVERIFY(c->messages.isEmpty());
        QVERIFY2(f.ligne_etat->text().startsWith("Paramétrage enregistré dans " + d.chemin("w_cai020.wdo") + " à "),
                 qPrintable(f.ligne_etat->text()));
        // Com 5 is selected, Com 3 is what the record keeps: the status line says so.
        QVERIFY2(f.ligne_etat->text().endsWith("« Fin ». Le port enregistré reste Com 3 : un ticket de test sur Com 5 "
                                               "l'enregistre, puis « Valider »."),
                 qPrintable(f.ligne_etat->text()));

        const QByteArray apres = d.lit_param();
        // Record 27 holds Text2[0..4] and record 24 Text2[5..9], each as three characters followed
        // by ':', cut or space-padded; "ж" becomes '?'.
        QCOMPARE(enregistrement(apres, 27), QByteArray(" 27:064:   :   :123:"));
        QCOMPARE(enregistrement(apres, 24), QByteArray("029:086:48 :?  :999:"));
        QCOMPARE(enregistrement(apres, 97), QByteArray("27 116016000000000XY"));
        QCOMPARE(enregistrement(apres, 98), QByteArray("000000000000000   ZZ"));
        QCOMPARE(enregistrement(apres, 691), QByteArray("027069001         AB"));
        QCOMPARE(enregistrement(apres, 694), QByteArray("               7  GH"));
        QCOMPARE(enregistrement(apres, 99), r20("9600,n,8,1"));
        // Unchanged although Option1[5] is checked: the port written comes from the session's
        // num_port, still 3.
        QCOMPARE(enregistrement(apres, 70), QByteArray("XY 3 ABCDEFGHIJKLMNO"));
        QCOMPARE(enregistrement(apres, 19), r20("4"));
        QCOMPARE(enregistrement(apres, 84), r20(""));
        QCOMPARE(enregistrement(apres, 22), r20("5\x80?"));
        // Every other byte is Orvalis' and stays.
        const QList<int> ecrits = {19, 22, 24, 27, 70, 84, 97, 98, 99, 691, 692, 693, 694};
        // Every record from 1 to 700 that the save does not own must be byte-identical, and the
        // file must not grow or shrink.
        for (int n = 1; n <= 700; ++n)
            if (!ecrits.contains(n))
                QCOMPARE(enregistrement(apres, n), enregistrement(avant, n));
        QCOMPARE(apres.size(), avant.size());

        // Validating again without a change writes nothing at all; one box changed, one record.
        const long ecritures = compteurs.ecritures;
        reponses_modales r2({oui});
        f.btc_Click(2);
        QCOMPARE(d.lit_param(), apres);
        QCOMPARE(compteurs.ecritures - ecritures, 0L);
        f.Text1->setText("5");
        reponses_modales r3({oui});
        f.btc_Click(2);
        QCOMPARE(compteurs.ecritures - ecritures, 1L);
        QCOMPARE(enregistrement(d.lit_param(), 19), r20("5"));
    }

    void la_liste_donne_son_premier_caractere()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture_complete());
        Form1 f;
        f.Form_Load();
        // Index 2 is "2 - Jeux Internationaux"; record 84 keeps only its first character.
        f.Combo1->setCurrentIndex(2);
        f.session().num_port = 12;
        reponses_modales r({oui});
        f.btc_Click(2);
        QCOMPARE(enregistrement(d.lit_param(), 84), r20("2"));
        // The port is written at offsets 3 and 4: "3 " became "12", the rest of the record stays.
        QCOMPARE(enregistrement(d.lit_param(), 70), QByteArray("XY 12ABCDEFGHIJKLMNO"));
    }

    // "Fin" clicked while a save lets the window breathe: refused until the save ends, so that
    // the file is not closed under it.
    // The folder given at start could not be entered: nothing is opened or created, and the
    // status line says why and offers the chooser.
    void dossier_refuse()
    {
        dossier_temporaire d;
        variable_temporaire config("XDG_CONFIG_HOME", QFile::encodeName(d.chemin("config"))); // the folder is remembered there
        QFile pas_un_dossier(d.chemin("fichier"));
        QVERIFY(pas_un_dossier.open(QIODevice::WriteOnly));
        pas_un_dossier.close();
        // The folder given is a plain file, so entering it fails with ENOTDIR and the current
        // folder stays d's.
        const depart_fenetre depart = entre_au_depart(d.chemin("fichier"), QFile::encodeName(d.chemin("fichier")), false);
        QCOMPARE(QDir::currentPath(), QDir(d.chemin(".")).canonicalPath());
        Form1 f;
        f.session().sans_fichier(depart.refus);
        f.Form_Load();
        QVERIFY(!QFile::exists(d.chemin("w_cai020.wdo")));
        QCOMPARE(f.texte_etat(), QString("Impossible d'entrer dans le dossier %1 : %2. Aucun fichier n'a été ouvert ni "
                                         "créé ; choisissez le dossier de la caisse. Changer de dossier…")
                                     .arg(d.chemin("fichier"), raison_systeme(ENOTDIR)));
        QCOMPARE(f.ligne_etat->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        // Relative to the current folder, which the check above showed is d's, so it is
        // d.chemin("caisse").
        QDir().mkdir("caisse");
        dossier_temporaire::ecrit_dans(d.chemin("caisse"), {{19, r20("6")}});
        temporaire<std::function<QString(QWidget *, const QString &)>> choix(choisit_dossier,
                                                                             [&](QWidget *, const QString &) { return d.chemin("caisse"); });
        // Stands for a click on the status line's link; the chooser then returns the new folder
        // and its record 19 shows in Text1.
        emit f.ligne_etat->linkActivated("action");
        QCOMPARE(f.Text1->text(), QString("6"));
        // The refused folder still has no parameter file, even after the switch.
        QVERIFY(!QFile::exists(d.chemin("w_cai020.wdo")));
    }

    void fin_pendant_une_sauvegarde()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture_complete());
        Form1 f;
        f.Form_Load();
        f.Text1->setText("3");
        // Fires as soon as the event loop runs, which happens inside the save below, so "Fin"
        // arrives mid-save.
        QTimer::singleShot(0, &f, [&f] { f.btc_fin_Click(); });
        reponses_modales r({oui}); // "Parametrage enregistré !" only: no leave question
        f.btc_Click(2);
        QCOMPARE(r.textes_vus, QStringList({"Parametrage enregistré !"}));
        QCOMPARE(r.defauts(), QStringList());
        // "Fin" was refused: no end and no message box.
        QCOMPARE(c->fins, 0);
        QCOMPARE(c->messages, QStringList());
        QCOMPARE(enregistrement(d.lit_param(), 19), r20("3"));
        // Record 22, Text4 trimmed in Latin-1, is still written after the loop ran.
        QCOMPARE(enregistrement(d.lit_param(), 22), r20(f.Text4->text().trimmed().toLatin1())); // after the breath: still written
    }

    void quitter_data()
    {
        // Answer to the first question, whether to save.
        QTest::addColumn<bool>("enregistrer");
        // Answer to the printer question.
        QTest::addColumn<bool>("imprimante");
        // State of the USB box before leaving.
        QTest::addColumn<bool>("usb");
        // Answer to the third question, a ticket at each sale, asked only when the printer answer
        // is yes.
        QTest::addColumn<bool>("chaque_vente");
        QTest::addColumn<QByteArray>("enr20");
        QTest::addColumn<QByteArray>("enr70");
        QTest::addColumn<QByteArray>("enr81");
        const QByteArray garde70 = "XY 3 ABCDEFGHIJKLMNO", garde81 = QByteArray(20, 'Z');
        // Without a printer, records 20, 70 and 81 get "0", "00 3" and blank, whatever the USB
        // box.
        QTest::newRow("sans imprimante") << false << false << false << false << r20("0") << r20("00 3") << r20("");
        QTest::newRow("sans imprimante, USB coche") << false << false << true << false << r20("0") << r20("00 3") << r20("");
        // A serial printer writes "01 3" into record 70 and leaves record 81 as it was; record 20
        // is "-1" for a ticket at each sale, else "0".
        QTest::newRow("serie, ticket a chaque vente") << true << true << false << true << r20("-1") << r20("01 3") << garde81;
        QTest::newRow("serie, pas de ticket") << false << true << false << false << r20("0") << r20("01 3") << garde81;
        // A USB printer keeps record 70 as it was and writes "-1" into record 81.
        QTest::newRow("USB, ticket a chaque vente") << false << true << true << true << r20("-1") << garde70 << r20("-1");
        QTest::newRow("USB, pas de ticket") << true << true << true << false << r20("0") << garde70 << r20("-1");
    }
    void quitter()
    {
        QFETCH(bool, enregistrer);
        QFETCH(bool, imprimante);
        QFETCH(bool, usb);
        QFETCH(bool, chaque_vente);
        dossier_temporaire d;
        d.ecrit_param(fixture_complete());
        Form1 f;
        f.Form_Load();
        f.Check2->setChecked(usb);
        f.Text1->setText("6");

        // The answers in the order the questions come: save, printer, then ticket at each sale
        // only when the printer answer is yes.
        QList<reponses_modales::etape> reponses = {enregistrer ? oui : non, imprimante ? oui : non};
        if (imprimante)
            reponses << (chaque_vente ? oui : non);
        reponses_modales r(reponses);
        f.btc_fin_Click();
        QVERIFY(r.defauts().isEmpty());
        QCOMPARE(r.restantes(), 0);
        QCOMPARE(r.textes_vus.size(), reponses.size()); // question 3 only with a printer
        QCOMPARE(r.textes_vus.value(1), QString("Avez vous connecté une imprimante de caisse sur votre ordinateur ?"));

        const QByteArray apres = d.lit_param();
        QTEST(enregistrement(apres, 20), "enr20");
        QTEST(enregistrement(apres, 70), "enr70");
        QTEST(enregistrement(apres, 81), "enr81");
        // Text1's "6" reaches record 19 only when the save was accepted; otherwise the fixture's
        // "9" stays.
        QCOMPARE(enregistrement(apres, 19), enregistrer ? r20("6") : r20("9"));
        // Exactly one program end, with no message box.
        QCOMPARE(c->fins, 1);
        QVERIFY(c->messages.isEmpty());
    }

    void saut_de_ligne_colle_devient_espace()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture_complete());
        Form1 f;
        f.Form_Load();
        f.Text1->clear();
        // insert() rather than setText(), as a paste goes in; the box must turn the line break
        // into a space.
        f.Text1->insert("12\n34"); // as a paste does
        f.Text2[0]->clear();
        f.Text2[0]->insert("2\r\n7");
        QCOMPARE(f.Text1->text(), QString("12 34"));
        reponses_modales r({oui});
        f.btc_Click(2);
        QCOMPARE(enregistrement(d.lit_param(), 19), r20("12 34"));
        // Text2[0] keeps its first three characters, "2" and two spaces, before the ':'.
        QCOMPARE(enregistrement(d.lit_param(), 27).left(4), QByteArray("2  :"));
    }

    // Leaving names what failed: the settings when saving them fails, not the answers.
    void quitter_nomme_ce_qui_a_echoue()
    {
        dossier_temporaire d;
        d.ecrit_param(fixture_complete());
        Form1 f;
        f.Form_Load();
        QFile::remove(d.chemin("w_cai020.wdo")); // the settings cannot go where they were read
        reponses_modales r({oui});
        f.btc_fin_Click();
        QCOMPARE(r.restantes(), 0);
        // One message only, naming the settings file and record 27; the program does not end.
        QCOMPARE(c->messages.size(), 1);
        QVERIFY2(c->messages[0].startsWith("Le parametrage n'a pas pu être enregistré dans w_cai020.wdo"), qPrintable(c->messages[0]));
        QVERIFY(c->messages[0].contains("enregistrement 27"));
        QCOMPARE(c->fins, 0);
    }

    void echec_signale_sans_quitter()
    {
        dossier_temporaire d;
        // A folder takes the file's name, so the file cannot be opened.
        QVERIFY(QDir().mkdir("w_cai020.wdo")); // cannot be opened
        Form1 f;
        f.Form_Load();
        f.show();
        const QString avant = f.Text1->text();
        // Said at once where the user looks, in red, with what to do.
        QVERIFY2(f.ligne_etat->text().startsWith("Ouverture du fichier w_cai020.wdo impossible : c'est un dossier, pas un fichier.\n"
                                                 "Lancez le programme depuis le dossier d'Orvalis"),
                 qPrintable(f.ligne_etat->text()));
        QCOMPARE(f.ligne_etat->palette().color(QPalette::WindowText), QColor(192, 0, 0));

        // No dialog is queued: the failed save must show one message and no confirmation.
        reponses_modales r({});
        f.btc_Click(2);
        QCOMPARE(c->messages.size(), 1);
        QVERIFY(c->messages[0].contains("w_cai020.wdo"));
        QVERIFY(c->messages[0].contains("n'a pas pu être enregistré"));
        QVERIFY(r.textes_vus.isEmpty()); // no confirmation

        // Leaving with two "non" answers: a second message, no end, the window still shown and
        // Text1 unchanged.
        reponses_modales r2({non, non});
        f.btc_fin_Click();
        QCOMPARE(c->messages.size(), 2);
        QCOMPARE(c->fins, 0);
        QVERIFY(f.isVisible());
        QCOMPARE(f.Text1->text(), avant);
    }

private:
    // Rebuilt for each test by init and cleanup.
    std::optional<crochets_fenetre> c;
};

QTEST_MAIN(tst_sauvegarde)
#include "tst_sauvegarde.moc"
