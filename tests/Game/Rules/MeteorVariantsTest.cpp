/*
 * Drives the level variants that drop meteors and checks when they strike, which tile is hit and
 * what is left of it. The first tests raise EndTurn or AcquireTech by hand and count the
 * MeteorStrike events logged after a saved log position. The others call the target picker, the
 * strike or the fall task directly. Without a renderer a strike changes its tile at once; with
 * one, a sprite falls first and objects must be updated before the tile shows its ruin.
 */
#include <gtest/gtest.h>

#include "Game/Rules/MeteorVariants.h"
#include "Game/Rules/VariantLevelData.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Objects/SpriteObject.h"
#include "VariantEffectsFixture.h"

namespace
{
class MeteorTest : public VariantEffectsTest
{
protected:
    size_t Strikes(int from) const { return Logged("MeteorStrike", from).size(); }

    // A fresh level with every tile explored, scripted when the script names attributes.
    void RestartExplored(std::initializer_list<std::pair<const char*, int>> script)
    {
        // A strike leaves a plague mark, and marked tiles are no targets. Without the reset, the
        // strikes of earlier cases would leave fewer than 100 targets for the case that expects
        // 100.
        Map().Reset();
        RevealAll();
        // Dropped first so that an empty script runs unscripted instead of keeping the attributes
        // of the case before.
        Level().scriptLevel = nullptr;
        if (script.size() > 0)
            UseScriptLevel(script);
    }

    // The only object's position and render scale.
    sObjectPositionState MeteorPosition() const
    {
        // Each object visited overwrites the state, so the result is meaningful just while a
        // single object exists.
        sObjectPositionState state;
        ForEachObject([&](IObject* object) { state = GetPositionComponent(object)->State(); });
        return state;
    }

