// The placement steps of the map generator: the zarun band and the obelisk, cities with their treasures,
// the followers found on desert tiles, hints and forests.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Game/Rules/MapGenerator.h"
#include "Game/Rules/TileFilters.h"
#include "Game/Rules/TileMap.h"

namespace
{
// The turn of each direction N, S, E, W: the band's depth runs that way.
constexpr int kTurnedDirection[kOrthogonalDirections] = {DIR_E, DIR_W, DIR_S, DIR_N};
constexpr int kBandDepth = 3;
constexpr int kMaxBandLength = 5;

constexpr int kMaxCityPopulation = 125;
constexpr int kBasePopulation = 10;
constexpr int kMaxTreasureCities = 32;

// The followers found near the tile the most such tiles surround.
constexpr float kCentreValue = 9.0f;
constexpr float kInnerRingValue = 5.0f;
constexpr float kOuterRingValue = 3.0f;
constexpr float kPlainDesertValue = 2.0f;

constexpr std::uint32_t kHintMaskCities = 1u << LANDMARK_CITY;
// Every landmark but none (kind 0) and the entrance (kind 5).
constexpr std::uint32_t kHintMaskLandmarks = 0xFFFFFFDEu;
constexpr int kHintMaskCount = 16;

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Desert with no city or ruin in its 3 x 3 block.
bool IsOpenDesert(const cTileMap& map, int x, int y)
{
    const sTile& tile = *map.GetTile(x, y);
    return tile.type == TILE_DESERT && tile.cityCount == 0;
}

int CountOpenDesertNeighbours(const cTileMap& map, int x, int y)
{
    int count = 0;
    for (const sPoint& offset : kNeighbourOffsets)
        if (IsOpenDesert(map, x + offset.x, y + offset.y))
            ++count;
    return count;
}

std::uint32_t HintMask(int hint)
{
    return hint % kHintMaskCount == 1 ? kHintMaskCities : kHintMaskLandmarks;
}
} // namespace

void cMapGenerator::PlaceZarunBand()
{
    const int width = m_map->GetWidth();
    const int height = m_map->GetHeight();
    const int d = RandomInt(kOrthogonalDirections);
    const sPoint along = kNeighbourOffsets[d];
    const sPoint across = kNeighbourOffsets[kTurnedDirection[d]];
    const bool negative = d == DIR_N || d == DIR_W;
    const bool horizontal = d == DIR_E || d == DIR_W;
    const sPoint start = negative ? sPoint{width - 2, height - 2} : sPoint{1, 1};
    const int r = RandomInt(horizontal ? width : height) - 1;
    const sPoint centre{start.x + r * along.x, start.y + r * along.y};
    const int n = std::min(m_params.difficulty / 10 + 3, kMaxBandLength);
    for (int j = n / 2 - n + 1; j <= n / 2; ++j)
        for (int k = -(kBandDepth / 2); k <= kBandDepth / 2; ++k) {
            const int x = centre.x + j * along.x + k * across.x;
            const int y = centre.y + j * along.y + k * across.y;
            if (m_map->Contains(x, y) && !m_map->GetTile(x, y)->IsImpassable())
                ChangeTileType(m_map->GetTile(x, y), TILE_ZARUN);
        }
}

bool cMapGenerator::PlaceObelisk()
{
    const sPoint p = PickRandomTile(cZarunTileFilter());
    return m_map->Contains(p.x, p.y) && m_map->PlaceLandmark(p.x, p.y, LANDMARK_OBELISK);
}

bool cMapGenerator::PlaceCity(int x, int y)
{
    if (static_cast<int>(m_map->GetLandmarks(LANDMARK_CITY).size()) >= m_cityLimit)
        return false;
    if (x == -1 && y == -1) {
        const sPoint p = PickRandomTile(cValidCityFilter());
        x = p.x;
        y = p.y;
    }
    if (!m_map->Contains(x, y) || !m_map->PlaceLandmark(x, y, LANDMARK_CITY))
        return false;
    sTile* tile = m_map->GetTile(x, y);
    ++tile->cityCount;
    tile->flags |= TILE_ROAD;
    // The spread draw (the fifth) follows the four factors.
    const int r1 = RandomInt(5);
    const int r2 = RandomInt(5);
    const int r3 = RandomInt(5);
    const int r4 = -RandomInt(5);
    const std::int64_t difficulty = m_params.difficulty;
    const int spread = RandomInt(ClampToInt(difficulty + 6));
    const std::int64_t population = r2 * r3 - r4 * r1 + kBasePopulation + difficulty + spread;
    tile->value = static_cast<float>(std::min<std::int64_t>(population, kMaxCityPopulation));
    for (const sPoint& offset : kNeighbourOffsets)
        if (m_map->Contains(x + offset.x, y + offset.y))
            ++m_map->GetTile(x + offset.x, y + offset.y)->cityCount;
    return true;
}

