#pragma once
// The battle record: the two sides fighting at a city of the horde's path or at the obelisk.

#include <cstdint>

struct sBattleSide
{
    float health = 0.0f;          // people fighting; below 1.0 the side is beaten
    float armor = 0.0f;           // absorbs damage before health
    float attack = 25.0f;
    float defense = 25.0f;
    float weaponDamage = 3.0f;
    float automaticRate = 0.0f;   // added to the automatic store every exchange
    float openingDamage = 0.0f;   // dealt once, in the first round
    float stamina = 200.0f;       // added to attack and defence; lowered by the damage the side deals
    float automaticStore = 0.0f;  // every 25.0 in it deal 25 automatic damage
};

struct sBattleRoll
{
    std::int32_t attackTotal = 0;
    std::int32_t defenceTotal = 0;
    std::int32_t random = 0;
};

struct sBattleLogEntry
{
    const char* name = nullptr;  // interned
    std::int32_t side = 0;       // 0 defenders, 1 barbarians
    std::int32_t amount = 0;     // change of that side's whole health
    std::int32_t value = 0;      // its whole health after
};

enum eBattleSide : int
{
    BATTLE_DEFENDERS = 0,
    BATTLE_BARBARIANS = 1,
};

inline constexpr int kBattleLogSize = 16;

struct sBattle
{
    sBattleSide defenders;
    sBattleSide barbarians;
    std::int32_t tileX = -1;
    std::int32_t tileY = -1;
    std::int32_t totalAtStart = 0;
    sBattleSide defendersAtStart;
    sBattleSide barbariansAtStart;
    bool firstStrikeDone = false;
    sBattleRoll rolls[2];
    std::int32_t logCount = 0;
    sBattleLogEntry log[kBattleLogSize];  // the entries of the last round
};
