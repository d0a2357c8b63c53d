// The ambient life of the game screen: street walkers, the barbarian path, the mining bar's sink, miners
// and rubble, and the technology sprites.

#include "PortrayalFixture.h"

#include <algorithm>
#include <cmath>

#include "Game/Presentation/BarbarianPath.h"
#include "Game/Presentation/MiningBar.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Presentation/StreetWalkers.h"
#include "Game/Presentation/TechSprites.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Game/Presentation/ZarunPortrayal.h"
#include "Objects/ObjectRender.h"

namespace
{
class AmbientTest : public PortrayalHandlersTest
{
protected:
    // SpritesWithModel finds sprites by these names, so a model missing here counts as zero even
    // when its sprite was created; the catapult check further down relies on that.
    AmbientTest()
    {
        for (const char* name : {"minion", "barbarian_path", "miner_idle", "miner_dig", "foreman_idle", "foreman_dig",
                                 "rubble_01", "rubble_02", "rubble_03", "tech_Bow", "tech_crossbow", "tech_helmet",
                                 "tech_armor", "tech_ballista", "tech_trap", "tech_pike", "tech_map", "zap"})
            AddModel(name);
        // Region 6 is the mining bar and region 7 the box of the technology being mined. The
        // literals 295, 550, 444, 21, 730 and 545 in the tests repeat these values and have to
        // change with them.
        renderer.regions[6] = {295.0f, 550.0f, 444.0f, 21.0f};
        renderer.regions[7] = {730.0f, 545.0f, 50.0f, 50.0f};
        // With a requirement of 1000 the mining front lies at 295 + 444 x (1 - left / 1000), so
        // 600 left puts it at 472.6.
        Level().settings.miningRequirement = 1000;
    }

    sLevelState& Level() { return *game->GetMutableLevelState(); }
    cTileMap& Map() { return Level().tileMap; }

    // The broadcast reaches its receivers before Send returns, so a test can check the effect
    // without a Tick. What amount and value carry depends on the event: StartMining names its
    // technology in value, AcquireTech in amount.
    void Send(const char* name, int x = -1, int y = -1, int amount = 0, int value = 0)
    {
        sGameEventMessage message;
        message.type = GetZarunGameEventType();
        message.name = InternName(name);
        message.x = x;
        message.y = y;
        message.amount = amount;
        message.value = value;
        GetObjectDB()->BroadcastMessage(&message);
    }

    // Joins all listed cells into one connected group by uniting them with the first. The cells
    // between two cities must be listed too, and the list must not be empty, because its first
    // element is read at once.
    void Connect(std::initializer_list<sPoint> cells)
    {
        const sPoint first = *cells.begin();
        for (const sPoint& cell : cells)
            Level().connectivity.Union(cell.x, cell.y, first.x, first.y);
    }

    // Needs a living object; loops that tick check IsObjectAlive first, since the tick may have
    // removed the sprite.
    sPoint CellOf(int id) { return ScreenToCell(PositionOf(id)); }
};

// ---- street walkers -------------------------------------------------------------------------------

TEST_F(AmbientTest, ConnectedCitiesSendWalkersWhileTheDrawsStayBelowTheirShare)
{
    for (const sPoint& city : {sPoint{1, 1}, sPoint{3, 1}, sPoint{5, 1}, sPoint{8, 8}})
        Map().PlaceLandmark(city.x, city.y, LANDMARK_CITY);
    Connect({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
    // The list order: (1, 1) to the front, the others behind it. Then each city's share of 2 x 0.2 = 0.4:
    // (1, 1) makes two walkers (0.1, 0.1, then 0.3 ends it), (3, 1) none (0.5), (5, 1) one (0.2, then
    // 0.3), the lone (8, 8) none (0.1).
    random.Queue({0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.3f, 0.5f, 0.2f, 0.3f, 0.1f});
    // The first four queued draws go to ordering the four cities, the other seven to the walkers.
    // A city's draws add up until they pass its share: 0.1 + 0.1 is below 0.4, and the 0.3 after
    // it makes 0.5 and stops. That is why 0.3 ends the turn although it is itself below 0.4.
    SpawnStreetWalkers();
    const std::vector<int> walkers = SpritesWithModel("minion");
    ASSERT_EQ(walkers.size(), 3u);
    std::vector<sPoint> cells;
    for (int id : walkers)
        cells.push_back(CellOf(id));
    EXPECT_EQ(std::count(cells.begin(), cells.end(), sPoint{1, 1}), 2);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), sPoint{5, 1}), 1);
    EXPECT_FLOAT_EQ(RenderStateOf(walkers[0]).scaleX, 0.7f);
    EXPECT_FLOAT_EQ(RenderStateOf(walkers[0]).depth, 7.0f);
    EXPECT_EQ(cStreetWalkerAgent::LiveCount(), 3);

