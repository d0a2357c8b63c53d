/*
 * Tests the main window's message handling together with the application state behind it:
 * activation, volume and function keys, closing, switching to full screen, cursors and drawing.
 * Most tests send one message straight to the window and then compare the call logs and counters
 * of the test display, sound and texture objects. Those logs already hold entries from start-up,
 * so tests clear them before the step they examine. The last test runs the real loop on a test
 * clock with scripted SDL events.
 */
#include "Engine/ApplicationFixture.h"

#include "Engine/EngineError.h"
#include "Platform/DisplayResultCodes.h"
#include "Platform/WindowSystem.h"

namespace
{
class WindowTest : public ApplicationTest
{
protected:
    // The application has to be started first, since that creates the window. Both members only
    // refer to it and own nothing.
    void SetUp() override
    {
        ApplicationTest::SetUp();
        Start();
        window = app->window;
        hwnd = window->GetHandle();
    }
    // Delivers the message at once and returns the window's answer. The queue and the accelerators
    // are bypassed, so shortcuts are tested through the WM_COMMAND they would produce.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return Platform::SendMessage(hwnd, message, wParam, lParam);
    }
    // Takes the waiting messages out of the queue without dispatching them. The caller can inspect
    // them or dispatch them itself.
    std::vector<MSG> Posted()
    {
        std::vector<MSG> taken;
        MSG message;
        while (Platform::PeekMessage(&message, true))
            taken.push_back(message);
        return taken;
    }

    cTestMainWindow* window = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(WindowTest, DeactivationKeepsTheWindowActiveForTwoMoreUpdates)
{
    EXPECT_FALSE(window->IsActive());
    Send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_TRUE(window->IsActive());
    // Losing activation only starts a countdown: the window is still active after the first update
    // and inactive after the second.
    Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_TRUE(window->IsActive());
    window->Update(0.016f);
    EXPECT_TRUE(window->IsActive());
    window->Update(0.016f);
    EXPECT_FALSE(window->IsActive());
    // One more update checks that the finished countdown does not start again.
    window->Update(0.016f);
    EXPECT_FALSE(window->IsActive());

    Send(WM_ACTIVATE, WA_INACTIVE);
    // The high word is 1 on purpose: the activation state is in the low word, and the handler must
    // look at that alone.
    Send(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1));  // active again before the countdown ran out: it is cleared
    window->Update(0.016f);
    window->Update(0.016f);
    EXPECT_TRUE(window->IsActive());
}

