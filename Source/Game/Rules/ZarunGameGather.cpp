/*
 * Runs the time between a horde's sighting and its assault, when troops are moved between cities.
 * StartGatherPhase clears the landmarks nobody found and lists the remaining cities in gatherList,
 * from which SendTroops draws. TickGatherTroopsClock runs the level's gatherTroopsTime down, works
 * the mines on the way and asks for phase -1 when time is up.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "Game/Rules/ZarunGame.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr float kTroopsKeptBySource = 10.0f;
constexpr float kMostTroopsDrawnPerMove = 50.0f;
} // namespace

void cZarunGame::StartGatherPhase()
{
    cTileMap& map = m_level->tileMap;
    // Troops are counted whole from here on: a city of 12.7 becomes 12.
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY)) {
        sTile* tile = map.GetTile(city.x, city.y);
        tile->value = floorf(tile->value);
    }
    // What was never found is lost; a city never found lies in ruins.
    for (int y = 0; y < map.GetHeight(); ++y) {
        for (int x = 0; x < map.GetWidth(); ++x) {
            sTile* tile = map.GetTile(x, y);
            if (tile->IsRevealed() || tile->landmark == LANDMARK_NONE || tile->landmark == LANDMARK_OBELISK)
                continue;
            const bool city = tile->landmark == LANDMARK_CITY;
            map.RemoveLandmark(x, y);
            tile->value = 0.0f;
            if (city)
                map.PlaceLandmark(x, y, LANDMARK_RUIN);
        }
    }
    // Taken after the sweep above, so a city turned to ruin cannot be a source of troops.
    const std::vector<sPoint>& cities = map.GetLandmarks(LANDMARK_CITY);
    m_level->gatherList.assign(cities.begin(), cities.end());
    RaiseEvent(GetGameEventNames().StartGatherPhase, -1, -1, 1, m_level->hordesStarted);
}

void cZarunGame::TickGatherTroopsClock(float dt)
{
    float& clock = m_level->settings.gatherTroopsTime;
    const float old = clock;
    clock -= dt;
    if (!(clock > 0.0f)) {
        RequestPhase(-1);
        return;
    }
    const int oldSeconds = SaturatingInt(old);
    const int seconds = SaturatingInt(clock);
    if (seconds == oldSeconds)
        return;
    // The amount is negative. When the clock falls from 5 whole seconds to 2, the event carries -3
    // and 2, and the loop below visits 3, 4 and 5, so the mines dig twice.
    RaiseEvent(GetGameEventNames().TickGatherTroopsClock, -1, -1, seconds - oldSeconds, seconds);
    // The mines dig every two seconds: once for each odd second passed.
    for (int s = seconds + 1; s <= oldSeconds; ++s)
        if (s % 2 != 0)
            WorkInMines();
}

void cZarunGame::SendTroops(int x, int y)
{
    cTileMap& map = m_level->tileMap;
    sTile* target = map.GetTile(x, y);
    float need = target->limit - target->value;
    if (!(need > 0.0f))
        return;
    float population = target->value;
    const int spent = SpendFollowers(SaturatingInt(need), x, y);
    need -= static_cast<float>(spent);
    population += static_cast<float>(spent);
    // The cap comes after the followers are spent, so it limits the troops of other cities and not
    // the followers. With limit 100, value 20 and 10 followers spent, 70 are still needed and at
    // most 50 march.
    need = std::min(need, kMostTroopsDrawnPerMove);

    std::list<sPoint>& gatherList = m_level->gatherList;
    // The target moves to the back of the list, so cities reinforced lately are the last to be
    // drawn on in later moves.
    gatherList.remove(sPoint{x, y});
    gatherList.push_back({x, y});

    const auto& ev = GetGameEventNames();
    const int set = m_level->connectivity.Find(x, y);
    bool moved = true;
    while (need > 0.0f && moved) {
        moved = false;
        // A copy: handlers may change the list while troops march.
        const std::vector<sPoint> sources(gatherList.begin(), gatherList.end());
        for (const sPoint& source : sources) {
            if (!(need > 0.0f))
                break;
            if (source == sPoint{x, y} || m_level->connectivity.Find(source.x, source.y) != set)
                continue;
            sTile* from = map.GetTile(source.x, source.y);
            // A source of 35 can give 25, since 10 stay behind. Less than one whole troop does not
            // march, and a pass in which nobody marches ends the outer loop.
            const float amount = std::min(need, from->value - kTroopsKeptBySource);
            if (!(amount >= 1.0f))
                continue;
            from->value -= amount;
            population += amount;
            need -= amount;
            moved = true;
            const int remaining = SaturatingInt(from->value);
            RaiseEvent(ev.SendTroops, source.x, source.y, remaining - SaturatingInt(from->value + amount), remaining);
            const int received = SaturatingInt(population);
            RaiseEvent(ev.ReceiveTroops, x, y, received - SaturatingInt(population - amount), received);
        }
    }
    // The running total is written back only here; until then handlers see the target's old value
    // on the map and the new one in the events.
    map.GetTile(x, y)->value = population;
    EndTurn(true);
}
