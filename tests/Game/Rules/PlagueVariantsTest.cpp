/*
 * Checks what four plague variants change in the rules: scarab power found on water, city growth,
 * the images and items of a generated map, and the player's advisor. A test picks its variant
 * through UseLevelVariant, sets tiles or progress by hand, then calls the game, raises an event or
 * generates a map. Results are read from the state left behind and, for power and growth, from the
 * event log as well. Where a test compares log entries from a saved LogSize, that mark has to be
 * taken just before the action, or older entries would count too.
 */
#include <gtest/gtest.h>

#include "Game/Presentation/IZarunInfoPanels.h"
#include "Game/Rules/PlagueVariants.h"
#include "Game/Rules/TileFilters.h"
#include "VariantEffectsFixture.h"

namespace
{
class PlagueTest : public VariantEffectsTest
{
protected:
    const sGameEventNames& ev = GetGameEventNames();
};

// --- the blood ---

TEST_F(PlagueTest, PowerFoundOnBloodyWaterIsLostByTheGameType)
{
    // The loss depends on the game type alone, not on the 2 that the call asks to gain: 10 falls
    // to 9, 8, 7 or 6. The last case starts at 3, below the insane loss of 4, and must stop at 0.
    struct
    {
        int gameType;
        int before;
        int after;
    } cases[] = {
        {GAME_TYPE_TUTORIAL, 10, 9}, {GAME_TYPE_EASY, 10, 9}, {GAME_TYPE_NORMAL, 10, 8},
        {GAME_TYPE_HARD, 10, 7},     {GAME_TYPE_INSANE, 10, 6}, {GAME_TYPE_INSANE, 3, 0},
    };
    UseLevelVariant("BloodPlague");
    Tile(4, 4).type = TILE_ZARUN;
    for (const auto& c : cases) {
        game->GetProgress()->gameType = c.gameType;
        game->GetProgress()->scarabPower = c.before;
        const int start = LogSize();
        EXPECT_FALSE(game->GainScarabPower(2, 4, 4));
        EXPECT_EQ(game->GetProgress()->scarabPower, c.after);
        EXPECT_TRUE(Logged("GainScarabPower", start).empty());
        const std::vector<sGameEvent> lost = Logged("LoseScarabPower", start);
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_EQ(lost[0].x, 4);
        // The logged amount is the signed change really made, so the clamped case logs 0 - 3 = -3
        // and not -4.
        EXPECT_EQ(lost[0].amount, c.after - c.before);
        EXPECT_EQ(lost[0].value, c.after);
    }
    // Power lost to the blood leaves the level's own total of gains untouched.
    EXPECT_EQ(Level().scarabGained, 0);
}

TEST_F(PlagueTest, WithoutPowerBloodyWaterTakesNothingAndDryLandGivesAsUsual)
{
    UseLevelVariant("BloodPlague");
    Tile(4, 4).type = TILE_ZARUN;
    game->GetProgress()->scarabPower = 0;
    const int start = LogSize();
    EXPECT_FALSE(game->GainScarabPower(2, 4, 4));
    EXPECT_EQ(game->GetProgress()->scarabPower, 0);
    // With nothing to lose the call leaves no entry at all, not even a loss of zero.
    EXPECT_EQ(LogSize(), start);

    EXPECT_TRUE(game->GainScarabPower(3, 5, 4));
    // A gain at (-1, -1) belongs to no tile, so the blood on the water cannot touch it: 3 + 4
    // gives the 7 below.
    EXPECT_TRUE(game->GainScarabPower(4, -1, -1));
    EXPECT_EQ(game->GetProgress()->scarabPower, 7);
    EXPECT_EQ(Logged("GainScarabPower", start).size(), 2u);
}

TEST_F(PlagueTest, TheBloodLevelIsTheNileWithBloodImagesAndTheNileRules)
{
    cMapGenerator generator(&Map(), GetDefaultMapParams(), &random);
    ASSERT_EQ(UseLevelVariant("BloodPlague")->GenerateMap(game.get(), &generator), 0);
    int water = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            if (Tile(x, y).type != TILE_ZARUN)
                continue;
            ++water;
            // Each of the four low bits stands for one side. Sides with zarun or the map's border
            // count as water, and the XOR with 15 leaves the land sides: masks 1 and 8 join to 9,
            // and 9 ^ 15 = 6.
            const int land = (Tile(x, y).neighbourTypeMasks[TILE_ZARUN] | Tile(x, y).neighbourTypeMasks[TILE_IMPASSABLE]) ^ 15;
            const std::string suffix = ConnectionMaskName(land);
            // The obelisk's image sits in overlay 4 instead of 2, while the glow uses overlay 7 in
            // both cases.
            if (Tile(x, y).landmark == LANDMARK_OBELISK) {
                EXPECT_EQ(Overlay(x, y, 4), "tile_zarun_obelisk_" + suffix + "_blood");
                EXPECT_EQ(Overlay(x, y, 7), "tile_zarun_obelisk_glow_" + suffix + "_blood");
            } else {
                EXPECT_EQ(Overlay(x, y, 2), "tile_zarun_" + suffix + "_blood");
                EXPECT_EQ(Overlay(x, y, 7), "tile_zarun_glow_" + suffix + "_blood");
            }
        }
    // Without a lower bound the loop above would pass on a map with no water.
    EXPECT_GE(water, 20);