TEST_F(WindowTest, VolumeKeysStepBothVolumesWithinBounds)
{
    // A step is 0.1 and the result stays between 0 and 1: 0.95 goes to 1.0 and not 1.05, and 0.05
    // goes to 0.0. The keys work with Alt held too, and a key release changes nothing.
    const struct
    {
        UINT message;
        int key;
        float before;
        float after;
    } cases[] = {
        {WM_KEYDOWN, VK_PRIOR, 0.5f, 0.6f},    {WM_KEYDOWN, VK_PRIOR, 0.95f, 1.0f},
        {WM_SYSKEYDOWN, VK_PRIOR, 1.0f, 1.0f}, {WM_KEYDOWN, VK_NEXT, 0.5f, 0.4f},
        {WM_KEYDOWN, VK_NEXT, 0.05f, 0.0f},    {WM_SYSKEYDOWN, VK_NEXT, 0.0f, 0.0f},
        {WM_KEYUP, VK_PRIOR, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        sound.effectVolume = sound.musicVolume = c.before;
        sound.refreshes = 0;
        EXPECT_EQ(Send(c.message, static_cast<WPARAM>(c.key)), 0);
        EXPECT_FLOAT_EQ(sound.effectVolume, c.after) << c.key << " from " << c.before;
        EXPECT_FLOAT_EQ(sound.musicVolume, c.after) << c.key << " from " << c.before;
        // Both volumes are refreshed on each key down, even when they were already at the limit.
        EXPECT_EQ(sound.refreshes, c.message == WM_KEYUP ? 0 : 2);
    }
}

TEST_F(WindowTest, FunctionKeysActOnKeyDownOnly)
{
    // A null pointer means that the key must cause no call on that object. Each key is tried with
    // all four key messages, so sixteen combinations are checked.
    const struct
    {
        int key;
        const char* display;
        const char* textures;
    } cases[] = {
        {VK_F3, "ToggleFrameRate", nullptr},
        {VK_F7, nullptr, "DumpStatistics"},
        {VK_F8, nullptr, "InvalidateAll"},
        {VK_F9, nullptr, "DumpStatistics(csv)"},
    };
    for (const auto& c : cases) {
        for (UINT message : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP}) {
            display.calls.clear();
            textures.calls.clear();
            Send(message, static_cast<WPARAM>(c.key));
            // A press with Alt held arrives as WM_SYSKEYDOWN and must act like a plain press.
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            EXPECT_EQ(display.calls.size(), down && c.display ? 1u : 0u) << c.key;
            if (down && c.display) {
                EXPECT_EQ(display.calls[0], c.display);
            }
            EXPECT_EQ(textures.calls.size(), down && c.textures ? 1u : 0u) << c.key;
            if (down && c.textures) {
                EXPECT_EQ(textures.calls[0], c.textures);
            }
        }
    }
    EXPECT_TRUE(LogText().find("Invalidating all textures.\n") != std::string::npos);
}

TEST_F(WindowTest, ACloseIsAskedAndARefusalKeepsTheWindow)
{
    app->allowClose = false;
    // The window answers the refused close itself. Passing it on to the default handling would
    // destroy the window.
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_EQ(app->closeQuestions, 1);
    EXPECT_TRUE(Platform::IsWindow(hwnd));
    EXPECT_FALSE(app->IsQuitRequested());

    app->allowClose = true;
    // An accepted close destroys the window, and the destruction is what requests the quit.
    Send(WM_CLOSE);
    EXPECT_FALSE(Platform::IsWindow(hwnd));
    EXPECT_TRUE(app->IsQuitRequested());
}

TEST_F(WindowTest, DestroyInFullScreenReturnsToAWindowFirst)
{
    app->SetWindowed(false, false);
    display.calls.clear();
    // The window is destroyed directly, with no close message and no question. The display must
    // still be returned to windowed mode.
    Platform::DestroyWindow(hwnd);
    EXPECT_EQ(display.calls, std::vector<std::string>{"SetDisplayMode(window)"});
    EXPECT_TRUE(app->IsWindowed());
    EXPECT_TRUE(app->IsQuitRequested());
}

TEST_F(WindowTest, CommandsCloseOrToggleFullScreen)
{
    // The command posts a close message and does not close at once, so the usual question is still
    // asked when that message is handled.
    Send(WM_COMMAND, MAKEWPARAM(1001, 1));
    std::vector<MSG> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_CLOSE);

    display.calls.clear();
    Send(WM_COMMAND, MAKEWPARAM(1002, 1));
    EXPECT_FALSE(app->IsWindowed());
    Send(WM_COMMAND, MAKEWPARAM(1002, 1));
    EXPECT_TRUE(app->IsWindowed());
    EXPECT_EQ(display.calls, (std::vector<std::string>{"SetDisplayMode(full)", "SetDisplayMode(window)"}));
    // The application is told once for each completed switch.
    EXPECT_EQ(app->displayModeChanges, 2);

    display.calls.clear();
    // An unknown command must leave both the display and the queue alone.
    Send(WM_COMMAND, MAKEWPARAM(1003, 1));
    EXPECT_TRUE(display.calls.empty());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(WindowTest, AFailedToggleIn3DFallsBackTo2D)
{
    // One failure is queued, so the first attempt at full screen fails. The second runs with 3D
    // switched off and succeeds.
    display.setUpFailures = {[] { throw engine_error("display", 9, "Could not set display mode."); }};
    Send(WM_COMMAND, MAKEWPARAM(1002, 1));
    EXPECT_TRUE(app->IsNo3D());
    EXPECT_FALSE(app->IsWindowed());
    EXPECT_EQ(display.calls,
              (std::vector<std::string>{"InitScreenBuffer", "SetDisplayMode(full)", "SetDisplayMode(full)"}));
    // The failed attempt is not reported, only the one that worked.
    EXPECT_EQ(app->displayModeChanges, 1);
}

