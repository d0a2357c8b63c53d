/*
 * Checks the variants that shape the map: the river, the island, the central block and the
 * mountain cities. Most tests build a small map by hand, refresh its neighbour info and then ask a
 * filter, an image or an event handler for its answer; others let a variant generate the map and
 * check the properties that hold whatever was drawn. The expected values assume a map of 10 x 10
 * tiles with y growing to the south. Tiles changed by hand need UpdateNeighbourInfo before
 * anything that looks at the tiles around them.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "Game/Rules/MapShapingVariants.h"
#include "Game/Rules/TileFilters.h"
#include "VariantEffectsFixture.h"

namespace
{
using Cells = std::set<std::pair<int, int>>;

// Collects the coordinates as (x, y) pairs. The set orders them by x and then y, so its first
// element is the top left tile when the water is one rectangle.
Cells ZarunCells(const cTileMap& map)
{
    Cells cells;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (map.GetTile(x, y)->type == TILE_ZARUN)
                cells.insert({x, y});
    return cells;
}

class MapShapingTest : public VariantEffectsTest
{
protected:
    // A generator over the level's map with the default parameters and the test's stream.
    cMapGenerator Generator() { return cMapGenerator(&Map(), GetDefaultMapParams(), &random); }

    // Both corners are included, so equal corners give a single tile. The neighbour info is left
    // as it was; the caller refreshes it once the last tile is set.
    void MakeZarun(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                Tile(x, y).type = TILE_ZARUN;
    }
};

// --- the Nile ---

TEST_F(MapShapingTest, TheRiverRunsFromTheCentreAlongEachArmTwoTilesWide)
{
    struct
    {
        int directions;
        // The arms leave out those tiles of the block that the directions alone don't explain:
        // going west from x = 3 gives columns 0 to 3, and column 4 is wet only through the block.
        Cells arms;  // besides the 2 x 2 block at the centre (3, 4)
    } cases[] = {
        {NILE_EAST, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4},
                     {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}},
        {NILE_WEST, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}}},
        {NILE_NORTH | NILE_SOUTH, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9},
                                   {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 9}}},
    };
    for (const auto& c : cases) {
        Map().Reset();
        CarveNile(Map(), {3, 4}, c.directions);
        Cells expected = c.arms;
        // The block's fourth tile, (3, 4), is already in each list; the set ignores the tiles that
        // an arm has in common with the block.
        expected.insert({{4, 4}, {3, 5}, {4, 5}});
        EXPECT_EQ(ZarunCells(Map()), expected) << c.directions;
    }
}

TEST_F(MapShapingTest, TheRiverArmsComeFromTheScriptedLevelElseNorthAndSouth)
{
    // Asked before any script level is set, this covers the default without attributes.
    EXPECT_EQ(GetNileDirections(game.get()), NILE_NORTH | NILE_SOUTH);
    struct
    {
        // Any value other than 0 turns an arm on, as the 2 for west shows, and the case of the
        // name doesn't matter. When no arm is left on, the answer falls back to north and south.
        // The 15 is the four direction bits together.
        std::initializer_list<std::pair<const char*, int>> attributes;
        int directions;
    } cases[] = {
        {{}, NILE_NORTH | NILE_SOUTH},
        {{{"east", 1}}, NILE_EAST},
        {{{"north", 0}, {"west", 2}}, NILE_WEST},
        {{{"north", 0}, {"south", 0}}, NILE_NORTH | NILE_SOUTH},
        {{{"NORTH", 1}, {"east", 1}, {"south", 1}, {"west", 1}}, 15},
    };
    for (const auto& c : cases) {
        UseScriptLevel(c.attributes);
        EXPECT_EQ(GetNileDirections(game.get()), c.directions);
    }
}

TEST_F(MapShapingTest, TheRiverCoordinateLiesInAnOuterThird)
{
    // The first draw picks a distance from 1 to 3 and the second the side, with 0.5 already on the
    // far side. The far results mirror the near ones as 8 minus the coordinate: 1 becomes 7 and 3
    // becomes 5. As the river also covers the next tile, 1 and 7 both leave one tile free at the
    // border.
    struct
    {
        float first;
        float second;
        int expected;
    } cases[] = {
        {0.0f, 0.0f, 1}, {0.99f, 0.4f, 3}, {0.0f, 0.5f, 7}, {0.99f, 0.6f, 5},
    };
    for (const auto& c : cases) {
        // The order matters: the distance is drawn before the side.
        random.Queue({c.first, c.second});
        EXPECT_EQ(DrawNileCoordinate(&random, 10), c.expected) << c.first << " " << c.second;
    }
}

TEST_F(MapShapingTest, WaterImagesNameTheLandAroundEachTile)
{
    // A lake of 3 x 3 with its NE diagonal on land, a lone pool, a strip along the north border and the
    // obelisk in the lake's centre.
    MakeZarun(4, 4, 6, 6);
    Tile(6, 4).type = TILE_DESERT;
    MakeZarun(5, 5, 5, 5);
    Map().PlaceLandmark(5, 5, LANDMARK_OBELISK);
    Tile(1, 8).type = TILE_ZARUN;
    MakeZarun(0, 0, 1, 0);
    Tile(5, 4).type = TILE_ZARUN;
    Map().UpdateNeighbourInfo();
    SetNileTileImages(Map());

    EXPECT_EQ(Overlay(-1, -1, 1), "desert_plain");
    // The obelisk's tile has its picture in layer 4 and its glow in layer 7, and layer 2, which
    // holds the water elsewhere, stays empty. The land lies to the north-east at (6, 4), so the
    // name says SW.
    EXPECT_EQ(Overlay(5, 5, 4), "tile_nile_obelisk_corner_SW");
    EXPECT_EQ(Overlay(5, 5, 7), "tile_nile_obelisk_glow_corner_SW");
    EXPECT_EQ(Overlay(5, 5, 2), "");
    // Land on all four sides puts every letter in the name, in the order N, S, E, W.
    EXPECT_EQ(Overlay(1, 8, 2), "tile_nile_NSEW");
    EXPECT_EQ(Overlay(1, 8, 7), "tile_nile_glow_NSEW");
    // The border counts as water: (0, 0) has land only to the south, (1, 0) to the south and east.
    EXPECT_EQ(Overlay(0, 0, 2), "tile_nile_S");
    EXPECT_EQ(Overlay(1, 0, 2), "tile_nile_SE");
    // (5, 4) has the land corner (6, 4) east of it.
    EXPECT_EQ(Overlay(5, 4, 2), "tile_nile_NE");
    // (6, 5) has land to the north at (6, 4) and to the east at (7, 5).
    EXPECT_EQ(Overlay(6, 5, 2), "tile_nile_NE");
    EXPECT_EQ(Overlay(3, 3, 2), "");
}

// The same lake as above without the obelisk: the corner name now goes to the ordinary water layer
// 2, with its glow in layer 7.
TEST_F(MapShapingTest, ATileSurroundedByWaterWithOneLandCornerNamesTheOppositeCorner)
{
    MakeZarun(4, 4, 6, 6);
    Tile(6, 4).type = TILE_DESERT;
    Map().UpdateNeighbourInfo();
    SetNileTileImages(Map());
    EXPECT_EQ(Overlay(5, 5, 2), "tile_nile_corner_SW");
    EXPECT_EQ(Overlay(5, 5, 7), "tile_nile_glow_corner_SW");
}

TEST_F(MapShapingTest, TheNileMapHasItsRiverImagesAndAWayIn)
{
    cMapGenerator generator = Generator();
    // GenerateMap returns 0 on success; the checks below would mean nothing on a failed map.
    ASSERT_EQ(UseLevelVariant("Nile")->GenerateMap(game.get(), &generator), 0);
    const Cells water = ZarunCells(Map());
    // Without a script level the river runs north and south, so two columns of ten tiles are the
    // least it can cover.
    EXPECT_GE(water.size(), 10u + 10u);
    for (const auto& [x, y] : water) {
        const bool obelisk = Tile(x, y).landmark == LANDMARK_OBELISK;
        // The obelisk may stand on the water, and its tile then carries its image in layer 4
        // instead of 2. Only the prefix is compared, as the rest depends on the land around the
        // tile.
        EXPECT_EQ(Overlay(x, y, obelisk ? 4 : 2).rfind(obelisk ? "tile_nile_obelisk_" : "tile_nile_", 0), 0u);
        EXPECT_FALSE(Overlay(x, y, 7).empty());
    }
    EXPECT_EQ(Map().GetLandmarks(LANDMARK_OBELISK).size(), 1u);
    EXPECT_EQ(Map().GetLandmarks(LANDMARK_CAIRN).size(), 1u);
    EXPECT_EQ(Map().GetLandmarks(LANDMARK_ENTRANCE).size(), 1u);
}

TEST_F(MapShapingTest, TheNileAndTheIslandTreatTheBorderAsWater)
{
    for (const char* name : {"Nile", "Island"}) {
        UseLevelVariant(name);
        Map().Reset();
        Map().UpdateNeighbourInfo();
        // After the reset there is no water on the map, so the bits below can come only from the
        // border. The event is raised after the neighbour info is rebuilt, so it works on fresh
        // masks.
        game->RaiseEvent(GetGameEventNames().EnforceMapInvariants, -1, -1, 0, 0);
        // The corner meets the border to the north and west, which gives two bits; (9, 5) meets it
        // only to the east, which gives the 4. An inner tile gets none.
        EXPECT_EQ(Tile(0, 0).neighbourTypeMasks[TILE_ZARUN], 1 | 8) << name;
        EXPECT_EQ(Tile(9, 5).neighbourTypeMasks[TILE_ZARUN], 4) << name;
        EXPECT_EQ(Tile(5, 5).neighbourTypeMasks[TILE_ZARUN], 0) << name;
    }
}

// --- the island ---

TEST_F(MapShapingTest, TheIslandLiesInsideARingOfWaterWithItsWayInBesideIt)
{
    cMapGenerator generator = Generator();
    ASSERT_EQ(UseLevelVariant("Island")->GenerateMap(game.get(), &generator), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (x == 0 || y == 0 || x == 9 || y == 9) {
                EXPECT_EQ(Tile(x, y).type, TILE_ZARUN) << x << "," << y;
            }
    const cIslandEntranceFilter filter;
    for (const int kind : {LANDMARK_CAIRN, LANDMARK_ENTRANCE}) {
        ASSERT_EQ(Map().GetLandmarks(kind).size(), 1u);
        // A copy, because removing the landmark changes the list that front() refers to.
        const sPoint p = Map().GetLandmarks(kind).front();
        // The filter refuses a tile that holds a landmark, so the landmark is lifted for the
        // question and put back before the next kind is looked up.
        Map().RemoveLandmark(p.x, p.y);
        EXPECT_TRUE(filter.Accept(Map(), p.x, p.y)) << kind;
        Map().PlaceLandmark(p.x, p.y, kind);
    }
    // The generator must still hold the island's filter after GenerateMap has returned, so that
    // later entrance choices follow the same rule.
    EXPECT_NE(dynamic_cast<const cIslandEntranceFilter*>(generator.GetEntranceFilter()), nullptr);

    // The water is drawn when the level is ready to start.
    EXPECT_EQ(Overlay(0, 0, 2), "");
    game->RaiseEvent(GetGameEventNames().ReadyToStartExplorePhase, -1, -1, 1, 1);
    EXPECT_EQ(Overlay(0, 0, 2).rfind("tile_nile_", 0), 0u);
}

TEST_F(MapShapingTest, TheIslandWayInIsDesertBesideTheWaterAwayFromCitiesAndLandmarks)
{
    MakeZarun(0, 0, 9, 0);
    AddCity(5, 3, 20.0f);
    Map().PlaceLandmark(8, 1, LANDMARK_MINE);
    Tile(2, 1).type = TILE_MOUNTAIN;
    Map().UpdateNeighbourInfo();
    const cIslandEntranceFilter filter;
    // (2, 1) is a mountain, (8, 1) holds the mine, (1, 2) is a row away from the water and (0, 0)
    // is water itself. (5, 2) touches the city but is also away from the water. (9, 1) is accepted
    // right beside the mine, so a landmark rules out its own tile and not the one next to it.
    struct
    {
        int x, y;
        bool accepted;
    } cases[] = {
        {1, 1, true}, {2, 1, false}, {5, 2, false}, {8, 1, false}, {1, 2, false}, {0, 0, false}, {9, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter.Accept(Map(), c.x, c.y), c.accepted) << c.x << "," << c.y;
}

// --- the central block ---

TEST_F(MapShapingTest, TheCentralZarunIsOneFourByFourBlockInsideTheMap)
{
    cMapGenerator generator = Generator();
    ASSERT_EQ(UseLevelVariant("CentralZarun")->GenerateMap(game.get(), &generator), 0);
    const Cells water = ZarunCells(Map());
    ASSERT_EQ(water.size(), 16u);
    // The smallest x and then the smallest y, which is the block's top left corner.
    const auto [x0, y0] = *water.begin();
    EXPECT_GE(x0, 1);
    EXPECT_GE(y0, 1);
    // The block spans x0 to x0 + 3, so a limit of 8 keeps the last column and row, 9, dry.
    EXPECT_LE(x0 + 3, 8);
    EXPECT_LE(y0 + 3, 8);
    // Sixteen tiles in total and sixteen found inside this square mean that no water lies outside
    // it.
    for (int y = y0; y < y0 + 4; ++y)
        for (int x = x0; x < x0 + 4; ++x)
            EXPECT_EQ(water.count({x, y}), 1u);
    EXPECT_TRUE(generator.ValidateMap());
}

// --- the mountain cities ---

TEST_F(MapShapingTest, MountainCitiesStandInTheMiddleOfStraightRidges)
{
    for (int y = 2; y <= 4; ++y)
        Tile(2, y).type = TILE_MOUNTAIN;
    for (int x = 5; x <= 7; ++x)
        Tile(x, 7).type = TILE_MOUNTAIN;
    Tile(6, 6).type = TILE_MOUNTAIN;  // bends the second ridge
    Map().PlaceLandmark(5, 7, LANDMARK_MINE);
    Map().UpdateNeighbourInfo();
    const MountainCityVariant::cMountainCityFilter filter;
    // Only (2, 3) has a mountain on both sides in one line. (2, 2) and (2, 4) are the ends of that
    // ridge, (6, 7) has the extra mountain to its north, (5, 7) is an end and holds the mine, and
    // (3, 3) is desert.
    struct
    {
        int x, y;
        bool accepted;
    } cases[] = {{2, 3, true}, {2, 2, false}, {2, 4, false}, {6, 7, false}, {5, 7, false}, {3, 3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(filter.Accept(Map(), c.x, c.y), c.accepted) << c.x << "," << c.y;

    // The city touches (2, 3) only diagonally, and that is already too near.
    AddCity(3, 4, 20.0f);
    Map().UpdateNeighbourInfo();
    EXPECT_FALSE(filter.Accept(Map(), 2, 3)) << "a city nearby";
}

TEST_F(MapShapingTest, MountainCitiesGoToRidgesThenToOrdinaryCityTiles)
{
    // A ridge of three has one middle tile, so it has room for just one of the two cities asked
    // for below.
    for (int y = 2; y <= 4; ++y)
        Tile(2, y).type = TILE_MOUNTAIN;
    cMapGenerator generator = Generator();
    PlaceMountainCities(generator, 2);
    const std::vector<sPoint>& cities = Map().GetLandmarks(LANDMARK_CITY);
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(cities[0], (sPoint{2, 3}));
    EXPECT_EQ(Tile(2, 3).value, 10.0f);
    EXPECT_EQ(Tile(cities[1].x, cities[1].y).type, TILE_DESERT) << "no ridge left";

    // The reset also removes the ridge, so the large request further down can use ordinary city
    // tiles only.
    Map().Reset();
    PlaceMountainCities(generator, 0);
    EXPECT_TRUE(Map().GetLandmarks(LANDMARK_CITY).empty());

    // A scripted count far beyond the map's room ends when no city tile is left.
    PlaceMountainCities(generator, 2000000000);
    EXPECT_GE(Map().GetLandmarks(LANDMARK_CITY).size(), 4u);
    // PickRandomTile answers (-1, -1) when no tile passes the filter, which shows that the placing
    // stopped because the map was full.
    EXPECT_EQ(generator.PickRandomTile(cValidCityFilter()), (sPoint{-1, -1}));
}

TEST_F(MapShapingTest, TheMountainCityMapCountsItsScriptedMountainCities)
{
    struct
    {
        int mountainCities;
    } cases[] = {{0}, {2}};
    for (const auto& c : cases) {
        UseScriptLevel({{"mountain_cities", c.mountainCities}});
        cMapGenerator generator = Generator();
        ASSERT_EQ(UseLevelVariant("MountainCity")->GenerateMap(game.get(), &generator), 0);
        int onMountains = 0;
        for (const sPoint& city : Map().GetLandmarks(LANDMARK_CITY))
            onMountains += Tile(city.x, city.y).type == TILE_MOUNTAIN ? 1 : 0;
        // An upper limit and not an equality: a city that finds no ridge goes to an ordinary tile
        // instead. The next check still demands at least one on a mountain when the script asks
        // for some, and none when it asks for 0.
        EXPECT_LE(onMountains, c.mountainCities);
        EXPECT_EQ(onMountains > 0, c.mountainCities > 0);
        EXPECT_TRUE(generator.ValidateMap());
    }
}

TEST_F(MapShapingTest, RevealedMountainCitiesMineAndGrowingOnesAddMiners)
{
    UseLevelVariant("MountainCity");
    for (int y = 2; y <= 4; ++y)
        Tile(2, y).type = TILE_MOUNTAIN;
    AddCity(2, 3, 12.5f);
    Tile(7, 7).type = TILE_MOUNTAIN;
    AddCity(7, 7, 30.0f);  // hidden
    AddCity(5, 5, 40.0f);  // in the desert
    Tile(5, 5).flags |= TILE_REVEALED;
    const auto& ev = GetGameEventNames();

    Tile(2, 3).flags |= TILE_REVEALED;
    // The fields are name, x, y, amount and value. The one revealed mountain city, of size 12.5,
    // adds its whole part 12 to both: 30 + 12 = 42 and 3 + 12 = 15. The hidden city and the desert
    // city add nothing.
    sGameEvent rate{ev.ComputeMiningRate, -1, -1, 3, 30};
    game->RaiseAndReadBack(rate);
    EXPECT_EQ(rate.value, 42);
    EXPECT_EQ(rate.amount, 15);

    // Hidden again, so that the two RevealTile calls below really uncover a tile.
    Tile(2, 3).flags &= ~TILE_REVEALED;
    Tile(5, 5).flags &= ~TILE_REVEALED;
    // The log position is taken first, so that only events raised after it are counted.
    const int start = LogSize();
    game->RevealTile(2, 3);
    game->RevealTile(5, 5);
    const std::vector<sGameEvent> miners = Logged("AddMiners", start);
    ASSERT_EQ(miners.size(), 1u);
    EXPECT_EQ(miners[0].x, 2);
    EXPECT_EQ(miners[0].amount, 12);
    EXPECT_EQ(miners[0].value, 12);

    // Of the three growths only the first adds miners, with its own amount and value. The second
    // has an amount of 0 and the third belongs to the desert city.
    const int growth = LogSize();
    for (const sGameEvent& grow : {sGameEvent{ev.GrowCity, 2, 3, 2, 14}, sGameEvent{ev.GrowCity, 2, 3, 0, 12},
                                   sGameEvent{ev.GrowCity, 5, 5, 3, 43}})
        game->RaiseEvent(grow.name, grow.x, grow.y, grow.amount, grow.value);
    const std::vector<sGameEvent> grown = Logged("AddMiners", growth);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_EQ(grown[0].amount, 2);
    EXPECT_EQ(grown[0].value, 14);
}
} // namespace
