// The serial test ticket built from the window's content as plain data, on a recording port:
// its exact bytes, text by text, and the print trap's answers to chosen failures.
#include "aides/crochet.h"
#include "aides/faux_port.h"
#include "aides/messages.h"
#include "aides/octets.h"
#include "printing/impression.h"

#include <QTest>

namespace {

const QByteArray accents_0 = "Accents :  " + o({233, 32, 232, 32, 234, 32, 224, 32, 231});

// What the window shows after a click on the EPSON preset, the cutter box ticked, on Com 3.
fenetre_ticket fenetre_epson()
{
    fenetre_ticket f;
    f.texte_accents = "0 - Accents normaux";
    f.port_choisi = 3;
    f.reglages = {"9600", "n", "8", "1"};
    f.init_1 = {"027", "064", " ", " ", " "};
    f.init_2 = {"027", "116", "016", " ", " ", " "};
    f.init_3 = QStringList(6, " ");
    f.marge = "4";
    f.gras_on = {"027", "069", "001", " ", " ", " "};
    f.gras_off = {"027", "069", "000", " ", " ", " "};
    f.italique_on = {"027", "045", "049", " ", " ", " "};
    f.italique_off = {"027", "045", "048", " ", " ", " "};
    f.lignes = {"Test Imprimante Ticket", "www.orvalis.fr", "Texte en Gras", "Texte en Italique",
                QString::fromUtf8("Accents :  é è ê à ç")};
    f.avance = "5";
    f.coupe = true;
    f.champs_coupe = {"029", "086", "048", " ", " "};
    return f;
}

// The texts of that ticket, one for each Output; the arguments change one part.
QList<QByteArray> textes_epson(const QByteArray &init1 = o({27, 64}), int marge = 4, int avances = 5,
                               const QByteArray &coupe = o({29, 86, 48}), const QByteArray &accents = accents_0,
                               const QByteArray &gras_on = o({27, 69, 1}))
{
    const QByteArray m(marge, ' '), tirets(32, '-');
    QList<QByteArray> t = {init1, o({27, 116, 16}), QByteArray(), m + tirets + "\n", m + "Test Imprimante Ticket\n",
                           m + "www.orvalis.fr\n", m + gras_on + "Texte en Gras" + o({27, 69, 0}) + "\n",
                           m + o({27, 45, 49}) + "Texte en Italique" + o({27, 45, 48}) + "\n", m + accents + "\n",
                           m + tirets + "\n"};
    for (int k = 0; k < avances; ++k)
        t << " \n";
    for (char c : coupe)
        t << QByteArray(1, c);
    if (!coupe.isNull())
        t << " \n";
    return t;
}

// The EPSON window with one box changed: "init_1 0" is the first box of the first sequence,
// "gras_on 1", "coupe 3", "marge", "avance".
fenetre_ticket fenetre_epson_avec(const QString &champ, const QString &texte)
{
    fenetre_ticket f = fenetre_epson();
    const QString nom = champ.section(' ', 0, 0);
    const int i = champ.section(' ', 1, 1).toInt();
    if (nom == "init_1")
        f.init_1[i] = texte;
    else if (nom == "gras_on")
        f.gras_on[i] = texte;
    else if (nom == "coupe")
        f.champs_coupe[i] = texte;
    else
        (nom == "marge" ? f.marge : f.avance) = texte;
    return f;
}

// That window's ticket printed on the port.
bilan_impression imprime_epson_avec(const QString &champ, const QString &texte, faux_port &port)
{
    qint16 m = 0, n = 0;
    poste_impression poste{port, m, n};
    return imprime_ticket(fenetre_epson_avec(champ, texte), poste);
}

QByteArray joint(const QList<QByteArray> &textes)
{
    QByteArray j;
    for (const QByteArray &t : textes)
        j += t;
    return j;
}

} // namespace

