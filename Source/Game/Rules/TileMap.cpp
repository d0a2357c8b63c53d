/*
 * Keeps the level's tiles in one row-ordered array, with landmark lists, city items and overlays
 * beside it. A landmark lives both on its tile and in its kind's list, so changes go through
 * PlaceLandmark and RemoveLandmark to keep the two in step. UpdateNeighbourInfo derives masks,
 * counts and explorable flags from types, landmarks and roads, and must run again after those
 * change before anyone relies on them.
 */
#include "Game/Rules/TileMap.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr std::int32_t kTypeProperties[4] = {
    TILE_PROPERTY_OPEN | TILE_PROPERTY_ROAD, // desert
    TILE_PROPERTY_SEEN_FROM_AFAR,            // mountain
    TILE_PROPERTY_OPEN,                      // zarun land
    0,                                       // impassable
};

constexpr const char* kLandmarkNames[LANDMARK_KIND_COUNT] = {
    "*None*", "obelisk", "mine", "city", "cairn", "entrance", "ruin", "village",
};

// Indexed by the mask itself, bits in eDirection order: N 1, S 2, E 4, W 8, so 5 gives "NE".
constexpr const char* kConnectionMaskNames[16] = {
    "C", "N", "S", "NS", "E", "NE", "SE", "NSE", "W", "NW", "SW", "NSW", "EW", "NEW", "SEW", "NSEW",
};

constexpr std::int32_t kPropertyOverrideBits = TILE_INVERT_OPEN | TILE_INVERT_ROAD | TILE_INVERT_SEEN_FROM_AFAR;
} // namespace

std::int32_t GetTileTypeProperties(std::int32_t type)
{
    return type >= 0 && type < 4 ? kTypeProperties[type] : kTypeProperties[TILE_IMPASSABLE];
}

std::int32_t sTile::EffectiveProperties() const
{
    // Override bits share the positions of the property bits: desert (3) with TILE_INVERT_ROAD (2)
    // yields 1, open without road.
    return (flags & kPropertyOverrideBits) ^ GetTileTypeProperties(type);
}

const char* LandmarkTypeName(int kind)
{
    return kind >= 0 && kind < LANDMARK_KIND_COUNT ? kLandmarkNames[kind] : nullptr;
}

const char* ConnectionMaskName(int mask)
{
    return kConnectionMaskNames[mask & 0xF];
}

// Width and height are declared before the tiles, so they are already clamped when the array is
// sized.
cTileMap::cTileMap(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_tiles(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height))
{
    Reset();
}

void cTileMap::Reset()
{
    std::fill(m_tiles.begin(), m_tiles.end(), sTile{});
    for (auto& list : m_landmarks)
        list.clear();
    m_cityItems.clear();
    m_overlays.Clear();
}

// Off-map callers share this one tile; resetting it discards whatever an earlier caller wrote.
sTile* cTileMap::ResetScratchTile() const
{
    m_scratch = sTile{};
    m_scratch.type = TILE_IMPASSABLE;
    return &m_scratch;
}

// There is no stop at the last tile: it yields (0, height), which the caller must test for.
sPoint cTileMap::NextPosition(int x, int y) const
{
    if (x + 1 >= m_width)
        return {0, y + 1};
    return {x + 1, y};
}

bool cTileMap::PlaceLandmark(int x, int y, int kind)
{
    if (kind <= LANDMARK_NONE || kind >= LANDMARK_KIND_COUNT)
        return false;
    sTile* tile = GetTile(x, y);
    // Off-map positions fail here too, since the scratch tile is impassable.
    if (tile->IsImpassable() || tile->landmark != LANDMARK_NONE)
        return false;
    tile->landmark = kind;
    m_landmarks[kind].push_back({x, y});
    return true;
}

bool cTileMap::RemoveLandmark(int x, int y)
{
    sTile* tile = GetTile(x, y);
    if (tile->IsImpassable() || tile->landmark == LANDMARK_NONE)
        return false;
    const int kind = tile->landmark;
    tile->landmark = LANDMARK_NONE;
    if (kind > LANDMARK_NONE && kind < LANDMARK_KIND_COUNT)
        std::erase(m_landmarks[kind], sPoint{x, y});
    return true;
}