    Level().settings.populationGrowth = 0.0f;  // no growth, no walkers
    SpawnStreetWalkers();
    // No tick has passed since the first call, so the three earlier walkers are still there and an
    // unchanged count means that nothing was added.
    EXPECT_EQ(SpritesWithModel("minion").size(), 3u);
}

// The number of random draws shows whether the spawning ran, which holds even when the draws
// happen to produce no walker.
TEST_F(AmbientTest, WalkersComeEveryHalfSecondWhileExploringAndTheMarkersEveryFifthWhileGathering)
{
    Map().PlaceLandmark(1, 1, LANDMARK_CITY);
    Map().PlaceLandmark(2, 1, LANDMARK_CITY);
    Connect({{1, 1}, {2, 1}});
    Level().phase = PHASE_NEXT_HORDE;
    UpdateStreetWalkers(1.0f);  // another phase: the timer waits half a second
    Level().phase = PHASE_EXPLORE;
    UpdateStreetWalkers(0.4f);
    EXPECT_EQ(random.draws, 0);
    // The 0.4 and 0.2 seconds make 0.6, which passes the half second by 0.1. The excess is carried
    // over, so the next wait is 0.4 and not 0.5.
    UpdateStreetWalkers(0.2f);
    EXPECT_GT(random.draws, 0);
    const int draws = random.draws;
    UpdateStreetWalkers(0.35f);  // 0.4 was left
    EXPECT_EQ(random.draws, draws);

    Map().PlaceLandmark(0, 5, LANDMARK_CAIRN);
    // The path starts on the cairn's cell. Without a landmark there no marker appears, as the end
    // of the path marker test shows.
    Level().hordePath.points[0] = {0, 5};
    Level().hordePath.points[1] = {1, 1};
    Level().hordePath.count = 2;
    game->GetProgress()->gameType = GAME_TYPE_TUTORIAL;
    Level().phase = PHASE_GATHER_TROOPS;
    // The 0.35 before left 0.05 on the timer. This 0.1 passes it and leaves 0.15 of the next
    // fifth, the following 0.1 leaves 0.05 and adds nothing, and the 0.15 after that brings the
    // second marker.
    UpdateStreetWalkers(0.1f);
    EXPECT_EQ(SpritesWithModel("barbarian_path").size(), 1u);
    UpdateStreetWalkers(0.1f);
    EXPECT_EQ(SpritesWithModel("barbarian_path").size(), 1u);
    UpdateStreetWalkers(0.15f);
    EXPECT_EQ(SpritesWithModel("barbarian_path").size(), 2u);
}

TEST_F(AmbientTest, AWalkerFollowsTheRoadToTheNextCityAndLeaves)
{
    Map().PlaceLandmark(1, 5, LANDMARK_CITY);
    Map().PlaceLandmark(4, 5, LANDMARK_CITY);
    Connect({{1, 5}, {2, 5}, {3, 5}, {4, 5}});
    Level().phase = PHASE_EXPLORE;
    const int walker = CreateStreetWalker({1, 5});
    ASSERT_NE(walker, 0);
    std::vector<sPoint> visited{CellOf(walker)};
    // The limit of 600 frames is ten seconds, so a walker that never arrives fails the test and
    // does not hang it.
    for (int frame = 0; frame < 600 && GetObjectDB()->IsObjectAlive(walker); ++frame) {
        Tick(1.0f / 60.0f);
        // A cell is recorded only when it differs from the last one, which turns hundreds of
        // frames into the sequence of cells entered.
        if (GetObjectDB()->IsObjectAlive(walker) && !(CellOf(walker) == visited.back()))
            visited.push_back(CellOf(walker));
    }
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(walker));
    EXPECT_EQ(visited, (std::vector<sPoint>{{1, 5}, {2, 5}, {3, 5}, {4, 5}}));
    EXPECT_EQ(cStreetWalkerAgent::LiveCount(), 0);
}

