/*
 * Checks the bonus level's rules and the table that links campaign indices to scenario names. Most
 * level tests put the variant in charge with UseLevelVariant, raise an event as the game would and
 * read back how the variant changed it. The map test calls the variant's GenerateMap directly, and
 * another lets BeginLevel choose the bonus level by itself. The name table needs no game and is
 * tested alone.
 */
#include <gtest/gtest.h>

#include "Game/Rules/BonusLevelVariant.h"
#include "Game/Rules/MapGenerator.h"
#include "Game/Rules/ProgressVariantNames.h"
#include "VariantFixture.h"

namespace
{
const sGameEventNames& Ev()
{
    return GetGameEventNames();
}

using BonusLevelTest = VariantTest;

TEST_F(BonusLevelTest, TheMapHasOneCityOrTwoWithTheArchitect)
{
    // One stream runs through all twelve maps, so the attempts differ from each other yet repeat
    // from run to run.
    cMTRandomNumberStream seeded(2024);
    for (const int advisor : {ADVISOR_NONE, ADVISOR_ARCHITECT, ADVISOR_SCOUT}) {
        game->GetProgress()->advisor = advisor;
        const int cities = advisor == ADVISOR_ARCHITECT ? 2 : 1;
        for (int attempt = 0; attempt < 4; ++attempt) {
            cTileMap map(10, 10);
            sMapParams params = GetDefaultMapParams();
            // A setting the variant has no business with; it must come through unchanged while the
            // city numbers are replaced.
            params.hints = 2;
            cMapGenerator generator(&map, params, &seeded);
            ASSERT_EQ(Variant("BonusLevel")->GenerateMap(game.get(), &generator), 0);
            EXPECT_EQ(generator.GetParams().citiesMin, cities);
            // A range of 0 leaves no random part, so the minimum is the exact number of cities.
            EXPECT_EQ(generator.GetParams().citiesRange, 0);
            EXPECT_EQ(generator.GetParams().hints, 2);
            EXPECT_EQ(static_cast<int>(map.GetLandmarks(LANDMARK_CITY).size()), cities) << advisor;
            EXPECT_EQ(map.GetLandmarks(LANDMARK_OBELISK).size(), 1u);
            int zarun = 0;
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    zarun += map.GetTile(x, y)->type == TILE_ZARUN;
            // 9 x 9 of the 10 x 10 tiles.
            EXPECT_EQ(zarun, 81);  // all but one row and one column
        }
    }
}

TEST_F(BonusLevelTest, TenBarbariansNoLettersAndTheLevelCountsForTheAdvisor)
{
    UseLevelVariant("BonusLevel");
    const struct
    {
        // The value is the total and the amount the change that led to it. Forcing the total to 10
        // moves the amount by the same step, so the total before the event stays the same: {5, 20}
        // started from 15 and becomes {-5, 10}.
        int amount, value;
        int amountAfter;
    } barbarians[] = {{677, 677, 10}, {5, 20, -5}, {0, 0, 10}};
    for (const auto& c : barbarians) {
        sGameEvent event{Ev().ComputeStartingBarbarians, -1, -1, c.amount, c.value};
        EXPECT_EQ(game->RaiseAndReadBack(event), EVENT_HANDLED);
        EXPECT_EQ(event.value, 10);
        EXPECT_EQ(event.amount, c.amountAfter);
    }

    const int from = LogSize();
    sGameEvent letter{Ev().GainZarunLetter, 2, 2, 1, 5};
    // Consuming the event is what keeps the letter out of the log.
    EXPECT_EQ(game->RaiseAndReadBack(letter), EVENT_CONSUMED);
    EXPECT_TRUE(Logged("GainZarunLetter", from).empty());

    sGameEvent invariants{Ev().EnforceMapInvariants, -1, -1, 0, 0};
    EXPECT_EQ(game->RaiseAndReadBack(invariants), EVENT_HANDLED);
    sGameEvent other{Ev().BuildRoad, 1, 1, 0, 0};
    EXPECT_EQ(game->RaiseAndReadBack(other), EVENT_NO_HANDLER);

    game->GetAdvisorProgress()->glyphs = 2;
    game->GetAdvisorProgress()->levelsCompleted = 7;
    // The win is credited to the advisor's progress, 2 to 3 glyphs and 7 to 8 levels, while the
    // glyphs of the main progress stay at 0.
    game->RaiseEvent(Ev().WinObelisk, -1, -1, 0, 0);
    EXPECT_EQ(game->GetAdvisorProgress()->glyphs, 3);
    EXPECT_EQ(game->GetAdvisorProgress()->levelsCompleted, 8);
    EXPECT_EQ(game->GetProgress()->glyphs, 0);
}

TEST_F(BonusLevelTest, ZarunTilesGiveAFlatAmountByDifficultyButTheLastKeepsItsBonus)
{
    UseLevelVariant("BonusLevel");
    Map().GetTile(3, 3)->type = TILE_ZARUN;
    // With five tiles in all, a found count of 5 marks the last one; 4 still gets the flat amount.
    Level().zarunTotal = 5;
    const struct
    {
        // The flat amount is a tenth of the difficulty, rounded down but at least 1: 35.7 gives 3,
        // while 9 and 0 give 1.
        float difficulty;
        sPoint tile;
        int found;
        int amount;
    } cases[] = {
        {35.7f, {3, 3}, 2, 3}, {9.0f, {3, 3}, 2, 1}, {0.0f, {3, 3}, 1, 1}, {100.0f, {3, 3}, 4, 10},
        {35.7f, {3, 3}, 5, 2},   // the last tile: the game's own reward
        {35.7f, {4, 4}, 2, 2},   // desert
        {35.7f, {-1, -1}, 2, 2}, // power gained elsewhere
    };
    for (const auto& c : cases) {
        Level().difficulty = c.difficulty;
        Level().zarunFound = c.found;
        // The event offers 2 power on top of 100. A changed amount has to move the total with it,
        // so 3 must give 103.
        sGameEvent event{Ev().GainScarabPower, c.tile.x, c.tile.y, 2, 102};
        EXPECT_EQ(game->RaiseAndReadBack(event), EVENT_HANDLED);
        EXPECT_EQ(event.amount, c.amount) << c.difficulty << " " << c.found;
        EXPECT_EQ(event.value, 100 + c.amount) << c.difficulty << " " << c.found;
    }
}

TEST_F(BonusLevelTest, FiveLettersLeadToTheBonusLevel)
{
    game->NewGame(GAME_TYPE_HARD, nullptr);
    // Five letters are the price of the bonus level, and starting it spends them all.
    game->GetProgress()->letters = 5;
    // Differs from the default on purpose, to show that the bonus level plays by the default
    // settings and not the player's.
    game->GetSettings()->turnsPerLevel = 30;
    game->BeginLevel();
    EXPECT_EQ(game->GetVariantName(), GetBonusLevelVariantName());
    EXPECT_EQ(game->GetProgress()->letters, 0);
    EXPECT_EQ(Level().settings.turnsPerLevel, GetDefaultGameSettings().turnsPerLevel);
    EXPECT_EQ(Level().barbariansTotal, 10);
    EXPECT_EQ(Map().GetLandmarks(LANDMARK_CITY).size(), 1u);
    EXPECT_FALSE(Logged("StartLevelVariant").empty());
}

TEST(ProgressVariantNamesTest, EightCampaignScenariosByIndex)
{
    // Index 0 stands for no campaign and has no name.
    const char* const names[] = {nullptr,  "high_mountains", "cities", "up_the_nile", "jungle",
                                 "heretic", "cursed",         "plagues", "random"};
    for (int index = 0; index < 9; ++index) {
        // Names are interned, so equal texts share one pointer and this comparison of pointers is
        // enough.
        EXPECT_EQ(GetProgressVariantName(index), InternName(names[index])) << index;
        if (names[index] != nullptr) {
            EXPECT_EQ(FindProgressVariantIndex(InternName(names[index])), index);
        }
    }
    for (int index : {9, 31, 32, -1, 1000})
        EXPECT_EQ(GetProgressVariantName(index), nullptr) << index;
    // The search ignores case. An unknown name or null gives 0, the same index as no campaign.
    EXPECT_EQ(FindProgressVariantIndex("Up_The_Nile"), 3);
    EXPECT_EQ(FindProgressVariantIndex("classic"), 0);
    EXPECT_EQ(FindProgressVariantIndex(nullptr), 0);
}
}  // namespace
