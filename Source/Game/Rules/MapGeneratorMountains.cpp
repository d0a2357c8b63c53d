// Mountain ranges: ten tiles in one of twenty patterns, with mines, and a pass through every range that
// runs straight from the border so the desert stays in one piece.

#include <algorithm>
#include <cstdint>

#include "Game/Rules/MapGenerator.h"
#include "Game/Rules/TileFilters.h"
#include "Game/Rules/TileMap.h"
#include "Util/InternedName.h"

namespace
{
constexpr int kMaxMinesPerRange = 3;
constexpr int kPassOverlayLayer = 2;
constexpr std::int32_t kPassProperties = TILE_PROPERTY_ROAD | TILE_PROPERTY_OPEN;

const char* PassImage(int pattern)
{
    static const sInternedName northSouth("tile_pass_NS");
    static const sInternedName eastWest("tile_pass_EW");
    // The straight patterns 0 to 3 run N, S, E and W.
    return pattern == 0 || pattern == 1 ? northSouth : eastWest;
}

// Sets the effective properties by inverting those the tile's type lacks.
void SetProperties(sTile* tile, std::int32_t properties)
{
    tile->flags ^= properties & ~tile->EffectiveProperties();
}
} // namespace

bool cMapGenerator::PlaceMountainPasses()
{
    const int ranges = std::min(m_params.mountains, m_rangeLimit);
    for (int i = 0; i < ranges; ++i) {
        m_map->UpdateNeighbourInfo();
        if (!PlaceMountainRange())
            return false;
        m_mostRanges = std::max(m_mostRanges, i + 1);
    }
    return true;
}

bool cMapGenerator::PlaceMountainRange()
{
    const int first = RandomInt(kMountainPatternCount);
    for (int i = 0; i < kMountainPatternCount; ++i) {
        const int pattern = (first + i) % kMountainPatternCount;
        const sPoint start = PickRandomTile(cMountainPathFilter(pattern));
        if (!m_map->Contains(start.x, start.y))
            continue;
        sPoint path[kMountainPathLength];
        GetMountainPath(pattern, start, path);
        for (const sPoint& p : path)
            ChangeTileType(m_map->GetTile(p.x, p.y), TILE_MOUNTAIN);
        PlaceRangeMines(path);
        if (!IsStraightMountainPattern(pattern) || CutPass(path, pattern))
            return true;
        for (const sPoint& p : path) {
            ChangeTileType(m_map->GetTile(p.x, p.y), TILE_DESERT);
            m_map->RemoveLandmark(p.x, p.y);
        }
    }
    return false;
}

// Up to three mines, one each in the last segments first. trunc(random x -2) picks the tile: 0 the
// segment's first, -1 its second.
void cMapGenerator::PlaceRangeMines(const sPoint* path)
{
    const std::int64_t left = static_cast<std::int64_t>(m_params.minesMax) -
                              static_cast<std::int64_t>(m_map->GetLandmarks(LANDMARK_MINE).size());
    const int most = static_cast<int>(std::min<std::int64_t>(left, kMaxMinesPerRange));
    if (most <= 0)
        return;
    const int mines = RandomInt(most) + 1;
    for (int segment = 3; segment > 3 - mines; --segment) {
        const int segmentFirst = (segment - 1) * kMountainSegmentLength + 1;
        const sPoint p = path[segmentFirst + RandomInt(2)];
        m_map->PlaceLandmark(p.x, p.y, LANDMARK_MINE);
    }
}

// The pass takes one draw among the range's tiles without a mine, in path order.
bool cMapGenerator::CutPass(const sPoint* path, int pattern)
{
    const cMountainBreakFilter breakable;
    const sPoint* candidates[kMountainPathLength];
    int count = 0;
    for (int i = 0; i < kMountainPathLength; ++i)
        if (breakable.Accept(*m_map, path[i].x, path[i].y))
            candidates[count++] = &path[i];
    if (count == 0)
        return false;
    const sPoint pass = *candidates[RandomInt(count)];
    SetProperties(m_map->GetTile(pass.x, pass.y), kPassProperties);
    m_map->SetOverlay(pass.x, pass.y, kPassOverlayLayer, PassImage(pattern));
    return true;
}
