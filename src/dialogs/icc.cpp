#include "dialogs/icc.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace icc {

QPixmap image(const QString &nom)
{
    static QHash<QString, QPixmap> dessinees;
    if (const auto trouvee = dessinees.constFind(nom); trouvee != dessinees.constEnd())
        return *trouvee;
    QSvgRenderer dessin(QStringLiteral(":/resources/%1.svg").arg(nom));
    QPixmap picture(dessin.isValid() ? dessin.defaultSize() : QSize(1, 1));
    picture.fill(Qt::transparent);
    if (dessin.isValid()) {
        QPainter peintre(&picture);
        dessin.render(&peintre);
    }
    dessinees.insert(nom, picture);
    return picture;
}

QPixmap ccb(int indice)
{
    return image(QStringLiteral("ccb_%1").arg(indice));
}

QPixmap btc(int indice)
{
    return image(QStringLiteral("btc_%1").arg(indice));
}

} // namespace icc
