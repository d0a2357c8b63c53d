/*
 * Resolves one round of a battle between the defenders and the barbarians. BeginRound saves both
 * sides as they stand; ResolveRound then deals opening damage, sets both sides' rolls and runs one
 * Exchange each way. Health is lost through TakeDamage, and LogHealth records the loss for that
 * round only. Nothing stops a round early, so a side beaten by the first blow still strikes back,
 * and GetDefeatedSides can report both sides.
 */
#include "Game/Rules/Battle.h"

#include <algorithm>

#include "Game/Rules/GameBounds.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kRollRange = 65536;
constexpr std::int32_t kRollMask = 0xFFFF;
constexpr float kAutomaticThreshold = 25.0f;
constexpr float kAutomaticDamage = 25.0f;
constexpr float kDeflectStamina = 1.0f;

struct sBattleLogNames
{
    sInternedName takeOpeningDamage{"TakeOpeningDamage"};
    sInternedName takeWeaponDamage{"TakeWeaponDamage"};
    sInternedName deflectWeaponDamage{"DeflectWeaponDamage"};
    sInternedName takeAutomaticDamage{"TakeAutomaticDamage"};
};
const sBattleLogNames& LogNames()
{
    static const sBattleLogNames names;
    return names;
}

int Whole(float value)
{
    return SaturatingInt(value);
}

int Other(int side)
{
    return side == BATTLE_DEFENDERS ? BATTLE_BARBARIANS : BATTLE_DEFENDERS;
}
} // namespace

const sBattleSide& GetDefaultBattleSide()
{
    static sBattleSide side;
    side = sBattleSide{};
    return side;
}

// The rolls and the start snapshots keep their old values until the next round writes them.
void sBattle::Reset(int x, int y)
{
    tileX = x;
    tileY = y;
    logCount = 0;
    defenders = GetDefaultBattleSide();
    barbarians = GetDefaultBattleSide();
}

void sBattle::BeginRound()
{
    totalAtStart = SaturatingSum(Whole(defenders.health), Whole(barbarians.health));
    firstStrikeDone = false;
    defendersAtStart = defenders;
    barbariansAtStart = barbarians;
}

int sBattle::GetDefeatedSides() const
{
    int defeated = 0;
    if (defenders.health < 1.0f)
        defeated |= DEFEATED_DEFENDERS;
    if (barbarians.health < 1.0f)
        defeated |= DEFEATED_BARBARIANS;
    return defeated;
}

// Armor is used up before health, and only the health lost is returned: damage 3 against armor 2
// and health 0.5 uses all the armor and returns 0.5. Exchange charges stamina by this result, so a
// blow that armor absorbs whole costs the striker none.
float sBattle::TakeDamage(int side, float damage, int& wholeBefore)
{
    sBattleSide& s = Side(side);
    wholeBefore = Whole(s.health);
    const float absorbed = std::min(damage, s.armor);
    s.armor -= absorbed;
    const float taken = std::min(damage - absorbed, s.health);
    s.health -= taken;
    return taken;
}

void sBattle::LogHealth(const char* name, int side, int wholeBefore)
{
    if (logCount >= kBattleLogSize)
        return;
    const int after = Whole(Side(side).health);
    log[logCount++] = sBattleLogEntry{name, side, after - wholeBefore, after};
}

void sBattle::ResolveRound(float random)
{
    const sBattleLogNames& names = LogNames();
    logCount = 0;
    for (int side : {BATTLE_DEFENDERS, BATTLE_BARBARIANS}) {
        sBattleSide& s = Side(side);
        if (s.openingDamage > 0.0f) {
            int before = 0;
            TakeDamage(Other(side), s.openingDamage, before);
            LogHealth(names.takeOpeningDamage, Other(side), before);
            s.openingDamage = 0.0f;
        }
    }
    // One draw serves both sides: the defenders get 65535 - R, the barbarians R.
    std::int32_t roll = RandomIndex(random, kRollRange);
    // Both sides' totals are fixed before either exchange, so the defenders' hit does not lower
    // the barbarians' totals in the same round.
    for (int side : {BATTLE_DEFENDERS, BATTLE_BARBARIANS}) {
        sBattleSide& s = Side(side);
        // Exchange can leave stamina below zero, which would otherwise pull the totals down.
        if (s.stamina < 0.0f)
            s.stamina = 0.0f;
        sBattleRoll& r = rolls[side];
        r.attackTotal = Whole(s.attack + s.stamina + s.health);
        r.defenceTotal = Whole(s.defense + s.stamina + s.health);
        roll ^= kRollMask;
        r.random = roll;
    }
    Exchange(BATTLE_DEFENDERS);
    Exchange(BATTLE_BARBARIANS);
}

void sBattle::Exchange(int attacker)
{
    const sBattleLogNames& names = LogNames();
    const int target = Other(attacker);
    sBattleSide& a = Side(attacker);
    const std::int64_t attack = rolls[attacker].attackTotal;
    const std::int64_t defence = rolls[target].defenceTotal;
    // In 64 bits: the random (up to 65535) times the totals overflows 32 bits for large armies.
    const std::int64_t hitRoll = static_cast<std::int64_t>(rolls[attacker].random) * (attack + defence) / kRollRange;
    int before = 0;
    // The chance to hit is about attack / (attack + defence). With every total 325 and R 40000,
    // the defenders' 25535 gives 253 and hits, while the barbarians' 40000 gives 396 and is
    // deflected.
    if (hitRoll < attack) {
        const float taken = TakeDamage(target, a.weaponDamage, before);
        LogHealth(names.takeWeaponDamage, target, before);
        a.stamina -= 2.0f * taken;
    } else {
        a.stamina += kDeflectStamina;
        LogHealth(names.deflectWeaponDamage, target, Whole(Side(target).health));
    }
    a.automaticStore += a.automaticRate;
    // At most one automatic blow an exchange, with the surplus kept: a rate of 10 stores 10, 20,
    // then 30, strikes and leaves 5.
    if (a.automaticStore >= kAutomaticThreshold) {
        a.automaticStore -= kAutomaticThreshold;
        const float taken = TakeDamage(target, kAutomaticDamage, before);
        if (taken > 0.0f) {
            LogHealth(names.takeAutomaticDamage, target, before);
            a.stamina -= taken;
        }
    }
}
