#include "Game/Globals/UserProgress.h"

void sUserProgress::Reset()
{
    *this = sUserProgress{};
    unlockedCounts[0] = 1;
}

namespace
{
constexpr int kGameTypes = 5;
constexpr int kScenarioBits = 32;

bool IsScenario(int v)
{
    return v >= 0 && v < kScenarioBits;
}

bool IsGameType(int t)
{
    return t >= 0 && t < kGameTypes;
}
} // namespace

void sUserProgress::MarkPlayed(int v, int t)
{
    if (IsScenario(v))
        playedScenarios |= 1u << v;
    if (IsGameType(t))
        playedGameTypes |= 1u << t;
}

void sUserProgress::RecordGameResult(int v, int t, int gameOverState)
{
    if (gameOverState != 1 || !IsScenario(v) || !IsGameType(t))
        return;
    wonSets[t] |= 1u << v;
    // A won classic game opens the next game type.
    if (v == 0 && t + 1 < kGameTypes && unlockedCounts[t + 1] == 0)
        unlockedCounts[t + 1] = 1;
    // A won scenario opens the next one at its game type and every easier one from easy up.
    if (v + 1 < kScenarioBits)
        for (int i = 1; i <= t; ++i)
            if (unlockedCounts[i] <= static_cast<std::uint32_t>(v + 1))
                unlockedCounts[i] = static_cast<std::uint32_t>(v + 2);
}