    // Events without a blood handler go to the Nile, which draws the border as water.
    Map().UpdateNeighbourInfo();
    // The masks were just recomputed, so a border side marked as zarun below must come from this
    // event.
    game->RaiseEvent(ev.EnforceMapInvariants, -1, -1, 0, 0);
    EXPECT_EQ(Tile(0, 5).neighbourTypeMasks[TILE_ZARUN] & 8, 8);
}

// --- the first-born ---

TEST_F(PlagueTest, EveryTileOfferingOneOrMoreLosesOneAtTheLevelStart)
{
    UseLevelVariant("FirstBornPlague");
    AddCity(2, 2, 7.0f);
    Tile(5, 5).value = 0.5f;
    Tile(6, 6).value = 1.0f;
    Tile(7, 7).value = 9.25f;
    // The loss starts at exactly 1: 1.0 becomes 0, while 0.5 stays as it is. Fractions survive, as
    // 9.25 becomes 8.25.
    game->RaiseEvent(ev.ReadyToStartExplorePhase, -1, -1, 1, 1);
    EXPECT_EQ(Tile(2, 2).value, 6.0f);
    EXPECT_EQ(Tile(5, 5).value, 0.5f);
    EXPECT_EQ(Tile(6, 6).value, 0.0f);
    EXPECT_EQ(Tile(7, 7).value, 8.25f);
}

TEST_F(PlagueTest, TheFirstBornTakeBackEachGrowthByOne)
{
    UseLevelVariant("FirstBornPlague");
    AddCity(2, 2, 7.4f);
    // The event's fields are name, x, y, amount and new value, so this asks for a growth of 1 to
    // 8.
    sGameEvent growth{ev.GrowCity, 2, 2, 1, 8};
    // The growth is consumed, which keeps GrowCity itself out of the log. Two FirstBornGrowCity
    // entries replace it, +1 to 8 and -1 to 7, and the city drops its fraction, from 7.4 to 7.0.
    EXPECT_EQ(game->RaiseAndReadBack(growth), EVENT_CONSUMED);
    EXPECT_EQ(Tile(2, 2).value, 7.0f);
    EXPECT_TRUE(Logged("GrowCity").empty());
    const std::vector<sGameEvent> taken = Logged("FirstBornGrowCity");
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].amount, 1);
    EXPECT_EQ(taken[0].value, 8);
    EXPECT_EQ(taken[1].amount, -1);
    EXPECT_EQ(taken[1].value, 7);

    // A growth of zero is not consumed and adds no further pair, so the count stays at 2.
    sGameEvent none{ev.GrowCity, 2, 2, 0, 7};
    EXPECT_EQ(game->RaiseAndReadBack(none), EVENT_HANDLED);
    EXPECT_EQ(Logged("FirstBornGrowCity").size(), 2u);
}

