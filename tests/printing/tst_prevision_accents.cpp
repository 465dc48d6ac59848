// Which character table the ticket selects, what its accent line will look like on paper, the
// tables themselves against glibc's iconv, and the accent trial's bytes and answers.
#include "aides/octets.h"
#include "param/champs.h"
#include "param/presets.h"
#include "param/reglages.h"
#include "printing/accents.h"

#include <QTest>

#include <iconv.h>

namespace {

const QByteArray esc_arobase = o({27, 64});

QByteArray esc_t(int n)
{
    return o({27, 116, n});
}

// The character one byte gives in iconv's code page; an empty text where iconv knows none.
QString selon_iconv(const char *codage, unsigned char octet)
{
    iconv_t conv = iconv_open("UTF-32LE", codage);
    if (conv == iconv_t(-1))
        qFatal("iconv ne connaît pas %s", codage);
    char entree[1] = {char(octet)};
    char32_t sortie[2] = {};
    char *e = entree;
    auto *s = reinterpret_cast<char *>(sortie);
    size_t reste_e = 1, reste_s = sizeof sortie;
    const size_t n = iconv(conv, &e, &reste_e, &s, &reste_s);
    iconv_close(conv);
    if (n == size_t(-1) || reste_e != 0)
        return {};
    return QString::fromUcs4(sortie, 1);
}

reglages_imprimante preset(int colonne)
{
    reglages_imprimante r = reglages_initiaux();
    applique_preset(r, colonne);
    return r;
}

} // namespace

