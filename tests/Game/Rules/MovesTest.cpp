/*
 * Plays single moves on a small map and checks the rules of the exploring and gathering phases. A
 * click goes through PlayTile, which settles the move type, raises BeginTurn with it, carries the
 * move out and, for moves that cost a turn, ends with EndTurn. Phase changes are merely requested
 * during a move and carried out by a later Update. The tests set tiles and level counters
 * directly, queue the random draws they need, and read results from the level and from the events
 * logged since a saved position. A test variant in the level can consume or alter events on their
 * way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"

namespace
{
class MovesTest : public RulesTest
{
protected:
    MovesTest()
    {
        Level().levelVariant = &variant;
        Level().miningLeft = 1000;
        EnterPhase(PHASE_EXPLORE);
    }

    // Sets the flag directly, so no RevealTile event is raised, no followers are gained and the
    // neighbours are not opened.
    sTile& Reveal(int x, int y)
    {
        Tile(x, y).flags |= TILE_REVEALED;
        return Tile(x, y);
    }
    // A revealed city with room for 400. The road flag alone does not connect it to other cities;
    // that takes Join or a road built in play.
    sTile& City(int x, int y, float population)
    {
        Map().PlaceLandmark(x, y, LANDMARK_CITY);
        sTile& city = Reveal(x, y);
        city.flags |= TILE_ROAD;
        city.value = population;
        city.limit = 400.0f;
        return city;
    }
    // Merges the sets directly, so two cities count as connected without any road tiles between
    // them.
    void Join(int x1, int y1, int x2, int y2) { Level().connectivity.Union(x1, y1, x2, y2); }
    // The variant consumes the events of that name.
    void Consume(const char* name)
    {
        // Each call replaces the hook set before, so one name at a time is consumed. The name is
        // interned once, when the hook is made. A consumed event leaves no log entry, which the
        // obelisk cases rely on when they count entries.
        variant.onEvent = [consumed = InternName(name)](IMutableZarunGame*, sGameEvent* event) {
            return event->name == consumed ? EVENT_CONSUMED : EVENT_NO_HANDLER;
        };
    }

    cTestVariant variant{"MovesTestVariant"};
};

TEST_F(MovesTest, APlainClickRaisesItsEventsAndCostsNoTurn)
{
    Reveal(3, 3);
    const int from = LogSize();
    EXPECT_EQ(game->PlayTile(3, 3), MOVE_FREE);
    // A click with nothing to do still begins a turn and falls back to a free move. No EndTurn
    // follows, which is why the 85 turns stay.
    EXPECT_EQ(LoggedNames(from),
              (std::vector<std::string>{"BeginTurn", "InvalidMove", "FreeMove", "EnforceMapInvariants"}));
    EXPECT_EQ(Logged("BeginTurn", from).at(0).value, MOVE_FREE);
    EXPECT_EQ(Level().turnsLeft, 85);
    EXPECT_EQ(game->GetLastMove(), (sPoint{3, 3}));
}

TEST_F(MovesTest, APlayWhilePausedDoesNothing)
{
    Reveal(3, 3);
    EnterPhase(PHASE_GATHER_TROOPS);
    game->Pause();
    const int from = LogSize();
    EXPECT_EQ(game->PlayTile(3, 3), MOVE_NONE);
    EXPECT_EQ(LogSize(), from);
    EXPECT_FALSE(Level().clockStarted);
    game->Resume();
    // The first click after the pause starts the clock even though it is no valid move; the click
    // made during the pause must not have started it.
    EXPECT_EQ(game->PlayTile(3, 3), MOVE_NONE);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"BeginTurn", "InvalidMove", "StartGatherTroopsClock"}));
    EXPECT_TRUE(Level().clockStarted);
}

TEST_F(MovesTest, AFreeMoveNeedsARevealedTile)
{
    // A refused free move returns -1, one that was carried out returns 0.
    EXPECT_EQ(game->PlayFreeMove(4, 4), -1);
    Reveal(4, 4);
    const int from = LogSize();
    EXPECT_EQ(game->PlayFreeMove(4, 4), 0);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"FreeMove", "EnforceMapInvariants"}));
}

TEST_F(MovesTest, MoveTypesOfTheExploringPhase)
{
    // Five followers are the price of a road, so this is just enough for one to be offered. Each
    // column of row 0 then holds one case, matched by its x to the entry in expected.
    Level().followers = 5;
    Tile(0, 0).flags |= TILE_EXPLORABLE;                              // hidden, explorable
    Reveal(1, 0).flags |= TILE_FOREST;                                // forest
    // The mask is written by hand and stands for a road on the southern neighbour, though no such
    // road is on the map.
    Reveal(2, 0).roadMask = 1 << DIR_S;                               // a road leads to it
    Map().PlaceLandmark(3, 0, LANDMARK_MINE);
    Reveal(3, 0);
    City(4, 0, 20.0f);
    City(5, 0, 20.0f).flags |= TILE_EXHAUSTED;
    Map().PlaceLandmark(6, 0, LANDMARK_VILLAGE);
    Reveal(6, 0);
    Map().PlaceLandmark(7, 0, LANDMARK_OBELISK);
    Reveal(7, 0);
    Reveal(8, 0).flags |= TILE_FOREST | TILE_FOREST_CLEARED;
    Tile(9, 0).type = TILE_MOUNTAIN;
    Reveal(9, 0).roadMask = 1 << DIR_S;                               // no road on mountains
    const int expected[] = {MOVE_EXPLORE, MOVE_CLEAR_FOREST, MOVE_BUILD_ROAD, MOVE_ADD_MINERS, MOVE_USE_LANDMARK,
                            MOVE_FREE, MOVE_USE_LANDMARK, MOVE_USE_LANDMARK, MOVE_FREE, MOVE_FREE};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(game->GetMoveType(x, 0), expected[x]) << x;
    EXPECT_EQ(game->GetMoveType(0, 1), MOVE_NONE);   // hidden and not explorable
    EXPECT_EQ(game->GetMoveType(-1, 0), MOVE_NONE);  // outside

    // Without followers neither road nor miners are offered; the cursor says why.
    Level().followers = 0;
    EXPECT_EQ(game->GetMoveType(2, 0), MOVE_FREE);
    EXPECT_EQ(game->GetTileCursor(2, 0), CURSOR_NO_FOLLOWERS_FOR_ROAD);
    EXPECT_EQ(game->GetMoveType(3, 0), MOVE_FREE);
    EXPECT_EQ(game->GetTileCursor(3, 0), CURSOR_NO_FOLLOWERS_FOR_MINE);
    EXPECT_EQ(game->GetTileCursor(0, 1), CURSOR_HIDDEN);
    EXPECT_EQ(game->GetTileCursor(5, 0), CURSOR_EXHAUSTED_CITY);
    EXPECT_EQ(game->GetTileCursor(9, 0), CURSOR_NOTHING_TO_DO);  // a mountain neither opens nor has a landmark
    EXPECT_EQ(game->GetTileCursor(4, 0), CURSOR_NONE);
    // This tile is hidden as well, but an impassable one shows no cursor instead of CURSOR_HIDDEN.
    Tile(0, 2).type = TILE_IMPASSABLE;
    EXPECT_EQ(game->GetTileCursor(0, 2), CURSOR_NONE);

    // A pending phase change offers nothing.
    game->RequestPhase(-1);
    EXPECT_EQ(game->GetMoveType(0, 0), MOVE_NONE);
}

TEST_F(MovesTest, MoveTypesAndCursorsOfTheGatheringPhase)
{
    City(1, 1, 50.0f);
    City(3, 1, 5.0f);
    City(5, 1, 400.0f);
    City(7, 1, 30.0f);  // alone in its set
    // Puts the cities of 50, 5 and 400 people in one set. The city at (7, 1) stays outside, so it
    // has no other city to draw troops from.
    Join(1, 1, 3, 1);
    Join(5, 1, 3, 1);
    Map().PlaceLandmark(1, 5, LANDMARK_MINE);
    Reveal(1, 5);
    EnterPhase(PHASE_GATHER_TROOPS);
    Level().followers = 0;
    EXPECT_EQ(game->GetMoveType(3, 1), MOVE_SEND_TROOPS);  // a joined city has more than 10
    EXPECT_EQ(game->GetMoveType(1, 1), MOVE_SEND_TROOPS);
    // A city at its limit takes no troops, even though a joined city has some to spare.
    EXPECT_EQ(game->GetMoveType(5, 1), MOVE_NONE);          // full
    EXPECT_EQ(game->GetTileCursor(5, 1), CURSOR_CITY_FULL);
    EXPECT_EQ(game->GetMoveType(7, 1), MOVE_NONE);
    EXPECT_EQ(game->GetTileCursor(7, 1), CURSOR_CITY_UNREACHABLE);
    EXPECT_EQ(game->GetMoveType(1, 5), MOVE_ADD_MINERS);    // offered even without followers
    EXPECT_EQ(game->GetTileCursor(1, 5), CURSOR_NO_FOLLOWERS_FOR_MINE);
    // Followers need no road: a single one makes the isolated city a valid target again.
    Level().followers = 1;
    EXPECT_EQ(game->GetMoveType(7, 1), MOVE_SEND_TROOPS);
    EXPECT_EQ(game->GetMoveType(4, 4), MOVE_NONE);
}

// The count that matters is the one after the turn is spent: 81 becomes 80 and 6 becomes 5, so the
// cities grow, while 85 becomes 84 and 7 becomes 6.
TEST_F(MovesTest, CitiesGrowOnlyWhenTheTurnsLeftAreAMultipleOfFive)
{
    const struct
    {
        int turnsBefore;
        bool grows;
    } cases[] = {{85, false}, {81, true}, {6, true}, {7, false}};
    for (const auto& c : cases) {
        // The cities are taken away and placed anew so that every case starts from 100 people,
        // whatever the case before let them grow to.
        Map().RemoveLandmark(2, 2);
        Map().RemoveLandmark(4, 2);
        City(2, 2, 100.0f);
        City(4, 2, 100.0f);
        Join(2, 2, 4, 2);
        Level().turnsLeft = c.turnsBefore;
        // Overwrites all flags, so the tile is hidden again and exploring it costs a turn in every
        // case.
        Tile(6, 6).flags = TILE_EXPLORABLE;
        const int from = LogSize();
        EXPECT_EQ(game->PlayTile(6, 6), MOVE_EXPLORE);
        EXPECT_EQ(Logged("EndTurn", from).at(0).value, c.turnsBefore - 1);
        const std::vector<sGameEvent> growth = Logged("GrowCity", from);
        EXPECT_EQ(growth.size(), c.grows ? 2u : 0u) << c.turnsBefore;
        if (c.grows) {
            // 100 x 1.003^5 = 101.509...
            EXPECT_EQ(growth.at(0).amount, 1);
            // The event reports whole people, a gain of 1 to 101, while the tile keeps the
            // fraction for later growth.
            EXPECT_EQ(growth.at(0).value, 101);
            EXPECT_NEAR(Tile(2, 2).value, 101.509f, 0.001f);
        } else {
            EXPECT_EQ(Tile(2, 2).value, 100.0f);
        }
        Tile(6, 6).flags = 0;
    }
}

TEST_F(MovesTest, GrowthIsCappedAndMayBeRefusedOrSetByAVariant)
{
    City(2, 2, 399.5f);
    City(4, 2, 100.0f);
    Join(2, 2, 4, 2);
    Level().turnsLeft = 0;
    game->GrowCity();
    // 399.5 x 1.003^5 would be about 405.5, so the limit of 400 cuts it off.
    EXPECT_EQ(Tile(2, 2).value, 400.0f);

    // Growth asks for leave through this event, and consuming it refuses the growth for that call.
    Consume("PermitCityGrowth");
    game->GrowCity();
    EXPECT_NEAR(Tile(4, 2).value, 101.509f, 0.001f);  // from the first call only

    // The game reads the event's value back after the variant has seen it, so 7 replaces the whole
    // part of the new population. The other events, PermitCityGrowth among them, return
    // EVENT_HANDLED and so do not stop the growth.
    variant.onEvent = [](IMutableZarunGame*, sGameEvent* event) {
        if (event->name == InternName("GrowCity"))
            event->value = 7;
        return EVENT_HANDLED;
    };
    game->GrowCity();
    EXPECT_NEAR(Tile(4, 2).value, 7.0f + 0.0411f, 0.001f);  // the fraction of 103.0411 is kept
}

TEST_F(MovesTest, TheLastTurnRequestsTheNextPhase)
{
    Level().turnsLeft = 1;
    Tile(6, 6).flags = TILE_EXPLORABLE;
    const int from = LogSize();
    game->PlayTile(6, 6);
    EXPECT_EQ(Logged("EndTurn", from).at(0).value, 0);
    EXPECT_EQ(Logged("EndTurn", from).at(0).x, 6);
    // This tile would be offered for exploring; the phase change requested by the last turn is
    // what makes the answer MOVE_NONE.
    Tile(6, 5).flags |= TILE_EXPLORABLE;
    EXPECT_EQ(game->GetMoveType(6, 5), MOVE_NONE);
    game->Update(0.02f);
    EXPECT_EQ(Level().phase, PHASE_NEXT_HORDE);
    EXPECT_EQ(game->GetPreviousPhase(), PHASE_EXPLORE);
    // A level without barbarians is won.
    game->Update(0.02f);
    EXPECT_EQ(Level().phase, PHASE_LEVEL_END);
    EXPECT_EQ(Level().outcome, OUTCOME_WON);
}

TEST_F(MovesTest, UpdateDoesNothingWithoutTimeOrWhilePaused)
{
    game->RequestPhase(PHASE_NEXT_HORDE);
    // Update returns 1 when it did nothing and 0 when it ran. The requested phase outlasts the
    // idle calls and the pause and is entered by the first call that runs.
    EXPECT_EQ(game->Update(0.0f), 1);
    EXPECT_EQ(game->Update(-1.0f), 1);
    game->Pause();
    EXPECT_EQ(game->Update(0.1f), 1);
    EXPECT_EQ(Level().phase, PHASE_EXPLORE);
    game->Resume();
    EXPECT_EQ(game->Update(0.1f), 0);
    EXPECT_EQ(Level().phase, PHASE_NEXT_HORDE);
}

TEST_F(MovesTest, ARoadJoinsTwoCities)
{
    City(2, 2, 20.0f);
    City(4, 2, 20.0f);
    Reveal(3, 2);
    // The cities got their road flags directly, so the neighbour masks must be computed before (3,
    // 2) counts as a tile that a road leads to.
    Map().UpdateNeighbourInfo();
    Level().followers = 7;
    ASSERT_EQ(game->GetMoveType(3, 2), MOVE_BUILD_ROAD);
    const int from = LogSize();
    EXPECT_EQ(game->PlayTile(3, 2), MOVE_BUILD_ROAD);
    EXPECT_EQ(Level().followers, 2);
    EXPECT_TRUE(Tile(3, 2).HasFlag(TILE_ROAD));
    EXPECT_EQ(Level().connectivity.Find(2, 2), Level().connectivity.Find(4, 2));
    EXPECT_EQ(Tile(2, 2).connectedCities, 1);
    // The order is part of the rule: the price is paid first, each city then announces its new
    // connection, and BuildRoad follows once the cities are joined. Mining and EndTurn come last.
    EXPECT_EQ(LoggedNames(from),
              (std::vector<std::string>{"BeginTurn", "SpendFollowers", "NewCityConnection", "NewCityConnection",
                                        "CreateCityConnection", "BuildRoad", "EnforceMapInvariants",
                                        "ComputeMiningRate", "WorkInMines", "EndTurn"}));
    EXPECT_EQ(Logged("SpendFollowers", from).at(0).amount, -5);
    // The neighbours count the new road at once.
    EXPECT_TRUE(Tile(3, 3).roadMask & (1 << DIR_N));
}

TEST_F(MovesTest, ObeliskGiftsByTheDraw)
{
    Map().PlaceLandmark(5, 5, LANDMARK_OBELISK);
    // The draw r falls into bands, and the cases sit on their edges: 10 still gives 100 scarab
    // power, while 11 gives 1000 of mining work. When a gift cannot be given, because five letters
    // are held or the variant consumes it, a later kind takes its place: a refused letter becomes
    // scarab power.
    const struct
    {
        int r;
        int letters;
        const char* consumed;
        const char* gift;
        int amount;
    } cases[] = {
        {0, 0, nullptr, "GainZarunLetter", 1},
        {0, 5, nullptr, "GainScarabPower", 100},
        {0, 2, "GainZarunLetter", "GainScarabPower", 100},
        {10, 0, nullptr, "GainScarabPower", 100},
        {11, 0, nullptr, "GainBonusTech", -1000},
        {10, 0, "GainScarabPower", "GainBonusTech", -1000},
        {40, 0, nullptr, "GainBonusTech", -500},
        {41, 0, nullptr, "GainBonusTurns", 5},
        {90, 0, "GainBonusTurns", "GainBonusTech", -100},
        {190, 0, nullptr, "GainBonusTech", -100},
        {290, 0, nullptr, "GainBonusTurns", 2},
        {291, 0, nullptr, "GainScarabPower", 3},
        {999, 0, nullptr, "GainScarabPower", 3},
    };
    for (const auto& c : cases) {
        if (c.consumed)
            Consume(c.consumed);
        else
            variant.onEvent = nullptr;
        Level().turnsLeft = 0;  // draws from 1000
        Level().zarunFound = 4;
        // A technology gift is taken off this count, so it is set anew for each case.
        Level().miningLeft = 2000;
        game->GetProgress()->letters = c.letters;
        // Adding a half aims at the middle of slot r, so rounding in the division cannot move the
        // draw into a neighbouring slot.
        random.Queue({(static_cast<float>(c.r) + 0.5f) / 1000.0f});
        const int from = LogSize();
        game->TakeObeliskGift(5, 5);
        const std::vector<sGameEvent> gifts = Logged(c.gift, from);
        ASSERT_EQ(gifts.size(), 1u) << c.r << " " << c.gift;
        EXPECT_EQ(gifts.at(0).amount, c.amount) << c.r;
        EXPECT_EQ(gifts.at(0).x, 5);
        EXPECT_EQ(LogSize(), from + 1) << c.r;  // one gift only
    }
    // The draw shrinks with the turns left: 1000 - 3 x 85.
    variant.onEvent = nullptr;
    Level().turnsLeft = 85;
    // The range is now 745, and 0.999 of it is about 744, still in the last band, which gives
    // scarab power.
    random.Queue({0.999f});
    const int from = LogSize();
    game->TakeObeliskGift(5, 5);
    EXPECT_EQ(Logged("GainScarabPower", from).size(), 1u);
}

TEST_F(MovesTest, GiftsAreReadBack)
{
    Level().turnsLeft = 10;
    Level().miningLeft = 900;
    game->GetProgress()->letters = 1;
    random.Queue({0.0f});
    game->TakeObeliskGift(5, 5);
    EXPECT_EQ(game->GetProgress()->letters, 2);
    // With 10 turns left the range is 1000 - 3 x 10 = 970, so this draws 60 and gives five turns.
    // The turns then stand at 15 and the range shrinks to 955, hence the other divisor for the
    // draw of 15 below.
    random.Queue({60.5f / 970.0f});
    game->TakeObeliskGift(5, 5);
    EXPECT_EQ(Level().turnsLeft, 15);
    random.Queue({15.5f / 955.0f});
    game->TakeObeliskGift(5, 5);
    // 900 - 1000 = -100: the gift itself does not stop at zero, and the surplus remains in the
    // count.
    EXPECT_EQ(Level().miningLeft, -100);
}

TEST_F(MovesTest, SearchingACityFindsOneItemAtATimeThenScarabPower)
{
    City(4, 4, 30.0f);
    Map().AddCityItem(4, 4, ITEM_SWORD);
    Map().AddCityItem(4, 4, ITEM_SABOTEUR);
    City(6, 6, 30.0f);
    Map().AddCityItem(6, 6, ITEM_SABOTEUR);
    Level().zarunFound = 20;

    int from = LogSize();
    game->SearchCity(4, 4);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"FindTreasure"}));
    EXPECT_EQ(Logged("FindTreasure", from).at(0).value, 1);
    from = LogSize();
    // Fifty turns left is the last moment at which a saboteur can be thwarted; with 49, in the
    // second city, the same find comes too late and the tile gets no thwarted flag.
    Level().turnsLeft = 50;
    game->SearchCity(4, 4);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"FindTreasure", "ThwartSaboteur"}));
    EXPECT_EQ(Logged("ThwartSaboteur", from).at(0).value, 1);  // the item's id
    EXPECT_TRUE(Tile(4, 4).HasFlag(TILE_SABOTEUR_THWARTED));
    // With both items found, the next search gives scarab power instead and marks the city
    // exhausted, after which it offers no search move.
    from = LogSize();
    game->SearchCity(4, 4);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"GainScarabPower"}));
    EXPECT_EQ(Logged("GainScarabPower", from).at(0).amount, 5);
    EXPECT_TRUE(Tile(4, 4).HasFlag(TILE_EXHAUSTED));

    from = LogSize();
    Level().turnsLeft = 49;
    game->SearchCity(6, 6);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"FindTreasure", "FindSaboteurTooLate"}));
    EXPECT_FALSE(Tile(6, 6).HasFlag(TILE_SABOTEUR_THWARTED));
}

TEST_F(MovesTest, VillagesGiveTheirFollowersAndShrinkToThree)
{
    Map().PlaceLandmark(3, 3, LANDMARK_VILLAGE);
    Tile(3, 3).value = 5.0f;
    // The village hands over its whole value and then offers one fewer next time, down to a floor
    // of 3.
    const int offers[] = {5, 4, 3, 3};
    for (int offer : offers) {
        const int before = Level().followers;
        game->TakeVillageFollowers(3, 3);
        EXPECT_EQ(Level().followers, before + offer);
    }
    EXPECT_EQ(Tile(3, 3).value, 3.0f);
}

TEST_F(MovesTest, MinersDigAtOnceInTheExploringPhase)
{
    Map().PlaceLandmark(5, 5, LANDMARK_MINE);
    Reveal(5, 5);
    // One move takes at most ten followers, so 14 leave 4 for the second click. Ten miners dig 20
    // at a time, and two digs bring the work from 1000 to 960.
    Level().followers = 14;
    Level().miningLeft = 1000;
    const int from = LogSize();
    EXPECT_EQ(game->PlayTile(5, 5), MOVE_ADD_MINERS);
    EXPECT_EQ(Tile(5, 5).value, 10.0f);
    EXPECT_EQ(Level().followers, 4);
    EXPECT_EQ(Level().miningRate, 20);
    // Once when added and once at the turn's end.
    EXPECT_EQ(Logged("WorkInMines", from).size(), 2u);
    EXPECT_EQ(Level().miningLeft, 960);
    const sGameEvent added = Logged("AddMiners", from).at(0);
    EXPECT_EQ(added.amount, 10);
    EXPECT_EQ(added.value, 10);
    EXPECT_EQ(Level().turnsLeft, 84);

    // In the gathering phase: no extra dig and no turn.
    EnterPhase(PHASE_GATHER_TROOPS);
    const int gatherFrom = LogSize();
    EXPECT_EQ(game->PlayTile(5, 5), MOVE_ADD_MINERS);
    EXPECT_EQ(Tile(5, 5).value, 14.0f);
    EXPECT_EQ(Level().followers, 0);
    EXPECT_TRUE(Logged("WorkInMines", gatherFrom).empty());
    EXPECT_EQ(Level().turnsLeft, 84);
}

TEST_F(MovesTest, ClearingAForestGivesMiningWork)
{
    Reveal(2, 2).flags |= TILE_FOREST;
    Level().miningLeft = 500;
    EXPECT_EQ(game->PlayTile(2, 2), MOVE_CLEAR_FOREST);
    EXPECT_TRUE(Tile(2, 2).HasFlag(TILE_FOREST_CLEARED));
    EXPECT_EQ(Level().miningLeft, 400);
    EXPECT_EQ(game->GetMoveType(2, 2), MOVE_FREE);
    Reveal(3, 3).flags |= TILE_FOREST;
    // Clearing passes its 100 of work through this event, so consuming it leaves the count at 400
    // although the forest is cleared.
    Consume("WorkInMines");
    game->PlayTile(3, 3);
    EXPECT_EQ(Level().miningLeft, 400);
}

TEST_F(MovesTest, TechnologiesComeInOrderAndScarabPowerAgainAndAgain)
{
    std::vector<int> acquired;
    std::vector<int> requirements;
    for (int i = 0; i < 13; ++i) {
        // With no work left, the next dig completes the technology at hand and sets up the
        // following one.
        Level().miningLeft = 0;
        const int from = LogSize();
        game->WorkInMines();
        acquired.push_back(Logged("AcquireTech", from).at(0).amount);
        requirements.push_back(Level().settings.miningRequirement);
    }
    EXPECT_EQ(acquired, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}));
    // Read after each technology, so an entry is the price of the next one. It stays at 1000
    // through the first ten and doubles with each scarab power.
    EXPECT_EQ(requirements,
              (std::vector<int>{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 2000, 4000, 8000}));
    // Ten bits, one for each technology from 0 to 9. Scarab power sets none, which is why it can
    // be mined repeatedly.
    EXPECT_EQ(Level().techs, 0x3FF);
    EXPECT_EQ(Level().minedTech, TECH_SCARAB_POWER);
    EXPECT_EQ(Level().miningLeft, 8000);
}

TEST_F(MovesTest, TheMapTechnologyRevealsTheFiveBestTiles)
{
    // Five hidden tiles get something that lifts them above plain ones: a landmark, a value or the
    // zarun type.
    Map().PlaceLandmark(0, 0, LANDMARK_MINE);
    Tile(2, 2).value = 9.0f;
    Tile(3, 3).value = 3.0f;
    Tile(5, 5).type = TILE_ZARUN;
    Map().PlaceLandmark(9, 9, LANDMARK_OBELISK);
    Reveal(1, 1).value = 100.0f;  // revealed tiles take no part and draw nothing
    // One draw for each of the 99 hidden tiles. Zeros keep chance out of the ranking, so the
    // tiles' own worth decides.
    for (int i = 0; i < 99; ++i)
        random.Queue({0.0f});
    const int draws = random.draws;
    const int from = LogSize();
    game->RevealMapTechTiles();
    EXPECT_EQ(random.draws - draws, 99);
    std::vector<sPoint> revealed;
    for (const sGameEvent& event : Logged("RevealMapTechTile", from))
        revealed.push_back({event.x, event.y});
    EXPECT_EQ(revealed, (std::vector<sPoint>{{0, 0}, {2, 2}, {3, 3}, {5, 5}, {9, 9}}));
    for (const sPoint& p : revealed)
        EXPECT_TRUE(Tile(p.x, p.y).IsRevealed());
}

TEST_F(MovesTest, RevealingOpensTheNeighboursAndSeesMountainsFromAfar)
{
    // Mountains to the north, east and three of the corners. A corner is seen when it and both
    // straight neighbours beside it are mountains, which holds for the north-east alone.
    for (const sPoint& p : {sPoint{5, 4}, sPoint{6, 5}, sPoint{6, 4}, sPoint{4, 4}, sPoint{6, 6}})
        Tile(p.x, p.y).type = TILE_MOUNTAIN;
    Tile(5, 5).value = 3.0f;
    const int from = LogSize();
    game->RevealTile(5, 5);
    EXPECT_TRUE(Tile(5, 4).IsRevealed());   // N, seen from afar
    EXPECT_TRUE(Tile(6, 5).IsRevealed());   // E
    EXPECT_TRUE(Tile(6, 4).IsRevealed());   // NE: it and both of N and E are mountains
    EXPECT_FALSE(Tile(4, 4).IsRevealed());  // NW: W is desert
    EXPECT_FALSE(Tile(6, 6).IsRevealed());  // SE: S is desert
    EXPECT_FALSE(Tile(4, 5).IsRevealed());
    EXPECT_TRUE(Tile(4, 5).HasFlag(TILE_EXPLORABLE));
    EXPECT_TRUE(Tile(5, 6).HasFlag(TILE_EXPLORABLE));
    EXPECT_FALSE(Tile(6, 4).HasFlag(TILE_EXPLORABLE));  // mountains do not open theirs
    // The tile itself and the three mountains seen from it. The desert neighbours become
    // explorable without being revealed.
    EXPECT_EQ(Logged("RevealTile", from).size(), 4u);
    EXPECT_EQ(Logged("GainFollowers", from).at(0).amount, 3);
    // Once per tile.
    const int again = LogSize();
    game->RevealTile(5, 5);
    game->RevealTile(-1, 5);
    EXPECT_EQ(LogSize(), again);
}

TEST_F(MovesTest, RevealedLandmarksAnnounceThemselves)
{
    Map().PlaceLandmark(1, 1, LANDMARK_CAIRN);
    Tile(1, 1).value = 2.0f;
    Map().PlaceLandmark(3, 3, LANDMARK_MINE);
    Tile(3, 3).type = TILE_MOUNTAIN;
    Tile(3, 3).value = 4.0f;
    // Under this advisor a revealed mine brings five followers. The mine's own value of 4 must not
    // be handed out as followers.
    game->GetProgress()->advisor = ADVISOR_ALCHEMIST;
    int from = LogSize();
    game->RevealTile(1, 1);
    EXPECT_EQ(LoggedNames(from).at(0), "RevealTile");
    EXPECT_EQ(Logged("GainFollowers", from).at(0).amount, 2);
    EXPECT_EQ(Logged("FindLandmark", from).size(), 1u);
    EXPECT_EQ(Logged("FindEntryPoint", from).size(), 1u);
    from = LogSize();
    game->RevealTile(3, 3);
    // A mine gives no followers of its own, only the alchemist's five.
    EXPECT_EQ(Logged("GainFollowers", from).size(), 1u);
    EXPECT_EQ(Logged("GainFollowers", from).at(0).amount, 5);
}

TEST_F(MovesTest, TheLastZarunTileDoublesTheLevelsGainAndGivesALetter)
{
    // The letter depends on the tutorial as well: at step 7 it is withheld, from step 8 on it is
    // given.
    const struct
    {
        int step;
        bool letter;
    } cases[] = {{7, false}, {8, true}, {14, true}};
    for (const auto& c : cases) {
        tutorial.step = c.step;
        // Clears the whole tile, since revealing a tile a second time does nothing and the next
        // case would log no events.
        Tile(1, 1) = sTile{};
        Tile(1, 1).type = TILE_ZARUN;
        Level().zarunFound = 1;
        Level().zarunTotal = 2;
        Level().scarabGained = 7;
        game->GetProgress()->letters = 0;
        const int from = LogSize();
        game->RevealTile(1, 1);
        // The tile's own gain is 2, and the 7 gained earlier in the level are paid out once more
        // on top.
        EXPECT_EQ(Logged("GainScarabPower", from).at(0).amount, 2 + 7);
        EXPECT_EQ(Logged("FoundZarun", from).at(0).value, 2);
        EXPECT_EQ(Logged("GainZarunLetter", from).size(), c.letter ? 1u : 0u) << c.step;
        EXPECT_EQ(game->GetProgress()->letters, c.letter ? 1 : 0);
    }
}

TEST_F(MovesTest, FindingTheObeliskWinsItsGlyph)
{
    Tile(2, 2).type = TILE_ZARUN;
    Map().PlaceLandmark(2, 2, LANDMARK_OBELISK);
    Level().zarunTotal = 5;
    game->GetProgress()->glyphs = 3;
    const int from = LogSize();
    game->RevealTile(2, 2);
    EXPECT_EQ(Level().levelFlags, LEVEL_OBELISK_GLYPH | LEVEL_OBELISK_FOUND);
    EXPECT_EQ(Logged("FoundObelisk", from).at(0).value, 4);
    // Although the tile is of the zarun type, the obelisk on it replaces the usual announcement.
    EXPECT_TRUE(Logged("FoundZarun", from).empty());
}

TEST_F(MovesTest, TheScoutMakesExplorableTilesKnown)
{
    game->GetProgress()->advisor = ADVISOR_SCOUT;
    // Nothing here flags (4, 5) as explorable; it qualifies through lying beside a revealed tile.
    // (6, 6) touches no revealed tile and stays unknown.
    Reveal(4, 4);
    game->EndTurn(true);
    EXPECT_TRUE(Tile(4, 5).HasFlag(TILE_KNOWN));
    EXPECT_FALSE(Tile(6, 6).HasFlag(TILE_KNOWN));
}

// --- the gathering phase -----------------------------------------------------------

TEST_F(MovesTest, TheGatheringPhaseLosesWhatWasNeverFound)
{
    // The fraction is dropped on entering the phase, so 20.7 becomes 20.
    City(1, 1, 20.7f);
    // Of the landmarks still hidden, the city turns into a ruin, the mine disappears together with
    // its value, and the obelisk stays.
    Map().PlaceLandmark(3, 3, LANDMARK_CITY);  // hidden
    Map().PlaceLandmark(5, 5, LANDMARK_MINE);
    Tile(5, 5).value = 3.0f;
    Map().PlaceLandmark(7, 7, LANDMARK_OBELISK);
    City(8, 1, 12.0f);
    Level().hordesStarted = 1;
    const int from = LogSize();
    EnterPhase(PHASE_GATHER_TROOPS);
    EXPECT_EQ(Tile(1, 1).value, 20.0f);
    EXPECT_EQ(Tile(3, 3).landmark, LANDMARK_RUIN);
    EXPECT_EQ(Tile(5, 5).landmark, LANDMARK_NONE);
    EXPECT_EQ(Tile(5, 5).value, 0.0f);
    EXPECT_EQ(Tile(7, 7).landmark, LANDMARK_OBELISK);
    // The ruined city must also leave the map's list, and the gather list starts with the
    // remaining cities in that same order.
    EXPECT_EQ(Map().GetLandmarks(LANDMARK_CITY), (std::vector<sPoint>{{1, 1}, {8, 1}}));
    EXPECT_EQ(std::vector<sPoint>(Level().gatherList.begin(), Level().gatherList.end()),
              (std::vector<sPoint>{{1, 1}, {8, 1}}));
    EXPECT_EQ(Logged("StartGatherPhase", from).at(0).value, 1);
}

TEST_F(MovesTest, TheGatheringClockTicksAndTheMinesDigEveryTwoSeconds)
{
    EnterPhase(PHASE_GATHER_TROOPS);
    // Set by hand here; in play the first click of the phase starts the clock.
    Level().clockStarted = true;
    // The steps share one clock, so their order matters. A tick is logged when the whole second
    // changes, with the seconds passed as a negative amount and the whole seconds left as value:
    // 9.25 to 7.25 gives -2 and 7. Several seconds passed at once make one tick event, but each
    // odd second passed below ten brings its own dig.
    const struct
    {
        float dt;
        int ticks;       // "TickGatherTroopsClock" events
        int amount;
        int value;
        int digs;        // "WorkInMines" events
    } steps[] = {
        {0.5f, 1, -1, 9, 0},   // 10.0 -> 9.5
        {0.25f, 0, 0, 0, 0},   // 9.5 -> 9.25
        {2.0f, 1, -2, 7, 1},   // -> 7.25: second 9 passed
        {4.0f, 1, -4, 3, 2},   // -> 3.25: seconds 7 and 5
        {0.5f, 1, -1, 2, 1},   // -> 2.75: second 3
    };
    for (const auto& s : steps) {
        const int from = LogSize();
        game->Update(s.dt);
        const std::vector<sGameEvent> ticks = Logged("TickGatherTroopsClock", from);
        ASSERT_EQ(static_cast<int>(ticks.size()), s.ticks) << s.dt;
        if (s.ticks) {
            EXPECT_EQ(ticks.at(0).amount, s.amount);
            EXPECT_EQ(ticks.at(0).value, s.value);
        }
        EXPECT_EQ(static_cast<int>(Logged("WorkInMines", from).size()), s.digs) << s.dt;
    }
    // Runs out the remaining 2.75 seconds. The second call leaves room for the phase change, which
    // is carried out by Update once it has been requested.
    game->Update(5.0f);
    game->Update(0.1f);
    EXPECT_EQ(Level().phase, PHASE_ASSAULT);
}

TEST_F(MovesTest, TroopsComeFromTheLeastRecentTargetsAndEverySourceKeepsTen)
{
    City(5, 5, 20.0f);
    City(2, 2, 60.0f);
    City(8, 8, 35.0f);
    City(0, 9, 9.0f);
    City(9, 0, 200.0f);  // not joined
    Join(2, 2, 5, 5);
    Join(8, 8, 5, 5);
    Join(0, 9, 5, 5);
    EnterPhase(PHASE_GATHER_TROOPS);
    // Followers would be used before any city's troops, so none are left to blur the counts.
    Level().followers = 0;

    int from = LogSize();
    EXPECT_EQ(game->PlayTile(5, 5), MOVE_SEND_TROOPS);
    EXPECT_EQ(Tile(5, 5).value, 70.0f);
    EXPECT_EQ(Tile(2, 2).value, 10.0f);
    EXPECT_EQ(Tile(8, 8).value, 35.0f);  // 50 at most a move: the first source gave them all
    const sGameEvent sent = Logged("SendTroops", from).at(0);
    // The source reports what it lost as a negative amount along with what remains; the target
    // reports its gain and its new total.
    EXPECT_EQ(sent.x, 2);
    EXPECT_EQ(sent.amount, -50);
    EXPECT_EQ(sent.value, 10);
    const sGameEvent received = Logged("ReceiveTroops", from).at(0);
    EXPECT_EQ(received.amount, 50);
    EXPECT_EQ(received.value, 70);
    EXPECT_EQ(Level().turnsLeft, 85);

    from = LogSize();
    game->PlayTile(5, 5);
    // The first source is down to its ten and gives nothing, so the next one gives 35 - 10 = 25
    // and the target goes from 70 to 95. Sources that give nothing log no event.
    EXPECT_EQ(Tile(5, 5).value, 95.0f);
    EXPECT_EQ(Tile(8, 8).value, 10.0f);
    EXPECT_EQ(Tile(0, 9).value, 9.0f);
    EXPECT_EQ(Tile(9, 0).value, 200.0f);
    EXPECT_EQ(Logged("SendTroops", from).size(), 1u);

    // Followers first, up to the city's room.
    Tile(5, 5).value = 390.0f;
    // The city has room for 400 - 390 = 10, so 20 of the 30 followers stay behind and no other
    // city is asked.
    Level().followers = 30;
    from = LogSize();
    game->PlayTile(5, 5);
    EXPECT_EQ(Tile(5, 5).value, 400.0f);
    EXPECT_EQ(Level().followers, 20);
    EXPECT_TRUE(Logged("SendTroops", from).empty());
}

TEST_F(MovesTest, TheFilledCityGoesToTheBackOfTheGatherList)
{
    City(1, 1, 100.0f);
    City(3, 3, 100.0f);
    City(5, 5, 20.0f);
    Join(1, 1, 5, 5);
    Join(3, 3, 5, 5);
    EnterPhase(PHASE_GATHER_TROOPS);
    Level().followers = 0;
    game->PlayTile(1, 1);  // filled from (3, 3); as the last target it gives last
    EXPECT_EQ(Tile(3, 3).value, 50.0f);
    game->PlayTile(5, 5);
    // The move's 50 troops come first from (3, 3), which gives 40 and keeps ten, then 10 from (1,
    // 1), which goes from 150 to 140. Had (1, 1) kept its place at the front, it would have given
    // all 50.
    EXPECT_EQ(Tile(3, 3).value, 10.0f);
    EXPECT_EQ(Tile(1, 1).value, 140.0f);
}
}  // namespace
