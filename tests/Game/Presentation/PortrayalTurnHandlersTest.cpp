/*
 * Checks how the events of a single turn are shown: floating texts, the king's moves, and the
 * zaps, sparkles and badges that carry points between the map and the counters. A test sets the
 * tiles and the shown counters, raises an event with Portray, and steps time with Run to look at
 * the animation part way and after its end. Counters are often held, so that their shown value
 * changes with what the flying objects deliver and not with the game's own total. Pause counts
 * show which animations make the game wait.
 */
#include <numeric>

#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/Minions.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Rules/TileMap.h"
#include "PortrayalFixture.h"

namespace
{
class PortrayalTurnHandlersTest : public PortrayalHandlersTest
{
protected:
    // Gives the game's own tile and not a copy, so a change made here is what the next handler
    // reads.
    sTile& Tile(int x, int y) { return *game->GetTileMap()->GetTile(x, y); }

    // Floating texts stand at depth 25 with a text model.
    std::vector<int> FloatingTexts()
    {
        std::vector<int> found;
        // Objects at depth 25 but at y 1000 or beyond are left out.
        for (int id : AllObjects())
            if (RenderStateOf(id).depth == 25.0f && PositionOf(id).y < 1000.0f)
                found.push_back(id);
        return found;
    }
};

TEST_F(PortrayalTurnHandlersTest, TheHordeWarningStandsOverTheMapForItsLengthThenFades)
{
    Portray("EndTurn", 2, 2, -1, 15);
    EXPECT_TRUE(FloatingTexts().empty()) << "only at 10, 20 and 50 turns";
    Portray("EndTurn", 2, 2, -1, 20);
    const std::vector<int> texts = FloatingTexts();
    ASSERT_EQ(texts.size(), 1u);
    const sVector2 centre = RectCenter(renderer.regions[0]);
    EXPECT_FLOAT_EQ(PositionOf(texts[0]).x, centre.x);
    // 2.4 s is just inside the 2.5 s the text stands at full strength. The further 0.8 s brings
    // the total to 3.2 s, past the end of the fade.
    Run(2.4f);
    EXPECT_FLOAT_EQ(RenderStateOf(texts[0]).color.a, 1.0f) << "30 characters: 2.5 s";
    EXPECT_NEAR(PositionOf(texts[0]).y, centre.y - 25.0f, 0.5f) << "it has risen";
    Run(0.8f);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(texts[0]));
}

TEST_F(PortrayalTurnHandlersTest, TheScarabKingWalksToNearCellsAndJumpsToFarOnes)
{
    AddModel("scarab");
    cStandInModel* poof = AddModel("exit_poof");
    // The length of the puff decides when the king changes cells in the second half of the test.
    poof->playTime = 0.5f;
    AddModel("enter_poof");
    // The handler finds the king by this name, so the sprite must carry it.
    const int king = MakeSprite(renderer.CellCenter(2, 2).x, renderer.CellCenter(2, 2).y, "ScarabKing");
    Portray("FreeMove", 3, 3, 0, 0);
    Run(0.03f);
    // One cell away the king walks, so it keeps its scarab model and arrives within 0.23 s.
    EXPECT_EQ(SpritesWithModel("scarab"), std::vector<int>{king});
    Run(0.2f);
    EXPECT_NEAR(PositionOf(king).x, renderer.CellCenter(3, 3).x, 1.0f);

    // From column 3 to column 9 is too far to walk. The king wears the exit puff for 0.5 s where
    // it stands, so it has not moved after 0.3 s but is in the new cell after 0.8 s.
    Portray("FreeMove", 9, 3, 0, 0);
    EXPECT_EQ(SpritesWithModel("exit_poof"), std::vector<int>{king});
    Run(0.3f);
    EXPECT_NEAR(PositionOf(king).x, renderer.CellCenter(3, 3).x, 1.0f) << "waits for the puff";
    Run(0.5f);
    EXPECT_NEAR(PositionOf(king).x, renderer.CellCenter(9, 3).x, 1.0f);
    EXPECT_EQ(SpritesWithModel("enter_poof"), std::vector<int>{king});
    EXPECT_FLOAT_EQ(RenderStateOf(king).depth, 5.0f) << "back on its layer";
}