class tst_prevision_accents : public QObject
{
    Q_OBJECT
private slots:
    void table_selectionnee_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<int>("table"); // -1: the printer's own
        QTest::newRow("rien") << QByteArray() << -1;
        QTest::newRow("ESC @ seul") << esc_arobase << -1;
        QTest::newRow("EPSON") << esc_arobase + esc_t(16) << 16;
        QTest::newRow("la dernière l'emporte") << esc_t(2) + esc_t(19) << 19;
        QTest::newRow("ESC @ après") << esc_t(16) + esc_arobase << -1;
        QTest::newRow("ESC t coupé") << esc_t(2) + o({27, 116}) << 2;
        QTest::newRow("t sans ESC") << o({116, 16}) << -1;
        QTest::newRow("ESC ESC t") << o({27, 27, 116, 5}) << 5;
    }
    void table_selectionnee()
    {
        QFETCH(QByteArray, octets);
        QFETCH(int, table);
        QCOMPARE(::table_selectionnee(octets).value_or(-1), table);
    }

    // Each table, byte for byte, as glibc's iconv knows it.
    void tables_comme_iconv()
    {
        QVERIFY(tables_codes().size() >= 7);
        for (const table_codes &t : tables_codes()) {
            for (int octet = 0x80; octet <= 0xff; ++octet) {
                const QString attendu = selon_iconv(t.codage, uchar(octet));
                const char16_t lu = t.haut[size_t(octet - 0x80)];
                const QString table = lu ? QString(QChar(lu)) : QString();
                QVERIFY2(table == attendu, qPrintable(QStringLiteral("table %1 (%2), octet 0x%3 : « %4 » au lieu de « %5 »")
                                                          .arg(t.numero).arg(t.nom).arg(octet, 2, 16).arg(table, attendu)));
            }
        }
    }

    void prevision_data()
    {
        QTest::addColumn<QByteArray>("initialisations");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("juste");
        const QByteArray epson = esc_arobase + esc_t(16);
        QTest::newRow("Windows-1252, mode 0") << epson << 0 << false << "Sur l'imprimante (table 16, Windows-1252) : é è ê à ç" << true;
        QTest::newRow("Windows-1252, mode 1") << epson << 1 << false << "Sur l'imprimante (table 16, Windows-1252) : e e e a c (sans accents)"
                                              << true;
        QTest::newRow("Windows-1252, mode 2") << epson << 2 << false
                                              << "Le mode 2 imprimera ‚ Š ˆ … ‡ avec la table 16 : choisissez « 0 - Accents normaux »"
                                              << false;
        QTest::newRow("sa table, mode 0") << esc_arobase << 0 << false
                                          << "Le mode 0 imprimera Θ Φ Ω α τ avec la table de l'imprimante (PC437 le plus souvent) : "
                                             "choisissez « 2 - Jeux Internationaux »"
                                          << false;
        QTest::newRow("sa table, mode 2") << QByteArray() << 2 << false << "Sur l'imprimante (sa propre table, PC437 le plus souvent) : é è ê à ç"
                                          << true;
        QTest::newRow("PC850, mode 2") << esc_t(2) << 2 << false << "Sur l'imprimante (table 2, PC850) : é è ê à ç" << true;
        QTest::newRow("PC863, mode 0") << esc_t(4) << 0 << false
                                       << "Le mode 0 imprimera Θ Φ Ω α τ avec la table 4 : choisissez « 2 - Jeux Internationaux »" << false;
        QTest::newRow("cyrillique") << esc_t(17) << 0 << false
                                    << "Le mode 0 imprimera щ ш ъ р ч avec la table 17 : aucun mode n'y donne les accents ; "
                                       "choisissez « 1 - Sans accents » ou faites l'essai des accents"
                                    << false;
        QTest::newRow("table inconnue ici") << esc_t(7) << 0 << false
                                            << "Table 7 : inconnue ici ; « Essai des accents » dira ce qui s'imprime juste." << false;
        QTest::newRow("USB") << epson << 2 << true << "Sur l'imprimante USB : e e e a c (toujours sans accents)" << true;
    }
    void prevision()
    {
        QFETCH(QByteArray, initialisations);
        QFETCH(int, mode);
        QFETCH(bool, usb);
        const prevision_accents p = prevoit_accents(initialisations, qint16(mode), usb);
        QTEST(p.texte, "texte");
        QTEST(p.juste, "juste");
    }

    // From the boxes, as the print turns them into bytes: the METAPACE preset pairs ESC t 16
    // with mode 2, which the standard numbering prints wrong; a box the print refuses sends nothing.
    void prevision_des_modeles()
    {
        QVERIFY(!prevoit_accents(contenu_ticket(preset(3))).juste);
        reglages_imprimante epson = preset(2);
        epson.accents = 0;
        QCOMPARE(prevoit_accents(contenu_ticket(epson)).lettres, QString("é è ê à ç"));
        epson.textes["Text8(0)"] = "300";
        QCOMPARE(prevoit_accents(contenu_ticket(epson)).lettres, QString("Θ Φ Ω α τ"));
    }

    // The trial ticket's bytes, whole, for the EPSON preset.
    void ticket_essai()
    {
        const QByteArray normal = o({233, 32, 232, 32, 234, 32, 224, 32, 231, 32, 244, 32, 249, 32, 251, 32, 238, 32, 239});
        const QByteArray international = o({130, 32, 138, 32, 136, 32, 133, 32, 135, 32, 147, 32, 151, 32, 150, 32, 140, 32, 139});
        const QByteArray attendu = esc_arobase + "Essai des accents\n"
                                   + "1 : " + normal + "\n"
                                   + "2 : " + international + "\n"
                                   + esc_t(0) + "3 : " + international + "\n"
                                   + esc_t(2) + "4 : " + international + "\n"
                                   + esc_t(16) + "5 : " + normal + "\n"
                                   + esc_t(16) + "6 : " + international + "\n"
                                   + esc_t(19) + "7 : " + international + "\n"
                                   + "Quelle ligne s'imprime juste ?\n"
                                   + QByteArray(" \n").repeated(5)
                                   + esc_arobase + esc_arobase + esc_t(16);
        QCOMPARE(ticket_essai_accents(contenu_ticket(preset(2))), attendu);
        // With the cutter, the cut after the feed lines, as on the test ticket.
        reglages_imprimante metapace = preset(3);
        QVERIFY(ticket_essai_accents(contenu_ticket(metapace)).endsWith(QByteArray(" \n").repeated(5) + o({29, 86, 48}) + " \n"
                                                                          + esc_arobase + esc_arobase + esc_t(16)));
    }

    // The line that printed right sets the mode and the table, in the value only.
    void ligne_juste_data()
    {
        QTest::addColumn<int>("colonne"); // the preset the window showed
        QTest::addColumn<int>("ligne");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("init_2"); // Text8(0) to Text8(5) after
        QTest::newRow("METAPACE, Windows-1252") << 3 << 5 << 0 << QStringList{"027", "116", "016", " ", " ", " "};
        QTest::newRow("METAPACE, PC437") << 3 << 3 << 2 << QStringList{"027", "116", "000", " ", " ", " "};
        QTest::newRow("sa propre table") << 2 << 2 << 2 << QStringList{" ", " ", " ", " ", " ", " "};
        QTest::newRow("sans ESC t : ajouté") << -1 << 7 << 2 << QStringList{"007", "027", "116", "019", "", ""};
    }
    void ligne_juste()
    {
        QFETCH(int, colonne);
        QFETCH(int, ligne);
        reglages_imprimante r = colonne >= 0 ? preset(colonne) : reglages_initiaux();
        if (colonne < 0)
            r.textes["Text8(0)"] = "007";
        QVERIFY(applique_ligne_juste(r, ligne));
        QTEST(int(r.accents), "mode");
        QTEST(r.rangee(enr_init_2), "init_2");
        QVERIFY(prevoit_accents(contenu_ticket(r)).juste);
    }

    void ligne_juste_impossible()
    {
        reglages_imprimante r = reglages_initiaux();
        for (int i = 0; i < 6; ++i)
            r.textes[QStringLiteral("Text8(%1)").arg(i)] = "000";
        const reglages_imprimante avant = r;
        QString raison;
        QVERIFY(!applique_ligne_juste(r, 5, &raison));
        QCOMPARE(raison, QString("Plus assez de cases libres dans l'initialisation 2 : mettez-y 027 116 016."));
        QVERIFY(!applique_ligne_juste(r, 8, &raison));
        QCOMPARE(raison, QString("Il n'y a pas de ligne 8 : les lignes vont de 1 à 7."));
        QCOMPARE(r.textes, avant.textes);
        QCOMPARE(r.accents, avant.accents);
    }
};

QTEST_MAIN(tst_prevision_accents)
#include "tst_prevision_accents.moc"
