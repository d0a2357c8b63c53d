#pragma once
// The level's grid of tiles, the landmark lists, the treasure items kept in cities and the overlay images.

#include <cstdint>
#include <set>
#include <vector>

#include "Util/Geometry.h"
#include "Util/HashTable.h"

enum eTileType : std::int32_t
{
    TILE_DESERT = 0,
    TILE_MOUNTAIN = 1,
    TILE_ZARUN = 2,
    TILE_IMPASSABLE = 3,
};

// Tile flag bits.
enum : std::int32_t
{
    TILE_INVERT_OPEN = 0x1,
    TILE_INVERT_ROAD = 0x2,
    TILE_INVERT_SEEN_FROM_AFAR = 0x4,
    TILE_REVEALED = 0x10,
    TILE_ROAD = 0x20,
    TILE_EXPLORABLE = 0x40,
    TILE_EXHAUSTED = 0x80,
    TILE_HINT = 0x100,
    TILE_FOREST = 0x200,
    TILE_FOREST_CLEARED = 0x400,
    TILE_KNOWN = 0x800,
    TILE_SABOTEUR_THWARTED = 0x1000,
};

// Type property bits; a tile's flags 0x1, 0x2 and 0x4 invert them.
enum : std::int32_t
{
    TILE_PROPERTY_OPEN = 0x1,
    TILE_PROPERTY_ROAD = 0x2,
    TILE_PROPERTY_SEEN_FROM_AFAR = 0x4,
};

enum eLandmark : std::int32_t
{
    LANDMARK_NONE = 0,
    LANDMARK_OBELISK = 1,
    LANDMARK_MINE = 2,
    LANDMARK_CITY = 3,
    LANDMARK_CAIRN = 4,
    LANDMARK_ENTRANCE = 5,
    LANDMARK_RUIN = 6,
    LANDMARK_VILLAGE = 7,
    LANDMARK_KIND_COUNT = 8,
};

enum eCityItemKind : std::int32_t
{
    ITEM_NONE = 0,
    ITEM_SWORD = 1,
    ITEM_SPEAR = 2,
    ITEM_HAMMER = 3,
    ITEM_SPOILS = 4,
    ITEM_ADVISOR = 5,
    ITEM_SMALL_LAMP = 6,
    ITEM_LARGE_LAMP = 7,
    ITEM_GEM = 8,
    ITEM_SABOTEUR = 9,
};

// Directions: the first four are the orthogonal ones of the road and neighbour-type masks.
enum eDirection : int
{
    DIR_N = 0,
    DIR_S = 1,
    DIR_E = 2,
    DIR_W = 3,
    DIR_NE = 4,
    DIR_SE = 5,
    DIR_NW = 6,
    DIR_SW = 7,
};
inline constexpr int kOrthogonalDirections = 4;
inline constexpr int kNeighbourDirections = 8;
inline constexpr sPoint kNeighbourOffsets[kNeighbourDirections] = {
    {0, -1}, {0, 1}, {1, 0}, {-1, 0}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1},
};
inline constexpr int kOppositeDirection[kOrthogonalDirections] = {DIR_S, DIR_N, DIR_W, DIR_E};

inline constexpr float kUnlimitedTileValue = 1000000.0f;

struct sTile
{
    std::int32_t type = TILE_DESERT;
    std::int32_t flags = 0;
    std::int32_t roadMask = 0;
    std::uint8_t neighbourTypeMasks[4] = {0, 0, 0, 0};
    float value = 0.0f;
    float limit = kUnlimitedTileValue;
    std::int32_t cityCount = 0;
    std::int32_t landmark = LANDMARK_NONE;
    std::int32_t itemCounter = 0;
    std::int32_t itemsFound = 0;
    std::int32_t connectedCities = 0;

