/*
 * Raises battle events on a game with the portrayal attached and checks what the player would see
 * and hear: the barbarian king, the crowds, sounds, zoom and HUD. Portray raises one event and
 * lets the portrayal read it at once; Run then alternates portrayal frames and object ticks so
 * that the started animations play out. The database, the sound record, the portrayal state and
 * the game's pauses carry over between these steps. Animations hold a pause while they run, so the
 * tests check that PauseCount returns to zero, also when the king is deleted or absent.
 */
#include <algorithm>

#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/GameSpeedPanel.h"
#include "Game/Presentation/Minions.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Rules/Battle.h"
#include "Game/Rules/TileMap.h"
#include "PortrayalFixture.h"
#include "common/TempFolder.h"

namespace
{
class PortrayalBattleHandlersTest : public PortrayalHandlersTest
{
protected:
    // The minions of a type with their counts, in creation order.
    std::vector<int> MinionCounts(int type)
    {
        // Sorting by id gives creation order as long as ids rise with each new object. Objects
        // whose cast gives null are no minions and are passed over.
        std::vector<std::pair<int, int>> found;
        for (int id : AllObjects()) {
            cObjectRef object(id);
            auto* agent = dynamic_cast<cMinionAgent*>(object->GetAgent(InternName("Minion")));
            if (agent != nullptr && agent->Type() == type)
                found.emplace_back(id, agent->Count());
        }
        std::sort(found.begin(), found.end());
        std::vector<int> counts;
        for (const auto& entry : found)
            counts.push_back(entry.second);
        return counts;
    }

    sTile& Tile(int x, int y) { return *game->GetTileMap()->GetTile(x, y); }
};

TEST_F(PortrayalBattleHandlersTest, AnAssaultBringsAKingAndACrowdThatStandsForShares)
{
    Portray("StartBarbarianAssault", 0, 4, 0, 500);
    const int king = Named("BarbarianKing");
    ASSERT_NE(king, 0);
    EXPECT_FLOAT_EQ(PositionOf(king).x, renderer.CellCenter(0, 4).x);
    EXPECT_FLOAT_EQ(RenderStateOf(king).depth, 21.0f);
    // A horde of 500 is shown by 200 sprites, each standing for 2.5 warriors. Sprite i carries the
    // whole part of 2.5 i: 2, 5, 7 and at last 497 for i = 199, so losses thin the crowd evenly.
    const std::vector<int> counts = MinionCounts(MINION_BARBARIAN);
    ASSERT_EQ(counts.size(), 200u) << "the horde's own sprite and 199 more";
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[2], 5);
    EXPECT_EQ(counts[3], 7);
    EXPECT_EQ(counts.back(), 497);

    // A small horde gets no more sprites than it has warriors, here three, and the first crowd
    // stays.
    Portray("StartBarbarianAssault", 0, 5, 0, 3);
    EXPECT_EQ(MinionCounts(MINION_BARBARIAN).size(), 200u + 3u);
}

TEST_F(PortrayalBattleHandlersTest, TheScarabKingGoesToTheObeliskWhenTheHordeSetsOut)
{
    AddModel("scarab");
    const int scarab = MakeSprite(renderer.CellCenter(2, 2).x, renderer.CellCenter(2, 2).y, "ScarabKing");
    Tile(3, 3).type = TILE_ZARUN;
    game->GetTileMap()->PlaceLandmark(3, 3, LANDMARK_OBELISK);
    Portray("StartBarbarianAssault", 0, 4, 0, 10);
    Run(1.0f);
    EXPECT_NEAR(PositionOf(scarab).x, renderer.CellCenter(3, 3).x, 1.0f);
}

