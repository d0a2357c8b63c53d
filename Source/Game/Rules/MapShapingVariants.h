#pragma once
// The rule variants that build their own level maps: an island inside a ring of water, the Nile crossing
// the desert, one block of zarun land in the middle, and extra cities on mountain ridges that add to
// mining.

#include "Game/Rules/BuiltInVariant.h"
#include "Game/Rules/MapGenerator.h"

class cTileMap;

// Where the island's cairns and entrance go: desert beside the water, away from cities, without landmark.
class cIslandEntranceFilter final : public ITileFilter
{
public:
    bool Accept(const cTileMap& map, int x, int y) const override;
};

// The land is an island inside a ring of zarun land drawn as water.
class IslandVariant final : public Variant::cBuiltInVariant<IslandVariant>
{
public:
    static constexpr const char* kName = "Island";

    int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator) override;
};

// A river of zarun land, two tiles wide, crosses the map from a point in one of its outer thirds.
class NileVariant final : public Variant::cBuiltInVariant<NileVariant>
{
public:
    static constexpr const char* kName = "Nile";

    int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator) override;
};

// Direction bits of the river's arms.
enum eNileDirection : int
{
    NILE_NORTH = 1,
    NILE_SOUTH = 2,
    NILE_EAST = 4,
    NILE_WEST = 8,
};

// The arms of the level's river: the scripted level's "north", "south", "east" and "west", else north and
// south.
int GetNileDirections(IMutableZarunGame* game);
// One river coordinate for a map side of n tiles, in one of the two outer thirds (two draws).
int DrawNileCoordinate(IRandomNumberStream* random, int sideLength);
// Carves the arms from the centre to the map's edge, two tiles wide, with the 2 x 2 block at the centre.
void CarveNile(cTileMap& map, sPoint centre, int directions);

// The water images of the river and the island's ring; the map border counts as water.
void SetNileTileImages(cTileMap& map);

// One 4 x 4 block of zarun land somewhere inside the map.
class CentralZarunVariant final : public Variant::cBuiltInVariant<CentralZarunVariant>
{
public:
    static constexpr const char* kName = "CentralZarun";

    int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator) override;
};

// Extra cities on mountain ridges; their people work as miners.
class MountainCityVariant final : public Variant::cBuiltInVariant<MountainCityVariant>
{
public:
    static constexpr const char* kName = "MountainCity";

    // The middle of a straight ridge: a mountain without landmark and without a city nearby whose mountain
    // neighbours lie exactly north and south, or exactly east and west.
    class cMountainCityFilter final : public ITileFilter
    {
    public:
        bool Accept(const cTileMap& map, int x, int y) const override;
    };

    int GenerateMap(IMutableZarunGame* game, cMapGenerator* generator) override;
};

// The mountain cities of a map: count times a ridge tile, or an ordinary city tile when no ridge is left.
void PlaceMountainCities(cMapGenerator& generator, int count);
