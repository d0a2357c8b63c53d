// Maps of many seeds in every game type keep the invariants the level relies on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Rules/GameProgress.h"
#include "Game/Rules/GameSettings.h"
#include "Game/Rules/MapGenerator.h"
#include "Game/Rules/TileMap.h"
#include "Util/RandomNumberStream.h"

namespace
{
// Seeds run from 1 to this number, in the first sweep once for each game type. Seeds are fixed, so
// a failure can be repeated from the numbers in its message.
constexpr int kSeeds = 1000;
// Indexed by game type. A type added without an entry here would silently get 0 hints.
constexpr int kHintsByGameType[GAME_TYPE_COUNT] = {3, 3, 2, 1, 1};

// The parameters a level of the game type could have: its difficulty after some levels and glyphs,
// its hints and a mix of items.
sMapParams LevelParams(int gameType, unsigned seed)
{
    // Fields not set below, such as the number of cities, keep their defaults.
    sMapParams params = GetDefaultMapParams();
    const sDifficultyRow& row = GetDifficultyRow(gameType);
    // 0 to 11 levels and 0 to 4 glyphs. As 12 and 5 share no factor, 60 seeds in a row go through
    // every pair.
    const float levels = static_cast<float>(seed % 12);
    const float glyphs = static_cast<float>(seed % 5);
    // The conversion saturates, so a steep row cannot run past the range of int.
    params.difficulty = SaturatingInt(row.t0 + row.t1 * levels + row.t2 * levels * levels + row.t3 * glyphs);
    params.hints = kHintsByGameType[gameType];
    // Different divisors keep the counts from moving in step. Seed 17 gives one sword, one spear
    // (17 / 4 = 4, 4 % 3 = 1), one hammer, an advisor, a large lamp, a gem, two forests and two
    // ranges.
    params.swords = static_cast<int>(seed % 4);
    params.spears = static_cast<int>(seed / 4 % 3);
    params.hammers = static_cast<int>(seed / 12 % 2);
    params.advisors = static_cast<int>(seed % 2);
    params.smallLamps = static_cast<int>(seed / 2 % 2);
    params.largeLamps = static_cast<int>(seed / 3 % 2);
    params.gems = static_cast<int>(seed / 5 % 2);
    params.saboteurs = static_cast<int>(seed / 7 % 2);
    params.forests = static_cast<int>(seed % 3);
    // At least one range, so the rules for mines and passes are put to work on every random map.
    params.mountains = 1 + static_cast<int>(seed % 2);
    return params;
}

// The kinds of which a city holds at most one; weapons are counted apart because they follow other
// rules.
int SpecialItemCount(const sMapParams& p)
{
    return p.advisors + p.smallLamps + p.largeLamps + p.gems + p.saboteurs;
}

int CountFlag(const cTileMap& map, std::int32_t flag)
{
    int count = 0;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            count += map.GetTile(x, y)->HasFlag(flag) ? 1 : 0;
    return count;
}

bool OnBorderDesert(const cTileMap& map, sPoint p)
{
    const bool border = p.x == 0 || p.y == 0 || p.x == map.GetWidth() - 1 || p.y == map.GetHeight() - 1;
    return border && map.GetTile(p.x, p.y)->type == TILE_DESERT;
}

// Every broken invariant, one per line.
std::string BrokenInvariants(const cMapGenerator& generator, int expectedHints)
{
    const cTileMap& map = *generator.GetMap();
    const sMapParams& params = generator.GetParams();
    std::ostringstream broken;
    const auto& obelisks = map.GetLandmarks(LANDMARK_OBELISK);
    // The size is tested first, which keeps obelisks[0] from being read when the list is empty.
    if (obelisks.size() != 1 || map.GetTile(obelisks[0].x, obelisks[0].y)->type != TILE_ZARUN)
        broken << "not one obelisk on zarun land\n";
    const auto& entrances = map.GetLandmarks(LANDMARK_ENTRANCE);
    const auto& cairns = map.GetLandmarks(LANDMARK_CAIRN);
    // The checks go on after a failure so that one run lists all that is broken; later ones must
    // therefore cope with empty lists.
    if (entrances.size() != 1 || cairns.empty())
        broken << "entrance or cairn missing\n";
    for (const auto* list : {&entrances, &cairns})
        for (const sPoint& p : *list)
            if (!OnBorderDesert(map, p))
                broken << "entrance or cairn off the border desert\n";
    // Each cairn keeps its distance from those before it, the entrance from the cairn placed before it.
    const auto near = [](sPoint a, sPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) < 25; };
    // j stays below i, so each pair is compared once and no cairn with itself.
    for (std::size_t i = 0; i < cairns.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (near(cairns[i], cairns[j]))
                broken << "two cairns too near\n";
    // Only the first cairn matters: it is the one placed together with the entrance.
    if (!cairns.empty() && !entrances.empty() && near(cairns[0], entrances[0]))
        broken << "entrance too near the cairn\n";
    for (const sPoint& mine : map.GetLandmarks(LANDMARK_MINE))
        if (map.GetTile(mine.x, mine.y)->type != TILE_MOUNTAIN)
            broken << "mine off the mountains\n";
    // Validation demands that the desert hangs together, with passes counted as part of it.
    if (!generator.ValidateMap())
        broken << "desert split\n";
    const auto& cities = map.GetLandmarks(LANDMARK_CITY);
    for (const sPoint& a : cities) {
        // Compares every city with every other in both directions, so one bad pair is reported
        // twice. Diagonal neighbours count as adjacent.
        for (const sPoint& b : cities)
            if ((a.x != b.x || a.y != b.y) && std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1)
                broken << "adjacent cities\n";
        // The lowest population is 10 plus the difficulty, and from a difficulty of 115 on, lowest
        // and highest are both 125.
        const float population = map.GetTile(a.x, a.y)->value;
        if (population < static_cast<float>(std::min(10 + params.difficulty, 125)) || population > 125.0f)
            broken << "population " << population << " out of range\n";
        int specials = 0;
        // Relies on the order of the item kinds: weapons come before ITEM_ADVISOR, special items
        // from it on.
        for (auto item = map.CityItemsBegin(a.x, a.y); item != map.CityItemsEnd(a.x, a.y); ++item)
            specials += item->kind >= ITEM_ADVISOR ? 1 : 0;
        if (specials > 1)
            broken << "two special items in one city\n";
    }
    // The caller passes the number, because a tutorial lesson can place fewer hints than its
    // parameters ask for.
    if (CountFlag(map, TILE_HINT) != expectedHints)
        broken << "hints " << CountFlag(map, TILE_HINT) << " instead of " << expectedHints << "\n";
    return broken.str();
}

TEST(MapGeneratorSweepTest, RandomMapsOfEveryGameTypeKeepTheInvariants)
{
    for (int gameType = 0; gameType < GAME_TYPE_COUNT; ++gameType)
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            cMTRandomNumberStream random(seed);
            cTileMap map(10, 10);
            cMapGenerator generator(&map, LevelParams(gameType, seed), &random);
            ASSERT_TRUE(generator.GenerateRandomMap()) << "type " << gameType << " seed " << seed;
            // The counts are read back from the generator, so the map is measured against the
            // parameters it was really built with.
            const sMapParams& params = generator.GetParams();
            const std::string broken = BrokenInvariants(generator, params.hints);
            ASSERT_EQ(broken, "") << "type " << gameType << " seed " << seed;
            const int cities = static_cast<int>(map.GetLandmarks(LANDMARK_CITY).size());
            ASSERT_GE(cities, params.citiesMin);
            ASSERT_LE(cities, params.citiesMin + params.citiesRange);
            ASSERT_EQ(CountFlag(map, TILE_FOREST), params.forests);
            const int weapons = params.swords + params.spears + params.hammers;
            const int specials = SpecialItemCount(params);
            // Weapons go to cities without a special item, at most one of a kind in each. With 4
            // cities and 3 specials one city is left: of 3 swords, 2 spears and 1 hammer it takes
            // one each, so 3 + 6 - 2 - 1 = 6 items. With no city left the weapons are skipped, and
            // the sum does not apply.
            if (specials < cities) {
                ASSERT_EQ(static_cast<int>(map.GetCityItems().size()), specials + weapons -
                          std::max(0, params.swords - (cities - specials)) -
                          std::max(0, params.spears - (cities - specials)) -
                          std::max(0, params.hammers - (cities - specials)));
            }
        }
}

