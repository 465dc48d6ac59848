#include "app/travail.h"
#include "dialogs/boite_standard.h"

#include "commun/echec.h"
#include "commun/plateforme.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <QTimer>

#include <exception>

namespace {

// The box the job is waiting on, if any: a stop closes it.
QPointer<QWidget> boite_du_job;

// A thread that Qt starts (the serial port's notifiers need one), running the job straight from
// its start: QThread::create would run it inside a std::call_once, where ThreadSanitizer, set to
// ignore what happens inside the system calls it intercepts, would no longer watch it.
class fil_de_travail : public QThread
{
public:
    explicit fil_de_travail(std::function<void()> corps) : m_corps(std::move(corps)) {}

protected:
    void run() override { m_corps(); }

private:
    std::function<void()> m_corps;
};

} // namespace

bool travaux::commence(activite a)
{
    if (m_activite != activite::libre)
        return false;
    m_activite = a;
    // A new job starts with the stop lowered, unless the program is ending.
    if (a == activite::impression || a == activite::recherche)
        arret_demande = m_fin;
    return true;
}

void travaux::finit()
{
    m_activite = activite::libre;
    if (!m_fin)
        arret_demande = false;
    if (std::function<void()> suite = std::exchange(m_ensuite, nullptr); suite && m_contexte)
        QTimer::singleShot(0, m_contexte, std::move(suite));
}

QString travaux::execute(const std::function<void()> &job)
{
    const auto boite_fenetre = boite_message;
    const auto remet = qScopeGuard([boite_fenetre] { boite_message = boite_fenetre; });
    // A message of the job is shown by the window, and the job waits for it to be answered: handed
    // over under a mutex of the standard library, so that the hand-over is one that ThreadSanitizer
    // sees; Qt only wakes the window up.
    struct message_du_job
    {
        std::mutex verrou;
        std::condition_variable repondu;
        QString texte;
        bool en_attente = false;
    };
    auto message = std::make_shared<message_du_job>();
    boite_message = [boite_fenetre, message](const QString &texte) {
        if (arret_demande)
            return;
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            boite_fenetre(texte);
            return;
        }
        std::unique_lock<std::mutex> verrou(message->verrou);
        message->texte = texte;
        message->en_attente = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [boite_fenetre, message] {
                QString texte;
                {
                    const std::lock_guard<std::mutex> verrou(message->verrou);
                    texte = message->texte;
                }
                const auto repondu = [message] {
                    boite_du_job = nullptr;
                    const std::lock_guard<std::mutex> verrou(message->verrou);
                    message->en_attente = false;
                    message->repondu.notify_all();
                };
                // The platform's box opens without blocking the window: closing it, « Fin » and the
                // signals still reach the program, and answer the box with stop. A box that tests
                // put in its place answers at once.
                const auto *standard = boite_fenetre.target<void (*)(const QString &)>();
                if (!arret_demande && standard && *standard == &boite_standard) {
                    boite_du_job = ouvre_boite_standard(texte, repondu);
                    return;
                }
                if (!arret_demande) {
                    // The box shows inside boite_fenetre; what is active while it runs is the box.
                    QTimer::singleShot(0, QCoreApplication::instance(), [] { boite_du_job = QApplication::activeModalWidget(); });
                    boite_fenetre(texte);
                    boite_du_job = nullptr;
                }
                const std::lock_guard<std::mutex> verrou(message->verrou);
                message->en_attente = false;
                message->repondu.notify_all();
            },
            Qt::QueuedConnection);
        message->repondu.wait(verrou, [&] { return !message->en_attente; });
    };
    QString raison;
    // The job's end, under a mutex of the standard library: what the job wrote is then the
    // window's to read, a hand-over that ThreadSanitizer sees (Qt's own wait is hidden from it).
    std::mutex verrou_fin;
    bool fini = false;
    const auto est_fini = [&] {
        const std::lock_guard<std::mutex> verrou(verrou_fin);
        return fini;
    };
    QThread *fil = new fil_de_travail([&] {
        try {
            job();
        } catch (const echec &e) {
            raison = e.texte();
        } catch (const std::exception &e) {
            raison = QStringLiteral("erreur inattendue : %1").arg(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            raison = QStringLiteral("erreur inattendue");
        }
        {
            const std::lock_guard<std::mutex> verrou(verrou_fin);
            fini = true;
        }
        // Wakes the window's thread up.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    const auto efface = qScopeGuard([fil] {
        fil->wait();
        delete fil;
    });
    fil->start();
    // The window's events, each as it comes, until the job ends. Not an event loop of its own: one
    // would return at once once the program has been asked to end, and leave the job's last
    // questions unanswered.
    while (!est_fini())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return raison;
}

void travaux::arrete()
{
    arret_demande = true;
    if (boite_du_job)
        boite_du_job->close();
}

void travaux::termine_programme()
{
    m_fin = true;
    m_ensuite = nullptr;
    arrete();
}

void travaux::ensuite(QObject *contexte, std::function<void()> suite)
{
    if (m_activite == activite::libre) {
        QTimer::singleShot(0, contexte, std::move(suite));
        return;
    }
    m_contexte = contexte;
    m_ensuite = std::move(suite);
}

void dit_a_la_fenetre(QObject *fenetre, const std::function<void()> &dire)
{
    QMetaObject::invokeMethod(fenetre, dire, Qt::QueuedConnection);
}
