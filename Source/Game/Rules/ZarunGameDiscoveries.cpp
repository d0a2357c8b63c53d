/*
 * Uncovers map tiles and pays out what they hold. RevealTile marks a tile, raises its events and
 * hands on to the code for zarun tiles, followers and roads; on an open tile it calls
 * RevealAround, which calls RevealTile again for neighbours seen from afar. One step can thus open
 * a whole region, and the revealed flag is what ends the recursion. Counts for the level live in
 * m_level, and EndLevel later reads the obelisk flags set here.
 */
#include "Game/Rules/RulesServices.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kFirstStepWithLetters = 8;
constexpr int kAlchemistMineFollowers = 5;
} // namespace

void cZarunGame::RevealTile(int x, int y)
{
    cTileMap& map = m_level->tileMap;
    if (!map.Contains(x, y))
        return;
    sTile* tile = map.GetTile(x, y);
    if (tile->IsRevealed())
        return;
    const auto& ev = GetGameEventNames();
    // Set before any event or recursion: RevealAround on a neighbour can come back to this tile,
    // and the check above must then turn it away.
    tile->flags |= TILE_REVEALED;
    RaiseEvent(ev.RevealTile, x, y, 0, 0);
    if (tile->landmark == LANDMARK_OBELISK)
        m_level->levelFlags |= LEVEL_OBELISK_GLYPH | LEVEL_OBELISK_FOUND;
    if (tile->type == TILE_ZARUN)
        FindZarunTile(x, y);
    if (tile->landmark != LANDMARK_CITY && tile->landmark != LANDMARK_MINE)
        GainFollowers(SaturatingInt(tile->value), x, y);
    if (tile->landmark == LANDMARK_MINE && m_progress.advisor == ADVISOR_ALCHEMIST)
        GainFollowers(kAlchemistMineFollowers, x, y);
    if (tile->landmark != LANDMARK_NONE) {
        RaiseEvent(ev.FindLandmark, x, y, 0, 0);
        if (tile->landmark == LANDMARK_CAIRN)
            RaiseEvent(ev.FindEntryPoint, x, y, 0, 0);
    }
    if (tile->HasFlag(TILE_ROAD))
        ConnectRoad(x, y);
    if (tile->HasProperty(TILE_PROPERTY_OPEN))
        RevealAround(x, y);
}

void cZarunGame::RevealAround(int x, int y)
{
    cTileMap& map = m_level->tileMap;
    auto seenFromAfar = [&map](int nx, int ny) {
        return map.Contains(nx, ny) && map.GetTile(nx, ny)->HasProperty(TILE_PROPERTY_SEEN_FROM_AFAR);
    };
    // Diagonals open only when a tile seen from afar was newly revealed beside this one.
    bool revealedAny = false;
    for (int k = 0; k < kOrthogonalDirections; ++k) {
        const int nx = x + kNeighbourOffsets[k].x;
        const int ny = y + kNeighbourOffsets[k].y;
        if (!map.Contains(nx, ny))
            continue;
        sTile* neighbour = map.GetTile(nx, ny);
        neighbour->flags |= TILE_EXPLORABLE;
        if (seenFromAfar(nx, ny) && !neighbour->IsRevealed()) {
            RevealTile(nx, ny);
            revealedAny = true;
        }
    }
    if (!revealedAny)
        return;
    // For a tile at (4,4), the diagonal (5,5) opens when (5,5), (5,4) and (4,5) are all seen from
    // afar, so sight does not slip between two blocking tiles.
    for (int k = kOrthogonalDirections; k < kNeighbourDirections; ++k) {
        const int dx = kNeighbourOffsets[k].x;
        const int dy = kNeighbourOffsets[k].y;
        if (seenFromAfar(x + dx, y + dy) && seenFromAfar(x + dx, y) && seenFromAfar(x, y + dy))
            RevealTile(x + dx, y + dy);
    }
}

void cZarunGame::FindZarunTile(int x, int y)
{
    const auto& ev = GetGameEventNames();
    // Read before the count goes up, so the first tile of a level asks for reward 0.
    int reward = GetZarunReward(m_level->zarunFound);
    ++m_level->zarunFound;
    const bool last = m_level->zarunFound == m_level->zarunTotal;
    // The last tile of the level doubles what the level has given so far.
    if (last)
        reward += m_level->scarabGained;
    GainScarabPower(reward, x, y);
    // The event already reports the coming glyph, but the glyph itself is added by EndLevel when
    // the level is won.
    if (m_level->tileMap.GetTile(x, y)->landmark == LANDMARK_OBELISK)
        RaiseEvent(ev.FoundObelisk, x, y, 1, m_progress.glyphs + 1);
    else
        RaiseEvent(ev.FoundZarun, x, y, 1, m_level->zarunFound);
    if (last && GetTutorialStep() >= kFirstStepWithLetters)
        GainZarunLetter(x, y);
}
