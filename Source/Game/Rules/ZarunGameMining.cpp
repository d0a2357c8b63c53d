/*
 * Digs for technologies with the miners placed in revealed mines. WorkInMines drives it:
 * ComputeMiningRate turns the mines into a rate, the rate comes off the work left, and when
 * nothing is left AcquireTech hands over the tech and StartMining picks the next. All of this
 * state lives in m_level. Event handlers may replace the rate before it is used.
 */
#include <algorithm>
#include <cstdint>

#include "Game/Rules/GameBounds.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kMapTechSlots = 5;
constexpr int kObeliskPoints = 50;
constexpr int kLandmarkPoints = 40;
constexpr int kZarunPoints = 30;
constexpr int kScarabTechPower = 100;

// Landmarks are tested before the tile type, so a landmark standing on desert scores 40 and not
// the desert's value.
int MapTechPoints(const sTile& tile)
{
    if (tile.landmark == LANDMARK_OBELISK)
        return kObeliskPoints;
    if (tile.landmark != LANDMARK_NONE)
        return kLandmarkPoints;
    // This score has no upper bound of its own: a desert tile of value 60 outranks an obelisk at
    // 50.
    if (tile.type == TILE_DESERT)
        return SaturatingInt(tile.value);
    return tile.type == TILE_ZARUN ? kZarunPoints : 0;
}
} // namespace

void cZarunGame::ComputeMiningRate()
{
    const cTileMap& map = m_level->tileMap;
    int rate = 0;
    for (const sPoint& mine : map.GetLandmarks(LANDMARK_MINE)) {
        const sTile* tile = map.GetTile(mine.x, mine.y);
        const int miners = SaturatingInt(tile->value);
        // The bonus is paid once per working mine, not per miner: 3 miners with a bonus of 2 dig
        // 5. A mine without one whole miner adds nothing.
        if (tile->IsRevealed() && miners >= 1)
            rate = SaturatingSum(rate, SaturatingSum(miners, m_level->settings.miningBonus));
    }
    sGameEvent query{GetGameEventNames().ComputeMiningRate, -1, -1, 0, rate};
    RaiseAndReadBack(query);
    // The value is taken whatever the handlers return, so even a consumed query sets the rate.
    m_level->miningRate = query.value;
}

void cZarunGame::WorkInMines()
{
    ComputeMiningRate();
    const int rate = m_level->miningRate;
    // A rate of zero still goes on, because work left may already be zero or less after a cleared
    // forest or a bonus, and the tech is then due. A negative rate would add work.
    if (rate < 0)
        return;
    m_level->miningLeft = SaturatingSum(m_level->miningLeft, -rate);
    RaiseEvent(GetGameEventNames().WorkInMines, -1, -1, -rate, m_level->miningLeft);
    if (m_level->miningLeft > 0)
        return;
    // The order matters: AcquireTech sets the bit that StartMining skips, and may double the
    // requirement that StartMining then adds.
    AcquireTech(m_level->minedTech);
    StartMining();
}

void cZarunGame::AcquireTech(int tech)
{
    if (tech == TECH_MAP) {
        RevealMapTechTiles();
        m_level->techs |= 1 << TECH_MAP;
    } else if (tech == TECH_SCARAB_POWER) {
        // Mined again and again, each time at twice the work.
        GainScarabPower(kScarabTechPower, -1, -1);
        m_level->settings.miningRequirement = SaturatingSum(m_level->settings.miningRequirement,
                                                            m_level->settings.miningRequirement);
    } else if (tech >= 0 && tech < TECH_MAP) {
        // The range test keeps the shift valid; a number outside the known techs changes no bit
        // but still raises the event.
        m_level->techs |= 1 << tech;
    }
    RaiseEvent(GetGameEventNames().AcquireTech, -1, -1, tech, m_level->techs);
}

void cZarunGame::StartMining()
{
    int tech = 0;
    // Takes the lowest tech not yet owned. With all of them owned the loop stops at
    // TECH_SCARAB_POWER, which never gets a bit and so can be mined repeatedly.
    while (tech < TECH_SCARAB_POWER && (m_level->techs & (1 << tech)))
        ++tech;
    m_level->minedTech = tech;
    RaiseEvent(GetGameEventNames().StartMining, -1, -1, 0, tech);
    // Added rather than assigned, so surplus digging counts for the next tech: 20 too much and a
    // requirement of 200 leave 180.
    m_level->miningLeft = SaturatingSum(m_level->miningLeft, m_level->settings.miningRequirement);
}

// Keeps the five best hidden tiles in a fixed array while scanning, then reveals them. Revealing
// waits until the scan is over, so it can't change which tiles are compared.
void cZarunGame::RevealMapTechTiles()
{
    struct sSlot
    {
        // Marks an empty slot and lies below the score of a tile worth 0 points.
        std::int64_t score = -1;
        sPoint tile;
    };
    sSlot slots[kMapTechSlots];
    const cTileMap& map = m_level->tileMap;
    for (int y = 0; y < map.GetHeight(); ++y) {
        for (int x = 0; x < map.GetWidth(); ++x) {
            const sTile* tile = map.GetTile(x, y);
            if (tile->IsRevealed())
                continue;
            // The points weigh 256 times the draw, so chance only orders tiles of equal points: 30
            // points start at 7680, 40 at 10240. A saturated desert value times 256 needs the 64
            // bits.
            const std::int64_t score = static_cast<std::int64_t>(MapTechPoints(*tile)) * 256 + RandomIndex(Random(), 256);
            sSlot* lowest = std::min_element(std::begin(slots), std::end(slots),
                                             [](const sSlot& a, const sSlot& b) { return a.score < b.score; });
            if (score > lowest->score)
                *lowest = {score, {x, y}};
        }
    }
    for (const sSlot& slot : slots) {
        // With fewer than five hidden tiles some slots stay empty.
        if (slot.score < 0)
            continue;
        RevealTile(slot.tile.x, slot.tile.y);
        RaiseEvent(GetGameEventNames().RevealMapTechTile, slot.tile.x, slot.tile.y, 0, 0);
    }
}
