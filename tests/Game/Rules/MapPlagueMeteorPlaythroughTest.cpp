/*
 * Plays one whole level under each listed variant with a random player, then checks the traces the
 * variant left on the map and in the event log. Each table row names a variant, a seed and
 * optional checks for the start and the end. The loop reseeds the streams, starts the game, runs
 * the start check, lets PlayLevel drive the level to its end and runs the end check. Because one
 * fixture serves every row, the streams are replaced before NewGame and the objects are cleared
 * before the next row.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Game/Rules/TurnPlagueVariants.h"
#include "RandomPolicy.h"
#include "VariantEffectsFixture.h"

namespace
{
class MapPlagueMeteorPlaythroughTest : public VariantEffectsTest
{
protected:
    // The careless player's moves and the frames, with the objects of the screen, until the level is
    // over; false when it never ends.
    bool PlayLevel(std::uint32_t seed)
    {
        // The player draws from a stream of its own, so choosing moves takes no numbers from the
        // fixture's streams.
        cMTRandomNumberStream player(seed);
        const float dt = 0.05f;
        // The cap is 40000 x 0.05 = 2000 units of game time; a level that gets stuck fails the
        // test instead of hanging it.
        for (int frame = 0; frame < 40000 && !RandomPolicy::IsLevelOver(*game); ++frame) {
            if (RandomPolicy::OffersMoves(*game))
                RandomPolicy::PlayMove(*game, player);
            game->Update(dt);
            RunObjects(1, dt);
        }
        // Asked again because the loop also stops when the frames run out.
        return RandomPolicy::IsLevelOver(*game);
    }

    size_t Count(const char* name) const { return Logged(name).size(); }

    int CountTiles(int type) const
    {
        int count = 0;
        for (int y = 0; y < game->GetTileMap()->GetHeight(); ++y)
            for (int x = 0; x < game->GetTileMap()->GetWidth(); ++x)
                count += game->GetTileMap()->GetTile(x, y)->type == type ? 1 : 0;
        return count;
    }
};

// One row of the table. A null function means there is nothing to check at that point; the loop
// tests for it, since calling an empty std::function throws.
struct sPlaythrough
{
    const char* variant;
    std::uint32_t seed;             // of the level's streams and the player's moves
    std::function<void()> atStart;  // on the map the level starts with
    std::function<void()> atEnd;    // when the level is over
};

TEST_F(MapPlagueMeteorPlaythroughTest, OneLevelUnderEachVariantPlaysToItsEnd)
{
    auto mountainCities = [this] {
        int count = 0;
        for (const sPoint& city : Map().GetLandmarks(LANDMARK_CITY))
            count += Tile(city.x, city.y).type == TILE_MOUNTAIN ? 1 : 0;
        return count;
    };
    // The tile counts follow from the shapes: a river two tiles wide across ten rows covers 20
    // tiles, and a four by four block covers 16.
    const sPlaythrough cases[] = {
        {"Island", 1,
         [this] {
             for (int x = 0; x < 10; ++x)
                 EXPECT_EQ(Tile(x, 0).type, TILE_ZARUN);
             // rfind with position 0 can match only at the start, so this is a prefix test that
             // leaves the rest of the image name open.
             EXPECT_EQ(Overlay(0, 0, 2).rfind("tile_nile_", 0), 0u);
         },
         nullptr},
        {"Nile", 2, [this] { EXPECT_GE(CountTiles(TILE_ZARUN), 20); }, nullptr},
        {"CentralZarun", 3, [this] { EXPECT_EQ(CountTiles(TILE_ZARUN), 16); }, nullptr},
        {"MountainCity", 10, [&] { EXPECT_EQ(mountainCities(), 1); }, nullptr},
        {"BloodPlague", 4, [this] { EXPECT_GE(CountTiles(TILE_ZARUN), 20); },
         [this] {
             for (const sGameEvent& gain : Logged("GainScarabPower"))
                 EXPECT_NE(Tile(gain.x, gain.y).type, TILE_ZARUN);
         }},
        {"FirstBornPlague", 5, nullptr,
         [this] {
             for (const sGameEvent& growth : Logged("GrowCity"))
                 EXPECT_LT(growth.amount, 1);
             EXPECT_GE(Count("FirstBornGrowCity"), 2u);
             // The events are expected in pairs, so an odd count means that one of a pair is
             // missing.
             EXPECT_EQ(Count("FirstBornGrowCity") % 2, 0u);
         }},
        {"LivestockPlague", 9, nullptr,
         [this] {
             EXPECT_GE(Count("FirstBornGrowCity"), 1u);
             // Each permitted growth ends as one of the two events: 7 permits with 5 GrowCity
             // leave 2 FirstBornGrowCity.
             EXPECT_EQ(Count("FirstBornGrowCity"), Count("PermitCityGrowth") - Count("GrowCity"));
         }},
        {"BoilsPlague", 6,
         [this] {
             for (const sCityItem& item : Map().GetCityItems())
                 EXPECT_NE(item.kind, ITEM_ADVISOR);
         },
         nullptr},
        {"DarknessPlague", 7, nullptr, [this] { EXPECT_GE(Count("CoverTileWithDarkness"), 1u); }},
        {"LocustPlague", 8, nullptr, [this] { EXPECT_GE(Count("DecayField"), 1u); }},
        {"Plague", 2, nullptr,
         [this] {
             const sPoint city = PlagueVariant::GetPlagueCity(game.get());
             EXPECT_TRUE(Tile(city.x, city.y).IsCityOrRuin()) << "a hidden city is a ruin by now";
             EXPECT_GE(Count("InfectCity"), 1u);
         }},
        {"Meteor", 11, nullptr, [this] { EXPECT_EQ(Count("MeteorStrike"), 9u); }},
        {"AngryGods", 11, nullptr,
         [this] {
             EXPECT_GE(Count("AcquireTech"), 1u);
             EXPECT_EQ(Count("MeteorStrike"), Count("AcquireTech"));
         }},
    };
    for (const sPlaythrough& c : cases) {
        SCOPED_TRACE(c.variant);
        // Each level draws its map, its moves and its swarms from streams of its own seed.
        random = cScriptedRandom(c.seed);
        presentationRandom = cMTRandomNumberStream(c.seed);
        game->NewGame(GAME_TYPE_NORMAL, InternName(c.variant));
        ASSERT_EQ(game->GetVariantName(), InternName(c.variant));
        // A failed ASSERT leaves the whole test, so the variants after this one are not played.
        ASSERT_FALSE(Map().GetLandmarks(LANDMARK_ENTRANCE).empty());
        ASSERT_FALSE(Map().GetLandmarks(LANDMARK_CAIRN).empty());
        if (c.atStart)
            c.atStart();
        ASSERT_TRUE(PlayLevel(c.seed));
        const std::vector<sGameEvent> endTurns = Logged("EndTurn");
        ASSERT_FALSE(endTurns.empty());
        EXPECT_EQ(endTurns.back().value, 0);
        // Holds on each pass only while the log contains the current level's events alone.
        EXPECT_EQ(Count("EndLevel"), 1u);
        if (c.atEnd)
            c.atEnd();
        ClearObjects();
    }
}
} // namespace
