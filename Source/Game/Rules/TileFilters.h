#pragma once
// The tile filters that placement steps choose random tiles through.

#include <cstdint>

#include "Game/Rules/MapGenerator.h"
#include "Util/Geometry.h"

class cAllTileFilter : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override;
};

// Zarun land.
class cZarunTileFilter : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override;
};
using cZarunFilter = cZarunTileFilter;

class cCityOrZarunFilter : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override;
};

// A mountain without a mine: where a pass may be cut.
class cMountainBreakFilter : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override;
};

// Desert with no city or ruin in its 3 x 3 block, not the bottom-right corner.
class cValidCityFilter : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override;
};

// Free border desert away from cities and at a squared distance of at least 25 from every cairn.
class cEntranceFilter : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override;
};

// No hint yet, and the tile's landmark kind (bit 1 << kind) is in the mask.
class cHintFilter : public ITileFilter
{
public:
    explicit cHintFilter(std::uint32_t landmarkMask) : m_landmarkMask(landmarkMask) {}
    bool Accept(const cTileMap& map, int x, int y) const override;

private:
    std::uint32_t m_landmarkMask;
};

// Desert with no forest and no landmark.
class cForestTileFilter : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override;
};

// The tile three steps away in the direction is not impassable.
class cEdgeTileFilter : public ITileFilter
{
public:
    explicit cEdgeTileFilter(int direction) : m_direction(direction) {}
    bool Accept(const cTileMap& map, int x, int y) const override;

private:
    int m_direction;
};

// Mountain range patterns: three directions each, three steps per direction from the start tile.
inline constexpr int kMountainPatternCount = 20;
inline constexpr int kMountainPathLength = 10;
inline constexpr int kMountainSegmentLength = 3;
// Patterns 0 to 3 run straight from the map's border.
inline bool IsStraightMountainPattern(int pattern) { return pattern >= 0 && pattern < 4; }
// The ten tiles of the pattern's path from the start: the start, then segments 1, 2 and 3.
void GetMountainPath(int pattern, sPoint start, sPoint path[kMountainPathLength]);

// A start for the pattern: straight patterns start on the border away from the corners, bent ones inside;
// every tile of the path is desert without a mountain neighbour.
class cMountainPathFilter : public ITileFilter
{
public:
    explicit cMountainPathFilter(int pattern) : m_pattern(pattern) {}
    bool Accept(const cTileMap& map, int x, int y) const override;

private:
    int m_pattern;
};

// The landmark kind is the given one.
class cLandmarkTileFilter : public ITileFilter
{
public:
    explicit cLandmarkTileFilter(int landmark) : m_landmark(landmark) {}
    bool Accept(const cTileMap& map, int x, int y) const override;

private:
    int m_landmark;
};

// The tile's flags share a bit with the mask.
class cFlagTileFilter : public ITileFilter
{
public:
    explicit cFlagTileFilter(std::int32_t mask) : m_mask(mask) {}
    bool Accept(const cTileMap& map, int x, int y) const override;

private:
    std::int32_t m_mask;
};
