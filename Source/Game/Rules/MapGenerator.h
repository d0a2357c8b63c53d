#pragma once
// The map parameters of a level and the generator context that the game and the variants build maps with.

#include <cstdint>

class cTileMap;
class IRandomNumberStream;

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

class cMapGenerator
{
public:
    cMapGenerator(cTileMap* map, const sMapParams& params, IRandomNumberStream* random)
        : m_map(map), m_params(params), m_random(random)
    {
    }

    cTileMap* GetMap() const { return m_map; }
    sMapParams& GetParams() { return m_params; }
    IRandomNumberStream* GetRandom() const { return m_random; }
    // Where cairns and the entrance go; null for the standard entrance filter.
    void SetEntranceFilter(const ITileFilter* filter) { m_entranceFilter = filter; }
    const ITileFilter* GetEntranceFilter() const { return m_entranceFilter; }

private:
    cTileMap* m_map;
    sMapParams m_params;
    IRandomNumberStream* m_random;
    const ITileFilter* m_entranceFilter = nullptr;
};