TEST_F(PortrayalBattleHandlersTest, ASecondAssaultRetiresTheOldKingOnceTheZoomIsBack)
{
    Portray("StartBarbarianAssault", 0, 4, 0, 10);
    const int first = Named("BarbarianKing");
    sPortrayalState& zoom = GetPortrayalState();
    // Start, current and target are set alike, so the zoom rests at 2 until the new assault sends
    // it back to 1.
    zoom.zoomStart = zoom.zoomCurrent = zoom.zoomTarget = 2.0f;
    Portray("StartBarbarianAssault", 9, 4, 0, 10);
    const int second = Named("BarbarianKing");
    EXPECT_NE(second, first);
    EXPECT_EQ(PauseCount(), 1);
    EXPECT_FLOAT_EQ(GetPortrayalState().zoomTarget, 1.0f);
    Run(0.5f);
    EXPECT_TRUE(GetObjectDB()->IsObjectAlive(first)) << "the zoom is not back yet";
    EXPECT_EQ(PauseCount(), 1);
    // The two runs come to 1.1 seconds, past the end of the zoom, and the old king goes with its
    // pause.
    Run(0.6f);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(first));
    EXPECT_EQ(PauseCount(), 0);
}

TEST_F(PortrayalBattleHandlersTest, ABattleZoomsOntoTheKingBringsOutTheDefendersAndStopsReading)
{
    Tile(5, 5).landmark = LANDMARK_CITY;
    Portray("StartBarbarianAssault", 0, 5, 0, 10);
    const int king = Named("BarbarianKing");
    game->GetBattle()->Reset(5, 5);
    // Only whole health counts: 12.7 is taken as 12, and the soldiers get the counts below it, 1
    // to 11; 0 is left out.
    game->GetBattle()->defenders.health = 12.7f;
    // Both events are raised before the one update; Portray would update after each and hide that
    // the battle ends the frame's reading.
    game->RaiseEvent(InternName("StartBattle"), 5, 5, 0, 0);
    game->RaiseEvent(InternName("BuildRoad"), 1, 1, 0, 0);
    sound.Clear();
    portrayal.Update(0.0f);
    EXPECT_EQ(sound.playedIds, std::vector<int>{1}) << "the road waits for the next frame";
    EXPECT_EQ(GetPortrayalState().zoomFocusObject, king);
    EXPECT_EQ(MinionCounts(MINION_SOLDIER), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(PauseCount(), 1);
    game->GetMutableLevelState()->phase = PHASE_BATTLE;
    sZoomFocus focus;
    EXPECT_TRUE(portrayal.GetZoomFocus(&focus));

    Run(0.1f);
    EXPECT_FLOAT_EQ(GetPortrayalState().zoomTarget, 1.0f) << "out first";
    Run(4.0f);
    // The king stands 60 pixels from the neighbour on its side towards the city.
    const sVector2 at = PositionOf(king);
    EXPECT_NEAR(at.x, renderer.CellCenter(4, 5).x + 60.0f, 6.0f);
    EXPECT_NEAR(at.y, renderer.CellCenter(5, 5).y, 6.0f);
    EXPECT_FLOAT_EQ(GetPortrayalState().zoomTarget, 2.0f) << "then in";
    EXPECT_EQ(PauseCount(), 0);
}

TEST_F(PortrayalBattleHandlersTest, DeletingTheKingMidAnimationGivesItsPauseBack)
{
    Portray("StartBarbarianAssault", 0, 5, 0, 10);
    Portray("MoveBarbarianHorde", 9, 9, 0, 0);
    EXPECT_EQ(PauseCount(), 1);
    GetObjectDB()->DeleteObject(Named("BarbarianKing"));
    // No time passes in this tick, so the pause can only come back through the removal and not
    // through the animation's end.
    Tick(0.0f);
    EXPECT_EQ(PauseCount(), 0);
}

TEST_F(PortrayalBattleHandlersTest, WithoutAKingTheHandlersKeepTheirOtherEffectsAndResults)
{
    game->GetBattle()->defenders.health = 3.0f;
    Portray("StartBattle", 5, 5, 0, 0);
    EXPECT_EQ(sound.playedIds, std::vector<int>{1});
    EXPECT_EQ(MinionCounts(MINION_SOLDIER).size(), 2u);
    for (const char* name : {"StartObeliskBattle", "SackCity", "MoveBarbarianHorde", "SmiteBarbariansWithObelisk"})
        Portray(name, 5, 5, -10, 0);
    Portray("SmiteBarbariansWithScarab", 5, 5, -10, 0);
    EXPECT_EQ(PauseCount(), 0);
    EXPECT_EQ(GetPortrayalState().zoomFocusObject, 0);
}

TEST_F(PortrayalBattleHandlersTest, FightingSoundsFollowTheLossesOfEachSide)
{
    sPortrayalState& state = GetPortrayalState();
    state.barbarianHits = 0.0f;
    Portray("EndBattleRoundBarbarians", 5, 5, -8, 100);
    EXPECT_EQ(sound.played.size(), 2u) << "the event and one fighting sound";
    EXPECT_EQ(sound.played.back().rfind("barbarians_fighting5", 0), 0u);
    // The loss of 8 brings one sound and leaves 2 to carry over to the next round.
    EXPECT_FLOAT_EQ(state.barbarianHits, 2.0f);

    state.defenderHits = 0.0f;
    std::vector<int> roundsWithSound;
    // With 2 lost a round and 3 used up by each sound, the total runs 2, 4, 3, 2, 4: the remainder
    // is 1 after round 2, nothing after round 3 and 1 after round 5.
    for (int round = 1; round <= 5; ++round) {
        sound.Clear();
        Portray("EndBattleRoundDefenders", 5, 5, -2, 40 - 2 * round);
        if (sound.played.size() > 1)
            roundsWithSound.push_back(round);
    }
    EXPECT_EQ(roundsWithSound, (std::vector<int>{2, 3, 5}));
}

TEST_F(PortrayalBattleHandlersTest, TheGatheringClockCountsDownItsLastTenSeconds)
{
    struct sCase
    {
        int left;
        bool shown;
        std::vector<int> sounds;
    };
    // Ten itself shows nothing; nine is the first number shown and is silent.
    const sCase cases[] = {{12, false, {}}, {10, false, {}}, {9, true, {}}, {8, true, {52}}, {3, true, {5}},
                           {0, true, {48}}};
    for (const sCase& c : cases) {
        GetObjectDB()->DeleteAllObjects();
        sound.Clear();
        Portray("TickGatherTroopsClock", -1, -1, -1, c.left);
        EXPECT_EQ(AllObjects().size(), c.shown ? 1u : 0u) << c.left;
        EXPECT_EQ(sound.playedIds, c.sounds) << c.left;
    }
    Run(0.2f);
    // The last case leaves the sprite for 0 behind, so there is an object at index 0.
    EXPECT_GT(RenderStateOf(AllObjects()[0]).color.a, 0.9f);
    Run(1.0f);
    EXPECT_TRUE(AllObjects().empty()) << "half a second, then the fade";

    Portray("StartGatherTroopsClock", -1, -1, 0, 0);
    EXPECT_EQ(sound.stopAlls, 1);
}

TEST_F(PortrayalBattleHandlersTest, TheGatheringPhasePostsItsRowAndPulsesUntilTheAssault)
{
    cTempFolder folder;
    folder.Write("Text/Portrayal.csv", "Name,Message\nGatherTroops,Gather!\nGatherTroopsScout,Again!\n");
    SetTextTableRoot(folder.Path());
    portrayal.LoadTexts();
    // The root is reset once the texts are loaded, so later tests do not read from this test's
    // folder.
    SetTextTableRoot({});
    SetVCRSpeed(2);
    Portray("StartGatherPhase", -1, -1, 1, 1);
    EXPECT_EQ(GetVCR().GetSpeed(), 1);
    // The list is taken before the next update, so it holds only what the event itself created.
    const std::vector<int> frames = AllObjects();
    portrayal.Update(0.0f);
    EXPECT_STREQ(GetMessagePopup().GetText(), "Gather!");
    EXPECT_EQ(GetMessagePopup().GetRequest().anchorKind, POPUP_ANCHOR_LEFT_PANEL);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FLOAT_EQ(RenderStateOf(frames[0]).depth, 25.1f);
    Run(1.0f);
    EXPECT_LT(RenderStateOf(frames[0]).color.a, 1.0f) << "it pulses";
    EXPECT_TRUE(GetObjectDB()->IsObjectAlive(frames[0]));
    CloseAllPopups();
    Portray("StartBarbarianAssault", 0, 0, 0, 2);
    Run(0.7f);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(frames[0]));

    Portray("StartGatherPhase", -1, -1, 1, 2);  // a second horde: the scout's row
    portrayal.Update(0.0f);
    EXPECT_STREQ(GetMessagePopup().GetText(), "Again!");
}

