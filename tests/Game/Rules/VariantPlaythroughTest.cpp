/*
 * Plays whole levels under several rule variants and then checks the event log and the final
 * state. NewGame starts the first level at once, PlayLevel runs it to its end with a random
 * player, and CheckLevel verifies what holds for each of these levels, counting events from a
 * given log entry. Some checks need a certain course of play, such as a sacked city, so they
 * depend on the seeds and on the order in which draws are made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Rules/BarbarianVariants.h"
#include "RandomPolicy.h"
#include "ScriptFixture.h"
#include "VariantFixture.h"

namespace
{
// Plays whole levels with the careless player of the playthroughs, which draws from its own stream.
class VariantPlaythroughTest : public ScriptTest
{
protected:
    VariantPlaythroughTest() { GetGameGlobals().renderer = &renderer; }
    ~VariantPlaythroughTest() override
    {
        GetObjectDB()->DeleteAllObjects();
        GetObjectDB()->PurgeObjects(nullptr);
    }

    // Plays the current level until it is over; false when it never ended.
    bool PlayLevel()
    {
        // Advances in steps of 0.05 with a bound of 200000, so a level without an end fails the
        // test instead of hanging it.
        RandomPolicy::PlayLevel(*game, player, 0.05f, 200000);
        return RandomPolicy::IsLevelOver(*game);
    }

    // Checks what every level must show, from the given log entry on.
    void CheckLevel(int from)
    {
        EXPECT_EQ(Level().phase, PHASE_LEVEL_OVER);
        EXPECT_TRUE(Level().outcome == OUTCOME_WON || Level().outcome == OUTCOME_LOST);
        // The from entry must lie after the previous level's entries and no later than this
        // level's BeginLevel, or the counts are not 1.
        EXPECT_EQ(Logged("BeginLevel", from).size(), 1u);
        EXPECT_EQ(Logged("StartExplorePhase", from).size(), 1u);
        EXPECT_EQ(Logged("EndLevel", from).size(), 1u);
        EXPECT_GE(game->GetProgress()->scarabPower, 0);
        for (int y = 0; y < Map().GetHeight(); ++y)
            for (int x = 0; x < Map().GetWidth(); ++x)
                EXPECT_GE(Tile(x, y).value, 0.0f) << x << "," << y;
    }

    // The names of the events logged from the entry on, without those of the turns themselves.
    std::vector<std::string> EventsAfter(const char* name, int from) const
    {
        std::vector<std::string> after;
        const cZarunGameEventLog& log = game->GetEventLog();
        // The bound leaves out a match in the last two entries, so each match adds exactly two
        // names, and match k sits at 2 * k and 2 * k + 1.
        for (int i = from; i + 2 < log.GetCount(); ++i)
            if (log.GetEntry(i).name == InternName(name)) {
                after.push_back(log.GetEntry(i + 1).name);
                after.push_back(log.GetEntry(i + 2).name);
            }
        return after;
    }

    cMTRandomNumberStream player{31337};
    cCellRenderer renderer;
};

TEST_F(VariantPlaythroughTest, ArmedBarbarians)
{
    game->NewGame(GAME_TYPE_NORMAL, InternName("ArmedBarbarians"));
    ASSERT_TRUE(PlayLevel());
    CheckLevel(1);
    EXPECT_EQ(Level().barbarianTechs, 0x3);
}

TEST_F(VariantPlaythroughTest, BarbarianFort)
{
    game->NewGame(GAME_TYPE_NORMAL, InternName("BarbarianFort"));
    ASSERT_TRUE(PlayLevel());
    CheckLevel(1);
    for (const sPoint& cairn : Map().GetLandmarks(LANDMARK_CAIRN)) {
        const char* image = nullptr;
        EXPECT_TRUE(Map().GetOverlay(cairn.x, cairn.y, 4, &image));
        EXPECT_TRUE(cairn.x >= 2 && cairn.y >= 2 && cairn.x <= 7 && cairn.y <= 7);
    }
    EXPECT_LE(Level().hordePath.count, 3);
    const std::vector<sGameEvent> sacks = Logged("SackCity");
    ASSERT_FALSE(sacks.empty()) << "the seed was chosen for a level with sacked cities";
    const std::vector<std::string> after = EventsAfter("SackCity", 1);
    for (std::size_t i = 0; i < sacks.size(); ++i) {
        EXPECT_EQ(after[2 * i], "MoveBarbarianHorde");
        EXPECT_EQ(after[2 * i + 1], "RetreatBarbarians");
    }
    EXPECT_GT(Level().hordesStarted, static_cast<int>(sacks.size()));
}

TEST_F(VariantPlaythroughTest, CapitalCity)
{
    game->NewGame(GAME_TYPE_HARD, InternName("CapitalCity"));
    const std::vector<sGameEvent> chosen = Logged("ChooseCapitalCity");
    ASSERT_EQ(chosen.size(), 1u);
    const sPoint capital{chosen[0].x, chosen[0].y};
    // The capital is the last city in the list and is revealed before a move is played.
    EXPECT_EQ(capital, Map().GetLandmarks(LANDMARK_CITY).back());
    EXPECT_TRUE(Tile(capital.x, capital.y).IsRevealed());
    ASSERT_TRUE(PlayLevel());
    CheckLevel(1);
    bool capitalFell = false;
    for (const sGameEvent& sack : Logged("SackCity"))
        capitalFell = capitalFell || sPoint{sack.x, sack.y} == capital;
    ASSERT_TRUE(capitalFell) << "the seed was chosen for a level in which the capital falls";
    // The fall of the capital takes the people of all cities, and the level is lost.
    for (const sPoint& city : Map().GetLandmarks(LANDMARK_CITY))
        EXPECT_EQ(Tile(city.x, city.y).value, 0.0f);
    EXPECT_EQ(Level().outcome, OUTCOME_LOST);
}

TEST_F(VariantPlaythroughTest, CapitalAndFort)
{
    game->NewGame(GAME_TYPE_HARD, InternName("CapitalAndFort"));
    EXPECT_EQ(Logged("ChooseCapitalCity").size(), 1u);
    ASSERT_TRUE(PlayLevel());
    CheckLevel(1);
    EXPECT_LE(Level().hordePath.count, 3);
    for (const sPoint& cairn : Map().GetLandmarks(LANDMARK_CAIRN)) {
        const char* image = nullptr;
        EXPECT_TRUE(Map().GetOverlay(cairn.x, cairn.y, 4, &image));
    }
}

TEST_F(VariantPlaythroughTest, BonusLevel)
{
    game->NewGame(GAME_TYPE_NORMAL, nullptr);
    // Set after NewGame and before BeginLevel, which picks the bonus variant when it finds five
    // letters.
    game->GetProgress()->letters = 5;
    // Taken here because NewGame has already logged a first level, which CheckLevel must not
    // count.
    const int from = LogSize();
    game->BeginLevel();
    ASSERT_EQ(Level().levelVariant, FindGameVariant(GetBonusLevelVariantName()));
    EXPECT_EQ(Level().barbariansTotal, 10);
    const int scarabBefore = game->GetProgress()->scarabPower;
    ASSERT_TRUE(PlayLevel());
    CheckLevel(from);
    EXPECT_TRUE(Logged("GainZarunLetter", from).empty());
    EXPECT_EQ(game->GetProgress()->letters, 0);
    // Each zarun tile but the last gave max(1, difficulty / 10).
    const int flat = std::max(1, SaturatingInt(Level().difficulty) / 10);
    int zarun = 0;
    for (const sGameEvent& gain : Logged("GainScarabPower", from)) {
        // The order of the conditions matters: gains with a negative x have no tile and drop out
        // first, and the counter rises only for zarun tiles. With a zarunTotal of 6, gains 1 to 5
        // are compared and the sixth is not.
        if (gain.x >= 0 && Tile(gain.x, gain.y).type == TILE_ZARUN && ++zarun < Level().zarunTotal) {
            EXPECT_EQ(gain.amount, flat);
        }
    }
    EXPECT_GT(zarun, 0);
    EXPECT_NE(game->GetProgress()->scarabPower, scarabBefore);
}

TEST_F(VariantPlaythroughTest, AScenarioStringsItsLevelsTogether)
{
    // A set of levels that the campaign's second level refers to by name; it has one entry, so the
    // choice is certain.
    WriteScript("pool", R"(<variant_set>
      <level variant="CapitalCity" title="Pool capital"/>
    </variant_set>)");
    WriteScript("campaign", R"(<scenario title="Campaign">
      <game_params glyphs_needed="9"/>
      <message event="ChooseCapitalCity" text="The capital!"/>
      <message event="StartExplorePhase" text="Go"/>
      <level variant="ArmedBarbarians" bow="1" crossbow="yes" title="Armed">
        <map cities="3"/><game_params turns_per_level="30"/>
      </level>
      <level variant="pool"/>
    </scenario>)");
    game->NewGame(GAME_TYPE_NORMAL, InternName("campaign"));
    ASSERT_EQ(game->GetGameVariant(), &cScriptedScenario::Get());
    EXPECT_EQ(game->GetSettings()->glyphsNeeded, 9);
    EXPECT_EQ(game->GetVariantName(), InternName("ArmedBarbarians"));
    // The 30 turns belong to this level alone, and the next one is back at the default. The
    // glyphs_needed value stands outside the levels and reaches the game's own settings.
    EXPECT_EQ(Level().settings.turnsPerLevel, 30);
    EXPECT_EQ(Map().GetLandmarks(LANDMARK_CITY).size(), 3u);
    ASSERT_TRUE(PlayLevel());
    CheckLevel(1);
    // Both 1 and yes switch a weapon on.
    EXPECT_EQ(Level().barbarianTechs, (1 << TECH_BOW) | (1 << TECH_CROSSBOW));
    sLevelText text;
    game->GetLevelText(&text);
    EXPECT_STREQ(text.title, "Armed");
    // A level variant is in charge: the scenario's messages wait for a level without one.
    EXPECT_TRUE(portrayal.queued.empty());

    ASSERT_EQ(game->GetGameOverState(), GAME_RUNNING);
    game->AdvanceLevel();
    // The Update below begins the next level, not AdvanceLevel, so a log position taken between
    // them still covers its BeginLevel.
    const int from = LogSize();
    game->Update(0.05f);
    EXPECT_EQ(game->GetVariantName(), InternName("CapitalCity"));
    ASSERT_NE(Level().scriptLevel, nullptr);
    // The title comes from the pool's entry, not from the campaign's line that names the pool.
    EXPECT_EQ(Level().scriptLevel->title, "Pool capital");
    EXPECT_EQ(game->GetProgress()->scriptCounters[SCRIPT_COUNTER_LEVEL], 1);
    EXPECT_EQ(Level().settings.turnsPerLevel, GetDefaultGameSettings().turnsPerLevel);
    ASSERT_TRUE(PlayLevel());
    CheckLevel(from);
    EXPECT_EQ(Logged("ChooseCapitalCity", from).size(), 1u);
    EXPECT_TRUE(portrayal.queued.empty());
}

TEST_F(VariantPlaythroughTest, AScenarioLevelWithoutAVariantShowsItsMessages)
{
    WriteScript("plain", R"(<scenario>
      <message event="StartExplorePhase" text="Explore!"/>
      <message event="WinLevel" text="Won"/>
      <message event="LoseGame" text="Lost"/>
      <level><map cities="2" mountains="0"/></level>
    </scenario>)");
    game->NewGame(GAME_TYPE_EASY, InternName("plain"));
    // A level element without a variant leaves the scenario itself in charge, and so its messages
    // are queued.
    ASSERT_EQ(game->GetVariantInCharge(), &cScriptedScenario::Get());
    ASSERT_TRUE(PlayLevel());
    CheckLevel(1);
    ASSERT_FALSE(portrayal.queued.empty());
    EXPECT_EQ(portrayal.queued.front(), "Explore!");
    // The last message follows the outcome, since the script answers both WinLevel and LoseGame.
    EXPECT_EQ(portrayal.queued.back(), Level().outcome == OUTCOME_WON ? "Won" : "Lost");
}
}  // namespace
