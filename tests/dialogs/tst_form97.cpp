/*
 * Tests the message dialog form97, which is driven by the globals msg_type and msg_texte.
 * analyse_requete splits the numeric type and the text into a button set, an entry, an input mode,
 * and mask and search flags. affiche_form97 shows the dialog modally and writes the answer code
 * and the answer text back into msg_type and msg_texte. reponses_modales answers each modal window
 * with a step, here a short script of keys and clicks. Tests that build form97 directly check the
 * layout, the frame, the cursor and the Tab order. A last test covers the system box opened by
 * boite_standard.
 */
#include "dialogs/form97.h"
#include "dialogs/requete_message.h"

#include "aides/modal.h"
#include "dialogs/bouton_image.h"
#include "dialogs/boite_standard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

// Runs a little script on the open dialog: "Entree", "Espace", "Echap", "tape:<text>",
// "clic:<name>", "focus:<name>" (the keyboard put on a picture, as Tab would), "ferme",
// separated by ";", stopping once the dialog has closed.
reponses_modales::etape script(const QString &texte)
{
    // The script text is captured by value because the step runs later, when the modal dialog
    // opens, after script has returned.
    return [texte](QWidget *d) {
        // The QPointer becomes null if an earlier step destroyed the dialog, so the loop stops
        // instead of using a freed widget.
        QPointer<QWidget> garde(d);
        for (const QString &op : texte.split(u';')) {
            if (!garde || !garde->isVisible())
                return;
            if (op == "Entree")
                touche(Qt::Key_Return, "\r")(d);
            else if (op == "Espace")
                touche(Qt::Key_Space, " ")(d);
            else if (op == "Echap")
                touche(Qt::Key_Escape, "\x1b")(d);
            else if (op.startsWith("focus:"))
                d->findChild<QWidget *>(op.mid(6))->setFocus(Qt::TabFocusReason);
            else if (op.startsWith("tape:"))
                frappe(op.mid(5))(d);
            else if (op.startsWith("clic:"))
                clic(op.mid(5))(d);
            else if (op == "ferme")
                d->close();
        }
    };
}

} // namespace

