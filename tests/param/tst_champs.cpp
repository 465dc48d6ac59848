/*
 * Tests the codecs for the parameter records. Each codec turns settings into a fixed-width 20-byte
 * record and back, writing text as Windows-1252 with '?' for characters it cannot encode. The
 * cases cover three-character codes, separated and packed code lists, serial line settings, the
 * port field, the accents choice and whole-text records. A last table covers lit_reponses_sortie,
 * which turns records 20, 70 and 81 into readable answers.
 */
#include "aides/octets.h"
#include "param/champs.h"
#include "param/sortie.h"

#include "commun/echec.h"

#include <QTest>

class tst_champs : public QObject
{
    Q_OBJECT
private slots:
    void champ_code_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("champ");
        // A code is padded on the right or cut to exactly three bytes.
        QTest::newRow("27") << "27" << QByteArray("27 ");
        QTest::newRow("027") << "027" << QByteArray("027");
        QTest::newRow("1234 coupe") << "1234" << QByteArray("123");
        QTest::newRow("vide") << "" << QByteArray("   ");
        QTest::newRow("blanc des presets") << " " << QByteArray("   ");
        // A leading space is kept, so " 27" is not moved left.
        QTest::newRow("espace devant garde") << " 27" << QByteArray(" 27");
        QTest::newRow("hors Windows-1252") << "ж9" << QByteArray("?9 ");
        QTest::newRow("hors plan de base") << QString::fromUtf8("\xF0\x9F\x98\x80" "12") << QByteArray("?12");
    }
    void champ_code()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, champ);
        QCOMPARE(::champ_code(texte), champ);
    }

    void codes_sep()
    {
        // Each code takes three bytes plus ':'. Empty and blank codes both write three spaces and
        // read back empty, and 1234 is cut to 123.
        const QByteArray enr = ecrit_codes_sep({"027", "064", "", " ", "1234"});
        QCOMPARE(enr, QByteArray("027:064:   :   :123:"));
        QCOMPARE(lit_codes_sep(enr), QStringList({"027", "064", "", "", "123"}));
        // Typed as is: the leading space is kept, and reads back as the code.
        const QByteArray espace = ecrit_codes_sep({" 27"});
        QCOMPARE(espace.left(4), QByteArray(" 27:"));
        QCOMPARE(lit_codes_sep(espace).first(), QString("27"));
        // Separators are not looked at on read.
        QCOMPARE(lit_codes_sep("027x064y          zz").mid(0, 2), QStringList({"027", "064"}));
    }

    void codes_packes()
    {
        const QByteArray ancien = "aaabbbcccdddeeefffXY";
        // The codes are trimmed and packed three bytes each with no separator, 18 bytes for six
        // codes: " 27 " becomes "27 ". The last two bytes of the old record, XY, are kept.
        const QByteArray enr = ecrit_codes_packes(ancien, {" 27 ", "116", "9", "", " ", "1234"});
        QCOMPARE(enr, QByteArray("27 1169        123XY"));
        QCOMPARE(lit_codes_packes(enr), QStringList({"27", "116", "9", "", "", "123"}));
    }

    void serie_lue_data()
    {
        QTest::addColumn<QByteArray>("enr");
        QTest::addColumn<QStringList>("reglages");
        // Empty fields take the defaults 9600, n, 8 and 1.
        QTest::newRow("blanc") << r20("") << QStringList{"9600", "n", "8", "1"};
        QTest::newRow("19200,e") << r20("19200,e") << QStringList{"19200", "e", "8", "1"};
        QTest::newRow(",,7,") << r20(",,7,") << QStringList{"9600", "n", "7", "1"};
        // Fields after the fourth are dropped.
        QTest::newRow("complet, reste ignore") << r20("4800,o,7,2,x,y") << QStringList{"4800", "o", "7", "2", };
        // Only the record as a whole is trimmed, so spaces inside a field stay.
        QTest::newRow("non rogne a l'interieur") << r20(" 9600 , e,8,1") << QStringList{"9600 ", " e", "8", "1"};
    }
    void serie_lue()
    {
        QFETCH(QByteArray, enr);
        QFETCH(QStringList, reglages);
        QCOMPARE(lit_serie(enr), reglages);
    }

    void serie_ecrite()
    {
        QCOMPARE(ecrit_serie({"9600", "n", "8", "1"}), QByteArray("9600,n,8,1          "));
        // Each field is trimmed before the fields are joined with commas.
        QCOMPARE(ecrit_serie({" 115200 ", "n", "8", "1"}), QByteArray("115200,n,8,1        "));
        // The joined text is cut to 20 bytes, so the third field keeps only 88.
        QCOMPARE(ecrit_serie({"1234567890", "abcdef", "88888", "1"}), QByteArray("1234567890,abcdef,88"));
    }

    void port_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("champ");
        QTest::newRow("3") << 3 << QByteArray("3 ");
        QTest::newRow("12") << 12 << QByteArray("12");
        QTest::newRow("0") << 0 << QByteArray("0 ");
        QTest::newRow("-1") << -1 << QByteArray("-1");
        // The port field is two characters wide, so 123 is cut to 12 and -1 fills it.
        QTest::newRow("123 coupe") << 123 << QByteArray("12");
    }
    void port()
    {
        QFETCH(int, port);
        QFETCH(QByteArray, champ);
        QCOMPARE(champ_port(qint16(port)), champ);
        const QByteArray enr = ecrit_port("01 xx678901234567890", qint16(port));
        // ecrit_port replaces only the two bytes after the first three and keeps the rest of the
        // old record.
        QCOMPARE(enr, "01 " + champ + "678901234567890");
        QCOMPARE(enr_port_sortie("00", qint16(port)), r20("00 ") .replace(3, 2, champ));
    }

    void port_lu()
    {
        QCOMPARE(lit_port(r20("01 3")), qint16(3));
        QCOMPARE(lit_port(r20("01 12")), qint16(12));
        QCOMPARE(lit_port(r20("")), qint16(0));
        QCOMPARE(lit_port(r20("0199999")), qint16(99)); // only positions 4 to 5
    }

    void accents()
    {
        QCOMPARE(lit_accents(r20("2")), qint16(2));
        QCOMPARE(lit_accents(r20("")), qint16(0));
        QCOMPARE(lit_accents(r20("7")), qint16(7));
        // 99999 does not fit the 16-bit result and must throw echec.
        QVERIFY_THROWS_EXCEPTION(echec, lit_accents(r20("99999")));
        // Only the leading number of the list entry is stored: "2 - Jeux Internationaux" gives 2.
        QCOMPARE(ecrit_accents("2 - Jeux Internationaux"), r20("2"));
        QCOMPARE(ecrit_accents(""), r20(""));
    }

    void texte_entier()
    {
        QCOMPARE(enr_texte(" 5 "), r20(" 5 "));
        QCOMPARE(enr_texte(QString(30, 'x')), QByteArray(20, 'x'));
        // The euro sign encodes to its single byte, and the emoji to a single '?'.
        QCOMPARE(enr_texte(QString::fromUtf8("\xE2\x82\xAC\xF0\x9F\x98\x80")).left(2), QByteArray("\x80?"));
        // Leading blanks are dropped on read.
        QCOMPARE(lit_texte(r20("  5")), QString("5"));
    }

    // Records 20, 70 and 81 read back as the answers given on leaving; each answer writes only its
    // own records, so when they disagree each is said with what it holds.
    void reponses_lues_data()
    {
        QTest::addColumn<QByteArray>("enr_20");
        QTest::addColumn<QByteArray>("enr_70");
        QTest::addColumn<QByteArray>("enr_81");
        QTest::addColumn<QString>("branchee");
        QTest::addColumn<QString>("vente");
        const QByteArray blanc(20, ' ');
        // Record 70 starting with 01 is a serial printer whose port follows, and 00 is none.
        // Record 81 set to -1 is USB. Record 20 set to -1 prints a ticket at each sale, and 0 does
        // not.
        QTest::newRow("série") << r20("-1") << r20("01 3") << blanc << "oui, sur Com 3" << "oui";
        QTest::newRow("USB") << r20("0") << r20("XY 2") << r20("-1") << "oui, USB" << "non";
        QTest::newRow("non") << r20("0") << r20("00 2") << blanc << "non" << "non";
        QTest::newRow("série après USB")
            << r20("-1") << r20("01 3") << r20("-1")
            << "oui, sur Com 3 (enregistrement 70), et USB (enregistrement 81, peut-être d'une réponse précédente)" << "oui";
        QTest::newRow("non mais USB") << r20("0") << r20("00 3") << r20("-1") << "non (enregistrement 70), mais l'enregistrement 81 dit USB"
                                      << "non";
        // A blank record 20 means never answered, whatever records 70 and 81 hold.
        QTest::newRow("jamais répondu") << blanc << r20("XY 2") << blanc << "pas encore répondu (« Fin » ou --imprimante-branchee)"
                                        << "pas encore répondu";
    }
    void reponses_lues()
    {
        QFETCH(QByteArray, enr_20);
        QFETCH(QByteArray, enr_70);
        QFETCH(QByteArray, enr_81);
        const reponses_sortie r = lit_reponses_sortie(enr_20, enr_70, enr_81);
        QTEST(r.imprimante_branchee, "branchee");
        QTEST(r.ticket_a_chaque_vente, "vente");
    }
};

QTEST_APPLESS_MAIN(tst_champs)
#include "tst_champs.moc"
