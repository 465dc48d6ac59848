#include "app/travail.h"
#include "dialogs/boite_standard.h"

#include "commun/echec.h"
#include "commun/plateforme.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QTimer>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace {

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

// One job under way. What crosses between its thread and the window's goes under a mutex of the
// standard library, a hand-over that ThreadSanitizer sees (Qt's own waits are hidden from it).
struct travaux::job
{
    std::mutex verrou;
    std::condition_variable repondu;
    bool question_ouverte = false; // the job waits for the answer to a message
    QString raison;
    std::function<void(const QString &)> apres;
    // The window's own message box, put back once the job has ended.
    std::function<void(const QString &)> boite_fenetre;
    QPointer<QWidget> boite; // the job's message on screen
    std::unique_ptr<QThread> fil;

    void repond()
    {
        const std::lock_guard<std::mutex> garde(verrou);
        question_ouverte = false;
        repondu.notify_all();
    }
};

namespace {

// On the window's thread: the job's message, opened without a loop of its own; the job is told
// once it has been answered, or at once when a stop has been asked.
void montre_message(const std::shared_ptr<travaux::job> &j, const QString &texte)
{
    if (arret_demande) {
        j->repond();
        return;
    }
    const auto *standard = j->boite_fenetre.target<void (*)(const QString &)>();
    if (standard && *standard == &boite_standard) {
        j->boite = ouvre_boite_standard(texte, [j] {
            j->boite = nullptr;
            j->repond();
        });
        return;
    }
    // A box that tests put in its place answers as it returns.
    j->boite_fenetre(texte);
    j->repond();
}

} // namespace

travaux::travaux() = default;

travaux::~travaux()
{
    if (!m_job)
        return;
    termine_programme();
    attend();
}

bool travaux::commence(activite a)
{
    if (refuse_si_occupe())
        return false;
    m_activite = a;
    // A new job starts with the stop lowered, unless the program is ending.
    if (a == activite::impression || a == activite::recherche)
        arret_demande = m_fin;
    return true;
}

bool travaux::refuse_si_occupe() const
{
    if (m_activite == activite::libre)
        return false;
    QApplication::beep();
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

void travaux::lance(QObject *contexte, std::function<void()> corps, std::function<void(const QString &raison)> apres)
{
    auto j = std::make_shared<job>();
    j->apres = std::move(apres);
    j->boite_fenetre = boite_message;
    m_job = j;
    // While the job runs, its messages come here from its thread: the job waits for the answer,
    // or for a stop (the window, and its event loop with it, may be gone by then).
    boite_message = [j](const QString &texte) {
        if (arret_demande)
            return;
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            j->boite_fenetre(texte);
            return;
        }
        std::unique_lock<std::mutex> garde(j->verrou);
        j->question_ouverte = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [j, texte] { montre_message(j, texte); }, Qt::QueuedConnection);
        j->repondu.wait(garde, [&] { return !j->question_ouverte || arret_demande; });
    };
    j->fil = std::make_unique<fil_de_travail>([this, j, corps = std::move(corps), contexte] {
        QString raison;
        try {
            corps();
        } catch (const echec &e) {
            raison = e.texte();
        } catch (const std::exception &e) {
            raison = QStringLiteral("erreur inattendue : %1").arg(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            raison = QStringLiteral("erreur inattendue");
        }
        {
            const std::lock_guard<std::mutex> garde(j->verrou);
            j->raison = raison;
        }
        // The window hears of the end from its own loop; gone, it hears nothing. It waits for this
        // thread before it goes.
        QMetaObject::invokeMethod(contexte, [this, j] {
            if (m_job == j)
                job_fini();
        }, Qt::QueuedConnection);
    });
    j->fil->start();
}

// The job under way, once its thread has ended: the window's box back, the job's own gone, and
// what the thread wrote the window's to read (taken under the job's mutex).
std::shared_ptr<travaux::job> travaux::ramasse()
{
    std::shared_ptr<job> j = std::exchange(m_job, nullptr);
    j->fil->wait();
    // The thread's body holds the job: gone with the thread.
    j->fil.reset();
    const std::lock_guard<std::mutex> garde(j->verrou);
    boite_message = j->boite_fenetre;
    if (j->boite)
        j->boite->close();
    return j;
}

void travaux::job_fini()
{
    const std::shared_ptr<job> j = ramasse();
    if (j->apres)
        j->apres(j->raison);
    finit();
}

void travaux::attend()
{
    if (!m_job)
        return;
    ramasse();
    m_activite = activite::libre;
}

void travaux::arrete()
{
    arret_demande = true;
    if (!m_job)
        return;
    // The question under way is answered with stop; its box goes.
    m_job->repond();
    if (m_job->boite)
        m_job->boite->close();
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
