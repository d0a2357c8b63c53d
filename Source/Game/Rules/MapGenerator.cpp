// The generator context, its random choice of tiles, the three map generators with their retry rule and
// the validation every generated map must pass.

#include "Game/Rules/MapGenerator.h"

#include <algorithm>
#include <climits>

#include "Game/Rules/RulesServices.h"
#include "Game/Rules/TileFilters.h"
#include "Game/Rules/TileMap.h"
#include "Game/Rules/UnionFindGrid.h"
#include "Util/RandomNumberStream.h"

namespace
{
// Flag bits that belong to a tile's type and go when the type changes.
constexpr std::int32_t kTypeFlagBits = 0xF0000;

constexpr int kLastTutorialStep = 11;
// -1: the count of the map parameters.
constexpr int kTutorialCities[kLastTutorialStep + 1] = {7, 7, -1, -1, -1, -1, 5, -1, -1, 0, 5, 5};
constexpr int kTutorialHints[kLastTutorialStep + 1] = {0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3, 0};
constexpr int kTutorialExhaustedCitiesUpTo = 5;
constexpr int kTutorialMountainsFrom = 5;
constexpr int kTutorialWeaponsStep = 6;
constexpr int kTutorialBlockStep = 9;
constexpr int kTutorialSecondCairnStep = 11;
constexpr int kTutorialBlockSize = 4;

// Where the kept map of failed attempts still finds room for a cairn or the entrance: any free tile that
// opens its neighbours when revealed, so the player can move on from it.
class cFreeOpenTileFilter : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override
    {
        const sTile& tile = *map.GetTile(x, y);
        return tile.landmark == LANDMARK_NONE && tile.HasProperty(TILE_PROPERTY_OPEN);
    }
};

// The weapons lesson hides 3 swords, 2 spears and a hammer and nothing else.
void KeepOnlyLessonWeapons(sMapParams& params)
{
    params.swords = 3;
    params.spears = 2;
    params.hammers = 1;
    params.advisors = 0;
    params.smallLamps = 0;
    params.largeLamps = 0;
    params.gems = 0;
    params.saboteurs = 0;
}

void RevealTiles(cTileMap& map, const ITileFilter& filter)
{
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (filter.Accept(map, x, y))
                map.GetTile(x, y)->flags |= TILE_REVEALED;
}

bool AllRevealed(const cTileMap& map, const ITileFilter& filter)
{
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (filter.Accept(map, x, y) && !map.GetTile(x, y)->IsRevealed())
                return false;
    return true;
}

// The first orthogonal direction in which the tile borders the outside; -1 for none.
int BorderDirection(const sTile& tile)
{
    for (int k = 0; k < kOrthogonalDirections; ++k)
        if (tile.neighbourTypeMasks[TILE_IMPASSABLE] & (1 << k))
            return k;
    return -1;
}
} // namespace

const sMapParams& GetDefaultMapParams()
{
    static const sMapParams defaults;
    return defaults;
}

void ChangeTileType(sTile* tile, int type)
{
    tile->type = type;
    tile->flags &= ~kTypeFlagBits;
}

float cMapGenerator::Random()
{
    return m_random ? m_random->NextFloat() : NextRulesRandom();
}

int cMapGenerator::RandomInt(int count)
{
    return RandomIndex(Random(), count);
}

const ITileFilter& cMapGenerator::EntranceFilter() const
{
    static const cEntranceFilter standard;
    return m_entranceFilter ? *m_entranceFilter : standard;
}

sPoint cMapGenerator::PickRandomTile(const ITileFilter& filter)
{
    sPoint chosen{-1, -1};
    int accepted = 0;
    for (sPoint p{0, 0}; m_map->Contains(p.x, p.y); p = m_map->NextPosition(p.x, p.y))
        if (filter.Accept(*m_map, p.x, p.y) && RandomInt(++accepted) == 0)
            chosen = p;
    return chosen;
}

bool cMapGenerator::PlaceEntranceLandmark(int kind)
{
    const sPoint p = PickRandomTile(EntranceFilter());
    if (m_map->Contains(p.x, p.y) && m_map->PlaceLandmark(p.x, p.y, kind))
        return true;
    ++m_wayInFailures;
    return false;
}

bool cMapGenerator::PlaceCairnAndEntrance()
{
    return PlaceEntranceLandmark(LANDMARK_CAIRN) && PlaceEntranceLandmark(LANDMARK_ENTRANCE);
}