TEST_F(PortrayalBattleHandlersTest, ASackedCityBurnsByTheSizeOfItsLoss)
{
    struct sCase
    {
        int defendersAtStart;
        int fires;
    };
    AddModel("fire");
    AddModel("smoke");
    Tile(5, 5).landmark = LANDMARK_CITY;
    // One fire stands for up to 50 defenders lost, rounded up: 50 gives 1, 51 and 100 give 2, 101
    // gives 3.
    for (const sCase& c : {sCase{50, 1}, sCase{51, 2}, sCase{100, 2}, sCase{101, 3}}) {
        GetObjectDB()->DeleteAllObjects();
        sound.Clear();
        Portray("StartBarbarianAssault", 0, 5, 0, 1);
        game->GetMutableLevelState()->citiesSacked = 1;
        Portray("SackCity", 5, 5, -c.defendersAtStart, 0);
        EXPECT_EQ(PauseCount(), 1);
        Run(1.0f);
        EXPECT_EQ(SpritesWithModel("fire").size(), static_cast<std::size_t>(c.fires)) << c.defendersAtStart;
        EXPECT_EQ(SpritesWithModel("smoke").size(), static_cast<std::size_t>(c.fires));
        EXPECT_EQ(sound.playedIds, std::vector<int>{58});
        EXPECT_EQ(sound.Count("fire_loop"), 1) << "the horde's first sack";
        EXPECT_EQ(PauseCount(), 0);
    }
    sound.Clear();
    game->GetMutableLevelState()->citiesSacked = 2;
    Portray("SackCity", 5, 5, -10, 0);
    Run(1.0f);
    EXPECT_EQ(sound.Count("fire_loop"), 0);
}