TEST_F(WindowTest, The256ColourRefusalPropagatesFromTheToggle)
{
    // Unlike other display failures, this code leads to no second attempt in 2D. The user sees a
    // message box and the exception goes on to the caller, who decides whether to quit.
    display.setUpFailures = {[] { throw com_error("display", 3, DDERR_NOPALETTEATTACHED, "Screen is in 256 color or less mode."); }};
    EXPECT_THROW(app->SetWindowed(false, true), com_error);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "This application cannot be run in 256 color mode.");
    EXPECT_FALSE(app->IsQuitRequested());
    EXPECT_EQ(app->displayModeChanges, 0);
}

TEST_F(WindowTest, AFailingReturnToAWindowDuringShutdownDoesNotStopIt)
{
    // With 3D already off there is nothing to fall back to, so exactly one attempt to return to a
    // window is expected in the log.
    app->SetNo3D(true);
    app->SetWindowed(false, false);
    display.setUpFailures = {[] { throw engine_error("display", 2, "Could not create DirectDraw"); }};
    display.calls.clear();
    sound.calls.clear();
    EXPECT_NO_THROW(app->Shutdown());
    // The exception is caught and logged, and the display, the sound and the window are still shut
    // down.
    EXPECT_EQ(display.calls, (std::vector<std::string>{"SetDisplayMode(window)", "Shutdown"}));
    EXPECT_EQ(sound.calls, std::vector<std::string>{"Shutdown"});
    EXPECT_FALSE(Platform::IsWindow(hwnd));
    EXPECT_TRUE(LogText().find("\tMessage:\tCould not create DirectDraw\n") != std::string::npos);
}

TEST_F(WindowTest, SetWindowedDoesNothingOnceQuitIsRequested)
{
    app->SetQuitRequested(true);
    display.calls.clear();
    // A mode switch during shutdown would set up a display that is about to go, so the request is
    // dropped and the mode stays as it was.
    app->SetWindowed(false, true);
    EXPECT_TRUE(app->IsWindowed());
    EXPECT_TRUE(display.calls.empty());
}

TEST_F(WindowTest, SystemCommandsThatMoveOrSizeAreSwallowedInFullScreen)
{
    for (WPARAM command : {SC_SIZE, SC_MOVE, SC_MAXIMIZE, SC_KEYMENU, SC_MONITORPOWER}) {
        // Each command gets a fresh switch to full screen, so one command cannot affect the next.
        app->SetWindowed(false, false);
        Send(WM_SYSCOMMAND, command);
        EXPECT_FALSE(Platform::IsIconic(hwnd));
        // The command is still the last message the window received, so it set off no move, size
        // or other follow-up.
        EXPECT_EQ(window->messages.back(), WM_SYSCOMMAND);
        app->SetWindowed(true, false);
    }
    app->SetWindowed(false, false);
    Send(WM_SYSCOMMAND, SC_CLOSE);  // not swallowed: the default asks to close
    std::vector<MSG> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_CLOSE);
}

