#include "app/travail.h"

#include "commun/plateforme.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

void execute_en_travail(const std::function<void()> &travail, const std::function<void(QThread *)> &avant)
{
    const auto boite_fenetre = boite_message;
    boite_message = [boite_fenetre](const QString &texte) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            boite_fenetre(texte);
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { boite_fenetre(texte); }, Qt::BlockingQueuedConnection);
    };
    QThread *fil = QThread::create(travail);
    // Its end wakes the window's thread up.
    QObject::connect(fil, &QThread::finished, QCoreApplication::instance(), [] {});
    if (avant)
        avant(fil);
    fil->start();
    // The window's events, each as it comes, until the job ends. Not an event loop of its own: one
    // would return at once once the program has been asked to end, and leave the job's last
    // questions unanswered.
    while (!fil->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    fil->wait();
    delete fil;
    boite_message = boite_fenetre;
}

void dit_a_la_fenetre(QObject *fenetre, const std::function<void()> &dire)
{
    QMetaObject::invokeMethod(fenetre, dire, Qt::QueuedConnection);
}