int cMapGenerator::PlaceCities(int count)
{
    if (count < 0) {
        const int range = m_params.citiesRange;
        const std::int64_t drawn = static_cast<std::int64_t>(m_params.citiesMin) +
                                   RandomInt(range - range / 2 + 1) + RandomInt(range / 2 + 1);
        count = ClampToInt(drawn);
    }
    int placed = 0;
    while (placed < count && PlaceCity())
        ++placed;
    return placed;
}

// Every entry, the last included, takes one draw (the last always stays where it is).
void cMapGenerator::Shuffle(std::vector<sPoint>& cities)
{
    const int n = static_cast<int>(cities.size());
    for (int i = 0; i < n; ++i)
        std::swap(cities[static_cast<std::size_t>(i)], cities[static_cast<std::size_t>(i + RandomInt(n - i))]);
}

void cMapGenerator::PlaceTreasures()
{
    const std::vector<sPoint>& all = m_map->GetLandmarks(LANDMARK_CITY);
    std::vector<sPoint> cities(all.begin(), all.begin() + std::min<std::ptrdiff_t>(all.size(), kMaxTreasureCities));
    Shuffle(cities);

    // The special items, one per city from the end of the list; the step ends with the first city.
    const std::pair<int, int> specials[] = {
        {ITEM_ADVISOR, m_params.advisors}, {ITEM_SMALL_LAMP, m_params.smallLamps},
        {ITEM_LARGE_LAMP, m_params.largeLamps}, {ITEM_GEM, m_params.gems}, {ITEM_SABOTEUR, m_params.saboteurs},
    };
    std::size_t remaining = cities.size();
    for (const auto& [kind, count] : specials)
        for (int i = 0; i < count; ++i) {
            if (remaining == 0)
                return;
            --remaining;
            m_map->AddCityItem(cities[remaining].x, cities[remaining].y, kind);
            if (remaining == 0)
                return;
        }

    // The weapons go to cities without a special item, drawn afresh for each kind; a kind with nothing
    // to hide draws nothing.
    cities.resize(remaining);
    const std::pair<int, int> weapons[] = {
        {ITEM_SWORD, m_params.swords}, {ITEM_SPEAR, m_params.spears}, {ITEM_HAMMER, m_params.hammers},
    };
    for (const auto& [kind, count] : weapons) {
        if (count <= 0)
            continue;
        Shuffle(cities);
        const std::size_t armed = std::min(static_cast<std::size_t>(count), cities.size());
        for (std::size_t i = 0; i < armed; ++i)
            m_map->AddCityItem(cities[i].x, cities[i].y, kind);
    }
}

void cMapGenerator::AssignTileValues()
{
    // Every tile that reaches the best count so far draws once, a better count starting the tally anew:
    // a uniform choice among the best in one pass.
    sPoint centre{-1, -1};
    int best = -1;
    int ties = 0;
    for (sPoint p{0, 0}; m_map->Contains(p.x, p.y); p = m_map->NextPosition(p.x, p.y)) {
        if (!IsOpenDesert(*m_map, p.x, p.y))
            continue;
        const int count = CountOpenDesertNeighbours(*m_map, p.x, p.y);
        if (count < best)
            continue;
        ties = count > best ? 1 : ties + 1;
        best = count;
        if (RandomInt(ties) == 0)
            centre = p;
    }
    if (m_map->Contains(centre.x, centre.y))
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = centre.x + dx;
                const int y = centre.y + dy;
                if (!m_map->Contains(x, y) || !IsOpenDesert(*m_map, x, y))
                    continue;
                const int ring = std::max(std::abs(dx), std::abs(dy));
                m_map->GetTile(x, y)->value = ring == 0 ? kCentreValue : ring == 1 ? kInnerRingValue : kOuterRingValue;
            }
    for (int y = 0; y < m_map->GetHeight(); ++y)
        for (int x = 0; x < m_map->GetWidth(); ++x) {
            sTile* tile = m_map->GetTile(x, y);
            if (tile->type != TILE_DESERT || tile->landmark != LANDMARK_NONE || tile->value > 0.0f)
                continue;
            tile->value = tile->cityCount > 0 ? static_cast<float>(tile->cityCount) : kPlainDesertValue;
        }
}

void cMapGenerator::PlaceHints(int count)
{
    if (count < 0)
        count = m_params.hints;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t mask = HintMask(i);
        const sPoint p = PickRandomTile(cHintFilter(mask));
        if (m_map->Contains(p.x, p.y))
            m_map->GetTile(p.x, p.y)->flags |= TILE_HINT;
        else if (mask == kHintMaskLandmarks)
            return; // no later hint could find a tile either
    }
}

void cMapGenerator::PlaceForests(int count)
{
    if (count < 0)
        count = m_params.forests;
    for (int i = 0; i < count; ++i) {
        const sPoint p = PickRandomTile(cForestTileFilter());
        if (!m_map->Contains(p.x, p.y))
            return;
        m_map->GetTile(p.x, p.y)->flags |= TILE_FOREST;
    }
}
