#pragma once
// What a level must offer the player when its exploring phase begins: the entrance and a cairn, the
// start tile shown with somewhere to go, a move that spends a turn (else the turns never run out and the
// level never ends), and, where the level asks for cities, a city with followers to gather.

#include <sstream>
#include <string>

#include "Game/Rules/ZarunGame.h"

namespace PlayableLevel
{
inline bool CostsATurn(int move)
{
    return move == MOVE_EXPLORE || move == MOVE_BUILD_ROAD || move == MOVE_USE_LANDMARK ||
           move == MOVE_ADD_MINERS || move == MOVE_CLEAR_FOREST;
}

// Updates from the level's start until its exploring phase; false when it never comes.
inline bool EnterExplorePhase(cZarunGame& game)
{
    for (int i = 0; i < 8; ++i) {
        if (game.GetLevelState()->phase == PHASE_EXPLORE && game.GetRequestedPhase() == PHASE_EXPLORE)
            return true;
        game.Update(0.02f);
    }
    return false;
}

inline bool HasExplorableNeighbour(const cTileMap& map, sPoint p)
{
    for (int k = 0; k < kOrthogonalDirections; ++k) {
        const int x = p.x + kNeighbourOffsets[k].x;
        const int y = p.y + kNeighbourOffsets[k].y;
        if (map.Contains(x, y) && map.GetTile(x, y)->HasFlag(TILE_EXPLORABLE))
            return true;
    }
    return false;
}

inline bool HasMoveCostingATurn(const cZarunGame& game)
{
    const cTileMap& map = *game.GetTileMap();
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (CostsATurn(game.GetMoveType(x, y)))
                return true;
    return false;
}

inline bool HasCityWithFollowers(const cTileMap& map)
{
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY))
        if (map.GetTile(city.x, city.y)->value >= 1.0f)
            return true;
    return false;
}

// Every broken promise, one per line; empty for a playable level. Call it in the exploring phase.
inline std::string Broken(const cZarunGame& game, bool citiesAsked)
{
    const cTileMap& map = *game.GetTileMap();
    std::ostringstream broken;
    const auto& entrances = map.GetLandmarks(LANDMARK_ENTRANCE);
    if (entrances.empty())
        broken << "no entrance\n";
    if (map.GetLandmarks(LANDMARK_CAIRN).empty())
        broken << "no cairn\n";
    const sPoint start = game.GetLastMove();
    if (!entrances.empty() && start != entrances.front())
        broken << "the start is not the entrance\n";
    if (!map.Contains(start.x, start.y) || !map.GetTile(start.x, start.y)->IsRevealed())
        broken << "the start tile is not revealed\n";
    else if (!HasExplorableNeighbour(map, start))
        broken << "nowhere to go from the start\n";
    if (!HasMoveCostingATurn(game))
        broken << "no move costs a turn\n";
    if (citiesAsked && !HasCityWithFollowers(map))
        broken << "no city with followers\n";
    return broken.str();
}
} // namespace PlayableLevel
