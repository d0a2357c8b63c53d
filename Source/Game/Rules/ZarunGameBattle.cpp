// Battles at the cities of the horde's path and at the obelisk.

#include <algorithm>
#include <cmath>

#include "Game/Rules/ZarunGame.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr float kSwordBonus = 1.0f;
constexpr float kSpearBonus = 1.5f;
constexpr float kHammerBonus = 2.0f;
constexpr float kSpoilsBonus = 0.5f;
constexpr float kGeneralBonus = 1.0f;
// Set only among the barbarians' technologies, by variants.
constexpr int kBarbarianSwordTech = 11;
// A double, not exactly 40: smaller armies fight faster rounds.
constexpr double kRoundTimeScale = 40.00000059604645;
constexpr double kRoundTimeArmy = 200.0;

float WeaponBonus(int kind)
{
    switch (kind) {
    case ITEM_SWORD:
        return kSwordBonus;
    case ITEM_SPEAR:
        return kSpearBonus;
    case ITEM_HAMMER:
        return kHammerBonus;
    case ITEM_SPOILS:
        return kSpoilsBonus;
    default:
        return 0.0f;
    }
}

// A technology's bonus: field += healthFactor x health + constant, with the health at that moment.
struct sBattleBonus
{
    int tech;
    float sBattleSide::*field;
    float healthFactor;
    float constant;
};
// In the order they are applied.
constexpr sBattleBonus kBattleBonuses[] = {
    {TECH_HELMET, &sBattleSide::defense, 0.5f, 25.0f},
    {TECH_ARMOR, &sBattleSide::defense, 0.15f, 25.0f},
    {kBarbarianSwordTech, &sBattleSide::weaponDamage, 0.0f, 1.0f},
    {TECH_BOW, &sBattleSide::attack, 0.1f, 25.0f},
    {TECH_CROSSBOW, &sBattleSide::attack, 0.1f, 50.0f},
    {TECH_CATAPULT, &sBattleSide::automaticRate, 0.0f, 0.5f},
    {TECH_BALLISTA, &sBattleSide::automaticRate, 0.0f, 1.5f},
    {TECH_TRAP, &sBattleSide::openingDamage, 0.0f, 20.0f},
    {TECH_SPIKE, &sBattleSide::openingDamage, 0.0f, 10.0f},
    {TECH_PIKE, &sBattleSide::health, 0.0f, 20.0f},
};

int Whole(float value)
{
    return SaturatingInt(value);
}
} // namespace

float cZarunGame::GetCityWeaponBonus(int x, int y) const
{
    const cTileMap& map = m_level->tileMap;
    const sTile* city = map.GetTile(x, y);
    if (city->landmark != LANDMARK_CITY || !(city->value >= 1.0f))
        return 0.0f;
    float bonus = 0.0f;
    for (auto item = map.CityItemsBegin(x, y); item != map.CityItemsEnd(x, y); ++item)
        if (item->sequence < city->itemsFound)
            bonus += WeaponBonus(item->kind);
    if (m_progress.advisor == ADVISOR_GENERAL)
        bonus += kGeneralBonus;
    return bonus;
}

void cZarunGame::ApplyBattleBonuses(sBattleSide& side, int techs)
{
    for (const sBattleBonus& bonus : kBattleBonuses)
        if (techs & (1 << bonus.tech))
            side.*bonus.field += bonus.healthFactor * side.health + bonus.constant;
}

void cZarunGame::StartBattle()
{
    const int x = m_battle.tileX;
    const int y = m_battle.tileY;
    RaiseEvent(GetGameEventNames().StartBattle, x, y, 0, 0);
    const cTileMap& map = m_level->tileMap;
    m_battle.defenders.health = map.GetTile(x, y)->value;
    m_battle.defenders.weaponDamage += GetCityWeaponBonus(x, y);
    ApplyBattleBonuses(m_battle.defenders, m_level->techs);
    ApplyBattleBonuses(m_battle.barbarians, m_level->barbarianTechs);
    // A saboteur found too late still sabotages; only a thwarted one does not. Counted first: the
    // handlers of "SabotageCity" may change the city's items.
    if (!map.GetTile(x, y)->HasFlag(TILE_SABOTEUR_THWARTED)) {
        const auto saboteurs = std::count_if(map.CityItemsBegin(x, y), map.CityItemsEnd(x, y),
                                             [](const sCityItem& item) { return item.kind == ITEM_SABOTEUR; });
        for (auto i = saboteurs; i > 0; --i)
            SabotageCity(x, y);
    }
    m_battle.BeginRound();
}

void cZarunGame::SabotageCity(int x, int y)
{
    m_battle.defenders.openingDamage = 0.0f;
    m_battle.barbarians.openingDamage = m_battle.defenders.health;
    RaiseEvent(GetGameEventNames().SabotageCity, x, y, 0, 0);
}

