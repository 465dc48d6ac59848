/*
 * Checks the printing building blocks one function at a time: how accents are folded for serial
 * and USB, how code boxes become bytes, the cut byte, the margin and feed-line bounds, the serial
 * settings string, and where CommUSB and the serial ports are looked for. Each _data function
 * feeds rows to the slot of the same name. A refusal shows up as an echec exception, which the
 * slots catch and compare with the row's expectation. Helpers from aides/crochet.h set a global or
 * an environment variable for the checks inside their block.
 */
#include "aides/crochet.h"
#include "aides/octets.h"
#include "printing/ges_usb.h"
#include "printing/adresses.h"
#include "printing/mscomm.h"
#include "printing/pliage.h"
#include "printing/ticket.h"

#include "commun/echec.h"

#include <QTest>

class tst_briques : public QObject
{
    Q_OBJECT
private slots:
    void pliage_serie_data()
    {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("attendu");
        // Thirteen input bytes, folded position by position below: for example, the ninth byte,
        // 128, gives 'E' in mode 1 and 238 in mode 2.
        const QByteArray lettres = o({233, 232, 234, 239, 238, 231, 224, 176, 128, 251, 249, 244, 246});
        QTest::newRow("mode 0") << lettres << 0 << lettres;
        QTest::newRow("mode 1") << lettres << 1 << QByteArray("eeeiicaoEuuoo");
        // Each byte is mapped only once: the input's own 238 becomes 140 while 128 becomes 238,
        // and that new 238 is not mapped again.
        QTest::newRow("mode 2, 238 du € non repris") << lettres << 2 << o({130, 138, 136, 139, 140, 135, 133, 248, 238, 150, 151, 147, 148});
        QTest::newRow("mode 3") << lettres << 3 << lettres;
        // Modes 0, 3 and -1 leave the text untouched; only modes 1 and 2 rewrite it.
        QTest::newRow("mode -1") << lettres << -1 << lettres;
        // Bytes outside the folding table, and plain ASCII text, stay unchanged in both rewriting
        // modes.
        const QByteArray jamais = o({201, 192, 199, 235, 252, 226}) + "Texte en Gras-----";
        QTest::newRow("capitales et autres, mode 1") << jamais << 1 << jamais;
        QTest::newRow("capitales et autres, mode 2") << jamais << 2 << jamais;
        QTest::newRow("vide") << QByteArray() << 2 << QByteArray();
    }
    void pliage_serie()
    {
        QFETCH(QByteArray, texte);
        QFETCH(int, mode);
        // plie_serie rewrites the text in place, so the fetched variable itself is compared
        // afterwards.
        plie_serie(texte, qint16(mode));
        QTEST(texte, "attendu");
    }

    void pliage_usb()
    {
        QByteArray t = o({233, 232, 234, 'i', 239, 238, 231, 224, 176, 128, 251, 249, 244, 246, 'I'});
        plie_usb(t);
        // The USB fold turns the first ten bytes into plain letters, as mode 1 does, but keeps
        // 251, 249, 244 and 246 as they are.
        QCOMPARE(t, QByteArray("eeeiiicaoE") + o({251, 249, 244, 246}) + "I");
    }

    void texte_trop_long()
    {
        // 32767 bytes is the longest text accepted; one byte more throws echec in mode 2 and for
        // USB, while mode 0 returns without checking the length.
        QByteArray limite(32767, 'e'), trop(32768, 'e');
        plie_serie(limite, 1);
        QVERIFY_THROWS_EXCEPTION(echec, plie_serie(trop, 2));
        plie_serie(trop, 0); // no walk, no count
        QVERIFY_THROWS_EXCEPTION(echec, plie_usb(trop));
    }

