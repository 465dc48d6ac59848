/*
 * Checks the Windows-1252 conversions: depuis_cp1252 decodes bytes into a QString and vers_cp1252
 * encodes text back into bytes. A round trip over every byte value must give one character per
 * byte and the same bytes again. A table of single characters fixes the encoding, including text
 * with no Windows-1252 byte, where each character, even one outside the basic plane, becomes a
 * single '?'.
 */
#include "commun/cp1252.h"

#include <QTest>

class tst_cp1252 : public QObject
{
    Q_OBJECT
private slots:
    void chaque_octet_aller_retour()
    {
        QByteArray tous;
        // All 256 values go in, so bytes with no assigned character, such as 0x81, must also come
        // back unchanged.
        for (int i = 0; i < 256; ++i)
            tous.append(char(i));
        const QString texte = depuis_cp1252(tous);
        QCOMPARE(texte.size(), 256);
        QCOMPARE(vers_cp1252(texte), tous);
    }

    void caracteres_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("accents") << QString("éèêàç") << QByteArray("\xE9\xE8\xEA\xE0\xE7");
        QTest::newRow("euro") << QString("€") << QByteArray("\x80");
        QTest::newRow("octet libre 0x81") << QString(QChar(0x81)) << QByteArray("\x81");
        QTest::newRow("oe et guillemets") << QString("œ“”") << QByteArray("\x9C\x93\x94");
        QTest::newRow("absent du code") << QString("Ωж") << QByteArray("??");
        // Byte 0x80 already stands for the euro sign, so the control character U+0080 has no byte
        // of its own and is written as '?'.
        QTest::newRow("controle C1 pris par un signe") << QString(QChar(0x80)) << QByteArray("?");
        // The emoji is one code point held as two UTF-16 units, yet it must give one '?' and not
        // two.
        QTest::newRow("hors plan de base, un seul ?") << QString::fromUtf8("a\xF0\x9F\x98\x80" "b") << QByteArray("a?b");
        QTest::newRow("demi-substitut isole") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void caracteres()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, octets);
        QCOMPARE(vers_cp1252(texte), octets);
    }
};

QTEST_APPLESS_MAIN(tst_cp1252)
#include "tst_cp1252.moc"