// The road cell (2, 5) has no city and no further neighbour in its group, so the walker has to
// return to (1, 5). The 90 frames, a second and a half, are enough for both steps.
TEST_F(AmbientTest, AWalkerOnADeadEndTurnsBack)
{
    Map().PlaceLandmark(1, 5, LANDMARK_CITY);
    Connect({{1, 5}, {2, 5}});
    Level().phase = PHASE_EXPLORE;
    const int walker = CreateStreetWalker({1, 5});
    std::vector<sPoint> visited{CellOf(walker)};
    for (int frame = 0; frame < 90; ++frame) {
        Tick(1.0f / 60.0f);
        if (!(CellOf(walker) == visited.back()))
            visited.push_back(CellOf(walker));
    }
    ASSERT_GE(visited.size(), 3u);
    EXPECT_EQ(visited[1], (sPoint{2, 5}));
    EXPECT_EQ(visited[2], (sPoint{1, 5}));

    Level().phase = PHASE_GATHER_TROOPS;  // the walkers go home
    // TickUntilGone gives the time that passed; a result below the limit in its last argument
    // means the sprite was removed in time.
    EXPECT_LT(TickUntilGone(walker, 1.0f / 60.0f, 3.0f), 3.0f);
}

// A refused walker is reported as id 0. The live count is kept outside any one sprite, so deleting
// the objects has to bring it back to 0, or the next walkers would start against a count that is
// already full.
TEST_F(AmbientTest, NoMoreThanAHundredWalkers)
{
    for (int i = 0; i < kMaxStreetWalkers; ++i)
        ASSERT_NE(CreateStreetWalker({1, 1}), 0);
    EXPECT_EQ(CreateStreetWalker({1, 1}), 0);
    EXPECT_EQ(cStreetWalkerAgent::LiveCount(), kMaxStreetWalkers);
    GetObjectDB()->DeleteAllObjects();
    EXPECT_EQ(cStreetWalkerAgent::LiveCount(), 0);
}

// ---- the barbarian path ---------------------------------------------------------------------------

TEST_F(AmbientTest, PathMarkersStartOnceTheGatheringClockRunsLow)
{
    struct sCase
    {
        int gameType;
        float threshold;
    };
    for (const sCase& c : {sCase{0, 10000.0f}, {1, 10.0f}, {2, 8.0f}, {3, 5.0f}, {4, 2.0f}})
        EXPECT_FLOAT_EQ(GetBarbarianPathThreshold(c.gameType), c.threshold);

    Map().PlaceLandmark(0, 5, LANDMARK_CAIRN);
    Level().hordePath.points[0] = {0, 5};
    Level().hordePath.points[1] = {3, 5};
    Level().hordePath.points[2] = {3, 8};
    Level().hordePath.count = 3;
    game->GetProgress()->gameType = GAME_TYPE_NORMAL;
    // 8.5 seconds lie above the 8 second threshold of the normal game and 7.5 below it, so the
    // first call shows nothing and the later one does.
    Level().settings.gatherTroopsTime = 8.5f;
    ShowBarbarianPath();
    EXPECT_TRUE(SpritesWithModel("barbarian_path").empty());
    Level().settings.gatherTroopsTime = 7.5f;
    // The clock is already low enough here, so the pause alone keeps the marker away.
    game->Pause();
    ShowBarbarianPath();
    EXPECT_TRUE(SpritesWithModel("barbarian_path").empty());
    game->Resume();
    ShowBarbarianPath();
    const std::vector<int> markers = SpritesWithModel("barbarian_path");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(CellOf(markers[0]), (sPoint{0, 5}));

    // Two ticks at 200 pixels a second allow up to 80 pixels, against 48 for the three cells. The
    // checks therefore accept a column past 3 while the row must still be 5.
    Tick(0.2f);
    Tick(0.2f);  // 200 pixels a second: the 48 pixels to (3, 5) are behind it
    EXPECT_EQ(CellOf(markers[0]).y, 5);
    EXPECT_GE(CellOf(markers[0]).x, 3);
    EXPECT_TRUE(HasTasks(markers[0]));
    Send("StartBattle", 3, 5);
    EXPECT_FALSE(HasTasks(markers[0]));  // stops and fades
    EXPECT_LT(TickUntilGone(markers[0], 0.05f, 2.0f), 2.0f);

    // The clock still stands at 7.5 and the game runs, so the missing cairn is the one reason for
    // no marker.
    Map().RemoveLandmark(0, 5);
    ShowBarbarianPath();
    EXPECT_TRUE(SpritesWithModel("barbarian_path").empty());
}

