/*
 * Checks the crowds of small sprites that stand for followers, barbarians and soldiers: where they
 * appear, how they line up, scale, pair off and leave. The fixture creates minions in the in-game
 * object database and drives them by frames, BeginMinionFrame first and then an object tick.
 * Counts, formation slots, pairs and waiting lists are shared between minions, so a crowd's size
 * takes effect a frame after it is counted. Events go straight to the database as messages,
 * without a portrayal.
 */
#include "Game/Presentation/Minions.h"

#include <algorithm>

#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Game/Rules/TileMap.h"
#include "PortrayalFixture.h"

namespace
{
class MinionsTest : public PortrayalTest
{
protected:
    MinionsTest()
    {
        // A fresh frame: the counts of earlier tests are forgotten.
        BeginMinionFrame(0.0f);
        // The second call is needed because lastFrameCounts holds what the frame before counted:
        // the first call hands the old counts over, the second replaces them with none.
        BeginMinionFrame(0.0f);
    }

    // One call makes one sprite; count is its place in the crowd, not a number of sprites. The
    // argument order differs from CreateMinion's.
    int Minion(int count, int type, int x = 5, int y = 5)
    {
        int id = 0;
        CreateMinion(&id, count, x, y, type, nullptr);
        return id;
    }

    // A portrayal frame as far as minions go.
    void Frame(float dt = 1.0f / 60.0f)
    {
        BeginMinionFrame(dt);
        Tick(dt);
    }

    cMinionAgent* AgentOf(int id)
    {
        // The cast is unchecked and the raw pointer outlives this local reference, so the id must
        // belong to a living minion and the result is to be used at once.
        cObjectRef object(id);
        return static_cast<cMinionAgent*>(object->GetAgent(InternName("Minion")));
    }

    void Broadcast(const char* name, int x, int y, int amount, int value)
    {
        sGameEventMessage message;
        message.type = GetZarunGameEventType();
        message.name = name;
        message.x = x;
        message.y = y;
        message.amount = amount;
        message.value = value;
        GetObjectDB()->BroadcastMessage(&message);
    }

