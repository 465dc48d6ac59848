/*
 * Checks Form1 for keyboard reach, accessible roles and names, contrast under a dark palette,
 * French context menus, layout on small and large screens, and status-line announcements to screen
 * readers. init gives each test a fresh temporary folder and a loaded form. cleanup drops them in
 * the reverse order, then calls ferme_tout and clears the messages.
 */
#include "app/demarrage.h"
#include "app/fenetre_principale.h"
#include "app/form1.h"

#include "aides/crochet.h"
#include "aides/dossier_temporaire.h"
#include "aides/modal.h"
#include "commun/plateforme.h"
#include "dialogs/bouton_image.h"
#include "dialogs/form97.h"
#include "param/fichier_param.h"

#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Relative luminance: each channel in 0..1 is linearised (divided by 12.92 at or below 0.03928,
// else shifted and raised to 2.4), then weighted 0.2126, 0.7152 and 0.0722. White gives 1 and
// black gives 0.
double luminance(const QColor &c)
{
    const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

// The ratio runs from 1 to 21: the lighter luminance plus 0.05 over the darker plus 0.05. Black on
// white gives 1.05 / 0.05 = 21.
double contraste(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette palette_sombre()
{
    QPalette p;
    const QColor fond(45, 45, 48), texte(235, 235, 235);
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        p.setColor(role, fond);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, texte);
    return p;
}

} // namespace

