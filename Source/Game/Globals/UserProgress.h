#pragma once
// The current user's progress through the game types and scenarios, as kept in the profile. Game types:
// 0 tutorial, 1 easy, 2 normal, 3 hard, 4 insane. Scenario 0 is the classic game, 1 to 8 the campaign.

#include <cstdint>

inline constexpr int kGameTypeCount = 5;
inline constexpr int kProgressScenarioCount = 32;
inline constexpr int kUserProgressBytes = 48;

struct sUserProgress
{
    std::int32_t unlockedCounts[kGameTypeCount] = {};  // per game type: scenarios below the count are open
    std::uint32_t wonSets[kGameTypeCount] = {};        // per game type: bit v when scenario v was won
    std::uint32_t playedScenarios = 0;                 // bit v when a game of scenario v was started
    std::uint32_t playedGameTypes = 0;                 // bit t when a game of game type t was started

    // All zero, then the tutorial unlocked.
    void Reset();
    // The tutorial offers no scenario but the classic game.
    bool IsVariantUnlocked(int scenario, int gameType) const;
    bool IsVariantWon(int scenario, int gameType) const;
    bool WasVariantPlayed(int scenario) const;
    bool WasDifficultyPlayed(int gameType) const;
    void MarkPlayed(int scenario, int gameType);
    // Opens the scenario at that game type when it is not open yet.
    void Unlock(int scenario, int gameType);
    // Only a won game (state 1) changes anything: its won bit, the next game type after a classic win,
    // and the next scenario at this and every easier game type.
    void RecordGameResult(int scenario, int gameType, int gameOverState);
    // The 48 bytes of the profile, twelve little-endian words.
    void CopyTo(std::uint8_t* bytes) const;
    void CopyFrom(const std::uint8_t* bytes);

    bool operator==(const sUserProgress&) const = default;
};
