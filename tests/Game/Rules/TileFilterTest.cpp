/*
 * Checks the filters that decide which map tiles suit a purpose, and the paths along which
 * mountains are laid. One small map is built with a tile for each rule, and a table of cases asks
 * every filter about tiles on both sides of its limits. The path tests first fix the points a
 * pattern produces, then use those points to explain which starts are accepted. Neighbour data has
 * to be refreshed after tile types change, before a filter that looks at surrounding tiles is
 * asked.
 */
#include <gtest/gtest.h>

#include "Game/Rules/TileFilters.h"
#include "Game/Rules/TileMap.h"

namespace
{
// A 10 x 10 desert with a city at (5, 5), a cairn at (0, 4), an obelisk on zarun land at (8, 1), a mine and
// a bare mountain at (2, 5) and (2, 6), an entrance at (9, 9) and a forest and a hint.
class TileFilterTest : public testing::Test
{
protected:
    TileFilterTest() : map(10, 10)
    {
        map.GetTile(8, 1)->type = TILE_ZARUN;
        map.PlaceLandmark(8, 1, LANDMARK_OBELISK);
        map.PlaceLandmark(5, 5, LANDMARK_CITY);
        map.PlaceLandmark(0, 4, LANDMARK_CAIRN);
        map.GetTile(2, 5)->type = TILE_MOUNTAIN;
        map.PlaceLandmark(2, 5, LANDMARK_MINE);
        map.GetTile(2, 6)->type = TILE_MOUNTAIN;
        map.PlaceLandmark(9, 9, LANDMARK_ENTRANCE);
        map.GetTile(3, 3)->flags |= TILE_FOREST;
        map.GetTile(7, 7)->flags |= TILE_HINT;
        // Runs after the last edit, so the neighbour data matches the finished map.
        map.UpdateNeighbourInfo();
    }

