/*
 * Checks cTileMap, its name and property helpers, and cUnionFindGrid, which joins tiles into sets.
 * Each test builds a small map or grid of its own, changes it through the public calls and reads
 * the result back. The neighbour tests keep a fixed order: types, flags and landmarks are set
 * first, UpdateNeighbourInfo then derives masks, counts and explorable flags, and only after that
 * are these read. Overlay names are compared as pointers, which works because they come from
 * InternName.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Rules/TileMap.h"
#include "Game/Rules/UnionFindGrid.h"
#include "Util/InternedName.h"

namespace
{
// A position outside gives a tile that can be written to, not a null pointer. The test spoils one
// such tile first, so a leftover desert type, revealed flag or limit of 5 would show in the
// lookups that follow.
TEST(TileMapTest, OutsideTheMapIsAFreshImpassableTileEveryTime)
{
    cTileMap map(3, 2);
    sTile* scratch = map.GetTile(-1, 0);
    scratch->type = TILE_DESERT;
    scratch->flags = TILE_REVEALED;
    scratch->limit = 5.0f;
    for (const sPoint& outside : {sPoint{-1, 0}, sPoint{3, 0}, sPoint{0, 2}, sPoint{0, -1}}) {
        const sTile* tile = map.GetTile(outside.x, outside.y);
        EXPECT_EQ(tile->type, TILE_IMPASSABLE);
        EXPECT_EQ(tile->flags, 0);
        EXPECT_EQ(tile->limit, 1000000.0f);
        EXPECT_EQ(tile->landmark, LANDMARK_NONE);
    }
}

TEST(TileMapTest, NextPositionWalksInRowOrderAndLeavesTheMap)
{
    cTileMap map(3, 2);
    std::vector<sPoint> walk;
    // Contains alone ends the walk, since NextPosition gives a position after the last tile too.
    for (sPoint p{0, 0}; map.Contains(p.x, p.y); p = map.NextPosition(p.x, p.y))
        walk.push_back(p);
    const std::vector<sPoint> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(walk, expected);
    // x = 2 is the last column, so the step wraps to x = 0 and adds one to y; y = 2 is then the
    // first row outside.
    EXPECT_EQ(map.NextPosition(2, 1), (sPoint{0, 2}));
}

TEST(TileMapTest, ResetLeavesZeroTilesWithTheDefaultLimit)
{
    cTileMap map(2, 2);
    // Fills a tile value, a landmark list, the city items and an overlay, so that Reset has
    // something to clear in each. The landmark comes before the item because AddCityItem refuses a
    // tile without a city.
    map.GetTile(1, 1)->value = 7.0f;
    map.PlaceLandmark(1, 1, LANDMARK_CITY);
    map.AddCityItem(1, 1, ITEM_GEM);
    map.SetOverlay(1, 1, 2, "tile_pass_NS");
    map.Reset();
    EXPECT_EQ(map.GetTile(1, 1)->value, 0.0f);
    EXPECT_EQ(map.GetTile(1, 1)->limit, 1000000.0f);
    EXPECT_EQ(map.GetTile(1, 1)->landmark, LANDMARK_NONE);
    EXPECT_TRUE(map.GetLandmarks(LANDMARK_CITY).empty());
    EXPECT_TRUE(map.GetCityItems().empty());
    const char* name = nullptr;
    EXPECT_FALSE(map.GetOverlay(1, 1, 2, &name));
}

TEST(TileMapTest, LandmarksArePlacedOnceAndRemovedFromTheirList)
{
    cTileMap map(4, 4);
    EXPECT_TRUE(map.PlaceLandmark(1, 1, LANDMARK_CITY));
    EXPECT_TRUE(map.PlaceLandmark(2, 1, LANDMARK_CITY));
    // Refused: a tile that has one, kind 0, an impassable tile, a position outside.
    EXPECT_FALSE(map.PlaceLandmark(1, 1, LANDMARK_MINE));
    EXPECT_FALSE(map.PlaceLandmark(0, 0, LANDMARK_NONE));
    map.GetTile(3, 3)->type = TILE_IMPASSABLE;
    EXPECT_FALSE(map.PlaceLandmark(3, 3, LANDMARK_CAIRN));
    EXPECT_FALSE(map.PlaceLandmark(-1, 0, LANDMARK_CAIRN));
    EXPECT_EQ(map.GetTile(1, 1)->landmark, LANDMARK_CITY);
    EXPECT_TRUE(map.GetLandmarks(LANDMARK_MINE).empty());
    EXPECT_EQ(map.GetLandmarks(LANDMARK_CITY), (std::vector<sPoint>{{1, 1}, {2, 1}}));

    EXPECT_TRUE(map.RemoveLandmark(1, 1));
    EXPECT_FALSE(map.RemoveLandmark(1, 1));
    EXPECT_EQ(map.GetLandmarks(LANDMARK_CITY), (std::vector<sPoint>{{2, 1}}));
}

TEST(TileMapTest, CityItemsTakeSequencesAndStayInAdditionOrder)
{
    cTileMap map(4, 4);
    ASSERT_TRUE(map.PlaceLandmark(2, 2, LANDMARK_CITY));
    ASSERT_TRUE(map.PlaceLandmark(1, 3, LANDMARK_CITY));
    EXPECT_FALSE(map.AddCityItem(0, 0, ITEM_SWORD));     // no city
    EXPECT_FALSE(map.AddCityItem(2, 2, ITEM_NONE));
    EXPECT_TRUE(map.AddCityItem(2, 2, ITEM_SWORD));
    EXPECT_TRUE(map.AddCityItem(1, 3, ITEM_HAMMER));    // another city between
    EXPECT_TRUE(map.AddCityItem(2, 2, ITEM_GEM));
    EXPECT_TRUE(map.AddCityItem(2, 2, ITEM_SPOILS));
    EXPECT_EQ(map.GetTile(2, 2)->itemCounter, 3);

    std::vector<std::vector<int>> items;  // kind, id, sequence
    for (auto item = map.CityItemsBegin(2, 2); item != map.CityItemsEnd(2, 2); ++item)
        items.push_back({item->kind, item->id, item->sequence});
    // Ids run over the whole map, so the hammer took 1 and the gem gets 2. Sequences run within a
    // city, sword 0 and gem 1, but the spoils carry -1. They still come last, so the order within
    // a city follows the id and not the sequence.
    const std::vector<std::vector<int>> expected = {{ITEM_SWORD, 0, 0}, {ITEM_GEM, 2, 1}, {ITEM_SPOILS, 3, -1}};
    EXPECT_EQ(items, expected);
    // The set is ordered by x first: the city at x = 1 comes before.
    EXPECT_EQ(map.GetCityItems().begin()->kind, ITEM_HAMMER);
}

TEST(TileMapTest, OverlaysAreSetReplacedAndFoundByTileAndLayer)
{
    cTileMap map(8, 8);
    const char* pass = InternName("tile_pass_NS");
    const char* other = InternName("tile_pass_EW");
    map.SetOverlay(3, 4, 2, pass);
    // The same coordinates swapped, so a key that mixed up x and y would let this name replace the
    // first.
    map.SetOverlay(4, 3, 2, other);
    const char* found = nullptr;
    ASSERT_TRUE(map.GetOverlay(3, 4, 2, &found));
    EXPECT_EQ(found, pass);
    EXPECT_FALSE(map.GetOverlay(3, 4, 1, &found));
    map.SetOverlay(3, 4, 2, other);
    ASSERT_TRUE(map.GetOverlay(3, 4, 2, &found));
    EXPECT_EQ(found, other);
    // Many entries grow the table without losing any.
    for (int i = 0; i < 64; ++i)
        map.SetOverlay(i % 8, i / 8, 5, pass);
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(map.GetOverlay(i % 8, i / 8, 5, &found));
}

TEST(TileMapTest, NamesOfLandmarksAndConnectionMasks)
{
    const char* landmarks[] = {"*None*", "obelisk", "mine", "city", "cairn", "entrance", "ruin", "village"};
    for (int kind = 0; kind < LANDMARK_KIND_COUNT; ++kind)
        EXPECT_STREQ(LandmarkTypeName(kind), landmarks[kind]);
    EXPECT_EQ(LandmarkTypeName(8), nullptr);
    EXPECT_EQ(LandmarkTypeName(-1), nullptr);

    // The bits are N = 1, S = 2, E = 4 and W = 8, and the letters follow in that order: 13 = 1 + 4
    // + 8 gives NEW. Only the low four bits count, so 16 reads as 0 and -1 as 15.
    const struct
    {
        int mask;
        const char* name;
    } masks[] = {{0, "C"}, {1, "N"}, {5, "NE"}, {10, "SW"}, {13, "NEW"}, {15, "NSEW"}, {16, "C"}, {-1, "NSEW"}};
    for (const auto& c : masks)
        EXPECT_STREQ(ConnectionMaskName(c.mask), c.name) << c.mask;
}

TEST(TileMapTest, EffectivePropertiesAreTheTypeDefaultsWithInvertedBits)
{
    // Properties are bits, and an invert flag flips its bit in the type's default: open is 1 and
    // road is 2, so the mountain pass is 4 ^ 3 = 7 and the desert without its road bit is 3 ^ 2 =
    // 1. TILE_REVEALED changes nothing here.
    const struct
    {
        int type;
        int flags;
        int properties;
    } cases[] = {
        {TILE_DESERT, 0, 3},
        {TILE_MOUNTAIN, 0, 4},
        {TILE_ZARUN, 0, 1},
        {TILE_IMPASSABLE, 0, 0},
        {TILE_MOUNTAIN, TILE_INVERT_OPEN | TILE_INVERT_ROAD, 7},  // a mountain pass
        {TILE_DESERT, TILE_INVERT_ROAD | TILE_REVEALED, 1},
        {17, 0, 0},                                              // unknown types are impassable
    };
    for (const auto& c : cases) {
        sTile tile;
        tile.type = c.type;
        tile.flags = c.flags;
        EXPECT_EQ(tile.EffectiveProperties(), c.properties) << c.type << " " << c.flags;
    }
}

class NeighbourInfoTest : public testing::Test
{
protected:
    cTileMap map{4, 3};
};

TEST_F(NeighbourInfoTest, BesideARevealedDesertTileBecomesExplorable)
{
    map.GetTile(1, 1)->flags |= TILE_REVEALED;
    map.UpdateNeighbourInfo();
    for (const sPoint& p : {sPoint{1, 0}, sPoint{1, 2}, sPoint{0, 1}, sPoint{2, 1}})
        EXPECT_TRUE(map.GetTile(p.x, p.y)->HasFlag(TILE_EXPLORABLE));
    EXPECT_FALSE(map.GetTile(0, 0)->HasFlag(TILE_EXPLORABLE));  // diagonals do not count
    EXPECT_FALSE(map.GetTile(1, 1)->HasFlag(TILE_EXPLORABLE));
}

TEST_F(NeighbourInfoTest, BesideARevealedMountainOnlyWhenItCarriesARoad)
{
    // The same mountain is tested twice: revealed alone it opens nothing, and with a road it opens
    // its neighbour after a second update.
    sTile* mountain = map.GetTile(1, 1);
    mountain->type = TILE_MOUNTAIN;
    mountain->flags |= TILE_REVEALED;
    map.UpdateNeighbourInfo();
    EXPECT_FALSE(map.GetTile(2, 1)->HasFlag(TILE_EXPLORABLE));
    mountain->flags |= TILE_ROAD;
    map.UpdateNeighbourInfo();
    EXPECT_TRUE(map.GetTile(2, 1)->HasFlag(TILE_EXPLORABLE));
    EXPECT_EQ(map.GetTile(2, 1)->roadMask, 1 << DIR_W);
}

TEST_F(NeighbourInfoTest, MasksCountsAndLimits)
{
    map.GetTile(1, 0)->type = TILE_MOUNTAIN;
    map.GetTile(2, 1)->type = TILE_ZARUN;
    map.PlaceLandmark(0, 0, LANDMARK_CITY);
    map.PlaceLandmark(2, 2, LANDMARK_RUIN);
    sTile* road = map.GetTile(1, 2);
    road->flags |= TILE_ROAD | TILE_KNOWN;  // known counts like revealed
    map.GetTile(0, 1)->flags |= TILE_ROAD;  // hidden and unknown: does not count
    sTile* centre = map.GetTile(1, 1);
    centre->value = 12.0f;
    centre->limit = 10.0f;
    map.UpdateNeighbourInfo();

    // The update also cuts a value down to the tile's limit, 12 to 10.
    EXPECT_EQ(centre->value, 10.0f);
    EXPECT_EQ(centre->neighbourTypeMasks[TILE_MOUNTAIN], 1 << DIR_N);
    EXPECT_EQ(centre->neighbourTypeMasks[TILE_ZARUN], 1 << DIR_E);
    EXPECT_EQ(centre->neighbourTypeMasks[TILE_DESERT], (1 << DIR_S) | (1 << DIR_W));
    EXPECT_EQ(centre->roadMask, 1 << DIR_S);
    // City (0, 0) and ruin (2, 2) both touch (1, 1) at a corner, so the count takes in diagonals
    // and ruins, unlike the type masks, which hold the four sides.
    EXPECT_EQ(centre->cityCount, 2);
    // A corner sees impassable land outside and counts itself.
    const sTile* corner = map.GetTile(0, 0);
    EXPECT_EQ(corner->neighbourTypeMasks[TILE_IMPASSABLE], (1 << DIR_N) | (1 << DIR_W));
    EXPECT_EQ(corner->cityCount, 1);
}

TEST(UnionFindGridTest, JoinsSetsAndAnswersMinusOneOutside)
{
    cUnionFindGrid grid(4, 4);
    EXPECT_EQ(grid.Find(2, 1), 2 + 1 * 4);
    grid.Union(0, 0, 1, 0);
    grid.Union(1, 0, 1, 1);
    EXPECT_EQ(grid.Find(0, 0), grid.Find(1, 0));
    // (0, 0) and (1, 1) were not joined directly; they meet through (1, 0).
    EXPECT_EQ(grid.Find(1, 1), grid.Find(0, 0));
    EXPECT_NE(grid.Find(3, 3), grid.Find(0, 0));
    EXPECT_EQ(grid.Find(-1, 0), -1);
    EXPECT_EQ(grid.Find(4, 0), -1);
    // The first set takes the second's representative.
    grid.Union(3, 3, 0, 0);
    EXPECT_EQ(grid.Find(3, 3), grid.Find(1, 1));
    grid.Union(0, 0, 9, 9);  // outside: nothing
    EXPECT_EQ(grid.Find(0, 0), grid.Find(1, 1));
    grid.Reset();
    EXPECT_EQ(grid.Find(1, 1), 5);
}
}  // namespace
