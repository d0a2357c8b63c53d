/*
 * Checks the rules by which scenarios open, are marked as played and are won, and the byte form of
 * that record, without files or global state. Scenarios and game types count from 0, and calls
 * name the scenario first. An unlocked count n opens scenarios 0 to n - 1, so unlocking scenario s
 * needs a count of s + 1.
 */
#include "Game/Globals/UserProgress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
sUserProgress Fresh()
{
    sUserProgress progress;
    progress.Reset();
    return progress;
}
}

TEST(UserProgressTest, ResetOpensOnlyTheTutorial)
{
    const sUserProgress progress = Fresh();
    EXPECT_EQ(progress.unlockedCounts[0], 1);
    for (int t = 1; t < kGameTypeCount; ++t)
        EXPECT_EQ(progress.unlockedCounts[t], 0);
    EXPECT_TRUE(progress.IsVariantUnlocked(0, 0));
    EXPECT_FALSE(progress.IsVariantUnlocked(0, 1));
}

// Game type 0 offers scenario 0 alone, even when its stored count is 32.
TEST(UserProgressTest, TheTutorialOffersNoScenarioWhateverTheCounts)
{
    sUserProgress progress = Fresh();
    progress.unlockedCounts[0] = 32;
    EXPECT_FALSE(progress.IsVariantUnlocked(1, 0));
    EXPECT_TRUE(progress.IsVariantUnlocked(0, 0));
}

// Scenario 3 needs a count of 4; the 5 already there is higher and must not drop.
TEST(UserProgressTest, UnlockRaisesTheCountOnlyWhenBelow)
{
    sUserProgress progress = Fresh();
    progress.Unlock(0, 1);
    EXPECT_EQ(progress.unlockedCounts[1], 1);
    progress.unlockedCounts[2] = 5;
    progress.Unlock(3, 2);
    EXPECT_EQ(progress.unlockedCounts[2], 5);
}

TEST(UserProgressTest, MarkPlayedSetsTheScenarioAndTheGameType)
{
    sUserProgress progress = Fresh();
    progress.MarkPlayed(3, 2);
    EXPECT_TRUE(progress.WasVariantPlayed(3));
    EXPECT_TRUE(progress.WasDifficultyPlayed(2));
    EXPECT_FALSE(progress.WasVariantPlayed(0));
    EXPECT_FALSE(progress.WasDifficultyPlayed(1));
}

// State 1 is a win. Winning scenario 0 in game type 2 sets bit 0 of that type's won set, opens
// scenario 0 of type 3, and opens scenario 1 in types 1 and 2, hence the counts of 2.
TEST(UserProgressTest, WinningTheClassicGameOpensTheNextGameTypeAndTheSecondScenario)
{
    sUserProgress progress = Fresh();
    progress.RecordGameResult(0, 2, 1);
    EXPECT_TRUE(progress.IsVariantWon(0, 2));
    EXPECT_EQ(progress.wonSets[2], 1u);
    EXPECT_EQ(progress.unlockedCounts[3], 1);
    EXPECT_EQ(progress.unlockedCounts[1], 2);
    EXPECT_EQ(progress.unlockedCounts[2], 2);
    EXPECT_EQ(progress.unlockedCounts[4], 0);
}

// Scenario 31 is the last, so winning it raises no count. Winning 30 opens 31, which makes the
// count 32.
TEST(UserProgressTest, TheLastScenariosOpenNothingBeyondTheTable)
{
    sUserProgress last = Fresh();
    last.RecordGameResult(31, 2, 1);
    EXPECT_TRUE(last.IsVariantWon(31, 2));
    EXPECT_EQ(last.unlockedCounts[1], 0);
    EXPECT_EQ(last.unlockedCounts[2], 0);

    sUserProgress nextToLast = Fresh();
    nextToLast.RecordGameResult(30, 2, 1);
    EXPECT_EQ(nextToLast.unlockedCounts[1], 32);
    EXPECT_EQ(nextToLast.unlockedCounts[2], 32);
}

TEST(UserProgressTest, OnlyAWonGameChangesTheProgress)
{
    for (const int state : {0, 2}) {
        sUserProgress progress = Fresh();
        progress.RecordGameResult(0, 2, state);
        EXPECT_EQ(progress.wonSets[2], 0u) << state;
        EXPECT_EQ(progress.unlockedCounts[3], 0) << state;
    }
}

// Five counts fill bytes 0 to 19, five won sets 20 to 39, then come the played scenarios at 40 and
// the played game types at 44. Adding t makes each low byte tell its game type.
TEST(UserProgressTest, TwelveLittleEndianWordsInTheirOrder)
{
    sUserProgress progress{};
    for (int t = 0; t < kGameTypeCount; ++t) {
        progress.unlockedCounts[t] = 0x01020300 + t;
        progress.wonSets[t] = 0xA0B0C000u + static_cast<std::uint32_t>(t);
    }
    progress.playedScenarios = 0x11223344u;
    progress.playedGameTypes = 0x55667788u;
    std::uint8_t bytes[kUserProgressBytes] = {};
    progress.CopyTo(bytes);

    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[16], 0x04);  // unlocked count of game type 4
    EXPECT_EQ(bytes[20], 0x00);
    EXPECT_EQ(bytes[23], 0xA0);  // won set of game type 0
    EXPECT_EQ(bytes[40], 0x44);
    EXPECT_EQ(bytes[43], 0x11);
    EXPECT_EQ(bytes[44], 0x88);

    sUserProgress back;
    back.CopyFrom(bytes);
    std::uint8_t again[kUserProgressBytes] = {};
    back.CopyTo(again);
    EXPECT_EQ(0, std::memcmp(bytes, again, sizeof bytes));
    EXPECT_EQ(back.unlockedCounts[4], 0x01020304);
}