// ---- the mining bar -------------------------------------------------------------------------------

TEST_F(AmbientTest, OneMinerSpriteForEveryStartedTenMinersAndAForemanAtANewMine)
{
    Map().PlaceLandmark(4, 4, LANDMARK_MINE);
    CreateTechMessageSink();
    struct sCase
    {
        int added;
        int now;
        int foremen;
        int miners;
    };
    // The counts are running totals over the three messages. Miners round up by tens: 23 need 3
    // sprites, 31 need 4, and 40 still need 4. The foreman comes with the first message, where the
    // miners added equal the miners now there, and the later ones add none.
    for (const sCase& c : {sCase{23, 23, 1, 3}, {8, 31, 1, 4}, {9, 40, 1, 4}}) {
        Send("AddMiners", 4, 4, c.added, c.now);
        EXPECT_EQ(SpritesWithModel("foreman_idle").size(), static_cast<std::size_t>(c.foremen)) << c.now;
        EXPECT_EQ(SpritesWithModel("miner_idle").size(), static_cast<std::size_t>(c.miners)) << c.now;
    }
    for (int id : SpritesWithModel("miner_idle")) {
        const sVector2 at = PositionOf(id);
        const sFloatRect cell = renderer.regions[0];
        // Miners stand in the middle three fifths of the cell's width, between 67.2 and 76.8
        // pixels from the left edge of the map region for column 4.
        EXPECT_GE(at.x, cell.x + 4 * 16.0f + 0.2f * 16.0f);
        EXPECT_LE(at.x, cell.x + 4 * 16.0f + 0.8f * 16.0f);
    }
}

TEST_F(AmbientTest, MinersWalkToTheFrontWorkAndLeaveWhenTheHordeSetsOut)
{
    // 600 of 1000 left means four tenths are mined, the 0.4 in the expected position below.
    Level().miningLeft = 600;
    Level().miningRate = 50;
    const int foreman = CreateMiner({100.0f, 100.0f}, FOREMAN);
    Tick(0.01f);
    {
        cObjectRef object(foreman);
        EXPECT_TRUE(object->HasTasks());  // walking to work
    }
    for (int frame = 0; frame < 200 && HasTasks(foreman); ++frame)
        Tick(0.05f);
    EXPECT_FALSE(HasTasks(foreman));
    // The spring brings the foreman left of the front (295 + 0.4 x 444) by a turn's segment and 5 pixels,
    // foremen standing 5 pixels apart in fours.
    const float segment = 50.0f / 1000.0f * 444.0f;
    // The segment is 22.2 pixels, so the first place is at 472.6 - 22.2 - 5 = 445.4. Behind is the
    // distance left of it: 0, 5, 10 or 15 for the four places, with a pixel of tolerance for the
    // spring.
    const float behind = 295.0f + 0.4f * 444.0f - segment - 5.0f - PositionOf(foreman).x;
    EXPECT_GE(behind, -1.0f);
    EXPECT_LE(behind, 16.0f);
    // The rest after rounding to the nearest multiple of 5 must be near zero, whichever of the
    // four places was taken.
    EXPECT_NEAR(behind - 5.0f * std::round(behind / 5.0f), 0.0f, 1.0f);
    // 560.5 is the middle of the bar, 550 plus half of 21.
    EXPECT_NEAR(PositionOf(foreman).y, 560.5f, 1.0f);

    Tick(0.05f);  // working now: the next work in the mines sets it digging
    Send("WorkInMines", -1, -1, -50, 550);
    EXPECT_TRUE(HasTasks(foreman));
    Send("StartBarbarianAssault", 0, 5);
    EXPECT_LT(TickUntilGone(foreman, 0.05f, 3.0f), 3.0f);
}

