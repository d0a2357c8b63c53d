/*
 * Checks how the game dispatches, logs and hands back events. A test variant in charge of the
 * level answers each event through its onEvent callback, and the answer decides whether the event
 * is logged and which values the raiser sees. The tests cover raises from inside a handler, the
 * bound on endless raising, the change of handler when the game ends and the cursors that read the
 * log. The scarab power test follows an answer through to the player's progress.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "RulesFixture.h"
#include "common/TempFolder.h"

namespace
{
class GameEventsTest : public RulesTest
{
protected:
    GameEventsTest() { Level().levelVariant = &variant; }

    // Interned, so the handlers can tell events apart by comparing pointers.
    const char* A = InternName("TestEventA");
    const char* B = InternName("TestEventB");
    const char* C = InternName("TestEventC");
    cTestVariant variant{"EventsTestLevelVariant"};
};

// An event raised by a handler waits until the current one is finished, so the log reads A, C, B
// although B and C were raised during A.
TEST_F(GameEventsTest, ANestedRaiseIsLoggedAfterAndKeepsItsOwnValuesForReadBack)
{
    sGameEvent nested{B, 1, 2, 3, 7};
    // Starts at a value that is none of the expected answers, to show that the nested raise did
    // return one.
    int nestedResult = -1;
    variant.onEvent = [&](IMutableZarunGame*, sGameEvent* event) {
        if (event->name == A) {
            event->value = 42;
            game->RaiseEvent(C, 0, 0, 0, 0);
            nestedResult = game->RaiseAndReadBack(nested);
        } else if (event->name == B) {
            event->value = 99;
        }
        return EVENT_HANDLED;
    };
    sGameEvent outer{A, -1, -1, 0, 1};
    EXPECT_EQ(game->RaiseAndReadBack(outer), EVENT_HANDLED);
    EXPECT_EQ(outer.value, 42);
    // The nested raiser reads its own values back, not those of the event being dispatched.
    EXPECT_EQ(nestedResult, EVENT_NO_HANDLER);
    // The nested raise returned before B was dispatched, so its raiser keeps 7, while the 99 set
    // later by the handler appears only in the log.
    EXPECT_EQ(nested.value, 7);
    EXPECT_EQ(LoggedNames(), (std::vector<std::string>{"TestEventA", "TestEventC", "TestEventB"}));
    EXPECT_EQ(Logged("TestEventB").at(0).value, 99);
    // The last event is the outer one with its changed value, even though C and B were handled
    // after it.
    EXPECT_EQ(game->GetLastEvent().name, A);
    EXPECT_EQ(game->GetLastEvent().value, 42);
    EXPECT_EQ(game->GetLastEventResult(), EVENT_HANDLED);
}

TEST_F(GameEventsTest, ConsumedEventsAreNotLoggedAndUnhandledOnesAreLoggedUnchanged)
{
    variant.onEvent = [&](IMutableZarunGame*, sGameEvent* event) {
        if (event->name == A) {
            event->value = 5;
            return EVENT_CONSUMED;
        }
        return event->name == B ? EVENT_HANDLED : EVENT_NO_HANDLER;
    };
    sGameEvent consumed{A, 1, 1, 1, 1};
    // Consumed is the one answer that keeps an event out of the log; without a handler it is still
    // logged with the values it was raised with.
    EXPECT_EQ(game->RaiseAndReadBack(consumed), EVENT_CONSUMED);
    sGameEvent unhandled{C, 4, 5, 6, 7};
    EXPECT_EQ(game->RaiseAndReadBack(unhandled), EVENT_NO_HANDLER);
    game->RaiseEvent(B, 0, 0, 0, 0);
    EXPECT_EQ(LoggedNames(), (std::vector<std::string>{"TestEventC", "TestEventB"}));
    const sGameEvent logged = Logged("TestEventC").at(0);
    EXPECT_EQ(logged.x, 4);
    EXPECT_EQ(logged.y, 5);
    EXPECT_EQ(logged.amount, 6);
    EXPECT_EQ(logged.value, 7);
}

TEST_F(GameEventsTest, AHandlerThatKeepsRaisingCannotLoopForEver)
{
    cTempFolder folder;
    const std::string logPath = (folder / "LOG.TXT").string();
    ReopenLogForTest(logPath.c_str());
    variant.onEvent = [&](IMutableZarunGame* g, sGameEvent* event) {
        // Two raises for each event handled make the backlog grow faster than it is worked off, so
        // only a limit on the events can end this.
        g->RaiseEvent(event->name, 0, 0, 0, 0);
        g->RaiseEvent(event->name, 0, 0, 0, 0);
        return EVENT_HANDLED;
    };
    game->RaiseEvent(A, 0, 0, 0, 0);
    // Leaves out the first event, so that the bounds apply to the raises made by the handler.
    const int logged = LogSize() - 1;
    EXPECT_GT(logged, 1000);
    EXPECT_LE(logged, 4096);
    // Moves the log to another file before the first one is read.
    ReopenLogForTest((folder / "after.txt").c_str());
    const std::string text = cTempFolder::Read(logPath);
    EXPECT_NE(text.find("TestEventA"), std::string::npos);
    EXPECT_EQ(text.find("TestEventA"), text.rfind("TestEventA"));  // one line, not one per dropped event
    // The queue is free again for the next raise.
    variant.onEvent = nullptr;
    // The handler is removed beforehand, since it would answer this event with raises of its own.
    game->RaiseEvent(B, 0, 0, 0, 0);
    EXPECT_EQ(LoggedNames().back(), "TestEventB");
}

TEST_F(GameEventsTest, WithTheGameOverEventsGoToTheGameVariant)
{
    // Static, because the registration is not undone here and the variant must outlive the test.
    static cTestVariant gameVariant("EventsTestGameVariant");
    RegisterGameVariant(&gameVariant);
    game->NewGame(GAME_TYPE_EASY, gameVariant.GetName());
    ASSERT_EQ(game->GetGameVariant(), &gameVariant);
    Level().levelVariant = &variant;
    EXPECT_EQ(game->GetVariantInCharge(), &variant);
    EXPECT_EQ(game->GetVariantName(), variant.GetName());
    // Forgets what was handled while the game was set up, so the count of one below belongs to A
    // alone.
    gameVariant.handled.clear();
    variant.handled.clear();
    game->RaiseEvent(A, 0, 0, 0, 0);
    EXPECT_EQ(variant.handled.size(), 1u);
    // A lost level ends the game when the level end is entered. The level's variant still receives
    // EndLevel; what follows goes to the game's variant.
    game->GetMutableLevelState()->outcome = OUTCOME_LOST;
    EnterPhase(PHASE_LEVEL_END);
    EXPECT_EQ(game->GetGameOverState(), GAME_LOST);
    game->RaiseEvent(B, 0, 0, 0, 0);
    EXPECT_EQ(gameVariant.handled.back(), B);
    EXPECT_EQ(variant.handled.back(), InternName("EndLevel"));  // "LoseGame" went to the game variant too
    EXPECT_EQ(game->GetVariantName(), gameVariant.GetName());
}

TEST_F(GameEventsTest, CursorsReadEveryEventOnceAndRestartAfterAClear)
{
    std::unique_ptr<IZarunGameEventStream> early(game->NewEventStream());
    // At the end a cursor returns null but stays usable: it delivers events logged afterwards.
    EXPECT_EQ(early->Next(), nullptr);
    game->RaiseEvent(A, 1, 0, 0, 0);
    const sGameEvent* first = early->Next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, A);
    EXPECT_EQ(early->Next(), nullptr);
    // Entries stay where they are while the log grows.
    for (int i = 0; i < 5000; ++i)
        game->RaiseEvent(B, i, 0, 0, 0);
    EXPECT_EQ(first->name, A);
    EXPECT_EQ(first->x, 1);

    std::unique_ptr<IZarunGameEventStream> late(game->NewEventStream());
    int count = 0;
    while (late->Next())
        ++count;
    // A new cursor starts at the oldest entry however late it is made: one A and 5000 B.
    EXPECT_EQ(count, 5001);

    // The cursors stand at different places, after 1 and 5001 entries. Both must return to the
    // start, or they would miss the first event of the new log.
    game->ClearEventLog();
    game->RaiseEvent(C, 0, 0, 0, 0);
    for (IZarunGameEventStream* cursor : {early.get(), late.get()}) {
        const sGameEvent* next = cursor->Next();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->name, C);
        EXPECT_EQ(cursor->Next(), nullptr);
    }
}

TEST_F(GameEventsTest, ScarabPowerFollowsTheHandlersAnswer)
{
    const char* gain = InternName("GainScarabPower");
    const struct
    {
        // Raised with 100 power, the event carries an amount of 10 and a total of 110. The power
        // is set to the total as the handler leaves it, so 500 replaces 110, while the gain is
        // counted from the amount and stays 10. A consumed event changes neither, whatever the
        // handler wrote into it.
        int result;
        int changedValue;  // 0: the handler leaves the event alone
        int power;
        int gained;
    } cases[] = {
        {EVENT_NO_HANDLER, 0, 110, 10},
        {EVENT_HANDLED, 0, 110, 10},
        {EVENT_HANDLED, 500, 500, 10},
        {EVENT_CONSUMED, 500, 100, 0},
    };
    for (const auto& c : cases) {
        variant.onEvent = [&](IMutableZarunGame*, sGameEvent* event) {
            if (event->name == gain && c.changedValue)
                event->value = c.changedValue;
            return c.result;
        };
        // Both are set back for each case, as they would otherwise add up from one to the next.
        game->GetProgress()->scarabPower = 100;
        Level().scarabGained = 0;
        game->GainScarabPower(10, 2, 3);
        EXPECT_EQ(game->GetProgress()->scarabPower, c.power) << c.result << " " << c.changedValue;
        EXPECT_EQ(Level().scarabGained, c.gained) << c.result << " " << c.changedValue;
    }
}

// The null variant takes the place of a missing one, so raising needs no check for null. It
// answers handled, and the event is logged as usual.
TEST_F(GameEventsTest, WithoutAnyVariantEveryEventCountsAsHandled)
{
    Level().levelVariant = nullptr;
    ASSERT_EQ(game->GetVariantInCharge(), cNullVariant::Get());
    sGameEvent event{A, 0, 0, 0, 3};
    EXPECT_EQ(game->RaiseAndReadBack(event), EVENT_HANDLED);
    EXPECT_EQ(LoggedNames(), (std::vector<std::string>{"TestEventA"}));
}
}  // namespace
