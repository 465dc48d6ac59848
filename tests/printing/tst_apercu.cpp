// The preview: the strict reader of the bytes the program sends, used as the tests' oracle for
// every ticket, trial and pulse, then the command line's text and picture, and the window's.
#include "aides/dossier_temporaire.h"
#include "aides/octets.h"
#include "aides/programme.h"
#include "aides/pseudo_terminal.h"
#include "app/apercu_fenetre.h"
#include "app/apercu_image.h"
#include "app/form1.h"
#include "commun/nombre.h"
#include "param/champs.h"
#include "param/presets.h"
#include "param/reglages.h"
#include "printing/accents.h"
#include "printing/apercu.h"
#include "printing/plan.h"
#include "printing/tiroir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

reglages_imprimante preset(int colonne, int mode, bool usb)
{
    reglages_imprimante r = reglages_initiaux();
    applique_preset(r, colonne);
    r.accents = mode;
    r.usb = usb;
    return r;
}

// Without a display: the picture finds its own way to fonts.
execution lance(const QStringList &arguments, const QString &dossier)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    return lance_programme(PROGRAMME, arguments, dossier, env);
}

} // namespace

class tst_apercu : public QObject
{
    Q_OBJECT
private slots:
    // Every ticket the program can send, read back with no unknown byte: four presets, three
    // accent modes, serial and USB; the accents line prints what the maker's table prints.
    void chaque_ticket_se_relit()
    {
        for (int colonne = 0; colonne < 4; ++colonne) {
            for (int mode = 0; mode <= 2; ++mode) {
                for (const bool usb : {false, true}) {
                    const QString cas = QStringLiteral("%1, mode %2, %3").arg(titres_presets[size_t(colonne)]).arg(mode).arg(usb ? "USB" : "série");
                    const reglages_imprimante r = preset(colonne, mode, usb);
                    const fenetre_ticket f = contenu_ticket(r);
                    const numerotation *n = numerotation_du_preset(colonne);
                    const plan_impression plan = plan_ticket(f);
                    QVERIFY2(plan.refus().isEmpty(), qPrintable(cas));
                    const lecture_papier l = lit_papier(plan.octets(), n);
                    QVERIFY2(l.inconnus.isEmpty(), qPrintable(cas + " : " + l.inconnus.join(" ; ")));
                    QStringList lignes;
                    for (const rangee_papier &rangee : l.rangees)
                        if (rangee.genre == rangee_papier::texte)
                            lignes << rangee.signes;
                    const QString marge = usb ? QString() : QString(sans_espaces(r.texte("Text1")).toInt(), u' ');
                    const QString accents = lignes.filter("Accents :").value(0);
                    QCOMPARE(accents, marge + "Accents :  " + prevoit_accents(f, n).lettres);
                    QCOMPARE(lignes.contains(marge + QString(32, u'-')), !usb); // the dashed lines are the serial form's
                    // The feed lines, then the cut where the preset has one and the box asks for it.
                    const bool coupe = std::any_of(l.rangees.begin(), l.rangees.end(), [](const rangee_papier &x) { return x.genre == rangee_papier::coupe; });
                    QCOMPARE(coupe, r.coupe && !r.rangee(enr_coupe).join("").trimmed().isEmpty());
                }
            }
        }
    }

    // The trial, in every line's own table, and the drawer pulse with its status requests.
    void essai_et_tiroir_se_relisent()
    {
        for (int colonne = 0; colonne < 4; ++colonne) {
            const lecture_papier essai = lit_papier(ticket_essai_accents(contenu_ticket(preset(colonne, 0, false))), numerotation_du_preset(colonne));
            QVERIFY2(essai.inconnus.isEmpty(), qPrintable(essai.inconnus.join(" ; ")));
            QCOMPARE(essai.rangees.front().signes, QString("Essai des accents"));
        }
        // EPSON's line 5 (Windows-1252, mode 0) reads right.
        const lecture_papier epson = lit_papier(ticket_essai_accents(contenu_ticket(preset(2, 0, false))), numerotation_du_preset(2));
        QCOMPARE(epson.rangees[5].signes, "5 : " + lecture_juste_essai());
        const QByteArray dle_eot_1 = o({16, 4, 1});
        const lecture_papier tiroir = lit_papier(dle_eot_1 + impulsion_tiroir(5) + dle_eot_1, nullptr);
        QVERIFY(tiroir.inconnus.isEmpty());
        QCOMPARE(tiroir.rangees.size(), size_t(3));
        QCOMPARE(tiroir.rangees[1].signes, QString("impulsion du tiroir (broche 5, 50 ms)"));
    }

