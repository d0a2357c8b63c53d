#pragma once
// The game parameters. The same record serves scripts as an override record whose unset words hold
// a sentinel.

#include <cstdint>

struct sGameSettings
{
    std::int32_t mapWidth = 0;                    // word 0
    std::int32_t mapHeight = 0;                   // word 1
    std::int32_t reserved2 = 0;                   // word 2: nothing reads it
    std::int32_t glyphsNeeded = 0;                // word 3
    std::int32_t obeliskPower = 0;                // word 4
    std::int32_t turnsPerLevel = 0;               // word 5
    std::int32_t miningRequirement = 0;           // word 6
    std::int32_t roadCost = 0;                    // word 7
    std::int32_t miningBonus = 0;                 // word 8
    std::int32_t initialScarabPower = 0;          // word 9
    std::int32_t initialScarabPowerPerLevel = 0;  // word 10
    std::int32_t advisorGlyphLimit = 0;           // word 11
    std::int32_t advisorLevelLimit = 0;           // word 12
    std::int32_t multiHordeThreshold = 0;         // word 13
    std::int32_t multiHordeMin = 0;               // word 14
    std::int32_t multiHordeMax = 0;               // word 15
    std::int32_t saboteurDeadline = 0;            // word 16
    float reserved17 = 0.0f;                      // word 17: nothing reads it
    float gatherTroopsTime = 0.0f;                // word 18
    float populationLimit = 0.0f;                 // word 19
    float populationGrowth = 0.0f;                // word 20
    std::int32_t reserved21 = 0;                  // word 21: nothing reads it, no override copies it

    static constexpr std::int32_t kUnsetInt = -0x10000;
    static constexpr float kUnsetFloat = -65536.0f;

    // Marks words 2 to 20 unset; words 0, 1 and 21 stay.
    void ClearOverrides();
    // Copies every set word 2 to 20 of the override record over this one, held in the word's range
    // (GameBounds.cpp). A negative value from a script counts as zero: no parameter may turn a cost
    // into a gift.
    void ApplyOverrides(const sGameSettings& overrides);
    // The defaults into words 0, 1 and 3 to 20; words 2 and 21 stay.
    void SetDefaults();
};
static_assert(sizeof(sGameSettings) == 88);

// One word of the record: its script key (null for the words no script may name) and its field.
struct sGameSettingsWord
{
    const char* key;
    std::int32_t sGameSettings::*intField;   // null for a float word
    float sGameSettings::*floatField;        // null for an integer word
};
inline constexpr int kGameSettingsWordCount = 22;
const sGameSettingsWord& GetGameSettingsWord(int index);

// One static record, refilled with the defaults at every call.
const sGameSettings& GetDefaultGameSettings();
