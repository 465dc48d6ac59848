// What a new user meets first: the till's folder, the keyboard focus, what a screen reader hears,
// codes checked as they are typed.
#include "app/demarrage.h"
#include "app/form1.h"
#include "app/plateforme_app.h"
#include "app/recherche.h"

#include "aides/travail_fini.h"
#include "aides/crochet.h"
#include "aides/crochets_fenetre.h"
#include "aides/dossier_temporaire.h"
#include "aides/modal.h"
#include "aides/octets.h"
#include "aides/pseudo_terminal.h"
#include "dialogs/bouton_image.h"
#include "dialogs/form97.h"
#include "commun/plateforme.h"
#include "param/fichier_param.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QInputDialog>
#include <QMenu>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// The names a screen reader finds below an interface, depth first (a list's popup is Qt's own).
QStringList noms(QAccessibleInterface *interface)
{
    QStringList n;
    if (interface->role() == QAccessible::ComboBox)
        return n;
    for (int i = 0; i < interface->childCount(); ++i) {
        QAccessibleInterface *enfant = interface->child(i);
        n << enfant->text(QAccessible::Name);
        if (n.last().isEmpty())
            qWarning() << "sans nom" << enfant->role() << enfant->object();
        n << noms(enfant);
    }
    return n;
}

} // namespace