class tst_form97 : public QObject
{
    Q_OBJECT
private slots:
    void analyse_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("jeu");
        QTest::addColumn<bool>("saisie");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("masque");
        QTest::addColumn<bool>("recherche");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("texte_saisie");
        QTest::newRow("0") << 0 << "Parametrage enregistré !" << 0 << false << 0 << false << false << "Parametrage enregistré !" << "";
        QTest::newRow("4") << 4 << "Q ?" << 4 << false << 0 << false << false << "Q ?" << "";
        QTest::newRow("128 n'est pas un drapeau") << 128 << "a|b" << 128 << false << 0 << false << false << "a|b" << "";
        // The type is taken apart by strict thresholds. 128 alone stays a plain value, while 1000
        // loses 128 and gives 872 with an entry.
        QTest::newRow("1000 lu comme 128 + 872") << 1000 << "x" << 872 << true << 0 << false << false << "x" << "";
        QTest::newRow("132 Code|A12") << 132 << "Code|A12" << 4 << true << 0 << false << false << "Code" << "A12";
        QTest::newRow("129") << 129 << "Nom" << 1 << true << 0 << false << false << "Nom" << "";
        // The text is split only at the first '|': the message takes what comes before it and the
        // entry keeps the rest, including further '|'.
        QTest::newRow("a|b|c") << 129 << "a|b|c" << 1 << true << 0 << false << false << "a" << "b|c";
        QTest::newRow("| en tete") << 129 << "|x" << 1 << true << 0 << false << false << "" << "x";
        QTest::newRow("*Client") << 129 << "*Client" << 1 << true << 0 << false << true << "Client" << "";
        // Without an entry, '*' still sets the search flag and is dropped, but the '|' is not
        // split.
        QTest::newRow("* sans saisie") << 4 << "*a|b" << 4 << false << 0 << false << true << "a|b" << "";
        QTest::newRow("10129 numerique") << 10129 << "N" << 1 << true << 10000 << false << false << "N" << "";
        QTest::newRow("1129 majuscules") << 1129 << "U" << 1 << true << 1000 << false << false << "U" << "";
        // When both input modes are present, upper case (1000) wins over numeric (10000).
        QTest::newRow("11129 les deux: majuscules") << 11129 << "U" << 1 << true << 1000 << false << false << "U" << "";
        QTest::newRow("100129 masque") << 100129 << "P" << 1 << true << 0 << true << false << "P" << "";
        // 100000 alone does not set the mask. It loses 10000, 1000 and 128 in turn, leaving 88872
        // with an entry in upper-case mode.
        QTest::newRow("100000 exact") << 100000 << "P" << 88872 << true << 1000 << false << false << "P" << "";
    }
    void analyse()
    {
        QFETCH(int, type);
        QFETCH(QString, texte);
        const requete_message r = analyse_requete(type, texte);
        QTEST(r.jeu, "jeu");
        QTEST(r.saisie, "saisie");
        QTEST(r.mode_saisie, "mode");
        QTEST(r.masque, "masque");
        QTEST(r.recherche, "recherche");
        QTEST(r.message, "message");
        QTEST(r.texte_saisie, "texte_saisie");
    }

    void reponses_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("gestes");
        QTest::addColumn<int>("reponse");
        QTest::addColumn<QString>("texte_reponse");
        QTest::newRow("0 Entree") << 0 << "Parametrage enregistré !" << "Entree" << 1 << "";
        QTest::newRow("0 clic") << 0 << "Parametrage enregistré !" << "clic:command3D0" << 1 << "";
        QTest::newRow("0 Echap") << 0 << "Parametrage enregistré !" << "Echap" << 2 << "";
        QTest::newRow("4 Oui") << 4 << "Q ?" << "clic:command3D1" << 6 << "";
        QTest::newRow("4 Entree") << 4 << "Q ?" << "Entree" << 6 << "";
        // Answering No keeps the original message text as the reply, instead of clearing it.
        QTest::newRow("4 Non garde le message") << 4 << "Q ?" << "clic:command3D2" << 7 << "Q ?";
        QTest::newRow("4 Echap") << 4 << "Q ?" << "Echap" << 2 << "";
        // The framed picture answers Enter and Space alike; the frame starts on the one Enter answered.
        QTest::newRow("4 Espace au départ") << 4 << "Q ?" << "Espace" << 6 << "";
        // The Tab focus moves the keyboard onto the cancel picture, so Enter and Space answer 7
        // there and not the default 6.
        QTest::newRow("4 Entree sur Annuler") << 4 << "Q ?" << "focus:command3D2;Entree" << 7 << "Q ?";
        QTest::newRow("4 Espace sur Annuler") << 4 << "Q ?" << "focus:command3D2;Espace" << 7 << "Q ?";
        QTest::newRow("0 Espace au départ") << 0 << "Parametrage enregistré !" << "Espace" << 1 << "";
        // With type 132, Enter returns the entry exactly as typed, spaces included.
        QTest::newRow("132 Entree non rogne") << 132 << "Code| A12 " << "Entree" << 6 << " A12 ";
        // No answers the message text with both the leading '*' and the part after '|' removed.
        QTest::newRow("132 Non sans le | ni *") << 132 << "*Code|A12" << "clic:command3D2" << 7 << "Code";
        // With type 129, Enter trims the entry and answers 1, while the confirm picture in the
        // next row keeps the spaces and answers 6.
        QTest::newRow("129 Entree rogne") << 129 << "Nom| x " << "Entree" << 1 << "x";
        QTest::newRow("129 confirmer non rogne") << 129 << "Nom| x " << "clic:command3D1" << 6 << " x ";
        QTest::newRow("129 annuler") << 129 << "Nom|x" << "clic:command3D3" << 2 << "";
        // The search picture trims the typed text and adds '*', so "dup " becomes "dup*".
        QTest::newRow("recherche") << 129 << "*Client" << "tape:dup ;clic:bt_rech" << 1 << "dup*";
        // In numeric mode only digits, ',' and '.' are accepted, so the letters a and b never
        // reach the entry.
        QTest::newRow("numerique refuse les lettres") << 10129 << "N" << "tape:a1,2.b;Entree" << 1 << "1,2.";
        QTest::newRow("majuscules") << 1129 << "U" << "tape:e;Entree" << 1 << "E";
        QTest::newRow("masque rend le texte tape") << 100129 << "P" << "tape:abc;Entree" << 1 << "abc";
        // With type 1, Enter does nothing, so only Escape closes the dialog, with answer 2.
        QTest::newRow("1 Entree sur bouton sans effet") << 1 << "OK ?" << "Entree;Echap" << 2 << "";
        QTest::newRow("128 sans bouton, Echap") << 128 << "x" << "Entree;Echap" << 2 << "";
        QTest::newRow("1000 Entree dans la saisie") << 1000 << "x" << "tape:ab;Entree" << 1 << "ab";
        // Closing the window from outside counts as Escape: answer 2 and an empty text.
        QTest::newRow("fermeture par le systeme") << 4 << "Q ?" << "ferme" << 2 << "";
    }
    void reponses()
    {
        QFETCH(int, type);
        QFETCH(QString, texte);
        QFETCH(QString, gestes);
        msg_type = type;
        msg_texte = texte;
        reponses_modales r({script(gestes)});
        affiche_form97();
        // Any entry in r.defauts() fails the test, and all entries are joined into the message.
        QVERIFY2(r.defauts().isEmpty(), qPrintable(r.defauts().join(", ")));
        QTEST(int(msg_type), "reponse");
        QTEST(msg_texte, "texte_reponse");
        QVERIFY(!QApplication::overrideCursor()); // pointer given back
    }

    void affichage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("boutons");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saisie");
        QTest::newRow("message") << 0 << "Parametrage enregistré !" << QStringList{"command3D0@340"} << "Parametrage enregistré !" << false;
        QTest::newRow("oui non") << 4 << "Q ?" << QStringList{"command3D1@340", "command3D2@264"} << "Q ?" << false;
        // The leading '*' shows the search picture, and the text before '|' is the message.
        QTest::newRow("ok annuler et recherche") << 129 << "*Client|x" << QStringList{"bt_rech@188", "command3D1@340", "command3D3@264"} << "Client" << true;
        QTest::newRow("trois choix") << 14 << "?" << QStringList{"command3D4@36", "command3D5@404", "command3D6@112"} << "?" << false;
        QTest::newRow("128 sans bouton") << 128 << "x" << QStringList{} << "x" << false;
    }
    void affichage()
    {
        QFETCH(int, type);
        QFETCH(QString, texte);
        QFETCH(QStringList, boutons);
        QFETCH(QString, message);
        QFETCH(bool, saisie);
        msg_type = type;
        msg_texte = texte;
        form97 d;
        QStringList visibles;
        // Each visible picture is recorded as name@x and the list is sorted, so the rows give the
        // expected set regardless of creation order.
        for (auto *b : d.findChildren<bouton_image *>())
            if (!b->isHidden())
                visibles << QStringLiteral("%1@%2").arg(b->objectName()).arg(b->x());
        visibles.sort();
        QCOMPARE(visibles, boutons);
        QCOMPARE(d.text1->text(), message);
        QCOMPARE(!d.Text2->isHidden(), saisie);
        // Every picture, hidden or not, sits on the same row, y = 272.
        for (auto *b : d.findChildren<bouton_image *>())
            QCOMPARE(b->y(), 272);
        // The arrow override cursor is present while a form97 exists. reponses checks that it is
        // gone once affiche_form97 returns.
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    }

    void saisie_choisie_et_cadre()
    {
        msg_type = 132;
        msg_texte = "Code|A12";
        form97 d;
        QCOMPARE(d.Text2->text(), QString("A12"));
        // The chosen entry starts fully selected, so typing replaces it.
        QCOMPARE(d.Text2->selectedText(), QString("A12"));
        // 449 × 378 pixels is the design size 6735 × 5670 twips divided by 15.
        QCOMPARE(d.size(), QSize(449, 378));
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        const int ecran = d.screen()->geometry().width();
        // With a 1024-pixel screen, (15360 − 6735) / 2 / 15 = 287.5, which qRound makes 288. The
        // top, 180, is 2700 twips.
        QCOMPARE(d.pos(), QPoint(qRound((ecran * 15.0 - 6735) / 2 / 15), 180));
        // The right edge, ccb(6), is 32 pixels wide at x = 449 − 32 = 417 and fills 378 − 2 × 32 =
        // 314 pixels between the corners.
        QCOMPARE(d.findChild<QLabel *>("ccb(6)")->geometry(), QRect(417, 32, 32, 314));
        QCOMPARE(d.childAt(200, 2), d.findChild<QLabel *>("ccb(5)"));
    }

    void masque_affiche_des_etoiles()
    {
        msg_type = 100129;
        msg_texte = "P";
        form97 d;
        d.show();
        d.Text2->setFocus();
        QTest::keyClicks(d.Text2, "abc");
        QCOMPARE(d.Text2->text(), QString("abc"));
        QCOMPARE(d.Text2->echoMode(), QLineEdit::Password);
        // Code 42 is the asterisk, drawn for each hidden character, while text() still holds the
        // typed letters.
        QVERIFY(d.Text2->styleSheet().contains("lineedit-password-character: 42"));
        d.agit(action_message::command3D3);
    }

    void boite_standard_du_systeme()
    {
        QString titre;
        QMessageBox::Icon icone = QMessageBox::Warning;
        int boutons = 0;
        reponses_modales r({[&](QWidget *d) {
            auto *boite = qobject_cast<QMessageBox *>(d);
            titre = boite->windowTitle();
            icone = boite->icon();
            boutons = int(boite->buttons().size());
            // The step reads the box before clicking OK, since the box is gone once the click
            // closes it.
            boite->button(QMessageBox::Ok)->click();
        }});
        boite_standard("Erreur de port");
        QVERIFY(r.defauts().isEmpty());
        QCOMPARE(r.textes_vus, QStringList{"Erreur de port"});
        QCOMPARE(titre, QString("Imprimante Ticket"));
        QCOMPARE(icone, QMessageBox::NoIcon);
        QCOMPARE(boutons, 1);
    }

    void ordre_tabulation()
    {
        msg_type = 129;
        msg_texte = "x";
        form97 d;
        QStringList ordre;
        QWidget *w = d.Text2;
        // Widgets that never take focus are skipped, as Tab would skip them. Hidden pictures keep
        // their place in the chain, so all nine names appear even though type 129 shows only three
        // pictures.
        for (int i = 0; i < 9; ++i) {
            ordre << w->objectName();
            do
                w = w->nextInFocusChain();
            while (w->focusPolicy() == Qt::NoFocus);
        }
        QCOMPARE(ordre, QStringList({"Text2", "command3D5", "command3D4", "command3D6", "command3D0",
                                     "command3D2", "command3D3", "command3D1", "bt_rech"}));
    }
};

QTEST_MAIN(tst_form97)
#include "tst_form97.moc"
