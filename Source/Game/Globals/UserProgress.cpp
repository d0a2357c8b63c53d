#include "Game/Globals/UserProgress.h"

#include "Game/Globals/LittleEndian.h"

namespace
{
bool IsGameType(int gameType)
{
    return gameType >= 0 && gameType < kGameTypeCount;
}

bool IsScenario(int scenario)
{
    return scenario >= 0 && scenario < kProgressScenarioCount;
}

std::uint32_t Bit(int index)
{
    return std::uint32_t{1} << index;
}
}

void sUserProgress::Reset()
{
    *this = sUserProgress{};
    unlockedCounts[0] = 1;
}

bool sUserProgress::IsVariantUnlocked(int scenario, int gameType) const
{
    if (!IsGameType(gameType) || (gameType == 0 && scenario != 0))
        return false;
    return scenario < unlockedCounts[gameType];
}

bool sUserProgress::IsVariantWon(int scenario, int gameType) const
{
    return IsGameType(gameType) && IsScenario(scenario) && (wonSets[gameType] & Bit(scenario)) != 0;
}

bool sUserProgress::WasVariantPlayed(int scenario) const
{
    return IsScenario(scenario) && (playedScenarios & Bit(scenario)) != 0;
}

bool sUserProgress::WasDifficultyPlayed(int gameType) const
{
    return IsGameType(gameType) && (playedGameTypes & Bit(gameType)) != 0;
}

void sUserProgress::MarkPlayed(int scenario, int gameType)
{
    if (IsScenario(scenario))
        playedScenarios |= Bit(scenario);
    if (IsGameType(gameType))
        playedGameTypes |= Bit(gameType);
}

void sUserProgress::Unlock(int scenario, int gameType)
{
    if (IsGameType(gameType) && unlockedCounts[gameType] <= scenario)
        unlockedCounts[gameType] = scenario + 1;
}

void sUserProgress::RecordGameResult(int scenario, int gameType, int gameOverState)
{
    if (gameOverState != 1 || !IsGameType(gameType) || !IsScenario(scenario))
        return;
    wonSets[gameType] |= Bit(scenario);
    if (scenario == 0 && gameType + 1 < kGameTypeCount && unlockedCounts[gameType + 1] <= 0)
        unlockedCounts[gameType + 1] = 1;
    if (scenario + 1 < kProgressScenarioCount)
        for (int easier = 1; easier <= gameType; ++easier)
            if (unlockedCounts[easier] <= scenario + 1)
                unlockedCounts[easier] = scenario + 2;
}

void sUserProgress::CopyTo(std::uint8_t* bytes) const
{
    for (int t = 0; t < kGameTypeCount; ++t) {
        PutLittleEndian32(bytes + 4 * t, static_cast<std::uint32_t>(unlockedCounts[t]));
        PutLittleEndian32(bytes + 20 + 4 * t, wonSets[t]);
    }
    PutLittleEndian32(bytes + 40, playedScenarios);
    PutLittleEndian32(bytes + 44, playedGameTypes);
}

void sUserProgress::CopyFrom(const std::uint8_t* bytes)
{
    for (int t = 0; t < kGameTypeCount; ++t) {
        unlockedCounts[t] = static_cast<std::int32_t>(GetLittleEndian32(bytes + 4 * t));
        wonSets[t] = GetLittleEndian32(bytes + 20 + 4 * t);
    }
    playedScenarios = GetLittleEndian32(bytes + 40);
    playedGameTypes = GetLittleEndian32(bytes + 44);
}