    void sequence_data()
    {
        QTest::addColumn<QStringList>("champs");
        QTest::addColumn<bool>("valide");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("vides et blancs") << QStringList{"", " ", "   "} << true << QByteArray();
        // Blank boxes are skipped, the order of the others is kept, and leading zeros and
        // surrounding spaces are ignored.
        QTest::newRow("ordre des cases") << QStringList{"27", "", "064", " 1 "} << true << o({27, 64, 1});
        // "&HFF" is read as hexadecimal 255, and 254.5 gives 254.
        QTest::newRow("bornes") << QStringList{"0", "255", "&HFF", "254.5"} << true << o({0, 255, 255, 254});
        QTest::newRow("256") << QStringList{"256"} << false << QByteArray();
        QTest::newRow("-0.5 donne 0") << QStringList{"-0.5"} << true << o({0});
        QTest::newRow("-1") << QStringList{"-1"} << false << QByteArray();
        QTest::newRow("enorme") << QStringList{"1E30"} << false << QByteArray();
    }
    void sequence()
    {
        QFETCH(QStringList, champs);
        QFETCH(bool, valide);
        // A refused row must throw; a row that throws while valide is true, or returns while it is
        // false, fails its QVERIFY.
        try {
            const QByteArray octets = sequence_codes(champs);
            QVERIFY(valide);
            QTEST(octets, "octets");
        } catch (const echec &) {
            QVERIFY(!valide);
        }
    }

    void coupe_et_marge()
    {
        QCOMPARE(octet_coupe("029"), o({29}));
        // Only the first three characters count: "0029" is read as "002", which is 2.
        QCOMPARE(octet_coupe("0029"), o({2}));
        QCOMPARE(octet_coupe("9"), o({9}));
        QCOMPARE(octet_coupe(" "), QByteArray());
        QCOMPARE(octet_coupe(" 7"), o({7}));
        // 999 does not fit in one byte, so it throws.
        QVERIFY_THROWS_EXCEPTION(echec, octet_coupe("999"));
        // Each part is trimmed, then the parts are joined with commas.
        QCOMPARE(texte_reglages({" 9600 ", "n", "8", "1"}), QString("9600,n,8,1"));
    }

    // Margin and feed lines are bounded like a code: one byte's worth.
    void bornes_data()
    {
        QTest::addColumn<QString>("boite");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("attendu"); // -1: refused
        QTest::newRow("marge 4") << "marge" << "4" << 4;
        // Text that is not a number gives no margin rather than a refusal.
        QTest::newRow("marge vide") << "marge" << "abc" << 0;
        QTest::newRow("marge -0.5") << "marge" << "-0.5" << 0;
        QTest::newRow("marge 255") << "marge" << "255" << 255;
        QTest::newRow("marge 255.5") << "marge" << "255.5" << -1;
        QTest::newRow("marge 256") << "marge" << "256" << -1;
        // The two boxes differ below zero: a negative margin is refused, while negative feed lines
        // give 0.
        QTest::newRow("marge -1") << "marge" << "-1" << -1;
        QTest::newRow("marge deux milliards") << "marge" << "2000000000" << -1;
        // Feed lines drop the fraction, so 2.7 gives 2 and 255.9 gives 255, whereas a margin of
        // 255.5 is refused.
        QTest::newRow("avances 2.7") << "avances" << "2.7" << 2;
        QTest::newRow("avances vide") << "avances" << "" << 0;
        QTest::newRow("avances 0.5") << "avances" << "0.5" << 0;
        QTest::newRow("avances -1") << "avances" << "-1" << 0;
        QTest::newRow("avances -3") << "avances" << "-3" << 0;
        QTest::newRow("avances -0.4") << "avances" << "-0.4" << 0;
        QTest::newRow("avances moins un milliard") << "avances" << "-1E9" << 0;
        QTest::newRow("avances 255.9") << "avances" << "255.9" << 255;
        QTest::newRow("avances 256") << "avances" << "256" << -1;
        QTest::newRow("avances 1E9") << "avances" << "1E9" << -1;
        QTest::newRow("avances 400 neufs") << "avances" << QString(400, '9') << -1;
    }
    void bornes()
    {
        QFETCH(QString, boite);
        QFETCH(QString, texte);
        QFETCH(int, attendu);
        const bool marges = boite == "marge";
        try {
            // marge returns the margin as text, so its size is the number of spaces.
            const int n = marges ? int(marge(texte).size()) : nombre_avances(texte);
            QCOMPARE(n, attendu);
        } catch (const echec &e) {
            QCOMPARE(attendu, -1);
            // The start of the message names the box that refused the value.
            QVERIFY2(e.texte().startsWith(marges ? "Marge gauche : " : "Lignes d'avance : "), qPrintable(e.texte()));
            QVERIFY(e.texte().endsWith(" n'est pas entre 0 et 255."));
        }
    }

