#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "RandomPolicy.h"
#include "RulesFixture.h"

namespace
{
// A fixed 10 x 10 level: a zarun band with the obelisk, a short range with a mine, three cities with
// treasures, a village, a forest, the entrance and a cairn.
void BuildPlaythroughMap(cTileMap& map)
{
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            map.GetTile(x, y)->value = static_cast<float>((x + 2 * y) % 4);
    for (int y = 7; y < 10; ++y)
        for (int x = 0; x < 3; ++x)
            map.GetTile(x, y)->type = TILE_ZARUN;
    map.PlaceLandmark(1, 8, LANDMARK_OBELISK);
    for (int y = 3; y < 6; ++y)
        map.GetTile(4, y)->type = TILE_MOUNTAIN;
    map.PlaceLandmark(4, 4, LANDMARK_MINE);
    const struct
    {
        int x, y;
        float population;
        int item;
    } cities[] = {{2, 2, 20.0f, ITEM_SWORD}, {6, 6, 30.0f, ITEM_GEM}, {8, 2, 25.0f, ITEM_SABOTEUR}};
    for (const auto& c : cities) {
        map.PlaceLandmark(c.x, c.y, LANDMARK_CITY);
        sTile* city = map.GetTile(c.x, c.y);
        city->flags |= TILE_ROAD;
        city->value = c.population;
        map.AddCityItem(c.x, c.y, c.item);
    }
    map.PlaceLandmark(7, 4, LANDMARK_VILLAGE);
    map.GetTile(7, 4)->value = 6.0f;
    map.GetTile(1, 6)->flags |= TILE_FOREST;
    map.PlaceLandmark(0, 5, LANDMARK_ENTRANCE);
    map.PlaceLandmark(9, 8, LANDMARK_CAIRN);
    map.UpdateNeighbourInfo();
}

class PlaythroughTest : public RulesTest
{
protected:
    PlaythroughTest()
    {
        variant.buildMap = BuildPlaythroughMap;
        RegisterGameVariant(&variant);
    }

