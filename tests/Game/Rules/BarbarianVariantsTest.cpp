/*
 * Checks the built-in level variants through the game's event system, with one group of tests for
 * each rule set and one for the variant that joins the fort and capital rules. Most tests pick a
 * variant with UseLevelVariant, put cities, landmarks or level counters in place, raise an event,
 * and then compare the level state, the map, the event log or the object database with expected
 * values. Random draws are queued where an exact result depends on them. The test handlers near
 * the top are global objects that add extra events to the fort and capital event maps, and the
 * combined tests at the end rely on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Rules/BarbarianVariants.h"
#include "Game/Rules/ScriptedScenario.h"
#include "Objects/ObjectRender.h"
#include "Objects/ObjectPosition.h"
#include "VariantFixture.h"

namespace
{
const sGameEventNames& Ev()
{
    return GetGameEventNames();
}

// Handlers for test-only events, to show how the combined variant weighs a consumed event.
class cTestHandler : public Variant::cGameEventHandler
{
public:
    cTestHandler(const char* name, Variant::GameEventMap& map, int answer) : cGameEventHandler(name, map), answer(answer) {}
    // The fixed answer goes into result, which is how a handler reports back, so the combined
    // variant's weighing can be tested without any game logic running.
    void Handle() override { result = answer; }
    int answer;
};
cTestHandler g_fortConsumes("CombinedTestFortConsumes", BarbarianFortVariant::EventMap(), EVENT_CONSUMED);
cTestHandler g_capitalConsumes("CombinedTestCapitalConsumes", CapitalCityVariant::EventMap(), EVENT_CONSUMED);
// The same event name is entered in both maps with different answers. The combined variant has to
// choose between consumed from the fort and handled from the capital.
cTestHandler g_bothFort("CombinedTestBoth", BarbarianFortVariant::EventMap(), EVENT_CONSUMED);
cTestHandler g_bothCapital("CombinedTestBoth", CapitalCityVariant::EventMap(), EVENT_HANDLED);

TEST(BuiltInVariantTest, EachIsRegisteredUnderItsName)
{
    for (const char* name : {"ArmedBarbarians", "BarbarianFort", "CapitalCity", "CapitalAndFort", "BonusLevel"}) {
        IZarunGameVariant* variant = FindGameVariant(InternName(name));
        ASSERT_NE(variant, nullptr) << name;
        EXPECT_EQ(variant->GetName(), InternName(name));
        const char* title = "x";
        const char* abstract = "y";
        EXPECT_EQ(variant->GetTitle(&title, &abstract), 1);
        EXPECT_EQ(variant->ChooseLevelVariant(nullptr, nullptr, nullptr), nullptr);
    }
}

using ArmedBarbariansTest = VariantTest;

// The handler adds bits to barbarianTechs and keeps those already there: 0x100 becomes 0x103 when
// bow and helmet are added. Without a scripted level these two are the default, but a scripted
// level that names no equipment adds nothing, as "chances" alone shows.
TEST_F(ArmedBarbariansTest, EquipmentComesFromTheScriptedLevelOrIsBowAndHelmet)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, int>> attributes;
        bool scripted;
        int before;
        int after;
    } cases[] = {
        {"outside a scripted level", {}, false, 0, 0x3},
        {"bits already set stay", {}, false, 0x100, 0x103},
        {"scripted, no equipment", {{"chances", 3}}, true, 0, 0},
        {"scripted", {{"bow", 1}, {"catapult", 0}, {"PIKE", 2}, {"trap", -1}}, true, 0, 0x181},
        {"every piece", {{"bow", 1}, {"helmet", 1}, {"spike", 1}, {"catapult", 1}, {"armor", 1},
                         {"crossbow", 1}, {"ballista", 1}, {"trap", 1}, {"pike", 1}}, true, 0x800, 0x9FF},
    };
    for (const auto& c : cases) {
        sScriptLevel script;
        for (const auto& [name, value] : c.attributes)
            script.attributes.Set(InternName(name), value);
        UseLevelVariant("ArmedBarbarians");
        Level().scriptLevel = c.scripted ? &script : nullptr;
        Level().barbarianTechs = c.before;
        game->RaiseEvent(Ev().StartExplorePhase, -1, -1, 0, 0);
        EXPECT_EQ(game->GetLastEventResult(), EVENT_HANDLED) << c.name;
        EXPECT_EQ(Level().barbarianTechs, c.after) << c.name;
    }
    // The script object of the last pass ended with the loop body, so the level must not keep its
    // address when the fixture goes on using the level.
    Level().scriptLevel = nullptr;
    // Equipment names are looked up without regard to case, and an unknown name gives -1. As a
    // mask that value has every bit set, so it has to be told apart from a real bit before it is
    // combined with others.
    EXPECT_EQ(GetBarbarianEquipmentBit("Crossbow"), TECH_CROSSBOW);
    EXPECT_EQ(GetBarbarianEquipmentBit("sword"), -1);
}

using BarbarianFortTest = VariantTest;

// Accepted cells keep two cells clear of the map edge: 2 and 7 pass, while 1 and 8 fail on either
// axis. Within that area a cell is still refused if it touches a city, even diagonally as {7, 3}
// does with the city at {6, 2}, or if it is a mountain or holds a landmark.
TEST_F(BarbarianFortTest, TheFortFilterWantsRoomAroundPlainDesert)
{
    AddCity(6, 2, 20.0f);
    Map().GetTile(5, 7)->type = TILE_MOUNTAIN;
    Map().PlaceLandmark(2, 7, LANDMARK_MINE);
    // Comes after the city, the mountain and the landmark are placed, so the neighbour data
    // matches the finished map when the filter is asked.
    Map().UpdateNeighbourInfo();
    const struct
    {
        int x, y;
        bool accepted;
    } cases[] = {
        {2, 2, true},  {7, 7, true},  {1, 5, false}, {5, 1, false}, {8, 5, false}, {5, 8, false},
        {7, 3, false},  // beside the city
        {5, 7, false},  // a mountain
        {2, 7, false},  // a landmark
        {4, 4, true},
    };
    const cBarbarianFortEntranceFilter filter;
    for (const auto& c : cases)
        EXPECT_EQ(filter.Accept(Map(), c.x, c.y), c.accepted) << c.x << "," << c.y;
}

// One random draw sets the reinforcements, from 10 at 0.0 to 25, and a draw of exactly 1.0 still
// stops at 25. The fort is the entry point that the current horde started from, counted round the
// list: with three points, horde 2 uses index 1, horde 3 uses index 2 and horde 4 wraps back to
// index 0.
TEST_F(BarbarianFortTest, ASackedCitySendsTheHordeHomeWithReinforcements)
{
    UseLevelVariant("BarbarianFort");
    const struct
    {
        float draw;
        int reinforcements;
        int hordesStarted;
        sPoint fort;
    } cases[] = {
        {0.0f, 10, 2, {5, 5}}, {0.5f, 18, 1, {2, 2}}, {0.9999f, 25, 3, {7, 7}}, {1.0f, 25, 4, {2, 2}},
    };
    for (const auto& c : cases) {
        // The handler changes the totals and empties the horde, so these values are set again for
        // every case; otherwise one pass would feed into the next.
        sLevelState& level = Level();
        level.entryPoints.count = 3;
        level.entryPoints.points[0] = {2, 2};
        level.entryPoints.points[1] = {5, 5};
        level.entryPoints.points[2] = {7, 7};
        level.hordesStarted = c.hordesStarted;
        level.barbariansTotal = 100;
        level.barbariansLeft = 50;
        level.hordeSize = 37;
        random.Queue({c.draw});
        // Remembers where the log stands, so that the checks below see just the events raised by
        // this sacking.
        const int from = LogSize();
        game->RaiseEvent(Ev().SackCity, 4, 4, -20, 0);
        EXPECT_EQ(game->GetLastEventResult(), EVENT_HANDLED);
        // The returning horde was already part of the total, so the total grows by the
        // reinforcements alone. The number left also regains the 37 of the horde: with a draw of
        // 0.5 the total is 118 and 105 are left.
        EXPECT_EQ(level.barbariansTotal, 100 + c.reinforcements) << c.draw;
        EXPECT_EQ(level.barbariansLeft, 50 + 37 + c.reinforcements) << c.draw;
        EXPECT_EQ(level.hordeSize, 0);
        // The order matters here: the horde is moved to its fort before the retreat is announced.
        EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"SackCity", "MoveBarbarianHorde", "RetreatBarbarians"}));
        const sGameEvent move = Logged("MoveBarbarianHorde", from).at(0);
        EXPECT_EQ((sPoint{move.x, move.y}), c.fort) << c.draw;
    }
    // Without an entry point there is no fort to go back to; the horde still retreats.
    Level().entryPoints.count = 0;
    const int from = LogSize();
    game->RaiseEvent(Ev().SackCity, 4, 4, -20, 0);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"SackCity", "RetreatBarbarians"}));
}

// A path is reduced to its first step and back, so five points become first, second, first. A path
// of two points grows to three, which means the handler writes one entry past the old count. A
// single point has no step to take and stays as it is.
TEST_F(BarbarianFortTest, TheHordeStepsOutAndReturns)
{
    UseLevelVariant("BarbarianFort");
    const sPoint points[] = {{1, 1}, {4, 4}, {6, 2}, {8, 8}, {3, 7}};
    const struct
    {
        int count;
        std::vector<sPoint> after;
    } cases[] = {
        {1, {{1, 1}}},
        {2, {{1, 1}, {4, 4}, {1, 1}}},
        {5, {{1, 1}, {4, 4}, {1, 1}}},
    };
    for (const auto& c : cases) {
        sPointList32& path = Level().hordePath;
        std::copy(points, points + c.count, path.points);
        path.count = c.count;
        game->RaiseEvent(Ev().ComputeBarbarianPath, -1, -1, 0, 0);
        EXPECT_EQ(std::vector<sPoint>(path.points, path.points + path.count), c.after) << c.count;
    }
}

// Each cairn gets the fort picture at overlay index 4 and loses its road property. The entrance,
// placed in the same way, keeps its road and gets no picture, which shows that the change is tied
// to the cairn landmark.
TEST_F(BarbarianFortTest, CairnsBecomeFortsWithoutRoads)
{
    UseLevelVariant("BarbarianFort");
    Map().PlaceLandmark(3, 3, LANDMARK_CAIRN);
    Map().PlaceLandmark(6, 6, LANDMARK_CAIRN);
    Map().PlaceLandmark(8, 1, LANDMARK_ENTRANCE);
    EXPECT_TRUE(Tile(3, 3).HasProperty(TILE_PROPERTY_ROAD));
    game->RaiseEvent(Ev().StartExplorePhase, -1, -1, 0, 0);
    for (const sPoint cairn : {sPoint{3, 3}, sPoint{6, 6}}) {
        const char* image = nullptr;
        ASSERT_TRUE(Map().GetOverlay(cairn.x, cairn.y, 4, &image));
        EXPECT_STREQ(image, "barb_fort");
        EXPECT_FALSE(Tile(cairn.x, cairn.y).HasProperty(TILE_PROPERTY_ROAD));
    }
    const char* image = nullptr;
    EXPECT_FALSE(Map().GetOverlay(8, 1, 4, &image));
    EXPECT_TRUE(Tile(8, 1).HasProperty(TILE_PROPERTY_ROAD));
}

TEST_F(BarbarianFortTest, TheMapPutsFortsAwayFromTheBorder)
{
    // One stream serves all ten maps and is not seeded again, so each map continues from the draws
    // of the one before. The loop variable seed just counts the passes and labels failures.
    cMTRandomNumberStream seeded(77);
    for (const char* name : {"BarbarianFort", "CapitalAndFort"}) {
        for (int seed = 0; seed < 5; ++seed) {
            cTileMap map(10, 10);
            cMapGenerator generator(&map, GetDefaultMapParams(), &seeded);
            ASSERT_EQ(Variant(name)->GenerateMap(game.get(), &generator), 0);
            ASSERT_TRUE(generator.ValidateMap()) << name << " " << seed;
            ASSERT_EQ(map.GetLandmarks(LANDMARK_ENTRANCE).size(), 1u);
            ASSERT_EQ(map.GetLandmarks(LANDMARK_CAIRN).size(), 1u);
            const sPoint fort = map.GetLandmarks(LANDMARK_CAIRN).front();
            // These are the same limits as in the filter test: on a map of 10 by 10 cells, 2 to 7
            // leaves two cells free on each side.
            EXPECT_TRUE(fort.x >= 2 && fort.y >= 2 && fort.x <= 7 && fort.y <= 7) << fort.x << "," << fort.y;
            EXPECT_EQ(map.GetTile(fort.x, fort.y)->type, TILE_DESERT);
            // Cairns the level adds later are forts as well.
            EXPECT_NE(dynamic_cast<const cBarbarianFortEntranceFilter*>(generator.GetEntranceFilter()), nullptr);
        }
    }
}

using CapitalCityTest = VariantTest;

// A step that stays between the start and the capital on both axes costs double, so {0, 0} to {3,
// 2} goes from 13 to 26. Any other step is doubled and then gets 5000 on top: 40 becomes 5080.
// Reaching the capital costs one less than double, 50 becoming 99. When the start shares a column
// or row with the capital that box has no width, so steps up to 45 degrees off the line count as
// towards it.
TEST_F(CapitalCityTest, StepsTowardsTheCapitalCostDoubleOthersFiveThousandMore)
{
    UseLevelVariant("CapitalCity");
    CapitalCityVariant::SetCapital(game.get(), {5, 5});
    const struct
    {
        sPoint from, to;
        int cost, expected;
    } cases[] = {
        {{0, 0}, {5, 5}, 50, 99},      // the capital itself
        {{0, 0}, {3, 2}, 13, 26},      // inside the box towards the capital
        {{0, 0}, {6, 2}, 40, 5080},    // past it
        {{4, 4}, {2, 2}, 8, 5016},     // away from it
        {{5, 0}, {5, 3}, 9, 18},       // on its column
        {{5, 0}, {5, 7}, 49, 5098},    // on its column, past it
        {{5, 0}, {6, 1}, 2, 4},        // 45 degrees off the column
        {{5, 0}, {7, 1}, 5, 5010},     // steeper than 45 degrees
        {{0, 5}, {2, 5}, 4, 8},        // on its row
        {{0, 5}, {1, 4}, 2, 4},
        {{9, 9}, {6, 7}, 13, 26},      // the other quadrant
        {{9, 9}, {9, 2}, 49, 5098},    // the row of the start but not the capital's box
    };
    IZarunGameVariant* capital = Variant("CapitalCity");
    IZarunGameVariant* combined = Variant("CapitalAndFort");
    for (const auto& c : cases) {
        EXPECT_EQ(capital->AdjustPathCost(game.get(), c.from, c.to, c.cost), c.expected)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        // The combined variant must give the same costs, so the fort rules may not add any cost of
        // their own.
        EXPECT_EQ(combined->AdjustPathCost(game.get(), c.from, c.to, c.cost), c.expected);
    }
}

// Both cities qualify, and the one added last, at {7, 6}, is chosen. It is revealed, its limit
// rises from 400 to 600, its neighbours become known and it gets the capital picture at overlay
// index 5, a different index from the one used for forts. The other city stays hidden.
TEST_F(CapitalCityTest, TheLastCityBecomesTheCapital)
{
    UseLevelVariant("CapitalCity");
    AddCity(2, 2, 20.0f);
    AddCity(7, 6, 30.0f);
    Map().UpdateNeighbourInfo();
    Tile(7, 6).limit = 400.0f;
    const int from = LogSize();
    game->RaiseEvent(Ev().ReadyToStartExplorePhase, -1, -1, 1, 1);
    EXPECT_EQ(CapitalCityVariant::GetCapital(game.get()), (sPoint{7, 6}));
    EXPECT_TRUE(Tile(7, 6).IsRevealed());
    EXPECT_EQ(Tile(7, 6).limit, 600.0f);
    for (const sPoint& offset : kNeighbourOffsets)
        EXPECT_TRUE(Tile(7 + offset.x, 6 + offset.y).HasFlag(TILE_KNOWN));
    EXPECT_FALSE(Tile(2, 2).IsRevealed());
    const char* image = nullptr;
    ASSERT_TRUE(Map().GetOverlay(7, 6, 5, &image));
    EXPECT_STREQ(image, "capital");
    const std::vector<sGameEvent> chosen = Logged("ChooseCapitalCity", from);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ((sPoint{chosen[0].x, chosen[0].y}), (sPoint{7, 6}));
    EXPECT_FALSE(Logged("RevealTile", from).empty());
}

TEST_F(CapitalCityTest, WithoutACityThereIsNoCapital)
{
    UseLevelVariant("CapitalCity");
    const int from = LogSize();
    game->RaiseEvent(Ev().ReadyToStartExplorePhase, -1, -1, 1, 1);
    // The log holds nothing but the raised event, so no choice is announced and no tile is
    // revealed when there is no city to choose. The capital then reads as {0, 0}.
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"ReadyToStartExplorePhase"}));
    EXPECT_EQ(CapitalCityVariant::GetCapital(game.get()), (sPoint{0, 0}));
}

// The path is cut right after the capital, so {7, 7} and {9, 9} drop out of the first case. The
// third path misses the capital and still loses its last point, while paths of one or two points
// are left alone.
TEST_F(CapitalCityTest, APathThroughTheCapitalEndsThere)
{
    UseLevelVariant("CapitalCity");
    CapitalCityVariant::SetCapital(game.get(), {5, 5});
    const struct
    {
        std::vector<sPoint> path, after;
    } cases[] = {
        {{{0, 0}, {2, 2}, {5, 5}, {7, 7}, {9, 9}}, {{0, 0}, {2, 2}, {5, 5}}},
        {{{0, 0}, {5, 5}, {7, 7}}, {{0, 0}, {5, 5}}},
        {{{0, 0}, {2, 2}, {7, 7}}, {{0, 0}, {2, 2}}},
        {{{0, 0}, {2, 2}}, {{0, 0}, {2, 2}}},
        {{{0, 0}}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        sPointList32& path = Level().hordePath;
        std::copy(c.path.begin(), c.path.end(), path.points);
        path.count = static_cast<int>(c.path.size());
        game->RaiseEvent(Ev().ComputeBarbarianPath, -1, -1, 0, 0);
        EXPECT_EQ(std::vector<sPoint>(path.points, path.points + path.count), c.after) << c.path.size();
    }
}

TEST_F(CapitalCityTest, AFallenCapitalEmptiesEveryCity)
{
    UseLevelVariant("CapitalCity");
    AddCity(1, 1, 80.0f);
    AddCity(3, 8, 3.7f);
    AddCity(8, 2, 0.5f);
    AddCity(5, 5, 12.0f);
    CapitalCityVariant::SetCapital(game.get(), {5, 5});

    // A city that is not the capital falls alone.
    game->RaiseEvent(Ev().SackCity, 3, 8, -3, 0);
    EXPECT_EQ(Tile(1, 1).value, 80.0f);
    EXPECT_EQ(GetObjectDB()->GetObjectCount(), 0);

    // The draws are compared as a difference, so any made before the capital falls do not count.
    const int draws = random.draws;
    game->RaiseEvent(Ev().SackCity, 5, 5, -12, 0);
    EXPECT_EQ(game->GetLastEventResult(), EVENT_HANDLED);
    for (const sPoint city : {sPoint{1, 1}, sPoint{3, 8}, sPoint{8, 2}, sPoint{5, 5}})
        EXPECT_EQ(Tile(city.x, city.y).value, 0.0f);
    // 50 (of 80), 3, none for half a person, 12; each figure draws four numbers.
    const int figures = 50 + 3 + 12;
    EXPECT_EQ(GetObjectDB()->GetObjectCount(), figures);
    EXPECT_EQ(random.draws - draws, 4 * figures);

    int cursor = 0;
    int id = 0;
    GetObjectDB()->FirstObjectId(&id, &cursor);
    cObjectRef first(id);
    ASSERT_TRUE(first);
    const cObjectRender* render = GetRenderComponent(first.Get());
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->State().modelState.scaleX, 0.75f);
    EXPECT_EQ(render->State().modelState.depth, 7.0f);
    EXPECT_TRUE(first->HasTasks());
    EXPECT_NE(first->GetAgent(GetParallelTaskName()), nullptr);
}

// Movement goes on during the wait, and the figure then fades for half a second before it is
// removed. The eight queued numbers are split into four for each of the two figures, so both the
// number of draws per figure and their order have to stay the same for the paths below to hold.
TEST_F(CapitalCityTest, TheFiguresRunThenFadeAndGo)
{
    UseLevelVariant("CapitalCity");
    AddCity(5, 5, 2.0f);
    CapitalCityVariant::SetCapital(game.get(), {5, 5});
    // Straight to the east at 35 pixels a second, waiting 1.5 s; then straight north at 20, waiting 1 s.
    random.Queue({1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f});
    game->RaiseEvent(Ev().SackCity, 5, 5, -2, 0);
    ASSERT_EQ(GetObjectDB()->GetObjectCount(), 2);

    auto step = [](int frames) {
        for (int i = 0; i < frames; ++i) {
            GetObjectDB()->UpdateObjects(0.1f);
            // Purging after every update removes finished figures, so the object count falls as
            // soon as a fade is over.
            GetObjectDB()->PurgeObjects(nullptr);
        }
    };
    // Ten frames of 0.1 s make one second, so the distances moved equal the speeds: 35 pixels to
    // the east and 20 to the north, where y gets smaller.
    step(10);
    std::vector<sVector2> moved;
    int cursor = 0;
    int id = 0;
    for (GetObjectDB()->FirstObjectId(&id, &cursor); id != 0; GetObjectDB()->NextObjectId(&id, &cursor)) {
        cObjectRef figure(id);
        ASSERT_TRUE(figure);
        const sObjectPositionState& at = GetPositionComponent(figure.Get())->State();
        const float start = 5.5f * cCellRenderer::kCell;  // the centre of the capital's cell
        moved.push_back({at.x - start, at.y - start});
    }
    ASSERT_EQ(moved.size(), 2u);
    // Sorting by x makes the checks independent of the order in which the database lists the
    // objects: the figure going north, with x near 0, comes first.
    std::sort(moved.begin(), moved.end(), [](const sVector2& a, const sVector2& b) { return a.x < b.x; });
    EXPECT_NEAR(moved[0].x, 0.0f, 0.5f);
    EXPECT_NEAR(moved[0].y, -20.0f, 1.0f);
    EXPECT_NEAR(moved[1].x, 35.0f, 1.0f);
    EXPECT_NEAR(moved[1].y, 0.0f, 0.5f);

    // At 1.7 s the northern figure is past its end at 1.5 s, while the eastern one lasts until 2.0
    // s. Eight more frames reach 2.5 s, when both are gone.
    step(7);
    EXPECT_EQ(GetObjectDB()->GetObjectCount(), 1);  // the second waited 1 s and faded for 0.5 s
    step(8);
    EXPECT_EQ(GetObjectDB()->GetObjectCount(), 0);
}

using CapitalAndFortTest = VariantTest;

// The stronger of the two answers is reported: consumed outranks handled, and handled outranks
// having no handler. A side without a handler therefore does not hide the other side's answer, and
// the event counts as unhandled when neither side knows it.
TEST_F(CapitalAndFortTest, BothVariantsHearEveryEvent)
{
    UseLevelVariant("CapitalAndFort");
    const struct
    {
        const char* event;
        int result;
    } cases[] = {
        {"SackCity", EVENT_HANDLED},                          // both handle it
        {"StartExplorePhase", EVENT_HANDLED},                 // the fort only
        {"ReadyToStartExplorePhase", EVENT_HANDLED},          // the capital only
        {"BuildRoad", EVENT_NO_HANDLER},                      // neither
        {"CombinedTestFortConsumes", EVENT_CONSUMED},
        {"CombinedTestCapitalConsumes", EVENT_CONSUMED},
        {"CombinedTestBoth", EVENT_CONSUMED},
    };
    for (const auto& c : cases) {
        sGameEvent event{InternName(c.event), -1, -1, 0, 0};
        EXPECT_EQ(game->RaiseAndReadBack(event), c.result) << c.event;
    }
}

// Both rule sets act on a single sacking. The 20 of the horde and 14 reinforcements give 34 left,
// the total rises from 300 to 314, and the cities of 40 and 30 people, both below the limit of 50,
// release 70 figures.
TEST_F(CapitalAndFortTest, SackingTheCapitalSendsTheHordeHomeAndEmptiesTheCities)
{
    UseLevelVariant("CapitalAndFort");
    AddCity(2, 2, 40.0f);
    AddCity(6, 6, 30.0f);
    sLevelState& level = Level();
    level.entryPoints.count = 1;
    level.entryPoints.points[0] = {8, 8};
    level.hordesStarted = 1;
    level.hordeSize = 20;
    level.barbariansLeft = 0;
    level.barbariansTotal = 300;
    game->RaiseEvent(Ev().ReadyToStartExplorePhase, -1, -1, 1, 1);
    ASSERT_EQ(CapitalCityVariant::GetCapital(game.get()), (sPoint{6, 6}));

    // The fort side has to draw before the capital side, because the figures draw numbers as well
    // and would otherwise use up this value.
    random.Queue({0.25f});  // 14 fresh barbarians
    const int from = LogSize();
    game->RaiseEvent(Ev().SackCity, 6, 6, -30, 0);
    EXPECT_EQ(game->GetLastEventResult(), EVENT_HANDLED);
    EXPECT_EQ(level.barbariansTotal, 314);
    EXPECT_EQ(level.barbariansLeft, 34);
    EXPECT_EQ(level.hordeSize, 0);
    EXPECT_EQ(Tile(2, 2).value, 0.0f);
    EXPECT_EQ(Tile(6, 6).value, 0.0f);
    EXPECT_EQ(GetObjectDB()->GetObjectCount(), 70);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"SackCity", "MoveBarbarianHorde", "RetreatBarbarians"}));
}
}  // namespace
