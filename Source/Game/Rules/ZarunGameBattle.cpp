// Battles at the cities of the horde's path and at the obelisk.

#include "Game/Rules/ZarunGame.h"

namespace
{
constexpr float kSwordBonus = 1.0f;
constexpr float kSpearBonus = 1.5f;
constexpr float kHammerBonus = 2.0f;
constexpr float kSpoilsBonus = 0.5f;
constexpr float kGeneralBonus = 1.0f;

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
} // namespace

// Sums the weapons found at one city that still has people. An item counts once the city's
// itemsFound has passed its sequence number: with itemsFound at 2, sequences 0 and 1 count and 2
// does not. A found sword and spear with the general as advisor give 1.0 + 1.5 + 1.0 = 3.5.
float cZarunGame::GetCityWeaponBonus(int x, int y) const
{
    const cTileMap& map = m_level->tileMap;
    const sTile* city = map.GetTile(x, y);
    // The negated comparison also turns away a NaN value, which "value < 1" would let through.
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

void cZarunGame::StartObeliskBattle()
{
    const std::vector<sPoint>& obelisks = m_level->tileMap.GetLandmarks(LANDMARK_OBELISK);
    // Without an obelisk the battle keeps the tile it already had, and the event below reports
    // that one.
    if (!obelisks.empty()) {
        m_battle.tileX = obelisks.front().x;
        m_battle.tileY = obelisks.front().y;
    }
    RaiseEvent(GetGameEventNames().StartObeliskBattle, m_battle.tileX, m_battle.tileY, 0, 0);
}

// The set-up of a battle, its rounds and the obelisk's strikes come with the battle rules.
void cZarunGame::StartBattle()
{
}

void cZarunGame::StepBattleTimer(float)
{
}

void cZarunGame::StepObeliskBattle()
{
}
