// The accent line beside the preview and the accent trial, in the real window: a pseudo-terminal
// for the printer, the question answered as a user would.
#include "app/form1.h"
#include "app/journal.h"

#include "aides/travail_fini.h"
#include "aides/crochets_fenetre.h"
#include "aides/dossier_temporaire.h"
#include "aides/modal.h"
#include "aides/pseudo_terminal.h"
#include "param/fichier_param.h"
#include "printing/accents.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

class tst_essai_accents : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ferme_tout(); }

    // The line follows the list and the initialisation boxes, by the numbering of the preset
    // applied; red only when the letters will be wrong; its name carries it for screen readers.
    void la_ligne_suit_les_cases()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        Form1 f;
        f.Form_Load();
        const QColor rouge(200, 0, 0);
        f.Command5_Click(); // METAPACE: ESC t 16, which a T-1 lacks, with mode 2
        QCOMPARE(f.ligne_accents->text(), QString("Sur l'imprimante (METAPACE T-1, pas de table 16 : la sienne reste, PC437) : é è ê à ç"));
        QVERIFY(f.ligne_accents->palette().color(QPalette::WindowText) != rouge);
        QCOMPARE(f.ligne_accents->accessibleName(), "Accents sur l'imprimante : " + f.ligne_accents->text());
        QVERIFY(f.ligne_accents->accessibleDescription().startsWith("Numérotation des tables : METAPACE T-1 (escpos-printer-db, profil T-1"));
        f.Text8[2]->setText("002");
        QCOMPARE(f.ligne_accents->text(), QString("Sur l'imprimante (METAPACE T-1, table 2, PC850) : é è ê à ç"));
        f.Combo1->setCurrentIndex(0);
        QVERIFY(f.ligne_accents->text().startsWith("Attention : le mode 0 imprimera « "));
        QCOMPARE(f.ligne_accents->palette().color(QPalette::WindowText), rouge);
        QCOMPARE(f.ligne_accents->accessibleName(), "Accents sur l'imprimante : " + f.ligne_accents->text());
        f.Command3_Click(); // EPSON keeps the list: mode 0 with ESC t 16
        QCOMPARE(f.ligne_accents->text(), QString("Sur l'imprimante (EPSON TM, table 16, Windows-1252) : é è ê à ç"));
        f.Combo1->setCurrentIndex(2);
        QCOMPARE(f.ligne_accents->text(), QString("Attention : le mode 2 imprimera « ‚ Š ˆ … ‡ » au lieu de « é è ê à ç » (EPSON TM, table 16, "
                                                  "Windows-1252) : choisissez « 0 - Accents normaux »"));
        QCOMPARE(f.ligne_accents->palette().color(QPalette::WindowText), rouge);
        f.Command1_Click(); // CITIZEN: ESC t 9, Windows-1252 on a CT-S
        f.Combo1->setCurrentIndex(0);
        QCOMPARE(f.ligne_accents->text(), QString("Sur l'imprimante (CITIZEN CT-S, table 9, Windows-1252) : é è ê à ç"));
    }

    // The italic boxes say that ESC - n underlines, beside what a refused value says.
    void italique_qui_souligne()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        Form1 f;
        f.Form_Load();
        const QString souligne = "ESC - n (027 045 n) souligne sur les imprimantes ESC/POS : la ligne « Texte en Italique » y sort soulignée.";
        for (const int k : {30, 35, 40, 45})
            QCOMPARE(f.Text8[k]->toolTip(), souligne);
        QCOMPARE(f.Text8[10]->toolTip(), QString()); // bold is bold
        f.Text8[31]->setText("300");
        QCOMPARE(f.Text8[31]->toolTip(), "300 n'est pas entre 0 et 255 : l'impression le refusera.\n" + souligne);
        f.Text8[31]->setText("045");
        QCOMPARE(f.Text8[31]->toolTip(), souligne);
    }

    // A box the trial cannot use refuses it whole, said once, before a byte leaves: its bytes are
    // known before the port opens (the ticket's order is the Part's; the trial is not).
    void essai_refuse_avant_tout_octet()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(3);
        crochets_fenetre crochets;
        Form1 f;
        f.Form_Load();
        f.Command5_Click();
        f.Option1[3]->setChecked(true);
        f.Text2[0]->setText("300");
        reponses_modales r({});
        f.bouton_essai_accents_Click();
        QVERIFY(travail_fini(f));
        QCOMPARE(crochets.messages, QStringList{"Erreur de port\n\nInitialisation 1, case 1 : 300 n'est pas entre 0 et 255."});
        QCOMPARE(imprimante.lis(), QByteArray());
        QVERIFY2(f.texte_etat().startsWith("Essai des accents non envoyé sur Com 3 ("), qPrintable(f.texte_etat()));
        QCOMPARE(r.defauts(), QStringList()); // no question: nothing printed
    }

    // One trial ticket, the question, and the answer set in the boxes only.
    void essai_puis_ligne_juste()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(3);
        crochets_fenetre crochets;
        Form1 f;
        f.Form_Load();
        f.Command5_Click();
        f.Option1[3]->setChecked(true);
        const QByteArray fichier = d.lit_param();
        const QByteArray attendu = ticket_essai_accents(f.contenu_ticket());
        QStringList question;
        reponses_modales r({[&](QWidget *dialogue) {
            auto *choix = qobject_cast<QInputDialog *>(dialogue);
            question << choix->labelText() << choix->comboBoxItems();
            choix->setTextValue(choix->comboBoxItems().value(4));
            choix->accept();
        }});
        f.bouton_essai_accents_Click();
        QVERIFY(travail_fini(f));
        QCOMPARE(r.defauts(), QStringList());
        QTRY_COMPARE(r.restantes(), 0); // the question opens once the trial has ended
        QCOMPARE(imprimante.lis(), attendu);
        QCOMPARE(question.value(0), QString("Quelle ligne s'imprime juste ? Elle se lit :\n« N : é è ê à ç ô ù û î ï â ë ü € »"));
        QCOMPARE(question.value(5), QString("5 : ESC t 16 (Windows-1252), « 0 - Accents normaux »"));
        QCOMPARE(question.last(), QString("aucune"));
        QCOMPARE(f.Combo1->currentText(), QString("0 - Accents normaux"));
        QCOMPARE(f.Text8[2]->text(), QString("016"));
        // The paper said so: no numbering contradicts it, whatever the preset's maker lacks.
        QCOMPARE(f.ligne_accents->text(), QString("Sur l'imprimante (ligne 5 de l'essai, vue juste sur le papier) : é è ê à ç"));
        QVERIFY2(f.texte_etat().startsWith("Ligne 5 retenue"), qPrintable(f.texte_etat()));
        QVERIFY2(fin_journal(1).value(0).endsWith(" ; essai des accents ; ligne 5 ; vue juste ; 5 : ESC t 16 (Windows-1252), « 0 - Accents normaux »"),
                 qPrintable(fin_journal(2).join("\n")));
        QCOMPARE(d.lit_param(), fichier);
        QCOMPARE(crochets.messages, QStringList());
    }

    // A trial that cannot go out asks nothing and changes nothing.
    void essai_sur_un_port_absent()
    {
        dossier_temporaire d;
        d.ecrit_param({});
        pseudo_terminal imprimante(3);
        QFile::link("/nonexistent/port", imprimante.dossier_config() + "/imprimante_ticket/ports/com4");
        crochets_fenetre crochets;
        Form1 f;
        f.Form_Load();
        f.Command5_Click();
        f.Option1[4]->setChecked(true);
        reponses_modales r({});
        f.bouton_essai_accents_Click();
        QVERIFY(travail_fini(f));
        QCOMPARE(r.defauts(), QStringList());
        QCOMPARE(crochets.messages.size(), 4); // three "Erreur de port", then the abandon
        QVERIFY2(f.texte_etat().startsWith("Essai des accents non envoyé sur Com 4"), qPrintable(f.texte_etat()));
        QCOMPARE(f.Combo1->currentText(), QString("2 - Jeux Internationaux"));
    }
};

QTEST_MAIN(tst_essai_accents)
#include "tst_essai_accents.moc"
