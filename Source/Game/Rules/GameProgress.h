#pragma once
// What lives across the levels of one game, the game types with their difficulty table, and the
// advisors.

#include <cstdint>

struct sGameProgress
{
    std::int32_t reserved0 = 0;
    std::int32_t scarabPower = 0;
    std::int32_t glyphs = 0;
    std::int32_t levelsCompleted = 0;
    std::int32_t letters = 0;          // zarun letters, 0 to 5
    std::int32_t advisorBits = 0;      // bit i: advisor i has joined in this game
    std::int32_t advisor = 0;          // the serving advisor, 0 for none
    std::int32_t gameType = 0;
    std::int32_t scriptCounters[4] = {0, 0, 0, 0};
    std::int32_t reserved[60] = {};
};
static_assert(sizeof(sGameProgress) == 288);

enum eGameType : std::int32_t
{
    GAME_TYPE_TUTORIAL = 0,
    GAME_TYPE_EASY = 1,
    GAME_TYPE_NORMAL = 2,
    GAME_TYPE_HARD = 3,
    GAME_TYPE_INSANE = 4,
    GAME_TYPE_COUNT = 5,
};

struct sDifficultyRow
{
    float t0;  // constant
    float t1;  // per level completed
    float t2;  // per level completed, squared
    float t3;  // per glyph won
};

// The row of a game type; a type outside 0 to 4 (from a damaged save) takes the nearest row.
const sDifficultyRow& GetDifficultyRow(int gameType);

enum eAdvisor : std::int32_t
{
    ADVISOR_NONE = 0,
    ADVISOR_PILGRIM = 1,
    ADVISOR_ALCHEMIST = 2,
    ADVISOR_SCOUT = 3,
    ADVISOR_GENERAL = 4,
    ADVISOR_ARCHITECT = 5,
    ADVISOR_ENGINEER = 6,
    ADVISOR_COUNT = 7,
};

// The interned id ("pilgrim", ...); null for none and for numbers outside 1 to 6.
const char* GetAdvisorId(int advisor);
// "Mother Sepabee", ...; "None" for none and for numbers outside 1 to 6.
const char* GetAdvisorDisplayName(int advisor);