class tst_accessibilite : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // vus is built on messages before the form exists and reset only after the form is gone.
        vus = std::make_unique<messages_vus>(messages);
        dossier.reset(new dossier_temporaire);
        f.reset(new Form1);
        f->Form_Load();
    }
    void cleanup()
    {
        f.reset();
        dossier.reset();
        ferme_tout();
        messages.clear();
        vus.reset();
    }

    void tab_atteint_les_trois_boutons()
    {
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->Option1[1]->setFocus();
        QList<QWidget *> vus;
        // Tab is pressed until focus comes back to a widget already visited, with at most 120
        // presses so that a chain which never closes still ends.
        for (int i = 0; i < 120 && !vus.contains(QApplication::focusWidget()); ++i) {
            vus << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (QWidget *b : {static_cast<QWidget *>(f->btc[2]), static_cast<QWidget *>(f->btc_imp), static_cast<QWidget *>(f->btc_fin)})
            QVERIFY2(vus.contains(b), qPrintable(b->objectName()));
        // Valider, Imprime and Fin close the loop, in that order.
        const qsizetype v = vus.indexOf(f->btc[2]);
        // The loop closes after Valider, so the next two widgets in visit order must be Imprime
        // and then Fin.
        QCOMPARE(vus.value(v + 1), f->btc_imp);
        QCOMPARE(vus.value(v + 2), f->btc_fin);
    }

    // Space and Enter on a focused button, and its shortcut, do what a click does.
    void touches_comme_un_clic_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("modificateurs");
        QTest::newRow("Valider, espace") << "btc(2)" << int(Qt::Key_Space) << 0;
        QTest::newRow("Imprime, entrée") << "btc_imp" << int(Qt::Key_Return) << 0;
        QTest::newRow("Fin, entrée du pavé") << "btc_fin" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Valider, Ctrl+S") << "btc(2)" << int(Qt::Key_S) << int(Qt::ControlModifier);
        QTest::newRow("Imprime, Ctrl+P") << "btc_imp" << int(Qt::Key_P) << int(Qt::ControlModifier);
        QTest::newRow("Fin, Ctrl+Q") << "btc_fin" << int(Qt::Key_Q) << int(Qt::ControlModifier);
    }
    void touches_comme_un_clic()
    {
        QFETCH(QString, bouton);
        QFETCH(int, touche);
        QFETCH(int, modificateurs);
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        auto *b = f->findChild<bouton_image *>(bouton);
        QSignalSpy clics(b, &bouton_image::clic);
        // Only the signal is looked at: what a click does is tested with the click.
        QObject::disconnect(b, &bouton_image::clic, f.get(), nullptr);
        QWidget *cible = b;
        // In the Ctrl rows, focus sits in Text1, so the shortcut must work from an edit box and
        // not only from its button.
        if (modificateurs & Qt::ControlModifier)
            cible = f->Text1; // a shortcut works from any box
        cible->setFocus();
        QTest::keyClick(cible, Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
        QCOMPARE(clics.count(), 1);
    }

    void les_boutons_sont_des_boutons()
    {
        // Each button must be exposed as a focusable Button with exactly this name and a press
        // action, which is what a screen reader activates.
        const std::pair<QWidget *, QString> boutons[] = {
            {f->btc[2], "Valider"}, {f->btc_imp, "Imprime un ticket de test"}, {f->btc_fin, "Fin (quitter)"}};
        for (const auto &[b, nom] : boutons) {
            QAccessibleInterface *acces = QAccessible::queryAccessibleInterface(b);
            QVERIFY(acces);
            QCOMPARE(acces->role(), QAccessible::Button);
            QCOMPARE(acces->text(QAccessible::Name), nom);
            QVERIFY(acces->state().focusable);
            QVERIFY(acces->actionInterface());
            QVERIFY(acces->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
    }

    void chaque_boite_a_un_nom_unique()
    {
        QStringList noms;
        QList<QWidget *> boites;
        for (QLineEdit *b : f->findChildren<QLineEdit *>())
            boites << b;
        boites << f->Combo1;
        for (QWidget *b : boites) {
            const QString nom = QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
            QVERIFY2(!nom.isEmpty(), qPrintable(b->objectName()));
            QVERIFY2(!noms.contains(nom), qPrintable(nom));
            noms << nom;
        }
        // These are spot checks of the built names, and of the buddy link that lets Label12[0]
        // send focus to its box.
        QCOMPARE(f->Text2[1]->accessibleName(), QString("Initialisation 1, code 2"));
        QCOMPARE(f->Text8[10]->accessibleName(), QString("Gras ON, code 1"));
        QCOMPARE(f->Text2[7]->accessibleName(), QString("Ordre de coupe, code 3"));
        QCOMPARE(f->Text6[1]->accessibleName(), QString("Parité"));
        QCOMPARE(f->Label12[0]->buddy(), f->Text6[0]);
    }

    void lisible_sur_un_bureau_sombre()
    {
        const QPalette avant = QApplication::palette();
        // The dark palette is set only around construction and Form_Load. The colours checked are
        // those the widgets hold after the old application palette is back.
        QApplication::setPalette(palette_sombre());
        Form1 sombre;
        sombre.Form_Load();
        QApplication::setPalette(avant);
        const QColor fond_fenetre = sombre.palette().color(QPalette::Window);
        for (QWidget *w : sombre.findChildren<QWidget *>()) {
            if (w == sombre.Label3 || !w->isVisibleTo(&sombre)) // the design's orange instructions
                continue;
            const QPalette p = w->palette();
            double c = 0;
            // Edit boxes and combos are measured as text on base, and push buttons as text on
            // button. Labels, other buttons and group boxes are measured as window text on the
            // form's background, and any other widget is skipped.
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
                c = contraste(p.color(QPalette::Text), p.color(QPalette::Base));
            else if (qobject_cast<QPushButton *>(w))
                c = contraste(p.color(QPalette::ButtonText), p.color(QPalette::Button));
            else if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QGroupBox *>(w))
                c = contraste(p.color(QPalette::WindowText), fond_fenetre);
            else
                continue;
            // The dark palette's own text on its background gives about (0.831 + 0.05) / (0.0236 +
            // 0.05) ≈ 12, well above 4.5.
            QVERIFY2(c >= 4.5, qPrintable(QString("%1 : %2").arg(w->objectName()).arg(c)));
        }
        QCOMPARE(sombre.Combo1->palette().color(QPalette::Base), QColor(255, 255, 192));
    }

    void menu_des_boites_en_francais()
    {
        // Translations are loaded before the menu is built, because its action texts are set when
        // it is created.
        charge_traductions();
        std::unique_ptr<QMenu> menu(f->Text1->createStandardContextMenu());
        QStringList textes;
        for (QAction *a : menu->actions())
            textes << a->text().remove('&').section('\t', 0, 0);
        if (!textes.contains("Copier") && textes.contains("Copy"))
            QSKIP("la traduction française de Qt (qt6-translations-l10n) n'est pas installée");
        QVERIFY2(textes.contains("Copier"), qPrintable(textes.join(", ")));
    }

    void petit_ecran_tout_reste_atteignable()
    {
        const QRect disponible(0, 0, 1280, 680);
        Form1 *fenetre = f.release();
        fenetre->move(120, 60); // where it placed itself on the screen, as a top-level window
        std::unique_ptr<QWidget> principale(fenetre_principale(fenetre, disponible));
        auto *defilement = qobject_cast<QScrollArea *>(principale.get());
        QVERIFY(defilement);
        // With 6 pixels more in width and 26 more in height, the scroll area must still lie inside
        // the available rectangle.
        QVERIFY(disponible.contains(QRect(defilement->pos(), defilement->size() + QSize(6, 26))));
        QRadioButton *coche = nullptr;
        for (const auto &[k, b] : fenetre->Option1)
            if (b->isChecked())
                coche = b;
        QVERIFY(coche);
        principale->show();
        QApplication::setActiveWindow(principale.get());
        QVERIFY(QTest::qWaitForWindowActive(principale.get()));
        const auto en_vue = [&](QWidget *w) {
            // A widget is in view only when its whole rectangle, mapped into the viewport, lies
            // inside the viewport.
            const QRect vu(w->mapTo(defilement->viewport(), QPoint(0, 0)), w->size());
            return defilement->viewport()->rect().contains(vu);
        };
        // The view and the scroll bars agree: the window's top left shows where the handles say.
        const auto d_accord = [&] {
            // Scrolled by (h, v), the form sits at (-h, -v) in the viewport: with h = 0 and v =
            // 120, it must be at (0, -120).
            return fenetre->pos() == -QPoint(defilement->horizontalScrollBar()->value(), defilement->verticalScrollBar()->value());
        };
        // Grey handles on a light groove: white ones would read as the empty part, the bars as running backwards.
        for (QScrollBar *b : {defilement->horizontalScrollBar(), defilement->verticalScrollBar()})
            QVERIFY(b->palette().color(QPalette::Button) != b->palette().color(QPalette::Window));
        // It opens at its top left, the checked Com in view with the keyboard on it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(coche));
        QCOMPARE(defilement->horizontalScrollBar()->value(), 0);
        QVERIFY(en_vue(coche));
        QVERIFY(d_accord());
        // Each control the keyboard reaches comes into view, the buttons at the bottom right too.
        for (QWidget *w : std::initializer_list<QWidget *>{fenetre->btc_fin, fenetre->btc_imp, fenetre->btc[2], fenetre->bouton_recherche,
                                                           coche}) {
            // Focus is given with the Tab reason, as the keyboard would move it. Each widget, from
            // the bottom-right buttons back to the checked Com, must then be fully visible with
            // the bars in step.
            w->setFocus(Qt::TabFocusReason);
            QVERIFY2(en_vue(w), qPrintable(w->objectName()));
            QVERIFY(d_accord());
        }
    }

    void grand_ecran_comme_avant()
    {
        // On a 1920×1040 area the form itself comes back unwrapped, with its size and position
        // untouched.
        const QSize taille = f->size();
        const QPoint position = f->pos();
        QWidget *principale = fenetre_principale(f.get(), QRect(0, 0, 1920, 1040));
        QCOMPARE(principale, f.get());
        QCOMPARE(f->size(), taille);
        QCOMPARE(f->pos(), position);
        // 1024×738 fits an area of exactly that size, but not 1280×720, since 738 is more than
        // 720.
        QVERIFY(tient_dans(QSize(1024, 738), QRect(0, 0, 1024, 738)));
        QVERIFY(!tient_dans(QSize(1024, 738), QRect(0, 0, 1280, 720)));
    }

    // Each new sentence of the status line is one event for a screen reader, carrying its words;
    // the same sentence again is none. What reaches a reader is what the desktop's bridge passes
    // on: name changes, and text changes of an object that has a text interface.
    void une_annonce_par_phrase()
    {
        // The update handler is a plain function pointer with no captures, so this static pointer
        // carries the event list to it.
        static QList<QPair<QAccessible::Event, QString>> *vus_ici = nullptr;
        QList<QPair<QAccessible::Event, QString>> evenements;
        vus_ici = &evenements;
        QAccessible::installUpdateHandler([](QAccessibleEvent *e) {
            if (!vus_ici || !e->object() || e->object()->objectName() != QStringLiteral("ligne_etat"))
                return;
            QAccessibleInterface *i = e->accessibleInterface();
            const bool texte = e->type() == QAccessible::TextInserted || e->type() == QAccessible::TextRemoved
                               || e->type() == QAccessible::TextUpdated;
            // Name changes always count. Text events count only when the object has a text
            // interface, as only those would go on to a reader.
            if (i && (!texte || i->textInterface()))
                vus_ici->append({e->type(), i->text(QAccessible::Name)});
        });
        // As a screen reader does on the desktop: the platform's accessibility is switched on.
        QPlatformAccessibility *plateforme = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(plateforme);
        plateforme->setActive(true);
        // Whichever way the test ends, the guard removes the handler, switches accessibility off
        // and clears the static pointer, before evenements is destroyed.
        const auto remet = qScopeGuard([plateforme] {
            QAccessible::installUpdateHandler(nullptr);
            plateforme->setActive(false);
            vus_ici = nullptr;
        });
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        // Events from showing the window are dropped, so only the sentences below count.
        evenements.clear();
        // Each sentence drawn before the next, as on a desktop: a label draws a link through a
        // text document of its own.
        const auto dit = [&](const QString &texte, const QString &action = {}) {
            // An action comes with a do-nothing callback so that the line shows a link; without
            // one, the callback is an empty function.
            f->etat(texte, false, action, action.isEmpty() ? std::function<void()>() : [] {});
            f->ligne_etat->repaint();
        };
        dit("Ticket de test envoyé sur Com 3.");
        dit("Ticket de test envoyé sur Com 3.");
        dit("Choisissez d'abord le dossier.", "Changer de dossier…");
        dit("Imprimante trouvée sur Com 5.", "Remplir pour « Imprimante METAPACE »");
        dit("Ticket de test envoyé sur Com 3.");
        dit(QString());
        // The repeated second sentence gives no event. With an action, the name is the sentence, a
        // space and then the link text. The empty text brings the name back to État.
        const QList<QPair<QAccessible::Event, QString>> attendus = {
            {QAccessible::NameChanged, "Ticket de test envoyé sur Com 3."},
            {QAccessible::NameChanged, "Choisissez d'abord le dossier. Changer de dossier…"},
            {QAccessible::NameChanged, "Imprimante trouvée sur Com 5. Remplir pour « Imprimante METAPACE »"},
            {QAccessible::NameChanged, "Ticket de test envoyé sur Com 3."},
            {QAccessible::NameChanged, "État"},
        };
        QStringList dits;
        for (const auto &[genre, nom] : evenements)
            dits << QString("%1 « %2 »").arg(int(genre), 0, 16).arg(nom);
        QVERIFY2(evenements == attendus, qPrintable(dits.join("\n")));
    }

private:
    QStringList messages;
    std::unique_ptr<messages_vus> vus;
    std::unique_ptr<dossier_temporaire> dossier;
    std::unique_ptr<Form1> f;
};

QTEST_MAIN(tst_accessibilite)
#include "tst_accessibilite.moc"
