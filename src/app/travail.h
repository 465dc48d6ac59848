#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QObject;

// What the window is doing: one activity at a time.
enum class activite
{
    libre,
    sauvegarde,
    impression, // a ticket, the accent trial or the drawer kick
    recherche,
    depart,     // the leave questions
};

// The owner of the window's activity and of the stop token (arret_demande) that every wait of a
// print or search checks. Every action asks it first; closing the window, "Fin" and SIGTERM go
// through it: the job is asked to stop, its open question is answered with stop, and what was to
// come after it comes once it has ended.
class travaux
{
public:
    travaux();
    // A job still running is stopped and waited for: its port and lock go with it.
    ~travaux();
    travaux(const travaux &) = delete;
    travaux &operator=(const travaux &) = delete;

    activite actuelle() const { return m_activite; }
    bool libre() const { return m_activite == activite::libre; }
    bool job_en_cours() const { return m_activite == activite::impression || m_activite == activite::recherche; }

    // Starts an activity when the window is idle. While another runs, the action is refused here,
    // with a beep, and false comes back.
    bool commence(activite a);
    // The same refusal for an action that starts no activity but must not run beside one (the
    // folder, the ports' links): true, after a beep, while one runs.
    bool refuse_si_occupe() const;
    // Back to idle, then whatever was waiting for the end of the job.
    void finit();

    // Runs job on a thread of its own and returns at once: the window's own event loop goes on,
    // no other is started. Once the job has ended, apres(raison) runs on contexte's thread (raison:
    // a failure escaping the job, in words; empty when none), then the activity is back to idle.
    // The message boxes the job asks for are opened by the window without a loop of their own,
    // and their answer goes back to the job. contexte owns this runner.
    void lance(QObject *contexte, std::function<void()> job, std::function<void(const QString &raison)> apres);
    // Waits until the job under way, if any, has ended; its apres is then dropped (the end of the
    // program).
    void attend();

    // Asks the job under way to stop at once; its open question is answered with stop.
    void arrete();
    // The program ends: every job from now on stops at its first wait.
    void termine_programme();
    bool programme_termine() const { return m_fin; }
    // What to do once the job under way has ended (the leave questions after "Fin"); at once when
    // idle. Dropped if the context has gone by then.
    void ensuite(QObject *contexte, std::function<void()> suite);

    struct job;

private:
    std::shared_ptr<job> ramasse();
    void job_fini();

    activite m_activite = activite::libre;
    bool m_fin = false;
    QPointer<QObject> m_contexte;
    std::function<void()> m_ensuite;
    std::shared_ptr<job> m_job;
};

// What the job says as it goes, done on the window's thread without making the job wait; dropped
// if the window has gone.
void dit_a_la_fenetre(QObject *fenetre, const std::function<void()> &dire);
