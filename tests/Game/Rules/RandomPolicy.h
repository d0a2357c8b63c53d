#pragma once
// A careless player for whole levels and games without a screen: each move is one of the tiles that
// offer an action, chosen at random, else any tile. Shared by the playthrough tests and the benchmark.

#include <vector>

#include "Game/Rules/ZarunGame.h"
#include "Util/RandomNumberStream.h"

namespace RandomPolicy
{
// Plays one move and returns what PlayTile returned.
inline int PlayMove(cZarunGame& game, IRandomNumberStream& player)
{
    const cTileMap& map = *game.GetTileMap();
    std::vector<sPoint> offers;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (game.GetMoveType(x, y) > MOVE_FREE)
                offers.push_back({x, y});
    if (offers.empty())
        return game.PlayTile(RandomIndex(player.NextFloat(), map.GetWidth()),
                             RandomIndex(player.NextFloat(), map.GetHeight()));
    const int choice = RandomIndex(player.NextFloat(), static_cast<int>(offers.size()));
    const sPoint tile = offers[static_cast<std::size_t>(choice)];
    return game.PlayTile(tile.x, tile.y);
}

inline bool OffersMoves(const cZarunGame& game)
{
    const int phase = game.GetLevelState()->phase;
    return game.GetRequestedPhase() == phase && (phase == PHASE_EXPLORE || phase == PHASE_GATHER_TROOPS);
}

inline bool IsLevelOver(const cZarunGame& game)
{
    return game.GetLevelState()->phase == PHASE_LEVEL_OVER && game.GetRequestedPhase() == PHASE_LEVEL_OVER;
}

// Frames of dt, with a move in every frame that offers one, until the level is over or the budget of
// updates is spent. Returns the updates used.
inline int PlayLevel(cZarunGame& game, IRandomNumberStream& player, float dt, int budget)
{
    int updates = 0;
    while (updates < budget && !IsLevelOver(game)) {
        if (OffersMoves(game))
            PlayMove(game, player);
        game.Update(dt);
        ++updates;
    }
    return updates;
}
} // namespace RandomPolicy