bool cMapGenerator::ValidateMap() const
{
    const cTileMap& map = *m_map;
    for (const sPoint& mine : map.GetLandmarks(LANDMARK_MINE))
        if (map.GetTile(mine.x, mine.y)->type != TILE_MOUNTAIN)
            return false;
    cUnionFindGrid grid(map.GetWidth(), map.GetHeight());
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x) {
            if (map.GetTile(x, y)->type != TILE_DESERT)
                continue;
            for (int k = 0; k < kOrthogonalDirections; ++k) {
                const int nx = x + kNeighbourOffsets[k].x;
                const int ny = y + kNeighbourOffsets[k].y;
                if (map.GetTile(nx, ny)->HasProperty(TILE_PROPERTY_ROAD))
                    grid.Union(x, y, nx, ny);
            }
        }
    int desertSet = -1;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x) {
            if (map.GetTile(x, y)->type != TILE_DESERT)
                continue;
            const int set = grid.Find(x, y);
            if (desertSet >= 0 && set != desertSet)
                return false;
            desertSet = set;
        }
    return desertSet >= 0;
}

bool cMapGenerator::RunAttempts(const std::function<bool()>& attempt)
{
    m_attempts = 0;
    m_mostRanges = 0;
    const bool own = TryAttempts(attempt, kMaxMapAttempts);
    bool made = own;
    while (!made && LowerCounts())
        made = TryAttempts(attempt, kLoweredCountAttempts);
    if (!made)
        EnsureCairnAndEntrance();
    m_rangeLimit = INT_MAX;
    m_cityLimit = INT_MAX;
    return own;
}

bool cMapGenerator::TryAttempts(const std::function<bool()>& attempt, int count)
{
    m_wayInFailures = 0;
    for (int i = 0; i < count; ++i) {
        ++m_attempts;
        if (attempt())
            return true;
    }
    m_wayInWasMostlyMissing = 2 * m_wayInFailures > count;
    return false;
}

// One step towards a map the attempts can make, keeping as much of the level as may be. When most
// attempts found no place for the cairn or the entrance, the cities crowd the map's edge first: one city
// fewer than the last attempt placed, down to one. Otherwise the ranges did not fit or split the desert:
// one range fewer, at once no more than one attempt ever placed. False when nothing is left to lower.
bool cMapGenerator::LowerCounts()
{
    if (m_wayInWasMostlyMissing)
        return LowerCities() || LowerRanges();
    return LowerRanges() || LowerCities();
}

bool cMapGenerator::LowerRanges()
{
    const int ranges = std::min(m_params.mountains, m_rangeLimit);
    if (ranges <= 0)
        return false;
    m_rangeLimit = std::min(ranges - 1, m_mostRanges);
    return true;
}

bool cMapGenerator::LowerCities()
{
    const int cities = static_cast<int>(m_map->GetLandmarks(LANDMARK_CITY).size());
    if (cities <= 1)
        return false;
    m_cityLimit = cities - 1;
    return true;
}

// The level that follows relies on a first cairn and a first entrance; a kept map that lost them on the
// way gets them where the standard rules allow, else on any free open tile.
void cMapGenerator::EnsureCairnAndEntrance()
{
    static const cFreeOpenTileFilter fallback;
    if (!m_map->GetLandmarks(LANDMARK_CAIRN).empty() && !m_map->GetLandmarks(LANDMARK_ENTRANCE).empty())
        return;
    // The attempt may have ended before the border was known to the tiles.
    m_map->UpdateNeighbourInfo();
    for (const int kind : {LANDMARK_CAIRN, LANDMARK_ENTRANCE}) {
        if (!m_map->GetLandmarks(kind).empty() || PlaceEntranceLandmark(kind))
            continue;
        const sPoint p = PickRandomTile(fallback);
        if (m_map->Contains(p.x, p.y))
            m_map->PlaceLandmark(p.x, p.y, kind);
    }
}

bool cMapGenerator::GenerateRandomMap()
{
    return RunAttempts([this] { return RandomMapAttempt(); });
}

bool cMapGenerator::RandomMapAttempt()
{
    m_map->Reset();
    PlaceZarunBand();
    PlaceObelisk();
    if (!PlaceMountainPasses())
        return false;
    PlaceCities();
    PlaceTreasures();
    AssignTileValues();
    m_map->UpdateNeighbourInfo();
    if (!PlaceCairnAndEntrance())
        return false;
    m_map->UpdateNeighbourInfo();
    PlaceHints();
    PlaceForests();
    return ValidateMap();
}

bool cMapGenerator::GenerateBonusLevelMap()
{
    return RunAttempts([this] { return BonusLevelMapAttempt(); });
}