TEST_F(PortrayalBattleHandlersTest, TheObelisksGlyphStrikesTheHordeAndFades)
{
    Portray("StartBarbarianAssault", 0, 5, 0, 50);
    const int glyph = MakeSprite(600.0f, 100.0f, "Glyph");
    renderer.SetHud(HUD_BARBARIANS, 50);
    // Only live changes: SetHud would move the shown value too while nobody holds it. Without a
    // hold the test renderer ignores both release and added amounts, so the 30 seen later shows
    // that the handler took one.
    renderer.hud[HUD_BARBARIANS].live = 30;
    Portray("SmiteBarbariansWithObelisk", 3, 3, -20, 30);
    EXPECT_EQ(PauseCount(), 1);
    EXPECT_EQ(renderer.GetHudValue(HUD_BARBARIANS), 50) << "held until the glyph strikes";
    Run(1.2f);
    EXPECT_EQ(sound.playedIds, std::vector<int>{37});
    Run(1.5f);
    EXPECT_EQ(sound.playedIds, (std::vector<int>{37, 4}));
    EXPECT_EQ(renderer.GetHudValue(HUD_BARBARIANS), 30);
    EXPECT_EQ(PauseCount(), 0);
    Run(1.0f);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(glyph));
}

TEST_F(PortrayalBattleHandlersTest, TheObeliskBattleSendsTheKingToStandByTheObelisk)
{
    Portray("StartBarbarianAssault", 9, 2, 0, 10);
    const int king = Named("BarbarianKing");
    Portray("StartObeliskBattle", 4, 2, 0, 0);
    EXPECT_EQ(PauseCount(), 1);
    Run(5.0f);
    // The king comes from the right, so it stands 60 pixels left of the neighbour at (5, 2): 188 -
    // 60 = 128.
    EXPECT_NEAR(PositionOf(king).x, renderer.CellCenter(5, 2).x - 60.0f, 6.0f);
    EXPECT_EQ(PauseCount(), 0);
    // The king is already in place, so going on with the battle leaves no pause behind.
    Portray("ContinueObeliskBattle", 4, 2, 0, 0);
    EXPECT_EQ(PauseCount(), 0);
}
} // namespace
