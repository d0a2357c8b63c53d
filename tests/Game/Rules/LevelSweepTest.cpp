// Levels started at a late level count over many seeds: every level of the data set's scripts, and every
// built-in variant with its map parameters pushed to their limits, must start playable.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <string>

#include "DataSetFixture.h"
#include "Game/Rules/GameProgress.h"
#include "PinnedScriptLevel.h"
#include "PlayableLevel.h"
#include "VariantFixture.h"

namespace
{
constexpr int kLateLevel = 11;
constexpr int kGlyphsWon = 3;
constexpr int kLastMapLesson = 11;

bool AsksForCities(const sScriptLevel& level)
{
    const sMapParams& defaults = GetDefaultMapParams();
    const sMapParams& map = level.mapOverrides;
    const int least = map.citiesMin >= 0 ? map.citiesMin : defaults.citiesMin;
    const int range = map.citiesRange >= 0 ? map.citiesRange : defaults.citiesRange;
    return least > 0 || range > 0;
}

// Starts a level once per seed, each time as the level after kLateLevel - 1 completed levels, and gives
// the broken promises of the first failing seeds. The level is the pinned one; a tutorial game has no
// game variant and plays the tutorial's lesson.
std::string SweepLevelStarts(cZarunGame& game, int gameType, bool citiesAsked, unsigned seeds)
{
    sGameGlobals& globals = GetGameGlobals();
    IRandomNumberStream* const previous = globals.randomStreams[0];
    game.NewGame(gameType, PinnedScriptLevel().GetName());
    std::ostringstream failures;
    int failed = 0;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        cMTRandomNumberStream rules(seed);
        globals.randomStreams[0] = &rules;
        sGameProgress& progress = *game.GetProgress();
        progress.levelsCompleted = kLateLevel - 1;
        progress.glyphs = kGlyphsWon;
        progress.letters = 0;
        game.AdvanceLevel();
        std::string broken = PlayableLevel::EnterExplorePhase(game) ? PlayableLevel::Broken(game, citiesAsked)
                                                                    : "never reaches the exploring phase\n";
        if (!broken.empty() && failed++ < 3)
            failures << "seed " << seed << ": " << broken;
    }
    globals.randomStreams[0] = previous;
    if (failed > 0)
        failures << failed << " of " << seeds << " seeds\n";
    return failures.str();
}

using DataSetLevelsTest = DataSetTest;

TEST_F(DataSetLevelsTest, EveryLevelOfEveryScriptStartsPlayableInEveryGameType)
{
    constexpr unsigned kSeeds = 64;
    const std::set<const char*> variantSets = ScriptNames("variant_set");
    ForEachScript([&](const std::string&, const char* name, const sScript* script) {
        ASSERT_NE(script, nullptr) << name;
        for (int index = 0; index < script->GetLevelCount(); ++index) {
            sScriptLevel* level = script->GetLevel(index);
            // A scenario level that names a set plays that set's levels, which are swept with the set.
            if (level->variant != nullptr && variantSets.count(level->variant) != 0)
                continue;
            PinnedScriptLevel().Pin(level, &script->overrides);
            for (int type = GAME_TYPE_EASY; type <= GAME_TYPE_INSANE; ++type) {
                SCOPED_TRACE(testing::Message() << name << " level " << index << " \"" << level->title
                                                << "\", game type " << type);
                EXPECT_EQ(SweepLevelStarts(*game, type, AsksForCities(*level), kSeeds), "");
            }
        }
    });
}

// Every built-in variant and the classic rules (no variant).
constexpr const char* kVariants[] = {
    nullptr,           "AngryGods",      "ArmedBarbarians", "BarbarianFort",   "BloodPlague",
    "BoilsPlague",     "BonusLevel",     "CapitalAndFort",  "CapitalCity",     "CentralZarun",
    "DarknessPlague",  "FirstBornPlague", "Island",         "LivestockPlague", "LocustPlague",
    "Meteor",          "MountainCity",   "Nile",            "Plague",
};
// One variant for each map generator: the others leave the map to the game's random map or, as
// "CapitalAndFort" does, to one of these.
constexpr const char* kMapGenerators[] = {
    nullptr, "BarbarianFort", "BonusLevel", "CentralZarun", "Island", "MountainCity", "Nile",
};

enum eCityRoom
{
    CITIES_FIT,
    CITIES_FIT_BUT_ON_THE_ISLAND,  // its ring of water covers a map two tiles across
    NO_CITY_FITS,                  // the zarun band leaves no desert a city may stand on
};

struct sLimitCase
{
    const char* what;
    int width, height;
    int mountains, minesMax, mountainCities;
    int cities;  // -1: the default count
    eCityRoom cityRoom;
    unsigned seeds;
};

