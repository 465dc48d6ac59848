#pragma once

#include "app/form1.h"

#include <QTest>

// A click of the window returns at once; its job ends on a thread of its own and shows its result
// from the window's loop. False when it has not ended within a minute: a hang fails, it never waits.
inline bool travail_fini(Form1 &f)
{
    return QTest::qWaitFor([&] { return f.activites().libre(); }, 60000);
}