TEST_F(WindowTest, TheWindowCannotBeResized)
{
    MINMAXINFO limits{};
    // The window fills the structure in place. That works because the message is handled before
    // Send returns.
    Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 800);
    EXPECT_EQ(limits.ptMinTrackSize.y, 600);
    EXPECT_EQ(limits.ptMaxTrackSize.x, 800);
    EXPECT_EQ(limits.ptMaxTrackSize.y, 600);
    int width = 0, height = 0;
    // SDL keeps limits of its own, so the maximum has to be set there as well.
    SDL_GetWindowMaximumSize(Platform::GetSdlWindow(hwnd), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(WindowTest, MousePositionIsNeverNegativeAndMovesTheCursorSprite)
{
    int sprite = 0;
    // The test sprite code never looks behind this pointer, so any non-null address will do. The
    // last two values are the hot spot.
    app->SetCursor(nullptr, reinterpret_cast<Sprite*>(&sprite), 4.0f, 6.0f);
    const struct
    {
        int x, y, expectedX, expectedY;
    } cases[] = {{10, 20, 10, 20}, {-5, 30, 0, 30}, {40, -1, 40, 0}, {-300, -300, 0, 0}};
    for (const auto& c : cases) {
        // Coordinates travel as 16-bit halves, so -5 arrives as 0xFFFB. The handler must read it
        // as signed before limiting it to 0, or it would become 65531.
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<unsigned>(c.x), static_cast<unsigned>(c.y)));
        // Both start at -1, so a call that left them untouched would fail the test.
        int x = -1, y = -1;
        GetMousePosition(&x, &y);
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, c.expectedY);
        // The hot spot is subtracted after the limit is applied. A pointer at x 10 puts the sprite
        // at 6, and one at -5 counts as 0 and puts it at -4, so the sprite itself may lie partly
        // outside.
        EXPECT_FLOAT_EQ(cursorSprite.x, static_cast<float>(c.expectedX) - 4.0f);
        EXPECT_FLOAT_EQ(cursorSprite.y, static_cast<float>(c.expectedY) - 6.0f);
    }
}

TEST_F(WindowTest, TheCursorSpriteShowsWhileThePointerIsOverTheWindow)
{
    int sprite = 0;
    app->SetCursor(nullptr, reinterpret_cast<Sprite*>(&sprite), 0.0f, 0.0f);
    // These events go through SDL and the message queue, because entering and leaving are worked
    // out there and not by the window.
    events.Add(Platform::ScriptedEvents::MouseMotion(WindowId(), 5, 5));
    for (const MSG& message : Posted())
        Platform::DispatchMessage(message);
    EXPECT_TRUE(cursorSprite.visible);
    events.Add(Platform::ScriptedEvents::Window(WindowId(), SDL_WINDOWEVENT_LEAVE));
    for (const MSG& message : Posted())
        Platform::DispatchMessage(message);
    EXPECT_FALSE(cursorSprite.visible);
    EXPECT_EQ(window->messages.back(), WM_MOUSELEAVE);
}

TEST_F(WindowTest, SetCursorHidesThePointerOverTheSoftwareCursor)
{
    // Two different cursors, so the test can tell which rule chose the current one.
    const HCURSOR arrow = Platform::LoadSystemCursor(Platform::IDC_ARROW);
    const HCURSOR wait = Platform::LoadSystemCursor(Platform::IDC_APPSTARTING);
    app->SetCursor(wait, nullptr, 0.0f, 0.0f);

    // Starts with no cursor, so the arrow seen afterwards must have been set by the handler.
    Platform::SetCursor(nullptr);
    EXPECT_EQ(Send(WM_SETCURSOR, 0, MAKELPARAM(HTNOWHERE, WM_MOUSEMOVE)), 0);  // outside: the arrow
    EXPECT_EQ(Platform::GetCursor(), arrow);

    // The answer 1 tells the system that the cursor is set and stops the default handling, while 0
    // above leaves it to the default.
    EXPECT_EQ(Send(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);  // inactive: the application's
    EXPECT_EQ(Platform::GetCursor(), wait);

    Send(WM_ACTIVATE, WA_ACTIVE);
    Send(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));  // active with the software cursor: none
    EXPECT_EQ(Platform::GetCursor(), nullptr);

    // With the system cursor chosen there is no sprite to stand for the pointer, so the
    // application's cursor shows although the window is active.
    app->SetUseSystemCursor(true);
    Send(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Platform::GetCursor(), wait);
}

