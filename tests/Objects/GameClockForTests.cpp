/*
 * Backs the game clock with one number that tests set directly.
 */
#include "GameClockForTests.h"

#include "Objects/GameClock.h"

namespace
{
std::uint32_t s_gameTimeMs = 0;
}

void SetGameTimeMsForTests(std::uint32_t ms)
{
    s_gameTimeMs = ms;
}

std::uint32_t GetGameTimeMs()
{
    return s_gameTimeMs;
}