    cTileMap map;
};

TEST_F(TileFilterTest, EachFilterAcceptsItsTiles)
{
    const cAllTileFilter all;
    const cZarunTileFilter zarun;
    const cCityOrZarunFilter cityOrZarun;
    const cMountainBreakFilter mountainBreak;
    const cValidCityFilter validCity;
    const cEntranceFilter entrance;
    // The mask has one bit per landmark kind, so this one lets through cities alone.
    const cHintFilter citiesOnly(1u << LANDMARK_CITY);
    // All bits but 0 and 5 are set; the cases below show that tiles without a landmark and
    // entrances are refused.
    const cHintFilter landmarks(0xFFFFFFDEu);
    const cForestTileFilter forest;
    const cEdgeTileFilter westEdge(DIR_W);
    const cLandmarkTileFilter cities(LANDMARK_CITY);
    // One of the flags is enough: (7, 7) has only the hint and (3, 3) only the forest, and both
    // pass.
    const cFlagTileFilter hinted(TILE_HINT | TILE_FOREST);
    // Cases sit in pairs around a limit. For the entrance, (3, 0) is 9 + 16 = 25 from the cairn at
    // (0, 4) and passes, while (2, 0) is 4 + 16 = 20 and fails. The text names the case when a
    // check fails.
    const struct
    {
        const ITileFilter* filter;
        int x, y;
        bool accepted;
        const char* what;
    } cases[] = {
        {&all, 9, 9, true, "every tile"},
        {&zarun, 8, 1, true, "zarun land"},
        {&zarun, 1, 1, false, "desert is not zarun land"},
        {&cityOrZarun, 5, 5, true, "a city"},
        {&cityOrZarun, 8, 1, true, "zarun land"},
        {&cityOrZarun, 4, 4, false, "plain desert"},
        {&mountainBreak, 2, 6, true, "a mountain without a mine"},
        {&mountainBreak, 2, 5, false, "a mine"},
        {&mountainBreak, 1, 6, false, "desert"},
        {&validCity, 3, 5, true, "desert two tiles from the city"},
        {&validCity, 4, 4, false, "next to the city"},
        {&validCity, 5, 5, false, "the city itself"},
        {&validCity, 9, 8, true, "beside the corner"},
        {&validCity, 9, 9, false, "the bottom-right corner"},
        {&validCity, 2, 6, false, "a mountain"},
        {&entrance, 0, 9, true, "free border desert far from the cairn"},
        {&entrance, 3, 0, true, "a squared distance of exactly 25 from the cairn"},
        {&entrance, 2, 0, false, "a squared distance of 20 from the cairn"},
        {&entrance, 5, 6, false, "inland"},
        {&entrance, 9, 9, false, "a landmark"},
        {&entrance, 9, 1, true, "border desert beside zarun land"},
        {&citiesOnly, 5, 5, true, "a city"},
        {&citiesOnly, 8, 1, false, "the obelisk"},
        {&landmarks, 8, 1, true, "the obelisk"},
        {&landmarks, 2, 5, true, "a mine"},
        {&landmarks, 0, 4, true, "a cairn"},
        {&landmarks, 9, 9, false, "the entrance"},
        {&landmarks, 4, 4, false, "no landmark"},
        {&forest, 4, 4, true, "plain desert"},
        {&forest, 3, 3, false, "a forest already"},
        {&forest, 5, 5, false, "a city"},
        {&forest, 8, 2, true, "desert under the zarun land"},
        {&forest, 2, 6, false, "a mountain"},
        {&westEdge, 3, 5, true, "three tiles from the west border"},
        {&westEdge, 2, 5, false, "two tiles from the west border"},
        {&cities, 5, 5, true, "the city"},
        {&cities, 0, 4, false, "the cairn"},
        {&hinted, 7, 7, true, "the hint"},
        {&hinted, 3, 3, true, "the forest"},
        {&hinted, 4, 4, false, "neither"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filter->Accept(map, c.x, c.y), c.accepted) << c.what << " at " << c.x << ", " << c.y;
}

// The city passes the same mask while unhinted, so the flag alone causes the refusal. Even a mask
// with all bits set cannot override it.
TEST_F(TileFilterTest, HintFiltersRefuseHintedTiles)
{
    map.GetTile(5, 5)->flags |= TILE_HINT;
    EXPECT_FALSE(cHintFilter(1u << LANDMARK_CITY).Accept(map, 5, 5));
    EXPECT_FALSE(cHintFilter(0xFFFFFFFFu).Accept(map, 5, 5));
}

// A path is its start plus three legs of three steps, ten points in all, and the caller supplies
// the array. North lowers y, so pattern 5 climbs from (4, 5) to (4, 2), runs east to (7, 2) and
// comes down to (7, 5).
TEST(MountainPathTest, PathsRunThreeStepsInEachOfTheirDirections)
{
    sPoint path[kMountainPathLength];
    GetMountainPath(5, {4, 5}, path);  // N E S
    const sPoint expected[kMountainPathLength] = {{4, 5}, {4, 4}, {4, 3}, {4, 2}, {5, 2},
                                                  {6, 2}, {7, 2}, {7, 3}, {7, 4}, {7, 5}};
    for (int i = 0; i < kMountainPathLength; ++i)
        EXPECT_EQ(path[i], expected[i]) << i;
    GetMountainPath(2, {0, 3}, path);  // E E E
    // Nine steps east from x = 0 end on the last column of a map ten wide. The extra parentheses
    // keep the macro from splitting the braces at their comma.
    EXPECT_EQ(path[9], (sPoint{9, 3}));
}

// Straight patterns must start on the border and bent ones inland, and the whole path must fit the
// map. Pattern 4 from (4, 5) goes north twice by three, reaching y = -1, so it is refused, while
// pattern 5 from the same tile fits. An unknown pattern number is refused too.
TEST(MountainPathTest, StartsFollowTheBorderRuleAndAvoidMountains)
{
    cTileMap map(10, 10);
    map.UpdateNeighbourInfo();
    const struct
    {
        int pattern;
        int x, y;
        bool accepted;
        const char* what;
    } cases[] = {
        {0, 4, 9, true, "straight north from the bottom border"},
        {0, 1, 9, false, "straight from beside the corner"},
        {0, 0, 5, false, "straight north from the west border leaves the map"},
        {2, 0, 5, true, "straight east from the west border"},
        {0, 4, 8, false, "straight from inland"},
        {5, 4, 5, true, "bent N E S inland"},
        {4, 4, 5, false, "bent N E N leaves the map"},
        {9, 1, 0, false, "bent from the border"},
        {20, 4, 9, false, "no such pattern"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cMountainPathFilter(c.pattern).Accept(map, c.x, c.y), c.accepted) << c.what;

    // A mountain beside any tile of the path refuses the start; so does a path tile that is not desert.
    map.GetTile(8, 3)->type = TILE_MOUNTAIN;
    map.UpdateNeighbourInfo();
    // (8, 3) is not on the path but touches (7, 3), which is; the same start was accepted in the
    // table above.
    EXPECT_FALSE(cMountainPathFilter(5).Accept(map, 4, 5));
    // The mountain is removed first, so the second refusal can come only from (5, 2), a tile on
    // the path itself.
    map.GetTile(8, 3)->type = TILE_DESERT;
    map.GetTile(5, 2)->type = TILE_ZARUN;
    map.UpdateNeighbourInfo();
    EXPECT_FALSE(cMountainPathFilter(5).Accept(map, 4, 5));
}
} // namespace