// --- the livestock ---

TEST_F(PlagueTest, ACityBesideUnexploredDesertCannotGrow)
{
    // The city stands at (5, 5), so (4, 6) is a diagonal neighbour and blocks growth as (5, 4)
    // does. A hidden mountain or zarun tile does not.
    struct
    {
        const char* what;
        sPoint hidden;   // the one neighbour left hidden, (-1, -1) for none
        int hiddenType;
        bool grows;
    } cases[] = {
        {"all explored", {-1, -1}, TILE_DESERT, true},
        {"hidden desert to the SW", {4, 6}, TILE_DESERT, false},
        {"hidden desert to the N", {5, 4}, TILE_DESERT, false},
        {"hidden mountain", {6, 6}, TILE_MOUNTAIN, true},
        {"hidden zarun land", {6, 5}, TILE_ZARUN, true},
    };
    UseLevelVariant("LivestockPlague");
    for (const auto& c : cases) {
        // The cases share one map, so a tile hidden by the case before must be cleared first.
        Map().Reset();
        RevealAll();
        AddCity(5, 5, 20.6f);
        if (c.hidden.x >= 0) {
            Tile(c.hidden.x, c.hidden.y).flags &= ~TILE_REVEALED;
            Tile(c.hidden.x, c.hidden.y).type = c.hiddenType;
        }
        const int start = LogSize();
        sGameEvent growth{ev.GrowCity, 5, 5, 2, 22};
        const int result = game->RaiseAndReadBack(growth);
        EXPECT_EQ(result == EVENT_CONSUMED, !c.grows) << c.what;
        EXPECT_EQ(Logged("GrowCity", start).size(), c.grows ? 1u : 0u) << c.what;
        if (!c.grows) {
            EXPECT_EQ(Tile(5, 5).value, 20.0f) << c.what;
            // A blocked growth logs one entry with amount and value 0, unlike the pair the
            // first-born log.
            const std::vector<sGameEvent> undone = Logged("FirstBornGrowCity", start);
            ASSERT_EQ(undone.size(), 1u) << c.what;
            EXPECT_EQ(undone[0].amount, 0);
            EXPECT_EQ(undone[0].value, 0);
        }
    }
}

// --- the boils ---

TEST_F(PlagueTest, TheBoilsMapHidesNoAdvisorAndTheAdvisorLeaves)
{
    sMapParams params = GetDefaultMapParams();
    // One advisor is asked for on purpose, so that the 0 read back from the generator is the
    // variant's doing.
    params.advisors = 1;
    params.gems = 1;
    cMapGenerator generator(&Map(), params, &random);
    ASSERT_EQ(UseLevelVariant("BoilsPlague")->GenerateMap(game.get(), &generator), 0);
    EXPECT_EQ(generator.GetParams().advisors, 0);
    int advisors = 0;
    int gems = 0;
    for (const sCityItem& item : Map().GetCityItems()) {
        advisors += item.kind == ITEM_ADVISOR ? 1 : 0;
        gems += item.kind == ITEM_GEM ? 1 : 0;
    }
    EXPECT_EQ(advisors, 0);
    // The gem must still be hidden, which shows that only the advisor was dropped and items were
    // still placed.
    EXPECT_EQ(gems, 1);
    EXPECT_FALSE(Map().GetLandmarks(LANDMARK_ENTRANCE).empty());

    game->GetProgress()->advisor = ADVISOR_SCOUT;
    game->RaiseEvent(ev.StartLevelVariant, -1, -1, 0, 0);
    EXPECT_EQ(game->GetProgress()->advisor, ADVISOR_NONE);
    EXPECT_EQ(DismissedInfoPanels(), std::vector<int>{INFO_PANEL_ADVISOR});
}
} // namespace
