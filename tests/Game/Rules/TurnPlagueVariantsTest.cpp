/*
 * Tests the darkness, locust and vermin plagues by raising game events and reading what they leave
 * behind: log entries, tile flags, overlays and objects. A test lays out the map and queues the
 * random draws before it raises the event, because the handlers use the draws at once.
 * StartExplorePhase opens a plague, EndTurn carries it on, and NewCityConnection spreads it along
 * roads. LogSize, taken before a step, limits the search in the log to what that step added.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Rules/TurnPlagueVariants.h"
#include "Game/Rules/VariantLevelData.h"
#include "Objects/FakeModel.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Objects/SpriteObject.h"
#include "VariantEffectsFixture.h"

namespace
{
class TurnPlagueTest : public VariantEffectsTest
{
protected:
    void EndTurn(int x, int y) { game->RaiseEvent(ev.EndTurn, x, y, -1, 50); }

    int CountObjects() const { return GetObjectDB()->GetObjectCount(); }

    // The plague variant in charge of a level with these cities; the draw chooses the plague city.
    sPoint StartPlague(std::initializer_list<sPoint> cities, float draw)
    {
        UseLevelVariant("Plague");
        for (const sPoint& city : cities)
            AddCity(city.x, city.y, 20.0f);
        // Queued before the event, whose handler takes the draw to pick among the cities in the
        // order they were added: 0.5 of three gives index 1, and 0.0 gives the first.
        random.Queue({draw});
        game->RaiseEvent(ev.StartExplorePhase, -1, -1, 0, 0);
        return PlagueVariant::GetPlagueCity(game.get());
    }

    const sGameEventNames& ev = GetGameEventNames();
};

// --- the darkness ---

TEST_F(TurnPlagueTest, EachMoveDarkensTheTilePlayedTenMovesBefore)
{
    UseLevelVariant("DarknessPlague");
    RevealAll();
    AddCity(2, 0, 20.0f);
    Level().lastMove = {0, 0};
    game->RaiseEvent(ev.StartExplorePhase, -1, -1, 0, 0);

    // Move i plays tile i in row order; move 14 plays (3, 0) again.
    auto moveTile = [](int move) { return move == 14 ? sPoint{3, 0} : sPoint{move % 10, move / 10}; };
    std::vector<sPoint> darkened;
    for (int move = 1; move <= 24; ++move) {
        const int start = LogSize();
        const sPoint tile = moveTile(move);
        EndTurn(tile.x, tile.y);
        for (const sGameEvent& e : Logged("CoverTileWithDarkness", start))
            darkened.push_back({e.x, e.y});
        if (move == 9) {
            EXPECT_TRUE(darkened.empty()) << "the first nine moves darken nothing";
        }
    }
    // Move 10 takes the start tile, 11 to 23 the tiles of moves 1 to 13 but the city (2, 0), and move 24
    // finds (3, 0) already covered.
    std::vector<sPoint> expected{{0, 0}, {1, 0}};
    // Move 2 is the city and is left out. Moves 3 to 9 lie in row 0 and 10 to 13 in row 1, from
    // (0, 1) to (3, 1), each darkened ten moves later.
    for (int move = 3; move <= 13; ++move)
        expected.push_back(moveTile(move));
    EXPECT_EQ(darkened, expected);
    EXPECT_FALSE(Tile(0, 0).IsRevealed());
    EXPECT_TRUE(Tile(0, 0).HasFlag(TILE_KNOWN | TILE_PLAGUE_MARK));
    EXPECT_EQ(Tile(0, 0).flags & (TILE_KNOWN | TILE_PLAGUE_MARK), TILE_KNOWN | TILE_PLAGUE_MARK);
    EXPECT_TRUE(Tile(2, 0).IsRevealed());
}

TEST_F(TurnPlagueTest, TheDarknessSparesCitiesMinesAndTheObelisk)
{
    UseLevelVariant("DarknessPlague");
    RevealAll();
    const struct
    {
        int landmark;
        bool darkened;
    } cases[] = {{LANDMARK_OBELISK, false}, {LANDMARK_MINE, false}, {LANDMARK_CITY, false},
                 {LANDMARK_CAIRN, true},    {LANDMARK_VILLAGE, true}, {LANDMARK_NONE, true}};
    for (const auto& c : cases) {
        Map().Reset();
        RevealAll();
        // For LANDMARK_NONE the call is refused and leaves a bare tile, which is what that case
        // needs.
        Map().PlaceLandmark(4, 4, c.landmark);
        Level().lastMove = {4, 4};
        game->RaiseEvent(ev.StartExplorePhase, -1, -1, 0, 0);
        const int start = LogSize();
        // Ten moves in row 9, away from (4, 4), are just enough for the start tile to come due and
        // for no other.
        for (int move = 1; move <= 10; ++move)
            EndTurn(move % 10, 9);
        EXPECT_EQ(Logged("CoverTileWithDarkness", start).size(), c.darkened ? 1u : 0u) << c.landmark;
        EXPECT_EQ(Tile(4, 4).IsRevealed(), !c.darkened) << c.landmark;
    }
}

// --- the locusts ---

TEST_F(TurnPlagueTest, HalfOfTheFieldsSurviveHalfLifeDraws)
{
    // The threshold is 0.5 to the power 1 / halfLife: 0.7071 for 2 and 0.9828 for 40. A draw below
    // it spares the field, so a field survives halfLife even draws with probability one half.
    EXPECT_NEAR(1.0f - GetLocustDecayThreshold(2), 0.2929f, 1e-4f);
    EXPECT_NEAR(1.0f - GetLocustDecayThreshold(40), 0.0172f, 1e-4f);
    for (const int halfLife : {2, 40})
        EXPECT_NEAR(std::pow(GetLocustDecayThreshold(halfLife), static_cast<float>(halfLife)), 0.5f, 1e-5f);
}

TEST_F(TurnPlagueTest, FieldsAroundCitiesDecayWhenTheirDrawReachesTheThreshold)
{
    AddCity(5, 5, 30.0f);
    // Leaves eight fields in the 3 by 3 block around the city; the mountain is no field and takes
    // no draw.
    Tile(6, 6).type = TILE_MOUNTAIN;
    Map().UpdateNeighbourInfo();
    // The fields in row order: (4,4) (5,4) (6,4) (4,5) (5,5) (6,5) (4,6) (5,6).
    random.Queue({0.98f, 0.99f, 0.5f, 0.0f, 0.999f, 0.1f, 0.1f, 0.1f});
    const int draws = random.draws;
    const int start = LogSize();
    DecayLocustFields(game.get(), 40);
    EXPECT_EQ(random.draws - draws, 8);
    const std::vector<sGameEvent> decayed = Logged("DecayField", start);
    // Against the threshold 0.9828, the draws 0.99 for (5, 4) and 0.999 for (5, 5) reach it, while
    // 0.98 for (4, 4) just misses.
    ASSERT_EQ(decayed.size(), 2u);
    EXPECT_EQ((sPoint{decayed[0].x, decayed[0].y}), (sPoint{5, 4}));
    EXPECT_EQ((sPoint{decayed[1].x, decayed[1].y}), (sPoint{5, 5}));
    EXPECT_EQ(Overlay(5, 4, 2), "no_such_image");
    EXPECT_EQ(Overlay(5, 5, 2), "no_such_image");
    EXPECT_EQ(Overlay(4, 4, 2), "");
    EXPECT_EQ(Tile(5, 4).value, 2.0f);
    EXPECT_EQ(Tile(5, 5).value, 30.0f) << "a city keeps its people";
}

TEST_F(TurnPlagueTest, LocustsStrikeHardAtTheStartAndRarelyAtEachTurn)
{
    UseLevelVariant("LocustPlague");
    AddCity(5, 5, 30.0f);
    Map().UpdateNeighbourInfo();
    // Each pair of draws lies just below and just above a threshold: 0.7071 for half-life 2 at the
    // start, 0.9828 for half-life 40 at a turn. All nine fields get the same draw, so none or all
    // decay, and fields that decayed in an earlier case decay again.
    struct
    {
        bool start;
        float draw;
        size_t decayed;
    } cases[] = {{true, 0.7070f, 0}, {true, 0.7072f, 9}, {false, 0.9827f, 0}, {false, 0.9829f, 9}};
    for (const auto& c : cases) {
        for (int i = 0; i < 9; ++i)
            random.Queue({c.draw});
        const int start = LogSize();
        if (c.start)
            game->RaiseEvent(ev.StartExplorePhase, -1, -1, 0, 0);
        else
            EndTurn(0, 0);
        EXPECT_EQ(Logged("DecayField", start).size(), c.decayed) << c.draw;
    }
}

// --- the vermin ---

TEST_F(TurnPlagueTest, TheRevealedPlagueCityIsInfectedOnce)
{
    EXPECT_EQ(StartPlague({{1, 1}, {4, 4}, {8, 8}}, 0.5f), (sPoint{4, 4}));

    EndTurn(0, 0);
    EXPECT_TRUE(Logged("InfectCity").empty()) << "a hidden plague city infects nothing";
    EXPECT_EQ(CountObjects(), 0);

    Tile(4, 4).flags |= TILE_REVEALED;
    // Two turns follow the reveal, but the log may hold one InfectCity: the second turn finds the
    // city already infected and passes it over.
    EndTurn(0, 0);
    EndTurn(0, 0);
    const std::vector<sGameEvent> infected = Logged("InfectCity");
    ASSERT_EQ(infected.size(), 1u);
    EXPECT_EQ((sPoint{infected[0].x, infected[0].y}), (sPoint{4, 4}));
    EXPECT_TRUE(Tile(4, 4).HasFlag(TILE_PLAGUE_MARK));
    EXPECT_EQ(Tile(4, 4).limit, 10.0f);
    EXPECT_EQ(CountObjects(), kPlagueVerminCount);
    // Infection lowers the limit, and UpdateNeighbourInfo then cuts the 20 people down to it.
    Map().UpdateNeighbourInfo();
    EXPECT_EQ(Tile(4, 4).value, 10.0f);
}

TEST_F(TurnPlagueTest, AMapWithoutCitiesHasNoPlagueCity)
{
    RevealAll();
    EXPECT_EQ(StartPlague({}, 0.5f), (sPoint{-1, -1}));
    EndTurn(0, 0);
    game->RaiseEvent(ev.NewCityConnection, 0, 0, 1, 1);
    EXPECT_TRUE(Logged("InfectCity").empty());
    EXPECT_FALSE(Tile(0, 0).HasFlag(TILE_PLAGUE_MARK));
}

TEST_F(TurnPlagueTest, ARoadToThePlagueCitySpreadsThePlague)
{
    ASSERT_EQ(StartPlague({{2, 2}, {5, 2}, {8, 8}}, 0.0f), (sPoint{2, 2}));
    // Joins 2-3, 3-4 and 4-5 in row 2, so the two cities share a set, as a road would make them.
    for (int x = 2; x < 5; ++x)
        Level().connectivity.Union(x, 2, x + 1, 2);
    game->RaiseEvent(ev.NewCityConnection, 5, 2, 1, 1);
    // The same event for a city without a link in the connectivity grid: the grid decides, not the
    // event.
    game->RaiseEvent(ev.NewCityConnection, 8, 8, 1, 1);
    EXPECT_TRUE(Tile(5, 2).HasFlag(TILE_PLAGUE_MARK));
    EXPECT_FALSE(Tile(8, 8).HasFlag(TILE_PLAGUE_MARK));
    EXPECT_FALSE(Tile(2, 2).HasFlag(TILE_PLAGUE_MARK)) << "still hidden";
    EXPECT_EQ(Logged("InfectCity").size(), 1u);

    // The hordes keep away from plagued tiles.
    IZarunGameVariant* plague = FindGameVariant(InternName("Plague"));
    // A plagued target tile adds 5000 to the cost, 40 + 5000; the other keeps its 40.
    EXPECT_EQ(plague->AdjustPathCost(game.get(), {0, 0}, {5, 2}, 40), 5040);
    EXPECT_EQ(plague->AdjustPathCost(game.get(), {0, 0}, {8, 8}, 40), 40);
}

TEST_F(TurnPlagueTest, TheLevelSpriteAttributeChoosesTheVermin)
{
    cFakeModel fly("plague_fly", 8.0f, 8.0f);
    cFakeModel frog("plague_frog", 8.0f, 8.0f);
    InitGraphicsModels();
    ASSERT_EQ(RegisterGraphicsModel(&fly), 0);
    ASSERT_EQ(RegisterGraphicsModel(&frog), 0);
    // The sprites and the registry give their references back before the models go.
    struct sModelsInUse
    {
        ~sModelsInUse()
        {
            ClearObjects();
            ReleaseGraphicsModels();
        }
    } inUse;
    // 4 behaves like 1 and -1 like 2, as they do modulo 3: 0 is a fly at full size, 1 a small fly
    // and 2 a frog.
    struct
    {
        int sprite;
        IGraphicsModel* model;
        float scale;
    } cases[] = {{0, &fly, 1.0f}, {1, &fly, 0.7f}, {2, &frog, 1.0f}, {-1, &frog, 1.0f}, {4, &fly, 0.7f}};
    int x = 0;
    for (const auto& c : cases) {
        ClearObjects();
        UseScriptLevel({{"sprite", c.sprite}});
        AddCity(x, 3, 20.0f);
        InfectPlagueCity(game.get(), x, 3);
        const sVector2 centre{(x + 0.5f) * cCellRenderer::kCell, 3.5f * cCellRenderer::kCell};
        int count = 0;
        ForEachObject([&](IObject* object) {
            ++count;
            cObjectRender* render = GetRenderComponent(object);
            EXPECT_EQ(render->Model(), c.model) << c.sprite;
            EXPECT_EQ(render->ModelState().scaleX, c.scale);
            EXPECT_EQ(render->ModelState().scaleY, c.scale);
            EXPECT_EQ(render->ModelState().depth, 7.0f);
            const sObjectPositionState& p = GetPositionComponent(object)->State();
            const float radius = std::hypot(p.x - centre.x, p.y - centre.y);
            EXPECT_GE(radius, 25.0f - 1e-3f);
            EXPECT_LE(radius, 35.0f + 1e-3f);
        });
        EXPECT_EQ(count, kPlagueVerminCount) << c.sprite;
        // An infected city is not infected twice, so each case needs a new column: 0, 2, 4, 6, 8.
        // After the loop x - 2 is the last of them.
        x += 2;
    }
    // Infecting an infected city again does nothing.
    const int start = LogSize();
    InfectPlagueCity(game.get(), x - 2, 3);
    EXPECT_EQ(CountObjects(), kPlagueVerminCount);
    EXPECT_EQ(LogSize(), start);
}

TEST_F(TurnPlagueTest, WithoutAScreenTheCityIsInfectedWithoutASwarm)
{
    // Without a renderer there is no cell position to gather vermin around; the mark and the event
    // do not depend on it.
    GetGameGlobals().renderer = nullptr;
    AddCity(3, 3, 20.0f);
    InfectPlagueCity(game.get(), 3, 3);
    EXPECT_TRUE(Tile(3, 3).HasFlag(TILE_PLAGUE_MARK));
    EXPECT_EQ(Logged("InfectCity").size(), 1u);
    EXPECT_EQ(CountObjects(), 0);
}

TEST_F(TurnPlagueTest, AFlyCirclesItsCityOnASquashedEllipseForEver)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION;
    IObject* sprite = CreateSprite(&desc);
    ASSERT_NE(sprite, nullptr);
    const float quarterTurn = GetPi() / 2.0f;
    // Each second turns the offset (30, 0) by a quarter, and y is scaled by 0.3: the first step
    // gives (0, 30), squashed to (0, 9), so the fly is at (100, 59); the next takes x to 70.
    cPlagueFlyTask fly({100.0f, 50.0f}, {30.0f, 0.0f}, quarterTurn);
    const sObjectPositionState& p = GetPositionComponent(sprite)->State();
    struct
    {
        float x, y;
    } expected[] = {{100.0f, 59.0f}, {70.0f, 50.0f}, {100.0f, 41.0f}, {130.0f, 50.0f}};
    for (const auto& e : expected) {
        EXPECT_EQ(fly.Update(sprite, 1.0f), 0);
        EXPECT_NEAR(p.x, e.x, 1e-3f);
        EXPECT_NEAR(p.y, e.y, 1e-3f);
    }
    int id = 0;
    CommitNewObject(&id, sprite);
}
} // namespace
