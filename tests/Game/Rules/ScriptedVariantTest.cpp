/*
 * Checks how loaded scripts steer a game: which level comes next, which variant runs it, what
 * texts it shows and which settings hold. The tests write a script, load it directly or through
 * NewGame, in many cases set progress by hand, and then ask the scenario or the set for its
 * choice. The script counters live in the game's progress, and a chosen level is a pointer into
 * the shared record of its script. A script must therefore be loaded before its levels are
 * fetched, and loading another of the same kind takes their place. The last tests play whole
 * levels with extreme numbers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "Game/Rules/GameBounds.h"
#include "Game/Rules/LevelState.h"
#include "RandomPolicy.h"
#include "ScriptFixture.h"
#include "common/Reproducer.h"

namespace
{
cTestVariant g_levelVariant("ScriptTestLevelVariant");
// The integer exists only so that its initialiser makes the call before the tests run. It must
// stay below the variant, since globals in one file are built in the order they are written.
const int g_levelVariantRegistered = RegisterGameVariant(&g_levelVariant);

// Consumes its event, to show that a scenario's message is queued all the same.
class cConsumingHandler : public Variant::cGameEventHandler
{
public:
    // Ties the handler to the scenario's event map under a name that only these tests use, so the
    // events of other tests do not reach it.
    cConsumingHandler() : cGameEventHandler("ScriptTestConsumed", cScriptedScenario::EventMap()) {}
    void Handle() override { result = EVENT_CONSUMED; }
};
// Defined at file scope, so the handler outlives each test that raises its event.
cConsumingHandler g_consumingHandler;

class ScriptedVariantTest : public ScriptTest
{
protected:
    // Returns a reference into the live progress, so a test can both read a counter and plant a
    // value before the next choice.
    int& Counter(eScriptCounter counter) { return game->GetProgress()->scriptCounters[counter]; }
    sGameProgress& Progress() { return *game->GetProgress(); }

    // The scenario's choice at a level start, as the game makes it.
    IZarunGameVariant* ChooseScenarioLevel(IZarunGameVariant* current = nullptr)
    {
        // Cleared before each choice, so a null afterwards means that this call chose no script
        // level, not that an old result was left.
        chosenLevel = nullptr;
        return cScriptedScenario::Get().ChooseLevelVariant(game.get(), current, &chosenLevel);
    }

    sScriptLevel* chosenLevel = nullptr;
};

TEST_F(ScriptedVariantTest, TheScenarioMovesOnByItsLevelRules)
{
    const struct
    {
        const char* name;
        const char* levels;
        // Has one entry fewer than the list of starts, because no play comes before the first
        // start.
        std::vector<int> glyphsWon;  // in the play before each later start
        // Index of the script level expected at each start. With repeat_count 3, starts 0, 1 and 2
        // are on level 0 and start 3 moves to level 1. With until_glyph 5 and one glyph a play,
        // the total reaches 5 before start 5, and the repeat count of 1 has no say. The last level
        // goes on repeating.
        std::vector<int> levelAtStart;
    } cases[] = {
        {"three plain levels, the last for ever", "<level/><level/><level/>", {0, 0, 0, 0}, {0, 1, 2, 2, 2}},
        {"repeat_count 3", R"(<level repeat_count="3"/><level/>)", {0, 0, 0, 0}, {0, 0, 0, 1, 1}},
        {"until_glyph 5 beats the repeat count", R"(<level until_glyph="5" repeat_count="1"/><level/>)",
         {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1}},
        {"need_glyph waits for a play that won one", R"(<level need_glyph="yes"/><level/>)", {0, 0, 1, 0},
         {0, 0, 0, 1, 1}},
        {"need_glyph and repeat_count 2", R"(<level need_glyph="1" repeat_count="2"/><level/>)", {1, 0, 1},
         {0, 0, 0, 1}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new name for each case, since a script already loaded under the same name would not be
        // read again.
        const std::string name = "machine" + std::to_string(n++);
        WriteScript(name, std::string("<scenario>") + c.levels + "</scenario>");
        ASSERT_NE(LoadScriptedScenario(name.c_str()), nullptr) << c.name;
        const sScript& script = cScriptedScenario::GetScript();
        // Counters left by the case before would be taken as progress in this one, so they are set
        // back along with glyphs and completed levels.
        Progress() = sGameProgress{};
        for (std::size_t start = 0; start < c.levelAtStart.size(); ++start) {
            if (start > 0) {
                // Stands in for a finished play: one more level completed and the glyphs won in
                // it. The first start skips this because nothing was played yet.
                ++Progress().levelsCompleted;
                Progress().glyphs += c.glyphsWon[start - 1];
            }
            // None of these levels names a variant, so the return value stays null and the choice
            // shows only in the script level.
            EXPECT_EQ(ChooseScenarioLevel(), nullptr) << c.name;
            EXPECT_EQ(Counter(SCRIPT_COUNTER_LEVEL), c.levelAtStart[start]) << c.name << ", start " << start;
            EXPECT_EQ(chosenLevel, script.GetLevel(c.levelAtStart[start])) << c.name << ", start " << start;
            // The counter keeps the glyph total as of this start, so the next start can work out
            // what the play in between has won.
            EXPECT_EQ(Counter(SCRIPT_COUNTER_GLYPHS), Progress().glyphs) << c.name;
        }
    }
}

TEST_F(ScriptedVariantTest, ABonusLevelCountsAsAPlayButNotAsAStart)
{
    WriteScript("bonus", R"(<scenario><level repeat_count="2"/><level/></scenario>)");
    ASSERT_NE(LoadScriptedScenario("bonus"), nullptr);
    ChooseScenarioLevel();
    EXPECT_EQ(Counter(SCRIPT_COUNTER_STARTS), 1);
    Progress().levelsCompleted = 1;
    Progress().glyphs = 4;
    // The variant passed in is already chosen for a bonus level, so the scenario hands it back and
    // names no script level.
    EXPECT_EQ(ChooseScenarioLevel(&g_levelVariant), &g_levelVariant);
    EXPECT_EQ(chosenLevel, nullptr);
    EXPECT_EQ(Counter(SCRIPT_COUNTER_PLAYS), 1);
    EXPECT_EQ(Counter(SCRIPT_COUNTER_STARTS), 1);
    // The 4 glyphs are not noted at a bonus start, and the counter keeps the value from the last
    // start the scenario made itself.
    EXPECT_EQ(Counter(SCRIPT_COUNTER_GLYPHS), 0);
    // The play after the bonus level is the second counted one: the scenario moves on.
    Progress().levelsCompleted = 2;
    ChooseScenarioLevel();
    // With repeat_count 2 the first level is used up after two plays, one of them the bonus level.
    EXPECT_EQ(Counter(SCRIPT_COUNTER_LEVEL), 1);
    // Starts are counted per script level: the move to the next level sets the count back, and
    // this start makes it 1.
    EXPECT_EQ(Counter(SCRIPT_COUNTER_STARTS), 1);
}

TEST_F(ScriptedVariantTest, CountersFromADamagedSaveAreBroughtBackIntoRange)
{
    WriteScript("two", R"(<scenario><level/><level/></scenario>)");
    ASSERT_NE(LoadScriptedScenario("two"), nullptr);
    const sScript& script = cScriptedScenario::GetScript();
    // Level 7 of two is held to the last index, 1, and level -3 to 0. Negative counts are raised
    // before the start is counted, so -9 starts become 1, while a count at INT_MAX stays there and
    // does not overflow.
    const struct
    {
        int level, plays, starts;
        int levelAfter, startsAfter;
    } cases[] = {
        {7, 0, 0, 1, 1}, {-3, 0, 0, 0, 1}, {0, -5, -9, 0, 1}, {1, INT_MAX, INT_MAX, 1, INT_MAX},
    };
    for (const auto& c : cases) {
        Progress().levelsCompleted = 0;
        Counter(SCRIPT_COUNTER_LEVEL) = c.level;
        Counter(SCRIPT_COUNTER_PLAYS) = c.plays;
        Counter(SCRIPT_COUNTER_STARTS) = c.starts;
        ChooseScenarioLevel();
        EXPECT_EQ(Counter(SCRIPT_COUNTER_LEVEL), c.levelAfter) << c.level;
        EXPECT_EQ(Counter(SCRIPT_COUNTER_STARTS), c.startsAfter) << c.level;
        EXPECT_GE(Counter(SCRIPT_COUNTER_PLAYS), 0) << c.level;
        EXPECT_EQ(chosenLevel, script.GetLevel(c.levelAfter)) << c.level;
    }
    EXPECT_NE(TakeLog().find("Scenario level 7 outside its 2 levels"), std::string::npos);

    // A scenario without levels keeps the current level variant and has no level text.
    WriteScript("none", "<scenario/>");
    ASSERT_NE(LoadScriptedScenario("none"), nullptr);
    // With no levels at all there is no index to hold the counter to, so the choice must not fetch
    // a level by it.
    Counter(SCRIPT_COUNTER_LEVEL) = 3;
    EXPECT_EQ(ChooseScenarioLevel(&g_levelVariant), &g_levelVariant);
    EXPECT_EQ(chosenLevel, nullptr);
    // Filled beforehand, so the nulls checked below show that the call clears both texts even when
    // it reports that there are none.
    sLevelText text{"x", "y"};
    EXPECT_EQ(cScriptedScenario::Get().GetLevelText(game.get(), &text), 1);
    EXPECT_EQ(text.title, nullptr);
    EXPECT_EQ(text.message, nullptr);
}

TEST_F(ScriptedVariantTest, ALevelNamesAVariantASetOrNothing)
{
    WriteScript("pool", R"(<variant_set><level variant="ScriptTestLevelVariant" title="drawn"/></variant_set>)");
    // The first level writes the registered variant's name in lower case, which still finds it
    // because names are interned without regard to case.
    WriteScript("chain", R"(<scenario>
      <level variant="scripttestlevelvariant"/><level variant="pool"/><level variant="NoSuchThing"/>
    </scenario>)");
    ASSERT_NE(LoadScriptedScenario("chain"), nullptr);
    const sScript& script = cScriptedScenario::GetScript();
    EXPECT_EQ(ChooseScenarioLevel(), &g_levelVariant);
    EXPECT_EQ(chosenLevel, script.GetLevel(0));

    Progress().levelsCompleted = 1;
    // The name belongs to a script here, so the set is loaded on demand and draws its only level,
    // whose own variant is the one returned.
    EXPECT_EQ(ChooseScenarioLevel(), &g_levelVariant);
    ASSERT_NE(chosenLevel, nullptr);
    EXPECT_EQ(chosenLevel->title, "drawn");  // the set's level replaces the scenario's
    EXPECT_EQ(chosenLevel, cScriptedVariantSet::GetScript().GetLevel(0));
    // The set serves a scenario that is not the game's variant: its draws are not counted.
    EXPECT_EQ(Counter(SCRIPT_COUNTER_STARTS), 1);

    Progress().levelsCompleted = 2;
    // An unknown name gives no variant, yet the script level is still chosen, so its texts and
    // overrides can take effect.
    EXPECT_EQ(ChooseScenarioLevel(), nullptr);
    EXPECT_EQ(chosenLevel, script.GetLevel(2));
}

TEST_F(ScriptedVariantTest, TheSetDrawsByWeight)
{
    WriteScript("weights", R"(<variant_set>
      <level title="a" variant="ScriptTestLevelVariant"/><level title="b" chances="1"/><level title="c" chances="2"/>
    </variant_set>)");
    ASSERT_NE(LoadScriptedVariantSet("weights"), nullptr);
    const sScript& script = cScriptedVariantSet::GetScript();
    // The expected choices fit one draw per level, where a level replaces the choice so far if its
    // draw is below its weight divided by the sum of weights up to it. The weights are 1 by
    // default, 1 and 2, so the limits are 1/1, 1/2 and 2/4. Draws of 0, 0.2 and 0.49 thus end on
    // the third level, and 0, 0 and 0.5 stay on the second because 0.5 is not below its limit.
    const struct
    {
        float draws[3];
        int chosen;
    } cases[] = {
        {{0.0f, 0.9f, 0.9f}, 0}, {{0.0f, 0.2f, 0.9f}, 1}, {{0.0f, 0.9f, 0.3f}, 2},
        {{0.0f, 0.2f, 0.49f}, 2}, {{0.0f, 0.0f, 0.5f}, 1}, {{0.99f, 0.99f, 0.0f}, 2},
    };
    for (const auto& c : cases) {
        // The queued numbers are used up in order, one for each level of the set.
        random.Queue({c.draws[0], c.draws[1], c.draws[2]});
        sScriptLevel* level = nullptr;
        IZarunGameVariant* variant = cScriptedVariantSet::Get().ChooseLevelVariant(game.get(), nullptr, &level);
        EXPECT_EQ(level, script.GetLevel(c.chosen)) << c.chosen;
        EXPECT_EQ(variant, c.chosen == 0 ? &g_levelVariant : nullptr);
    }
    // Over many draws the third level, of twice the weight, comes half of the time.
    int third = 0;
    // About 1000 hits are expected with a standard deviation near 22, so the margin of 100 either
    // way is wide enough not to fail by chance.
    for (int i = 0; i < 2000; ++i) {
        sScriptLevel* level = nullptr;
        cScriptedVariantSet::Get().ChooseLevelVariant(game.get(), nullptr, &level);
        third += level == script.GetLevel(2);
    }
    EXPECT_GT(third, 900);
    EXPECT_LT(third, 1100);
    // A level variant already chosen (a bonus level) stands; nothing is drawn.
    const int draws = random.draws;
    sScriptLevel* level = nullptr;
    EXPECT_EQ(cScriptedVariantSet::Get().ChooseLevelVariant(game.get(), &g_levelVariant, &level), &g_levelVariant);
    EXPECT_EQ(level, nullptr);
    EXPECT_EQ(random.draws, draws);
}

TEST_F(ScriptedVariantTest, WeightsOfZeroOrBelowAreNeverChosen)
{
    WriteScript("zeros", R"(<variant_set><level chances="0"/><level chances="-5"/><level chances="2"/></variant_set>)");
    WriteScript("nothing", R"(<variant_set><level chances="0"/><level chances="-1"/></variant_set>)");
    ASSERT_NE(LoadScriptedVariantSet("zeros"), nullptr);
    // A draw of 0 is the lowest possible and would win against any positive limit, so it is the
    // hardest test for the levels of weight zero and below.
    for (float draw : {0.0f, 0.5f, 0.99f}) {
        random.Queue({draw, draw, draw});
        sScriptLevel* level = nullptr;
        cScriptedVariantSet::Get().ChooseLevelVariant(game.get(), nullptr, &level);
        EXPECT_EQ(level, cScriptedVariantSet::GetScript().GetLevel(2)) << draw;
    }
    ASSERT_NE(LoadScriptedVariantSet("nothing"), nullptr);
    // A marker address that is compared but not read through. A null here could not tell an
    // untouched pointer from one that was set to null.
    sScriptLevel* unchanged = reinterpret_cast<sScriptLevel*>(&g_levelVariant);
    EXPECT_EQ(cScriptedVariantSet::Get().ChooseLevelVariant(game.get(), nullptr, &unchanged), nullptr);
    EXPECT_EQ(unchanged, reinterpret_cast<sScriptLevel*>(&g_levelVariant));
}

TEST_F(ScriptedVariantTest, ASetThatIsTheGameVariantCountsItsDraws)
{
    WriteScript("own_set", R"(<variant_set><game_params turns_per_level="30"/><level title="only"/></variant_set>)");
    // Loads the set by its name, makes it the game's variant and begins the first level, which is
    // where the first draw is counted.
    game->NewGame(GAME_TYPE_EASY, InternName("own_set"));
    ASSERT_EQ(game->GetGameVariant(), &cScriptedVariantSet::Get());
    EXPECT_EQ(game->GetSettings()->turnsPerLevel, 30);
    EXPECT_EQ(Counter(SCRIPT_COUNTER_STARTS), 1);
    ASSERT_NE(Level().scriptLevel, nullptr);
    EXPECT_EQ(Level().scriptLevel->title, "only");
    EnterPhase(PHASE_EXPLORE);
    game->AdvanceLevel();
    game->Update(0.01f);  // phase 0 begins the next level
    // The set now keeps the count itself. When it only serves a scenario's level, the scenario has
    // already counted the start and a second count would be wrong.
    EXPECT_EQ(Counter(SCRIPT_COUNTER_STARTS), 2);
}

TEST_F(ScriptedVariantTest, LevelTextFallsBackToMessageZeroThenToTheDefault)
{
    WriteScript("texts", R"(<scenario>
      <level title="T"><message repetition="1" text="one"/><message repetition="2" text="two"/></level>
      <level default_message="1"><message repetition="2" text="two"/></level>
      <level default_message="0"><message text="zero"/></level>
    </scenario>)");
    ASSERT_NE(LoadScriptedScenario("texts"), nullptr);
    const sScript& script = cScriptedScenario::GetScript();
    const char* const kNull = nullptr;
    const struct
    {
        // The second number is the repetition asked for. A missing one falls back to message 0:
        // level 0 has no text there and gives an empty string, while level 1 has a default_message
        // of 1 and gives null, which leaves the default text in place. Level 2 has a message 0 and
        // shows it for any missing repetition.
        int level, n;
        const char* message;
    } cases[] = {
        {0, 1, "one"}, {0, 2, "two"}, {0, 3, ""}, {0, 0, ""}, {0, -1, ""},
        {1, 2, "two"}, {1, 3, kNull}, {2, 5, "zero"}, {2, 0, "zero"},
    };
    for (const auto& c : cases) {
        sLevelText text;
        FillScriptLevelText(*script.GetLevel(c.level), c.n, &text);
        EXPECT_STREQ(text.title, c.level == 0 ? "T" : "") << c.level << " " << c.n;
        if (c.message == nullptr)
            EXPECT_EQ(text.message, nullptr) << c.level << " " << c.n;
        else
            EXPECT_STREQ(text.message, c.message) << c.level << " " << c.n;
    }
    // Through the scenario: the level state's script level and the start count.
    Level().scriptLevel = script.GetLevel(0);
    // The start count serves as the repetition, so the second start of a level shows its message
    // 2.
    Counter(SCRIPT_COUNTER_STARTS) = 2;
    sLevelText text;
    EXPECT_EQ(cScriptedScenario::Get().GetLevelText(game.get(), &text), 0);
    EXPECT_STREQ(text.message, "two");
    // Without a script level there is nothing to take a text from, which the return value 1
    // reports.
    Level().scriptLevel = nullptr;
    EXPECT_EQ(cScriptedScenario::Get().GetLevelText(game.get(), &text), 1);
}

TEST_F(ScriptedVariantTest, ASetServingAScenarioLevelBorrowsItsTexts)
{
    WriteScript("inner", R"(<variant_set>
      <level><message repetition="2" text="set two"/></level>
      <level title="Own" default_message="1"/>
    </variant_set>)");
    WriteScript("outer", R"(<scenario>
      <level variant="inner" title="Outer"><message text="outer zero"/><message repetition="1" text="outer one"/></level>
    </scenario>)");
    // Beginning the first level makes the scenario load the inner set, so the set's record is
    // filled before the reference to it is used.
    game->NewGame(GAME_TYPE_NORMAL, InternName("outer"));
    ASSERT_EQ(game->GetGameVariant(), &cScriptedScenario::Get());
    const sScript& set = cScriptedVariantSet::GetScript();
    ASSERT_EQ(set.name, InternName("inner"));
    // A text the set's level lacks is looked up in the scenario's level. At start 2 the set has
    // its own message, at start 1 only the outer level has one, and at start 3 neither has, so the
    // outer message 0 is shown. The second set level brings its own title but no messages, and its
    // default_message does not stop the borrowing.
    const struct
    {
        int setLevel, n;
        const char* title;
        const char* message;
    } cases[] = {
        {0, 2, "Outer", "set two"}, {0, 1, "Outer", "outer one"}, {0, 3, "Outer", "outer zero"},
        {1, 1, "Own", "outer one"}, {1, 4, "Own", "outer zero"},
    };
    for (const auto& c : cases) {
        // Placed by hand because the set draws its level at random and each case needs a certain
        // one.
        Level().scriptLevel = set.GetLevel(c.setLevel);
        Counter(SCRIPT_COUNTER_STARTS) = c.n;
        sLevelText text;
        EXPECT_EQ(game->GetLevelText(&text), 0);
        EXPECT_STREQ(text.title, c.title) << c.setLevel << " " << c.n;
        EXPECT_STREQ(text.message, c.message) << c.setLevel << " " << c.n;
    }
    // Without an outer level the set's own "default_message" decides.
    game->NewGame(GAME_TYPE_NORMAL, InternName("inner"));
    Level().scriptLevel = set.GetLevel(1);
    sLevelText text;
    EXPECT_EQ(game->GetLevelText(&text), 0);
    EXPECT_STREQ(text.title, "Own");
    EXPECT_EQ(text.message, nullptr);
}

TEST_F(ScriptedVariantTest, EventMessagesAreQueuedWhileTheScenarioIsInCharge)
{
    WriteScript("talk", R"(<scenario>
      <message event="EndTurn" text="Turn\nover"/>
      <message event="ScriptTestConsumed" text="eaten"/>
      <level/>
    </scenario>)");
    game->NewGame(GAME_TYPE_NORMAL, InternName("talk"));
    ASSERT_EQ(game->GetVariantInCharge(), &cScriptedScenario::Get());
    EnterPhase(PHASE_EXPLORE);
    // Starting the game and entering the phase may have queued texts of their own, and the
    // comparison below covers the whole list.
    portrayal.queued.clear();
    for (int turn = 0; turn < 3; ++turn)
        game->EndTurn(false);
    // One message for each of the three turns, with the written \n turned into a real line end,
    // unlike in titles.
    EXPECT_EQ(portrayal.queued, (std::vector<std::string>(3, "Turn\nover")));

    const int logSize = LogSize();
    game->RaiseEvent(InternName("ScriptTestConsumed"), -1, -1, 0, 0);
    EXPECT_EQ(portrayal.queued.back(), "eaten");
    EXPECT_EQ(LogSize(), logSize);  // consumed, yet its message was queued

    // A level variant in charge receives the events instead; no message is queued.
    Level().levelVariant = &g_levelVariant;
    portrayal.queued.clear();
    game->EndTurn(false);
    EXPECT_TRUE(portrayal.queued.empty());
    EXPECT_EQ(g_levelVariant.handled.back(), InternName("EndTurn"));
}

TEST_F(ScriptedVariantTest, NewAndContinuedGamesTakeTheScriptParameters)
{
    WriteScript("params", R"(<scenario><game_params turns_per_level="40" gather_troops_time="4.5"/><level/></scenario>)");
    // Leftovers that NewGame has to clear: a level counter still at 9 would point far outside this
    // script's single level.
    Progress().scriptCounters[0] = 9;
    Progress().scriptCounters[2] = 9;
    game->NewGame(GAME_TYPE_HARD, InternName("params"));
    EXPECT_EQ(game->GetSettings()->turnsPerLevel, 40);
    EXPECT_EQ(game->GetSettings()->gatherTroopsTime, 4.5f);
    // The level has its own copy of the settings, so the script's parameters must be in place
    // before the level is built.
    EXPECT_EQ(Level().settings.turnsPerLevel, 40);
    EXPECT_EQ(Counter(SCRIPT_COUNTER_LEVEL), 0);
    EXPECT_EQ(Counter(SCRIPT_COUNTER_PLAYS), 0);
    EXPECT_EQ(Counter(SCRIPT_COUNTER_STARTS), 1);

    // Plays the part of a value from an older save that no longer agrees with the script.
    game->GetSettings()->turnsPerLevel = 85;
    // Raises the event that Load raises, without a file: the scenario answers by laying its
    // parameters over the settings again, so 85 goes back to 40.
    game->RaiseEvent(GetGameEventNames().ContinueGame, -1, -1, 0, 0);
    EXPECT_EQ(game->GetSettings()->turnsPerLevel, 40);

    // A set's parameters live in the saved settings; continuing leaves them alone.
    WriteScript("set_params", R"(<variant_set><game_params turns_per_level="20"/><level/></variant_set>)");
    game->NewGame(GAME_TYPE_HARD, InternName("set_params"));
    EXPECT_EQ(game->GetSettings()->turnsPerLevel, 20);
    game->GetSettings()->turnsPerLevel = 85;
    game->RaiseEvent(GetGameEventNames().ContinueGame, -1, -1, 0, 0);
    EXPECT_EQ(game->GetSettings()->turnsPerLevel, 85);

    // Tutorial games have no game variant.
    game->NewGame(GAME_TYPE_TUTORIAL, InternName("params"));
    EXPECT_EQ(game->GetGameVariant(), nullptr);
    EXPECT_EQ(game->GetSettings()->turnsPerLevel, GetDefaultGameSettings().turnsPerLevel);
}
// Numbers beyond what the rules compute with are held in their ranges, and the levels play on (the
// sanitizers watch).
TEST_F(ScriptedVariantTest, HugeNumbersAreHeldInTheirRangesAndTheGamePlaysOn)
{
    // The first case tests one number alone, the second piles up several, including a NaN and a
    // float overflow. The names also serve as file names, so they must be valid script names.
    const struct
    {
        const char* name;
        const char* params;
    } cases[] = {
        {"initial_scarab_power", R"(initial_scarab_power="2000000000")"},
        {"huge_numbers", R"(initial_scarab_power_per_level="2000000000" turns_per_level="99999999999" )"
                         R"(population_limit="7e31" population_growth="1e39" gather_troops_time="nan" )"
                         R"(mining_bonus="2147483647" obelisk_power="2147483647")"},
    };
    for (const auto& c : cases) {
        const std::string script = std::string("<scenario><game_params ") + c.params + "/><level/></scenario>\n";
        // The same string goes to the reproducer check and into the script folder, so the two
        // cannot drift apart.
        ExpectReproducerFile(std::string("script/") + c.name + ".xml", script);
        WriteScript(c.name, script);
        game->NewGame(GAME_TYPE_INSANE, InternName(c.name));
        // Checked before play begins, so a number that slipped through is reported as such and not
        // as a later failure in the rules.
        EXPECT_TRUE(IsInRange(*game->GetSettings())) << c.name;
        cMTRandomNumberStream player(3);
        // Two levels at most, since the game may end earlier; the second one begins from the
        // progress that the first has built up with these numbers.
        for (int level = 0; level < 2 && game->GetGameOverState() == GAME_RUNNING; ++level) {
            RandomPolicy::PlayLevel(*game, player, 0.5f, 300);
            game->AdvanceLevel();
            game->Update(0.5f);
        }
    }
    // The script's huge value must have gone into the game's own settings and not into the shared
    // defaults.
    EXPECT_EQ(GetDefaultGameSettings().initialScarabPower, 95);
    // The other script was loaded in between, so this one is read again, and its 2000000000 is
    // held at 1000000.
    game->NewGame(GAME_TYPE_EASY, InternName("initial_scarab_power"));
    EXPECT_EQ(game->GetSettings()->initialScarabPower, 1000000);
}

// Map keys and level attributes asking for more than the generators can place are held to what fits on
// the largest map, and the levels play on.
TEST_F(ScriptedVariantTest, HugeMapKeysAndLevelAttributesAreHeldInTheirRanges)
{
    // One scenario carries all the numbers: the first level tries the map keys and the city
    // attributes, the second the attributes of another variant, one of them with a capital letter
    // in its name.
    const std::string script =
        R"(<scenario><level variant="MountainCity" mountain_cities="2000000000" chances="2000000000" )"
        R"(repeat_count="-3" bow="2000000000"><map hints="2000000000" mountains="-9" forests="2000000000" )"
        R"(cities_min="5000" cities_max="99999999999" saboteurs="2000000000" gems="2"/></level>)"
        R"(<level variant="Meteor" Turn_30="2000000000" meteors_per_tech="-5"/></scenario>)"
        "\n";
    ExpectReproducerFile("script/huge_map_keys.xml", script);
    WriteScript("huge_map_keys", script);
    ASSERT_EQ(game->NewGame(GAME_TYPE_NORMAL, InternName("huge_map_keys")), 0);
    const sScript& loaded = cScriptedScenario::GetScript();
    ASSERT_EQ(loaded.GetLevelCount(), 2);
    // These references point into the shared record, so no other scenario may be loaded while they
    // are in use.
    const sScriptLevel& first = *loaded.GetLevel(0);
    const sScriptLevel& second = *loaded.GetLevel(1);
    // Counts are held to 4096 and chances to 1000000, while "bow" has no such limit and keeps its
    // 2000000000. Mountains at -9 become -1, the mark of an unset word, so the default applies.
    // Both city limits are held to 4096, which leaves a range of 4096 - 4096 = 0. The meteors read
    // 0 although the fallback given is 1, so the attribute was kept and raised from -5.
    const struct
    {
        int value;
        int held;
    } cases[] = {
        {first.GetAttributeOr("mountain_cities", 0), 4096}, {first.GetAttributeOr("chances", 0), 1000000},
        {first.GetAttributeOr("repeat_count", 0), 0},       {first.GetAttributeOr("bow", 0), 2000000000},
        {second.GetAttributeOr("turn_30", 0), 4096},        {second.GetAttributeOr("meteors_per_tech", 1), 0},
        {first.mapOverrides.hints, 4096},                   {first.mapOverrides.mountains, -1},
        {first.mapOverrides.forests, 4096},                 {first.mapOverrides.citiesMin, 4096},
        {first.mapOverrides.citiesRange, 0},                {first.mapOverrides.saboteurs, 4096},
        {first.mapOverrides.gems, 2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].value, cases[i].held) << "case " << i;
    cMTRandomNumberStream player(5);
    // Playing on shows that the generators can place what the held numbers ask for, which the
    // table of values alone would not prove.
    for (int level = 0; level < 2 && game->GetGameOverState() == GAME_RUNNING; ++level) {
        RandomPolicy::PlayLevel(*game, player, 0.5f, 300);
        game->AdvanceLevel();
        // Begins the next level, so the map of the following script level is built from the held
        // numbers as well.
        game->Update(0.5f);
    }
}
}  // namespace
