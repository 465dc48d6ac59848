#pragma once

#include <QString>

// A system error number as a French sentence for a person: what went wrong, in lower case so
// that it follows a colon ("… impossible : le disque est plein").
QString raison_systeme(int numero);
