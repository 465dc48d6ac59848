// Renders the application icon's drawings into the PNG files that are installed:
// rend_icones <folder of packaging/icones>. Each size has a drawing of its own, pixel-aligned.
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QDir dossier(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    for (int taille : {16, 32, 48}) {
        QSvgRenderer dessin(dossier.filePath(QStringLiteral("imprimante-ticket-%1.svg").arg(taille)));
        QImage image(taille, taille, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        dessin.render(&peintre);
        peintre.end();
        if (!image.save(dossier.filePath(QStringLiteral("imprimante-ticket-%1.png").arg(taille))))
            return 1;
    }
    return 0;
}
