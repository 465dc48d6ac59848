#include "app/fenetre_principale.h"
#include "app/form1.h"

#include "dialogs/module1.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

bool tient_dans(const QSize &exterieur, const QRect &disponible)
{
    return exterieur.width() <= disponible.width() && exterieur.height() <= disponible.height();
}

QWidget *fenetre_principale(Form1 *fenetre, const QRect &disponible)
{
    const QSize bords = decorations(fenetre);
    if (tient_dans(fenetre->size() + bords, disponible))
        return fenetre;
    auto *defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("defilement"));
    defilement->setWindowTitle(fenetre->windowTitle());
    defilement->setWindowIcon(fenetre->windowIcon());
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidget(fenetre);
    const int barre = defilement->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize utile = (fenetre->size() + QSize(barre, barre)).boundedTo(disponible.size() - bords);
    defilement->resize(utile);
    defilement->move(disponible.topLeft());
    // It opens scrolled to the bottom right, where the buttons, the search and the status line
    // are: the first things a user needs.
    QTimer::singleShot(0, defilement, [defilement] {
        defilement->verticalScrollBar()->setValue(defilement->verticalScrollBar()->maximum());
        defilement->horizontalScrollBar()->setValue(defilement->horizontalScrollBar()->maximum());
    });
    return defilement;
}
