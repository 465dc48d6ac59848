/*
 * Loads skin pictures from the resource ":/images/<name>.argb" and caches each result by name for
 * the rest of the run, so each name is read at most once. A file that is missing, shorter than its
 * 8-byte header, or whose size disagrees with its header gives a 1 x 1 transparent pixmap, and
 * that fallback is cached too. ccb and btc only build the name from an index.
 */
#include "dialogs/icc.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QtEndian>

#include <cstring>

namespace icc {

QPixmap image(const QString &nom)
{
    // Function-local static: filled on first use of each name and never emptied.
    static QHash<QString, QPixmap> lues;
    if (const auto trouvee = lues.constFind(nom); trouvee != lues.constEnd())
        return *trouvee;
    // Rendered at build time (tools/rend_images): width, height, then premultiplied ARGB32 rows.
    QFile f(QStringLiteral(":/images/%1.argb").arg(nom));
    QPixmap picture(1, 1);
    picture.fill(Qt::transparent);
    if (f.open(QIODevice::ReadOnly) && f.size() >= 8) {
        const QByteArray octets = f.readAll();
        const quint32 largeur = qFromLittleEndian<quint32>(octets.constData());
        const quint32 hauteur = qFromLittleEndian<quint32>(octets.constData() + 4);
        // Example: a 32 x 32 picture must be exactly 8 + 32 * 32 * 4 = 4104 bytes. The 4096 limits
        // keep the int casts valid.
        if (largeur > 0 && hauteur > 0 && largeur < 4096 && hauteur < 4096
            && quint64(octets.size()) == 8 + quint64(largeur) * hauteur * 4) {
            QImage pixels(int(largeur), int(hauteur), QImage::Format_ARGB32_Premultiplied);
            // File rows are packed at largeur * 4 bytes each, so row y starts at byte 8 + y *
            // largeur * 4.
            for (int y = 0; y < pixels.height(); ++y)
                std::memcpy(pixels.scanLine(y), octets.constData() + 8 + qsizetype(y) * largeur * 4, size_t(largeur) * 4);
            picture = QPixmap::fromImage(std::move(pixels));
        }
    }
    lues.insert(nom, picture);
    return picture;
}

QPixmap ccb(int indice)
{
    // ccb(3) looks up "ccb_3".
    return image(QStringLiteral("ccb_%1").arg(indice));
}

QPixmap btc(int indice)
{
    return image(QStringLiteral("btc_%1").arg(indice));
}

} // namespace icc
