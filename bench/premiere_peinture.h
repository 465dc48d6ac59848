#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

// Ends the program once the window has been painted for the first time: a start is measured
// up to what the user sees, not up to a show() that has drawn nothing yet.
inline void quitte_apres_premiere_peinture(QWidget *fenetre)
{
    struct guetteur : QObject
    {
        using QObject::QObject;
        bool eventFilter(QObject *objet, QEvent *evenement) override
        {
            if (evenement->type() == QEvent::Paint && !vu) {
                vu = true;
                QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
            }
            return QObject::eventFilter(objet, evenement);
        }
        bool vu = false;
    };
    fenetre->installEventFilter(new guetteur(fenetre));
}
