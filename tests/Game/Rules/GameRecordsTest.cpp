/*
 * Pins the data layout and the basic rules behind a game. The settings tests read the default
 * record word by word, then push an overrides record through ClearOverrides and ApplyOverrides to
 * see which values are copied, held in range or ignored. The later tests use the rules fixture's
 * game object: they write progress, tutorial or tile state directly and then ask the game for the
 * value derived from it. The default settings record is shared by the whole process, so a test
 * that writes to it has to put back what a refill leaves alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <limits>

#include "Game/Globals/GameGlobals.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/GameSettings.h"
#include "RulesFixture.h"

namespace
{
// --- settings ---------------------------------------------------------------

std::uint32_t WordBits(const sGameSettings& settings, int word)
{
    std::uint32_t bits;
    // The copy goes through bytes, so int and float words can both be read as raw bits without
    // breaking the aliasing rules. Word 7, for example, starts at byte 28.
    std::memcpy(&bits, reinterpret_cast<const char*>(&settings) + 4 * word, 4);
    return bits;
}

TEST(GameSettingsTest, DefaultsInTheirWords)
{
    const sGameSettings& defaults = GetDefaultGameSettings();
    // The position in this list is the word number, so the order is part of the check: the 5 at
    // index 7 is roadCost, the word that the script key road_cost names.
    const std::int32_t ints[] = {10, 10, 0, 12, 50, 85, 1000, 5, 10, 95, 5, 3, 6, 700, 400, 600, 50};
    for (int word = 0; word < 17; ++word)
        EXPECT_EQ(WordBits(defaults, word), static_cast<std::uint32_t>(ints[word])) << word;
    const float floats[] = {0.0f, 10.0f, 400.0f, 0.003f};
    // Comparing bit patterns is stricter than comparing floats: -0.0f would not pass for 0.0f, and
    // 0.003f has to be the very same rounded value. Word 17 maps to floats[0] and word 20 to
    // floats[3].
    for (int word = 17; word < 21; ++word)
        EXPECT_EQ(WordBits(defaults, word), std::bit_cast<std::uint32_t>(floats[word - 17])) << word;
    EXPECT_EQ(WordBits(defaults, 21), 0u);
}

TEST(GameSettingsTest, TheDefaultRecordIsRefilledAtEveryCall)
{
    // The cast gives write access to the shared record itself, not to a copy, so the next call can
    // show which words it fills again and which it leaves.
    sGameSettings& defaults = const_cast<sGameSettings&>(GetDefaultGameSettings());
    defaults.roadCost = 99;
    defaults.reserved2 = 7;
    EXPECT_EQ(GetDefaultGameSettings().roadCost, 5);
    // Words 2 and 21 are left alone by the defaults.
    EXPECT_EQ(GetDefaultGameSettings().reserved2, 7);
    // No later call would reset this word, so a leftover 7 would break the test of the default
    // words if that ran afterwards in the same process.
    defaults.reserved2 = 0;
}

TEST(GameSettingsTest, ClearedOverridesHoldTheSentinelsAndChangeNothing)
{
    sGameSettings overrides{};
    // The map size and reserved21 get marker values first, to show that ClearOverrides leaves them
    // as they were.
    overrides.mapWidth = -1;
    overrides.mapHeight = -1;
    overrides.reserved21 = 1234;
    overrides.ClearOverrides();
    // Both sentinels stand for the same number: 0xFFFF0000 is -65536 as a signed int, and
    // 0xC7800000 below is -65536.0f.
    for (int word = 2; word <= 16; ++word)
        EXPECT_EQ(WordBits(overrides, word), 0xFFFF0000u) << word;
    for (int word = 17; word <= 20; ++word)
        EXPECT_EQ(WordBits(overrides, word), 0xC7800000u) << word;
    EXPECT_EQ(overrides.mapWidth, -1);
    EXPECT_EQ(overrides.reserved21, 1234);

    sGameSettings settings = GetDefaultGameSettings();
    settings.reserved21 = 77;
    const sGameSettings before = settings;
    settings.ApplyOverrides(overrides);
    // The whole record is compared, so this also shows that the -1 map size and the 1234 in
    // reserved21 were not taken over; the settings keep their own 77.
    EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0);
}

TEST(GameSettingsTest, SetOverridesAreCopiedAndNegativeOnesCountAsZero)
{
    sGameSettings overrides{};
    overrides.ClearOverrides();
    overrides.reserved21 = 5;
    overrides.turnsPerLevel = 40;
    overrides.populationLimit = 250.0f;
    // A negative value other than the sentinel counts as set. It therefore replaces the default
    // road cost of 5 with 0 instead of leaving the 5 in place.
    overrides.roadCost = -3;
    overrides.populationGrowth = -0.5f;
    overrides.gatherTroopsTime = 0.0f;
    sGameSettings settings = GetDefaultGameSettings();
    settings.ApplyOverrides(overrides);
    EXPECT_EQ(settings.turnsPerLevel, 40);
    EXPECT_EQ(settings.populationLimit, 250.0f);
    EXPECT_EQ(settings.roadCost, 0);
    EXPECT_EQ(settings.populationGrowth, 0.0f);
    EXPECT_EQ(settings.gatherTroopsTime, 0.0f);
    EXPECT_EQ(settings.glyphsNeeded, 12);
    EXPECT_EQ(settings.reserved21, 0);
    EXPECT_EQ(settings.mapWidth, 10);
}

TEST(GameSettingsTest, SetOverridesAreHeldInTheirRanges)
{
    sGameSettings overrides{};
    overrides.ClearOverrides();
    // The caps differ by field: the integers and populationLimit stop at 1000000, populationGrowth
    // at 1. The mining requirement sits exactly on its cap and must come through unchanged.
    overrides.initialScarabPower = 2000000000;
    overrides.turnsPerLevel = INT_MAX;
    overrides.miningRequirement = 1000000;
    overrides.populationLimit = 7e31f;
    overrides.populationGrowth = std::numeric_limits<float>::infinity();
    // NaN compares false with any bound, so a clamp made of plain comparisons can let it through.
    // The expected result is 0.
    overrides.gatherTroopsTime = std::numeric_limits<float>::quiet_NaN();
    sGameSettings settings = GetDefaultGameSettings();
    settings.ApplyOverrides(overrides);
    EXPECT_EQ(settings.initialScarabPower, 1000000);
    EXPECT_EQ(settings.turnsPerLevel, 1000000);
    EXPECT_EQ(settings.miningRequirement, 1000000);
    EXPECT_EQ(settings.populationLimit, 1000000.0f);
    EXPECT_EQ(settings.populationGrowth, 1.0f);
    EXPECT_EQ(settings.gatherTroopsTime, 0.0f);
}

TEST(GameSettingsTest, ScriptKeysNameTheirWords)
{
    // Words 0 and 21 have no key at all, which agrees with ClearOverrides resetting just words 2
    // to 20.
    EXPECT_EQ(GetGameSettingsWord(0).key, nullptr);
    EXPECT_STREQ(GetGameSettingsWord(2).key, "");
    EXPECT_STREQ(GetGameSettingsWord(7).key, "road_cost");
    EXPECT_EQ(GetGameSettingsWord(7).intField, &sGameSettings::roadCost);
    EXPECT_STREQ(GetGameSettingsWord(20).key, "population_growth");
    EXPECT_EQ(GetGameSettingsWord(20).floatField, &sGameSettings::populationGrowth);
    EXPECT_EQ(GetGameSettingsWord(21).key, nullptr);
}

// --- advisors ------------------------------------------------------------------

TEST(AdvisorTableTest, IdsAndNamesInRangeOnly)
{
    EXPECT_EQ(GetAdvisorId(0), nullptr);
    // Ids are compared as pointers, which works because interning gives equal names one address.
    // Valid advisors run from 1 to 6, and an index outside that gives a null id but the printable
    // name "None".
    EXPECT_EQ(GetAdvisorId(1), InternName("pilgrim"));
    EXPECT_EQ(GetAdvisorId(6), InternName("Engineer"));
    EXPECT_EQ(GetAdvisorId(7), nullptr);
    EXPECT_EQ(GetAdvisorId(-1), nullptr);
    EXPECT_STREQ(GetAdvisorDisplayName(1), "Mother Sepabee");
    EXPECT_STREQ(GetAdvisorDisplayName(4), "The General");
    EXPECT_STREQ(GetAdvisorDisplayName(0), "None");
    EXPECT_STREQ(GetAdvisorDisplayName(1000), "None");
}

// --- the game object -----------------------------------------------------------

using GameObjectTest = RulesTest;

TEST_F(GameObjectTest, InitialScarabPowerByGameTypeAndLevel)
{
    const struct
    {
        int type;
        int levels;
        int power;
    } cases[] = {
        {GAME_TYPE_NORMAL, 0, 150}, {GAME_TYPE_EASY, 0, 100},  {GAME_TYPE_INSANE, 10, 325},
        {GAME_TYPE_TUTORIAL, 0, 100}, {GAME_TYPE_HARD, 2, 205}, {GAME_TYPE_EASY, 10, 105},
        {-3, 0, 100},  // a damaged type takes the nearest row
        {9, 0, 250},
    };
    for (const auto& c : cases) {
        game->GetProgress()->gameType = c.type;
        game->GetProgress()->levelsCompleted = c.levels;
        EXPECT_EQ(game->GetInitialScarabPower(), c.power) << c.type << " " << c.levels;
    }
}

TEST_F(GameObjectTest, LevelDifficultyValue)
{
    sGameProgress& progress = *game->GetProgress();
    progress.gameType = GAME_TYPE_INSANE;
    progress.levelsCompleted = 2;
    progress.glyphs = 3;
    EXPECT_FLOAT_EQ(game->ComputeLevelDifficulty(), 36.2f);
    // Levels and glyphs stay as they were, so the drop from 36.2 to 2.5 comes from the game type
    // alone.
    progress.gameType = GAME_TYPE_TUTORIAL;
    EXPECT_FLOAT_EQ(game->ComputeLevelDifficulty(), 2.5f);
}

TEST_F(GameObjectTest, PauseAndResume)
{
    EXPECT_FALSE(game->IsPaused());
    // A resume with nothing to lower answers -1 and must not push the count below zero, or the
    // first pause after it would be swallowed.
    EXPECT_EQ(game->Resume(), -1);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(game->Pause(), 0);
    EXPECT_EQ(game->Pause(), 0);
    EXPECT_EQ(game->Resume(), 0);
    // Pauses nest: after two pauses, one resume still leaves the game paused, and the second one
    // lets it run.
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(game->Resume(), 0);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(game->Resume(), -1);
}

TEST_F(GameObjectTest, ANewGameAbsorbsTheResumesOwedByTheOldOne)
{
    game->Pause();
    game->Pause();
    // The two open pauses no longer hold the new game, but their resumes are still to come and are
    // remembered. The pause further down adds a third, and each of the three is answered with 1
    // instead of 0.
    game->NewGame(GAME_TYPE_TUTORIAL, nullptr);
    EXPECT_FALSE(game->IsPaused());
    game->Pause();  // an animation of the new game
    game->NewGame(GAME_TYPE_TUTORIAL, nullptr);
    // The three resumes owed by animations of abandoned games, then nothing.
    EXPECT_EQ(game->Resume(), 1);
    EXPECT_EQ(game->Resume(), 1);
    EXPECT_EQ(game->Resume(), 1);
    EXPECT_EQ(game->Resume(), -1);
    // A pause of the running game is lowered before any owed resume.
    game->NewGame(GAME_TYPE_TUTORIAL, nullptr);
    game->Pause();
    EXPECT_EQ(game->Resume(), 0);
}

TEST_F(GameObjectTest, ThePopupMenuPauseHoldsTheGameToo)
{
    PauseGame();
    EXPECT_TRUE(IsGamePaused());
    EXPECT_TRUE(game->IsPaused());
    PauseGame();
    // One call undoes both nested PauseGame calls.
    ResumeAllPauses();
    EXPECT_FALSE(IsGamePaused());
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(GameObjectTest, AdvisorRetiresAfterItsGlyphsOrLevels)
{
    sGameProgress& progress = *game->GetProgress();
    sGameProgress& joined = *game->GetAdvisorProgress();
    // Service is counted from the moment the advisor joined. Three glyphs or six levels end it,
    // while two glyphs with five levels do not. A tutorial game ignores service and looks at the
    // step, with 13 as the first that retires; the other game types ignore the step.
    const struct
    {
        int type;
        int advisor;
        int step;
        int glyphsServed;
        int levelsServed;
        bool retiring;
    } cases[] = {
        {GAME_TYPE_NORMAL, ADVISOR_NONE, 14, 9, 9, false},
        {GAME_TYPE_NORMAL, ADVISOR_SCOUT, 14, 2, 5, false},
        {GAME_TYPE_NORMAL, ADVISOR_SCOUT, 14, 3, 0, true},
        {GAME_TYPE_NORMAL, ADVISOR_SCOUT, 14, 0, 6, true},
        {GAME_TYPE_INSANE, ADVISOR_SCOUT, 14, 2, 0, true},  // one glyph less on insane
        {GAME_TYPE_TUTORIAL, ADVISOR_SCOUT, 12, 9, 9, false},
        {GAME_TYPE_TUTORIAL, ADVISOR_SCOUT, 13, 9, 9, true},
    };
    for (const auto& c : cases) {
        progress.gameType = c.type;
        progress.advisor = c.advisor;
        tutorial.step = c.step;
        // The starting totals are not zero, so a check on plain totals would fail: with two glyphs
        // served the total is 6, already past the limit of 3.
        joined.glyphs = 4;
        joined.levelsCompleted = 2;
        progress.glyphs = 4 + c.glyphsServed;
        progress.levelsCompleted = 2 + c.levelsServed;
        EXPECT_EQ(game->IsAdvisorRetiring(), c.retiring)
            << c.type << " " << c.advisor << " " << c.step << " " << c.glyphsServed << " " << c.levelsServed;
    }
}

TEST_F(GameObjectTest, AFreshGameHasALevelToRead)
{
    EXPECT_EQ(game->GetTileMap()->GetWidth(), 10);
    EXPECT_EQ(game->GetTileMap()->GetHeight(), 10);
    EXPECT_EQ(game->GetLevelState()->turnsLeft, 85);
    // The point (-1, -1) lies outside the map and means that no move has been made; the battle's
    // tileX uses -1 in the same way.
    EXPECT_EQ(game->GetLastMove(), (sPoint{-1, -1}));
    EXPECT_EQ(game->GetBattle()->tileX, -1);
    EXPECT_EQ(game->GetBattle()->log[0].name, nullptr);
    EXPECT_EQ(game->GetGameOverState(), GAME_RUNNING);
    EXPECT_EQ(game->GetVariantName(), nullptr);
    EXPECT_EQ(game->GetGameVariantName(), nullptr);
    EXPECT_EQ(game->GetEventLog().GetCount(), 1);
}

TEST_F(GameObjectTest, CityWeaponBonusOfFoundItems)
{
    cTileMap& map = Map();
    map.PlaceLandmark(2, 2, LANDMARK_CITY);
    for (int kind : {ITEM_SWORD, ITEM_SPEAR, ITEM_HAMMER, ITEM_GEM})
        map.AddCityItem(2, 2, kind);
    map.AddCityItem(2, 2, ITEM_SPOILS);  // found at once
    Tile(2, 2).value = 30.0f;
    Tile(2, 2).itemsFound = 2;
    EXPECT_FLOAT_EQ(game->GetCityWeaponBonus(2, 2), 1.0f + 1.5f + 0.5f);
    game->GetProgress()->advisor = ADVISOR_GENERAL;
    // The general lifts the same city from 3.0 to 4.0.
    EXPECT_FLOAT_EQ(game->GetCityWeaponBonus(2, 2), 4.0f);
    Tile(2, 2).value = 0.5f;  // an empty city fights with nothing
    EXPECT_EQ(game->GetCityWeaponBonus(2, 2), 0.0f);
    // The general is still the advisor here, so his bonus does not apply on its own to a tile
    // without a city.
    EXPECT_EQ(game->GetCityWeaponBonus(3, 3), 0.0f);
}
}  // namespace