    bool HasFlag(std::int32_t flag) const { return (flags & flag) != 0; }
    bool IsRevealed() const { return HasFlag(TILE_REVEALED); }
    bool IsImpassable() const { return type == TILE_IMPASSABLE; }
    bool IsCityOrRuin() const { return landmark == LANDMARK_CITY || landmark == LANDMARK_RUIN; }
    // A road that counts for the neighbours' road masks: revealed or known.
    bool HasCountingRoad() const { return HasFlag(TILE_ROAD) && HasFlag(TILE_REVEALED | TILE_KNOWN); }
    // The type's default properties exclusive-or the tile's override bits.
    std::int32_t EffectiveProperties() const;
    bool HasProperty(std::int32_t property) const { return (EffectiveProperties() & property) != 0; }
};

// The default property set of a tile type; impassable for any value outside 0 to 3.
std::int32_t GetTileTypeProperties(std::int32_t type);

// "*None*", "obelisk", ... for kinds 0 to 7; null for any other kind.
const char* LandmarkTypeName(int kind);

// "C", "N", "S", "NS", ... for the low four bits of a direction mask.
const char* ConnectionMaskName(int mask);

struct sCityItem
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t kind = ITEM_NONE;
    std::int32_t id = 0;
    std::int32_t sequence = 0;

    // Ordered by position, then by id: one city's items lie together in the order they were added.
    bool operator<(const sCityItem& other) const
    {
        if (x != other.x)
            return x < other.x;
        if (y != other.y)
            return y < other.y;
        return id < other.id;
    }
};

class cTileMap
{
public:
    using CityItemSet = std::set<sCityItem>;

    cTileMap(int width, int height);

    void Reset();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Outside the map: a scratch tile reset to impassable at every such call.
    sTile* GetTile(int x, int y)
    {
        if (Contains(x, y))
            return &m_tiles[static_cast<std::size_t>(x + y * m_width)];
        return ResetScratchTile();
    }
    const sTile* GetTile(int x, int y) const
    {
        if (Contains(x, y))
            return &m_tiles[static_cast<std::size_t>(x + y * m_width)];
        return ResetScratchTile();
    }

    // Row order: (x + 1, y), or (0, y + 1) at the end of a row.
    sPoint NextPosition(int x, int y) const;

    bool PlaceLandmark(int x, int y, int kind);
    bool RemoveLandmark(int x, int y);
    // The tiles of one landmark kind in placement order.
    const std::vector<sPoint>& GetLandmarks(int kind) const;

    bool AddCityItem(int x, int y, int kind);
    const CityItemSet& GetCityItems() const { return m_cityItems; }
    CityItemSet::const_iterator CityItemsLowerBound(const sCityItem& key) const { return m_cityItems.lower_bound(key); }
    CityItemSet::const_iterator CityItemsUpperBound(const sCityItem& key) const { return m_cityItems.upper_bound(key); }
    // The items of the city at (x, y), from its lower to its upper bound.
    CityItemSet::const_iterator CityItemsBegin(int x, int y) const;
    CityItemSet::const_iterator CityItemsEnd(int x, int y) const;

    void SetOverlay(int x, int y, int layer, const char* imageName);
    bool GetOverlay(int x, int y, int layer, const char** imageName) const;

    // Recomputes the derived fields of every tile: values within limits, neighbour masks, city counts,
    // explorable flags.
    void UpdateNeighbourInfo();

private:
    struct sOverlayKey
    {
        int x = 0;
        int y = 0;
        int layer = 0;
        bool operator==(const sOverlayKey& other) const = default;
    };
    struct sOverlayKeyTraits
    {
        static std::uint32_t Hash(const sOverlayKey& key)
        {
            return (static_cast<std::uint32_t>(key.x) * 101u) ^ (static_cast<std::uint32_t>(key.y) * 13u) ^
                   static_cast<std::uint32_t>(key.layer);
        }
        static bool Equal(const sOverlayKey& a, const sOverlayKey& b) { return a == b; }
        static bool IsNull(const sOverlayKey&) { return false; }
    };

    sTile* ResetScratchTile() const;
    void UpdateTileNeighbourInfo(int x, int y);

    int m_width;
    int m_height;
    std::vector<sTile> m_tiles;
    std::vector<sPoint> m_landmarks[LANDMARK_KIND_COUNT];
    CityItemSet m_cityItems;
    cHashTable<sOverlayKey, const char*, sOverlayKeyTraits> m_overlays;
    mutable sTile m_scratch;
};