    // A battle at the city (5, 5), the barbarian king 60 pixels to its right.
    void SetUpBattle()
    {
        // With the city centre at (188, 138) the king lands at (248, 138). The shown strength of
        // 1000 lies above the counts used here, so no barbarian leaves until a test lowers it.
        game->GetBattle()->tileX = 5;
        game->GetBattle()->tileY = 5;
        game->GetTileMap()->GetTile(5, 5)->landmark = LANDMARK_CITY;
        const sVector2 city = renderer.CellCenter(5, 5);
        MakeSprite(city.x + 60.0f, city.y, "BarbarianKing");
        renderer.SetHud(HUD_BARBARIANS, 1000);
    }
};

TEST_F(MinionsTest, SpawnPointsSpreadOverTheMiddleOfTheCell)
{
    // Cell (3, 2) starts at (148, 82). For count 5, 13 x 5 = 65 gives k = 65 mod 16 = 1 and m = (4
    // x 13) mod 16 = 4, so the point is (152.5, 88).
    const sFloatRect cell{cHudRenderer::kMapX + 48.0f, cHudRenderer::kMapY + 32.0f, 16.0f, 16.0f};
    struct sCase
    {
        int count;
        int k;  // 13 c mod 16
        int m;  // (13 c / 16 x 13) mod 16
    };
    for (const sCase& c : {sCase{1, 13, 0}, sCase{2, 10, 13}, sCase{5, 1, 4}, sCase{100, 4, 13}}) {
        const sVector2 point = GetCrowdSpawnPoint(c.count, 3, 2);
        EXPECT_FLOAT_EQ(point.x, cell.x + cell.width * (0.25f + c.k / 32.0f)) << c.count;
        EXPECT_FLOAT_EQ(point.y, cell.y + cell.height * (0.25f + c.m / 32.0f)) << c.count;
    }
    // Count 0 is a case of its own: the formula would put it a quarter into the cell, but it gets
    // the exact middle.
    const sVector2 centre = GetCrowdSpawnPoint(0, 3, 2);
    EXPECT_FLOAT_EQ(centre.x, cell.x + 8.0f);
    EXPECT_FLOAT_EQ(centre.y, cell.y + 8.0f);
}

TEST_F(MinionsTest, AMinionStartsInvisibleAndFadesIn)
{
    AddModel("minion");
    const int id = Minion(3, MINION_FOLLOWER);
    ASSERT_NE(id, 0);
    EXPECT_FLOAT_EQ(RenderStateOf(id).color.a, 0.0f);
    EXPECT_FLOAT_EQ(RenderStateOf(id).depth, 7.0f);
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_FLOAT_EQ(RenderStateOf(id).color.a, 1.0f);
    cObjectRef object(id);
    const char* model = nullptr;
    GetRenderComponent(object.Get())->Model()->GetName(&model);
    EXPECT_EQ(model, InternName("minion"));
}

TEST_F(MinionsTest, FollowersShrinkAsTheCrowdGrows)
{
    MakeSprite(300.0f, 300.0f, "ScarabKing");
    struct sCase
    {
        int crowd;
        float scale;
    };
    // The sizes follow 35 / (35 + crowd): 35 gives one half, and 141 gives 0.199, which is held at
    // the floor of 0.2.
    for (const sCase& c : {sCase{2, 1.0f}, sCase{35, 0.5f}, sCase{141, 0.2f}}) {
        GetObjectDB()->DeleteAllObjects();
        MakeSprite(300.0f, 300.0f, "ScarabKing");
        std::vector<int> ids;
        for (int i = 0; i < c.crowd; ++i)
            ids.push_back(Minion(i + 1, MINION_FOLLOWER));
        // The first frame counts the crowd; the second publishes that count as lastFrameCounts and
        // scales by it.
        Frame();
        Frame();
        // 2 would give 35 / 37, within 0.1 of 1: the scale stays.
        EXPECT_FLOAT_EQ(RenderStateOf(ids.back()).scaleX, c.scale) << c.crowd;
        EXPECT_EQ(GetMinionState().lastFrameCounts[MINION_FOLLOWER], c.crowd);
    }
}

TEST_F(MinionsTest, AFullSideSendsTheNextMinionToTheLeastUsedSide)
{
    cMinionAgent agent(MINION_FOLLOWER, 1);
    const sVector2 fromAbove{3.0f, -40.0f};
    // Each call takes the next slot, even from the same agent. Sixteen slots make a row, and
    // stepping by 13 scatters them: i = 1 gives column 13 and offset (9.375, -25), i = 48 opens
    // the fourth row at (-15, -55) and fills the side.
    for (int i = 0; i < 49; ++i) {
        const sVector2 offset = agent.GetFormationOffset(fromAbove);
        const int row = i / 16;
        const int column = (13 * i) % 16;
        EXPECT_FLOAT_EQ(offset.x, 30.0f * (column / 16.0f - 0.5f)) << i;
        EXPECT_FLOAT_EQ(offset.y, -(25.0f + 10.0f * row)) << i;
    }
    const sVector2 fiftieth = agent.GetFormationOffset(fromAbove);
    EXPECT_FLOAT_EQ(fiftieth.x, -15.0f);
    EXPECT_FLOAT_EQ(fiftieth.y, 25.0f) << "the first side below the limit: down";
    const sVector2 right = agent.GetFormationOffset({40.0f, 40.0f});
    EXPECT_FLOAT_EQ(right.x, 25.0f);
    EXPECT_FLOAT_EQ(right.y, -15.0f);
}

TEST_F(MinionsTest, FollowersGatherAroundTheScarabKing)
{
    MakeSprite(300.0f, 300.0f, "ScarabKing");
    const int id = Minion(1, MINION_FOLLOWER);
    // Five seconds are enough to walk over. The first slot above the king, (-15, -25), is about 29
    // pixels away, inside the band tested below.
    for (int i = 0; i < 300; ++i)
        Frame();
    const sVector2 at = PositionOf(id);
    const float distance = std::hypot(at.x - 300.0f, at.y - 300.0f);
    EXPECT_GT(distance, 20.0f);
    EXPECT_LT(distance, 40.0f);
}

TEST_F(MinionsTest, SpendingFollowersSendsOffExactlyTheSpritesAtOrAboveTheNewTotal)
{
    MakeSprite(300.0f, 300.0f, "ScarabKing");
    std::vector<int> ids;
    for (int count = 0; count < 10; ++count)
        ids.push_back(Minion(count, MINION_FOLLOWER));
    Frame();
    // The value 6 is the total left after spending 4, so counts 6 to 9 go and 0 to 5 stay.
    Broadcast(GetGameEventNames().SpendFollowers, 2, 2, -4, 6);
    for (int i = 0; i < 300; ++i)
        Frame();
    for (int count = 0; count < 10; ++count)
        EXPECT_EQ(GetObjectDB()->IsObjectAlive(ids[static_cast<std::size_t>(count)]), count < 6) << count;
}

TEST_F(MinionsTest, TheBarbarianBannerStandsInFrontOfTheCrowd)
{
    SetUpBattle();
    const int banner = Minion(0, MINION_BARBARIAN);
    const int warrior = Minion(7, MINION_BARBARIAN);
    EXPECT_EQ(PositionOf(banner).x, renderer.CellCenter(5, 5).x);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(RenderStateOf(banner).depth, 19.0f);
    EXPECT_FLOAT_EQ(RenderStateOf(warrior).depth, 18.0f);
    // Two barbarians make 50 / (50 + 2). The banner is part of that crowd but keeps its full size.
    EXPECT_FLOAT_EQ(RenderStateOf(warrior).scaleX, 50.0f / 52.0f);
    EXPECT_FLOAT_EQ(RenderStateOf(banner).scaleX, 1.0f);
}

TEST_F(MinionsTest, BarbariansAndSoldiersAtOrAboveTheShownStrengthLeave)
{
    SetUpBattle();
    const int banner = Minion(0, MINION_BARBARIAN);
    std::vector<int> barbarians;
    std::vector<int> soldiers;
    for (int count = 10; count <= 50; count += 10) {
        barbarians.push_back(Minion(count, MINION_BARBARIAN));
        soldiers.push_back(Minion(count, MINION_SOLDIER));
    }
    // A count equal to the strength leaves too: 30, 40 and 50 go, 10 and 20 stay.
    renderer.SetHud(HUD_BARBARIANS, 30);
    for (int i = 0; i < 120; ++i)
        Frame();
    for (std::size_t i = 0; i < barbarians.size(); ++i)
        EXPECT_EQ(GetObjectDB()->IsObjectAlive(barbarians[i]), i < 2) << barbarians[i];
    EXPECT_TRUE(GetObjectDB()->IsObjectAlive(banner));

    // The soldiers go with the defenders' health as the rounds report it.
    Broadcast(GetGameEventNames().EndBattleRoundDefenders, 5, 5, -15, 25);
    for (int i = 0; i < 60; ++i)
        Frame();
    for (std::size_t i = 0; i < soldiers.size(); ++i)
        EXPECT_EQ(GetObjectDB()->IsObjectAlive(soldiers[i]), i < 2) << soldiers[i];

    // At zero strength even the banner's count of 0 is no longer below it.
    renderer.SetHud(HUD_BARBARIANS, 0);
    Frame();
    Frame();
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(banner)) << "the banner goes at once";
}

