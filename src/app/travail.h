#pragma once

#include <functional>

// A print or a search as a job: it runs on a thread of its own while the window keeps answering
// (clicks, repaints, screen readers), and returns once it has ended. The message boxes it asks
// for are shown by the window, and the job waits for each to be answered, so that they keep their
// text, order and count.
// avant is called on the window's thread just before the job starts, with the job's thread: what
// the job will use (a serial port) moves there.
class QThread;
void execute_en_travail(const std::function<void()> &travail, const std::function<void(QThread *)> &avant = {});
class QObject;
// What the job says as it goes, done on the window's thread without making the job wait; dropped
// if the window has gone.
void dit_a_la_fenetre(QObject *fenetre, const std::function<void()> &dire);
