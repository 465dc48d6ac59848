/*
 * Tests the placement arithmetic, done in twips at 15 per pixel, and the frame dressing of a
 * dialog. position_principale places the 15360 × 11070 main window on a screen width, and
 * position_dialogue centres a dialog. positions_cadre cuts a dialog into four corners and four
 * edges. place_fenetre and habille_cadre apply these to real widgets, and icc supplies the drawn
 * pictures.
 */
#include "dialogs/icc.h"
#include "dialogs/module1.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class tst_module1 : public QObject
{
    Q_OBJECT
private slots:
    void fenetre_principale_data()
    {
        QTest::addColumn<double>("ecran");
        QTest::addColumn<double>("gauche");
        // The left edge is (screen − 15360) / 2: 19200 gives 1920, and 12000 gives -1680, so a
        // narrow screen puts the window left of zero.
        QTest::newRow("1024 px") << 15360.0 << 0.0;
        QTest::newRow("1280 px") << 19200.0 << 1920.0;
        QTest::newRow("800 px") << 12000.0 << -1680.0;
    }
    void fenetre_principale()
    {
        QFETCH(double, ecran);
        QFETCH(double, gauche);
        QCOMPARE(position_principale(ecran), (position_twips{gauche, 0, 15360, 11070}));
    }

    void dialogue_centre()
    {
        // Horizontally (15360 − 6735) / 2 = 4312.5; vertically (11070 − 5670) / 2 = 2700.
        QCOMPARE(position_dialogue(15360, 6735, 5670), (position_twips{4312.5, 2700, 6735, 5670}));
        // 4312.5 / 15 = 287.5, which px rounds up to 288.
        QCOMPARE(px(4312.5), 288);
    }

    void cadre_du_dialogue()
    {
        const auto c = positions_cadre(6735, 5670);
        // The corners are 480 twips square and the edges fill between them: 6735 − 2 × 480 = 5775
        // across, 5670 − 2 × 480 = 4710 down. The order is the corners clockwise from top left,
        // then the left, top, right and bottom edges.
        const position_twips attendu[8] = {
            {0, 0, 480, 480}, {6255, 0, 480, 480}, {6255, 5190, 480, 480}, {0, 5190, 480, 480},
            {0, 480, 480, 4710}, {480, 0, 5775, 480}, {6255, 480, 480, 4710}, {480, 5190, 5775, 480},
        };
        for (int i = 0; i < 8; ++i)
            QCOMPARE(c[size_t(i)], attendu[i]);
    }

    void place_fenetre_sur_l_ecran()
    {
        QWidget fenetre;
        place_fenetre(&fenetre);
        // Offscreen has no title bar: the design's borders stand in, 1024 x 738 outside.
        QCOMPARE(fenetre.size(), QSize(1018, 712));
        const int ecran = fenetre.screen()->geometry().width();
        // The left edge is px of (screen twips − 15360) / 2, so a 1024-pixel screen gives x = 0.
        QCOMPARE(fenetre.pos(), QPoint(px((ecran * 15.0 - 15360) / 2), 0));
    }

    void habille_cadre_derriere_le_contenu()
    {
        QWidget fenetre;
        fenetre.resize(449, 378);
        auto *bouton = new QPushButton(&fenetre);
        bouton->setGeometry(0, 0, 50, 50);
        for (int i = 0; i < 8; ++i)
            (new QLabel(&fenetre))->setObjectName(nom_indice("ccb", i));
        habille_cadre(&fenetre);
        auto *coin = fenetre.findChild<QLabel *>("ccb(2)");
        // ccb(2) is the bottom-right corner: 449 − 32 = 417 and 378 − 32 = 346.
        QCOMPARE(coin->geometry(), QRect(417, 346, 32, 32));
        QCOMPARE(coin->pixmap().size(), QSize(32, 32));
        QCOMPARE(fenetre.findChild<QLabel *>("ccb(5)")->geometry(), QRect(32, 0, 385, 32));
        // The top edge is 449 − 2 × 32 = 385 pixels wide and stretches its 32-pixel picture to
        // fit.
        QVERIFY(fenetre.findChild<QLabel *>("ccb(5)")->hasScaledContents());
        QCOMPARE(fenetre.childAt(5, 5), bouton); // the button stays above the frame
    }

    void images_dessinees()
    {
        for (int i = 0; i < 8; ++i)
            QCOMPARE(icc::ccb(i).size(), QSize(32, 32));
        for (int i = 1; i <= 3; ++i) {
            const QImage image = icc::btc(i).toImage();
            QCOMPARE(image.size(), QSize(73, 73));
            QVERIFY(image.pixelColor(36, 36).alpha() > 0); // drawn, not blank
        }
    }
};

QTEST_MAIN(tst_module1)
#include "tst_module1.moc"
