/*
 * Tests how the Form1 window loads the parameter file: each test writes records into a temporary
 * folder, builds the window, calls Form_Load and reads the controls back. charge runs on the rows
 * of charge_data, each pairing a map of record number to bytes with the text expected from named
 * controls, which valeur reads back. init resets enr_param to twenty spaces before each test, and
 * cleanup calls ferme_tout after it. Other tests cover damaged or missing files, a repeated load,
 * the window's layout, and clicks on the logo and address being routed to ouvre_adresse.
 */
#include "aides/octets.h"
#include "app/form1.h"
#include "app/plateforme_app.h"

#include "aides/crochet.h"
#include "aides/dossier_temporaire.h"
#include "commun/plateforme.h"
#include "dialogs/bouton_image.h"
#include "param/fichier_param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using enregistrements = QMap<int, QByteArray>;
using attendus = QMap<QString, QString>;

namespace {


// What a control shows, by its name; "Option1" is the selected port button, "num_port" the port
// the file keeps.
QString valeur(Form1 &f, const QString &nom)
{
    // num_port comes from the session, not a widget: charge first sets it to -99, so any other
    // value shows that the load wrote it.
    if (nom == "num_port")
        return QString::number(f.session().num_port);
    if (nom == "Combo1")
        return f.Combo1->currentText();
    // Option1 maps port numbers to buttons; this returns the key of the first checked button, or
    // "aucun" when none is checked.
    if (nom == "Option1") {
        for (const auto &[k, bouton] : f.Option1)
            if (bouton->isChecked())
                return QString::number(k);
        return "aucun";
    }
    // A check box gives "1" or "0"; any other name is looked up as a QLineEdit.
    if (auto *c = f.findChild<QCheckBox *>(nom))
        return c->isChecked() ? "1" : "0";
    return f.findChild<QLineEdit *>(nom)->text();
}

} // namespace

class tst_chargement : public QObject
{
    Q_OBJECT
private slots:
    void init() { enr_param = QByteArray(20, ' '); }
    void cleanup() { ferme_tout(); }

