// Renders the skin's SVG drawings at build time into uncompressed pixels, so that the program
// neither links the SVG renderer nor draws at start: rend_images <out folder> <drawing.svg>...
// Each output, <name>.argb, holds the width and the height (two little-endian 32-bit words),
// then the premultiplied ARGB32 pixels row after row, exactly what icc reads.
#include "dialogs/rendu_svg.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtEndian>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString sortie = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        const QImage image = rendu_svg(source);
        QFile f(sortie + u'/' + QFileInfo(source).completeBaseName() + QStringLiteral(".argb"));
        if (image.isNull() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        const quint32 taille[2] = {qToLittleEndian(quint32(image.width())), qToLittleEndian(quint32(image.height()))};
        f.write(reinterpret_cast<const char *>(taille), sizeof taille);
        for (int y = 0; y < image.height(); ++y)
            f.write(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    }
    return 0;
}