class tst_premieres_minutes : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        c.emplace();
        dossier.emplace();
        config.emplace();
        xdg.emplace("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    }
    void cleanup()
    {
        ferme_tout();
        xdg.reset();
        config.reset();
        dossier.reset();
        c.reset();
    }

    // The chosen folder is the one worked on, said, and remembered; at the next start from a
    // folder without a parameter file, the remembered one opens. The command line never uses it.
    void dossier_de_la_caisse()
    {
        QTemporaryDir caisse;
        dossier_temporaire::ecrit_dans(caisse.path(), {{19, r20("7")}});
        temporaire<std::function<QString(QWidget *, const QString &)>> choix(choisit_dossier,
                                                                              [&](QWidget *, const QString &) { return caisse.path(); });
        Form1 f;
        f.Form_Load();
        QCOMPARE(dossier_a_reprendre(), QString()); // nothing remembered yet
        QTest::mouseClick(f.bouton_dossier, Qt::LeftButton);
        QCOMPARE(f.Text1->text(), QString("7"));
        QVERIFY2(f.ligne_etat->text().startsWith("Dossier de la caisse : " + QDir(caisse.path()).canonicalPath()),
                 qPrintable(f.ligne_etat->text()));
        QCOMPARE(QDir(dossier_retenu()).canonicalPath(), QDir(caisse.path()).canonicalPath());

        QTemporaryDir menu; // a start from the menu: no file there
        QVERIFY(QDir::setCurrent(menu.path()));
        QCOMPARE(QDir(dossier_a_reprendre()).canonicalPath(), QDir(caisse.path()).canonicalPath());
        dossier_temporaire::ecrit_dans(menu.path(), {}); // a folder with its own file keeps it
        QCOMPARE(dossier_a_reprendre(), QString());
    }

    // Two starts from the menu in a row, from a home folder without the file: the first creates
    // nothing and offers the chooser; the second opens the folder chosen. A stray empty file
    // left in the home folder does not win over it.
    void deux_lancements_depuis_le_menu()
    {
        QTemporaryDir maison, caisse;
        dossier_temporaire::ecrit_dans(caisse.path(), {{19, r20("7")}});
        const QString dans_maison = QDir(maison.path()).filePath("w_cai020.wdo");
        QVERIFY(QDir::setCurrent(maison.path()));
        const depart_fenetre premier = entre_au_depart({}, {}, true);
        QCOMPARE(premier.retenu, QString());
        QCOMPARE(premier.refus, QString("Aucun fichier de paramètres de la caisse (w_cai020.wdo) dans %1 : rien n'a été créé. "
                                        "Choisissez le dossier d'Orvalis.").arg(QDir::currentPath()));
        {
            Form1 f;
            f.session().sans_fichier(premier.refus);
            f.Form_Load();
            QVERIFY(!QFile::exists(dans_maison));
            QCOMPARE(f.ligne_etat->palette().color(QPalette::WindowText), QColor(192, 0, 0));
            temporaire<std::function<QString(QWidget *, const QString &)>> choix(choisit_dossier,
                                                                                  [&](QWidget *, const QString &) { return caisse.path(); });
            emit f.ligne_etat->linkActivated("action"); // « Changer de dossier… », offered at once
            QCOMPARE(f.Text1->text(), QString("7"));
            ferme_tout();
        }
        QVERIFY(QDir::setCurrent(maison.path()));
        const depart_fenetre second = entre_au_depart({}, {}, true);
        QCOMPARE(second.refus, QString());
        QCOMPARE(QDir::current().canonicalPath(), QDir(caisse.path()).canonicalPath());
        QVERIFY(!QFile::exists(dans_maison));

        QVERIFY(QDir::setCurrent(maison.path()));
        dossier_temporaire::ecrit_dans(maison.path(), {}, 0); // an empty file an earlier version left
        entre_au_depart({}, {}, true);
        QCOMPARE(QDir::current().canonicalPath(), QDir(caisse.path()).canonicalPath());
        // Started directly in a folder, the program keeps it, as the design does.
        QVERIFY(QDir::setCurrent(maison.path()));
        entre_au_depart({}, {}, false);
        QCOMPARE(QDir::current().canonicalPath(), QDir(maison.path()).canonicalPath());
    }

    // Started from the menu without the till's folder: no placeholder shows as a setting, and
    // what needs the file says in one sentence to choose the folder first, opening no port and
    // creating nothing.
    void sans_dossier_rien_ne_part()
    {
        pseudo_terminal com1(1); // the port selected by default
        Form1 f;
        f.session().sans_fichier(QStringLiteral("Aucun fichier de paramètres de la caisse ici : rien n'a été créé."));
        f.Form_Load();
        for (QLineEdit *boite : {f.Text6.at(0), f.Text6.at(1), f.Text6.at(2), f.Text6.at(3), f.Text1, f.Text4})
            QCOMPARE(boite->text(), QString());
        QCOMPARE(f.Combo1->currentIndex(), -1);
        const QString phrase = "Choisissez d'abord le dossier de la caisse, celui de son fichier w_cai020.wdo. Changer de dossier…";
        const std::function<void()> actions[] = {[&] { f.btc_imp_Click(); }, [&] { f.btc_Click(2); }, [&] { f.bouton_essai_accents_Click(); },
                                                 [&] { f.ouvre_tiroir_Click(2); }};
        for (const auto &action : actions) {
            f.etat(QString());
            action();
            QCOMPARE(f.texte_etat(), phrase);
        }
        QCOMPARE(c->messages, QStringList()); // not one box
        QCOMPARE(com1.lis(), QByteArray());
        QVERIFY(!QFile::exists(dossier->chemin("w_cai020.wdo")));
    }

    // After a print, the keyboard is back on the control that started it, never on "Fin".
    // After a print the keyboard is back where it was, unless the user has taken it elsewhere
    // meanwhile: the end of the print never pulls it back from there.
    void focus_apres_impression_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("pendant"); // where the user goes during the print
        QTest::addColumn<QString>("apres");
        QTest::newRow("Imprime") << "btc_imp" << "" << "btc_imp";
        QTest::newRow("Imprime, puis une case") << "btc_imp" << "Text4" << "Text4";
        QTest::newRow("une case, puis une autre") << "Text1" << "Text4" << "Text4";
    }
    void focus_apres_impression()
    {
        QFETCH(QString, controle);
        QFETCH(QString, pendant);
        QFETCH(QString, apres);
        pseudo_terminal pty(1);
        Form1 f;
        f.Form_Load();
        f.Command3_Click();
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.findChild<QWidget *>(controle)->setFocus();
        // The printer takes nothing until the user has moved: the move lands during the print.
        const QByteArray bourrage = pty.remplit();
        bool bouge = false;
        QTimer::singleShot(0, &f, [&] {
            if (!pendant.isEmpty())
                f.findChild<QWidget *>(pendant)->setFocus(Qt::MouseFocusReason);
            bouge = true;
            pty.lis();
        });
        f.btc_imp_Click();
        QVERIFY(travail_fini(f));
        QVERIFY(bouge);
        QVERIFY(c->messages.isEmpty());
        QCOMPARE(QApplication::focusWidget(), f.findChild<QWidget *>(apres));
    }

    // Keys do what the focus shows: Enter on a push button; Tab into the ports onto the checked one
    // and out of them in one stop; Ctrl+R for the search; during a print the keyboard waits on the
    // status line, never on "Fin".
    void le_clavier()
    {
        variable_temporaire sans_ports("IMPRIMANTE_TICKET_DEV", QFile::encodeName(dossier->chemin("sans-peripheriques")));
        dossier->ecrit_param({{70, r20("01 3")}});
        Form1 f;
        f.Form_Load();
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));

        f.Command3->setFocus();
        QTest::keyClick(f.Command3, Qt::Key_Return);
        QCOMPARE(f.Text6[0]->text(), QString("9600")); // the EPSON preset

        QWidget *avant = f.Option1.at(1)->previousInFocusChain();
        while (!(avant->focusPolicy() & Qt::TabFocus))
            avant = avant->previousInFocusChain();
        avant->setFocus(Qt::TabFocusReason);
        QTest::keyClick(avant, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.Option1.at(3)));
        QTest::keyClick(f.Option1.at(3), Qt::Key_Tab);
        QVERIFY(!qobject_cast<QRadioButton *>(QApplication::focusWidget()));

        temporaire<int> court(delai_recherche, 5);
        QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(travail_fini(f));
        QVERIFY2(f.texte_etat().startsWith("Aucun port série sur cet ordinateur"), qPrintable(f.texte_etat()));

        // A print on Com 3, where nothing is: its messages come while the print runs.
        QWidget *pendant = nullptr;
        QStringList messages;
        messages_vus vus(messages, [&](const QString &) { pendant = QApplication::focusWidget(); });
        f.btc_imp->setFocus();
        f.btc_imp_Click();
        QVERIFY(travail_fini(f));
        QVERIFY(!messages.isEmpty());
        QCOMPARE(pendant, static_cast<QWidget *>(f.ligne_etat));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.btc_imp));
    }

    // The folder chooser shows the parameter files beside the folders, so that the till's folder
    // is recognised.
    void le_choix_du_dossier_montre_le_fichier()
    {
        QStringList vus;
        reponses_modales r({[&](QWidget *boite) {
            auto *choix = qobject_cast<QFileDialog *>(boite);
            vus << choix->nameFilters() << (choix->testOption(QFileDialog::ShowDirsOnly) ? "dossiers seuls" : "fichiers aussi")
                << (choix->fileMode() == QFileDialog::Directory ? "un dossier" : "autre");
            choix->reject();
        }});
        QCOMPARE(choisit_dossier(nullptr, dossier->chemin(".")), QString());
        QCOMPARE(r.defauts(), QStringList());
        QCOMPARE(vus, QStringList({"Fichier de paramètres d'Orvalis (w_cai020.wdo)", "fichiers aussi", "un dossier"}));
    }

    // The status line's link: one Tab stop, framed, that Enter follows; then the keyboard goes back
    // where it was.
    void lien_de_la_ligne_d_etat()
    {
        QTemporaryDir caisse;
        dossier_temporaire::ecrit_dans(caisse.path(), {{19, r20("7")}});
        temporaire<std::function<QString(QWidget *, const QString &)>> choix(choisit_dossier,
                                                                              [&](QWidget *, const QString &) { return caisse.path(); });
        Form1 f;
        f.session().sans_fichier("Rien ici.");
        f.Form_Load();
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget *avant = f.ligne_etat->previousInFocusChain();
        while (!(avant->focusPolicy() & Qt::TabFocus))
            avant = avant->previousInFocusChain();
        avant->setFocus(Qt::TabFocusReason);
        QTest::keyClick(avant, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.ligne_etat));
        QTest::keyClick(f.ligne_etat, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != f.ligne_etat); // one stop, not two
        avant->setFocus(Qt::TabFocusReason);
        QTest::keyClick(avant, Qt::Key_Tab);
        QTest::keyClick(f.ligne_etat, Qt::Key_Return);
        QCOMPARE(f.Text1->text(), QString("7"));
        QCOMPARE(QApplication::focusWidget(), avant);
        QVERIFY(!(f.ligne_etat->focusPolicy() & Qt::TabFocus)); // no link left: no stop
    }

    // At start the keyboard is on the chosen port.
    void focus_au_depart()
    {
        dossier->ecrit_param({{70, r20("01 3")}});
        Form1 f;
        f.Form_Load();
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.Option1.at(3)));
    }

    // A dark desktop (qt6ct): the menu, the dialogs and the main window share one light look,
    // the text dark on white.
    void un_seul_aspect_sur_un_bureau_sombre()
    {
        const QPalette avant = QApplication::palette();
        const auto remet = qScopeGuard([&] { QApplication::setPalette(avant); });
        QPalette sombre;
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            sombre.setColor(role, QColor(45, 45, 48));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            sombre.setColor(role, QColor(235, 235, 235));
        QApplication::setPalette(sombre);
        {
            temporaire<std::function<void(const QString &)>> boite(boite_message, boite_message); // the start sets its own
            demarre_application();
        }
        dossier->ecrit_param({});
        Form1 f;
        f.Form_Load();
        QMenu menu;
        QInputDialog question;
        QFileDialog fichier;
        fichier.setOption(QFileDialog::DontUseNativeDialog, true);
        for (QWidget *w : {static_cast<QWidget *>(&f), static_cast<QWidget *>(&menu), static_cast<QWidget *>(&question),
                           static_cast<QWidget *>(&fichier)}) {
            QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
            QCOMPARE(w->palette().color(QPalette::Base), QColor(Qt::white));
            QCOMPARE(w->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(w->palette().color(QPalette::Text), QColor(Qt::black));
        }
    }

    // Tab follows the screen: « Tiroir et assistance » after the ports, « Essai des accents… »
    // after the accents list.
    void ordre_de_tab()
    {
        dossier->ecrit_param({});
        Form1 f;
        f.Form_Load();
        const auto suivant = [](QWidget *w) {
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled());
            return w;
        };
        QCOMPARE(suivant(f.Option1.at(12)), static_cast<QWidget *>(f.bouton_assistance));
        QCOMPARE(suivant(f.Combo1), static_cast<QWidget *>(f.bouton_essai_accents));
    }

    // Checking another Com says at once that « Valider » keeps the recorded one until a test
    // ticket has gone out on the new one; the recorded one again, or the USB printer, says nothing.
    void la_regle_du_port_dite_tout_de_suite()
    {
        dossier->ecrit_param({{70, r20("01 3")}});
        Form1 f;
        f.Form_Load();
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const QString avant = f.texte_etat();
        // On the button's round mark, where a click checks it.
        const auto clique = [&](int k) { QTest::mouseClick(f.Option1.at(k), Qt::LeftButton, {}, QPoint(8, f.Option1.at(k)->height() / 2)); };
        clique(5);
        QCOMPARE(f.texte_etat(), QString("Com 5 choisi : « Valider » garde Com 3 tant qu'un ticket de test n'est pas parti sur Com 5 "
                                         "(« Imprime », Ctrl+P)."));
        f.Option1.at(5)->setFocus();
        QTest::keyClick(f.Option1.at(5), Qt::Key_Down); // the keyboard's way
        QVERIFY(f.Option1.at(6)->isChecked());
        QVERIFY2(f.texte_etat().startsWith("Com 6 choisi : « Valider » garde Com 3"), qPrintable(f.texte_etat()));
        f.etat(avant);
        clique(3);
        QCOMPARE(f.texte_etat(), avant);
        f.Check2->setChecked(true);
        clique(7);
        QCOMPARE(f.texte_etat(), avant);
    }

    // The status line is read by its words; the list by what it chooses; each picture or link once.
    void ce_qu_entend_un_lecteur_d_ecran()
    {
        Form1 f;
        f.Form_Load();
        f.etat("Ticket envoyé sur Com 3.");
        QCOMPARE(QAccessible::queryAccessibleInterface(f.ligne_etat)->text(QAccessible::Name), QString("Ticket envoyé sur Com 3."));
        // Its words, link included, as its name, and its link as a link a reader can follow.
        int suivi = 0;
        f.etat("Aucun fichier ici.", true, "Changer de dossier…", [&] { ++suivi; });
        QAccessibleInterface *ligne = QAccessible::queryAccessibleInterface(f.ligne_etat);
        QCOMPARE(ligne->role(), QAccessible::StatusBar);
        QCOMPARE(ligne->text(QAccessible::Name), QString("Aucun fichier ici. Changer de dossier…"));
        QCOMPARE(ligne->childCount(), 1);
        QAccessibleInterface *lien = ligne->child(0);
        QCOMPARE(lien->role(), QAccessible::Link);
        QCOMPARE(lien->text(QAccessible::Name), QString("Changer de dossier…"));
        QCOMPARE(lien->parent(), ligne);
        QCOMPARE(lien->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        lien->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(suivi, 1);
        f.etat("Ticket envoyé sur Com 3.");
        QCOMPARE(ligne->childCount(), 0);
        // On Linux a list is named by its label, as screen readers read it; its name is its value.
        const auto etiquettes = QAccessible::queryAccessibleInterface(f.Combo1)->relations(QAccessible::Label);
        QCOMPARE(etiquettes.size(), 1);
        QCOMPARE(etiquettes[0].first->text(QAccessible::Name), QString("Accents"));
        const QStringList n = noms(QAccessible::queryAccessibleInterface(&f));
        QCOMPARE(n.count("Site web d'Orvalis"), 1);
        QVERIFY(!n.contains(QString()));
    }

    // The dialog is named by its message, its picture buttons by their words, and what is not
    // shown is not exposed.
    void dialogue_pour_un_lecteur_d_ecran()
    {
        msg_type = 4;
        msg_texte = "Avez vous connecté une imprimante de caisse sur votre ordinateur ?";
        form97 dialogue;
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&dialogue);
        QCOMPARE(interface->role(), QAccessible::Dialog);
        QCOMPARE(interface->text(QAccessible::Name), QString("Avez vous connecté une imprimante de caisse sur votre ordinateur ?"));
        QStringList boutons;
        for (int i = 0; i < interface->childCount(); ++i)
            if (interface->child(i)->role() == QAccessible::Button)
                boutons << interface->child(i)->text(QAccessible::Name);
        boutons.sort();
        QCOMPARE(boutons, QStringList({"Annuler", "Valider"}));
        const QStringList n = noms(interface);
        QVERIFY(!n.contains(QString()));
        QCOMPARE(interface->childCount(), 3); // the message and the two buttons
    }

    // A code the print would refuse shows at once, and is still saved as typed.
    void code_hors_limites_signale()
    {
        dossier->ecrit_param({});
        Form1 f;
        f.Form_Load();
        f.Text2[1]->setText("300");
        const QString avis = "300 n'est pas entre 0 et 255 : l'impression le refusera.";
        QCOMPARE(f.Text2[1]->toolTip(), avis);
        QCOMPARE(QAccessible::queryAccessibleInterface(f.Text2[1])->text(QAccessible::Description), avis);
        QVERIFY(f.Text2[1]->styleSheet().contains("rgb(200, 0, 0)"));
        f.Text2[6]->setText("0029"); // a cut box: read by its first three characters, 2
        QCOMPARE(f.Text2[6]->toolTip(), QString());
        reponses_modales r({touche(Qt::Key_Return, "\r")});
        f.btc_Click(2);
        QCOMPARE(enregistrement(dossier->lit_param(), 27).mid(4, 4), QByteArray("300:"));
        QVERIFY(f.ligne_etat->text().contains("Le choix « Imprimante USB MT1 » et les réponses sur l'imprimante "
                                              "s'enregistrent en quittant par « Fin »."));
        f.Text2[1]->setText("27");
        QCOMPARE(f.Text2[1]->toolTip(), QString());
        QCOMPARE(f.Text2[1]->styleSheet(), QString());
    }

private:
    std::optional<crochets_fenetre> c;
    std::optional<dossier_temporaire> dossier;
    std::optional<QTemporaryDir> config;
    std::optional<variable_temporaire> xdg;
};

QTEST_MAIN(tst_premieres_minutes)
#include "tst_premieres_minutes.moc"