    static cTestVariant variant;
};
cTestVariant PlaythroughTest::variant("PlaythroughTestVariant");

struct sLogTotals
{
    int followers = 0;
    int scarabGained = 0;
    int endTurns = 0;
    int lastTurnsLeft = -1;
    int zarunFound = 0;
    int beginTurns = 0;
};

// Walks the log from the level's "BeginLevel" and checks that every running value follows its amounts.
sLogTotals CheckLevelLog(const cZarunGameEventLog& log, int start, int scarabAtStart, int turnsPerLevel)
{
    const sGameEventNames& ev = GetGameEventNames();
    sLogTotals totals;
    int scarab = scarabAtStart;
    std::set<std::pair<int, int>> revealed;
    for (int i = start; i < log.GetCount(); ++i) {
        const sGameEvent& e = log.GetEntry(i);
        if (e.name == ev.GainFollowers || e.name == ev.SpendFollowers || e.name == ev.GainSepabeeFollowers) {
            totals.followers += e.amount;
            EXPECT_EQ(e.value, totals.followers) << i;
        } else if (e.name == ev.GainScarabPower) {
            EXPECT_EQ(e.value, scarab + e.amount) << i;
            scarab = e.value;
            totals.scarabGained += e.amount;
        } else if (e.name == ev.EndTurn) {
            ++totals.endTurns;
            EXPECT_EQ(e.value, turnsPerLevel - totals.endTurns) << i;
            totals.lastTurnsLeft = e.value;
        } else if (e.name == ev.RevealTile) {
            EXPECT_TRUE(revealed.insert({e.x, e.y}).second) << "revealed twice: " << e.x << "," << e.y;
        } else if (e.name == ev.FoundZarun || e.name == ev.FoundObelisk) {
            ++totals.zarunFound;
        } else if (e.name == ev.BeginTurn) {
            ++totals.beginTurns;
        }
    }
    return totals;
}

int CountRevealed(const cTileMap& map)
{
    int count = 0;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            count += map.GetTile(x, y)->IsRevealed() ? 1 : 0;
    return count;
}

TEST_F(PlaythroughTest, TheExploringPhaseRunsOutOfTurnsAndTheLogAddsUp)
{
    game->NewGame(GAME_TYPE_NORMAL, variant.GetName());
    const int levelStart = 1;  // the log was cleared by the new game
    ASSERT_EQ(game->GetEventLog().GetEntry(levelStart).name, InternName("NewGame"));
    const int scarabAtStart = game->GetProgress()->scarabPower;
    EXPECT_EQ(scarabAtStart, 150);
    EXPECT_EQ(game->GetLastMove(), (sPoint{0, 5}));
    EXPECT_TRUE(Tile(0, 5).IsRevealed());
    EXPECT_EQ(Level().zarunTotal, 9);
    EXPECT_EQ(Level().entryPoints.count, 1);
    EXPECT_EQ(Level().miningLeft, 500);
    EXPECT_EQ(Tile(6, 6).limit, 400.0f);

    game->Update(0.02f);
    game->Update(0.02f);
    ASSERT_EQ(Level().phase, PHASE_EXPLORE);

    cMTRandomNumberStream player(20240611);
    int plays = 0;
    while (game->GetRequestedPhase() == PHASE_EXPLORE && plays < 20000) {
        // A few draws for a tile that offers an action, else whatever the last draw hit.
        int x = 0;
        int y = 0;
        for (int tries = 0; tries < 4; ++tries) {
            x = RandomIndex(player.NextFloat(), 10);
            y = RandomIndex(player.NextFloat(), 10);
            if (game->GetMoveType(x, y) > MOVE_FREE)
                break;
        }
        const int offered = game->GetMoveType(x, y);
        EXPECT_EQ(game->PlayTile(x, y), offered == MOVE_NEVER_OFFERED ? MOVE_NONE : offered);
        ++plays;
    }
    ASSERT_EQ(game->GetRequestedPhase(), PHASE_NEXT_HORDE) << "turns never ran out";
    EXPECT_EQ(Level().turnsLeft, 0);

    const sLogTotals totals = CheckLevelLog(game->GetEventLog(), levelStart, scarabAtStart, 85);
    EXPECT_EQ(totals.followers, Level().followers);
    EXPECT_EQ(scarabAtStart + totals.scarabGained, game->GetProgress()->scarabPower);
    EXPECT_EQ(totals.scarabGained, Level().scarabGained);
    EXPECT_EQ(totals.endTurns, 85);
    EXPECT_EQ(totals.lastTurnsLeft, 0);
    EXPECT_EQ(totals.zarunFound, Level().zarunFound);
    EXPECT_EQ(totals.beginTurns, plays);
    EXPECT_EQ(static_cast<int>(Logged("RevealTile", levelStart).size()), CountRevealed(Map()));

    // The horde marches on the cities and the obelisk until the level is decided.
    cMTRandomNumberStream defender(7);
    RandomPolicy::PlayLevel(*game, defender, 0.05f, 100000);
    ASSERT_TRUE(RandomPolicy::IsLevelOver(*game));
    EXPECT_EQ(Level().outcome, OUTCOME_WON);
    EXPECT_EQ(Level().barbariansTotal, 108);  // 1.0833 x (25 + 75)
    EXPECT_EQ(Level().barbariansLeft, 0);
    EXPECT_FALSE(Logged("StartBattle", levelStart).empty());
    EXPECT_EQ(Logged("EndLevel", levelStart).size(), 1u);
    EXPECT_EQ(Logged("WinLevel", levelStart).size(), 1u);
    EXPECT_EQ(game->AdvanceLevel(), PHASE_LEVEL_START);
    const int nextLevel = LogSize();
    game->Update(0.02f);
    EXPECT_EQ(game->GetProgress()->levelsCompleted, 1);
    ASSERT_FALSE(Logged("BeginLevel", nextLevel).empty());
    EXPECT_EQ(Logged("BeginLevel", nextLevel).at(0).value, 2);
    EXPECT_EQ(Level().turnsLeft, 85);
    EXPECT_EQ(Level().followers, 2);  // the entrance's own
    game->Update(0.02f);
    game->Update(0.02f);
    EXPECT_EQ(Level().phase, PHASE_EXPLORE);
}
}  // namespace

namespace
{
// What a whole game's log must show, checked event by event.
struct sGameLogSummary
{
    int levelsBegun = 0;
    int advances = 0;
    int battles = 0;
    int endings = 0;  // "WinGame" and "LoseGame"
    int scarab = 0;
};

class cGameLogChecker
{
public:
    cGameLogChecker(int initialScarab, int turnsPerLevel) : m_turnsPerLevel(turnsPerLevel)
    {
        m_summary.scarab = initialScarab;
    }

