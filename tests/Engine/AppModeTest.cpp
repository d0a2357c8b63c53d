/*
 * Tests the stack of application modes by the order of the calls it makes. The recording modes and
 * the recording texture service write into one shared list, so a single comparison covers leaving,
 * releasing textures and entering. A request only takes effect in the next Update, so most tests
 * pair a Request with Apply, which runs that update and returns the calls without the modes' own
 * updates. The last test uses the engine's textures instead of the recorder.
 */
#include "Engine/AppMode.h"

#include "Engine/FrameServices.h"
#include "Graphics/d3dtextr.h"
#include "Objects/ObjectDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

// Notes each release of the textures in the list the modes write to, which makes its place among
// their calls testable.
class cRecordingTextures : public IFrameTextures
{
public:
    explicit cRecordingTextures(Calls& calls) : m_calls(calls) {}
    void InvalidateAll() override { m_calls.push_back("textures"); }
    void DumpStatistics(bool) override {}

private:
    Calls& m_calls;
};

class cCountingObjectDB : public cObjectDB
{
public:
    // Keeps the time steps and updates no real objects; the size of the list tells how often it
    // was called.
    int UpdateObjects(float dt) override
    {
        updates.push_back(dt);
        return 0;
    }
    std::vector<float> updates;
};

// Records every call; Suspend and Resume are its own unless it keeps the defaults.
class cRecordingMode : public IAppMode
{
public:
    // With ownSuspendResume false the calls go on to IAppMode, so a test sees what its defaults
    // do.
    cRecordingMode(std::string name, Calls& calls, bool ownSuspendResume = true)
        : m_name(std::move(name)), m_calls(calls), m_own(ownSuspendResume)
    {
    }
    int Update(float dt) override
    {
        // Cut to four characters to keep the expected texts short: 0.25 is recorded as 0.25 and
        // not 0.250000.
        m_calls.push_back(m_name + ".Update(" + std::to_string(dt).substr(0, 4) + ")");
        return updateResult;
    }
    int Draw() override { return 0; }
    void Enter() override
    {
        // Recorded before onEnter runs, so that anything the callback causes comes later in the
        // list.
        m_calls.push_back(m_name + ".Enter");
        if (onEnter)
            onEnter();
    }
    void Leave() override { m_calls.push_back(m_name + ".Leave"); }
    void Suspend() override
    {
        if (!m_own)
            return IAppMode::Suspend();
        m_calls.push_back(m_name + ".Suspend");
    }
    void Resume() override
    {
        if (!m_own)
            return IAppMode::Resume();
        m_calls.push_back(m_name + ".Resume");
    }
    IObjectDB* GetObjectDB() override { return objects; }

    int updateResult = 0;
    IObjectDB* objects = nullptr;
    std::function<void()> onEnter;

private:
    std::string m_name;
    Calls& m_calls;
    bool m_own;
};

class AppModeStackTest : public testing::Test
{
protected:
    void SetUp() override { SetFrameTextures(&textures); }
    // The service is a member of the fixture and must not stay installed once the test is over.
    void TearDown() override { SetFrameTextures(nullptr); }

    // Carries out the pending request and returns the calls it made.
    Calls Apply()
    {
        // Drops calls from earlier steps, so the result belongs to this update alone.
        calls.clear();
        stack.Update(0.0f);
        Calls made;
        // The current mode is updated in the same call; leaving that out lets an update without a
        // mode change compare equal to an empty list.
        for (const std::string& call : calls)
            if (call.find(".Update") == std::string::npos)
                made.push_back(call);
        return made;
    }

    // Declared first because the textures and modes below hold references to it, and so it is
    // destroyed after them.
    Calls calls;
    cRecordingTextures textures{calls};
    cAppModeStack stack;
    cRecordingMode a{"A", calls}, b{"B", calls}, c{"C", calls};
};

TEST_F(AppModeStackTest, ReplaceLeavesTheOldModeBeforeTheNewOneEnters)
{
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    EXPECT_EQ(Apply(), (Calls{"textures", "A.Enter"}));
    stack.Request(MODE_TRANSITION_REPLACE, &b);
    EXPECT_EQ(stack.GetCurrent(), &a);  // nothing happens before the next update
    EXPECT_EQ(Apply(), (Calls{"A.Leave", "textures", "B.Enter"}));
    EXPECT_EQ(stack.GetCurrent(), &b);
    EXPECT_EQ(Apply(), Calls{});  // the request was cleared
}

