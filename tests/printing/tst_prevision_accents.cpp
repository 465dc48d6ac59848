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

// The trial's letters, é è ê à ç ô ù û î ï â ë ü €, as mode 0 sends them (Windows-1252) and as
// mode 2 does (its own places; â ë ü have none and stay, the euro goes to 238).
const QByteArray normal = o({233, 32, 232, 32, 234, 32, 224, 32, 231, 32, 244, 32, 249, 32, 251, 32, 238, 32, 239, 32, 226, 32, 235, 32, 252, 32, 128});
const QByteArray international = o({130, 32, 138, 32, 136, 32, 133, 32, 135, 32, 147, 32, 151, 32, 150, 32, 140, 32, 139, 32, 226, 32, 235, 32, 252, 32, 238});

// The trial's seven lines that every setting gets, each after its own ESC t n.
QByteArray sept_lignes_essai()
{
    return "1 : " + normal + "\n" + "2 : " + international + "\n" + esc_t(0) + "3 : " + international + "\n" + esc_t(2) + "4 : "
           + international + "\n" + esc_t(16) + "5 : " + normal + "\n" + esc_t(16) + "6 : " + international + "\n" + esc_t(19)
           + "7 : " + international + "\n";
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

    // (maker, initialisations, mode) -> the line and its colour. The maker's own numbering
    // decides: a table it lacks is ignored and its own stays; an unknown maker gives the makers'
    // common verdict, or who prints what.
    void prevision_data()
    {
        QTest::addColumn<QString>("fabricant"); // a numbering's name; empty: unknown
        QTest::addColumn<QByteArray>("initialisations");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("juste");    // black
        QTest::addColumn<bool>("prudence"); // a caution
        const QByteArray t16 = esc_arobase + esc_t(16), t9 = esc_arobase + esc_t(9);
        QTest::newRow("EPSON, table 16, mode 0") << "EPSON TM" << t16 << 0 << false
                                                 << "Sur l'imprimante (EPSON TM, table 16, Windows-1252) : é è ê à ç" << true << false;
        QTest::newRow("EPSON, table 16, mode 2")
            << "EPSON TM" << t16 << 2 << false
            << "Attention : le mode 2 imprimera « ‚ Š ˆ … ‡ » au lieu de « é è ê à ç » (EPSON TM, table 16, Windows-1252) : "
               "choisissez « 0 - Accents normaux »"
            << false << false;
        QTest::newRow("METAPACE, table 16 absente, mode 2")
            << "METAPACE T-1" << t16 << 2 << false
            << "Sur l'imprimante (METAPACE T-1, pas de table 16 : la sienne reste, PC437) : é è ê à ç" << true << false;
        QTest::newRow("METAPACE, table 16 absente, mode 0")
            << "METAPACE T-1" << t16 << 0 << false
            << "Attention : le mode 0 imprimera « Θ Φ Ω α τ » au lieu de « é è ê à ç » (METAPACE T-1, pas de table 16 : la sienne "
               "reste, PC437) : choisissez « 2 - Jeux Internationaux »"
            << false << false;
        QTest::newRow("CITIZEN, table 9, mode 0") << "CITIZEN CT-S" << t9 << 0 << false
                                                  << "Sur l'imprimante (CITIZEN CT-S, table 9, Windows-1252) : é è ê à ç" << true << false;
        QTest::newRow("EPSON, table 9 absente, mode 0")
            << "EPSON TM" << t9 << 0 << false
            << "Attention : le mode 0 imprimera « Θ Φ Ω α τ » au lieu de « é è ê à ç » (EPSON TM, pas de table 9 : la sienne reste, "
               "PC437) : choisissez « 2 - Jeux Internationaux »"
            << false << false;
        QTest::newRow("standard, PC850, mode 2") << "standard" << esc_t(2) << 2 << false
                                                 << "Sur l'imprimante (standard, table 2, PC850) : é è ê à ç" << true << false;
        QTest::newRow("EPSON, cyrillique")
            << "EPSON TM" << esc_t(17) << 0 << false
            << "Attention : le mode 0 imprimera « щ ш ъ р ч » au lieu de « é è ê à ç » (EPSON TM, table 17, PC866) : aucun mode n'y "
               "donne les accents ; choisissez « 1 - Sans accents » ou faites l'essai des accents"
            << false << false;
        QTest::newRow("EPSON, table connue du fabricant seul")
            << "EPSON TM" << esc_t(1) << 0 << false
            << "Prudence : EPSON TM, table 1, inconnue ici : « Essai des accents » dira ce qui s'imprime juste." << true << true;
        // Unknown maker.
        QTest::newRow("inconnu, table 16, mode 2")
            << "" << t16 << 2 << false
            << "Prudence, selon le fabricant — EPSON TM, CITIZEN CT-S : « ‚ Š ˆ … ‡ » ; "
               "METAPACE T-1 : « é è ê à ç » (pas de table 16). L'essai des accents tranchera."
            << true << true;
        QTest::newRow("inconnu, table 9, mode 0")
            << "" << t9 << 0 << false
            << "Prudence, selon le fabricant — EPSON TM, METAPACE T-1 : « Θ Φ Ω α τ » (pas de table 9) ; "
               "CITIZEN CT-S : « é è ê à ç ». L'essai des accents tranchera."
            << true << true;
        QTest::newRow("inconnu, d'accord : sa table, mode 2") << "" << esc_arobase << 2 << false
                                                              << "Sur l'imprimante (sa propre table, PC437) : é è ê à ç" << true << false;
        QTest::newRow("inconnu, d'accord : PC850, mode 0")
            << "" << esc_t(2) << 0 << false
            << "Attention : le mode 0 imprimera « Ú Þ Û Ó þ » au lieu de « é è ê à ç » (table 2, PC850) : choisissez « 2 - Jeux "
               "Internationaux »"
            << false << false;
        // Plain letters print the same in every table, known or not.
        QTest::newRow("mode 1, inconnu") << "" << t9 << 1 << false
                                         << "Sur l'imprimante : e e e a c (sans accents, quelle que soit la table)" << true << false;
        QTest::newRow("mode 1, table inconnue ici") << "EPSON TM" << esc_t(1) << 1 << false
                                                    << "Sur l'imprimante : e e e a c (sans accents, quelle que soit la table)" << true << false;
        QTest::newRow("USB") << "" << t16 << 2 << true << "Sur l'imprimante USB : e e e a c (toujours sans accents)" << true << false;
    }
    void prevision()
    {
        QFETCH(QString, fabricant);
        QFETCH(QByteArray, initialisations);
        QFETCH(int, mode);
        QFETCH(bool, usb);
        const numerotation *n = nullptr;
        for (const numerotation &candidate : numerotations())
            if (QString::fromUtf8(candidate.nom) == fabricant)
                n = &candidate;
        QCOMPARE(n == nullptr, fabricant.isEmpty());
        const prevision_accents p = prevoit_accents(initialisations, qint16(mode), usb, n);
        QTEST(p.texte, "texte");
        QTEST(p.juste, "juste");
        QTEST(p.prudence, "prudence");
        // A warning says so first, for those who hear it.
        QCOMPARE(p.texte.startsWith("Attention : "), !p.juste);
    }

    // Which numbering: the maker the search found, then the preset applied, then the preset the
    // settings are (the one that sets more where two fit).
    void quelle_numerotation_data()
    {
        QTest::addColumn<QString>("trouve");   // the maker the search named
        QTest::addColumn<int>("applique");     // the preset applied, -1 none
        QTest::addColumn<int>("reglages");     // the preset the settings come from, -1 blank
        QTest::addColumn<int>("mode");         // then the accent mode, -1 as the preset leaves it
        QTest::addColumn<QString>("numerotation"); // empty: unknown
        QTest::newRow("trouvée avant le modèle") << "EPSON" << 3 << 3 << -1 << "EPSON TM";
        QTest::newRow("trouvée, casse libre") << "Metapace" << -1 << -1 << -1 << "METAPACE T-1";
        QTest::newRow("autre fabricant") << "BIXOLON" << -1 << -1 << -1 << "standard";
        QTest::newRow("modèle appliqué") << "" << 0 << 2 << -1 << "CITIZEN CT-S";
        QTest::newRow("réglages METAPACE : il écrit plus qu'EPSON") << "" << -1 << 3 << -1 << "METAPACE T-1";
        QTest::newRow("réglages METAPACE relus du fichier, sans la coche du cutter") << "" << -1 << 4 << -1 << "METAPACE T-1";
        QTest::newRow("réglages EPSON") << "" << -1 << 2 << 0 << "EPSON TM";
        QTest::newRow("réglages CITIZEN USB") << "" << -1 << 1 << -1 << "CITIZEN CT-S";
        QTest::newRow("réglages d'aucun modèle") << "" << -1 << -1 << -1 << "";
    }
    void quelle_numerotation()
    {
        QFETCH(QString, trouve);
        QFETCH(int, applique);
        QFETCH(int, reglages);
        QFETCH(int, mode);
        // 4: the METAPACE preset as a file gives it back, without the window's cutter tick.
        reglages_imprimante r = reglages >= 0 ? preset(reglages == 4 ? 3 : reglages) : reglages_initiaux();
        if (reglages == 4)
            r.coupe = false;
        if (mode >= 0)
            r.accents = mode;
        const numerotation *n = numerotation_pour(trouve, applique >= 0 ? std::optional<int>(applique) : std::nullopt, r);
        QTEST(n ? QString::fromUtf8(n->nom) : QString(), "numerotation");
    }
    void reglages_retouches_sans_modele()
    {
        reglages_imprimante r = preset(2);
        r.textes["Text1"] = "7"; // another margin
        QVERIFY(!preset_qui_explique(r));
    }

    // The presets, as their own settings tell the printer: METAPACE (ESC t 16 in mode 2) and
    // CITIZEN (ESC t 9) print the accents right, black; the EPSON preset in mode 2 does not.
    void prevision_des_modeles_data()
    {
        QTest::addColumn<int>("colonne");
        QTest::addColumn<int>("mode"); // -1 as the preset leaves it
        QTest::addColumn<QString>("lettres");
        QTest::addColumn<bool>("juste");
        QTest::newRow("CITIZEN série") << 0 << -1 << "é è ê à ç" << true;
        QTest::newRow("CITIZEN USB") << 1 << -1 << "e e e a c" << true;
        QTest::newRow("EPSON, mode 0") << 2 << 0 << "é è ê à ç" << true;
        QTest::newRow("EPSON, mode 2") << 2 << 2 << "‚ Š ˆ … ‡" << false;
        QTest::newRow("METAPACE") << 3 << -1 << "é è ê à ç" << true;
    }
    void prevision_des_modeles()
    {
        QFETCH(int, colonne);
        QFETCH(int, mode);
        reglages_imprimante r = preset(colonne);
        if (colonne == 1)
            r.usb = true; // as the USB preset is used
        if (mode >= 0)
            r.accents = mode;
        const prevision_accents p = prevoit_accents(contenu_ticket(r), numerotation_pour({}, colonne, r));
        QTEST(p.lettres, "lettres");
        QTEST(p.juste, "juste");
    }
    // A box the print refuses sends nothing, here as in the print.
    void prevision_d_une_case_refusee()
    {
        reglages_imprimante epson = preset(2);
        epson.accents = 0;
        epson.textes["Text8(0)"] = "300";
        QCOMPARE(prevoit_accents(contenu_ticket(epson), numerotation_du_preset(2)).lettres, QString("Θ Φ Ω α τ"));
    }

    // The trial ticket's bytes, whole, for the EPSON preset; each line carries â ë ü and the euro,
    // in the bytes the line's mode sends.
    void ticket_essai()
    {
        const QByteArray attendu = esc_arobase + "Essai des accents\n" + sept_lignes_essai()
                                   + "Quelle ligne s'imprime juste ?\n"
                                   + QByteArray(" \n").repeated(5)
                                   + esc_arobase + esc_arobase + esc_t(16);
        QCOMPARE(ticket_essai_accents(contenu_ticket(preset(2))), attendu);
        // With the cutter, the cut after the feed lines, as on the test ticket.
        reglages_imprimante metapace = preset(3);
        QVERIFY(ticket_essai_accents(contenu_ticket(metapace)).endsWith(QByteArray(" \n").repeated(5) + o({29, 86, 48}) + " \n"
                                                                          + esc_arobase + esc_arobase + esc_t(16)));
    }
    // The CITIZEN preset selects table 9, which no line tries: a last line does, in its mode.
    void ticket_essai_citizen()
    {
        const QByteArray attendu = esc_arobase + "Essai des accents\n" + sept_lignes_essai()
                                   + esc_t(9) + "8 : " + normal + "\n"
                                   + "Quelle ligne s'imprime juste ?\n"
                                   + QByteArray(" \n").repeated(5)
                                   + esc_arobase + esc_arobase + esc_t(9);
        const fenetre_ticket citizen = contenu_ticket(preset(0));
        QCOMPARE(ticket_essai_accents(citizen), attendu);
        QCOMPARE(lignes_essai_accents(citizen).back().texte, QString("8 : ESC t 9 (celle des réglages), « 0 - Accents normaux »"));
        // Its line chosen, the settings stay as they are.
        reglages_imprimante r = preset(0);
        QVERIFY(applique_ligne_juste(r, 8));
        QCOMPARE(r.rangee(enr_init_2), preset(0).rangee(enr_init_2));
        QCOMPARE(int(r.accents), 0);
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
        QVERIFY(prevoit_accents(contenu_ticket(r), nullptr).juste);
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
        QCOMPARE(raison, QString("Il n'y a pas de ligne 8 : les lignes vont de 1 à 7.")); // no ESC t in the settings: no eighth line
        QCOMPARE(r.textes, avant.textes);
        QCOMPARE(r.accents, avant.accents);
    }
};

QTEST_MAIN(tst_prevision_accents)
#include "tst_prevision_accents.moc"