    void charge_data()
    {
        QTest::addColumn<enregistrements>("fichier");
        QTest::addColumn<attendus>("controles");
        QTest::newRow("codes 027 et 064") << enregistrements{{27, "027:064:   :   :   :"}}
            << attendus{{"Text2(0)", "027"}, {"Text2(1)", "064"}, {"Text2(2)", ""}, {"Text2(3)", ""}, {"Text2(4)", ""}};
        QTest::newRow("port 3") << enregistrements{{70, r20("01 3")}} << attendus{{"Option1", "3"}, {"num_port", "3"}};
        QTest::newRow("port 12") << enregistrements{{70, r20("01 12")}} << attendus{{"Option1", "12"}, {"num_port", "12"}};
        // A blank record 70 gives num_port 0, yet button 1 is still selected.
        QTest::newRow("70 blanc") << enregistrements{{70, r20("")}} << attendus{{"Option1", "1"}, {"num_port", "0"}};
        // Port 44 has no button: the file's value stays in num_port while button 1 is selected.
        QTest::newRow("port 44 hors boutons") << enregistrements{{70, r20("01 44")}} << attendus{{"Option1", "1"}, {"num_port", "44"}};
        QTest::newRow("84 vaut 2") << enregistrements{{84, r20("2")}} << attendus{{"Combo1", "2 - Jeux Internationaux"}};
        QTest::newRow("84 blanc") << enregistrements{{84, r20("")}} << attendus{{"Combo1", "0 - Accents normaux"}};
        // Value 7 is past the three entries, so the list shows nothing.
        QTest::newRow("84 vaut 7") << enregistrements{{84, r20("7")}} << attendus{{"Combo1", ""}};
        QTest::newRow("19 et 22 blancs") << enregistrements{{19, r20("")}, {22, r20("")}} << attendus{{"Text1", ""}, {"Text4", ""}};
        QTest::newRow("19 et 22") << enregistrements{{19, r20("  4")}, {22, r20(" 7 ")}} << attendus{{"Text1", "4"}, {"Text4", "7"}};
        // A blank record 99 gives the defaults 9600, n, 8, 1; the next rows fill only some fields,
        // for example ",,7," sets only the third to 7 and leaves the rest at their defaults.
        QTest::newRow("99 blanc") << enregistrements{{99, r20("")}}
            << attendus{{"Text6(0)", "9600"}, {"Text6(1)", "n"}, {"Text6(2)", "8"}, {"Text6(3)", "1"}};
        QTest::newRow("99 19200,e") << enregistrements{{99, r20("19200,e")}}
            << attendus{{"Text6(0)", "19200"}, {"Text6(1)", "e"}, {"Text6(2)", "8"}, {"Text6(3)", "1"}};
        QTest::newRow("99 ,,7,") << enregistrements{{99, r20(",,7,")}}
            << attendus{{"Text6(0)", "9600"}, {"Text6(1)", "n"}, {"Text6(2)", "7"}, {"Text6(3)", "1"}};
        // Blanks inside a record of three-digit groups leave their boxes empty, as with Text8(3)
        // and Text8(43).
        QTest::newRow("codes packes et styles") << enregistrements{{97, "027116016         XY"}, {98, "001002003004005006ZZ"},
                                                                   {691, r20("027069001")}, {694, r20("027045048")}, {24, "029:086:048:   :   :"}}
            << attendus{{"Text8(0)", "027"}, {"Text8(2)", "016"}, {"Text8(3)", ""}, {"Text9(5)", "006"},
                        {"Text8(12)", "001"}, {"Text8(42)", "048"}, {"Text8(43)", ""}, {"Text2(5)", "029"}, {"Text2(7)", "048"}};
        // A value of -1 in records 20 and 81 must not tick either box.
        QTest::newRow("cases jamais chargees") << enregistrements{{20, r20("-1")}, {81, r20("-1")}}
            << attendus{{"Check1", "0"}, {"Check2", "0"}};
    }
    void charge()
    {
        QFETCH(enregistrements, fichier);
        QFETCH(attendus, controles);
        dossier_temporaire d;
        d.ecrit_param(fichier);
        const QByteArray avant = d.lit_param();
        Form1 f;
        // Sentinel value, so the test fails unless Form_Load sets the port.
        f.session().num_port = -99;
        f.Form_Load();
        for (auto it = controles.cbegin(); it != controles.cend(); ++it)
            QCOMPARE(valeur(f, it.key()), it.value());
        // The file's bytes are compared before and after the load.
        QCOMPARE(d.lit_param(), avant); // loading never writes
    }

    void liste_des_accents()
    {
        dossier_temporaire d;
        Form1 f;
        f.Form_Load();
        // Calling Form_Load twice must still leave exactly the three entries.
        f.Form_Load(); // a second load does not add entries
        QStringList entrees;
        for (int i = 0; i < f.Combo1->count(); ++i)
            entrees << f.Combo1->itemText(i);
        QCOMPARE(entrees, QStringList({"0 - Accents normaux", "1 - Sans accents", "2 - Jeux Internationaux"}));
    }