TEST_F(AmbientTest, WorkInTheMinesLaysRubbleAtTheFront)
{
    Level().miningRate = 47;
    Level().turnsLeft = 3;
    const int sink = CreateTechMessageSink();
    EXPECT_EQ(Named("tech_message_sink"), sink);
    renderer.SetHud(HUD_MINING_LEFT, 1000);
    Send("WorkInMines", -1, -1, -47, 953);
    EXPECT_EQ(renderer.hud[HUD_MINING_LEFT].holds, 1);  // the counter's task holds the shown value
    Tick(0.01f);
    Tick(0.01f);
    std::vector<int> rubble;
    for (const char* model : {"rubble_01", "rubble_02", "rubble_03"})
        for (int id : SpritesWithModel(model))
            rubble.push_back(id);
    // 444 x 47 / 1000 = 20.868 pixels of rubble at 0.45 pieces a pixel: 9; then 10 just past the new front.
    ASSERT_EQ(rubble.size(), 19u);
    // The new amount left, 953, puts the front at 315.868. The rubble reaches to 336.74 at most,
    // so it covers the stretch that the next turn at the same rate would dig.
    const float front = 295.0f + 444.0f * (1.0f - 953.0f / 1000.0f);
    for (int id : rubble) {
        EXPECT_GE(PositionOf(id).x, front - 0.01f);
        EXPECT_LE(PositionOf(id).x, front + 20.87f);
        // Vertically the pieces keep a tenth of the bar's height free at both edges, so they lie
        // between 552.1 and 568.9.
        EXPECT_GE(PositionOf(id).y, 550.0f + 0.1f * 21.0f - 0.01f);
        EXPECT_LE(PositionOf(id).y, 550.0f + 0.9f * 21.0f + 0.01f);
        const float depth = RenderStateOf(id).depth;
        EXPECT_TRUE(depth == 26.0f || depth == 27.0f || depth == 28.0f) << depth;
    }

    Level().miningRate = 0;  // nothing is mined: no rubble
    Send("WorkInMines", -1, -1, 0, 953);
    // The count of holds stays at 1, so with nothing mined the counter is not animated again
    // either.
    EXPECT_EQ(renderer.hud[HUD_MINING_LEFT].holds, 1);
}

