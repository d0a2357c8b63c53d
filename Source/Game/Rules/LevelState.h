#pragma once
// The state of the current level, made anew for every level.

#include <cstdint>
#include <list>

#include "Game/Rules/GameSettings.h"
#include "Game/Rules/TileMap.h"
#include "Game/Rules/UnionFindGrid.h"
#include "Util/Geometry.h"

class IZarunGameVariant;
struct sScriptLevel;

enum ePhase : std::int32_t
{
    PHASE_LEVEL_START = 0,
    PHASE_EXPLORE = 1,
    PHASE_NEXT_HORDE = 2,
    PHASE_GATHER_TROOPS = 3,
    PHASE_ASSAULT = 4,
    PHASE_BATTLE = 5,
    PHASE_OBELISK_BATTLE = 6,
    PHASE_LEVEL_END = 7,
    PHASE_LEVEL_OVER = 8,
};

// Technologies 0 to 8 serve in battle, 9 reveals map tiles, 10 gives scarab power and can be mined again.
enum eTechnology : std::int32_t
{
    TECH_BOW = 0,
    TECH_HELMET = 1,
    TECH_SPIKE = 2,
    TECH_CATAPULT = 3,
    TECH_ARMOR = 4,
    TECH_CROSSBOW = 5,
    TECH_BALLISTA = 6,
    TECH_TRAP = 7,
    TECH_PIKE = 8,
    TECH_MAP = 9,
    TECH_SCARAB_POWER = 10,
    TECH_COUNT = 11,
};

// Level flag bits.
enum : std::int32_t
{
    LEVEL_OBELISK_GLYPH = 0x1,
    LEVEL_OBELISK_POWER_SPENT = 0x2,
    LEVEL_OBELISK_FOUND = 0x4,
    LEVEL_ASSAULT_ANNOUNCED = 0x10,
};

enum eLevelOutcome : std::int32_t
{
    OUTCOME_RUNNING = 0,
    OUTCOME_WON = 1,
    OUTCOME_LOST = 2,
};

inline constexpr int kMaxEntryPoints = 32;
inline constexpr int kMaxHordePath = 32;
inline constexpr int kVariantDataSize = 256;

struct sPointList32
{
    sPoint points[32];
    std::int32_t count = 0;
};

struct sLevelState
{
    explicit sLevelState(const sGameSettings& settings);

    std::int32_t phase = PHASE_LEVEL_START;
    std::int32_t turnsLeft = 0;
    std::int32_t followers = 0;
    std::int32_t techs = 0;            // bits 0 to 10 acquired in this level
    std::int32_t barbarianTechs = 0;   // bits 0 to 11, set by variants
    std::int32_t minedTech = 0;        // -1 when none is left
    std::int32_t miningLeft = 0;
    std::int32_t miningRate = 0;
    std::int32_t levelFlags = 0;
    std::int32_t outcome = OUTCOME_RUNNING;
    std::int32_t zarunFound = 0;
    std::int32_t zarunTotal = 0;
    std::int32_t scarabGained = 0;
    std::int32_t advisorCandidate = 0;
    std::int32_t citiesToKeep = 0;
    std::int32_t barbariansTotal = 0;
    std::int32_t barbariansLeft = 0;
    std::int32_t hordeSize = 0;
    std::int32_t citiesSacked = 0;
    float difficulty = 0.0f;
    sPointList32 entryPoints;
    sPointList32 hordePath;  // the entry point, then the cities in the order the horde visits them
    sGameSettings settings;
    cTileMap tileMap;
    cUnionFindGrid connectivity;
    sPoint lastMove{-1, -1};
    std::int32_t hordesStarted = 0;
    std::list<sPoint> gatherList;  // cities in the order troops are drawn from them
    IZarunGameVariant* levelVariant = nullptr;
    std::uint8_t variantData[kVariantDataSize] = {};
    sScriptLevel* scriptLevel = nullptr;
    bool clockStarted = false;
};