    void Check(const cZarunGameEventLog& log)
    {
        for (int i = 1; i < log.GetCount(); ++i)
            Step(log.GetEntry(i), i);
        EXPECT_LE(m_hordeSum, m_barbarians);
    }
    const sGameLogSummary& Summary() const { return m_summary; }

private:
    void Step(const sGameEvent& e, int i)
    {
        const sGameEventNames& ev = GetGameEventNames();
        EXPECT_EQ(m_summary.endings, 0) << "event after the game ended: " << e.name << " at " << i;
        if (e.name == ev.BeginLevel) {
            EXPECT_EQ(e.value, m_summary.advances + 1) << i;
            ++m_summary.levelsBegun;
            m_followers = 0;
            m_turns = m_turnsPerLevel;
            m_revealed.clear();
            m_levelEnded = false;
        } else if (e.name == ev.AdvanceLevel) {
            EXPECT_TRUE(m_levelEnded) << i;
            ++m_summary.advances;
            EXPECT_EQ(e.value, m_summary.advances);
        } else if (e.name == ev.GainFollowers || e.name == ev.SpendFollowers || e.name == ev.GainSepabeeFollowers) {
            m_followers += e.amount;
            EXPECT_EQ(e.value, m_followers) << i;
        } else if (e.name == ev.GainScarabPower) {
            EXPECT_EQ(e.value, m_summary.scarab + e.amount) << i;
            m_summary.scarab = e.value;
        } else if (e.name == ev.SmiteBarbariansWithScarab) {
            EXPECT_LE(e.amount, 0) << i;
            m_summary.scarab += e.amount;
            EXPECT_GE(m_summary.scarab, 0) << i;
        } else if (e.name == ev.GainBonusTurns) {
            EXPECT_EQ(e.value, m_turns + e.amount) << i;
            m_turns = e.value;
        } else if (e.name == ev.EndTurn) {
            EXPECT_EQ(e.value, --m_turns) << i;
        } else if (e.name == ev.RevealTile) {
            EXPECT_TRUE(m_revealed.insert({e.x, e.y}).second) << "revealed twice at " << i;
        } else if (e.name == ev.ComputeStartingBarbarians) {
            m_barbarians = e.value;
            m_hordeSum = 0;
        } else if (e.name == ev.StartBarbarianAssault) {
            m_hordeSum += e.value;
            EXPECT_LE(m_hordeSum, m_barbarians) << i;
        } else if (e.name == ev.StartBattle) {
            ++m_summary.battles;
            m_sides[0] = m_sides[1] = -1;
        } else if (e.name == ev.EndBattleRoundDefenders || e.name == ev.EndBattleRoundBarbarians) {
            int& side = m_sides[e.name == ev.EndBattleRoundDefenders ? 0 : 1];
            if (side >= 0) {
                EXPECT_EQ(e.value, side + e.amount) << i;
            }
            EXPECT_LE(e.amount, 0) << i;
            side = e.value;
        } else if (e.name == ev.EndLevel) {
            EXPECT_FALSE(m_levelEnded) << i;
            m_levelEnded = true;
        } else if (e.name == ev.WinGame || e.name == ev.LoseGame) {
            EXPECT_TRUE(m_levelEnded) << i;
            ++m_summary.endings;
        }
    }

    int m_turnsPerLevel;
    sGameLogSummary m_summary;
    int m_followers = 0;
    int m_turns = 0;
    int m_barbarians = 0;
    int m_hordeSum = 0;
    int m_sides[2] = {-1, -1};
    bool m_levelEnded = false;
    std::set<std::pair<int, int>> m_revealed;
};

class WholeGameTest : public RulesTest
{
protected:
    // Levels until the game is won or lost, or the budget of updates is spent; returns the updates used.
    int PlayGame(IRandomNumberStream& player, int budget)
    {
        int updates = 0;
        while (updates < budget && game->GetGameOverState() == GAME_RUNNING) {
            updates += RandomPolicy::PlayLevel(*game, player, 0.05f, budget - updates);
            if (RandomPolicy::IsLevelOver(*game) && game->GetGameOverState() == GAME_RUNNING)
                game->AdvanceLevel();
        }
        return updates;
    }
};

TEST_F(WholeGameTest, EveryGameTypeEndsInVictoryOrDefeatWithItsLogAddingUp)
{
    constexpr int kBudget = 2000000;
    const struct
    {
        int type;
        int tutorialMode;
        int tutorialStep;
        std::uint32_t seed;
    } cases[] = {
        {GAME_TYPE_TUTORIAL, TUTORIAL_GAME, 12, 101},  // the graduation lesson builds the last lesson's map
        {GAME_TYPE_EASY, TUTORIAL_OFF, 14, 202},
        {GAME_TYPE_NORMAL, TUTORIAL_OFF, 14, 303},
        {GAME_TYPE_NORMAL, TUTORIAL_HINTS, 13, 404},
        {GAME_TYPE_HARD, TUTORIAL_OFF, 14, 505},
        {GAME_TYPE_INSANE, TUTORIAL_OFF, 14, 606},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "game type " << c.type << ", tutorial mode " << c.tutorialMode);
        cMTRandomNumberStream rules(c.seed);
        GetGameGlobals().randomStreams[0] = &rules;
        tutorial.mode = c.tutorialMode;
        tutorial.step = c.tutorialStep;
        cMTRandomNumberStream player(c.seed + 1);
        game->NewGame(c.type, nullptr);
        const int initialScarab = game->GetProgress()->scarabPower;
        const int updates = PlayGame(player, kBudget);
        ASSERT_LT(updates, kBudget);
        ASSERT_NE(game->GetGameOverState(), GAME_RUNNING);

        cGameLogChecker checker(initialScarab, game->GetSettings()->turnsPerLevel);
        checker.Check(game->GetEventLog());
        const sGameLogSummary& summary = checker.Summary();
        EXPECT_EQ(summary.endings, 1);
        EXPECT_EQ(summary.scarab, game->GetProgress()->scarabPower);
        EXPECT_EQ(summary.levelsBegun, game->GetProgress()->levelsCompleted + 1);
        EXPECT_GT(summary.battles, 0);
        if (game->GetGameOverState() == GAME_WON) {
            EXPECT_EQ(game->GetProgress()->glyphs, game->GetSettings()->glyphsNeeded);
        } else {
            EXPECT_EQ(Level().outcome, OUTCOME_LOST);
        }
    }
}
}  // namespace