    // Absent, empty, short, NUL-filled or unopenable: always a whole window, never a message.
    void fichiers_difficiles_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("ouvrable");
        QTest::newRow("absent") << QByteArray() << true;
        QTest::newRow("vide") << QByteArray("") << true;
        // 207 bytes: ten whole 20-byte records, then seven bytes of an eleventh.
        QTest::newRow("court") << QByteArray(10 * 20 + 7, '5') << true;
        // 700 records of 20 NUL bytes, 14000 bytes in all.
        QTest::newRow("rempli de NUL") << QByteArray(700 * 20, '\0') << true;
        QTest::newRow("impossible a ouvrir") << QByteArray() << false;
    }
    void fichiers_difficiles()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, ouvrable);
        dossier_temporaire d;
        if (!ouvrable) {
            // A directory with the file's name makes opening it as a file fail.
            QVERIFY(QDir().mkdir("w_cai020.wdo"));
        } else if (!contenu.isNull()) {
            QFile fichier(d.chemin("w_cai020.wdo"));
            QVERIFY(fichier.open(QIODevice::WriteOnly));
            fichier.write(contenu);
        }
        QStringList messages;
        // Gathers every message shown while vus is in scope; a load on any of these files must
        // show none.
        messages_vus vus(messages);
        Form1 f;
        f.session().num_port = -99;
        f.Form_Load();
        QVERIFY(messages.isEmpty());
        QCOMPARE(f.Combo1->count(), 3);
        // Record contents made of NUL bytes are shown as they are, so the default baud rate and
        // the empty Text1 only hold when there is no NUL.
        if (!contenu.contains('\0')) { // NUL bytes belong to Orvalis and show as they are
            QCOMPARE(f.Text6[0]->text(), QString("9600"));
            QCOMPARE(f.Text1->text(), QString());
        }
        // Whatever the file, the sentinel -99 becomes 0 and button 1 is selected.
        QCOMPARE(f.session().num_port, qint16(0));
        QCOMPARE(valeur(f, "Option1"), QString("1"));
        // Same size as written: the load neither cuts nor pads the file.
        if (ouvrable)
            QCOMPARE(QFileInfo(d.chemin("w_cai020.wdo")).size(), qint64(contenu.size()));
    }

    void mise_en_page()
    {
        dossier_temporaire d;
        Form1 f;
        f.Form_Load();
        QCOMPARE(f.windowTitle(), QString("Test du port Série pour l'imprimante"));
        QCOMPARE(f.size(), QSize(1018, 712));
        QCOMPARE(f.Text8.size(), size_t(30));
        // Boxes 38 pixels apart: the sixth column starts at 20 + 38 × 5 = 210; this name lies past
        // the 30 entries of Text8, so it is found by name.
        QCOMPARE(f.findChild<QLineEdit *>("Text8(45)")->geometry(), QRect(20 + 38 * 5, 132, 33, 29));
        QCOMPARE(f.findChild<QLineEdit *>("Text9(4)")->geometry().left(), 162);
        QCOMPARE(f.btc_fin->geometry(), QRect(922, 626, 73, 73));
        QCOMPARE(f.Image1->cursor().shape(), Qt::UpArrowCursor);
        QCOMPARE(f.Label7->cursor().shape(), Qt::UpArrowCursor);
        QCOMPARE(f.Text2[0]->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(f.btc[2]->toolTip(), QString("Transferer le parametrage dans Orvalis"));
        for (auto *b : {f.btc[2], f.btc_imp, f.btc_fin}) {
            QVERIFY(!b->accessibleName().isEmpty());
            QCOMPARE(b->pixmap().size(), QSize(73, 73));
        }
        QCOMPARE(f.Label1[0]->font().family(), QString("Courier New"));
        QCOMPARE(f.Text1->palette().color(QPalette::Base), QColor(255, 255, 192));
        QCOMPARE(f.Label3->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    }

    void le_logo_et_l_adresse_ouvrent_le_site()
    {
        dossier_temporaire d;
        QList<QUrl> ouvertes;
        // Swaps ouvre_adresse for a recorder, so clicks open no browser and their URLs can be
        // checked.
        temporaire<std::function<void(const QUrl &)>> navigateur(ouvre_adresse, [&](const QUrl &u) { ouvertes << u; });
        Form1 f;
        f.Form_Load();
        // Shown so that the mouse clicks reach the widgets.
        f.show();
        QTest::mouseClick(f.Image1, Qt::LeftButton);
        QTest::mouseClick(f.Label7, Qt::LeftButton);
        QCOMPARE(ouvertes.size(), 2);
        QCOMPARE(ouvertes[0], QUrl::fromUserInput(adresse_web));
        QCOMPARE(ouvertes[1], ouvertes[0]);
        QCOMPARE(f.Label7->text(), adresse_web);
        QCOMPARE(f.Label1[1]->text(), adresse_web);
    }
};

QTEST_MAIN(tst_chargement)
#include "tst_chargement.moc"