TEST_F(MinionsTest, SoldiersPairWithBarbariansAndTheUnpairedAttackTheCity)
{
    SetUpBattle();
    const std::vector<int> barbarians{Minion(10, MINION_BARBARIAN), Minion(20, MINION_BARBARIAN),
                                      Minion(30, MINION_BARBARIAN)};
    const int s1 = Minion(10, MINION_SOLDIER);
    const int s2 = Minion(20, MINION_SOLDIER);
    for (int i = 0; i < 5; ++i)
        Frame();
    sMinionState& state = GetMinionState();
    auto stateOf = [&](int id) { return static_cast<cBarbarianMinionAgent*>(AgentOf(id))->State(); };
    for (int soldier : {s1, s2}) {
        const int partner = state.pairs.Get(soldier);
        EXPECT_NE(std::find(barbarians.begin(), barbarians.end(), partner), barbarians.end()) << soldier;
        EXPECT_EQ(state.pairs.Get(partner), soldier);
        EXPECT_EQ(stateOf(partner), MINION_FIGHT);
    }
    // The third has nobody: it waits, queued once however often it asks.
    ASSERT_EQ(state.waiting[MINION_BARBARIAN].size(), 1u);
    const int waiting = state.waiting[MINION_BARBARIAN].front();
    EXPECT_EQ(stateOf(waiting), MINION_GATHER);

    // A soldier falls: its opponent is beyond the other side's number and attacks the city.
    const int lonely = state.pairs.Get(s2);
    const int fighting = state.pairs.Get(s1);
    GetObjectDB()->DeleteObject(s2);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(stateOf(lonely), MINION_SURPLUS);
    EXPECT_EQ(stateOf(fighting), MINION_FIGHT);
}

TEST_F(MinionsTest, RetreatingBarbariansHoldOnePauseEachUntilTheyAreGone)
{
    SetUpBattle();
    const int banner = Minion(0, MINION_BARBARIAN);
    const int warrior = Minion(12, MINION_BARBARIAN);
    const int straggler = Minion(13, MINION_BARBARIAN);
    Frame();
    Broadcast(GetGameEventNames().RetreatBarbarians, -1, -1, 0, 0);
    EXPECT_EQ(PauseCount(), 3);
    // The straggler is cut short: deleting it still gives its pause back.
    GetObjectDB()->DeleteObject(straggler);
    Frame();
    EXPECT_EQ(PauseCount(), 2);
    for (int i = 0; i < 600 && PauseCount() > 0; ++i)
        Frame();
    EXPECT_EQ(PauseCount(), 0);
    // The loop above ends once the pauses are back; the extra second lets the sprites finish
    // leaving before they are looked up.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(banner));
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(warrior));
}

TEST_F(MinionsTest, UnknownTypesGatherAsFollowers)
{
    // No object takes these agents over, so the test owns them and has to free them.
    std::unique_ptr<cMinionAgent> agent(CreateMinionAgent(7, 3));
    EXPECT_EQ(agent->Type(), MINION_FOLLOWER);
    EXPECT_NE(dynamic_cast<cSoldierMinionAgent*>(std::unique_ptr<cMinionAgent>(CreateMinionAgent(2, 1)).get()), nullptr);
}
} // namespace