TEST(MapGeneratorSweepTest, BonusLevelMapsKeepTheInvariants)
{
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        cMTRandomNumberStream random(seed);
        cTileMap map(10, 10);
        sMapParams params = LevelParams(GAME_TYPE_NORMAL, seed);
        // Bonus maps carry no hints, and the check below expects none.
        params.hints = 0;
        cMapGenerator generator(&map, params, &random);
        ASSERT_TRUE(generator.GenerateBonusLevelMap()) << "seed " << seed;
        ASSERT_EQ(BrokenInvariants(generator, 0), "") << "seed " << seed;
        int desert = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                desert += map.GetTile(x, y)->type == TILE_DESERT ? 1 : 0;
        // 10 + 10 less the tile they share.
        ASSERT_EQ(desert, 19) << "one column and one row of desert";
    }
}

TEST(MapGeneratorSweepTest, TutorialMapsOfEveryLessonKeepTheInvariants)
{
    // Lesson 9 has no city, so its second hint, which only a city takes, finds no tile.
    constexpr int kHintsByStep[12] = {0, 0, 0, 3, 3, 3, 3, 3, 3, 2, 3, 0};
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        // Goes through the twelve lessons in turn, so each gets at least 83 of the 1000 seeds.
        const int step = static_cast<int>(seed % 12);
        cMTRandomNumberStream random(seed);
        cTileMap map(10, 10);
        cMapGenerator generator(&map, LevelParams(GAME_TYPE_TUTORIAL, seed), &random);
        ASSERT_TRUE(generator.GenerateTutorialMap(step)) << "step " << step << " seed " << seed;
        ASSERT_EQ(BrokenInvariants(generator, kHintsByStep[step]), "") << "step " << step << " seed " << seed;
    }
}
} // namespace
