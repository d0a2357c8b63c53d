#pragma once
// The map parameters of a level and the generator context that the game and the variants build maps with.

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "Util/Geometry.h"

class cTileMap;
class IRandomNumberStream;
struct sTile;

struct sMapParams
{
    std::int32_t difficulty = 0;   // the level's difficulty value, integer part
    std::int32_t citiesMin = 4;
    std::int32_t citiesRange = 4;  // additional cities
    std::int32_t hints = -1;
    std::int32_t mountains = 1;
    std::int32_t forests = 0;
    std::int32_t minesMax = 100;
    std::int32_t reserved7 = 0;
    std::int32_t swords = 0;
    std::int32_t spears = 0;
    std::int32_t hammers = 0;
    std::int32_t reserved11 = 0;
    std::int32_t advisors = 0;
    std::int32_t smallLamps = 0;
    std::int32_t largeLamps = 0;
    std::int32_t gems = 0;
    std::int32_t saboteurs = 0;
    std::int32_t reserved17 = 0;
};
static_assert(sizeof(sMapParams) == 72);

const sMapParams& GetDefaultMapParams();

// Accepts or refuses a tile for a placement step.
class ITileFilter
{
public:
    virtual ~ITileFilter() = default;
    virtual bool Accept(const cTileMap& map, int x, int y) const = 0;
};

// Gives the tile a new type; the generator's own flag bits 0x10000 to 0x80000 go with the old one.
void ChangeTileType(sTile* tile, int type);

inline constexpr int kMaxMapAttempts = 1000;
// Attempts at each step of lowered counts once the level's own counts failed kMaxMapAttempts times.
inline constexpr int kLoweredCountAttempts = 100;

class cMapGenerator
{
public:
    // A null stream draws from the rules' own stream.
    cMapGenerator(cTileMap* map, const sMapParams& params, IRandomNumberStream* random)
        : m_map(map), m_params(params), m_random(random)
    {
    }

    cTileMap* GetMap() const { return m_map; }
    sMapParams& GetParams() { return m_params; }
    const sMapParams& GetParams() const { return m_params; }
    IRandomNumberStream* GetRandom() const { return m_random; }
    // Where cairns and the entrance go; null for the standard entrance filter.
    void SetEntranceFilter(const ITileFilter* filter) { m_entranceFilter = filter; }
    const ITileFilter* GetEntranceFilter() const { return m_entranceFilter; }

    // Runs a whole-map attempt (true when it made a map) up to kMaxMapAttempts times; true when one
    // succeeded. When none did, a level would start on a map that lacks what the attempt failed to place,
    // so the attempts go on with the mountain ranges or the cities that crowd the map lowered step by step
    // (LowerCounts), each step up to kLoweredCountAttempts times, until one succeeds; false then. When even
    // the lowest counts fail, the last attempt's map is kept, given a cairn and an entrance wherever they
    // still fit. The draws of a successful first run are those of the attempts alone.
    bool RunAttempts(const std::function<bool()>& attempt);
    // The whole-map generators, by RunAttempts.
    bool GenerateRandomMap();
    bool GenerateBonusLevelMap();
    // Step: the tutorial's lesson, 0 to 11; later lessons build the last step's map.
    bool GenerateTutorialMap(int step);
    // Attempts the last generator made.
    int GetAttemptCount() const { return m_attempts; }

    // Every mine on a mountain and all desert joined by roadable tiles.
    bool ValidateMap() const;

    // Placement steps. A count below 0 takes the map parameter of that name.
    // A uniform choice among the accepted tiles in one row-order pass; (-1, -1) when none is accepted.
    sPoint PickRandomTile(const ITileFilter& filter);
    void PlaceZarunBand();
    bool PlaceObelisk();
    bool PlaceMountainRange();
    bool PlaceMountainPasses();
    // (-1, -1) picks a random valid city tile. False when no city was placed.
    bool PlaceCity(int x = -1, int y = -1);
    // The number of cities placed.
    int PlaceCities(int count = -1);
    void PlaceTreasures();
    void AssignTileValues();
    void PlaceHints(int count = -1);
    void PlaceForests(int count = -1);
    // A cairn (4) or the entrance (5) on a tile of the entrance filter; false when none qualifies.
    bool PlaceEntranceLandmark(int kind);
    // A cairn and then, when it found a tile, the entrance.
    bool PlaceCairnAndEntrance();

private:
    float Random();
    int RandomInt(int count);
    const ITileFilter& EntranceFilter() const;
    bool TryAttempts(const std::function<bool()>& attempt, int count);
    bool LowerCounts();
    bool LowerRanges();
    bool LowerCities();
    bool RandomMapAttempt();
    bool BonusLevelMapAttempt();
    bool TutorialMapAttempt(int step);
    void PlaceTutorialZarun(int step);
    bool RevealTutorialTiles(int step);
    void EnsureCairnAndEntrance();
    void Shuffle(std::vector<sPoint>& cities);
    void PlaceRangeMines(const sPoint* path);
    bool CutPass(const sPoint* path, int pattern);

    cTileMap* m_map;
    sMapParams m_params;
    IRandomNumberStream* m_random;
    const ITileFilter* m_entranceFilter = nullptr;
    int m_attempts = 0;
    // The counts of lowered attempts: no more mountain ranges, no more cities on the map.
    int m_rangeLimit = INT_MAX;
    int m_cityLimit = INT_MAX;
    // The most ranges one attempt placed.
    int m_mostRanges = 0;
    // The cairns and entrances that found no tile in the current run of attempts, and whether most
    // attempts of the last failed run ended so.
    int m_wayInFailures = 0;
    bool m_wayInWasMostlyMissing = false;
};
