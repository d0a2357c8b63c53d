/*
 * Checks how rule variants are registered, chosen for a game and asked for their answers. Static
 * objects do the setup before any test runs: constructing a handler enters it in the variant's
 * event map under its event name, and the variant itself is then registered by name. A game
 * started with that name sends its events through the map, where a handler may change the event,
 * consume it or just count it. The remaining tests cover the registry's refusals, the neutral null
 * variant, and the order in which the game and level variants are asked for texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"

namespace
{
// A rule variant made the way the built-in ones are: a static event map and one handler class per event.
class DoublingVariant : public Variant::cBaseGameVariant
{
public:
    const char* GetName() override { return InternName("DoublingTestVariant"); }
    Variant::GameEventMap& GetEventMap() override { return EventMap(); }
    static Variant::GameEventMap& EventMap()
    {
        // The map is created on first use, so it exists by the time the first handler's
        // constructor needs it, whatever the order of static initialization.
        static Variant::GameEventMap map;
        return map;
    }
};

namespace DoublingVariant_EventMap
{
// Doubles every gain of followers.
class cGameEventHandler_GainFollowers : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_GainFollowers() : cGameEventHandler("GainFollowers", DoublingVariant::EventMap()) {}
    void Handle() override
    {
        lastGame = game;
        // The event is changed in place, so what is logged afterwards carries the doubled amount.
        event->amount *= 2;
    }
    IMutableZarunGame* lastGame = nullptr;
};
cGameEventHandler_GainFollowers g_gainFollowers;

// Consumes every "FreeMove".
class cGameEventHandler_FreeMove : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_FreeMove() : cGameEventHandler("FreeMove", DoublingVariant::EventMap()) {}
    // A consumed event does not reach the event log.
    void Handle() override { result = EVENT_CONSUMED; }
};
cGameEventHandler_FreeMove g_freeMove;

// Does nothing, which still counts as handled. Registered twice: the later one replaces the earlier.
class cGameEventHandler_EndTurn : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_EndTurn() : cGameEventHandler("EndTurn", DoublingVariant::EventMap()) {}
    // The result is left untouched, and its initial value is what the raiser gets back as
    // EVENT_HANDLED.
    void Handle() override { ++calls; }
    int calls = 0;
};
cGameEventHandler_EndTurn g_endTurnFirst;
// Objects in one source file are constructed in the order they are defined, so this one registers
// last and receives the events.
cGameEventHandler_EndTurn g_endTurnSecond;
}  // namespace DoublingVariant_EventMap

DoublingVariant g_doubling;
// This has to follow g_doubling, which must be constructed before its name can be asked for. The
// registry keeps the pointer rather than a copy, and 0 means accepted.
const int g_doublingRegistered = RegisterGameVariant(&g_doubling);

TEST(VariantRegistryTest, FindsNothingBeforeTheFirstRegistration)
{
    // A registry of its own starts empty, although the global one already holds the doubling
    // variant.
    cVariantRegistry registry;
    EXPECT_EQ(registry.Find(InternName("DoublingTestVariant")), nullptr);
    EXPECT_EQ(registry.Find(nullptr), nullptr);
}

TEST(VariantRegistryTest, ASecondVariantOfTheSameNameIsRefused)
{
    EXPECT_EQ(g_doublingRegistered, 0);
    DoublingVariant impostor;
    // The refusal also matters for lifetime: the impostor is a local, and a stored pointer to it
    // would dangle after this test.
    EXPECT_EQ(RegisterGameVariant(&impostor), 1);
    EXPECT_EQ(FindGameVariant(InternName("DoublingTestVariant")), &g_doubling);
    EXPECT_EQ(FindGameVariant(InternName("NoSuchTestVariant")), nullptr);
    cNullVariant nameless;
    EXPECT_EQ(RegisterGameVariant(&nameless), 1);
}

TEST(VariantRegistryTest, TheBonusLevelNameIsInterned)
{
    EXPECT_EQ(GetBonusLevelVariantName(), InternName("bonuslevel"));
}

TEST(NullVariantTest, AnswersNeutrally)
{
    cNullVariant* null = cNullVariant::Get();
    EXPECT_EQ(null->GetName(), nullptr);
    sGameEvent event{InternName("BeginTurn"), 0, 0, 0, 0};
    EXPECT_EQ(null->HandleEvent(nullptr, &event), EVENT_HANDLED);
    EXPECT_EQ(null->GenerateMap(nullptr, nullptr), 1);
    EXPECT_EQ(null->AdjustPathCost(nullptr, {0, 0}, {3, 4}, 25), 25);
    EXPECT_EQ(null->OnNewGame(nullptr, nullptr), 0);
    // Both texts start out non-null, so the test can tell that GetTitle clears them even though it
    // answers 1.
    const char* title = "x";
    const char* abstract = "y";
    EXPECT_EQ(null->GetTitle(&title, &abstract), 1);
    EXPECT_EQ(title, nullptr);
    EXPECT_EQ(abstract, nullptr);
    IZarunGameVariant* current = &g_doubling;
    EXPECT_EQ(null->ChooseLevelVariant(nullptr, current, nullptr), current);
}

using BaseGameVariantTest = RulesTest;

TEST_F(BaseGameVariantTest, HandlersChangeConsumeOrIgnoreEventsByName)
{
    game->NewGame(GAME_TYPE_NORMAL, InternName("DoublingTestVariant"));
    ASSERT_EQ(game->GetGameVariant(), &g_doubling);
    EXPECT_EQ(game->GetVariantName(), g_doubling.GetName());
    EXPECT_EQ(game->GetGameVariantName(), g_doubling.GetName());
    // Events logged before this position are left out of the checks below.
    const int from = LogSize();
    const int before = Level().followers;

    game->GainFollowers(5, 1, 1);
    EXPECT_EQ(DoublingVariant_EventMap::g_gainFollowers.lastGame, game.get());
    // The handler doubled the amount that is logged; the game's own count is not read back.
    EXPECT_EQ(Logged("GainFollowers", from).at(0).amount, 10);
    // Five followers were asked for: the log shows 10, but the level gains 5.
    EXPECT_EQ(Level().followers, before + 5);

    Tile(0, 0).flags |= TILE_REVEALED;
    EXPECT_EQ(game->PlayFreeMove(0, 0), 0);
    // Consuming the event hides it from the log but does not stop the move, which still returns 0
    // and is followed by one EnforceMapInvariants.
    EXPECT_TRUE(Logged("FreeMove", from).empty());
    EXPECT_EQ(Logged("EnforceMapInvariants", from).size(), 1u);

    sGameEvent endTurn{InternName("EndTurn"), 0, 0, -1, 3};
    EXPECT_EQ(game->RaiseAndReadBack(endTurn), EVENT_HANDLED);
    EXPECT_EQ(DoublingVariant_EventMap::g_endTurnFirst.calls, 0);
    EXPECT_EQ(DoublingVariant_EventMap::g_endTurnSecond.calls, 1);

    sGameEvent unhandled{InternName("BuildRoad"), 0, 0, 0, 0};
    EXPECT_EQ(game->RaiseAndReadBack(unhandled), EVENT_NO_HANDLER);
    // An event without a handler is still logged, unlike a consumed one.
    EXPECT_EQ(Logged("BuildRoad", from).size(), 1u);
}

TEST_F(BaseGameVariantTest, TutorialGamesHaveNoGameVariantAndTheDefaultNameIsUsedOnRequest)
{
    // The name is registered, yet a tutorial game drops it.
    game->NewGame(GAME_TYPE_TUTORIAL, InternName("DoublingTestVariant"));
    EXPECT_EQ(game->GetGameVariant(), nullptr);
    game->NewGame(GAME_TYPE_EASY, InternName("*default*"));
    EXPECT_EQ(game->GetGameVariant(), nullptr);
    game->SetDefaultVariantName(InternName("DoublingTestVariant"));
    // This is a plain literal in capitals, so the placeholder has to be matched by its text
    // without regard to case, not by its interned pointer.
    game->NewGame(GAME_TYPE_EASY, "*DEFAULT*");
    EXPECT_EQ(game->GetGameVariant(), &g_doubling);
    game->NewGame(GAME_TYPE_EASY, InternName("NoSuchTestVariant"));
    // An unknown name gives no variant at all; it does not fall back to the default set above.
    EXPECT_EQ(game->GetGameVariant(), nullptr);
}

TEST_F(BaseGameVariantTest, LevelTextsAskTheGameVariantThenTheLevelVariant)
{
    struct cTextVariant : cTestVariant
    {
        cTextVariant(const char* name, const char* text, int answer) : cTestVariant(name), text(text), answer(answer) {}
        int GetLevelText(IMutableZarunGame*, sLevelText* level) override
        {
            level->title = text;
            return answer;
        }
        const char* text;
        int answer;
    };
    // Registered variants are static because the registry holds on to their addresses after the
    // test ends. The level variant below is never registered and can be a local.
    static cTextVariant silent("LevelTextSilentVariant", nullptr, 1);
    static cTextVariant speaking("LevelTextSpeakingVariant", "Game", 0);
    RegisterGameVariant(&silent);
    RegisterGameVariant(&speaking);
    cTextVariant level("LevelTextLevelVariant", "Level", 0);

    sLevelText text;
    EXPECT_EQ(game->GetLevelText(&text), 1);  // nobody
    game->NewGame(GAME_TYPE_EASY, silent.GetName());
    Level().levelVariant = &level;
    // The silent variant answers 1, meaning it has no text, so the level variant is asked next and
    // its title replaces the null one.
    EXPECT_EQ(game->GetLevelText(&text), 0);
    EXPECT_STREQ(text.title, "Level");
    game->NewGame(GAME_TYPE_EASY, speaking.GetName());
    Level().levelVariant = &level;
    EXPECT_EQ(game->GetLevelText(&text), 0);
    // The game variant answered 0, which ends the search; had the level variant been asked as
    // well, the title would read "Level".
    EXPECT_STREQ(text.title, "Game");
    EXPECT_EQ(text.message, nullptr);
}
}  // namespace
