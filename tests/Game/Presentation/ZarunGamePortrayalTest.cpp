/*
 * Runs the portrayal frame by frame and checks what a frame does with game events, the zoom and
 * queued texts. Events raised on the game wait until Update reads them; each then plays the sound
 * of its name, runs the handler registered for that name and, depending on the handler's result,
 * goes on to the objects as a message. The fixture records each of these stations in a list, so
 * the tests compare names and their order. The zoom and hint tests work on the global portrayal
 * state, and the text tests watch the global message popup.
 */
#include "Game/Presentation/ZarunGamePortrayal.h"

#include <cstring>

#include "Game/Rules/EventHandlerRecord.h"
#include "PortrayalFixture.h"
#include "Util/FileStream.h"
#include "common/TempFolder.h"

namespace
{
// Handlers of made-up events, one per result.
std::vector<std::string> g_handled;

// Shared body of the handlers below: it notes the event's name and hands back the result that the
// handler stands for.
int Handle(const sGameEvent* event, int result)
{
    g_handled.emplace_back(event->name);
    return result;
}

const sEventHandlerRecord kGoOn{[](const sGameEvent* e) { return Handle(e, PORTRAYAL_GO_ON); },
                                InternName("TestGoOn")};
const sEventHandlerRecord kConsumed{[](const sGameEvent* e) { return Handle(e, PORTRAYAL_CONSUMED); },
                                    InternName("TestConsumed")};
const sEventHandlerRecord kStop{[](const sGameEvent* e) { return Handle(e, PORTRAYAL_STOP_READING); },
                                InternName("TestStop")};
// This record and the next share a name but differ in their result. Which of them ran shows in
// whether the event is passed on: this one would consume it.
const sEventHandlerRecord kReplaced{[](const sGameEvent* e) { return Handle(e, PORTRAYAL_CONSUMED); },
                                    InternName("TestReplaced")};
const sEventHandlerRecord kReplacement{[](const sGameEvent* e) { return Handle(e, PORTRAYAL_GO_ON); },
                                       InternName("TestReplaced")};

// Records the passed-on events that reach its object.
class cEventRecorder : public IObjectAgent
{
public:
    // Keeps the bare pointer, so the list has to live for as long as the agent can receive
    // messages.
    explicit cEventRecorder(std::vector<std::string>* seen) : m_seen(seen) {}
    int HandleMessage(IObject*, const sObjectMessage* message) override
    {
        // Objects receive other kinds of messages too; the type check is what makes the downcast
        // valid.
        if (message->type == GetZarunGameEventType())
            m_seen->emplace_back(static_cast<const sGameEventMessage*>(message)->name);
        return 0;
    }

private:
    std::vector<std::string>* m_seen;
};

class ZarunGamePortrayalTest : public PortrayalTest
{
protected:
    ZarunGamePortrayalTest()
    {
        // The order matters: kReplaced has to be registered before kReplacement for the
        // replacement to be seen.
        for (const sEventHandlerRecord* record : {&kGoOn, &kConsumed, &kStop, &kReplaced, &kReplacement})
            RegisterPortrayalHandler(record);
        // The list belongs to the whole program and still holds the names from the test before.
        g_handled.clear();
        portrayal.AttachGame(game.get());
        // Passed-on events go to objects, so an object with a recording agent is needed to see
        // them.
        const int listener = MakeSprite(0.0f, 0.0f);
        cObjectRef object(listener);
        object->AddAgent(new cEventRecorder(&passedOn));
    }

    // The four numbers are arbitrary; the tests here compare names alone.
    void Raise(const char* name) { game->RaiseEvent(InternName(name), 1, 2, 3, 4); }

    void SetPhase(int phase) { game->GetMutableLevelState()->phase = phase; }