void cZarunGame::ResetBattleTimer()
{
    m_battleTimer = 0.0f;
}

void cZarunGame::StepBattleTimer(float dt)
{
    m_battleTimer -= dt;
    if (m_battleTimer > 0.0f)
        return;
    PlayBattleRound();
    // A timer left negative by a long frame brings the next round sooner.
    const double army = std::min(m_battle.barbarians.health, m_battle.defenders.health);
    m_battleTimer = static_cast<float>(m_battleTimer + kRoundTimeScale / (army + kRoundTimeArmy));
}

void cZarunGame::PlayBattleRound()
{
    const auto& ev = GetGameEventNames();
    const int x = m_battle.tileX;
    const int y = m_battle.tileY;
    const int defeated = m_battle.GetDefeatedSides();
    if (!m_battle.firstStrikeDone) {
        m_battle.firstStrikeDone = true;
        RaiseEvent(ev.FirstStrike, x, y, 0, 0);
    }
    // A defeat is seen at the start of the round after the one that caused it.
    if (defeated != 0) {
        RequestPhase(PHASE_ASSAULT);
        if (defeated & DEFEATED_DEFENDERS) {
            RaiseEvent(ev.SackCity, x, y, -Whole(m_battle.defendersAtStart.health), 0);
            ++m_level->citiesSacked;
            if (m_level->advisorCandidate != ADVISOR_NONE && !CanAdvisorJoin()) {
                RaiseEvent(ev.LoseNextAdvisor, x, y, 0, 0);
                m_level->advisorCandidate = ADVISOR_NONE;
            }
        }
        if (defeated & DEFEATED_BARBARIANS) {
            m_level->tileMap.AddCityItem(x, y, ITEM_SPOILS);
            RaiseEvent(ev.DefeatBarbarianHorde, x, y, 0, 0);
        }
        return;
    }
    const int barbariansBefore = Whole(m_battle.barbarians.health);
    const int defendersBefore = Whole(m_battle.defenders.health);
    m_battle.ResolveRound(Random());
    m_level->tileMap.GetTile(x, y)->value = floorf(m_battle.defenders.health);
    const int barbarians = Whole(m_battle.barbarians.health);
    const int defenders = Whole(m_battle.defenders.health);
    m_level->hordeSize = barbarians;
    RaiseEvent(ev.EndBattleRoundBarbarians, x, y, barbarians - barbariansBefore, barbarians);
    RaiseEvent(ev.EndBattleRoundDefenders, x, y, defenders - defendersBefore, defenders);
}

void cZarunGame::StartObeliskBattle()
{
    const std::vector<sPoint>& obelisks = m_level->tileMap.GetLandmarks(LANDMARK_OBELISK);
    if (!obelisks.empty()) {
        m_battle.tileX = obelisks.front().x;
        m_battle.tileY = obelisks.front().y;
    }
    RaiseEvent(GetGameEventNames().StartObeliskBattle, m_battle.tileX, m_battle.tileY, 0, 0);
}

void cZarunGame::StepObeliskBattle()
{
    if (m_gameOverState != GAME_RUNNING)
        return;
    const auto& ev = GetGameEventNames();
    const int x = m_battle.tileX;
    const int y = m_battle.tileY;
    sLevelState& level = *m_level;
    if ((level.levelFlags & LEVEL_OBELISK_FOUND) && !(level.levelFlags & LEVEL_OBELISK_POWER_SPENT)) {
        // The obelisk's power is spent on the horde, and the level's glyph with it.
        level.levelFlags &= ~LEVEL_OBELISK_GLYPH;
        level.levelFlags |= LEVEL_OBELISK_POWER_SPENT;
        const int killed = std::min(level.settings.obeliskPower, level.hordeSize);
        level.hordeSize -= killed;
        RaiseEvent(ev.SmiteBarbariansWithObelisk, x, y, -killed, level.hordeSize);
    } else {
        const int killed = std::min(m_progress.scarabPower, level.hordeSize);
        level.hordeSize -= killed;
        m_progress.scarabPower -= killed;
        RaiseEvent(ev.SmiteBarbariansWithScarab, x, y, -killed, level.hordeSize);
    }
    m_battle.barbarians.health = static_cast<float>(level.hordeSize);
    // Lost only when barbarians still stand: the strike that spends the last power may also end the horde.
    if (m_progress.scarabPower <= 0 && level.hordeSize > 0)
        level.outcome = OUTCOME_LOST;
    if (level.hordeSize <= 0) {
        if (level.barbariansLeft > 0) {
            RequestPhase(PHASE_ASSAULT);
            return;
        }
        level.outcome = OUTCOME_WON;
    }
    if (level.outcome != OUTCOME_RUNNING)
        RequestPhase(PHASE_LEVEL_END);
    else
        RaiseEvent(ev.ContinueObeliskBattle, x, y, 0, 0);
}