class tst_ticket_serie : public QObject
{
    Q_OBJECT
private slots:
    void ticket_epson_texte_par_texte()
    {
        messages_vus messages;
        faux_port port;
        qint16 mode = -1, num_port = 0;
        poste_impression poste{port, mode, num_port};
        const bilan_impression b = imprime_ticket(fenetre_epson(), poste);
        QVERIFY(b.complet);
        QCOMPARE(messages.textes, QStringList());
        QCOMPARE(port.textes, textes_epson());
        QCOMPARE(port.appels.mid(0, 3), (QStringList{"CommPort 3", "PortOpen 1", "Settings 9600,n,8,1"}));
        // The line empties before it closes (and Qt puts back the settings it found).
        QCOMPARE(port.appels.mid(port.appels.size() - 2), (QStringList{"Vide ", "PortOpen 0"}));
        QCOMPARE(num_port, qint16(3));
        QCOMPARE(mode, qint16(0));
    }

    void modes_d_accents_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("accents");
        QTest::addColumn<QByteArray>("gras_on");
        QTest::newRow("0 normaux") << 0 << accents_0 << o({27, 69, 233});
        QTest::newRow("1 sans accents") << 1 << QByteArray("Accents :  e e e a c") << o({27, 69, 101});
        QTest::newRow("2 jeux internationaux") << 2 << "Accents :  " + o({130, 32, 138, 32, 136, 32, 133, 32, 135}) << o({27, 69, 130});
    }
    void modes_d_accents()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, accents);
        QFETCH(QByteArray, gras_on);
        messages_vus messages;
        fenetre_ticket f = fenetre_epson();
        const QStringList entrees = {"0 - Accents normaux", "1 - Sans accents", "2 - Jeux Internationaux"};
        f.texte_accents = entrees[mode];
        f.gras_on[2] = "233"; // a bold code folds with its line
        f.init_1[1] = "233";  // an initialisation code never does
        faux_port port;
        qint16 m = 0, n = 0;
        poste_impression poste{port, m, n};
        imprime_ticket(f, poste);
        QCOMPARE(port.textes, textes_epson(o({27, 233}), 4, 5, o({29, 86, 48}), accents, gras_on));
        QCOMPARE(m, qint16(mode));
    }

    void champs_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("init1");
        QTest::addColumn<int>("marge");
        QTest::addColumn<int>("avances");
        QTest::addColumn<QByteArray>("coupe");
        const QByteArray esc_at = o({27, 64}), coupe = o({29, 86, 48});
        QTest::newRow("code 27") << "init_1 0" << "27" << esc_at << 4 << 5 << coupe;
        QTest::newRow("code espaces autour") << "init_1 0" << " 27 " << esc_at << 4 << 5 << coupe;
        QTest::newRow("code 2.5") << "init_1 0" << "2.5" << o({2, 64}) << 4 << 5 << coupe;
        QTest::newRow("code 3.5") << "init_1 0" << "3.5" << o({4, 64}) << 4 << 5 << coupe;
        QTest::newRow("code abc") << "init_1 0" << "abc" << o({0, 64}) << 4 << 5 << coupe;
        QTest::newRow("code vide") << "init_1 0" << "" << o({64}) << 4 << 5 << coupe;
        QTest::newRow("coupe 9") << "coupe 0" << "9" << esc_at << 4 << 5 << o({9, 86, 48});
        QTest::newRow("coupe 0029") << "coupe 0" << "0029" << esc_at << 4 << 5 << o({2, 86, 48});
        QTest::newRow("coupe en quatrieme case") << "coupe 3" << "7" << esc_at << 4 << 5 << o({29, 86, 48, 7});
        QTest::newRow("marge 0") << "marge" << "0" << esc_at << 0 << 5 << coupe;
        QTest::newRow("marge vide") << "marge" << " " << esc_at << 0 << 5 << coupe;
        QTest::newRow("marge abc") << "marge" << "abc" << esc_at << 0 << 5 << coupe;
        QTest::newRow("marge 2.5") << "marge" << "2.5" << esc_at << 2 << 5 << coupe;
        QTest::newRow("marge 255") << "marge" << "255" << esc_at << 255 << 5 << coupe;
        QTest::newRow("avance 0") << "avance" << "0" << esc_at << 4 << 0 << coupe;
        QTest::newRow("avance vide") << "avance" << "" << esc_at << 4 << 0 << coupe;
        QTest::newRow("avance 2.7") << "avance" << "2.7" << esc_at << 4 << 2 << coupe;
        QTest::newRow("avance 255") << "avance" << "255" << esc_at << 4 << 255 << coupe;
    }
    void champs()
    {
        QFETCH(QString, champ);
        QFETCH(QString, texte);
        messages_vus messages;
        faux_port port;
        imprime_epson_avec(champ, texte, port);
        QCOMPARE(messages.textes, QStringList());
        QFETCH(QByteArray, init1);
        QFETCH(int, marge);
        QFETCH(int, avances);
        QFETCH(QByteArray, coupe);
        QCOMPARE(port.textes, textes_epson(init1, marge, avances, coupe));
    }

    // A printer that answered a status request is asked where it stands once the ticket has left
    // the machine; the ticket's bytes are the same.
    void etat_apres_le_ticket()
    {
        messages_vus messages;
        faux_port port;
        port.reponses = {"\x12", "\x32", "\x72"};
        qint16 m = 0, n = 0;
        poste_impression poste{port, m, n, true};
        const bilan_impression b = imprime_ticket(fenetre_epson(), poste);
        QVERIFY(b.complet);
        QVERIFY(b.etat_imprimante == etat_signale::plus_de_papier);
        const QList<QByteArray> demandes = {o({16, 4, 1}), o({16, 4, 2}), o({16, 4, 4})};
        QCOMPARE(port.textes, textes_epson() + demandes);
        // The drain comes after the ticket's last text and before the first request.
        const qsizetype vide = port.appels.indexOf("Vide ");
        QCOMPARE(port.appels.mid(vide - 1, 3), QStringList({QString("Output %1").arg(textes_epson().last().size()), "Vide ", "Output 3"}));
        QCOMPARE(port.appels.last(), QString("PortOpen 0"));
        QVERIFY(messages.textes.isEmpty());
    }

    void cutter_sans_codes_et_sans_case()
    {
        messages_vus messages;
        faux_port port;
        qint16 m = 0, n = 0;
        poste_impression poste{port, m, n};
        fenetre_ticket f = fenetre_epson();
        f.champs_coupe = QStringList(5, " ");
        imprime_ticket(f, poste);
        QCOMPARE(port.textes, textes_epson(o({27, 64}), 4, 5, QByteArray("")));
        f.coupe = false;
        port.textes.clear();
        imprime_ticket(f, poste);
        QCOMPARE(port.textes, textes_epson(o({27, 64}), 4, 5, QByteArray()));
    }

    // A value the port cannot take is said once, naming the box and its value: trying again could
    // not change it. The print stops there, after what went before it, and the port is closed.
    void valeurs_refusees_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("textes_avant");
        QTest::addColumn<QString>("raison");
        QTest::newRow("code 300") << "init_1 0" << "300" << 0 << "Initialisation 1, case 1 : 300 n'est pas entre 0 et 255.";
        QTest::newRow("code -1") << "init_1 1" << "-1" << 0 << "Initialisation 1, case 2 : -1 n'est pas entre 0 et 255.";
        QTest::newRow("code en gras 256") << "gras_on 1" << "256" << 6 << "Gras ON, case 2 : 256 n'est pas entre 0 et 255.";
        QTest::newRow("marge -1") << "marge" << "-1" << 3 << "Marge gauche : -1 n'est pas entre 0 et 255.";
        QTest::newRow("marge 256") << "marge" << "256" << 3 << "Marge gauche : 256 n'est pas entre 0 et 255.";
        QTest::newRow("avance 256") << "avance" << "256" << 10 << "Lignes d'avance : 256 n'est pas entre 0 et 255.";
        QTest::newRow("avance 1E9") << "avance" << "1E9" << 10 << "Lignes d'avance : 1E9 n'est pas entre 0 et 255.";
        QTest::newRow("coupe 999") << "coupe 1" << "999" << 16 << "Ordre de coupe, case 2 : 999 n'est pas entre 0 et 255.";
    }
    void valeurs_refusees()
    {
        QFETCH(QString, champ);
        QFETCH(QString, texte);
        QFETCH(int, textes_avant);
        QFETCH(QString, raison);
        messages_vus messages;
        faux_port port;
        const bilan_impression b = imprime_epson_avec(champ, texte, port);
        QVERIFY(!b.complet);
        QCOMPARE(b.raison, raison);
        QCOMPARE(b.genre, genre_echec::hors_bornes);
        QCOMPARE(messages.textes, QStringList{"Erreur de port\n\n" + raison});
        QCOMPARE(port.textes, textes_epson().mid(0, textes_avant));
        QCOMPARE(port.appels.last(), QString("abandonne"));
    }

    // Below one feed line, none, the ticket whole: "-3" and "-0.4" as "0".
    void avance_negative()
    {
        for (const char *texte : {"-3", "-0.4", "0"}) {
            messages_vus messages;
            faux_port port;
            QVERIFY(imprime_epson_avec("avance", texte, port).complet);
            QCOMPARE(port.textes, textes_epson(o({27, 64}), 4, 0));
            QCOMPARE(messages.textes, QStringList());
        }
    }

    // A failure that passes: one message a failure, the operation tried again, nothing lost.
    void echoue_puis_reussit_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("pannes");
        QTest::newRow("ouverture, deux fois") << "PortOpen" << 2;
        QTest::newRow("réglages, une fois") << "Settings" << 1;
        QTest::newRow("envoi, deux fois") << "Output" << 2;
    }
    void echoue_puis_reussit()
    {
        QFETCH(QString, operation);
        QFETCH(int, pannes);
        messages_vus messages;
        faux_port port;
        port.pannes[operation] = pannes;
        qint16 m = 0, n = 0;
        // The pause handed in comes after each failure said, before its retry.
        QList<int> pauses;
        poste_impression poste{port, m, n, false, [&](int essai) { pauses << essai; }};
        QVERIFY(imprime_ticket(fenetre_epson(), poste).complet);
        QCOMPARE(premieres_lignes(messages.textes), QStringList(pannes, "Erreur de port"));
        QCOMPARE(pauses, (pannes == 1 ? QList<int>{1} : QList<int>{1, 2}));
        QCOMPARE(port.envoye, joint(textes_epson()));
    }

    void trois_pannes_abandonnent()
    {
        messages_vus messages;
        faux_port port;
        port.pannes["PortOpen"] = 3;
        qint16 m = 0, n = 0;
        QList<int> pauses;
        poste_impression poste{port, m, n, false, [&](int essai) { pauses << essai; }};
        const bilan_impression b = imprime_ticket(fenetre_epson(), poste);
        QVERIFY(!b.complet);
        QCOMPARE(premieres_lignes(messages.textes), trois_echecs_puis_abandon);
        QCOMPARE(pauses, (QList<int>{1, 2})); // none after the third: the print is abandoned
        QCOMPARE(port.envoye, QByteArray());
        QCOMPARE(port.appels.last(), QString("abandonne"));
    }

    // "Fin" during the feed ends the print at once: the port is let go without waiting on the
    // printer, and nobody is asked anything.
    void fin_pendant_les_avances()
    {
        messages_vus messages;
        arret_temporaire arret;
        faux_port port;
        int sorties = 0;
        port.pendant = [&](const QString &operation) {
            if (operation == "Output" && ++sorties == 12) // the second feed line
                arret_demande = true;
        };
        qint16 m = 0, n = 0;
        poste_impression poste{port, m, n};
        const bilan_impression b = imprime_ticket(fenetre_epson(), poste);
        QVERIFY(!b.complet);
        QCOMPARE(messages.textes, QStringList());
        QCOMPARE(port.textes, textes_epson().mid(0, 12));
        QCOMPARE(port.appels.last(), QString("abandonne"));
        QVERIFY(!port.appels.contains("PortOpen 0"));
    }
};

QTEST_MAIN(tst_ticket_serie)
#include "tst_ticket_serie.moc"
