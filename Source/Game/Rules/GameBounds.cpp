#include "Game/Rules/GameBounds.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <limits>
#include <span>
#include <string_view>

#include "Game/Rules/GameSettings.h"

namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Words that nothing reads: any float but NaN.
constexpr sNumberRange kAnyFloat{-kInfinity, kInfinity};
constexpr sNumberRange kAnyInt{INT_MIN, INT_MAX};
// Counts and amounts: far above anything a game reaches, small enough that a sum or a product with a
// small factor stays an int.
constexpr sNumberRange kCount{0, 1000000};
// Sums that saturate during play: a saved game holds any value they reach.
constexpr sNumberRange kSum{0, INT_MAX};
// Every game is 10 x 10; the bound keeps a huge map out.
constexpr double kMaxMapSide = 64;
// Things a level script asks the generators to place, at most one per tile of the largest map.
constexpr sNumberRange kPlacements{0, kMaxMapSide * kMaxMapSide};
// A script's map key: a placement count, or -1 (as any negative value) to leave the word to the level.
constexpr sNumberRange kMapKey{-1, kPlacements.high};

struct sBoundRow
{
    const char* word;
    sNumberRange range;
};

// Settings words 0 to 21, then progress words 0 to 11; progress words 12 to 71 are read by nothing and
// may hold any int. The level-over block's nine values may hold any int: the score sums saturate.
// Then, by name, the numbers only a level script gives: its map keys and its level attributes, where a
// name ending in "*" stands for every name it begins. A saved game is refused when a word lies outside
// its range (NaN lies in none, the infinities in none but kAnyFloat); a script's value is held in the range.
constexpr int kProgressRow = kGameSettingsWordCount;
constexpr int kBoundedProgressWords = 12;
constexpr int kScriptRow = kProgressRow + kBoundedProgressWords;
constexpr sBoundRow kBounds[] = {
    // A map holds at least an entrance, a cairn and a tile to explore, or its level could never end.
    {"settings.mapWidth", {2, kMaxMapSide}},
    {"settings.mapHeight", {2, kMaxMapSide}},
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
    {"map.cities_min", kMapKey},
    {"map.cities", kMapKey},
    {"map.cities_max", kMapKey},
    {"map.hints", kMapKey},
    {"map.mountains", kMapKey},
    {"map.forests", kMapKey},
    {"map.mines_max", kMapKey},
    {"map.swords", kMapKey},
    {"map.spears", kMapKey},
    {"map.hammers", kMapKey},
    {"map.small_lamps", kMapKey},
    {"map.large_lamps", kMapKey},
    {"map.gems", kMapKey},
    {"map.saboteurs", kMapKey},
    {"level.chances", kCount},  // a weight; 0 is never drawn
    {"level.repeat_count", kCount},  // plays
    {"level.until_glyph", kCount},  // glyphs, as progress.glyphs
    {"level.mountain_cities", kPlacements},
    {"level.meteors_per_tech", kPlacements},
    {"level.turn_*", kPlacements},  // meteor strikes at that many turns left
    {"level.*", kAnyInt},  // flags, and "sprite", taken modulo its kinds
};
static_assert(std::string_view(kBounds[kScriptRow].word) == "map.cities_min");

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The first script row of the group that names `name` (letter case aside); any int for a name no row
// gives.
const sNumberRange& FindScriptRange(std::string_view group, std::string_view name)
{
    for (const sBoundRow& row : std::span(kBounds).subspan(kScriptRow)) {
        std::string_view pattern = row.word;
        if (!pattern.starts_with(group) || pattern.substr(group.size(), 1) != ".")
            continue;
        pattern.remove_prefix(group.size() + 1);
        const bool prefix = pattern.ends_with('*');
        if (prefix)
            pattern.remove_suffix(1);
        if (EqualIgnoringCase(prefix ? name.substr(0, pattern.size()) : name, pattern))
            return row.range;
    }
    return kAnyInt;
}
} // namespace

const sNumberRange& GetSettingsRange(int word)
{
    return kBounds[word].range;
}

const sNumberRange& GetProgressRange(int word)
{
    return word < kBoundedProgressWords ? kBounds[kProgressRow + word].range : kAnyInt;
}

const sNumberRange& GetMapKeyRange(const char* key)
{
    return FindScriptRange("map", key);
}

const sNumberRange& GetLevelAttributeRange(const char* name)
{
    return FindScriptRange("level", name);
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
