/*
 * Checks the statistics service by raising events on the fixture's game and reading the resulting
 * counters. Events feed a level table and a game table; BeginLevel empties the first, NewGame the
 * second, and EndLevel merges the level's figures into the game's. The tables are shared between
 * service instances, so the fixture clears them around each test. An event shows in the counters
 * only after an Update, which the raising helper runs itself.
 */
#include <gtest/gtest.h>

#include "Game/Rules/ZarunStats.h"
#include "RulesFixture.h"

namespace
{
class StatsTest : public RulesTest
{
protected:
    StatsTest()
    {
        // Another instance may have left counts behind, so the tables are emptied before the first
        // event is read.
        stats.Clear();
        stats.AttachGame(game.get());
    }
    ~StatsTest() override { stats.Clear(); }

    // The Update right after the event means callers can check counters at once. The defaults of
    // -1 stand for an event without a tile.
    void Raise(const char* name, int x = -1, int y = -1, int amount = 0, int value = 0)
    {
        game->RaiseEvent(InternName(name), x, y, amount, value);
        stats.Update(0.0f);
    }
    int LevelStat(const char* name) { return stats.GetLevelStat(InternName(name)); }
    int GameStat(const char* name) { return stats.GetGameStat(InternName(name)); }
    // The population is kept as a float in the tile's value; the tests use fractions such as 20.7
    // to pin down how sums are cut to integers.
    sTile& City(int x, int y, float population, bool revealed)
    {
        Map().PlaceLandmark(x, y, LANDMARK_CITY);
        Tile(x, y).value = population;
        if (revealed)
            Tile(x, y).flags |= TILE_REVEALED;
        return Tile(x, y);
    }