TEST_F(PortrayalTurnHandlersTest, ARefusedMoveExplainsItselfAtOnceEvenRightAfterAnother)
{
    game->GetMutableLevelState()->phase = PHASE_EXPLORE;
    // The two asserts secure the premise: the hidden tile has something to explain and the
    // revealed one has not. Hence three refused moves give three InvalidMove sounds but two clicks
    // and two texts.
    ASSERT_EQ(game->GetTileCursor(4, 4), CURSOR_HIDDEN);
    Tile(4, 5).flags |= TILE_REVEALED;
    ASSERT_EQ(game->GetTileCursor(4, 5), CURSOR_NONE);
    Portray("InvalidMove", 4, 5, 0, 0);  // nothing to explain
    Portray("InvalidMove", 4, 4, 0, 0);
    Portray("InvalidMove", 4, 4, 0, 0);
    EXPECT_EQ(sound.Count("illegal_click"), 2);
    EXPECT_EQ(sound.Count("InvalidMove"), 3);
    const std::vector<int> texts = FloatingTexts();
    ASSERT_EQ(texts.size(), 2u);
    Run(0.1f);
    for (int id : texts)
        EXPECT_GT(RenderStateOf(id).color.a, 0.9f) << "neither waits";

    // Growth texts over one cell follow one another half a second apart.
    Tile(6, 6).landmark = LANDMARK_CITY;
    Portray("GrowCity", 6, 6, 2, 5);
    Portray("GrowCity", 6, 6, 1, 6);
    EXPECT_EQ(sound.Count("grow_city"), 2);
    std::vector<int> growth = FloatingTexts();
    // The refusal texts may still be alive at the same depth, so they are taken out by id to leave
    // the two growth texts.
    growth.erase(std::remove_if(growth.begin(), growth.end(), [&](int id) {
                     return std::find(texts.begin(), texts.end(), id) != texts.end();
                 }),
                 growth.end());
    ASSERT_EQ(growth.size(), 2u);
    Run(0.2f);
    // The sum works whichever text comes first in the list: 1 means one is fully visible and the
    // other not at all, and 2 means both are.
    EXPECT_EQ(RenderStateOf(growth[0]).color.a + RenderStateOf(growth[1]).color.a, 1.0f) << "one shows, one waits";
    Run(0.5f);
    EXPECT_EQ(RenderStateOf(growth[0]).color.a + RenderStateOf(growth[1]).color.a, 2.0f);
}

TEST_F(PortrayalTurnHandlersTest, GainedFollowersFlyToTheCounterWhichChangesAsTheyArrive)
{
    AddModel("followers+12");
    // The counter shows 8 while the live value is already 20, so the test can tell when the
    // display catches up.
    renderer.SetHud(HUD_FOLLOWERS, 8);
    renderer.hud[HUD_FOLLOWERS].live = 20;  // the game already counts them
    Portray("GainFollowers", 5, 5, 12, 20);
    EXPECT_EQ(sound.playedIds, std::vector<int>{61});
    const std::vector<int> badges = SpritesWithModel("followers+12");
    ASSERT_EQ(badges.size(), 1u);
    int minions = 0;
    // Minions are recognised by their agent, as the badge and other objects are in the list too.
    for (int id : AllObjects()) {
        cObjectRef object(id);
        minions += object->GetAgent(InternName("Minion")) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(minions, 12) << "counts 8 to 19";
    Run(0.8f);
    EXPECT_EQ(renderer.GetHudValue(HUD_FOLLOWERS), 8) << "held while the badge flies";
    Run(3.0f);
    EXPECT_EQ(renderer.GetHudValue(HUD_FOLLOWERS), 20);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(badges[0]));
}

TEST_F(PortrayalTurnHandlersTest, FollowerSoundsByTheNumberGained)
{
    struct sCase
    {
        int gained;
        int sound;
    };
    // Each number gained selects one sound. The choice does not keep rising: 25 plays 61, the same
    // as a gain of 1.
    for (const sCase& c : {sCase{1, 61}, sCase{2, 62}, sCase{4, 63}, sCase{7, 64}, sCase{9, 65}, sCase{25, 61}}) {
        sound.Clear();
        Portray("GainFollowers", 1, 1, c.gained, c.gained);
        EXPECT_EQ(sound.playedIds, std::vector<int>{c.sound}) << c.gained;
    }
    sound.Clear();
    // With an amount of 0 both events stay silent, even though their total is 3.
    Portray("GainFollowers", 1, 1, 0, 3);
    Portray("SpendFollowers", 1, 1, 0, 3);
    EXPECT_TRUE(sound.playedIds.empty());
}

