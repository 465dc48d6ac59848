// The pictures the program carries, rendered at build time, against a live rendering of their
// drawings: the same pixels.
#include "dialogs/icc.h"
#include "dialogs/rendu_svg.h"

#include <QTest>

class tst_images : public QObject
{
    Q_OBJECT
private slots:
    void memes_pixels_data()
    {
        QTest::addColumn<QString>("nom");
        for (const char *nom : {"btc_1", "btc_2", "btc_3", "btc_fin", "btc_imp", "ccb_0", "ccb_1", "ccb_2", "ccb_3",
                                "ccb_4", "ccb_5", "ccb_6", "ccb_7", "logo", "message"})
            QTest::newRow(nom) << QString::fromLatin1(nom);
    }
    void memes_pixels()
    {
        QFETCH(QString, nom);
        const QImage vivant = rendu_svg(QStringLiteral(DESSINS "/%1.svg").arg(nom));
        QVERIFY(!vivant.isNull());
        const QImage embarque = icc::image(nom).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(embarque.size(), vivant.size());
        QVERIFY(embarque == vivant);
    }
};

QTEST_MAIN(tst_images)
#include "tst_images.moc"