    cZarunStats stats;
};

// Totals keep the sign, -10 + -3 = -13, while an event's maximum is a magnitude, so -10 gives 10.
// Miners takes only the followers spent on the mine's tile: 10, not 13.
TEST_F(StatsTest, EveryEventAddsToItsTotalAndMaximumInBothTables)
{
    Map().PlaceLandmark(4, 4, LANDMARK_MINE);
    Raise("SpendFollowers", 4, 4, -10, 5);
    Raise("SpendFollowers", 1, 1, -3, 2);
    EXPECT_EQ(LevelStat("Miners"), 10);
    for (int (IZarunStats::*get)(const char*) const : {&IZarunStats::GetGameStat, &IZarunStats::GetLevelStat}) {
        EXPECT_EQ((stats.*get)(GetStatTotalName("SpendFollowers")), -13);
        EXPECT_EQ((stats.*get)(GetStatMaxName("SpendFollowers")), 10);
    }
    EXPECT_STREQ(GetStatTotalName("SpendFollowers"), "TOTAL$SpendFollowers");
    EXPECT_STREQ(GetStatMaxName("SpendFollowers"), "MAX$SpendFollowers");
}

// BeginLevel drops the old Miners figure and then counts the map afresh, hidden cities and zarun
// tiles included; only revealed ones count as found. Its own amount is added after the clearing,
// or its total would read 0.
TEST_F(StatsTest, ANewGameEmptiesTheGameTableAndALevelTheLevelTable)
{
    stats.SetGameStat(InternName("Advisors"), 3);
    stats.SetLevelStat(InternName("Miners"), 7);
    City(1, 1, 20.0f, true);
    City(5, 5, 20.0f, false);
    Map().PlaceLandmark(8, 8, LANDMARK_MINE);
    Tile(0, 9).type = TILE_ZARUN;
    Tile(1, 9).type = TILE_ZARUN;
    Tile(1, 9).flags |= TILE_REVEALED;
    Raise("BeginLevel", -1, -1, 1, 1);
    EXPECT_EQ(LevelStat("Miners"), 0);
    EXPECT_EQ(LevelStat("Cities"), 2);
    EXPECT_EQ(LevelStat("Mines"), 1);
    EXPECT_EQ(LevelStat("ZarunTiles"), 2);
    EXPECT_EQ(LevelStat("CitiesFound"), 1);
    // The revealed zarun tile, then the event's own amount.
    EXPECT_EQ(stats.GetLevelStat(GetStatTotalName("FoundZarun")), 1);
    EXPECT_EQ(stats.GetLevelStat(GetStatTotalName("BeginLevel")), 1);
    EXPECT_EQ(GameStat("Advisors"), 3);
    Raise("NewGame");
    EXPECT_EQ(GameStat("Advisors"), 0);
    EXPECT_EQ(stats.GetGameStat(GetStatTotalName("NewGame")), 0);
    EXPECT_EQ(LevelStat("Cities"), 2);
}

TEST_F(StatsTest, DiscoveriesAndTheirBonuses)
{
    City(2, 2, 20.0f, false);
    City(6, 6, 20.0f, true);
    Map().PlaceLandmark(4, 4, LANDMARK_MINE);
    // One reveal event yields two found cities because revealed cities are counted from the map,
    // and (6, 6) was revealed already. Mines are counted per event instead, so the same tile
    // raised twice gives 2.
    Tile(2, 2).flags |= TILE_REVEALED;
    Raise("RevealTile", 2, 2);
    EXPECT_EQ(LevelStat("CitiesFound"), 2);
    Raise("RevealTile", 4, 4);
    Raise("RevealTile", 4, 4);
    EXPECT_EQ(LevelStat("MinesFound"), 2);
    Raise("FoundObelisk", 9, 9, 1, 1);
    EXPECT_EQ(stats.GetLevelStat(GetStatTotalName("FoundZarun")), 1);
    // Each event adds one level, whatever its amount and value.
    Raise("AcquireTech", -1, -1, 3, 8);
    Raise("AcquireTech", -1, -1, 4, 24);
    EXPECT_EQ(LevelStat("TechLevels"), 2);
    Raise("GainZarunLetter", 9, 9, 1, 1);
    Raise("GainZarunLetter", 9, 9, 1, 2);
    EXPECT_EQ(LevelStat("ZarunBonus"), 500);
    Raise("GainScoreBonus", 6, 6, 1, 1);
    EXPECT_EQ(LevelStat("JewelBonus"), 1000);
    // Advisors live in the game table and grow by one even though the amount is 0.
    Raise("GainAdvisor", -1, -1, 0, 4);
    EXPECT_EQ(GameStat("Advisors"), 1);
}

// Population is 20.7 + 30.2 + 4 followers, cut to 54, and includes the hidden city, whereas
// CitiesSurvived starts from the revealed one alone. Sacking takes one off. The second horde must
// not count again: 100 followers would change the population, and the sacked city would come back.
TEST_F(StatsTest, OnlyTheFirstHordeCountsThePeople)
{
    City(2, 2, 20.7f, true);
    City(6, 6, 30.2f, false);
    Level().followers = 4;
    Raise("RevealTile", 2, 2);
    Raise("StartBarbarianAssault", 0, 9, 0, 100);
    EXPECT_EQ(LevelStat("Population"), 54);
    EXPECT_EQ(LevelStat("CitiesSurvived"), 1);
    Raise("SackCity", 2, 2, -20, 0);
    EXPECT_EQ(LevelStat("CitiesSurvived"), 0);
    Level().followers = 100;
    Raise("StartBarbarianAssault", 0, 9, 0, 100);
    EXPECT_EQ(LevelStat("Population"), 54);
    EXPECT_EQ(LevelStat("CitiesSurvived"), 0);
}

// The spending lowers only the level's total, 30 - 50 = -20; the game's total keeps the full gain
// of 30.
TEST_F(StatsTest, TheScarabPowerSpentAtTheObeliskCountsAgainstTheGains)
{
    Raise("GainScarabPower", 1, 1, 30, 130);
    Raise("SmiteBarbariansWithScarab", 9, 9, -50, 20);
    EXPECT_EQ(stats.GetLevelStat(GetStatTotalName("GainScarabPower")), -20);
    EXPECT_EQ(stats.GetGameStat(GetStatTotalName("GainScarabPower")), 30);
}

// Survivors are 20 + 0 + 6 = 26. The slain are 900 - 200 - 50 = 650: the health is cut to 50
// first, since cutting the difference would give 649. Mining efficiency is 3 * 1000 / 20 = 150.
// These sums come before the merge, which is why the game's total of Survivors already holds 26.
TEST_F(StatsTest, TheLevelsEndSumsUpAndMergesIntoTheGame)
{
    City(2, 2, 20.7f, true);
    City(6, 6, 0.0f, true);
    Level().followers = 6;
    Level().barbariansTotal = 900;
    Level().barbariansLeft = 200;
    game->GetBattle()->barbarians.health = 50.9f;
    game->GetProgress()->scarabPower = 77;
    stats.SetLevelStat(InternName("TechLevels"), 3);
    stats.SetLevelStat(InternName("Miners"), 20);
    stats.SetLevelStat(InternName("CitiesSurvived"), -4);
    // These stand in for earlier levels: the merge adds to a total, 15 + 20 = 35, and keeps
    // whichever maximum has the larger magnitude, sign included.
    stats.SetGameStat(GetStatTotalName("Miners"), 15);
    stats.SetGameStat(GetStatMaxName("CitiesSurvived"), 3);
    stats.SetGameStat(GetStatMaxName("Miners"), -25);
    Raise("EndLevel");
    EXPECT_EQ(LevelStat("Survivors"), 26);
    EXPECT_EQ(LevelStat("BarbariansSlain"), 650);
    EXPECT_EQ(LevelStat("MiningEfficiency"), 150);
    EXPECT_EQ(GameStat("ScarabPower"), 77);
    EXPECT_EQ(GameStat("ScoreEfficiency"), 0);
    EXPECT_EQ(stats.GetGameStat(GetStatTotalName("Miners")), 35);
    EXPECT_EQ(stats.GetGameStat(GetStatTotalName("Survivors")), 26);
    EXPECT_EQ(stats.GetGameStat(GetStatMaxName("CitiesSurvived")), -4);  // |3| < |-4|
    EXPECT_EQ(stats.GetGameStat(GetStatMaxName("Miners")), -25);          // |-25| >= |20|
    EXPECT_EQ(stats.GetGameStat(InternName("TOTAL$TOTAL$EndLevel")), 0);
}

// The merge puts a prefix before every level name, even one that already has it. The level's
// TOTAL$GainFollowers therefore lands under a separate key, and the game's own total stays 7
// instead of doubling to 14.
TEST_F(StatsTest, TotalsOfEventsGetThePrefixTwiceInTheMerge)
{
    Raise("GainFollowers", 1, 1, 7, 7);
    Raise("EndLevel");
    EXPECT_EQ(stats.GetGameStat(InternName("TOTAL$TOTAL$GainFollowers")), 7);
    EXPECT_EQ(stats.GetGameStat(InternName("TOTAL$MAX$GainFollowers")), 7);
    EXPECT_EQ(stats.GetGameStat(GetStatTotalName("GainFollowers")), 7);
}

// Three tech levels over zero miners must give 0 and not a division by zero.
TEST_F(StatsTest, MiningEfficiencyWithoutMinersIsNone)
{
    stats.SetLevelStat(InternName("TechLevels"), 3);
    Raise("EndLevel");
    EXPECT_EQ(LevelStat("MiningEfficiency"), 0);
}

TEST_F(StatsTest, ScoreEfficiencyOfTheLastGlyph)
{
    game->GetProgress()->glyphs = 12;
    game->GetProgress()->levelsCompleted = 11;
    Raise("EndLevel");
    EXPECT_EQ(GameStat("ScoreEfficiency"), 16384);
    // A damaged save's level count must not divide by zero.
    game->GetProgress()->levelsCompleted = -1;
    // With -1, levels plus one is zero. The second EndLevel also shows that the figure is
    // replaced, not added to, as 16384 is gone.
    Raise("EndLevel");
    EXPECT_EQ(GameStat("ScoreEfficiency"), 0);
}

TEST_F(StatsTest, WinningTheGameGivesTheVictoryAndDifficultyBonuses)
{
    const struct
    {
        int type;
        int difficultyBonus;
    } cases[] = {{GAME_TYPE_EASY, 0}, {GAME_TYPE_NORMAL, 5000}, {GAME_TYPE_INSANE, 15000}};
    for (const auto& c : cases) {
        // Keeps one case's bonuses out of the next. Clearing leaves the game attached, so the
        // following event is still read.
        stats.Clear();
        game->GetProgress()->gameType = c.type;
        Raise("WinGame");
        EXPECT_EQ(GameStat("VictoryBonus"), 5000);
        EXPECT_EQ(GameStat("DifficultyBonus"), c.difficultyBonus) << c.type;
    }
}

// Update returns 1 without a game and 0 with one. The helper lets the fixture's service read the
// event first, and it is still there for the second service to read: 7 + 7 = 14.
TEST_F(StatsTest, AServiceWithoutAGameReadsNothing)
{
    cZarunStats detached;
    EXPECT_EQ(detached.Update(0.1f), 1);
    std::unique_ptr<IZarunStats> made(CreateZarunStats());
    EXPECT_EQ(made->Update(0.1f), 1);
    made->AttachGame(game.get());
    Raise("GainFollowers", 1, 1, 7, 7);
    EXPECT_EQ(made->Update(0.1f), 0);
    // Both services share the tables: the event is counted once per read.
    EXPECT_EQ(stats.GetLevelStat(GetStatTotalName("GainFollowers")), 14);
}
}  // namespace
