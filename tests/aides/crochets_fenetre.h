#pragma once

#include "aides/crochet.h"
#include "app/plateforme_app.h"

#include <QStringList>

// What a window test watches, hooked for its length and put back after: the message boxes
// shown and the ends of the program asked for.
struct crochets_fenetre
{
    QStringList messages;
    int fins = 0;
    messages_vus vus{messages};
    temporaire<std::function<void()>> fin{fin_programme, [this] { ++fins; }};
};