    // What the reader does not know is marked where it stands and named, never skipped; a line
    // longer than the paper goes on below; bold and underline as the commands set them.
    void lecture_stricte_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<int>("colonnes");
        QTest::addColumn<QString>("texte");
        QTest::newRow("ESC ! inconnu") << QByteArray("a\x1b!\x08" "b\n") << 48
                                       << "a¤¤b\n¤ inconnu : octet 2 : 1B 21 : commande ESC inconnue ici\n¤ inconnu : octet 4 : 08 : octet de commande inconnu ici\n";
        QTest::newRow("retour chariot") << QByteArray("a\rb\n") << 48 << "a¤b\n¤ inconnu : octet 2 : 0D : octet de commande inconnu ici\n";
        QTest::newRow("ESC en fin") << QByteArray("a\n\x1b") << 48 << "a\n¤ inconnu : octet 3 : 1B : ESC seul en fin d'envoi\n"
                                                                     "¤ inconnu : fin sans saut de ligne : « ¤ » attend encore dans l'imprimante\n";
        QTest::newRow("plus long que le papier") << QByteArray(34, 'x') + "\n" << 32 << QString(32, 'x') + "\n" + "xx\n";
        QTest::newRow("gras et souligné") << QByteArray("a\x1b" "E\x01" "b\x1b-1c\x1b" "E\x00" "d\x1b-0e\n", 18) << 48 << "a**b__c__**__d__e\n";
        QTest::newRow("coupe partielle") << QByteArray("\x1dV\x01") << 32 << "✂ coupe partielle - - - - - - -\n";
        QTest::newRow("ESC @ remet tout") << QByteArray("\x1b" "E\x01\x1b@a\n") << 48 << "a\n";
    }
    void lecture_stricte()
    {
        QFETCH(QByteArray, octets);
        QFETCH(int, colonnes);
        QTEST(texte_papier(lit_papier(octets, nullptr, colonnes)), "texte");
    }

    // The table a printer keeps: METAPACE ignores ESC t 16 and prints mode 2 right; EPSON does not.
    void table_du_fabricant()
    {
        const QByteArray octets = o({27, 116, 16, 130, 10});
        QCOMPARE(lit_papier(octets, numerotation_du_preset(2)).rangees[0].signes, QString("‚"));
        QCOMPARE(lit_papier(octets, numerotation_du_preset(3)).rangees[0].signes, QString("é"));
    }

    // A box the print refuses: the preview ends where the print would, and says why.
    void refus_dit()
    {
        reglages_imprimante r = preset(2, 0, false);
        r.textes["Text8(11)"] = "300";
        const apercu_envoi a = apercu_de(envoi_apercu::ticket, contenu_ticket(r), numerotation_du_preset(2));
        QVERIFY2(a.refus.startsWith("Gras ON, case 2 : 300 n'est pas entre 0 et 255"), qPrintable(a.refus));
        QCOMPARE(a.papier.rangees.back().signes, QString("    www.orvalis.fr"));
    }

    // The command line: the text with the EPSON preset's 4-space margin, each mode's letters,
    // a PNG strip at the paper's width; nothing reaches the port the settings name.
    void ligne_de_commande()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(1);
        const execution normal = lance({"--modele", "epson", "--port", "1", "--accents", "0", "--apercu", "-"}, d.chemin("."));
        QCOMPARE(normal.code, 0);
        QVERIFY2(normal.sortie.startsWith("    --------------------------------\n    Test Imprimante Ticket\n"), qPrintable(normal.sortie));
        QVERIFY2(normal.sortie.contains("\n    **Texte en Gras**\n    __Texte en Italique__\n    Accents :  é è ê à ç\n"), qPrintable(normal.sortie));
        QCOMPARE(normal.erreurs, QString("Aperçu : Ticket de test, série, 80 mm, numérotation EPSON TM.\n"));
        const execution mode_2 = lance({"--modele", "epson", "--accents", "2", "--apercu", "-"}, d.chemin("."));
        QVERIFY2(mode_2.sortie.contains("\n    Accents :  ‚ Š ˆ … ‡\n"), qPrintable(mode_2.sortie));
        const execution image = lance({"--modele", "metapace", "--papier", "58", "--apercu", "ticket.png"}, d.chemin("."));
        QVERIFY2(image.code == 0, qPrintable(image.erreurs));
        const QImage png(d.chemin("ticket.png"));
        QVERIFY(!png.isNull());
        const QImage large(image_papier(lit_papier({}, nullptr, 32)));
        QCOMPARE(png.width(), large.width()); // 32 columns
        QVERIFY(png.height() > png.width()); // a strip
        QCOMPARE(imprimante.lis(), QByteArray());
        QCOMPARE(lance({"--apercu", "ticket.jpg"}, d.chemin(".")).code, 2);
    }

    // The window: « Aperçu du ticket… » in the assistance menu, following the boxes as they are,
    // the USB ticket's own layout, the trial.
    void dans_la_fenetre()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        Form1 f;
        f.Form_Load();
        f.Command3_Click();
        QAction *action = nullptr;
        for (QAction *a : f.bouton_assistance->menu()->actions())
            if (a->text() == "Aperçu du ticket…")
                action = a;
        QVERIFY(action);
        action->trigger();
        auto *apercu = f.findChild<apercu_fenetre *>();
        QVERIFY(apercu && apercu->isVisible());
        QVERIFY(!apercu->image->pixmap().isNull());
        QCOMPARE(apercu->titre->text(), QString("Ticket de test, série, 80 mm, numérotation EPSON TM"));
        QVERIFY(apercu->image->accessibleDescription().startsWith("    ----"));
        f.Text1->setText("0"); // no margin, no Valider
        QVERIFY2(apercu->image->accessibleDescription().startsWith("--------------------------------\nTest Imprimante Ticket"),
                 qPrintable(apercu->image->accessibleDescription()));
        f.Check2->setChecked(true); // USB: no dashed lines
        QVERIFY(apercu->image->accessibleDescription().startsWith("\x1b" "@") == false);
        QVERIFY(!apercu->image->accessibleDescription().contains("----"));
        QVERIFY(apercu->titre->text().startsWith("Ticket de test, USB"));
        apercu->quoi->setCurrentIndex(1);
        QVERIFY(apercu->image->accessibleDescription().startsWith("Essai des accents\n"));
        f.Text8[11]->setText("300");
        apercu->quoi->setCurrentIndex(0);
        QVERIFY2(apercu->dit->text().startsWith("Le ticket s'arrêterait là : Gras ON, case 2 : 300"), qPrintable(apercu->dit->text()));
        apercu->close();
    }
};

QTEST_MAIN(tst_apercu)
#include "tst_apercu.moc"
