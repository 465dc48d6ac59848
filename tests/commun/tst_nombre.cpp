/*
 * Tests the number helpers: nombre_en_tete reads the number at the start of a text, arrondi_16 and
 * arrondi_32 round to an integer and throw echec when the result leaves the 16-bit or 32-bit
 * signed range, and sans_espaces trims spaces. The lecture table fixes the reading rules. Spaces,
 * tabs and line feeds are skipped even between digits, but a carriage return stops the reading.
 * Reading also stops at the first unusable character. &H and &O prefixes read hexadecimal and
 * octal, and text with no number gives 0.
 */
#include "commun/echec.h"
#include "commun/nombre.h"

#include <QTest>
#include <cmath>

class tst_nombre : public QObject
{
    Q_OBJECT
private slots:
    void lecture_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("attendu");
        QTest::newRow("vide") << "" << 0.0;
        QTest::newRow("entier") << "27" << 27.0;
        QTest::newRow("zeros en tete") << "027" << 27.0;
        QTest::newRow("espaces autour") << "  27 " << 27.0;
        QTest::newRow("blancs dans les chiffres") << "1 2\t3\n4" << 1234.0;
        QTest::newRow("signe puis blanc") << "- 5" << -5.0;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("un seul point") << "2.5.3" << 2.5;
        QTest::newRow("point seul en tete") << ".5" << 0.5;
        QTest::newRow("exposant E") << "1.5E2" << 150.0;
        // Lower-case d is an exponent letter like E: 25d-1 is 25 × 10^-1 = 2.5.
        QTest::newRow("exposant d minuscule") << "25d-1" << 2.5;
        // An exponent letter with no digits after it adds nothing and leaves 12.
        QTest::newRow("exposant sans chiffres") << "12E" << 12.0;
        QTest::newRow("hexadecimal") << "&H1F" << 31.0;
        QTest::newRow("hexadecimal minuscule, fin") << "&hffzz" << 255.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        // 8 is not an octal digit, so reading stops after the 7.
        QTest::newRow("octal s'arrete a 8") << "&O78" << 7.0;
        QTest::newRow("& sans base") << "&X1" << 0.0;
        QTest::newRow("lettres") << "abc" << 0.0;
        QTest::newRow("arret au premier inapte") << "12abc34" << 12.0;
        QTest::newRow("virgule") << "9,5" << 9.0;
        QTest::newRow("signe seul") << "-" << 0.0;
        QTest::newRow("retour chariot arrete") << "1\r2" << 1.0;
        QTest::newRow("accent arrete") << "3é4" << 3.0;
        // NUL stops the reading before the 5, so nothing is read and the result is 0.
        QTest::newRow("NUL arrete") << QString(QChar(0)) + "5" << 0.0;
        QTest::newRow("entree de liste") << "2 - Jeux Internationaux" << 2.0;
        // An exponent far below the double range gives 0 and not a failure.
        QTest::newRow("tres petit") << "1E-999" << 0.0;
    }
    void lecture()
    {
        QFETCH(QString, texte);
        QFETCH(double, attendu);
        QCOMPARE(nombre_en_tete(texte), attendu);
    }

    void trop_grand_est_infini()
    {
        QVERIFY(std::isinf(nombre_en_tete("1E999")));
        // 400 nines fit no integer type, yet the result must still be a huge negative double and
        // not a failure.
        QVERIFY(nombre_en_tete("-" + QString(400, '9')) < -1e300);
    }

    void arrondi_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("valide");
        QTest::addColumn<int>("attendu");
        // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2.
        QTest::newRow("2.5 vers 2") << 2.5 << 16 << true << 2;
        QTest::newRow("3.5 vers 4") << 3.5 << 16 << true << 4;
        QTest::newRow("-2.5 vers -2") << -2.5 << 16 << true << -2;
        QTest::newRow("2.51") << 2.51 << 16 << true << 3;
        QTest::newRow("borne 16 haute") << 32767.4 << 16 << true << 32767;
        // 32767.5 rounds to 32768, one past the 16-bit maximum, so it must throw, while -32768.5
        // rounds to the even -32768 and stays in range.
        QTest::newRow("hors 16 haut") << 32767.5 << 16 << false << 0;
        QTest::newRow("borne 16 basse") << -32768.5 << 16 << true << -32768;
        QTest::newRow("hors 16 bas") << -32769.0 << 16 << false << 0;
        QTest::newRow("32 bits") << 40000.0 << 32 << true << 40000;
        QTest::newRow("hors 32") << 2147483647.5 << 32 << false << 0;
        QTest::newRow("infini") << double(INFINITY) << 32 << false << 0;
    }
    void arrondi()
    {
        QFETCH(double, valeur);
        QFETCH(int, bits);
        QFETCH(bool, valide);
        QFETCH(int, attendu);
        // A row marked valid fails if the call throws, through the QVERIFY in the catch block. A
        // row marked invalid fails if the call returns.
        try {
            const int r = bits == 16 ? arrondi_16(valeur) : arrondi_32(valeur);
            QVERIFY(valide);
            QCOMPARE(r, attendu);
        } catch (const echec &) {
            QVERIFY(!valide);
        }
    }

    void sans_espaces_ne_retire_que_les_espaces()
    {
        QCOMPARE(sans_espaces("  a b  "), QString("a b"));
        // Only spaces are trimmed, so tabs at either end stay.
        QCOMPARE(sans_espaces("\ta\t"), QString("\ta\t"));
        QCOMPARE(sans_espaces("   "), QString());
    }
};

QTEST_APPLESS_MAIN(tst_nombre)
#include "tst_nombre.moc"