TEST_F(PortrayalTurnHandlersTest, ScarabPowerZapsCarrySharesThatAddUpToTheGain)
{
    AddModel("zap");
    renderer.HoldHudValue(HUD_SCARAB_POWER);  // so the shown value keeps what the zaps bring
    // The handler for the gain depends on the kind of move that began the turn, so BeginTurn has
    // to come first.
    Portray("BeginTurn", 3, 3, 0, MOVE_BUILD_ROAD);
    Portray("GainScarabPower", 3, 3, 250, 250);
    // The number of zaps stops at 100. As 250 does not divide evenly among them, the shares must
    // differ, and the held counter shows that they still add up to exactly 250.
    EXPECT_EQ(SpritesWithModel("zap").size(), 100u);
    EXPECT_EQ(sound.playedIds, std::vector<int>{47});
    Run(5.0f);
    EXPECT_EQ(renderer.GetHudValue(HUD_SCARAB_POWER), 250);
    EXPECT_TRUE(SpritesWithModel("zap").empty());

    // An exploring move gains power quietly.
    sound.Clear();
    Portray("BeginTurn", 3, 3, 0, MOVE_EXPLORE);
    // Without a cell, at (-1, -1), the zaps start from region 7. A small gain sends one zap per
    // point.
    Portray("GainScarabPower", -1, -1, 3, 253);
    EXPECT_TRUE(sound.playedIds.empty());
    EXPECT_EQ(SpritesWithModel("zap").size(), 3u) << "from the technology box";
    const sVector2 box = RectCenter(renderer.regions[7]);
    EXPECT_FLOAT_EQ(PositionOf(SpritesWithModel("zap")[0]).x, box.x);
}

TEST_F(PortrayalTurnHandlersTest, ATutorialHoldsTheZapsBackUntilItHasExplainedScarabPower)
{
    AddModel("zap");
    // The same event sends zaps outside the tutorial, so their absence here is due to this mode.
    tutorial.mode = TUTORIAL_GAME;
    Portray("GainScarabPower", 3, 3, 5, 5);
    EXPECT_TRUE(SpritesWithModel("zap").empty());
}

TEST_F(PortrayalTurnHandlersTest, ZapsSentToTheHordeHoldAPauseEachAndCrackleNoSoonerThanTheTwentySixth)
{
    // Enough zeros are queued that each zap's roll succeeds, which leaves the timing as the one
    // thing that can hold the crackle back.
    for (int i = 0; i < 2000; ++i)
        random.Queue({0.0f});  // every chance taken
    const int king = MakeSprite(300.0f, 200.0f, "BarbarianKing");
    renderer.SetHud(HUD_SCARAB_POWER, 100);
    renderer.SetHud(HUD_BARBARIANS, 100);
    Portray("SmiteBarbariansWithScarab", 4, 4, -30, 70);
    EXPECT_EQ(sound.playedIds, std::vector<int>{2});
    // Thirty points make thirty zaps, and each holds its own pause until it arrives.
    EXPECT_EQ(PauseCount(), 30);
    // Zaps leave 0.02 s apart, so the 26th leaves after 25 x 0.02 = 0.5 s. At 0.45 s there can be
    // no crackle yet.
    Run(0.45f);
    EXPECT_TRUE(sound.playedIds.size() == 1u) << "the 26th zap leaves at 0.5 s";
    Run(6.0f);
    // Sound 3 comes once, though zaps 26 to 30 all had their chance taken.
    EXPECT_EQ(sound.playedIds, (std::vector<int>{2, 3}));
    EXPECT_EQ(PauseCount(), 0);
    EXPECT_TRUE(GetObjectDB()->IsObjectAlive(king));
}

TEST_F(PortrayalTurnHandlersTest, LostScarabPowerFliesToTheCellWithoutPausing)
{
    AddModel("zap");
    Portray("LoseScarabPower", 4, 4, -7, 10);
    EXPECT_EQ(PauseCount(), 0);
    // The seventh zap leaves after 6 x 0.02 = 0.12 s, so at 0.2 s all seven are in the air.
    Run(0.2f);  // they leave 0.02 s apart
    EXPECT_EQ(SpritesWithModel("zap").size(), 7u);
}

TEST_F(PortrayalTurnHandlersTest, BonusTechSparklesTakeTenEachAndHoldTheGame)
{
    AddModel("sparkle");
    renderer.SetHud(HUD_MINING_LEFT, 100);
    renderer.HoldHudValue(HUD_MINING_LEFT);
    Portray("GainBonusTech", 4, 4, -25, 75);
    EXPECT_EQ(sound.Count("obelisk_bonus_tech"), 1);
    EXPECT_EQ(PauseCount(), 3) << "one per started 10";
    Run(6.0f);
    EXPECT_EQ(PauseCount(), 0);
    // A loss of 25 makes three sparkles of 10, 10 and a started 10. Each takes a full 10 off the
    // held counter, so it shows 100 - 30 = 70 and not the event's 75.
    EXPECT_EQ(renderer.GetHudValue(HUD_MINING_LEFT), 70);

    renderer.SetHud(HUD_TURNS_LEFT, 4);
    renderer.HoldHudValue(HUD_TURNS_LEFT);
    Portray("GainBonusTurns", 4, 4, 5, 9);
    // Bonus turns use sparkles too but take no pause, and the counter goes from 4 to 4 + 5 = 9.
    EXPECT_EQ(PauseCount(), 0);
    Run(6.0f);
    EXPECT_EQ(renderer.GetHudValue(HUD_TURNS_LEFT), 9);
}

