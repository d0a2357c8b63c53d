#pragma once
// The current user's progress through the game types and scenarios, as kept in the profile.

#include <cstdint>

struct sUserProgress
{
    std::uint32_t unlockedCounts[5] = {};  // per game type: scenarios below the count are unlocked
    std::uint32_t wonSets[5] = {};         // per game type: bit v when scenario v was won
    std::uint32_t playedScenarios = 0;     // bit v when a game of scenario v was started
    std::uint32_t playedGameTypes = 0;     // bit t when a game of game type t was started

    // All zero, then the tutorial unlocked.
    void Reset();
    // A game of scenario v at game type t was started.
    void MarkPlayed(int v, int t);
    // A won game (state 1) of scenario v at game type t: marks it won and unlocks what follows it.
    void RecordGameResult(int v, int t, int gameOverState);
};
static_assert(sizeof(sUserProgress) == 48);