    void reglages_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("9600,n,8,1") << "9600,n,8,1" << true;
        QTest::newRow("majuscules") << "115200,E,7,2" << true;
        // Parity letters are accepted in either case, and 1.5 stop bits are accepted.
        QTest::newRow("mark space odd") << "1200,m,5,1.5" << true;
        QTest::newRow("s") << "1200,s,6,1" << true;
        QTest::newRow("o") << "1200,O,8,1" << true;
        QTest::newRow("parite x") << "9600,x,8,1" << false;
        QTest::newRow("9 bits") << "9600,n,9,1" << false;
        QTest::newRow("4 bits") << "9600,n,4,1" << false;
        QTest::newRow("arret 0") << "9600,n,8,0" << false;
        QTest::newRow("vitesse 0") << "0,n,8,1" << false;
        QTest::newRow("vitesse texte") << "vite,n,8,1" << false;
        // Exactly four comma-separated parts are needed.
        QTest::newRow("trois parties") << "9600,n,8" << false;
        QTest::newRow("cinq parties") << "9600,n,8,1,x" << false;
        QTest::newRow("vide") << ",,," << false;
    }
    void reglages()
    {
        QFETCH(QString, texte);
        QTEST(analyse_reglages(texte).has_value(), "accepte");
    }

    void reglages_lus()
    {
        // analyse_reglages returns an optional, which is set here because the text is valid.
        const auto r = analyse_reglages("19200,e,7,2");
        QCOMPARE(r->vitesse, 19200);
        QCOMPARE(r->parite, QSerialPort::EvenParity);
        QCOMPARE(r->donnees, QSerialPort::Data7);
        QCOMPARE(r->arret, QSerialPort::TwoStop);
    }

    void ou_chercher_commusb()
    {
        {
            temporaire<QString> nom(bibliotheque_commusb, "CommUSB");
            // A bare name is looked for beside the program, then under ../lib/imprimante_ticket,
            // then as the bare name itself.
            QCOMPARE(chemins_commusb("/opt/it/bin"),
                     QStringList({"/opt/it/bin/CommUSB", "/opt/it/lib/imprimante_ticket/CommUSB", "CommUSB"}));
        }
        temporaire<QString> chemin(bibliotheque_commusb, "/ailleurs/CommUSB");
        // A name that includes a directory is the only place tried.
        QCOMPARE(chemins_commusb("/opt/it/bin"), QStringList{"/ailleurs/CommUSB"});
    }

    void port_sans_lien()
    {
        variable_temporaire config("XDG_CONFIG_HOME", "/nonexistent");
        {
            // With IMPRIMANTE_TICKET_DEV empty, port n maps to /dev/ttyS(n-1): port 1 gives ttyS0
            // and port 12 gives ttyS11.
            variable_temporaire systeme("IMPRIMANTE_TICKET_DEV", QByteArray());
            QCOMPARE(chemin_port(1), QString("/dev/ttyS0"));
            QCOMPARE(chemin_port(12), QString("/dev/ttyS11"));
        }
        // When IMPRIMANTE_TICKET_DEV is set, it replaces /dev and the numbering stays the same.
        variable_temporaire essai("IMPRIMANTE_TICKET_DEV", "/ailleurs");
        QCOMPARE(chemin_port(3), QString("/ailleurs/ttyS2"));
    }
};

// No application object is built, since none of these checks needs one.
QTEST_APPLESS_MAIN(tst_briques)
#include "tst_briques.moc"
