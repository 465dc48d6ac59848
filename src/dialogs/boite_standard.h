#pragma once

#include <QString>

#include <functional>

// The platform's message box: the program's title, the text, OK only, no icon.
void boite_standard(const QString &texte);
// The same box, opened without blocking anything: a job's message, that closing the window, « Fin »
// or a signal must be able to answer. repondu runs once it is closed, however.
class QWidget;
QWidget *ouvre_boite_standard(const QString &texte, std::function<void()> repondu);
