/*
 * Checks the map generator step by step and then as a whole: the random pick, zarun land, cities,
 * treasures, tile values, hints, mountain ranges, validation, cairn and entrance, and the finished
 * random, bonus and tutorial maps. Steps are called singly on a small map with queued draws, so
 * that the resulting tiles can be worked out by hand. Many seeds are used where only the shape of
 * the result is fixed. The generator writes to a map owned by the test, which is where the results
 * are read. Steps build on one another, so a test that calls one alone first supplies what it
 * reads, such as landmarks or up-to-date neighbour data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "Game/Rules/MapGenerator.h"
#include "Game/Rules/TileFilters.h"
#include "Game/Rules/TileMap.h"
#include "RulesFixture.h"

namespace
{
// Draws 0.99 keep the first accepted tile of every pick, draws 0.0 the last.
constexpr float kKeepFirst = 0.99f;
// The k-th accepted tile replaces the choice when int(draw x k) is 0. With 0.99 that happens only
// for k = 1, as int(0.99 x 2) is already 1; with 0.0 it happens for every k.
constexpr float kKeepLast = 0.0f;

// Owns the map, the parameters and the random source that the generator works with. The size can
// be changed by a derived fixture; it is 10 x 10 otherwise.
class MapGeneratorTest : public testing::Test
{
protected:
    explicit MapGeneratorTest(int width = 10, int height = 10) : map(width, height) {}

    // Built on the first call, so a test sets `params` before it. Tests that go through several
    // sets of parameters make a generator of their own for each.
    cMapGenerator& Generator()
    {
        if (!m_generator)
            m_generator = std::make_unique<cMapGenerator>(&map, params, &random);
        return *m_generator;
    }
    sTile& Tile(int x, int y) { return *map.GetTile(x, y); }
    // Takes a plain function pointer, so the lambdas passed in cannot capture anything.
    int CountTiles(bool (*test)(const sTile&)) const
    {
        int count = 0;
        for (int y = 0; y < map.GetHeight(); ++y)
            for (int x = 0; x < map.GetWidth(); ++x)
                count += test(*map.GetTile(x, y)) ? 1 : 0;
        return count;
    }
    // Queues more draws than a step may need where the number of accepted tiles is not worth
    // counting.
    void QueueRepeated(float value, int count)
    {
        for (int i = 0; i < count; ++i)
            random.Queue({value});
    }

    cTileMap map;
    sMapParams params = GetDefaultMapParams();
    cScriptedRandom random;

private:
    // Declared last and so destroyed first, while the map and the random source it points to still
    // exist.
    std::unique_ptr<cMapGenerator> m_generator;
};

class OddFilter : public ITileFilter
{
public:
    bool Accept(const cTileMap&, int x, int y) const override { return (x + y) % 2 == 1; }
};

TEST_F(MapGeneratorTest, PickRandomTileDrawsOncePerAcceptedTile)
{
    cTileMap small(3, 2);  // accepted in row order: (1, 0), (0, 1), (2, 1)
    cMapGenerator generator(&small, params, &random);
    // k = 1 keeps (1, 0); k = 2: int(0.6 x 2) = 1 keeps it; k = 3: int(0.3 x 3) = 0 takes (2, 1).
    random.Queue({0.5f, 0.6f, 0.3f});
    EXPECT_EQ(generator.PickRandomTile(OddFilter()), (sPoint{2, 1}));
    EXPECT_EQ(random.draws, 3);

    random.draws = 0;
    // A fresh map is all desert, so nothing is accepted. The answer is a point outside the map,
    // and no draw is spent on it.
    EXPECT_EQ(generator.PickRandomTile(cZarunTileFilter()), (sPoint{-1, -1}));
    EXPECT_EQ(random.draws, 0);
}

TEST_F(MapGeneratorTest, ZarunBandGrowsWithDifficultyAgainstOneEdge)
{
    // Only the length along the edge grows: 3 x 3 at difficulty 0, 4 x 3 at 12 and 5 x 3 at 20,
    // and 95 adds nothing more.
    const struct
    {
        int difficulty;
        // Four directions share the first draw, int(draw x 4) giving north, south, east and west
        // in this order. The second draw sets how far the centre moves from the start.
        float direction, offset;
        int minX, maxX, minY, maxY;
    } cases[] = {
        // E: start (1, 1), r = int(0.45 x 10) - 1 = 3, centre (4, 1), depth south from row 0.
        {0, 0.5f, 0.45f, 3, 5, 0, 2},
        {12, 0.5f, 0.45f, 3, 6, 0, 2},
        {20, 0.5f, 0.45f, 2, 6, 0, 2},
        {95, 0.5f, 0.45f, 2, 6, 0, 2},
        // N: start (8, 8), r = 5 - 1, centre (8, 4), against the east edge.
        {0, 0.0f, 0.5f, 7, 9, 3, 5},
        // S: start (1, 1), centre (1, 5), against the west edge.
        {12, 0.25f, 0.5f, 0, 2, 4, 7},
        // W: start (8, 8), centre (4, 8), against the south edge.
        {20, 0.75f, 0.5f, 2, 6, 7, 9},
    };
    for (const auto& c : cases) {
        map.Reset();
        params.difficulty = c.difficulty;
        // Made anew for each case because the difficulty has changed.
        cMapGenerator generator(&map, params, &random);
        random.Queue({c.direction, c.offset});
        generator.PlaceZarunBand();
        int zarun = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inBlock = x >= c.minX && x <= c.maxX && y >= c.minY && y <= c.maxY;
                EXPECT_EQ(map.GetTile(x, y)->type == TILE_ZARUN, inBlock) << c.difficulty << ": " << x << ", " << y;
                zarun += inBlock ? 1 : 0;
            }
        // The sum counts only tiles on the map, so it matches the full area only if the whole
        // block fits. The test below covers a block that does not.
        EXPECT_EQ(zarun, (c.maxX - c.minX + 1) * (c.maxY - c.minY + 1));
    }
}

TEST_F(MapGeneratorTest, ZarunBandIsCutByTheMapEdge)
{
    // N with r = -1: the centre is (8, 9) and the block's far end lies outside.
    random.Queue({0.0f, 0.0f});
    Generator().PlaceZarunBand();
    // The 3 x 3 block round (8, 9) covers rows 8 to 10. Row 10 does not exist, which leaves 3 x 2
    // tiles.
    EXPECT_EQ(CountTiles([](const sTile& t) { return t.type == TILE_ZARUN; }), 6);
}

TEST_F(MapGeneratorTest, CityPopulationFollowsItsFormula)
{
    const struct
    {
        int difficulty;
        // The first four draws become factors from 0 to 4, multiplied in pairs: 0.5, 0.25, 0.8 and
        // 0.3 give 2, 1, 4 and 1. A draw of 1.0 would give 5 and has to be held at 4.
        float draws[5];  // r1, r2, r3, r4, then the spread
        float population;
    } cases[] = {
        {0, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 10.0f},
        {0, {0.99f, 0.99f, 0.99f, 0.99f, 0.99f}, 47.0f},  // 4 x 4 + 4 x 4 + 10 + 0 + 5
        {0, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, 47.0f},       // a draw of 1.0 stays inside the range
        {7, {0.5f, 0.25f, 0.8f, 0.3f, 0.5f}, 29.0f},      // 1 x 4 + 1 x 2 + 10 + 7 + 6
        {100, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 110.0f},
        {116, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 125.0f},
    };
    for (const auto& c : cases) {
        map.Reset();
        params.difficulty = c.difficulty;
        cMapGenerator generator(&map, params, &random);
        random.draws = 0;
        for (const float draw : c.draws)
            random.Queue({draw});
        ASSERT_TRUE(generator.PlaceCity(4, 4));
        EXPECT_EQ(Tile(4, 4).value, c.population) << c.difficulty;
        // Five draws whatever the result, even when the cap of 125 cuts the population (10 + 116 =
        // 126).
        EXPECT_EQ(random.draws, 5);
    }
    EXPECT_EQ(Tile(4, 4).landmark, LANDMARK_CITY);
    EXPECT_TRUE(Tile(4, 4).HasFlag(TILE_ROAD));
    EXPECT_EQ(Tile(4, 4).cityCount, 1);
    // The count covers the tile itself and its eight neighbours, diagonals included; (2, 4) is two
    // columns away.
    EXPECT_EQ(Tile(3, 5).cityCount, 1);
    EXPECT_EQ(Tile(2, 4).cityCount, 0);
    // No second landmark on a tile, none outside, and no draw for either.
    random.draws = 0;
    EXPECT_FALSE(Generator().PlaceCity(4, 4));
    EXPECT_FALSE(Generator().PlaceCity(10, 4));
    EXPECT_EQ(random.draws, 0);
}

TEST_F(MapGeneratorTest, CityCountComesFromTheParametersAndStopsWhenNoTileIsLeft)
{
    // cities_min 4 + int(0.99 x 3) + int(0.99 x 3) with a range of 4.
    random.Queue({0.99f, 0.99f});
    // Only the two draws for the count are queued. Which tiles the cities take does not matter
    // here.
    EXPECT_EQ(Generator().PlaceCities(), 8);
    EXPECT_EQ(map.GetLandmarks(LANDMARK_CITY).size(), 8u);

    // The first tiles of a 3 x 3 map: the bottom-right corner never takes a city.
    cTileMap small(3, 3);
    cMapGenerator generator(&small, params, &random);
    QueueRepeated(kKeepFirst, 50);
    // An explicit count replaces the one from the parameters. Cities may not touch, so on this map
    // only the corners are possible; three are filled, and the last two requests find no tile.
    EXPECT_EQ(generator.PlaceCities(5), 3);
    EXPECT_EQ(small.GetLandmarks(LANDMARK_CITY), (std::vector<sPoint>{{0, 0}, {2, 0}, {0, 2}}));
}

TEST_F(MapGeneratorTest, SpecialItemsGoFromTheEndAndEndTheStepAtTheFirstCity)
{
    for (const int x : {1, 4, 7})
        map.PlaceLandmark(x, 1, LANDMARK_CITY);
    params.advisors = 1;
    params.smallLamps = 1;
    params.largeLamps = 1;
    params.gems = 1;
    // Four special items for three cities: the gem finds no city left, and the step ends there,
    // before any sword is handed out.
    params.swords = 2;
    QueueRepeated(kKeepLast, 3);  // the shuffle leaves the order
    Generator().PlaceTreasures();
    std::map<int, int> kindAtX;
    for (const sCityItem& item : map.GetCityItems())
        kindAtX[item.x] = item.kind;
    EXPECT_EQ(kindAtX, (std::map<int, int>{{7, ITEM_ADVISOR}, {4, ITEM_SMALL_LAMP}, {1, ITEM_LARGE_LAMP}}));
    // One draw per city for the single shuffle. The weapons would have shuffled again, so this
    // also shows that they were not reached.
    EXPECT_EQ(random.draws, 3);
}

TEST_F(MapGeneratorTest, WeaponsGoToCitiesWithoutSpecialItemsReshuffledPerKind)
{
    for (const int x : {1, 3, 5, 7})
        map.PlaceLandmark(x, 1, LANDMARK_CITY);
    params.advisors = 1;
    params.swords = 2;
    // A kind with a count of 0 is passed over before its shuffle, so it takes no draws.
    params.spears = 0;
    params.hammers = 1;
    QueueRepeated(kKeepLast, 4 + 3);  // the first shuffle and the swords' keep the order
    // The hammers' shuffle swaps the first and the last of the three cities left.
    random.Queue({0.99f, 0.0f, 0.0f});
    Generator().PlaceTreasures();
    std::vector<std::vector<int>> items;  // x, kind
    for (const sCityItem& item : map.GetCityItems())
        items.push_back({item.x, item.kind});
    // The advisor was placed first but is listed last: the map keeps its items in the order of
    // their tiles, not of their placing.
    const std::vector<std::vector<int>> expected = {
        {1, ITEM_SWORD}, {3, ITEM_SWORD}, {5, ITEM_HAMMER}, {7, ITEM_ADVISOR}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(random.draws, 10);  // no shuffle for the spears
}

TEST_F(MapGeneratorTest, TreasuresUseAtMostThirtyTwoCities)
{
    cTileMap wide(40, 40);
    // Columns are 8 apart and rows 4 apart, five columns of eight cities, so all 40 stand clear of
    // each other.
    for (int i = 0; i < 40; ++i)
        wide.PlaceLandmark(i / 8 * 8 + 1, i % 8 * 4 + 1, LANDMARK_CITY);
    params.swords = 40;
    cMapGenerator generator(&wide, params, &random);
    generator.PlaceTreasures();
    // 40 swords and 40 cities, yet the step works with no more than 32 of them.
    EXPECT_EQ(wide.GetCityItems().size(), 32u);
}

TEST_F(MapGeneratorTest, TileValuesCentreOnTheMostOpenDesertWithTiesInOnePass)
{
    // On an open 5 x 5 desert the nine inner tiles tie with 8 open neighbours.
    const struct
    {
        float draws;
        sPoint centre;
    } cases[] = {{kKeepFirst, {1, 1}}, {kKeepLast, {3, 3}}};
    for (const auto& c : cases) {
        cTileMap open(5, 5);
        cMapGenerator generator(&open, params, &random);
        QueueRepeated(c.draws, 25);
        generator.AssignTileValues();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                // The larger of the two distances, so tiles of one value form a square ring. From
                // (1, 1) the far corner is in ring 3 and gets the lowest value.
                const int ring = std::max(std::abs(x - c.centre.x), std::abs(y - c.centre.y));
                const float expected = ring == 0 ? 9.0f : ring == 1 ? 5.0f : ring == 2 ? 3.0f : 2.0f;
                EXPECT_EQ(open.GetTile(x, y)->value, expected) << x << ", " << y;
            }
    }
}

TEST_F(MapGeneratorTest, TileValuesNearCitiesAreTheirCityCounts)
{
    // Two cities leave open desert only from x = 4 on; (6, 1) and (7, 1) tie and the first is kept.
    cTileMap strip(9, 3);
    cMapGenerator generator(&strip, params, &random);
    generator.PlaceCity(0, 1);
    generator.PlaceCity(2, 1);
    // Takes one open neighbour from (5, 1), which would otherwise tie as well and come first.
    strip.GetTile(4, 0)->type = TILE_MOUNTAIN;
    // Queued after the cities, because each PlaceCity takes five draws and would have used these
    // up.
    QueueRepeated(kKeepFirst, 30);
    // Beside a city the city count wins over the rings: (1, 1) touches both cities and gets 2.
    generator.AssignTileValues();
    const struct
    {
        int x, y;
        float value;
    } cases[] = {
        {6, 1, 9.0f}, {5, 1, 5.0f}, {7, 2, 5.0f}, {4, 1, 3.0f}, {8, 1, 3.0f},
        {1, 1, 2.0f},  // between the two cities
        {3, 1, 1.0f},  {3, 0, 1.0f},
        {4, 0, 0.0f},  // mountains find nobody
    };
    for (const auto& c : cases)
        EXPECT_EQ(strip.GetTile(c.x, c.y)->value, c.value) << c.x << ", " << c.y;
    EXPECT_GE(strip.GetTile(0, 1)->value, 10.0f);  // the city keeps its population
}

TEST_F(MapGeneratorTest, EverySecondHintOfSixteenMarksACity)
{
    // The obelisk comes first in row order, the only city last.
    map.GetTile(0, 0)->type = TILE_ZARUN;
    map.PlaceLandmark(0, 0, LANDMARK_OBELISK);
    map.GetTile(3, 0)->type = TILE_MOUNTAIN;
    map.PlaceLandmark(3, 0, LANDMARK_MINE);
    map.PlaceLandmark(5, 0, LANDMARK_ENTRANCE);
    map.PlaceLandmark(8, 8, LANDMARK_CITY);
    QueueRepeated(kKeepFirst, 20);
    // The first hint takes the first landmark in row order, the obelisk. The second must be a city
    // and skips the nearer mine. The third is free again and takes the mine.
    Generator().PlaceHints(3);
    EXPECT_TRUE(Tile(0, 0).HasFlag(TILE_HINT));
    EXPECT_TRUE(Tile(8, 8).HasFlag(TILE_HINT));
    EXPECT_TRUE(Tile(3, 0).HasFlag(TILE_HINT));
    EXPECT_FALSE(Tile(5, 0).HasFlag(TILE_HINT));  // never the entrance
    EXPECT_EQ(CountTiles([](const sTile& t) { return t.HasFlag(TILE_HINT); }), 3);
}

TEST_F(MapGeneratorTest, HintsAndForestsTakeTheirCountsFromTheParameters)
{
    map.PlaceLandmark(2, 2, LANDMARK_CITY);
    map.PlaceLandmark(6, 6, LANDMARK_CITY);
    params.hints = 2;
    params.forests = 7;
    // Both counts were set before the generator was first asked for, since it is built with the
    // parameters here.
    Generator().PlaceHints();
    Generator().PlaceForests();
    EXPECT_EQ(CountTiles([](const sTile& t) { return t.HasFlag(TILE_HINT); }), 2);
    EXPECT_EQ(CountTiles([](const sTile& t) { return t.HasFlag(TILE_FOREST); }), 7);
    // Counts beyond the free tiles stop when none is left.
    Generator().PlaceHints(1000000);
    Generator().PlaceForests(1000000);
    // Hints go only on landmarks, and both cities have theirs already, so a million more change
    // nothing.
    EXPECT_EQ(CountTiles([](const sTile& t) { return t.HasFlag(TILE_HINT); }), 2);
    // Forests fill every tile but the two cities: 100 - 2.
    EXPECT_EQ(CountTiles([](const sTile& t) { return t.HasFlag(TILE_FOREST); }), 98);
}

// The mountains of the map in path order are not known; their shape is.
struct sRangeShape
{
    // Filled row by row, so a vertical range is listed from top to bottom, whichever end it was
    // started from.
    std::vector<sPoint> tiles;
    std::vector<sPoint> passes;
    std::vector<sPoint> mines;
};

// Finds a range again by its tiles alone. It does not tell ranges apart, so it suits maps with a
// single one.
sRangeShape ReadRange(const cTileMap& map)
{
    sRangeShape shape;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x) {
            const sTile& tile = *map.GetTile(x, y);
            if (tile.type != TILE_MOUNTAIN)
                continue;
            shape.tiles.push_back({x, y});
            // A pass is still of the mountain type; what marks it is that it can be crossed and
            // carries a road.
            if (tile.HasProperty(TILE_PROPERTY_ROAD) && tile.HasProperty(TILE_PROPERTY_OPEN))
                shape.passes.push_back({x, y});
            if (tile.landmark == LANDMARK_MINE)
                shape.mines.push_back({x, y});
        }
    return shape;
}

TEST_F(MapGeneratorTest, StraightRangeFromTheBorderGetsAPass)
{
    // Pattern 0 (N N N); starts on the bottom border from x = 2 to 7, the first kept; two mines, on the
    // first tiles of segments 3 and 2; the pass on the first of the eight tiles left.
    random.Queue({0.0f});
    // One draw for each of the six possible starts, as the pick draws once per accepted tile.
    QueueRepeated(kKeepFirst, 6);
    random.Queue({0.5f, 0.0f, 0.0f, 0.0f});
    // The step is called on its own here, so the neighbour data it reads has to be renewed by the
    // test.
    map.UpdateNeighbourInfo();
    ASSERT_TRUE(Generator().PlaceMountainRange());
    const sRangeShape range = ReadRange(map);
    std::vector<sPoint> column;
    for (int y = 0; y < 10; ++y)
        column.push_back({2, y});
    EXPECT_EQ(range.tiles, column);
    // The path runs up from (2, 9): the start, then three segments of three tiles. Segment 2
    // begins at y = 5 and segment 3 at y = 2.
    EXPECT_EQ(range.mines, (std::vector<sPoint>{{2, 2}, {2, 5}}));
    EXPECT_EQ(range.passes, (std::vector<sPoint>{{2, 9}}));
    const char* image = nullptr;
    ASSERT_TRUE(map.GetOverlay(2, 9, 2, &image));
    // Image names are interned, so the pointers can be compared.
    EXPECT_EQ(image, InternName("tile_pass_NS"));
    // The range runs from border to border and would cut the desert in two; the pass keeps it
    // whole.
    EXPECT_TRUE(Generator().ValidateMap());
}

TEST_F(MapGeneratorTest, MinesPerRangeStayWithinMinesMax)
{
    const struct
    {
        int minesMax;
        int existing;
        int most;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {5, 4, 1}, {100, 0, 3}, {2, 5, 0}};
    for (const auto& c : cases)
        for (unsigned seed = 1; seed <= 50; ++seed) {
            map.Reset();
            // The mines already present stand on mountains of their own in the top row and count
            // towards the maximum for the whole map.
            for (int i = 0; i < c.existing; ++i) {
                map.GetTile(i, 0)->type = TILE_MOUNTAIN;
                map.PlaceLandmark(i, 0, LANDMARK_MINE);
            }
            params.minesMax = c.minesMax;
            cScriptedRandom seeded(seed);
            cMapGenerator generator(&map, params, &seeded);
            map.UpdateNeighbourInfo();
            ASSERT_TRUE(generator.PlaceMountainRange());
            // Counts only what the new range added. With a maximum of 5 and 4 present, one may
            // follow; with 5 present and a maximum of 2, none may, and the difference must not be
            // taken as a negative number.
            const int added = static_cast<int>(map.GetLandmarks(LANDMARK_MINE).size()) - c.existing;
            EXPECT_LE(added, c.most) << c.minesMax;
            // A range gets at least one mine whenever the maximum leaves room for one.
            EXPECT_GE(added, std::min(c.most, 1)) << c.minesMax;
        }
}

TEST_F(MapGeneratorTest, RangesOfManySeedsHaveTheirPatternShapes)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        map.Reset();
        cScriptedRandom seeded(seed);
        cMapGenerator generator(&map, params, &seeded);
        ASSERT_TRUE(generator.PlaceMountainPasses());
        const sRangeShape range = ReadRange(map);
        // The defaults ask for one range, and its path of ten tiles never crosses itself or leaves
        // the map.
        ASSERT_EQ(range.tiles.size(), 10u);
        ASSERT_GE(range.mines.size(), 1u);
        ASSERT_LE(range.mines.size(), 3u);
        const bool column = std::all_of(range.tiles.begin(), range.tiles.end(),
                                        [&](sPoint p) { return p.x == range.tiles[0].x; });
        const bool row = std::all_of(range.tiles.begin(), range.tiles.end(),
                                     [&](sPoint p) { return p.y == range.tiles[0].y; });
        // Only a straight range gets a pass. A bent one has none, and the check at the end of the
        // loop shows that it does not split the desert.
        if (column || row) {
            ASSERT_EQ(range.passes.size(), 1u) << seed;
            const char* image = nullptr;
            ASSERT_TRUE(map.GetOverlay(range.passes[0].x, range.passes[0].y, 2, &image));
            EXPECT_EQ(image, InternName(column ? "tile_pass_NS" : "tile_pass_EW"));
            // The pass is chosen among the tiles without a mine.
            EXPECT_EQ(map.GetTile(range.passes[0].x, range.passes[0].y)->landmark, LANDMARK_NONE);
        } else {
            EXPECT_TRUE(range.passes.empty()) << seed;
        }
        EXPECT_TRUE(generator.ValidateMap()) << seed;
    }
}

TEST_F(MapGeneratorTest, NoRoomForARangeFailsAfterEveryPattern)
{
    cTileMap small(4, 4);
    cMapGenerator generator(&small, params, &random);
    EXPECT_FALSE(generator.PlaceMountainPasses());
    // A failed try leaves no half-built range behind.
    EXPECT_EQ(ReadRange(small).tiles.size(), 0u);
    params.mountains = 0;
    cMapGenerator none(&small, params, &random);
    // With no range asked for, the same small map succeeds, so it was the lack of room that failed
    // above.
    EXPECT_TRUE(none.PlaceMountainPasses());
}

TEST_F(MapGeneratorTest, ValidationNeedsMinesOnMountainsAndOneDesert)
{
    EXPECT_TRUE(Generator().ValidateMap());
    // A full column of mountains splits the desert; a pass joins it again.
    for (int y = 0; y < 10; ++y)
        Tile(4, y).type = TILE_MOUNTAIN;
    EXPECT_FALSE(Generator().ValidateMap());
    // The flag turns the mountain's road property round, which makes the tile a pass. One such
    // tile is enough to join both halves.
    Tile(4, 6).flags |= TILE_INVERT_ROAD;
    EXPECT_TRUE(Generator().ValidateMap());
    // Zarun land joins nothing.
    ChangeTileType(&Tile(4, 6), TILE_ZARUN);
    // Clears the flag from the step before, so that the tile is plain zarun land.
    Tile(4, 6).flags = 0;
    EXPECT_FALSE(Generator().ValidateMap());
    Tile(4, 6).type = TILE_MOUNTAIN;
    Tile(4, 6).flags |= TILE_INVERT_ROAD;
    map.PlaceLandmark(4, 2, LANDMARK_MINE);
    EXPECT_TRUE(Generator().ValidateMap());
    // The desert is still whole here; the mine standing on it is the only reason to fail.
    map.PlaceLandmark(7, 2, LANDMARK_MINE);
    EXPECT_FALSE(Generator().ValidateMap());

    cTileMap noDesert(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            noDesert.GetTile(x, y)->type = TILE_ZARUN;
    cMapGenerator generator(&noDesert, params, &random);
    // With no desert at all there is nothing to connect, and that counts as a failure, not as an
    // empty success.
    EXPECT_FALSE(generator.ValidateMap());
}

TEST_F(MapGeneratorTest, CairnWithoutRoomForTheEntranceFails)
{
    // The farthest two tiles are opposite corners, at 3 x 3 + 3 x 3 = 18.
    cTileMap small(4, 4);  // no two border tiles at a squared distance of 25
    small.UpdateNeighbourInfo();
    cMapGenerator generator(&small, params, &random);
    EXPECT_FALSE(generator.PlaceCairnAndEntrance());
    // The cairn goes first and stays on the map when the entrance finds no tile, so a caller that
    // tries again has to clear it.
    EXPECT_EQ(small.GetLandmarks(LANDMARK_CAIRN).size(), 1u);
    EXPECT_TRUE(small.GetLandmarks(LANDMARK_ENTRANCE).empty());
}

TEST_F(MapGeneratorTest, EntranceFilterOfTheContextChoosesTheTiles)
{
    const cLandmarkTileFilter bare(LANDMARK_NONE);
    map.UpdateNeighbourInfo();
    // The generator is given a pointer, so the filter has to live until the placing is done.
    Generator().SetEntranceFilter(&bare);
    QueueRepeated(kKeepFirst, 200);
    ASSERT_TRUE(Generator().PlaceCairnAndEntrance());
    EXPECT_EQ(map.GetLandmarks(LANDMARK_CAIRN), (std::vector<sPoint>{{0, 0}}));
    // The given filter asks only for a tile without a landmark. That replaces the usual rule of
    // distance, and the entrance ends up right beside the cairn.
    EXPECT_EQ(map.GetLandmarks(LANDMARK_ENTRANCE), (std::vector<sPoint>{{1, 0}}));
}

TEST_F(MapGeneratorTest, KeptMapOfFailedAttemptsStillHasACairnAndAnEntrance)
{
    const struct
    {
        int width, height;
        int mountains;
        // A pointer to the member function, so that both kinds of map go through the same checks.
        bool (cMapGenerator::*generate)();
    } cases[] = {
        {4, 4, 1, &cMapGenerator::GenerateRandomMap},      // no range fits, and with none
        {4, 4, 1, &cMapGenerator::GenerateBonusLevelMap},  // the entrance never far enough from the cairn
    };
    for (const auto& c : cases) {
        cTileMap small(c.width, c.height);
        params.mountains = c.mountains;
        cMapGenerator generator(&small, params, &random);
        // The result tells that the wanted counts were not met; the map is still filled and kept.
        EXPECT_FALSE((generator.*c.generate)());
        // The level's own counts, then every lowered step: no range, then one city fewer down to one.
        EXPECT_GT(generator.GetAttemptCount(), kMaxMapAttempts);
        // After the first attempts each lowered step uses up its full number of tries, so the rest
        // divides evenly when none of them succeeds.
        EXPECT_EQ((generator.GetAttemptCount() - kMaxMapAttempts) % kLoweredCountAttempts, 0);
        EXPECT_LE(small.GetLandmarks(LANDMARK_CITY).size(), 1u);
        ASSERT_EQ(small.GetLandmarks(LANDMARK_CAIRN).size(), 1u);
        ASSERT_EQ(small.GetLandmarks(LANDMARK_ENTRANCE).size(), 1u);
        const sPoint cairn = small.GetLandmarks(LANDMARK_CAIRN)[0];
        const sPoint entrance = small.GetLandmarks(LANDMARK_ENTRANCE)[0];
        EXPECT_NE(cairn, entrance);
        // Even on the map kept as a last resort the entrance must be on a tile that can be walked
        // on.
        EXPECT_TRUE(small.GetTile(entrance.x, entrance.y)->HasProperty(TILE_PROPERTY_OPEN));
    }
    // A map without tiles must end in a plain failure, without an entrance placed outside it.
    cTileMap empty(0, 0);
    cMapGenerator generator(&empty, params, &random);
    EXPECT_FALSE(generator.GenerateRandomMap());
    EXPECT_TRUE(empty.GetLandmarks(LANDMARK_ENTRANCE).empty());
}

// Counts no attempt can meet are lowered step by step, and the map that comes of it passes every rule.
TEST_F(MapGeneratorTest, FailedAttemptsGoOnWithFewerRangesThenFewerCities)
{
    const struct
    {
        const char* what;
        int mountains;
        int cities;
        // Bounds and not exact numbers, since the draws are not queued and the step at which an
        // attempt succeeds may vary.
        int leastRanges, mostRanges;
        int leastCities, mostCities;
    } cases[] = {
        {"never room for thirty ranges", 30, 4, 1, 3, 4, 4},
        {"cities everywhere, so no way in", 1, 40, 1, 1, 1, 39},
        {"both", 2000000000, 2000000000, 0, 4, 1, 39},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        map.Reset();
        params.mountains = c.mountains;
        params.citiesMin = c.cities;
        params.citiesRange = 0;
        cMapGenerator generator(&map, params, &random);
        // False although the map is valid, because it has fewer ranges or cities than asked for.
        // Two thousand million of each must also come to an end in reasonable time.
        EXPECT_FALSE(generator.GenerateRandomMap());
        EXPECT_GT(generator.GetAttemptCount(), kMaxMapAttempts);
        EXPECT_TRUE(generator.ValidateMap());
        EXPECT_EQ(map.GetLandmarks(LANDMARK_ENTRANCE).size(), 1u);
        EXPECT_EQ(map.GetLandmarks(LANDMARK_CAIRN).size(), 1u);
        const int mountains = CountTiles([](const sTile& t) { return t.type == TILE_MOUNTAIN; });
        // Ranges do not share tiles, so the number of mountain tiles is a multiple of the path
        // length.
        EXPECT_GE(mountains, c.leastRanges * kMountainPathLength);
        EXPECT_LE(mountains, c.mostRanges * kMountainPathLength);
        const int cities = static_cast<int>(map.GetLandmarks(LANDMARK_CITY).size());
        EXPECT_GE(cities, c.leastCities);
        EXPECT_LE(cities, c.mostCities);
    }
}

TEST_F(MapGeneratorTest, BonusLevelLeavesOneColumnAndOneRowOfDesert)
{
    // Column 1 to 9 and rows 0 to 8 become zarun land; the obelisk at (1 + 4, 0 + 8).
    random.Queue({0.5f, 0.0f, 0.5f, 0.99f});
    // int(0.5 x 2) = 1 and int(0.0 x 2) = 0 are the first column and row of the 9 x 9 block.
    // int(0.5 x 9) = 4 and int(0.99 x 9) = 8 place the obelisk within it.
    ASSERT_TRUE(Generator().GenerateBonusLevelMap());
    EXPECT_EQ(Generator().GetAttemptCount(), 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Tile(x, y).type == TILE_DESERT, x == 0 || y == 9) << x << ", " << y;
    EXPECT_EQ(map.GetLandmarks(LANDMARK_OBELISK), (std::vector<sPoint>{{5, 8}}));
}

TEST_F(MapGeneratorTest, RandomMapFromASeedIsTheSameEveryTime)
{
    cScriptedRandom first(77);
    cScriptedRandom second(77);
    cTileMap other(10, 10);
    cMapGenerator a(&map, params, &first);
    cMapGenerator b(&other, params, &second);
    ASSERT_TRUE(a.GenerateRandomMap());
    ASSERT_TRUE(b.GenerateRandomMap());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(map.GetTile(x, y)->type, other.GetTile(x, y)->type);
            EXPECT_EQ(map.GetTile(x, y)->flags, other.GetTile(x, y)->flags);
            EXPECT_EQ(map.GetTile(x, y)->value, other.GetTile(x, y)->value);
        }
    // Equal draws as well as equal tiles, so whatever uses the random source afterwards also stays
    // in step.
    EXPECT_EQ(first.draws, second.draws);
}

class MapGeneratorTutorialTest : public MapGeneratorTest
{
protected:
    // Each lesson has its own fixed seed, so a failure can be repeated. The map is the fixture's
    // and is cleared first, which lets a test go through several lessons.
    int Generate(int step)
    {
        map.Reset();
        cScriptedRandom seeded(static_cast<std::uint32_t>(step * 31 + 5));
        cMapGenerator generator(&map, params, &seeded);
        EXPECT_TRUE(generator.GenerateTutorialMap(step)) << step;
        return generator.GetAttemptCount();
    }
    int Count(bool (*test)(const sTile&)) { return CountTiles(test); }
    std::size_t Landmarks(int kind) { return map.GetLandmarks(kind).size(); }
};

TEST_F(MapGeneratorTutorialTest, FirstLessonShowsEverythingWithNothingToSearch)
{
    Generate(0);
    EXPECT_EQ(map.GetLandmarks(LANDMARK_OBELISK), (std::vector<sPoint>{{0, 0}}));
    EXPECT_EQ(Count([](const sTile& t) { return t.type == TILE_ZARUN; }), 4);
    EXPECT_EQ(Landmarks(LANDMARK_CITY), 7u);
    // No city has anything left to find, in line with a lesson that has no search.
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY))
        EXPECT_TRUE(Tile(city.x, city.y).HasFlag(TILE_EXHAUSTED));
    EXPECT_EQ(Count([](const sTile& t) { return t.IsRevealed(); }), 100);
    EXPECT_EQ(Count([](const sTile& t) { return t.type == TILE_MOUNTAIN; }), 0);
    EXPECT_EQ(Count([](const sTile& t) { return t.HasFlag(TILE_HINT); }), 0);
}

TEST_F(MapGeneratorTutorialTest, SecondLessonHidesOnlyTheEdgeOfTheCairn)
{
    Generate(1);
    const sPoint cairn = map.GetLandmarks(LANDMARK_CAIRN)[0];
    const sPoint entrance = map.GetLandmarks(LANDMARK_ENTRANCE)[0];
    // Cairn and entrance share neither a column nor a row.
    EXPECT_NE(cairn.x, entrance.x);
    EXPECT_NE(cairn.y, entrance.y);
    EXPECT_FALSE(Tile(cairn.x, cairn.y).IsRevealed());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const sTile& tile = Tile(x, y);
            if (tile.landmark == LANDMARK_CITY || tile.type == TILE_ZARUN) {
                EXPECT_TRUE(tile.IsRevealed()) << x << ", " << y;
            }
        }
    // 30 of the 100 tiles stay hidden, the cairn's among them; cities and zarun land are not.
    EXPECT_EQ(Count([](const sTile& t) { return t.IsRevealed(); }), 70);
}

TEST_F(MapGeneratorTutorialTest, LessonsRevealAndPlaceByStep)
{
    const struct
    {
        int step;
        // The negative marks stand for counts that depend on the map drawn, which are worked out
        // after generating. 0 means that nothing is revealed.
        int revealed;  // -1: cities and zarun land, -2: zarun land
        int hints;
        bool mountains;
        std::size_t cairns;
    } cases[] = {
        {2, -1, 0, false, 1}, {3, -2, 3, false, 1}, {4, 0, 3, false, 1}, {5, 0, 3, true, 1},
        {8, 0, 3, true, 1},   {10, 0, 3, true, 1},  {11, 0, 0, true, 2}, {13, 0, 0, true, 2},
    };
    for (const auto& c : cases) {
        Generate(c.step);
        int expectedRevealed = c.revealed;
        if (c.revealed == -1)
            expectedRevealed = Count([](const sTile& t) { return t.landmark == LANDMARK_CITY || t.type == TILE_ZARUN; });
        if (c.revealed == -2)
            expectedRevealed = Count([](const sTile& t) { return t.type == TILE_ZARUN; });
        EXPECT_EQ(Count([](const sTile& t) { return t.IsRevealed(); }), expectedRevealed) << c.step;
        EXPECT_EQ(Count([](const sTile& t) { return t.HasFlag(TILE_HINT); }), c.hints) << c.step;
        EXPECT_EQ(Count([](const sTile& t) { return t.type == TILE_MOUNTAIN; }) > 0, c.mountains) << c.step;
        EXPECT_EQ(Landmarks(LANDMARK_CAIRN), c.cairns) << c.step;
        // Up to lesson 5 the cities have nothing to search; from lesson 6 on they can hide items.
        const bool exhausted = c.step <= 5;
        for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY))
            EXPECT_EQ(Tile(city.x, city.y).HasFlag(TILE_EXHAUSTED), exhausted) << c.step;
    }
}

TEST_F(MapGeneratorTutorialTest, WeaponsLessonHidesOnlyItsWeapons)
{
    params.gems = 1;
    params.advisors = 1;
    // All three settings contradict the lesson, which must use its own counts: no gem, no advisor,
    // and swords in spite of the 0.
    params.swords = 0;
    Generate(6);
    EXPECT_EQ(Landmarks(LANDMARK_CITY), 5u);
    std::map<int, int> kinds;
    for (const sCityItem& item : map.GetCityItems())
        ++kinds[item.kind];
    EXPECT_EQ(kinds, (std::map<int, int>{{ITEM_SWORD, 3}, {ITEM_SPEAR, 2}, {ITEM_HAMMER, 1}}));
}

TEST_F(MapGeneratorTutorialTest, BlockLessonHasAFourByFourBlockOnAnEdgeAndNoCity)
{
    for (int round = 0; round < 20; ++round) {
        map.Reset();
        cScriptedRandom seeded(static_cast<std::uint32_t>(round + 1));
        cMapGenerator generator(&map, params, &seeded);
        ASSERT_TRUE(generator.GenerateTutorialMap(9));
        EXPECT_EQ(Landmarks(LANDMARK_CITY), 0u);
        // Starts beyond opposite ends of the map, so the first zarun tile sets both corners.
        sPoint low{10, 10}, high{-1, -1};
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (Tile(x, y).type == TILE_ZARUN) {
                    low = {std::min(low.x, x), std::min(low.y, y)};
                    high = {std::max(high.x, x), std::max(high.y, y)};
                }
        // 16 tiles within a span of 4 by 4 leave no gap, so the three checks together prove a full
        // square.
        EXPECT_EQ(Count([](const sTile& t) { return t.type == TILE_ZARUN; }), 16);
        EXPECT_EQ(high.x - low.x, 3);
        EXPECT_EQ(high.y - low.y, 3);
        EXPECT_TRUE(low.x == 0 || low.y == 0 || high.x == 9 || high.y == 9);
        ASSERT_EQ(Landmarks(LANDMARK_OBELISK), 1u);
    }
}
} // namespace
