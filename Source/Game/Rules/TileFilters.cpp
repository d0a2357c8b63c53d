/*
 * Judges single tiles for placement steps, each filter answering yes or no from the tile's own
 * fields, its flags and, for some, its surroundings. Border, mountain-neighbour and city-count
 * tests read values that cTileMap::UpdateNeighbourInfo computes, so they reflect the map as of its
 * last run, while types, landmarks and flags are read live. Positions off the map arrive as
 * impassable tiles from GetTile, which lets the filters look ahead without bounds checks of their
 * own.
 */
#include "Game/Rules/TileFilters.h"

#include "Game/Rules/TileMap.h"

namespace
{
// Compared with "less than", so an offset of (3, 4), squared 25, is far enough and (4, 2), squared
// 20, is not.
constexpr int kMinCairnDistanceSquared = 25;
constexpr int kEdgeDistance = 3;
// Straight ranges start on the border between these coordinates, away from the corners.
constexpr int kStraightStartLow = 1;
// Both bounds are exclusive: coordinates 2 to 7 pass.
constexpr int kStraightStartHigh = 8;

// The four straight patterns must stay first, because IsStraightMountainPattern goes by index
// alone.
constexpr int kMountainPatterns[kMountainPatternCount][3] = {
    {DIR_N, DIR_N, DIR_N}, {DIR_S, DIR_S, DIR_S}, {DIR_E, DIR_E, DIR_E}, {DIR_W, DIR_W, DIR_W},
    {DIR_N, DIR_E, DIR_N}, {DIR_N, DIR_E, DIR_S}, {DIR_N, DIR_W, DIR_N}, {DIR_N, DIR_W, DIR_S},
    {DIR_S, DIR_E, DIR_N}, {DIR_S, DIR_E, DIR_S}, {DIR_S, DIR_W, DIR_N}, {DIR_S, DIR_W, DIR_S},
    {DIR_E, DIR_N, DIR_E}, {DIR_E, DIR_N, DIR_W}, {DIR_E, DIR_S, DIR_E}, {DIR_E, DIR_S, DIR_W},
    {DIR_W, DIR_N, DIR_E}, {DIR_W, DIR_N, DIR_W}, {DIR_W, DIR_S, DIR_E}, {DIR_W, DIR_S, DIR_W},
};

bool IsDesert(const sTile& tile) { return tile.type == TILE_DESERT; }
// The count covers the tile itself and its eight neighbours, ruins included.
bool IsFreeOfCities(const sTile& tile) { return tile.cityCount == 0; }
// Off-map neighbours count as impassable, so edge tiles qualify, as do tiles orthogonally beside
// impassable land.
bool OnBorder(const sTile& tile) { return tile.neighbourTypeMasks[TILE_IMPASSABLE] != 0; }
bool HasMountainNeighbour(const sTile& tile) { return tile.neighbourTypeMasks[TILE_MOUNTAIN] != 0; }

bool FarFromCairns(const cTileMap& map, int x, int y)
{
    for (const sPoint& cairn : map.GetLandmarks(LANDMARK_CAIRN)) {
        const int dx = cairn.x - x;
        const int dy = cairn.y - y;
        if (dx * dx + dy * dy < kMinCairnDistanceSquared)
            return false;
    }
    return true;
}
} // namespace

bool cAllTileFilter::Accept(const cTileMap&, int, int) const
{
    return true;
}

bool cZarunTileFilter::Accept(const cTileMap& map, int x, int y) const
{
    return map.GetTile(x, y)->type == TILE_ZARUN;
}

bool cCityOrZarunFilter::Accept(const cTileMap& map, int x, int y) const
{
    const sTile& tile = *map.GetTile(x, y);
    return tile.landmark == LANDMARK_CITY || tile.type == TILE_ZARUN;
}

bool cMountainBreakFilter::Accept(const cTileMap& map, int x, int y) const
{
    const sTile& tile = *map.GetTile(x, y);
    return tile.type == TILE_MOUNTAIN && tile.landmark != LANDMARK_MINE;
}

