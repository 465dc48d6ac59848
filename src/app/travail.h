#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QObject;
class QThread;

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
// through it: the job is asked to stop, its messages are no longer shown, and what was to come
// after it comes once it has ended.
class travaux
{
public:
    activite actuelle() const { return m_activite; }
    bool libre() const { return m_activite == activite::libre; }
    bool job_en_cours() const { return m_activite == activite::impression || m_activite == activite::recherche; }

    // Starts an activity when the window is idle; false when another runs (the caller beeps).
    bool commence(activite a);
    // Back to idle, then whatever was waiting for the end of the job.
    void finit();

    // Runs a job on a thread of its own while the window keeps answering (clicks, repaints, screen
    // readers), and returns once it has ended. The message boxes it asks for are shown by the
    // window, in order, until a stop is asked. A failure escaping the job is returned in words;
    // empty when none.
    QString execute(const std::function<void()> &job);

    // Asks the job under way to stop at once; an open message box of the job is closed.
    void arrete();
    // The program ends: every job from now on stops at its first wait.
    void termine_programme();
    bool programme_termine() const { return m_fin; }
    // What to do once the job under way has ended (the leave questions after "Fin"); at once when
    // idle. Dropped if the context has gone by then.
    void ensuite(QObject *contexte, std::function<void()> suite);

private:
    activite m_activite = activite::libre;
    bool m_fin = false;
    QPointer<QObject> m_contexte;
    std::function<void()> m_ensuite;
};

// What the job says as it goes, done on the window's thread without making the job wait; dropped
// if the window has gone.
void dit_a_la_fenetre(QObject *fenetre, const std::function<void()> &dire);