TEST_F(AmbientTest, RubbleFallsOffOnceTheShownFrontPassesIt)
{
    renderer.SetHud(HUD_MINING_LEFT, 1000);
    CreateRubble({400.0f, 550.0f, 20.0f, 21.0f}, 5);
    std::vector<int> rubble;
    // The model of each piece is a random choice, so the pieces are collected as all objects there
    // are; this works because the test creates nothing else.
    for (int id : AllObjects())
        rubble.push_back(id);
    ASSERT_EQ(rubble.size(), 5u);
    std::sort(rubble.begin(), rubble.end(), [&](int a, int b) { return PositionOf(a).x < PositionOf(b).x; });
    // Five pieces are spread from edge to edge of the 20 pixels, four gaps of 5, so the last one
    // lies at 420.
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(PositionOf(rubble[static_cast<std::size_t>(i)]).x, 400.0f + 5.0f * static_cast<float>(i));
    Tick(0.2f);
    renderer.SetHud(HUD_MINING_LEFT, 760);  // the front at 295 + 0.24 x 444 = 401.6: past the first only
    Tick(0.2f);
    Tick(0.2f);
    const auto alive = [&] {
        return std::count_if(rubble.begin(), rubble.end(), [](int id) { return GetObjectDB()->IsObjectAlive(id); });
    };
    // All five are still alive because a falling piece stays for its wait before it fades; the
    // running task tells which one has started.
    EXPECT_EQ(alive(), 5);
    // The first one falls: it waits a second, then fades.
    EXPECT_TRUE(HasTasks(rubble[0]));
    EXPECT_EQ(std::count_if(rubble.begin(), rubble.end(), [&](int id) { return HasTasks(id); }), 1);
    // At 500 the front is at 295 + 222 = 517, past the last piece at 420, so the other four fall
    // too.
    renderer.SetHud(HUD_MINING_LEFT, 500);
    float waited = 0.0f;
    for (; waited < 5.0f && alive() > 0; waited += 0.05f)
        Tick(0.05f);
    EXPECT_LT(waited, 5.0f);
}