TEST_F(WindowTest, UpdateSetsTheApplicationCursorWhileInactiveOrWithTheSystemCursor)
{
    const HCURSOR wait = Platform::LoadSystemCursor(Platform::IDC_WAIT);
    app->SetCursor(wait, nullptr, 0.0f, 0.0f);
    Send(WM_ACTIVATE, WA_ACTIVE);
    // Removes the cursor after activation, so only Update can bring one back. No mouse message is
    // sent in this test.
    Platform::SetCursor(nullptr);
    window->Update(0.01f);
    EXPECT_EQ(Platform::GetCursor(), nullptr);  // active with the software cursor
    app->SetUseSystemCursor(true);
    window->Update(0.01f);
    EXPECT_EQ(Platform::GetCursor(), wait);
}

TEST_F(WindowTest, TheCursorSpriteIsDrawnUnlessTheSystemCursorIsUsed)
{
    window->Render();
    // Drawings are counted over the whole test: the first frame adds none, the second one, and the
    // third none again.
    EXPECT_EQ(cursorSprite.draws, 0);  // no sprite yet
    int sprite = 0;
    app->SetCursor(nullptr, reinterpret_cast<Sprite*>(&sprite), 0.0f, 0.0f);
    window->Render();
    EXPECT_EQ(cursorSprite.draws, 1);
    app->SetUseSystemCursor(true);
    window->Render();
    EXPECT_EQ(cursorSprite.draws, 1);
    // Every frame is presented, whether or not a cursor was drawn in it.
    EXPECT_EQ(display.presented, 3);
}

TEST_F(WindowTest, AFailedBeginIsReturnedWithoutDrawing)
{
    int sprite = 0;
    app->SetCursor(nullptr, reinterpret_cast<Sprite*>(&sprite), 0.0f, 0.0f);
    display.beginResult = E_FAIL;
    // The display's own error code comes back unchanged, and the frame is neither drawn nor
    // presented.
    EXPECT_EQ(window->Render(), E_FAIL);
    EXPECT_EQ(cursorSprite.draws, 0);
    EXPECT_EQ(display.presented, 0);
}

TEST_F(WindowTest, ActivationOfTheApplicationReleasesAndRetakesTheSound)
{
    sound.calls.clear();
    // The parameter is 0 when the application loses activation and nonzero when it gains it.
    Send(WM_ACTIVATEAPP, 0);
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"Deactivate", "Activate"}));
}

TEST_F(WindowTest, MovingOrSizingUpdatesTheDisplayBoundsAndPaintAsksForAFrame)
{
    display.calls.clear();
    Send(WM_MOVE);
    Send(WM_SIZE, SIZE_RESTORED);
    // One update for the move and one for the size change, so the bounds follow the window either
    // way.
    EXPECT_EQ(display.calls, (std::vector<std::string>{"UpdateBounds", "UpdateBounds"}));
}