TEST_F(PortrayalTurnHandlersTest, GainBonusTechStopsReadingForTheFrame)
{
    Portray("GainBonusTech", 4, 4, -5, 5);
    // The first event's single sparkle holds one pause. It is released so that the frame below
    // starts unpaused.
    game->Resume();
    game->RaiseEvent(InternName("BuildRoad"), 1, 1, 0, 0);
    game->RaiseEvent(InternName("GainBonusTech"), 4, 4, -5, 5);
    game->RaiseEvent(InternName("BuildRoad"), 1, 1, 0, 0);
    sound.Clear();
    portrayal.Update(0.0f);
    // The frame plays the first road and stops after the bonus event, so the second road's 75 is
    // not heard.
    EXPECT_EQ(sound.playedIds, std::vector<int>{75});
}

TEST_F(PortrayalTurnHandlersTest, RevealedTilesSoundByWhatTheyHoldAndFlash)
{
    Tile(1, 1).landmark = LANDMARK_CITY;
    Tile(2, 1).type = TILE_ZARUN;
    Tile(3, 1).type = TILE_ZARUN;
    Tile(3, 1).landmark = LANDMARK_OBELISK;
    game->GetMutableLevelState()->zarunTotal = 7;
    game->GetMutableLevelState()->zarunFound = 2;
    // The name is made from the total of 7 and the 2 found. While the clip is missing, the tile
    // falls back to sound 73, the same as the plain tile at (4, 1).
    sound.missing.insert("zarun_size_07_click_02");
    Portray("RevealTile", 1, 1, 0, 0);
    Portray("RevealTile", 2, 1, 0, 0);
    Portray("RevealTile", 3, 1, 0, 0);
    Portray("RevealTile", 4, 1, 0, 0);
    EXPECT_EQ(sound.playedIds, (std::vector<int>{59, 73, 74, 73}));
    sound.missing.clear();
    sound.Clear();
    // Now that the clip exists, it is played by name and replaces the numbered sound.
    Portray("RevealTile", 2, 1, 0, 0);
    EXPECT_EQ(sound.played, (std::vector<std::string>{"RevealTile", "zarun_size_07_click_02"}));
    EXPECT_TRUE(sound.playedIds.empty());

    int bolts = 0;
    // Bolts are counted by their depth of 7. Five reveals with 4 to 8 bolts each give 20 to 40.
    for (int id : AllObjects())
        bolts += RenderStateOf(id).depth == 7.0f ? 1 : 0;
    EXPECT_GE(bolts, 5 * 4);
    EXPECT_LE(bolts, 5 * 8);
}

TEST_F(PortrayalTurnHandlersTest, SparklesRunAlongTheRoadsOfTheJoinedNetwork)
{
    AddModel("sparkle");
    cUnionFindGrid& grid = game->GetMutableLevelState()->connectivity;
    // Both unions contain (3, 2), so the three cells form one network, and an event on the middle
    // cell must reach both ends.
    grid.Union(2, 2, 3, 2);
    grid.Union(3, 2, 4, 2);
    Tile(2, 2).roadMask = 0x4;        // east
    Tile(3, 2).roadMask = 0x4 | 0x8;  // east and west
    Tile(4, 2).roadMask = 0x8;        // west
    Portray("CreateCityConnection", 3, 2, 0, 0);
    const std::vector<int> sparkles = SpritesWithModel("sparkle");
    // 200 / 3 cells is capped at 20 a cell, shared among its roads.
    EXPECT_GE(sparkles.size(), 20u * 3u - 4u);
    EXPECT_LE(sparkles.size(), 20u * 3u + 4u);
    for (int id : sparkles) {
        const sVector2 at = PositionOf(id);
        // The end cells have roads only towards the middle, so no sparkle may lie beyond their
        // centres or off the row's centre line.
        EXPECT_GE(at.x, renderer.CellCenter(2, 2).x - 1.0f);
        EXPECT_LE(at.x, renderer.CellCenter(4, 2).x + 1.0f);
        EXPECT_NEAR(at.y, renderer.CellCenter(3, 2).y, 1.0f);
    }
    Run(2.0f);
    EXPECT_TRUE(SpritesWithModel("sparkle").empty());
}
} // namespace
