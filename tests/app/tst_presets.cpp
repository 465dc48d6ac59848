/*
 * Checks Form1's printer model buttons: each fills the text boxes with a fixed set of values, sets
 * every other box to a single space, and leaves the chosen port and the USB box alone. The
 * expected values are one shared map, communs, with each model's own entries laid over it by avec.
 * Two further tests show that a model clicked after METAPACE keeps its accents list and cutter,
 * and that a model click writes nothing to the parameter file.
 */
#include "app/form1.h"

#include "aides/dossier_temporaire.h"
#include "param/fichier_param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using textes = QMap<QString, QString>;

namespace {

// Values every model puts in, keyed by the box's objectName with its index in parentheses, as
// modeles compares them.
const textes communs = {
    {"Text2(0)", "027"}, {"Text2(1)", "064"}, {"Text6(1)", "n"}, {"Text6(2)", "8"}, {"Text6(3)", "1"},
    {"Text8(0)", "027"}, {"Text8(1)", "116"}, {"Text8(10)", "027"}, {"Text8(11)", "069"}, {"Text8(12)", "001"},
    {"Text8(20)", "027"}, {"Text8(21)", "069"}, {"Text8(22)", "000"}, {"Text4", "5"}};

// Returns a copy of t with en_plus laid over it; insert replaces an existing key, so a model's
// entry wins over the shared one.
textes avec(textes t, const textes &en_plus)
{
    for (auto it = en_plus.cbegin(); it != en_plus.cend(); ++it)
        t.insert(it.key(), it.value());
    return t;
}

// EPSON and METAPACE fill the boxes identically; in modeles_data only the list and the cutter tell
// them apart.
const textes epson_metapace = avec(communs, {
    {"Text6(0)", "9600"}, {"Text8(2)", "016"}, {"Text2(5)", "029"}, {"Text2(6)", "086"}, {"Text2(7)", "048"},
    {"Text8(30)", "027"}, {"Text8(31)", "045"}, {"Text8(32)", "049"},
    {"Text8(40)", "027"}, {"Text8(41)", "045"}, {"Text8(42)", "048"}, {"Text1", "4"}});

} // namespace

class tst_presets : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ferme_tout(); }

    void modeles_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<textes>("remplies");
        QTest::addColumn<QString>("liste");
        QTest::addColumn<bool>("cutter");
        QTest::newRow("CITIZEN serie") << "Command1" << avec(communs, {{"Text6(0)", "9600"}, {"Text8(2)", "009"}, {"Text1", "0"}})
                                       << "1 - Sans accents" << false;
        QTest::newRow("CITIZEN USB") << "Command2" << avec(communs, {{"Text6(0)", "115200"}, {"Text8(2)", "009"}, {"Text1", "0"}})
                                     << "1 - Sans accents" << false;
        QTest::newRow("EPSON") << "Command3" << epson_metapace << "1 - Sans accents" << false;
        QTest::newRow("METAPACE") << "Command5" << epson_metapace << "2 - Jeux Internationaux" << true;
    }
    void modeles()
    {
        QFETCH(QString, bouton);
        QFETCH(textes, remplies);
        dossier_temporaire d;
        Form1 f;
        f.Form_Load();
        f.show();
        const QList<QLineEdit *> boites = f.findChildren<QLineEdit *>();
        QCOMPARE(boites.size(), 52); // Text1, Text4, Text2 x10, Text6 x4, Text8 x30, Text9 x6, and nothing else
        // "x9" is in no expected map, so any box a model leaves untouched fails the comparison
        // below.
        for (QLineEdit *b : boites)
            b->setText("x9");
        f.Combo1->setCurrentIndex(1);
        f.Option1[7]->setChecked(true);
        f.Check2->setChecked(true);

        // Clicked through the button, so its clicked connection is what is tested, not only the
        // slot.
        QTest::mouseClick(f.findChild<QPushButton *>(bouton), Qt::LeftButton);

        for (QLineEdit *b : boites)
            QCOMPARE(b->objectName() + "=" + b->text(), b->objectName() + "=" + remplies.value(b->objectName(), " "));
        QTEST(f.Combo1->currentText(), "liste");
        QTEST(f.Check1->isChecked(), "cutter");
        // The port and USB choices made before the click must survive it.
        QVERIFY(f.Option1[7]->isChecked());
        QVERIFY(f.Check2->isChecked());
    }

    void un_autre_modele_garde_liste_et_cutter()
    {
        dossier_temporaire d;
        Form1 f;
        f.Form_Load();
        // METAPACE sets list 2 and the cutter; each model clicked after it must keep both.
        f.Command5_Click();
        for (auto clic : {&Form1::Command3_Click, &Form1::Command1_Click, &Form1::Command2_Click}) {
            (f.*clic)();
            QCOMPARE(f.Combo1->currentText(), QString("2 - Jeux Internationaux"));
            QVERIFY(f.Check1->isChecked());
        }
    }

    void un_modele_n_ecrit_rien()
    {
        dossier_temporaire d;
        // Record 19 padded to 20 bytes, so reading and a preset click have a real file to leave
        // alone.
        d.ecrit_param({{19, QByteArray("7").leftJustified(20)}});
        const QByteArray avant = d.lit_param();
        Form1 f;
        f.Form_Load();
        f.Command3_Click();
        // Byte for byte: neither Form_Load nor the model click has touched the file.
        QCOMPARE(d.lit_param(), avant);
    }
};

QTEST_MAIN(tst_presets)
#include "tst_presets.moc"