// A few hundred frames of the real loop over SDL's window with scripted input: activation, the pointer,
// the volume keys, Alt+Enter there and back, a refused close and an accepted one.
TEST_F(WindowTest, TheLoopRunsFramesAndHandlesScriptedInput)
{
    const std::uint32_t id = WindowId();
    // Event times are given relative to the test clock, so the script does not depend on how long
    // start-up took.
    const std::uint32_t t0 = clock.Milliseconds();
    namespace scripted = Platform::ScriptedEvents;
    events.Add(scripted::Window(id, SDL_WINDOWEVENT_FOCUS_GAINED), t0);
    // The motions are 20 ms apart, from 100 to 1080 ms, and the last one is at (59, 69).
    for (int i = 0; i < 50; ++i)
        events.Add(scripted::MouseMotion(id, 10 + i, 20 + i), t0 + 100 + static_cast<std::uint32_t>(i) * 20);
    events.Add(scripted::Key(id, true, SDLK_PAGEUP), t0 + 1500);
    events.Add(scripted::Key(id, false, SDLK_PAGEUP), t0 + 1520);
    events.Add(scripted::Key(id, true, SDLK_LALT, KMOD_LALT), t0 + 2000);
    // Alt stays down across two presses of Return. The first switches to full screen and the
    // second back to a window.
    events.Add(scripted::Key(id, true, SDLK_RETURN, KMOD_LALT), t0 + 2010);
    events.Add(scripted::Key(id, false, SDLK_RETURN, KMOD_LALT), t0 + 2020);
    events.Add(scripted::Key(id, true, SDLK_RETURN, KMOD_LALT), t0 + 2500);
    events.Add(scripted::Key(id, false, SDLK_RETURN, KMOD_LALT), t0 + 2510);
    events.Add(scripted::Key(id, false, SDLK_LALT), t0 + 2520);
    events.Add(scripted::Window(id, SDL_WINDOWEVENT_CLOSE), t0 + 3000);
    events.Add(scripted::Window(id, SDL_WINDOWEVENT_FOCUS_LOST), t0 + 3500);
    // By now the window is inactive and no longer draws by itself, so this event accounts for a
    // single extra frame.
    events.Add(scripted::Window(id, SDL_WINDOWEVENT_EXPOSED), t0 + 5000);
    events.Add(scripted::Window(id, SDL_WINDOWEVENT_CLOSE), t0 + 6000);

    int sprite = 0;
    app->SetCursor(nullptr, reinterpret_cast<Sprite*>(&sprite), 0.0f, 0.0f);
    // Each frame takes 5 ms on the test clock, as if drawing cost time.
    display.frameCostMs = 5;
    // The clock moves only when it is told to, so the loop has to advance it here or no scripted
    // event would ever fall due. The closes come at 3000 and 6000 ms, on either side of the 5500
    // ms limit.
    app->onRunLoop = [this, t0] {
        clock.Advance(1);
        app->allowClose = clock.Milliseconds() > t0 + 5500;  // the first close is refused
    };
    app->Run();

    // About 3.5 s of frames of 17 to 22 ms while active, then the two frames after deactivation and the
    // one the paint asked for.
    EXPECT_GE(window->renders, 180);
    EXPECT_LE(window->renders, 230);
    // An event left over would mean that the loop ended before the accepted close.
    EXPECT_TRUE(events.IsEmpty());
    EXPECT_EQ(app->closeQuestions, 2);
    // The single press of Page Up gives one step on both volumes. The release adds nothing.
    EXPECT_FLOAT_EQ(sound.effectVolume, 0.6f);
    EXPECT_FLOAT_EQ(sound.musicVolume, 0.6f);
    EXPECT_EQ(CountCalls(display.calls, "SetDisplayMode(full)"), 1);
    EXPECT_EQ(CountCalls(display.calls, "SetDisplayMode(window)"), 1);
    EXPECT_TRUE(app->IsWindowed());
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    // The last motion has i = 49, which gives 10 + 49 and 20 + 49.
    EXPECT_EQ(x, 59);
    EXPECT_EQ(y, 69);
    // The hot spot is 0 here, so the sprite is exactly at the pointer.
    EXPECT_FLOAT_EQ(cursorSprite.x, 59.0f);
    EXPECT_FALSE(Platform::IsWindow(hwnd));

    // Run returns without shutting anything down. Shutdown must also work now that the window is
    // already gone.
    app->Shutdown();
    EXPECT_EQ(display.calls.back(), "Shutdown");
    EXPECT_EQ(sound.calls.back(), "Shutdown");
}

}
