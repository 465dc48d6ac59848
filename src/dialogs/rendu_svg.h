#pragma once

#include <QImage>
#include <QString>

// A drawing of the skin rendered at its own size on a transparent background, premultiplied
// ARGB32: done once at build time (tools/rend_images), and by the test that checks the result.
// Header-only so that only those two link the SVG renderer.
#include <QPainter>
#include <QSvgRenderer>

inline QImage rendu_svg(const QString &chemin)
{
    QSvgRenderer dessin(chemin);
    if (!dessin.isValid())
        return {};
    QImage image(dessin.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    dessin.render(&peintre);
    return image;
}
