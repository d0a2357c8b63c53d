/*
 * Checks how script files become the records that the rules read: text into numbers, names into
 * files, and XML elements into levels, messages and overrides. The first tests call the conversion
 * functions directly; the others write small files into a temporary folder, load them by name and
 * look at the resulting record. Scenarios and variant sets have one shared record each, which
 * stays until another script of its kind is loaded. The order of loads within a test therefore
 * matters, and a failed load must leave the record as it was.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "Game/Rules/LevelState.h"
#include "ScriptFixture.h"

namespace
{
TEST(ScriptConversionTest, IntegersFlagsAndFloats)
{
    const struct
    {
        const char* text;
        // Here yes, y and their longer forms count as 1, so "Y2" is 1 and not 2, while "12b" is
        // read as the number 12.
        int flagInt;  // level attributes and integer game parameters
        // Here words mean nothing: "yes" is 0. Both forms skip leading blanks, stop at the first
        // character that is not a digit and hold numbers that are too large at the integer limits.
        int plainInt; // map keys and repetitions
    } ints[] = {
        {"yes", 1, 0},      {"no", 0, 0},           {"Y2", 1, 0},         {"12b", 12, 12},
        {"  -7x", -7, -7},  {"+3", 3, 3},           {"", 0, 0},           {"b12", 0, 0},
        {"99999999999", INT_MAX, INT_MAX},          {"-99999999999", INT_MIN, INT_MIN},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(ConvertScriptFlagInt(c.text), c.flagInt) << c.text;
        EXPECT_EQ(ConvertScriptInt(c.text), c.plainInt) << c.text;
    }
    // The longest decimal number at the start counts: "3e" has no exponent digits and gives 3, and
    // "0x10" stops after its zero. Words for infinity and NaN give 0 and an overflow gives
    // FLT_MAX, so the result is finite in all these cases.
    const struct
    {
        const char* text;
        float value;
    } floats[] = {
        {"2.5x", 2.5f}, {" -.5", -0.5f}, {"1e3", 1000.0f}, {"3e", 3.0f}, {"7.", 7.0f},
        {"0x10", 0.0f}, {"inf", 0.0f},   {"nan", 0.0f},    {"abc", 0.0f}, {"1e999", FLT_MAX},
    };
    for (const auto& c : floats)
        EXPECT_EQ(ConvertScriptFloat(c.text), c.value) << c.text;
}

TEST(ScriptConversionTest, OnlyBackslashNBecomesALineEnd)
{
    // The C++ literal holds a backslash and the letter n as two characters, just as they would
    // stand in a script file.
    EXPECT_EQ(UnescapeNewlines("a\\nb"), "a\nb");
    EXPECT_EQ(UnescapeNewlines("a\\tb\\"), "a\\tb\\");
    // A backslash does not escape another one: of two before an n, the first stays and the second
    // forms the line end.
    EXPECT_EQ(UnescapeNewlines("\\\\n"), "\\\n");
}

TEST(ScriptNameTest, OnlyLettersDigitsUnderscoreAndHyphen)
{
    for (const char* good : {"cities", "up_the_nile", "Level-2", "X9"})
        EXPECT_TRUE(IsValidScriptName(good)) << good;
    // Separators, dots and colons are refused because the name becomes part of a file path, and
    // the last entry shows that letters beyond ASCII are refused too.
    for (const char* bad : {"", "../evil", "a/b", "a\\b", "a.b", "a b", "c:x", "\xc3\xa9t\xc3\xa9"})
        EXPECT_FALSE(IsValidScriptName(bad)) << bad;
    EXPECT_FALSE(IsValidScriptName(nullptr));
    // Length is limited as well: 201 letters are too many, though each letter is allowed.
    EXPECT_FALSE(IsValidScriptName(std::string(201, 'a').c_str()));
}

using ScriptLoadTest = ScriptTest;

TEST_F(ScriptLoadTest, ReadsEveryPartOfAScenario)
{
    // In a raw string the \n sequences reach the file as a backslash and an n, so the loader has
    // to turn them into line ends itself.
    WriteScript("full", R"(<?xml version="1.0"?>
<scenario title="The \n Title" abstract="Abstract" Title="ignored">
  <game_params glyphs_needed="yes" turns_per_level="40x" population_limit="250.5" road_cost="no" Obelisk_power="9" unknown="3"/>
  <message event="endturn" text="Line\none"/>
  <message event="EndTurn" text="Replaced"/>
  <message text="no event"/>
  <notes><level variant="Hidden"/></notes>
  <Level variant="WrongCase"/>
  <level variant="ArmedBarbarians" title="First" Chances="3" bow="yes" catapult="no" pike="Y2">
    <message repetition="1" text="one"/>
    <message text="zero\nlines"/>
    <message repetition="-1" text="negative"/>
    <message repetition="100000" text="huge"/>
    <map cities_min="2" mountains="3x" forests="1" gems="4"/>
    <game_params multi_horde_max="300" gather_troops_time="2.5"/>
    <extra><map cities_min="9"/></extra>
  </level>
  <level/>
</scenario>
<!-- after the root -->)");
    // The loader returns the one shared scenario object, so the pointer says that the load
    // succeeded and not which script is in it.
    ASSERT_EQ(LoadScriptedScenario("full"), &cScriptedScenario::Get());
    const sScript& script = cScriptedScenario::GetScript();
    EXPECT_EQ(script.name, InternName("full"));
    // Interned names ignore letter case, which is why comparing two pointers is enough here.
    EXPECT_EQ(cScriptedScenario::Get().GetName(), InternName("FULL"));
    const char* title = nullptr;
    const char* abstract = nullptr;
    EXPECT_EQ(cScriptedScenario::Get().GetTitle(&title, &abstract), 0);
    EXPECT_STREQ(title, "The \\n Title");  // titles keep what is written
    EXPECT_STREQ(abstract, "Abstract");

    // Game parameters use the flag conversion, so "yes" becomes 1, and "40x" on the next line
    // becomes 40.
    EXPECT_EQ(script.overrides.glyphsNeeded, 1);
    EXPECT_EQ(script.overrides.turnsPerLevel, 40);
    EXPECT_EQ(script.overrides.roadCost, 0);
    EXPECT_EQ(script.overrides.populationLimit, 250.5f);
    EXPECT_EQ(script.overrides.obeliskPower, sGameSettings::kUnsetInt);  // root keys are exact
    EXPECT_EQ(script.overrides.mapWidth, -1);
    EXPECT_EQ(script.overrides.mapHeight, -1);
    EXPECT_EQ(script.overrides.gatherTroopsTime, sGameSettings::kUnsetFloat);
    // Event names are interned, so "endturn" and "EndTurn" are one event, and the later message
    // replaces the earlier.
    EXPECT_EQ(script.GetMessage(InternName("EndTurn")), "Replaced");
    // The message without an event is dropped, and the two for the same event count as one.
    EXPECT_EQ(script.messages.Count(), 1);

    // The level inside the notes and the one written with a capital L do not count: only direct
    // children with the exact element name do.
    ASSERT_EQ(script.GetLevelCount(), 2);
    const sScriptLevel& level = *script.GetLevel(0);
    EXPECT_EQ(level.variant, InternName("ArmedBarbarians"));
    EXPECT_EQ(level.title, "First");
    // Starts at a value found nowhere in the script, so a call that reports success without
    // writing would be noticed.
    int value = -5;
    EXPECT_TRUE(level.GetAttribute("chances", &value));  // level attribute names ignore case
    EXPECT_EQ(value, 3);
    EXPECT_EQ(level.GetAttributeOr("BOW", 0), 1);
    EXPECT_TRUE(level.GetAttribute("catapult", &value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(level.GetAttributeOr("pike", 0), 1);
    // The variant has a field of its own and is not kept among the numeric attributes.
    EXPECT_FALSE(level.GetAttribute("variant", &value));
    EXPECT_FALSE(level.GetAttribute("helmet", &value));
    // The repetition is the index, and a missing one means 0, so the second message in the file
    // comes first. The repetitions -1 and 100000 are dropped and do not stretch the list.
    EXPECT_EQ(level.messages, (std::vector<std::string>{"zero\nlines", "one"}));
    // The 2 comes from the level's own map element; the 9 in the map nested under another element
    // is ignored.
    EXPECT_EQ(level.mapOverrides.citiesMin, 2);
    EXPECT_EQ(level.mapOverrides.mountains, 3);
    EXPECT_EQ(level.mapOverrides.forests, 1);
    EXPECT_EQ(level.mapOverrides.gems, 4);
    EXPECT_EQ(level.mapOverrides.citiesRange, -1);
    EXPECT_EQ(level.overrides.multiHordeMax, 300);
    EXPECT_EQ(level.overrides.gatherTroopsTime, 2.5f);
    EXPECT_EQ(level.overrides.turnsPerLevel, sGameSettings::kUnsetInt);

    // An element without attributes still makes a level, so it takes its place in the sequence.
    const sScriptLevel& empty = *script.GetLevel(1);
    EXPECT_EQ(empty.variant, nullptr);
    EXPECT_TRUE(empty.title.empty());
    EXPECT_EQ(empty.attributes.Count(), 0);
    EXPECT_EQ(script.GetLevel(2), nullptr);
    EXPECT_EQ(script.GetLevel(-1), nullptr);
    // The negative repetition is reported in the log and does not make the load fail.
    EXPECT_NE(TakeLog().find("repetition -1"), std::string::npos);
}

TEST_F(ScriptLoadTest, CitiesAndCitiesMaxSetTheCityWords)
{
    const struct
    {
        const char* attributes;
        int citiesMin;
        // Holds the maximum less the minimum. With only a maximum of 6 the minimum stays at -1,
        // which gives 6 - (-1) = 7; with a maximum of 8 and cities at 5 it is 3. The order of the
        // attributes makes no difference, and "cities" wins over "cities_min".
        int citiesRange;
    } cases[] = {
        {R"(cities_max="6" cities_min="2")", 2, 4},
        {R"(cities_max="6")", -1, 7},
        {R"(cities="5")", 5, 0},
        {R"(cities_max="8" cities="5")", 5, 3},
        {R"(cities="5" cities_max="8" cities_min="1")", 5, 3},
        {R"(hints="2")", -1, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs a new name, because a script whose name is already loaded is not read
        // again.
        const std::string name = "cities" + std::to_string(n++);
        WriteScript(name, std::string("<scenario><level><map ") + c.attributes + "/></level></scenario>");
        ASSERT_NE(LoadScriptedScenario(name.c_str()), nullptr) << c.attributes;
        const sMapParams& map = cScriptedScenario::GetScript().GetLevel(0)->mapOverrides;
        EXPECT_EQ(map.citiesMin, c.citiesMin) << c.attributes;
        EXPECT_EQ(map.citiesRange, c.citiesRange) << c.attributes;
    }
}

TEST_F(ScriptLoadTest, LevelOverridesApplyOnlyWhereSet)
{
    WriteScript("params", R"(<scenario>
      <level><map cities_max="6" hints="0" saboteurs="2"/><game_params road_cost="-3" population_growth="0.01"/></level>
      <level/>
    </scenario>)");
    ASSERT_NE(LoadScriptedScenario("params"), nullptr);
    const sScript& script = cScriptedScenario::GetScript();

    sMapParams params = GetDefaultMapParams();
    ApplyScriptLevelMapParams(*script.GetLevel(0), params);
    EXPECT_EQ(params.citiesMin, GetDefaultMapParams().citiesMin);  // word 1 was left at -1
    // Only the range was set, to 6 - (-1) = 7, and it is laid over the default while the minimum
    // keeps its own.
    EXPECT_EQ(params.citiesRange, 7);
    // Zero is a real setting and differs from the -1 of an unset word, so it replaces the default.
    EXPECT_EQ(params.hints, 0);
    EXPECT_EQ(params.saboteurs, 2);
    EXPECT_EQ(params.mountains, GetDefaultMapParams().mountains);

    sGameSettings settings = GetDefaultGameSettings();
    ApplyScriptLevelSettings(*script.GetLevel(0), settings);
    EXPECT_EQ(settings.roadCost, 0);  // no parameter turns a cost into a gift
    EXPECT_EQ(settings.populationGrowth, 0.01f);
    EXPECT_EQ(settings.turnsPerLevel, GetDefaultGameSettings().turnsPerLevel);

    // The second level sets nothing, so applying it must give back the defaults unchanged.
    sMapParams untouched = GetDefaultMapParams();
    ApplyScriptLevelMapParams(*script.GetLevel(1), untouched);
    EXPECT_EQ(untouched.citiesMin, GetDefaultMapParams().citiesMin);
    EXPECT_EQ(untouched.citiesRange, GetDefaultMapParams().citiesRange);
    EXPECT_EQ(untouched.hints, GetDefaultMapParams().hints);
    sGameSettings same = GetDefaultGameSettings();
    ApplyScriptLevelSettings(*script.GetLevel(1), same);
    EXPECT_EQ(same.roadCost, GetDefaultGameSettings().roadCost);
    EXPECT_EQ(same.populationLimit, GetDefaultGameSettings().populationLimit);
}

TEST_F(ScriptLoadTest, TheSameNameIsReadOnceAnotherNameReadsAgain)
{
    WriteScript("first", R"(<scenario title="one"/>)");
    WriteScript("second", R"(<scenario title="two"/>)");
    ASSERT_NE(LoadScriptedScenario("first"), nullptr);
    // The file changes on disk while its script is still loaded, which shows whether the next load
    // reads it again.
    WriteScript("first", R"(<scenario title="changed"/>)");
    ASSERT_NE(LoadScriptedScenario("FIRST"), nullptr);  // the same interned name
    EXPECT_EQ(cScriptedScenario::GetScript().title, "one");
    ASSERT_NE(LoadScriptedScenario("second"), nullptr);
    EXPECT_EQ(cScriptedScenario::GetScript().title, "two");
    // The script loaded in between took over the shared record, so this name counts as new and the
    // changed file is read.
    ASSERT_NE(LoadScriptedScenario("first"), nullptr);
    EXPECT_EQ(cScriptedScenario::GetScript().title, "changed");
    EXPECT_EQ(LoadScriptedScenario(nullptr), nullptr);
}

TEST_F(ScriptLoadTest, FilesAreFoundWithoutRegardToLetterCase)
{
    // Both the folder and the extension differ in case from what a plain path would use, so on a
    // case-sensitive file system the loader has to search for the file.
    folder.Write("scripts/MixedCase.XML", R"(<variant_set title="found"/>)");
    ASSERT_EQ(LoadScriptedVariantSet("mixedcase"), &cScriptedVariantSet::Get());
    EXPECT_EQ(cScriptedVariantSet::GetScript().title, "found");
}

TEST_F(ScriptLoadTest, FailedReadsLeaveTheLoadedScriptWhole)
{
    WriteScript("good", R"(<scenario title="good"><level variant="Nile"/></scenario>)");
    ASSERT_NE(LoadScriptedScenario("good"), nullptr);
    // The address is kept as well as the contents, because a record rebuilt with equal values
    // would still leave earlier pointers dangling.
    const sScriptLevel* level = cScriptedScenario::GetScript().GetLevel(0);

    WriteScript("broken", R"(<scenario title="broken"><level variant="x"></scenario>)");
    WriteScript("truncated", R"(<scenario title="truncated"><level>)");
    WriteScript("empty", "");
    WriteScript("wrongroot", R"(<variant_set title="set"/>)");
    WriteScript("nested", R"(<scripts><scenario title="nested"/></scripts>)");
    // This file really exists one folder above the scripts, so "../evil" has to fail because of
    // its name and not because nothing is there.
    folder.Write("evil.xml", R"(<scenario title="evil"/>)");
    for (const char* name : {"broken", "truncated", "empty", "wrongroot", "nested", "missing", "../evil", "Scripts/good"}) {
        EXPECT_EQ(LoadScriptedScenario(name), nullptr) << name;
        const sScript& script = cScriptedScenario::GetScript();
        EXPECT_EQ(script.name, InternName("good")) << name;
        EXPECT_EQ(script.title, "good") << name;
        ASSERT_EQ(script.GetLevelCount(), 1) << name;
        EXPECT_EQ(script.GetLevel(0), level) << name;  // the very record that levels point into
    }
    const std::string log = TakeLog();
    EXPECT_NE(log.find("broken.xml"), std::string::npos);
    EXPECT_NE(log.find("truncated.xml"), std::string::npos);
    // A file of the other kind is found as that kind.
    EXPECT_NE(LoadScriptedVariantSet("wrongroot"), nullptr);
    // The record for sets has just been filled, and the scenario's record is untouched by it.
    EXPECT_EQ(cScriptedScenario::GetScript().name, InternName("good"));
}

TEST_F(ScriptLoadTest, TheGameFindsScenariosThenVariantSets)
{
    WriteScript("scenario_a", R"(<scenario title="A"/>)");
    WriteScript("set_b", R"(<variant_set title="B"/>)");
    EXPECT_EQ(game->FindVariant(InternName("scenario_a")), &cScriptedScenario::Get());
    // The search tries this name as a scenario first. That attempt fails on the root element and
    // leaves the scenario loaded before in place, as the checks below confirm.
    EXPECT_EQ(game->FindVariant(InternName("set_b")), &cScriptedVariantSet::Get());
    EXPECT_EQ(game->FindVariant(InternName("no_such_script")), nullptr);
    // Both kinds stay loaded side by side.
    EXPECT_EQ(cScriptedScenario::GetScript().name, InternName("scenario_a"));
    EXPECT_EQ(cScriptedVariantSet::GetScript().name, InternName("set_b"));
}
}  // namespace
