/*
 * Plays a whole exploring phase on a fixed map with a seeded random player, then checks that the
 * event log and the level state agree. The map builder is handed to a registered test variant,
 * which NewGame finds by name. After the turns run out, CheckLevelLog replays the log into totals
 * that are compared with the level, the progress and the map. The log must be read before the
 * level advances, because the totals describe one level only. The test ends by winning the level
 * and entering the next one.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "RulesFixture.h"

namespace
{
// A fixed 10 x 10 level: a zarun band with the obelisk, a short range with a mine, three cities with
// treasures, a village, a forest, the entrance and a cairn.
void BuildPlaythroughMap(cTileMap& map)
{
    // Gives the land a repeating spread of values from 0 to 3: tile (3, 2) gets (3 + 4) % 4 = 3.
    // Cities and the village overwrite theirs further down.
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            map.GetTile(x, y)->value = static_cast<float>((x + 2 * y) % 4);
    // Three rows of three make the 9 zarun tiles that the test expects as zarunTotal, with the
    // obelisk in the middle one.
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
    // Neighbour data is derived from the tiles, so it has to be computed after the last type and
    // landmark is set.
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

    // Static because registration takes its address, while the fixture object is made anew for
    // each test.
    static cTestVariant variant;
};
cTestVariant PlaythroughTest::variant("PlaythroughTestVariant");

struct sLogTotals
{
    int followers = 0;
    int scarabGained = 0;
    int endTurns = 0;
    // Stays at -1 until an EndTurn is seen, so a log without turns cannot pass for one that
    // counted down to 0.
    int lastTurnsLeft = -1;
    int zarunFound = 0;
    int beginTurns = 0;
};

// Walks the log from the level's "BeginLevel" and checks that every running value follows its amounts.
sLogTotals CheckLevelLog(const cZarunGameEventLog& log, int start, int scarabAtStart, int turnsPerLevel)
{
    const sGameEventNames& ev = GetGameEventNames();
    sLogTotals totals;
    // Scarab power carries over from before the level, so its running value starts there, while
    // followers start from 0.
    int scarab = scarabAtStart;
    std::set<std::pair<int, int>> revealed;
    for (int i = start; i < log.GetCount(); ++i) {
        const sGameEvent& e = log.GetEntry(i);
        if (e.name == ev.GainFollowers || e.name == ev.SpendFollowers || e.name == ev.GainSepabeeFollowers) {
            // Spending goes through the same sum, so its amount must be negative: a gain of 5 and
            // a spend of -2 must log the value 3.
            totals.followers += e.amount;
            EXPECT_EQ(e.value, totals.followers) << i;
        } else if (e.name == ev.GainScarabPower) {
            EXPECT_EQ(e.value, scarab + e.amount) << i;
            // Continues from the logged value, not the computed one, so a single wrong entry is
            // reported once and not again at each later gain.
            scarab = e.value;
            totals.scarabGained += e.amount;
        } else if (e.name == ev.EndTurn) {
            ++totals.endTurns;
            // With 85 turns the first EndTurn must log 84 and the last 0.
            EXPECT_EQ(e.value, turnsPerLevel - totals.endTurns) << i;
            totals.lastTurnsLeft = e.value;
        } else if (e.name == ev.RevealTile) {
            // The insert fails for a pair already in the set, which catches a tile revealed twice.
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

    // Two updates bring the new level to its exploring phase. The assertion after them stops the
    // test here, since the play loop relies on that phase.
    game->Update(0.02f);
    game->Update(0.02f);
    ASSERT_EQ(Level().phase, PHASE_EXPLORE);

    // The player draws from a stream of its own, so its choices repeat from run to run and use up
    // none of the game's random numbers.
    cMTRandomNumberStream player(20240611);
    int plays = 0;
    // No Update runs inside the loop, so the end shows in the requested phase and not in the
    // level's phase. The cap on plays keeps the loop finite if turns stop being spent.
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
        // Read before playing, because the move can change what the tile offers. PlayTile must
        // then return this same move, or MOVE_NONE for a tile marked as never offered.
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
    // Each play logs one BeginTurn, even when it costs nothing, whereas EndTurn appears just 85
    // times.
    EXPECT_EQ(totals.beginTurns, plays);
    // Together with the check for duplicates, equal counts mean that no tile was shown without an
    // event.
    EXPECT_EQ(static_cast<int>(Logged("RevealTile", levelStart).size()), CountRevealed(Map()));

    // No barbarians: the level is won and over, then the next one begins.
    for (int frame = 0; frame < 3; ++frame)
        game->Update(0.02f);
    EXPECT_EQ(Level().phase, PHASE_LEVEL_OVER);
    EXPECT_EQ(Level().outcome, OUTCOME_WON);
    EXPECT_EQ(game->AdvanceLevel(), PHASE_LEVEL_START);
    // Marks the log's end, so the BeginLevel found below belongs to the second level and carries
    // its number, 2.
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