class VariantLimitsTest : public VariantTest
{
protected:
    // Every variant of the list starts each case's level playable in every seed.
    template <std::size_t N> void Sweep(const sLimitCase& c, const char* const (&variants)[N])
    {
        UseMapSize(c.width, c.height);
        for (const char* variant : variants) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << (variant ? variant : "no variant"));
            AskFor(c, variant);
            EXPECT_EQ(SweepLevelStarts(*game, GAME_TYPE_NORMAL, AsksForCities(c, variant), c.seeds), "");
        }
    }

    void UseMapSize(int width, int height)
    {
        sGameSettings settings = GetDefaultGameSettings();
        settings.mapWidth = width;
        settings.mapHeight = height;
        game = std::make_unique<cZarunGame>(settings);
        GetGameGlobals().game = game.get();
    }

    // The script level that asks the variant for the case's map.
    void AskFor(const sLimitCase& c, const char* variant)
    {
        level = sScriptLevel();
        level.variant = variant ? InternName(variant) : nullptr;
        level.mapOverrides.mountains = c.mountains;
        level.mapOverrides.minesMax = c.minesMax;
        if (c.cities >= 0) {
            level.mapOverrides.citiesMin = c.cities;
            level.mapOverrides.citiesRange = 0;
        }
        level.attributes.Set(InternName("mountain_cities"), c.mountainCities);
        PinnedScriptLevel().Pin(&level, nullptr);
    }

    // Where a city fits: the bonus level always asks for one, the others as the case says.
    static bool AsksForCities(const sLimitCase& c, const char* variant)
    {
        const std::string name = variant ? variant : "";
        if (c.cityRoom == NO_CITY_FITS || (c.cityRoom == CITIES_FIT_BUT_ON_THE_ISLAND && name == "Island"))
            return false;
        return c.cities != 0 || name == "BonusLevel";
    }

    sScriptLevel level;
};

// Counts no attempt can meet: the attempts give up on the level's own counts and lower them.
TEST_F(VariantLimitsTest, EveryMapGeneratorStartsPlayableWhenTheCountsCrowdTheMap)
{
    const sLimitCase cases[] = {
        {"four ranges and six mines", 10, 10, 4, 6, 3, -1, CITIES_FIT, 1},
        {"every count at its highest", 10, 10, INT_MAX, INT_MAX, INT_MAX, INT_MAX, CITIES_FIT, 1},
        {"many mountain cities", 10, 10, 2, 100, 12, -1, CITIES_FIT, 3},
    };
    for (const sLimitCase& c : cases)
        Sweep(c, kMapGenerators);
}

TEST_F(VariantLimitsTest, EveryMapGeneratorStartsPlayableOnTheLargestAndTheNarrowestMaps)
{
    const sLimitCase cases[] = {
        {"the largest map", 64, 64, 40, 1000, 20, -1, CITIES_FIT, 1},
        {"the smallest square map with room for every promise", 4, 4, 1, 100, 1, -1, CITIES_FIT, 2},
        {"one row", 64, 1, 1, 100, 1, -1, CITIES_FIT_BUT_ON_THE_ISLAND, 2},
        {"two columns", 2, 64, 1, 100, 1, -1, CITIES_FIT_BUT_ON_THE_ISLAND, 2},
    };
    for (const sLimitCase& c : cases)
        Sweep(c, kMapGenerators);
}

// The variants' own rules at the level's start also meet maps without mountains or cities.
TEST_F(VariantLimitsTest, EveryVariantStartsPlayableOnMapsWithoutCountsOrRoom)
{
    const sLimitCase cases[] = {
        {"no mountains, no mines, no cities", 10, 10, 0, 0, 0, 0, CITIES_FIT, 3},
        {"three by three", 3, 3, 1, 100, 1, -1, NO_CITY_FITS, 2},
        {"two by two", 2, 2, 1, 100, 1, -1, NO_CITY_FITS, 2},
    };
    for (const sLimitCase& c : cases)
        Sweep(c, kVariants);
}

TEST_F(VariantLimitsTest, EveryTutorialLessonStartsPlayable)
{
    constexpr int kLessonWithoutCities = 9;
    tutorial.mode = TUTORIAL_GAME;
    for (const auto& [width, height] : {std::pair{10, 10}, std::pair{4, 4}, std::pair{64, 64}}) {
        UseMapSize(width, height);
        for (int step = 0; step <= kLastMapLesson; ++step) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << ", lesson " << step);
            tutorial.step = step;
            EXPECT_EQ(SweepLevelStarts(*game, GAME_TYPE_TUTORIAL, step != kLessonWithoutCities, 3), "");
        }
    }
}
} // namespace