    const sGameEventNames& ev = GetGameEventNames();
};

TEST_F(MeteorTest, AMeteorStrikesEveryTenthTurnOrAsTheScriptSays)
{
    // Without a script a strike comes when the turns left divide by ten, 0 included. A turn_N
    // attribute replaces that count on turn N alone: turn_80 = 0 cancels the strike due at 80,
    // while turn_35 leaves the one at 80 in place. A negative count gives none.
    struct
    {
        int turnsLeft;
        std::initializer_list<std::pair<const char*, int>> script;
        size_t strikes;
    } cases[] = {
        {80, {}, 1},
        {79, {}, 0},
        {0, {}, 1},
        {35, {{"turn_35", 3}}, 3},
        {80, {{"turn_80", 0}}, 0},
        {80, {{"turn_35", 3}}, 1},
        {35, {{"turn_35", -2}}, 0},
        // A huge scripted count strikes every tile once and stops.
        {35, {{"turn_35", 1000000000}}, 100},
    };
    UseLevelVariant("Meteor");
    for (const auto& c : cases) {
        RestartExplored(c.script);
        Level().turnsLeft = c.turnsLeft;
        const int start = LogSize();
        game->RaiseEvent(ev.EndTurn, 0, 0, -1, c.turnsLeft);
        EXPECT_EQ(Strikes(start), c.strikes) << c.turnsLeft;
    }
}

TEST_F(MeteorTest, ALevelOf85TurnsSeesNineMeteors)
{
    UseLevelVariant("Meteor");
    RevealAll();
    for (int turnsLeft = 84; turnsLeft >= 0; --turnsLeft) {
        Level().turnsLeft = turnsLeft;
        game->RaiseEvent(ev.EndTurn, 0, 0, -1, turnsLeft);
    }
    // The strike's turn is taken from the EndTurn entry before it, so this relies on a strike
    // being logged after the EndTurn that caused it.
    std::vector<int> struckAt;
    int turnsLeft = 85;
    for (int i = 1; i < LogSize(); ++i) {
        const sGameEvent& e = game->GetEventLog().GetEntry(i);
        if (e.name == ev.EndTurn)
            turnsLeft = e.value;
        else if (e.name == ev.MeteorStrike)
            struckAt.push_back(turnsLeft);
    }
    EXPECT_EQ(struckAt, (std::vector<int>{80, 70, 60, 50, 40, 30, 20, 10, 0}));
}

TEST_F(MeteorTest, TheAngryGodsStrikeAtEveryTechnology)
{
    // One strike is the default, and it also holds when the script names other attributes but not
    // meteors_per_tech.
    struct
    {
        std::initializer_list<std::pair<const char*, int>> script;
        size_t strikes;
    } cases[] = {{{}, 1}, {{{"meteors_per_tech", 2}}, 2}, {{{"meteors_per_tech", 0}}, 0}, {{{"bow", 1}}, 1}};
    UseLevelVariant("AngryGods");
    for (const auto& c : cases) {
        RestartExplored(c.script);
        const int start = LogSize();
        game->RaiseEvent(ev.AcquireTech, -1, -1, TECH_BOW, 1);
        EXPECT_EQ(Strikes(start), c.strikes);
    }
}

TEST_F(MeteorTest, TheTargetIsARevealedTileOfDryUnmarkedLandEachEquallyLikely)
{
    // Nothing is revealed yet, so there is no target: the picker answers (-1, -1), and a request
    // for three strikes logs nothing and creates no object.
    EXPECT_EQ(PickMeteorTarget(game.get(), &random), (sPoint{-1, -1}));
    StrikeMeteors(game.get(), 3);
    EXPECT_EQ(Strikes(1), 0u);
    EXPECT_EQ(GetObjectDB()->GetObjectCount(), 0);

    Tile(1, 1).type = TILE_ZARUN;
    Tile(2, 1).flags |= TILE_PLAGUE_MARK;
    for (const sPoint& p : {sPoint{1, 1}, sPoint{2, 1}, sPoint{3, 1}, sPoint{5, 2}, sPoint{7, 7}})
        Tile(p.x, p.y).flags |= TILE_REVEALED;
    // The first candidate is kept, the second passed over, the third taken.
    random.Queue({0.0f, 0.9f, 0.2f});
    // Two of the five revealed tiles are ruled out by type or mark and use up no draw. The other
    // three fit a single pass where candidate n wins below 1/n: 0.9 is not below 1/2, 0.2 is below
    // 1/3.
    const int draws = random.draws;
    EXPECT_EQ(PickMeteorTarget(game.get(), &random), (sPoint{7, 7}));
    EXPECT_EQ(random.draws - draws, 3);
}

TEST_F(MeteorTest, AStruckMountainIsRuinedIntoAPassableTile)
{
    Tile(4, 4).type = TILE_MOUNTAIN;
    Tile(4, 4).flags |= TILE_REVEALED;
    Map().PlaceLandmark(4, 4, LANDMARK_MINE);
    Tile(4, 4).value = 5.0f;
    GetGameGlobals().renderer = nullptr;
    StrikeMeteor(game.get(), 4, 4);
    const sTile& tile = Tile(4, 4);
    // The type stays a mountain; the passage shows in the tile's properties, so code that looks at
    // the type alone will not notice it.
    EXPECT_EQ(tile.type, TILE_MOUNTAIN);
    EXPECT_TRUE(tile.HasProperty(TILE_PROPERTY_OPEN));
    EXPECT_TRUE(tile.HasProperty(TILE_PROPERTY_ROAD));
    EXPECT_TRUE(tile.HasProperty(TILE_PROPERTY_SEEN_FROM_AFAR));
    EXPECT_TRUE(tile.HasFlag(TILE_PLAGUE_MARK));
    EXPECT_EQ(tile.landmark, LANDMARK_NONE);
    EXPECT_TRUE(Map().GetLandmarks(LANDMARK_MINE).empty());
    EXPECT_EQ(tile.value, 0.0f);
    EXPECT_EQ(tile.limit, 0.0f);
    EXPECT_EQ(Overlay(4, 4, 2), "tile_mountain_ruined") << "without a screen the ruin shows at once";
    EXPECT_EQ(Strikes(1), 1u);
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(MeteorTest, AStruckCityLosesItsLandmarkAndItsRoads)
{
    GetGameGlobals().renderer = nullptr;
    for (int x = 3; x <= 7; ++x)
        Tile(x, 2).flags |= TILE_ROAD | TILE_REVEALED;
    AddCity(5, 2, 30.0f);
    // Puts all five road tiles in one set. A union-find cannot take a member out, so the split
    // into {3, 4} and {6, 7} checked below needs the sets to be built anew.
    for (int x = 3; x < 7; ++x)
        Level().connectivity.Union(x, 2, x + 1, 2);
    StrikeMeteor(game.get(), 5, 2);
    const sTile& tile = Tile(5, 2);
    EXPECT_FALSE(tile.HasFlag(TILE_ROAD));
    EXPECT_FALSE(tile.HasProperty(TILE_PROPERTY_ROAD));
    EXPECT_TRUE(tile.HasProperty(TILE_PROPERTY_OPEN));
    EXPECT_EQ(tile.landmark, LANDMARK_NONE);
    EXPECT_TRUE(Map().GetLandmarks(LANDMARK_CITY).empty());
    EXPECT_EQ(Overlay(5, 2, 2), "tile_crater");
    const cUnionFindGrid& grid = Level().connectivity;
    EXPECT_EQ(grid.Find(3, 2), grid.Find(4, 2));
    EXPECT_EQ(grid.Find(6, 2), grid.Find(7, 2));
    EXPECT_NE(grid.Find(4, 2), grid.Find(6, 2));
    EXPECT_EQ(Tile(4, 2).roadMask & 4, 0) << "the neighbours' masks were brought up to date";

    // Both points lie one step outside the ten columns, and neither may leave a log entry.
    const int start = LogSize();
    StrikeMeteor(game.get(), -1, 3);
    StrikeMeteor(game.get(), 10, 3);
    EXPECT_EQ(LogSize(), start);
}

TEST_F(MeteorTest, TheFallAcceleratesAndLandsOnTheTargetInOneSecond)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION;
    desc.x = 40.0f;
    IObject* sprite = CreateSprite(&desc);
    ASSERT_NE(sprite, nullptr);
    cFallingMeteorTask fall(250.0f);
    const sObjectPositionState& p = GetPositionComponent(sprite)->State();
    // The height follows 250 x t squared: 250 x 0.0625 = 15.625 at a quarter second, 62.5 at a
    // half. These values are exact in binary, so they can be compared for equality.
    for (const float y : {15.625f, 62.5f, 140.625f}) {
        EXPECT_EQ(fall.Update(sprite, 0.25f), 0);
        EXPECT_EQ(p.y, y);
        EXPECT_EQ(p.x, 40.0f);
    }
    EXPECT_EQ(fall.Update(sprite, 0.25f), AGENT_FINISHED);
    EXPECT_EQ(p.y, 250.0f);
    int id = 0;
    CommitNewObject(&id, sprite);
}

TEST_F(MeteorTest, TheRuinShowsWhenTheMeteorLands)
{
    Tile(3, 5).flags |= TILE_REVEALED;
    StrikeMeteor(game.get(), 3, 5);
    EXPECT_EQ(sound.played, std::vector<std::string>{"meteor_fall"});
    ASSERT_EQ(GetObjectDB()->GetObjectCount(), 1);
    const float landingY = 5.5f * cCellRenderer::kCell;
    EXPECT_EQ(MeteorPosition().x, 3.5f * cCellRenderer::kCell);
    EXPECT_EQ(MeteorPosition().y, landingY - 250.0f);
    EXPECT_EQ(Overlay(3, 5, 2), "");

    const float dt = 1.0f / 60.0f;
    int ticks = 0;
    // The limit of 120 ticks makes a meteor that never lands fail the test instead of hanging it.
    while (MeteorPosition().y < landingY && ticks < 120) {
        RunObjects(1, dt);
        ++ticks;
        if (MeteorPosition().y < landingY) {
            EXPECT_EQ(Overlay(3, 5, 2), "") << ticks;
        }
    }
    // One second is 60 ticks; the tick either side allows for rounding in the summed 1/60 steps.
    EXPECT_GE(ticks, 59);
    EXPECT_LE(ticks, 61);
    EXPECT_EQ(MeteorPosition().y, landingY);
    float scale = 0.0f;
    ForEachObject([&](IObject* object) { scale = GetRenderComponent(object)->ModelState().scaleX; });
    EXPECT_NEAR(scale, 0.3f, 0.02f) << "the meteor shrank beside its fall";

    // Landing is spread over ticks: the crater appears one tick after touchdown, the hit sounds by
    // the next, and the object is gone two ticks later.
    RunObjects(1, dt);
    EXPECT_EQ(Overlay(3, 5, 2), "tile_crater");
    ASSERT_EQ(recorder.invalidated.size(), 9u);
    EXPECT_EQ(recorder.invalidated[0], (sPoint{3, 5}));
    RunObjects(1, dt);
    EXPECT_EQ(sound.played, (std::vector<std::string>{"meteor_fall", "meteor_hit"}));
    RunObjects(2, dt);
    EXPECT_EQ(GetObjectDB()->GetObjectCount(), 0) << "the meteor goes once it has landed";
}
} // namespace