TEST_F(AppModeStackTest, PushPushAndPopToTheFirst)
{
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    Apply();
    stack.Request(MODE_TRANSITION_PUSH, &b);
    // The old mode is suspended, not left, and the textures go before the new mode enters and can
    // load its own.
    EXPECT_EQ(Apply(), (Calls{"A.Suspend", "textures", "B.Enter"}));
    stack.Request(MODE_TRANSITION_PUSH, &c);
    EXPECT_EQ(Apply(), (Calls{"B.Suspend", "textures", "C.Enter"}));
    stack.Request(MODE_TRANSITION_POP_TO, &a);
    // Modes above the target are left from the top down. On a return the textures are released
    // after Resume, unlike on an entry.
    EXPECT_EQ(Apply(), (Calls{"C.Leave", "B.Leave", "A.Resume", "textures"}));
    EXPECT_EQ(stack.GetCurrent(), &a);
    stack.RequestPrevious();  // nothing is suspended any more
    EXPECT_EQ(Apply(), Calls{});
}

TEST_F(AppModeStackTest, PreviousModeIsTheMostRecentlySuspended)
{
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    stack.Update(0.0f);
    stack.Request(MODE_TRANSITION_PUSH, &b);
    stack.Update(0.0f);
    stack.RequestPrevious();
    EXPECT_EQ(Apply(), (Calls{"B.Leave", "A.Resume", "textures"}));
}

TEST_F(AppModeStackTest, PoppingToAModeNeverPushedLeavesAllAndEntersIt)
{
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    Apply();
    stack.Request(MODE_TRANSITION_PUSH, &b);
    Apply();
    stack.Request(MODE_TRANSITION_POP_TO, &c);
    // The target was never suspended, so it gets Enter and not Resume, and the textures are
    // released before it as for a replace.
    EXPECT_EQ(Apply(), (Calls{"B.Leave", "A.Leave", "textures", "C.Enter"}));
    EXPECT_EQ(stack.GetCurrent(), &c);
}

TEST_F(AppModeStackTest, OnlyTheLastOfTwoRequestsIsCarriedOut)
{
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    stack.Request(MODE_TRANSITION_REPLACE, &b);
    // The second request overwrites the first: A is neither entered nor left.
    EXPECT_EQ(Apply(), (Calls{"textures", "B.Enter"}));
}

TEST_F(AppModeStackTest, APushWithoutACurrentModeSuspendsNothing)
{
    stack.Request(MODE_TRANSITION_PUSH, &a);
    EXPECT_EQ(Apply(), (Calls{"textures", "A.Enter"}));
    // Had the push put an empty entry on the list, this would change the mode.
    stack.RequestPrevious();
    EXPECT_EQ(Apply(), Calls{});
}

TEST_F(AppModeStackTest, DefaultSuspendAndResumeAreLeaveAndEnter)
{
    // The third argument sends Suspend and Resume to the base class.
    cRecordingMode plain{"P", calls, false};
    stack.Request(MODE_TRANSITION_REPLACE, &plain);
    Apply();
    stack.Request(MODE_TRANSITION_PUSH, &b);
    EXPECT_EQ(Apply(), (Calls{"P.Leave", "textures", "B.Enter"}));
    stack.RequestPrevious();
    // Enter here comes from Resume, which is why the textures follow it instead of coming first.
    EXPECT_EQ(Apply(), (Calls{"B.Leave", "P.Enter", "textures"}));
}

TEST_F(AppModeStackTest, ExitAllLeavesEveryModeAndDropsThePendingRequest)
{
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    Apply();
    stack.Request(MODE_TRANSITION_PUSH, &b);
    Apply();
    stack.Request(MODE_TRANSITION_PUSH, &c);
    Apply();
    // Still pending when ExitAll runs; the check below that nothing happens depends on it.
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    calls.clear();
    stack.ExitAll();
    EXPECT_EQ(calls, (Calls{"C.Leave", "B.Leave", "A.Leave"}));
    EXPECT_EQ(stack.GetCurrent(), nullptr);
    EXPECT_EQ(Apply(), Calls{});  // the dropped replace never enters A
    EXPECT_EQ(stack.Update(0.0f), 1);
}

