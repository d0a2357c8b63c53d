/*
 * Hands out one shared table of interned event names, which lives until exit.
 */
#include "Game/Rules/GameEvent.h"

const sGameEventNames& GetGameEventNames()
{
    static const sGameEventNames names;
    return names;
}
