#include "Game/Rules/GameBounds.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "Game/Rules/GameSettings.h"

namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Words that nothing reads.
constexpr sNumberRange kAnyFloat{-kInfinity, kInfinity};
constexpr sNumberRange kAnyInt{INT_MIN, INT_MAX};
// Counts and amounts: far above anything a game reaches, small enough that a sum or a product with a
// small factor stays an int.
constexpr sNumberRange kCount{0, 1000000};
// Sums that saturate during play: a saved game holds any value they reach.
constexpr sNumberRange kSum{0, INT_MAX};

struct sBoundRow
{
    const char* word;
    sNumberRange range;
};

// Settings words 0 to 21, then progress words 0 to 11; progress words 12 to 71 are read by nothing and
// may hold any int. The level-over block's nine values may hold any int: the score sums saturate.
// A saved game is refused when a word lies outside its range (NaN and infinities lie in none); a
// script's value is held in the range.
constexpr int kProgressRow = kGameSettingsWordCount;
constexpr int kBoundedProgressWords = 12;
constexpr sBoundRow kBounds[kGameSettingsWordCount + kBoundedProgressWords] = {
    // Every game is 10 x 10; the bounds keep a huge map out, and a map too small to hold an entrance, a
    // cairn and a tile to explore, whose level could never end.
    {"settings.mapWidth", {2, 64}},
    {"settings.mapHeight", {2, 64}},
    {"settings.reserved2", kAnyInt},
    {"settings.glyphsNeeded", kCount},
    {"settings.obeliskPower", kCount},
    {"settings.turnsPerLevel", kCount},
    {"settings.miningRequirement", kCount},
    {"settings.roadCost", kCount},
    {"settings.miningBonus", kCount},
    {"settings.initialScarabPower", kCount},
    {"settings.initialScarabPowerPerLevel", kCount},
    {"settings.advisorGlyphLimit", kCount},
    {"settings.advisorLevelLimit", kCount},
    {"settings.multiHordeThreshold", kCount},
    {"settings.multiHordeMin", kCount},
    {"settings.multiHordeMax", kCount},
    {"settings.saboteurDeadline", kCount},
    {"settings.reserved17", kAnyFloat},
    {"settings.gatherTroopsTime", {0, 3600}},  // seconds
    {"settings.populationLimit", kCount},
    {"settings.populationGrowth", {0, 1}},  // the rate per connected city and growth step
    {"settings.reserved21", kAnyInt},
    {"progress.reserved0", kAnyInt},
    {"progress.scarabPower", kSum},
    {"progress.glyphs", kCount},
    {"progress.levelsCompleted", kCount},
    {"progress.letters", {0, 5}},
    {"progress.advisorBits", kAnyInt},
    {"progress.advisor", {ADVISOR_NONE, ADVISOR_COUNT - 1}},
    {"progress.gameType", {GAME_TYPE_TUTORIAL, GAME_TYPE_COUNT - 1}},
    {"progress.scriptCounters[0]", kSum},  // the scenario's level index, held to its levels where read
    {"progress.scriptCounters[1]", kSum},
    {"progress.scriptCounters[2]", kSum},
    {"progress.scriptCounters[3]", kSum},
};
} // namespace

const sNumberRange& GetSettingsRange(int word)
{
    return kBounds[word].range;
}

const sNumberRange& GetProgressRange(int word)
{
    return word < kBoundedProgressWords ? kBounds[kProgressRow + word].range : kAnyInt;
}

bool IsInRange(const sGameSettings& settings)
{
    for (int i = 0; i < kGameSettingsWordCount; ++i) {
        const sGameSettingsWord& word = GetGameSettingsWord(i);
        const double value = word.intField ? static_cast<double>(settings.*word.intField)
                                           : static_cast<double>(settings.*word.floatField);
        if (!GetSettingsRange(i).Contains(value))
            return false;
    }
    return true;
}

bool IsInRange(const sGameProgress& progress)
{
    int index = 0;
    bool inRange = true;
    ForEachProgressWord(progress, [&](std::int32_t word) { inRange = inRange && GetProgressRange(index++).Contains(word); });
    return inRange;
}

int SaturateToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}