TEST_F(AppModeStackTest, UpdateRunsTheObjectsAndThenTheMode)
{
    EXPECT_EQ(stack.Update(0.1f), 1);  // no mode
    cCountingObjectDB objects;
    a.objects = &objects;
    a.updateResult = 7;
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    calls.clear();
    // One update carries out the request and then already runs the new mode, whose result is
    // passed on.
    EXPECT_EQ(stack.Update(0.25f), 7);
    EXPECT_EQ(calls, (Calls{"textures", "A.Enter", "A.Update(0.25)"}));
    EXPECT_EQ(objects.updates, std::vector<float>{0.25f});
    // Also ends the use of a while the local object list it points to is still alive.
    stack.Request(MODE_TRANSITION_REPLACE, nullptr);  // no mode at all
    EXPECT_EQ(stack.Update(0.1f), 1);
    EXPECT_EQ(stack.GetCurrent(), nullptr);
}

TEST_F(AppModeStackTest, PushOrPopToNoModeIsIgnored)
{
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    stack.Request(MODE_TRANSITION_PUSH, nullptr);
    stack.Request(MODE_TRANSITION_POP_TO, nullptr);
    // Requests without a mode do not overwrite the pending replace either.
    EXPECT_EQ(Apply(), (Calls{"textures", "A.Enter"}));
    stack.Request(MODE_TRANSITION_PUSH, nullptr);
    EXPECT_EQ(Apply(), Calls{});
    EXPECT_EQ(stack.GetCurrent(), &a);
}

TEST_F(AppModeStackTest, PushingASuspendedModeTakesItOffTheList)
{
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    Apply();
    stack.Request(MODE_TRANSITION_PUSH, &b);
    Apply();
    stack.Request(MODE_TRANSITION_PUSH, &a);  // a is suspended under b
    // A comes back as a new mode, with Enter and not Resume, and its old entry goes.
    EXPECT_EQ(Apply(), (Calls{"B.Suspend", "textures", "A.Enter"}));
    stack.RequestPrevious();
    EXPECT_EQ(Apply(), (Calls{"A.Leave", "B.Resume", "textures"}));
    stack.RequestPrevious();  // a was on the list once only
    EXPECT_EQ(Apply(), Calls{});
    EXPECT_EQ(stack.GetCurrent(), &b);
}

TEST_F(AppModeStackTest, ARequestMadeWhileEnteringIsCarriedOutNextTime)
{
    // The request is made while another is being carried out, so it survives only if the first was
    // cleared before Enter.
    a.onEnter = [this] { stack.Request(MODE_TRANSITION_REPLACE, &b); };
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    EXPECT_EQ(Apply(), (Calls{"textures", "A.Enter"}));
    EXPECT_EQ(stack.GetCurrent(), &a);
    EXPECT_EQ(Apply(), (Calls{"A.Leave", "textures", "B.Enter"}));
}

TEST_F(AppModeStackTest, TheProgramsStackIsReachedThroughTheFreeFunctions)
{
    RequestAppModeTransition(MODE_TRANSITION_REPLACE, &a);
    EXPECT_EQ(GetCurrentAppMode(), nullptr);
    // The 0 is the result of A's Update; without a mode the functions return 1, as at the end.
    EXPECT_EQ(UpdateAppModes(0.5f), 0);
    EXPECT_EQ(GetCurrentAppMode(), &a);
    RequestAppModeTransition(MODE_TRANSITION_PUSH, &b);
    UpdateAppModes(0.0f);
    RequestPreviousAppMode();
    UpdateAppModes(0.0f);
    EXPECT_EQ(GetCurrentAppMode(), &a);
    // This stack is not part of the fixture, so the test must empty it before the modes are
    // destroyed.
    ExitAllAppModes();
    EXPECT_EQ(GetCurrentAppMode(), nullptr);
    EXPECT_EQ(UpdateAppModes(0.0f), 1);
}

class cProbeTexture : public cTextureListLink
{
public:
    // Leaves the engine's list before the object is gone, so that no later release reaches it.
    ~cProbeTexture() override { Unlink(); }
    void ReleaseSurface() override { ++released; }
    int released = 0;
};

// Stands outside the fixture on purpose of the count: no recorder is installed, so the release
// reaches the probe.
TEST(AppModeTexturesTest, EveryModeChangeReleasesTheEnginesTextureSurfaces)
{
    Calls calls;
    cRecordingMode a{"A", calls}, b{"B", calls};
    cProbeTexture texture;
    cAppModeStack stack;
    stack.Request(MODE_TRANSITION_REPLACE, &a);
    stack.Update(0.0f);
    stack.Request(MODE_TRANSITION_PUSH, &b);
    stack.Update(0.0f);
    stack.RequestPrevious();
    stack.Update(0.0f);
    // One release each for the replace, the push and the return.
    EXPECT_EQ(texture.released, 3);
    stack.Update(0.0f);  // no change, no release
    EXPECT_EQ(texture.released, 3);
}
}
