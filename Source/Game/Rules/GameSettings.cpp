/*
 * Treats the settings record as a table of 22 words, each reached through a pointer to member, so
 * that one loop can clear or merge the overrides. An override record must be cleared before its
 * words are set, because the zeros of a fresh record count as set values. Merging then changes
 * only the words that no longer hold the sentinel.
 */
#include "Game/Rules/GameSettings.h"

#include "Game/Rules/GameBounds.h"

namespace
{
using S = sGameSettings;
// The index is also the word number that GetSettingsRange takes, so the rows must keep the order
// of the fields. Each row has exactly one field pointer; the loops below take a null intField to
// mean a float word.
constexpr sGameSettingsWord kWords[kGameSettingsWordCount] = {
    {nullptr, &S::mapWidth, nullptr},
    {nullptr, &S::mapHeight, nullptr},
    {"", &S::reserved2, nullptr},
    {"glyphs_needed", &S::glyphsNeeded, nullptr},
    {"obelisk_power", &S::obeliskPower, nullptr},
    {"turns_per_level", &S::turnsPerLevel, nullptr},
    {"mining_requirement", &S::miningRequirement, nullptr},
    {"road_cost", &S::roadCost, nullptr},
    {"mining_bonus", &S::miningBonus, nullptr},
    {"initial_scarab_power", &S::initialScarabPower, nullptr},
    {"initial_scarab_power_per_level", &S::initialScarabPowerPerLevel, nullptr},
    {"advisor_glyph_limit", &S::advisorGlyphLimit, nullptr},
    {"advisor_level_limit", &S::advisorLevelLimit, nullptr},
    {"multi_horde_threshold", &S::multiHordeThreshold, nullptr},
    {"multi_horde_min", &S::multiHordeMin, nullptr},
    {"multi_horde_max", &S::multiHordeMax, nullptr},
    {"saboteur_deadline", &S::saboteurDeadline, nullptr},
    {"", nullptr, &S::reserved17},
    {"gather_troops_time", nullptr, &S::gatherTroopsTime},
    {"population_limit", nullptr, &S::populationLimit},
    {"population_growth", nullptr, &S::populationGrowth},
    {nullptr, &S::reserved21, nullptr},
};

constexpr int kFirstOverrideWord = 2;
constexpr int kLastOverrideWord = 20;
} // namespace

const sGameSettingsWord& GetGameSettingsWord(int index)
{
    // The index is not checked here; it must lie in 0 to 21.
    return kWords[index];
}

void sGameSettings::ClearOverrides()
{
    for (int i = kFirstOverrideWord; i <= kLastOverrideWord; ++i) {
        if (kWords[i].intField)
            this->*kWords[i].intField = kUnsetInt;
        else
            this->*kWords[i].floatField = kUnsetFloat;
    }
}

void sGameSettings::ApplyOverrides(const sGameSettings& overrides)
{
    for (int i = kFirstOverrideWord; i <= kLastOverrideWord; ++i) {
        const sNumberRange& range = GetSettingsRange(i);
        if (kWords[i].intField) {
            const std::int32_t value = overrides.*kWords[i].intField;
            // The raw value is compared, before Hold can move the sentinel into the range. A
            // double holds every 32-bit integer exactly, so a value already in range comes back
            // unchanged.
            if (value != kUnsetInt)
                this->*kWords[i].intField = static_cast<std::int32_t>(range.Hold(value));
        } else {
            const float value = overrides.*kWords[i].floatField;
            // The exact comparison works because a float stores -65536 without rounding. NaN
            // differs from the sentinel, so it counts as set and Hold turns it into the low end.
            if (value != kUnsetFloat)
                this->*kWords[i].floatField = static_cast<float>(range.Hold(value));
        }
    }
}

void sGameSettings::SetDefaults()
{
    mapWidth = 10;
    mapHeight = 10;
    glyphsNeeded = 12;
    obeliskPower = 50;
    turnsPerLevel = 85;
    miningRequirement = 1000;
    roadCost = 5;
    miningBonus = 10;
    initialScarabPower = 95;
    initialScarabPowerPerLevel = 5;
    advisorGlyphLimit = 3;
    advisorLevelLimit = 6;
    multiHordeThreshold = 700;
    multiHordeMin = 400;
    multiHordeMax = 600;
    saboteurDeadline = 50;
    reserved17 = 0.0f;
    gatherTroopsTime = 10.0f;
    populationLimit = 400.0f;
    populationGrowth = 0.003f;
}

const sGameSettings& GetDefaultGameSettings()
{
    // All callers share this record, so a reference stays valid until exit.
    static sGameSettings defaults;
    defaults.SetDefaults();
    return defaults;
}