bool cValidCityFilter::Accept(const cTileMap& map, int x, int y) const
{
    const sTile& tile = *map.GetTile(x, y);
    const bool bottomRight = x == map.GetWidth() - 1 && y == map.GetHeight() - 1;
    return IsDesert(tile) && IsFreeOfCities(tile) && !bottomRight;
}

bool cEntranceFilter::Accept(const cTileMap& map, int x, int y) const
{
    const sTile& tile = *map.GetTile(x, y);
    return IsDesert(tile) && OnBorder(tile) && IsFreeOfCities(tile) && tile.landmark == LANDMARK_NONE &&
           FarFromCairns(map, x, y);
}

bool cHintFilter::Accept(const cTileMap& map, int x, int y) const
{
    const sTile& tile = *map.GetTile(x, y);
    // The range check also keeps the shift below defined for a 32-bit mask.
    if (tile.HasFlag(TILE_HINT) || tile.landmark < 0 || tile.landmark >= 32)
        return false;
    return (m_landmarkMask & (1u << tile.landmark)) != 0;
}

bool cForestTileFilter::Accept(const cTileMap& map, int x, int y) const
{
    const sTile& tile = *map.GetTile(x, y);
    return IsDesert(tile) && !tile.HasFlag(TILE_FOREST) && tile.landmark == LANDMARK_NONE;
}

bool cEdgeTileFilter::Accept(const cTileMap& map, int x, int y) const
{
    if (m_direction < 0 || m_direction >= kNeighbourDirections)
        return false;
    const sPoint step = kNeighbourOffsets[m_direction];
    // Eastwards on a map 10 wide, x = 5 looks at column 8, while x = 7 looks at column 10, off the
    // map, and is refused.
    return !map.GetTile(x + kEdgeDistance * step.x, y + kEdgeDistance * step.y)->IsImpassable();
}

// The pattern is not checked here, so callers must pass 0 to 19. Pattern 4 (N, E, N) from (5, 8)
// turns at (5, 5) and (8, 5) and ends at (8, 2).
void GetMountainPath(int pattern, sPoint start, sPoint path[kMountainPathLength])
{
    path[0] = start;
    int index = 1;
    for (const int direction : kMountainPatterns[pattern]) {
        const sPoint step = kNeighbourOffsets[direction];
        for (int i = 0; i < kMountainSegmentLength; ++i, ++index)
            path[index] = {path[index - 1].x + step.x, path[index - 1].y + step.y};
    }
}

bool cMountainPathFilter::Accept(const cTileMap& map, int x, int y) const
{
    if (m_pattern < 0 || m_pattern >= kMountainPatternCount)
        return false;
    const sTile& start = *map.GetTile(x, y);
    if (IsStraightMountainPattern(m_pattern)) {
        const bool awayFromCorners = (x > kStraightStartLow && x < kStraightStartHigh) ||
                                     (y > kStraightStartLow && y < kStraightStartHigh);
        if (!OnBorder(start) || !awayFromCorners)
            return false;
    } else if (OnBorder(start)) {
        return false;
    }
    sPoint path[kMountainPathLength];
    GetMountainPath(m_pattern, {x, y}, path);
    // A path leaving the map meets an impassable tile and fails, so a northward range cannot start
    // on the top row.
    for (const sPoint& p : path) {
        const sTile& tile = *map.GetTile(p.x, p.y);
        if (!IsDesert(tile) || HasMountainNeighbour(tile))
            return false;
    }
    return true;
}

bool cLandmarkTileFilter::Accept(const cTileMap& map, int x, int y) const
{
    return map.GetTile(x, y)->landmark == m_landmark;
}

bool cFlagTileFilter::Accept(const cTileMap& map, int x, int y) const
{
    return map.GetTile(x, y)->HasFlag(m_mask);
}