// Zarun land everywhere but one column and one row of desert.
bool cMapGenerator::BonusLevelMapAttempt()
{
    m_map->Reset();
    const int width = m_map->GetWidth();
    const int height = m_map->GetHeight();
    const int column = RandomInt(2);
    const int row = RandomInt(2);
    for (int y = row; y <= row + height - 2; ++y)
        for (int x = column; x <= column + width - 2; ++x)
            ChangeTileType(m_map->GetTile(x, y), TILE_ZARUN);
    const int obeliskX = column + RandomInt(width - 1);
    const int obeliskY = row + RandomInt(height - 1);
    m_map->PlaceLandmark(obeliskX, obeliskY, LANDMARK_OBELISK);
    PlaceCities();
    PlaceTreasures();
    m_map->UpdateNeighbourInfo();
    AssignTileValues();
    return PlaceCairnAndEntrance() && ValidateMap();
}

bool cMapGenerator::GenerateTutorialMap(int step)
{
    // Lessons past the last map step keep building the last step's map.
    step = std::clamp(step, 0, kLastTutorialStep);
    return RunAttempts([this, step] { return TutorialMapAttempt(step); });
}

bool cMapGenerator::TutorialMapAttempt(int step)
{
    m_map->Reset();
    PlaceTutorialZarun(step);
    m_map->UpdateNeighbourInfo();
    if (step >= kTutorialMountainsFrom && !PlaceMountainPasses())
        return false;
    PlaceCities(kTutorialCities[step]);
    if (step <= kTutorialExhaustedCitiesUpTo) {
        for (const sPoint& city : m_map->GetLandmarks(LANDMARK_CITY))
            m_map->GetTile(city.x, city.y)->flags |= TILE_EXHAUSTED;
    } else {
        if (step == kTutorialWeaponsStep)
            KeepOnlyLessonWeapons(m_params);
        PlaceTreasures();
    }
    AssignTileValues();
    m_map->UpdateNeighbourInfo();
    if (!PlaceCairnAndEntrance())
        return false;
    if (step == kTutorialSecondCairnStep)
        PlaceEntranceLandmark(LANDMARK_CAIRN);
    m_map->UpdateNeighbourInfo();
    PlaceHints(kTutorialHints[step]);
    return ValidateMap() && RevealTutorialTiles(step);
}

void cMapGenerator::PlaceTutorialZarun(int step)
{
    if (step == 0) {
        for (const sPoint& p : {sPoint{0, 0}, sPoint{1, 0}, sPoint{0, 1}, sPoint{1, 1}})
            if (m_map->Contains(p.x, p.y))
                ChangeTileType(m_map->GetTile(p.x, p.y), TILE_ZARUN);
        m_map->PlaceLandmark(0, 0, LANDMARK_OBELISK);
        return;
    }
    if (step != kTutorialBlockStep) {
        PlaceZarunBand();
        PlaceObelisk();
        return;
    }
    // The block's edge is drawn first (N, S, E, W), then its place along that edge.
    const int width = m_map->GetWidth();
    const int height = m_map->GetHeight();
    const int edge = RandomInt(kOrthogonalDirections);
    const bool alongRow = edge == DIR_N || edge == DIR_S;
    const int offset = RandomInt((alongRow ? width : height) - kTutorialBlockSize + 1);
    const sPoint corner = edge == DIR_N   ? sPoint{offset, 0}
                          : edge == DIR_S ? sPoint{offset, height - kTutorialBlockSize}
                          : edge == DIR_E ? sPoint{width - kTutorialBlockSize, offset}
                                          : sPoint{0, offset};
    for (int y = corner.y; y < corner.y + kTutorialBlockSize; ++y)
        for (int x = corner.x; x < corner.x + kTutorialBlockSize; ++x)
            if (m_map->Contains(x, y))
                ChangeTileType(m_map->GetTile(x, y), TILE_ZARUN);
    PlaceObelisk();
}

// What each early lesson shows of the map before the first move; false when the lesson's map does not
// teach what it should.
bool cMapGenerator::RevealTutorialTiles(int step)
{
    switch (step) {
    case 0:
        RevealTiles(*m_map, cAllTileFilter());
        return true;
    case 1: {
        const std::vector<sPoint>& cairns = m_map->GetLandmarks(LANDMARK_CAIRN);
        const std::vector<sPoint>& entrances = m_map->GetLandmarks(LANDMARK_ENTRANCE);
        if (cairns.empty() || entrances.empty())
            return false;
        const sPoint cairn = cairns.front();
        const int direction = BorderDirection(*m_map->GetTile(cairn.x, cairn.y));
        if (direction >= 0)
            RevealTiles(*m_map, cEdgeTileFilter(direction));
        const sPoint entrance = entrances.front();
        return cairn.x != entrance.x && cairn.y != entrance.y && AllRevealed(*m_map, cCityOrZarunFilter());
    }
    case 2:
        RevealTiles(*m_map, cCityOrZarunFilter());
        return true;
    case 3:
        RevealTiles(*m_map, cZarunFilter());
        return true;
    default:
        return true;
    }
}
