#include "app/fenetre_principale.h"
#include "app/form1.h"

#include "dialogs/module1.h"

#include <QApplication>
#include <QPointer>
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
    // Where the keyboard starts (the checked Com), kept across the move into the scroll area.
    const QPointer<QWidget> clavier = fenetre->focusWidget();
    auto *defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("defilement"));
    defilement->setWindowTitle(fenetre->windowTitle());
    defilement->setWindowIcon(fenetre->windowIcon());
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidget(fenetre);
    // The handles in grey on their light groove: white ones, the window's button colour, read as
    // the empty part, as if the bars ran backwards.
    for (QScrollBar *b : {defilement->horizontalScrollBar(), defilement->verticalScrollBar()}) {
        QPalette p = b->palette();
        p.setColor(QPalette::Button, QColor(175, 175, 175));
        b->setPalette(p);
    }
    const int barre = defilement->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize utile = (fenetre->size() + QSize(barre, barre)).boundedTo(disponible.size() - bords);
    defilement->resize(utile);
    defilement->move(disponible.topLeft());
    // Each control the keyboard reaches comes into view.
    QObject::connect(qApp, &QApplication::focusChanged, defilement, [defilement, fenetre](QWidget *, QWidget *nouveau) {
        if (nouveau && fenetre->isAncestorOf(nouveau))
            defilement->ensureWidgetVisible(nouveau);
    });
    // It opens at its top left, as the window reads, with the keyboard on the checked Com.
    QTimer::singleShot(0, defilement, [defilement, clavier] {
        defilement->horizontalScrollBar()->setValue(0);
        defilement->verticalScrollBar()->setValue(0);
        if (clavier) {
            clavier->setFocus(Qt::TabFocusReason);
            defilement->ensureWidgetVisible(clavier);
        }
    });
    return defilement;
}