// The reference is to the live list, so placing or removing that kind while iterating invalidates
// the iteration.
const std::vector<sPoint>& cTileMap::GetLandmarks(int kind) const
{
    static const std::vector<sPoint> none;
    return kind > LANDMARK_NONE && kind < LANDMARK_KIND_COUNT ? m_landmarks[kind] : none;
}

bool cTileMap::AddCityItem(int x, int y, int kind)
{
    sTile* tile = GetTile(x, y);
    if (kind == ITEM_NONE || tile->IsImpassable() || tile->landmark != LANDMARK_CITY)
        return false;
    sCityItem item;
    item.x = x;
    item.y = y;
    item.kind = kind;
    // Items are only added or cleared together, so the set's size is an unused id that rises with
    // each addition.
    item.id = static_cast<std::int32_t>(m_cityItems.size());
    // Spoils count as found at once.
    item.sequence = kind == ITEM_SPOILS ? -1 : tile->itemCounter;
    // Spoils use up a number as well: sword, spoils, gem in a new city get sequences 0, -1 and 2.
    ++tile->itemCounter;
    m_cityItems.insert(item);
    return true;
}

cTileMap::CityItemSet::const_iterator cTileMap::CityItemsBegin(int x, int y) const
{
    sCityItem key;
    key.x = x;
    key.y = y;
    // Below every id, as ids start at 0; a city without items gets equal begin and end iterators.
    key.id = -10000;
    return CityItemsLowerBound(key);
}

cTileMap::CityItemSet::const_iterator cTileMap::CityItemsEnd(int x, int y) const
{
    sCityItem key;
    key.x = x;
    key.y = y;
    key.id = INT_MAX;
    return CityItemsUpperBound(key);
}

// Only the pointer is stored, so the name must outlive the entry.
void cTileMap::SetOverlay(int x, int y, int layer, const char* imageName)
{
    m_overlays.Set({x, y, layer}, imageName);
}

bool cTileMap::GetOverlay(int x, int y, int layer, const char** imageName) const
{
    const sOverlayKey key{x, y, layer};
    // When there is no entry, the caller's pointer is left untouched.
    if (!m_overlays.Contains(key))
        return false;
    *imageName = *m_overlays.Lookup(key);
    return true;
}

// Visiting order does not matter: each tile writes only itself, and no neighbour test reads a
// field written here.
void cTileMap::UpdateNeighbourInfo()
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            UpdateTileNeighbourInfo(x, y);
}

void cTileMap::UpdateTileNeighbourInfo(int x, int y)
{
    sTile& tile = m_tiles[static_cast<std::size_t>(x + y * m_width)];
    if (tile.value > tile.limit)
        tile.value = tile.limit;
    std::fill(std::begin(tile.neighbourTypeMasks), std::end(tile.neighbourTypeMasks), std::uint8_t{0});
    tile.roadMask = 0;
    tile.cityCount = tile.IsCityOrRuin() ? 1 : 0;
    for (int k = 0; k < kNeighbourDirections; ++k) {
        const sTile* neighbour = GetTile(x + kNeighbourOffsets[k].x, y + kNeighbourOffsets[k].y);
        if (k < kOrthogonalDirections) {
            const int typeIndex = neighbour->type >= 0 && neighbour->type < 4 ? neighbour->type : TILE_IMPASSABLE;
            // The corner tile (0, 0) gets bits N and W, 1 + 8 = 9, in its impassable mask.
            tile.neighbourTypeMasks[typeIndex] |= static_cast<std::uint8_t>(1 << k);
            if (neighbour->HasCountingRoad())
                tile.roadMask |= 1 << k;
            // Unlike the masks and counts, this flag is not cleared first, so once set it survives
            // later updates.
            if (neighbour->IsRevealed() &&
                (neighbour->HasProperty(TILE_PROPERTY_OPEN) || neighbour->HasFlag(TILE_ROAD)))
                tile.flags |= TILE_EXPLORABLE;
        }
        if (neighbour->IsCityOrRuin())
            ++tile.cityCount;
    }
}
