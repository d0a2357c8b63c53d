/*
 * Checks the rules that carry a level from its first barbarian count to its end: items and
 * advisors on offer, missing cairns, hordes and their paths, the assault and the rewards. A test
 * puts tiles, progress and level state in place by hand, calls one rule or enters one phase, and
 * reads back the level, the requested phase or the event log. Where the outcome hangs on chance it
 * queues the random draws first, so it depends on the order in which the rule takes them. Phases
 * do not follow one another here: a test enters them itself and only looks at which one the game
 * asks for next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Rules/MapGenerator.h"
#include "RulesFixture.h"

namespace
{
// Hooks a test variant into the level and offers shorthands for cities, entry points and phases.
// The hook belongs to the game that exists when the fixture is built, so a test that replaces
// `game` and still wants the variant has to attach it again.
class LevelsTest : public RulesTest
{
protected:
    LevelsTest() { Level().levelVariant = &variant; }

    // The population is written after the landmark is placed and lives in the tile's value, the
    // same field that holds the finds on other tiles. Cities are revealed unless told otherwise,
    // because the horde's path leaves out those not yet found.
    sTile& City(int x, int y, float population, bool revealed = true)
    {
        Map().PlaceLandmark(x, y, LANDMARK_CITY);
        sTile& city = Tile(x, y);
        city.value = population;
        if (revealed)
            city.flags |= TILE_REVEALED;
        return city;
    }
    // Sets both places that know about a cairn, the landmark on the map and the level's list of
    // entry points. It overwrites slot 0 and the count, so a second call replaces the first point
    // instead of adding one.
    void SetEntryPoint(int x, int y)
    {
        Map().PlaceLandmark(x, y, LANDMARK_CAIRN);
        Level().entryPoints.points[0] = {x, y};
        Level().entryPoints.count = 1;
    }
    // Copies only the used part of the fixed array, so the result stays valid when the next horde
    // overwrites the path. Element 0 is the cairn the horde starts from.
    std::vector<sPoint> Path()
    {
        const sPointList32& path = Level().hordePath;
        return {path.points, path.points + path.count};
    }
    sBattle& Battle() { return *game->GetBattle(); }
    sGameProgress& Progress() { return *game->GetProgress(); }
    // Enters the phase even when the level stands in it already.
    void Enter(int phase)
    {
        // Moves the level to another phase first; otherwise entering PHASE_NEXT_HORDE twice in a
        // row would ask for the phase the level is already in.
        Level().phase = PHASE_LEVEL_OVER;
        EnterPhase(phase);
    }

    // The level holds the address of this member, so it has to stay in place while the game raises
    // events.
    cTestVariant variant{"LevelsTestVariant"};
};

// --- starting barbarians ---------------------------------------------------

TEST_F(LevelsTest, StartingBarbariansOfANormalFirstLevel)
{
    Progress().gameType = GAME_TYPE_NORMAL;
    Level().difficulty = 11.0f;
    City(1, 1, 250.0f);
    City(5, 5, 350.0f);
    SetEntryPoint(0, 9);
    random.Queue({0.5f});  // no multi-horde
    game->ComputeStartingBarbarians();
    // The difficulty gives (11 / 3 + 5) x 0.125 = 1.0833, the two cities' 600 people plus 25 give
    // 625, and the product 677.08 is cut to 677.
    EXPECT_EQ(Level().barbariansTotal, 677);
    EXPECT_EQ(Level().barbariansLeft, 677);
    const std::vector<sGameEvent> computed = Logged("ComputeStartingBarbarians");
    ASSERT_EQ(computed.size(), 1u);
    // The event carries the figure twice: amount is what the rule computed, value is what a
    // variant may change and what the level then uses.
    EXPECT_EQ(computed[0].amount, 677);
    EXPECT_EQ(computed[0].value, 677);
    EXPECT_EQ(Battle().tileX, 0);
    EXPECT_EQ(Battle().tileY, 9);
    // The threshold keeps its default, and 677 stays below it, so these barbarians would come as a
    // single horde.
    EXPECT_EQ(Level().settings.multiHordeThreshold, 700);
    EXPECT_TRUE(Logged("ForceMultiHorde").empty());
}

TEST_F(LevelsTest, StartingBarbariansGrowMoreSlowlyAtHighDifficulty)
{
    const struct
    {
        float difficulty;
        int advisor;
        int expected;
    } cases[] = {
        {11.0f, ADVISOR_NONE, 135},      // 1.0833 x 125
        {60.0f, ADVISOR_NONE, 335},      // sqrt(2.125 x 4 / 3) + 1 = 2.6833
        {11.0f, ADVISOR_ARCHITECT, 81},  // the architect's city is left out: 1.0833 x 75
    };
    for (const auto& c : cases) {
        // A fresh game for each case, since cities and totals left from the case before would add
        // to the sum.
        game = std::make_unique<cZarunGame>(GetDefaultGameSettings());
        Level().levelVariant = &variant;
        Progress().gameType = GAME_TYPE_INSANE;
        Progress().advisor = c.advisor;
        Level().difficulty = c.difficulty;
        City(1, 1, 50.0f);
        City(5, 5, 50.0f);
        // The random source outlives the games of this loop, so draws are compared with the count
        // before the call and not with zero.
        const int draws = random.draws;
        game->ComputeStartingBarbarians();
        // At difficulty 60 the plain factor would be (60 / 3 + 5) x 0.125 = 3.125; the root brings
        // it down to 2.6833, and 2.6833 x 125 = 335.4 is cut to 335.
        EXPECT_EQ(Level().barbariansTotal, c.expected) << c.difficulty;
        EXPECT_EQ(random.draws, draws) << "insane games roll no die";
    }
}

TEST_F(LevelsTest, AVariantMayChangeTheBarbariansAndRefuseTheMultiHorde)
{
    Progress().gameType = GAME_TYPE_EASY;
    Level().difficulty = 1.0f;
    // One handler plays both parts: it rewrites the computed total through the event's value and
    // consumes the multi-horde event, which stops the split. Names are interned, so comparing the
    // pointers is enough.
    variant.onEvent = [](IMutableZarunGame*, sGameEvent* event) {
        if (event->name == InternName("ComputeStartingBarbarians"))
            event->value = 1000;
        return event->name == InternName("ForceMultiHorde") ? EVENT_CONSUMED : EVENT_HANDLED;
    };
    // A 1 is the roll that raises the multi-horde event. Any other roll would leave the limits
    // alone without the variant's refusal being tried.
    random.Queue({0.0f});  // the die shows 1
    game->ComputeStartingBarbarians();
    EXPECT_EQ(Level().barbariansTotal, 1000);
    // The maximum is still the default. A split of 1000 would have set it to 1000 / 2 + 50 = 550.
    EXPECT_EQ(Level().settings.multiHordeMax, 600);
}

TEST_F(LevelsTest, AForcedMultiHordeSplitsTheBarbarians)
{
    Progress().gameType = GAME_TYPE_HARD;
    Level().difficulty = 21.0f;
    City(3, 3, 375.0f);  // (7 + 5) x 0.125 x 400 = 600
    random.Queue({0.1f});
    game->ComputeStartingBarbarians();
    // Stops here on a wrong total, because the three limits below are derived from it.
    ASSERT_EQ(Level().barbariansTotal, 600);
    EXPECT_EQ(Logged("ForceMultiHorde").size(), 1u);
    // 600 / 2 + 50 rounded down to 350.
    EXPECT_EQ(Level().settings.multiHordeThreshold, 400);
    // Threshold and minimum lie 50 above and 50 below the maximum. Of 600 barbarians a first horde
    // of 300 to 350 leaves at most 300, which is under the threshold and comes as one last horde.
    EXPECT_EQ(Level().settings.multiHordeMax, 350);
    EXPECT_EQ(Level().settings.multiHordeMin, 300);
}

// --- items by difficulty and the advisor candidate ------------------------

TEST_F(LevelsTest, ItemsByDifficulty)
{
    const struct
    {
        const char* what;
        float difficulty;
        int gameType;
        int scarab;
        int tutorialStep;
        // The exact draws the rule takes, in order: the number of weapons, one draw for each
        // weapon tried, then the gem. Lamps take none. The size is checked below, since a value
        // left over would shift the draws of the next case.
        std::initializer_list<float> draws;
        int swords, spears, hammers, smallLamps, largeLamps, gems;
    } cases[] = {
        // hi 5, lo 2: two weapons (2 + int(0 x 4)), a hammer and a spear; 150 is a normal game's initial
        // power: no lamp; int(0.99 x 31) + 1 is above 20: a gem.
        {"normal", 11.0f, GAME_TYPE_NORMAL, 150, 6, {0.0f, 0.9f, 0.5f, 0.99f}, 0, 1, 1, 0, 0, 1},
        // hi 4, lo 1: one weapon; hammer and spear are refused, then a sword; below half of the initial
        // 100: a large lamp; int(0.5 x 23) + 1 is no gem.
        {"redrawn", 3.0f, GAME_TYPE_EASY, 40, 6, {0.0f, 0.9f, 0.5f, 0.1f, 0.5f}, 1, 0, 0, 0, 1, 0},
        {"small lamp", 1.0f, GAME_TYPE_EASY, 74, 6, {0.0f, 0.0f, 0.0f}, 1, 0, 0, 1, 0, 0},
        {"no lamp", 1.0f, GAME_TYPE_EASY, 75, 6, {0.0f, 0.0f, 0.0f}, 1, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Level().difficulty = c.difficulty;
        Progress().gameType = c.gameType;
        // Easy games start with a power of 100: 40 is under half and brings a large lamp, 74 is
        // under three quarters and brings a small one, 75 brings nothing.
        Progress().scarabPower = c.scarab;
        tutorial.step = c.tutorialStep;  // no advisor offered
        // The rule writes its counts into these parameters, so each case starts from the defaults
        // instead of the items of the one before.
        sMapParams params = GetDefaultMapParams();
        random.Queue(c.draws);
        const int draws = random.draws;
        game->AddItemsByDifficulty(params);
        // The redrawn case takes five draws for a single weapon: one for the number, three for
        // hammer, spear and sword, and one for the gem.
        EXPECT_EQ(random.draws - draws, static_cast<int>(c.draws.size())) << c.what;
        EXPECT_EQ(params.swords, c.swords) << c.what;
        EXPECT_EQ(params.spears, c.spears) << c.what;
        EXPECT_EQ(params.hammers, c.hammers) << c.what;
        EXPECT_EQ(params.advisors, 0) << c.what;
        EXPECT_EQ(params.smallLamps, c.smallLamps) << c.what;
        EXPECT_EQ(params.largeLamps, c.largeLamps) << c.what;
        EXPECT_EQ(params.gems, c.gems) << c.what;
    }
}

TEST_F(LevelsTest, AChosenCandidateHidesAnAdvisorItem)
{
    Level().difficulty = 1.0f;
    sMapParams params = GetDefaultMapParams();
    // No draws are queued, because the checks hold whichever advisor is picked.
    game->AddItemsByDifficulty(params);
    EXPECT_EQ(params.advisors, 1);
    EXPECT_NE(Level().advisorCandidate, ADVISOR_NONE);
}

TEST_F(LevelsTest, TheCandidateIsAUniformChoiceAmongAdvisorsNotYetMet)
{
    Progress().advisorBits = (1 << ADVISOR_PILGRIM) | (1 << ADVISOR_SCOUT);
    // Advisors 2, 4, 5, 6 in turn: the k-th replaces the choice when int(random x k) is 0.
    random.Queue({0.0f, 0.9f, 0.2f, 0.9f});
    // The first advisor is taken at once, int(0.9 x 2) = 1 keeps it, int(0.2 x 3) = 0 replaces it
    // with advisor 5, and int(0.9 x 4) = 3 keeps that one. One pass with one draw per advisor
    // still met gives each the same chance.
    EXPECT_TRUE(game->ChooseAdvisorCandidate());
    EXPECT_EQ(Level().advisorCandidate, ADVISOR_ARCHITECT);
    EXPECT_EQ(random.draws, 4);

    // Bits 1 to 6 are set, so there is nobody left to meet.
    Progress().advisorBits = 0x7E;
    EXPECT_FALSE(game->ChooseAdvisorCandidate());
    // The failed choice also clears the architect picked above; a stale candidate could otherwise
    // still join at the level's end.
    EXPECT_EQ(Level().advisorCandidate, ADVISOR_NONE);
}

TEST_F(LevelsTest, NoCandidateEarlyInTheTutorialOrWhileAnAdvisorServes)
{
    tutorial.step = 6;
    EXPECT_FALSE(game->ChooseAdvisorCandidate());
    tutorial.step = 14;
    Progress().advisor = ADVISOR_GENERAL;
    Progress().advisorBits = 1 << ADVISOR_GENERAL;
    EXPECT_FALSE(game->ChooseAdvisorCandidate());
    // Both refusals come before the first draw, so they do not shift the random sequence.
    EXPECT_EQ(random.draws, 0);
    // Once it retires another may be offered.
    Progress().levelsCompleted = 6;
    // Six completed levels are a full term. The general's own bit is still set, so the choice is
    // among the other five.
    EXPECT_TRUE(game->ChooseAdvisorCandidate());
}

// --- advisors at the level's start -----------------------------------------

TEST_F(LevelsTest, ThePilgrimBringsFollowersAndAVillage)
{
    Progress().advisor = ADVISOR_PILGRIM;
    Tile(3, 1).value = 9.0f;
    Map().PlaceLandmark(2, 1, LANDMARK_MINE);
    Tile(2, 1).value = 9.0f;
    Tile(4, 2).value = 9.0f;
    game->ApplyAdvisorAtLevelStart();
    EXPECT_EQ(Level().followers, 20);
    const std::vector<sGameEvent> gain = Logged("GainSepabeeFollowers");
    ASSERT_EQ(gain.size(), 1u);
    EXPECT_EQ(gain[0].amount, 20);
    EXPECT_EQ(gain[0].value, 20);
    // (2, 1) has the same value and comes sooner in row order, but its mine rules it out; (4, 2)
    // comes later and stays bare.
    EXPECT_EQ(Tile(3, 1).landmark, LANDMARK_VILLAGE);
    EXPECT_TRUE(Tile(3, 1).HasFlag(TILE_ROAD));
    EXPECT_EQ(Tile(4, 2).landmark, LANDMARK_NONE);
}

TEST_F(LevelsTest, TheAlchemistFindsAMineInAStraightRange)
{
    Progress().advisor = ADVISOR_ALCHEMIST;
    for (int y = 2; y <= 4; ++y)
        Tile(6, y).type = TILE_MOUNTAIN;  // only (6, 3) has mountains exactly north and south
    Tile(1, 1).type = TILE_MOUNTAIN;
    // The search for a range reads stored neighbour data, which does not follow a change of type
    // by itself. It has to be renewed after the last mountain is set.
    Map().UpdateNeighbourInfo();
    game->ApplyAdvisorAtLevelStart();
    // (6, 2) and (6, 4) have a mountain on one side only and (1, 1) has none, which leaves a
    // single tile for the mine.
    EXPECT_EQ(Tile(6, 3).landmark, LANDMARK_MINE);
    EXPECT_EQ(Level().settings.miningRequirement, 750);
}

TEST_F(LevelsTest, TheScoutRevealsMountainsAndMarksMines)
{
    Progress().advisor = ADVISOR_SCOUT;
    Tile(4, 4).type = TILE_MOUNTAIN;
    Tile(4, 5).type = TILE_MOUNTAIN;
    Map().PlaceLandmark(4, 5, LANDMARK_MINE);
    game->ApplyAdvisorAtLevelStart();
    EXPECT_TRUE(Tile(4, 4).IsRevealed());
    EXPECT_TRUE(Tile(4, 5).IsRevealed());
    EXPECT_TRUE(Tile(4, 5).HasFlag(TILE_HINT));
    // A desert tile beside the mountains stays hidden, so the scout works by tile type and not by
    // area.
    EXPECT_FALSE(Tile(3, 4).IsRevealed());
    EXPECT_EQ(Logged("RevealTile").size(), 2u);
}

TEST_F(LevelsTest, TheArchitectAndTheEngineerChangeTheLevelSettings)
{
    City(2, 2, 20.0f, false);
    City(7, 7, 20.0f, false);
    Map().PlaceLandmark(5, 5, LANDMARK_MINE);
    Progress().advisor = ADVISOR_ARCHITECT;
    game->ApplyAdvisorAtLevelStart();
    EXPECT_TRUE(Tile(2, 2).IsRevealed());
    // Only one city is shown. The starting barbarians leave out one city for this advisor as well.
    EXPECT_FALSE(Tile(7, 7).IsRevealed());
    EXPECT_FLOAT_EQ(Level().settings.populationLimit, 500.0f);
    EXPECT_FLOAT_EQ(Level().settings.populationGrowth, 0.003f * 1.18920712f);

    // Runs on the same level, on top of what the architect changed; only settings the architect
    // was not checked for are looked at.
    Progress().advisor = ADVISOR_ENGINEER;
    game->ApplyAdvisorAtLevelStart();
    EXPECT_EQ(Level().settings.roadCost, 1);
    EXPECT_TRUE(Tile(5, 5).HasFlag(TILE_ROAD));
}

// --- extra cairns ------------------------------------------------------------

TEST_F(LevelsTest, MissingCairnsArePlacedUnlessTheDieLowersTheHordes)
{
    const struct
    {
        std::initializer_list<float> dice;
        int barbarians;
        int expectedCairns;
    } cases[] = {
        {{0.5f}, 1000, 2},        // two hordes expected, one cairn: the die places the other
        {{0.1f}, 1000, 1},        // the die shows 1: one horde fewer is expected
        {{}, 700, 1},             // one horde fits the one cairn: no die
        {{0.1f, 0.9f}, 1900, 2},  // (1900 - 101) / 600 + 1 = 3 lowered to 2, then the missing one placed
    };
    for (const auto& c : cases) {
        // Each case needs an untouched map, as cairns placed by the one before would count as
        // present. No variant is attached here.
        game = std::make_unique<cZarunGame>(GetDefaultGameSettings());
        Map().PlaceLandmark(0, 0, LANDMARK_CAIRN);
        Map().UpdateNeighbourInfo();  // the entrance filter looks for the border
        Level().barbariansTotal = c.barbarians;
        random.Queue(c.dice);
        const int draws = random.draws;
        // The generator works on the game's own map, so the cairns it places show up in Map() at
        // once.
        cMapGenerator generator(&Map(), GetDefaultMapParams(), &random);
        game->AddMissingCairns(generator);
        EXPECT_EQ(static_cast<int>(Map().GetLandmarks(LANDMARK_CAIRN).size()), c.expectedCairns) << c.barbarians;
        // The draws are compared only when no cairn is added. Placing one takes further draws to
        // pick its tile, and their number depends on how many tiles qualify.
        if (c.expectedCairns == 1) {
            EXPECT_EQ(random.draws - draws, static_cast<int>(c.dice.size())) << c.barbarians;
        }
    }
}

TEST_F(LevelsTest, AScriptedHordeMaximumOfZeroDividesNothing)
{
    Map().PlaceLandmark(0, 0, LANDMARK_CAIRN);
    Map().UpdateNeighbourInfo();
    Level().barbariansTotal = 703;
    // A maximum of 0 has to count as 1 before anything is divided by it. With parts of 1, 703 goes
    // down to 702, 701 and 700, and 700 fit one horde: four in all.
    Level().settings.multiHordeMax = 0;
    // The die does not show 1, so the expected number of hordes is not lowered.
    random.Queue({0.5f});
    cMapGenerator generator(&Map(), GetDefaultMapParams(), &random);
    game->AddMissingCairns(generator);
    // Four hordes expected; the 10 x 10 border keeps cairns 5 apart, so some may not fit.
    EXPECT_GE(Map().GetLandmarks(LANDMARK_CAIRN).size(), 2u);
    EXPECT_LE(Map().GetLandmarks(LANDMARK_CAIRN).size(), 4u);
}

// --- hordes, paths and the assault -------------------------------------------

TEST_F(LevelsTest, HordesAboveTheThresholdComeInParts)
{
    SetEntryPoint(0, 9);
    Level().barbariansTotal = Level().barbariansLeft = 1000;
    random.Queue({0.5f});
    Enter(PHASE_NEXT_HORDE);
    EXPECT_EQ(Level().hordeSize, 500);  // 400 + int(0.5 x 201)
    EXPECT_EQ(Level().barbariansLeft, 500);
    EXPECT_EQ(Level().hordesStarted, 1);
    EXPECT_EQ(Battle().barbarians.health, 500.0f);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_GATHER_TROOPS);
    EXPECT_EQ(Logged("ComputeBarbarianPath").size(), 1u);

    // With no gathering time left the next horde skips the troops phase and goes straight to the
    // assault.
    Level().settings.gatherTroopsTime = 0.0f;  // the clock ran out in the first gathering
    Enter(PHASE_NEXT_HORDE);
    // The 500 left are below the threshold of 700, so they come whole and no size is drawn.
    EXPECT_EQ(Level().hordeSize, 500);
    EXPECT_EQ(Level().barbariansLeft, 0);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_ASSAULT);

    // Nobody is left to send, and that is what wins the level.
    Enter(PHASE_NEXT_HORDE);
    EXPECT_EQ(Level().outcome, OUTCOME_WON);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_LEVEL_END);
}

TEST_F(LevelsTest, HordesTakeTheCairnsInTurn)
{
    Level().entryPoints.points[0] = {0, 9};
    Level().entryPoints.points[1] = {9, 0};
    Level().entryPoints.count = 2;
    Level().barbariansLeft = 3;
    // With a threshold of 0 and parts of exactly 1, three barbarians make three hordes, one more
    // than there are cairns. The third shows that the turn starts over at the first cairn.
    Level().settings.multiHordeThreshold = 0;
    Level().settings.multiHordeMin = Level().settings.multiHordeMax = 1;
    std::vector<sPoint> entries;
    for (int horde = 0; horde < 3; ++horde) {
        Enter(PHASE_NEXT_HORDE);
        entries.push_back(Path().at(0));
    }
    EXPECT_EQ(entries, (std::vector<sPoint>{{0, 9}, {9, 0}, {0, 9}}));
}

TEST_F(LevelsTest, EmptyHordeLimitsStillWearTheBarbariansDown)
{
    SetEntryPoint(0, 9);
    Level().barbariansLeft = 900;
    // 900 is above the threshold, so the horde's size is taken from these limits. A size of 0
    // would never bring the count down, and the hordes would not end; at least one barbarian goes.
    Level().settings.multiHordeMin = Level().settings.multiHordeMax = 0;
    Enter(PHASE_NEXT_HORDE);
    EXPECT_EQ(Level().hordeSize, 1);
    EXPECT_EQ(Level().barbariansLeft, 899);
}

TEST_F(LevelsTest, AMapWithoutCairnsSendsNoHorde)
{
    // There are no entry points, so the level counts as won even with 500 barbarians left.
    Level().barbariansLeft = 500;
    Enter(PHASE_NEXT_HORDE);
    EXPECT_EQ(Level().outcome, OUTCOME_WON);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_LEVEL_END);
}

TEST_F(LevelsTest, CrossingAMountain)
{
    Tile(4, 4).type = TILE_MOUNTAIN;
    const struct
    {
        // The last two rows pass close to (4, 4). From (3, 0) to (5, 9) x is 3 + 4 x 2 / 9 = 3.89
        // at y = 4, which rounds onto the mountain; from (0, 0) to (9, 7) y is 3.11 at x = 4,
        // which misses it.
        sPoint from, to;
        bool crosses;
    } cases[] = {
        {{0, 4}, {9, 4}, true},
        {{0, 0}, {9, 9}, true},
        {{0, 3}, {9, 3}, false},
        {{4, 4}, {4, 4}, true},  // both ends count
        {{0, 0}, {9, 7}, false},
        {{3, 0}, {5, 9}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game->CrossesMountain(c.from, c.to), c.crosses) << c.from.x << "," << c.from.y << " " << c.to.x
                                                                  << "," << c.to.y;
}

TEST_F(LevelsTest, TheHordeMarchesOnTheNearestCityAndAvoidsMountains)
{
    City(3, 9, 30.0f);
    City(5, 5, 30.0f);
    City(9, 9, 30.0f);
    City(2, 2, 30.0f, false);  // never found
    City(8, 2, 0.5f);          // empty
    Tile(2, 9).type = TILE_MOUNTAIN;
    // Every leg is chosen anew from the city reached last, by squared distance. From (5, 5), (3,
    // 9) costs 4 + 16 = 20 and (9, 9) costs 16 + 16 = 32, and the mountain no longer lies on the
    // way.
    game->ComputeBarbarianPath({0, 9});
    // (3, 9) is nearest but behind a mountain: 9 + 1000 against 41.
    EXPECT_EQ(Path(), (std::vector<sPoint>{{0, 9}, {5, 5}, {3, 9}, {9, 9}}));
}

TEST_F(LevelsTest, AVariantAdjustsThePathCosts)
{
    struct cDetourVariant : cTestVariant
    {
        using cTestVariant::cTestVariant;
        // The returned cost takes the place of the computed one. (9, 9) would cost 81 against 1
        // for (1, 9); at 0 it goes first, and the nearer city follows.
        int AdjustPathCost(IMutableZarunGame*, sPoint, sPoint to, int cost) override
        {
            return to == sPoint{9, 9} ? 0 : cost;
        }
    } detour("DetourVariant");
    Level().levelVariant = &detour;
    City(1, 9, 30.0f);
    City(9, 9, 30.0f);
    game->ComputeBarbarianPath({0, 9});
    EXPECT_EQ(Path(), (std::vector<sPoint>{{0, 9}, {9, 9}, {1, 9}}));
}

TEST_F(LevelsTest, TheGeneralAnnouncesAHordeAtAKnownCairn)
{
    SetEntryPoint(0, 9);
    // The general speaks up only for a cairn the player can see, so the tile has to be revealed
    // before the horde starts.
    Tile(0, 9).flags |= TILE_REVEALED;
    Progress().advisor = ADVISOR_GENERAL;
    Level().barbariansLeft = 100;
    Level().settings.gatherTroopsTime = 0.0f;
    Enter(PHASE_NEXT_HORDE);
    EXPECT_EQ(Logged("StartBarbarianAssault").size(), 1u);
    EXPECT_EQ(Logged("StartBarbarianAssault").at(0).value, 100);
    // The clock had run out, which would lead straight to the assault. The warning puts 3 back, so
    // the troops can gather once more.
    EXPECT_FLOAT_EQ(Level().settings.gatherTroopsTime, 3.0f);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_GATHER_TROOPS);
    // Announced once: the assault does not raise it again.
    Enter(PHASE_ASSAULT);
    EXPECT_EQ(Logged("StartBarbarianAssault").size(), 1u);
}

TEST_F(LevelsTest, TheAssaultRevealsItsCairnAndGoesFromCityToCityToTheObelisk)
{
    SetEntryPoint(0, 9);
    Map().RemoveLandmark(0, 9);  // a cairn placed by the map only where none stood
    City(3, 9, 30.0f);
    Map().PlaceLandmark(9, 0, LANDMARK_OBELISK);
    Map().PlaceLandmark(4, 4, LANDMARK_MINE);
    Tile(4, 4).value = 12.0f;
    Level().barbariansLeft = 100;
    Enter(PHASE_NEXT_HORDE);
    // Marks the log after the horde was sent, so that only the assault's own events are compared.
    const int from = LogSize();
    Enter(PHASE_ASSAULT);
    EXPECT_EQ(LoggedNames(from), (std::vector<std::string>{"StartBarbarianAssault", "RevealCairn"}));
    EXPECT_TRUE(Tile(0, 9).IsRevealed());
    EXPECT_EQ(Tile(0, 9).landmark, LANDMARK_CAIRN);
    // The cairn is revealed under its own event and does not raise the general one as well.
    EXPECT_TRUE(Logged("RevealTile", from).empty());
    // Marching barbarians also empty the mine, although it is no stop on their path.
    EXPECT_EQ(Tile(4, 4).value, 0.0f);
    EXPECT_EQ(Battle().tileX, 3);
    EXPECT_EQ(Battle().barbarians.health, 100.0f);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_BATTLE);

    // The city fell twice over: the horde moves on, stronger.
    Level().citiesSacked = 2;
    // Entering the assault again takes the horde to its next stop. The path had one city, so the
    // obelisk follows, with a phase of its own.
    Enter(PHASE_ASSAULT);
    EXPECT_EQ(Battle().tileX, 9);
    EXPECT_EQ(Battle().tileY, 0);
    EXPECT_FLOAT_EQ(Battle().barbarians.weaponDamage, 4.5f);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_OBELISK_BATTLE);

    // A horde with nobody left does not march on; the game asks for the next one.
    Level().hordeSize = 0;
    Enter(PHASE_ASSAULT);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_NEXT_HORDE);
}

// --- the level's end -------------------------------------------------------

class LevelEndTest : public LevelsTest
{
protected:
    // Two standing cities, an obelisk without its glyph and a won outcome: the plain case, from
    // which a test changes only what it is about.
    LevelEndTest()
    {
        City(2, 2, 30.0f);
        City(6, 6, 30.0f);
        Map().PlaceLandmark(9, 9, LANDMARK_OBELISK);
        Level().outcome = OUTCOME_WON;
        Progress().gameType = GAME_TYPE_NORMAL;
    }
    // Returns the events of this one ending in the order they were raised. The log is marked
    // first, so earlier events do not get in, and a second call shows whether anything is handed
    // out twice.
    std::vector<std::string> EndTheLevel()
    {
        const int from = LogSize();
        Enter(PHASE_LEVEL_END);
        return LoggedNames(from);
    }
};

TEST_F(LevelEndTest, ALostLevelLosesTheGame)
{
    Level().outcome = OUTCOME_LOST;
    EXPECT_EQ(EndTheLevel(), (std::vector<std::string>{"EndLevel", "LoseGame"}));
    EXPECT_EQ(game->GetGameOverState(), GAME_LOST);
    EXPECT_EQ(game->GetRequestedPhase(), PHASE_LEVEL_OVER);
    // Entered a second time, the phase raises nothing: a level is settled once.
    EXPECT_TRUE(EndTheLevel().empty());
}

TEST_F(LevelEndTest, AWonLevelWithTheGlyph)
{
    Level().levelFlags = LEVEL_OBELISK_GLYPH | LEVEL_OBELISK_FOUND;
    Progress().glyphs = 4;
    EXPECT_EQ(EndTheLevel(), (std::vector<std::string>{"EndLevel", "WinLevel", "WinObelisk"}));
    EXPECT_EQ(Progress().glyphs, 5);
    EXPECT_EQ(game->GetGameOverState(), GAME_RUNNING);
}

TEST_F(LevelEndTest, TheLastGlyphWinsTheGame)
{
    // The glyph flag alone is enough; the found flag of the test before is not needed. The twelfth
    // glyph ends the game.
    Level().levelFlags = LEVEL_OBELISK_GLYPH;
    Progress().glyphs = 11;
    EXPECT_EQ(EndTheLevel(), (std::vector<std::string>{"EndLevel", "WinLevel", "WinObelisk", "WinGame"}));
    EXPECT_EQ(game->GetGameOverState(), GAME_WON);
}

TEST_F(LevelEndTest, AWonLevelWithoutTheGlyphSaysWhereTheLastFightWas)
{
    Battle().Reset(6, 6);
    EXPECT_EQ(EndTheLevel(), (std::vector<std::string>{"EndLevel", "WinLevel", "DefeatBarbariansWithoutObelisk"}));
    // A level that has ended raises no second set of events, so the other case needs a new game.
    // That one lacks the constructor's landmarks, and the obelisk has to be placed again.
    game = std::make_unique<cZarunGame>(GetDefaultGameSettings());
    Map().PlaceLandmark(9, 9, LANDMARK_OBELISK);
    Level().outcome = OUTCOME_WON;
    Battle().Reset(9, 9);
    EXPECT_EQ(EndTheLevel(), (std::vector<std::string>{"EndLevel", "WinLevel", "DefeatBarbariansWithObelisk"}));
}

TEST_F(LevelEndTest, ARetiringAdvisorLeavesAndTheCandidateJoinsWithTheRewards)
{
    Progress().advisor = ADVISOR_GENERAL;
    Progress().levelsCompleted = 6;  // served six levels
    Level().advisorCandidate = ADVISOR_ENGINEER;
    Level().citiesToKeep = 2;
    Map().AddCityItem(2, 2, ITEM_ADVISOR);
    Map().AddCityItem(2, 2, ITEM_GEM);
    Map().AddCityItem(6, 6, ITEM_SMALL_LAMP);
    Map().AddCityItem(6, 6, ITEM_LARGE_LAMP);
    // Items are found in the order they were added: 2 covers the advisor and the gem, and 1 in the
    // other city covers the small lamp but not the large one.
    Tile(2, 2).itemsFound = 2;
    Tile(6, 6).itemsFound = 1;  // the large lamp was never found
    const int scarab = Progress().scarabPower;
    const int initial = game->GetInitialScarabPower();
    // The order matters: the old advisor leaves before the win is announced, and the new one is
    // gained before the treasures are paid out.
    EXPECT_EQ(EndTheLevel(), (std::vector<std::string>{"EndLevel", "LeaveAdvisor", "WinLevel", "GainAdvisor",
                                                        "GainScoreBonus", "GainScarabPower",
                                                        "DefeatBarbariansWithoutObelisk"}));
    EXPECT_EQ(Logged("LeaveAdvisor").at(0).value, ADVISOR_GENERAL);
    EXPECT_EQ(Progress().advisor, ADVISOR_NONE);
    EXPECT_EQ(Logged("GainAdvisor").at(0).value, ADVISOR_ENGINEER);
    const sGameEvent gem = Logged("GainScoreBonus").at(0);
    EXPECT_EQ(gem.x, 2);
    EXPECT_EQ(gem.amount, 1);
    // The small lamp is worth half of the initial power. The large lamp, not found, adds nothing.
    EXPECT_EQ(Progress().scarabPower, scarab + initial / 2);

    // Until here the post is empty; the gained advisor takes it only when the next level begins.
    game->AdvanceLevel();
    EXPECT_EQ(Progress().advisor, ADVISOR_ENGINEER);
    EXPECT_EQ(Progress().advisorBits, 1 << ADVISOR_ENGINEER);
    EXPECT_EQ(game->GetAdvisorProgress()->levelsCompleted, 7);
}

TEST_F(LevelEndTest, TheCandidateNeedsItsItemFoundAndEnoughCitiesStanding)
{
    Level().advisorCandidate = ADVISOR_SCOUT;
    Level().citiesToKeep = 2;
    Map().AddCityItem(6, 6, ITEM_ADVISOR);
    EXPECT_FALSE(game->CanAdvisorJoin());  // not found
    Tile(6, 6).itemsFound = 1;
    EXPECT_TRUE(game->CanAdvisorJoin());
    // A population below 1 counts as sacked. The advisor's own city still stands, but one city is
    // fewer than the two to keep.
    Tile(2, 2).value = 0.9f;  // sacked
    EXPECT_FALSE(game->CanAdvisorJoin());
    EXPECT_EQ(EndTheLevel(), (std::vector<std::string>{"EndLevel", "WinLevel", "DefeatBarbariansWithoutObelisk"}));
    // The candidate who could not join is dropped, so it does not carry over.
    EXPECT_EQ(Level().advisorCandidate, ADVISOR_NONE);
}

TEST_F(LevelEndTest, TreasuresOfASackedCityAreLost)
{
    Map().AddCityItem(2, 2, ITEM_GEM);
    Map().AddCityItem(2, 2, ITEM_LARGE_LAMP);
    Tile(2, 2).itemsFound = 2;
    // Both items were found, but rewards are paid only for cities still standing at the end.
    Tile(2, 2).value = 0.0f;
    const int scarab = Progress().scarabPower;
    EndTheLevel();
    EXPECT_TRUE(Logged("GainScoreBonus").empty());
    EXPECT_EQ(Progress().scarabPower, scarab);
}
}  // namespace