TEST_F(AmbientTest, StartingToMineShowsTheTechnologyInItsBox)
{
    Level().miningLeft = 1000;
    Level().miningRate = 50;
    Level().turnsLeft = 3;
    CreateTechMessageSink();
    Send("StartMining", -1, -1, 0, TECH_BOW);
    const std::vector<int> bows = SpritesWithModel("tech_Bow");
    ASSERT_EQ(bows.size(), 1u);
    // The sprite is centred in the box, half a pixel up and to the left: 754.5 and 569.5.
    EXPECT_NEAR(PositionOf(bows[0]).x, 730.0f + 25.0f - 0.5f, 1e-4f);
    EXPECT_NEAR(PositionOf(bows[0]).y, 545.0f + 25.0f - 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(RenderStateOf(bows[0]).scaleX, 0.3f);
    EXPECT_EQ(renderer.hud[HUD_MINING_LEFT].holds, 2);  // to full, then down to the mining left

    Send("StartMining", -1, -1, 0, TECH_SCARAB_POWER);
    ASSERT_EQ(SpritesWithModel("zap").size(), 1u);
    // The scarab power is shown at full size, while the bow in the same box is scaled to 0.3.
    EXPECT_FLOAT_EQ(RenderStateOf(SpritesWithModel("zap")[0]).scaleX, 1.0f);
}

TEST_F(AmbientTest, AnAcquiredTechnologyFliesToItsSlotAndTheScarabPowerLeaves)
{
    const int bow = CreateTechSprite(TECH_BOW);
    const int zap = CreateTechSprite(TECH_SCARAB_POWER);
    Send("AcquireTech", -1, -1, TECH_HELMET, 0);
    // A sprite reacts to the message for its own technology, so the helmet leaves the bow at rest.
    EXPECT_FALSE(HasTasks(bow));
    Send("AcquireTech", -1, -1, TECH_BOW, 1);
    EXPECT_TRUE(HasTasks(bow));
    // The depth changes with the message itself, before the flight has moved the sprite, and
    // differs by technology.
    EXPECT_FLOAT_EQ(RenderStateOf(bow).depth, 26.0f + static_cast<float>(TECH_BOW));
    for (int frame = 0; frame < 200 && HasTasks(bow); ++frame)
        Tick(0.05f);
    // A few more ticks after the tasks end let the sprite settle before its place and scale are
    // compared.
    for (int frame = 0; frame < 3; ++frame)
        Tick(0.1f);
    const sVector2 slot = GetTechSlotPosition(TECH_BOW);
    // The slot is below the bar, 25 pixels under its middle line: 394.9 and 585.5 for the bow.
    EXPECT_FLOAT_EQ(slot.x, 295.0f + 444.0f * 0.225f);
    EXPECT_FLOAT_EQ(slot.y, 560.5f + 25.0f);
    EXPECT_NEAR(PositionOf(bow).x, slot.x, 1.0f);
    EXPECT_NEAR(PositionOf(bow).y, slot.y, 1.0f);
    EXPECT_NEAR(RenderStateOf(bow).scaleX, 0.3f, 0.01f);

    Send("AcquireTech", -1, -1, TECH_SCARAB_POWER, 0);
    EXPECT_LT(TickUntilGone(zap, 0.05f, 2.0f), 2.0f);
    EXPECT_TRUE(GetObjectDB()->IsObjectAlive(bow));
}

TEST_F(AmbientTest, TheMapTechnologyMarksTheTileItRevealed)
{
    CreateTechMessageSink();
    Send("RevealMapTechTile", 6, 2);
    const std::vector<int> marks = SpritesWithModel("tech_map");
    ASSERT_EQ(marks.size(), 1u);
    // The mark sits a fifth of a cell inside the tile's top-left corner, at 199.2 and 85.2. It
    // starts transparent and at scale 0 and is fully opaque after the 0.3 second tick.
    EXPECT_FLOAT_EQ(PositionOf(marks[0]).x, 100.0f + 6 * 16.0f + 0.2f * 16.0f);
    EXPECT_FLOAT_EQ(PositionOf(marks[0]).y, 50.0f + 2 * 16.0f + 0.2f * 16.0f);
    EXPECT_FLOAT_EQ(RenderStateOf(marks[0]).color.a, 0.0f);
    EXPECT_FLOAT_EQ(RenderStateOf(marks[0]).scaleX, 0.0f);
    Tick(0.3f);
    EXPECT_FLOAT_EQ(RenderStateOf(marks[0]).color.a, 1.0f);
}

// ---- technologies in battle -----------------------------------------------------------------------

class TechBattleTest : public AmbientTest
{
protected:
    TechBattleTest()
    {
        // Step 14 is late enough in the lessons for battle sprites to show; the last battle test
        // sets step 4 to see them held back.
        tutorial.step = 14;
        sBattle& battle = *game->GetBattle();
        battle.tileX = 4;
        battle.tileY = 4;
        CreateTechMessageSink();
    }
    // Appends an entry and leaves the earlier ones, and sending the end of the round does not
    // empty the log. The same entries are judged again at each message until a test sets logCount
    // to 0. For damage, side is the one that takes it, so the technology shown belongs to the
    // other side; for a deflection it is the side that deflects.
    void Log(const char* name, int side)
    {
        sBattle& battle = *game->GetBattle();
        battle.log[battle.logCount++] = {InternName(name), side, -10, 50};
    }
    std::size_t Shown(const char* model) { return SpritesWithModel(model).size(); }
};

TEST_F(TechBattleTest, AWeaponHitShowsTheAttackersBowOnlyWhenTheBonusMadeIt)
{
    sBattle& battle = *game->GetBattle();
    Level().techs = 1 << TECH_BOW;
    battle.defenders.attack = 35.0f;  // a bonus of 10
    battle.rolls[0] = {100, 80, 40000};
    battle.rolls[1] = {90, 100, 30000};
    Log("TakeWeaponDamage", BATTLE_BARBARIANS);
    // (100 - 10 + 100) x 40000 / 65536 = 115, at least 90: the hit needed the bonus.
    random.Queue({0.5f, 0.5f});
    Send("EndBattleRoundDefenders", 4, 4);
    const std::vector<int> bows = SpritesWithModel("tech_Bow");
    ASSERT_EQ(bows.size(), 1u);
    EXPECT_FLOAT_EQ(PositionOf(bows[0]).x, 100.0f + 4 * 16.0f + 8.0f);
    EXPECT_FLOAT_EQ(PositionOf(bows[0]).y, 50.0f + 4 * 16.0f + 8.0f);
    EXPECT_EQ(sound.Count("tech_Bow"), 1);

    battle.defenders.attack = 25.0f;  // no bonus: no bow
    Send("EndBattleRoundDefenders", 4, 4);
    // Nothing ticks in between, so the first bow is still shown and a count of 1 means that this
    // round added none.
    EXPECT_EQ(Shown("tech_Bow"), 1u);
    battle.defenders.attack = 35.0f;
    battle.rolls[0].random = 10000;  // 190 x 10000 / 65536 = 28: it would have hit anyway
    Send("EndBattleRoundDefenders", 4, 4);
    EXPECT_EQ(Shown("tech_Bow"), 1u);
    // The defenders now own both weapons, and the crossbow is shown in place of the bow, whose
    // count stays at 1.
    Level().techs |= 1 << TECH_CROSSBOW;
    battle.rolls[0].random = 40000;
    Send("EndBattleRoundDefenders", 4, 4);
    EXPECT_EQ(Shown("tech_crossbow"), 1u);
    EXPECT_EQ(Shown("tech_Bow"), 1u);
}

TEST_F(TechBattleTest, DeflectionsAutomaticAndOpeningDamageShowTheirTechnologies)
{
    sBattle& battle = *game->GetBattle();
    Level().techs = (1 << TECH_HELMET) | (1 << TECH_CATAPULT) | (1 << TECH_SPIKE) | (1 << TECH_PIKE);
    battle.defenders.defense = 30.0f;  // a bonus of 5
    battle.rolls[1] = {100, 0, 0};
    battle.rolls[0] = {0, 100, 0};
    // P = 100, S = 200, t = 100 x 65536 / 200 - 0 + 65536 = 98304; (200 - 5) x 98304 / 65536 = 292: not
    // below 100, so the deflection did not need the helmet.
    Log("DeflectWeaponDamage", BATTLE_DEFENDERS);
    Send("EndBattleRoundDefenders", 4, 4);
    EXPECT_EQ(Shown("tech_helmet"), 0u);
    battle.rolls[1].random = 65535;  // t = 32769: 195 x 32769 / 65536 = 97, below 100
    Send("EndBattleRoundDefenders", 4, 4);
    EXPECT_EQ(Shown("tech_helmet"), 1u);

    // Clearing the log drops the deflection, which would otherwise be judged again and add a
    // second helmet.
    battle.logCount = 0;
    Log("TakeAutomaticDamage", BATTLE_BARBARIANS);
    Log("TakeOpeningDamage", BATTLE_BARBARIANS);
    Send("EndBattleRoundDefenders", 4, 4);
    EXPECT_EQ(Shown("tech_catapult"), 0u);  // no model registered: a sprite without a picture
    EXPECT_EQ(sound.Count("tech_catapult"), 1);
    EXPECT_EQ(sound.Count("tech_spikes"), 1);
    EXPECT_EQ(Shown("tech_pike"), 1u);

    Level().barbarianTechs = 1 << TECH_BALLISTA;  // only variants give barbarians technologies
    battle.logCount = 0;
    // The defenders take this damage, so the ballista is looked up in barbarianTechs and not among
    // the technologies set above.
    Log("TakeAutomaticDamage", BATTLE_DEFENDERS);
    Send("EndBattleRoundDefenders", 4, 4);
    EXPECT_EQ(Shown("tech_ballista"), 1u);
}

TEST_F(TechBattleTest, NoBattleSpritesBeforeTheLessonThatExplainsThem)
{
    tutorial.step = 4;
    Level().techs = 1 << TECH_CATAPULT;
    Log("TakeAutomaticDamage", BATTLE_BARBARIANS);
    Send("EndBattleRoundDefenders", 4, 4);
    // The same log entry and technology play this sound at step 14, so the silence comes from the
    // lesson step alone.
    EXPECT_EQ(sound.Count("tech_catapult"), 0);
}

// The lookup needs no game, hence no fixture. Keys 0 to 11 are the valid range, and one past
// either end gives null, which a caller has to check before using the name.
TEST(TechSpriteModels, KeysNameTheirModels)
{
    EXPECT_STREQ(GetTechSpriteModelName(0), "tech_Bow");
    EXPECT_STREQ(GetTechSpriteModelName(10), "zap");
    EXPECT_STREQ(GetTechSpriteModelName(11), "tech_sword");
    EXPECT_EQ(GetTechSpriteModelName(12), nullptr);
    EXPECT_EQ(GetTechSpriteModelName(-1), nullptr);
}
} // namespace