    cZarunPortrayal portrayal;
    std::vector<std::string> passedOn;
};

TEST_F(ZarunGamePortrayalTest, EventsPlayTheirSoundRunTheirHandlerAndPassOnWhatIsNotConsumed)
{
    for (const char* name : {"TestGoOn", "TestConsumed", "Unhandled", "TestReplaced"})
        Raise(name);
    // Early enough although the event is already raised, because sounds are played when Update
    // reads the event. An event with neither sound nor handler is still passed on.
    sound.missing.insert("Unhandled");
    portrayal.Update(0.01f);
    EXPECT_EQ(sound.played, (std::vector<std::string>{"TestGoOn", "TestConsumed", "TestReplaced"}));
    EXPECT_EQ(g_handled, (std::vector<std::string>{"TestGoOn", "TestConsumed", "TestReplaced"}));
    EXPECT_EQ(passedOn, (std::vector<std::string>{"TestGoOn", "Unhandled", "TestReplaced"}))
        << "the later registration of a name replaces the earlier";
    portrayal.Update(0.01f);
    EXPECT_EQ(g_handled.size(), 3u) << "each event is read once";
}

TEST_F(ZarunGamePortrayalTest, AStopResultPassesTheEventOnAndLeavesTheRestForLaterFrames)
{
    // The first frame ends at the first TestStop, the second reads TestGoOn and ends at the second
    // TestStop, and the third reads the last event. A stop ends the frame's reading but loses
    // nothing.
    for (const char* name : {"TestStop", "TestGoOn", "TestStop", "TestGoOn"})
        Raise(name);
    portrayal.Update(0.01f);
    EXPECT_EQ(passedOn, std::vector<std::string>{"TestStop"});
    portrayal.Update(0.01f);
    EXPECT_EQ(passedOn, (std::vector<std::string>{"TestStop", "TestGoOn", "TestStop"}));
    portrayal.Update(0.01f);
    EXPECT_EQ(passedOn.size(), 4u);
}

TEST_F(ZarunGamePortrayalTest, NothingIsReadWhileTheGameIsPaused)
{
    game->Pause();
    Raise("TestGoOn");
    Raise("TestConsumed");
    // Two paused frames leave the events waiting in the queue; after Resume a single frame reads
    // both in their order.
    portrayal.Update(0.01f);
    portrayal.Update(0.01f);
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(g_handled.empty());
    game->Resume();
    portrayal.Update(0.01f);
    EXPECT_EQ(g_handled, (std::vector<std::string>{"TestGoOn", "TestConsumed"}));
}

TEST_F(ZarunGamePortrayalTest, TheZoomEasesLinearlyAndStaysAtItsTarget)
{
    sPortrayalState& state = GetPortrayalState();
    state.zoomCurrent = 1.0f;
    StartZoomIn();
    EXPECT_FLOAT_EQ(state.zoomDuration, 8.0f);
    // Zooming out starts from the zoom of the moment, not from the target of the zoom in that it
    // breaks off.
    state.zoomCurrent = 2.0f;
    StartZoomOut();
    EXPECT_FLOAT_EQ(state.zoomStart, 2.0f);
    // From 2 to 1 takes two seconds, so each half second takes off 0.25. The fifth step lies past
    // the end and must not go below the target.
    for (float expected : {1.75f, 1.5f, 1.25f, 1.0f, 1.0f}) {
        portrayal.Update(0.5f);
        EXPECT_FLOAT_EQ(state.zoomCurrent, expected);
    }
}

TEST_F(ZarunGamePortrayalTest, TheZoomFocusIsTheFocusObjectOutsideExplorationAndGathering)
{
    sPortrayalState& state = GetPortrayalState();
    state.zoomCurrent = 1.5f;
    state.zoomTarget = 2.0f;
    state.zoomFocusObject = MakeSprite(120.0f, 80.0f);
    struct sCase
    {
        int phase;
        bool focused;
    };
    for (const sCase& c : {sCase{0, false}, sCase{1, false}, sCase{3, false}, sCase{2, true}, sCase{5, true},
                           sCase{8, true}}) {
        SetPhase(c.phase);
        sZoomFocus focus;
        EXPECT_EQ(portrayal.GetZoomFocus(&focus), c.focused) << c.phase;
        EXPECT_FLOAT_EQ(focus.focusX, c.focused ? 120.0f : 0.0f) << c.phase;
        EXPECT_FLOAT_EQ(focus.targetZoom, c.focused ? 2.0f : 1.0f) << c.phase;
    }
    // A null pointer is allowed and asks only whether there is a focus. The phase is still 8 from
    // the last case, so the object decides: id 0 means none.
    EXPECT_TRUE(portrayal.GetZoomFocus(nullptr));
    state.zoomFocusObject = 0;
    EXPECT_FALSE(portrayal.GetZoomFocus(nullptr));
}

TEST_F(ZarunGamePortrayalTest, HintsAreCountedUpToTheFirstGap)
{
    cTempFolder folder;
    // Hint_4 comes from the other file but lands in the same table. Hint_3 is in neither, so
    // counting stops at 2 although Hint_4 can be found.
    folder.Write("Text/Portrayal.csv", "Name,Message\nGainAdvisorscout,Welcome\nHint_4,Fourth\n");
    // The table lives for the program; other tests load Hint_1 and Hint_2 only.
    folder.Write("Text/Hints.csv", "Name,Message\nHint_1,First\nHint_2,Second\n");
    SetTextTableRoot(folder.Path());
    // A leftover from an earlier level, to show that LoadTexts sets it back to zero.
    GetPortrayalState().barbarianHits = 7.0f;
    portrayal.LoadTexts();
    SetTextTableRoot({});
    EXPECT_EQ(GetPortrayalState().hintCount, 2);
    EXPECT_FLOAT_EQ(GetPortrayalState().barbarianHits, 0.0f);
    cMessageManager* table = portrayal.GetMessageTable();
    EXPECT_NE(table->FindEntry(InternName("GainAdvisorscout")), nullptr);
    EXPECT_NE(table->FindEntry(InternName("Hint_4")), nullptr);
}

TEST_F(ZarunGamePortrayalTest, QueuedTextsShowOneAFrameAndAModalOneHoldsTheNext)
{
    portrayal.QueueMessage("first");
    portrayal.QueueMessage("second");
    portrayal.Update(0.01f);
    ASSERT_TRUE(IsPopupOpen());
    EXPECT_STREQ(GetMessagePopup().GetText(), "first");
    EXPECT_EQ(GetPopupModalState(), 1);
    EXPECT_EQ(GetMessagePopup().GetRequest().anchorKind, POPUP_ANCHOR_BY_MODAL);
    // The modal popup is still open, so this frame must leave the second text in the queue.
    portrayal.Update(0.01f);
    EXPECT_STREQ(GetMessagePopup().GetText(), "first") << "the modal text holds the next";
    CloseAllPopups();
    portrayal.Update(0.01f);
    EXPECT_STREQ(GetMessagePopup().GetText(), "second");
}

TEST_F(ZarunGamePortrayalTest, FromTheLevelsEndQueuedTextsAreNotModalAndStandRaised)
{
    SetPhase(PHASE_LEVEL_END);
    // Both texts are queued in the level's end phase; neither blocks the other, and the second
    // replaces the first without anything being closed.
    portrayal.QueueMessage("well done");
    portrayal.QueueMessage("and again");
    portrayal.Update(0.01f);
    EXPECT_EQ(GetPopupModalState(), 0);
    EXPECT_EQ(GetMessagePopup().GetRequest().anchorKind, POPUP_ANCHOR_MAP_RAISED);
    EXPECT_FALSE(game->IsPaused());
    portrayal.Update(0.01f);
    EXPECT_STREQ(GetMessagePopup().GetText(), "and again") << "not modal: the next follows a frame later";
}

TEST_F(ZarunGamePortrayalTest, QueuedTextsAreCopied)
{
    char text[] = "from a script";
    portrayal.QueueMessage(text);
    // Both texts are 13 characters long, so the new one fits the array exactly.
    std::strcpy(text, "overwritten!!");
    portrayal.Update(0.01f);
    EXPECT_STREQ(GetMessagePopup().GetText(), "from a script");
    EXPECT_STREQ(GetMessagePopup().GetRequest().text, "from a script");
}

TEST_F(ZarunGamePortrayalTest, ANewGameAndALoadDropTheTextsOfTheGameBefore)
{
    cTempFolder folder;
    const std::string path = (folder / "saved.dat").string();
    game->NewGame(1, nullptr);
    {
        auto out = OpenFileOutputStream(path.c_str());
        ASSERT_EQ(game->Save(*out), 0);
    }
    game->Pause();  // keeps the pump from reading the new game's events

    portrayal.QueueMessage("of the old game");
    game->NewGame(1, nullptr);
    // Paused again after the new game, as after the load below. Queued texts are shown during a
    // pause all the same, so an empty screen here means that the text was dropped.
    game->Pause();
    portrayal.Update(0.01f);
    EXPECT_FALSE(IsPopupOpen());

    portrayal.QueueMessage("of the old game");
    auto in = OpenFileInputStream(path.c_str());
    ASSERT_EQ(game->Load(*in), 0);
    game->Pause();
    // Queued after the load, so it has to survive; it would come second if the old text were still
    // waiting.
    portrayal.QueueMessage("of the loaded game");
    portrayal.Update(0.01f);
    EXPECT_STREQ(GetMessagePopup().GetText(), "of the loaded game");
}
} // namespace
