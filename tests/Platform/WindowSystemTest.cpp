/*
 * Feeds scripted SDL events to the window layer and checks the Win32-style messages, key states
 * and cursors that come out. The fixture installs the scripted source, creates one window whose
 * procedure logs its calls in g_received, and undoes both in reverse order. Its tests add events,
 * take the resulting messages with PeekMessage, often through Drain, and compare order and
 * parameters. A taken message reaches the procedure only through DispatchMessage, so without that
 * call the log shows just what the layer sends directly. The tests after the fixture's own cover
 * character translation, window creation, cursors and the scripted source by themselves.
 */
#include "Platform/WindowSystem.h"

#include "Platform/EventSource.h"
#include "Platform/FakeClock.h"
#include "Platform/VirtualKeys.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Platform;

namespace
{
struct sReceived
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Global because a window procedure is a plain function with no way to reach the fixture. It
// outlives each test, so whoever counts its entries clears it first.
std::vector<sReceived> g_received;

// Logs before handing on to DefWindowProc, so messages caused by the default handling come later
// in the log. For WM_CLOSE the log ends with WM_DESTROY, which the close test relies on.
LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_received.push_back({message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

// Only PostMessage puts this number in the queue here, so finding it shows where posted messages
// stand among input, paint and quit.
constexpr UINT kAppMessage = 0x0400;

// The queue, key state and event source belong to the window layer, not to this object, and so
// outlast a test. SetUp and TearDown therefore have to bring them back to a known state.
class WindowSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetEventSource(&events);
        // Runs again for every test of the fixture, so registering a name that is already known
        // must succeed.
        ASSERT_TRUE(RegisterWindowClass({"RecordingClass", RecordingProcedure}));
        window = CreateWindow("RecordingClass", "Test", WS_CAPTION | WS_SYSMENU, 0, 0, 320, 200);
        ASSERT_NE(window, nullptr);
        // Scripted events name their window by SDL id, not by HWND.
        id = GetSdlWindowId(window);
        // Creating the window can leave messages in the queue and entries in the log. Both are
        // emptied last, so a test sees only what it causes itself.
        Drain();
        g_received.clear();
    }
    void TearDown() override
    {
        // A test may end with a modifier down, also when an ASSERT leaves it early. The releases
        // change the key state only once their messages are taken, so they are drained while the
        // source and the window still exist.
        for (SDL_Keycode key : {SDLK_LALT, SDLK_LCTRL, SDLK_LSHIFT, SDLK_CAPSLOCK})
            events.Add(ScriptedEvents::Key(id, false, key));
        Drain();
        DestroyWindow(window);
        Drain();
        // The source is a member of the fixture and dies with it, so the layer must let go of the
        // pointer here.
        SetEventSource(nullptr);
    }

    // Takes every waiting message, in queue order.
    std::vector<MSG> Drain()
    {
        // Takes messages without dispatching them, so the window procedure never acts on them. The
        // loop ends because taking a message uses it up, and that holds for WM_PAINT too: it is
        // not offered again although nothing was painted.
        std::vector<MSG> taken;
        MSG message;
        while (PeekMessage(&message, true))
            taken.push_back(message);
        return taken;
    }

    // The modifiers are only what the SDL event itself carries. The accelerator test holds Ctrl,
    // Alt and Shift with KMOD_NONE, so there the held state comes from the key events alone.
    void Key(bool down, SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE)
    {
        events.Add(ScriptedEvents::Key(id, down, key, modifiers));
    }

    // Being constructed is enough to make it the clock that the scripted source goes by; nothing
    // passes it on. It is declared before the source so that it exists first and is destroyed
    // last.
    cFakeClock clock;
    cScriptedEventSource events;
    HWND window = nullptr;
    std::uint32_t id = 0;
};

// Each key goes down and up again before the next, so every press is a first press. The table also
// fixes that left and right variants share one code: SDLK_LSHIFT gives VK_SHIFT and SDLK_RCTRL
// gives VK_CONTROL.
TEST_F(WindowSystemTest, KeysArriveWithTheirVirtualKeyCodes)
{
    const struct
    {
        SDL_Keycode sdl;
        int virtualKey;
    } cases[] = {
        {SDLK_a, 'A'},         {SDLK_z, 'Z'},          {SDLK_0, '0'},           {SDLK_9, '9'},
        {SDLK_F1, VK_F1},      {SDLK_F12, VK_F12},     {SDLK_LEFT, VK_LEFT},    {SDLK_UP, VK_UP},
        {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN},  {SDLK_PAGEUP, 0x21},     {SDLK_PAGEDOWN, 0x22},
        {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RCTRL, VK_CONTROL}, {SDLK_TAB, VK_TAB},  {SDLK_RETURN, VK_RETURN},
        {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE}, {SDLK_BACKSPACE, VK_BACK}, {SDLK_KP_5, VK_NUMPAD0 + 5},
    };
    for (const auto& c : cases) {
        Key(true, c.sdl);
        Key(false, c.sdl);
        const std::vector<MSG> taken = Drain();
        // Exactly two: no character message is queued beside the key messages, not even for
        // letters.
        ASSERT_EQ(taken.size(), 2u) << c.virtualKey;
        EXPECT_EQ(taken[0].message, WM_KEYDOWN);
        EXPECT_EQ(taken[0].wParam, static_cast<WPARAM>(c.virtualKey));
        EXPECT_EQ(taken[0].lParam & 0xFFFF, 1);  // repeat count
        // Bit 30 says the key was down before and bit 31 that it is going up; a first press has
        // neither.
        EXPECT_EQ(taken[0].lParam & (3 << 30), 0);
        EXPECT_EQ(taken[1].message, WM_KEYUP);
        EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>(c.virtualKey));
        // The cast to 32 unsigned bits makes the shift bring in zeros: 0xC0000001 >> 30 is 3,
        // while a negative signed value would give -1.
        EXPECT_EQ(static_cast<std::uint32_t>(taken[1].lParam) >> 30, 3u);  // was down, going up
    }
    Key(true, SDLK_F13);  // no code for it: nothing arrives
    EXPECT_TRUE(Drain().empty());
}

// Alt's own press and release count as system keys, the release even though its event carries no
// modifier. Only the X pressed after it is an ordinary WM_KEYDOWN.
TEST_F(WindowSystemTest, KeysWithAltHeldAreSystemKeys)
{
    Key(true, SDLK_LALT, KMOD_LALT);
    Key(true, SDLK_x, KMOD_LALT);
    Key(false, SDLK_x, KMOD_LALT);
    Key(false, SDLK_LALT);
    Key(true, SDLK_x);
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 5u);
    const UINT expected[] = {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP, WM_KEYDOWN};
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i].message, expected[i]) << i;
    EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>('X'));
    EXPECT_NE(taken[1].lParam & (1 << 29), 0);  // context code: Alt held
}

// Six events and one posted message become five messages. The posted one comes first though it was
// added last, and the paint comes last though its event was added first. Between them input keeps
// its order: the moves to (1,1) and (5,6) merge, the key follows, then (7,8) and (-3,9) merge. The
// key keeps the two pairs apart, so a move is never carried across a key press.
TEST_F(WindowSystemTest, PostedMessagesComeBeforeInputAndPaintComesLast)
{
    events.Add(ScriptedEvents::Window(id, SDL_WINDOWEVENT_EXPOSED));
    events.Add(ScriptedEvents::MouseMotion(id, 1, 1));
    events.Add(ScriptedEvents::MouseMotion(id, 5, 6));
    Key(true, SDLK_a);
    events.Add(ScriptedEvents::MouseMotion(id, 7, 8));
    events.Add(ScriptedEvents::MouseMotion(id, -3, 9));
    PostMessage(window, kAppMessage, 1, 2);
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_EQ(taken[0].message, kAppMessage);
    EXPECT_EQ(taken[1].message, WM_MOUSEMOVE);  // the first two moves merged
    EXPECT_EQ(GET_X_LPARAM(taken[1].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(taken[1].lParam), 6);
    EXPECT_EQ(taken[2].message, WM_KEYDOWN);
    EXPECT_EQ(taken[3].message, WM_MOUSEMOVE);
    // GET_X_LPARAM reads the low word as a signed 16-bit number. -3 travels as 0xFFFD, which
    // LOWORD would return as 65533.
    EXPECT_EQ(GET_X_LPARAM(taken[3].lParam), -3);  // positions outside the client area stay signed
    EXPECT_EQ(GET_Y_LPARAM(taken[3].lParam), 9);
    EXPECT_EQ(taken[4].message, WM_PAINT);
}

// WM_SETCURSOR is sent straight to the procedure from inside PeekMessage, so it is logged without
// any dispatch. The button message itself is taken but not dispatched and therefore does not
// appear in the log.
TEST_F(WindowSystemTest, TakingAMouseMessageAsksTheWindowForItsCursorFirst)
{
    events.Add(ScriptedEvents::MouseButton(id, true, SDL_BUTTON_RIGHT, 10, 20));
    MSG message;
    // Passing false leaves the message in the queue, so the next call returns the same one.
    ASSERT_TRUE(PeekMessage(&message, false));
    EXPECT_TRUE(g_received.empty());  // only looking does not ask
    ASSERT_TRUE(PeekMessage(&message, true));
    EXPECT_EQ(message.message, WM_RBUTTONDOWN);
    EXPECT_EQ(message.lParam, MAKELPARAM(10, 20));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, WM_SETCURSOR);
    // The low word holds the hit-test result and the high word the mouse message that caused the
    // question.
    EXPECT_EQ(g_received[0].lParam, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
}

TEST_F(WindowSystemTest, MouseButtonsBecomeButtonMessages)
{
    const struct
    {
        std::uint8_t button;
        bool down;
        UINT message;
    } cases[] = {
        {SDL_BUTTON_LEFT, true, WM_LBUTTONDOWN},   {SDL_BUTTON_LEFT, false, WM_LBUTTONUP},
        {SDL_BUTTON_RIGHT, true, WM_RBUTTONDOWN},  {SDL_BUTTON_RIGHT, false, WM_RBUTTONUP},
        {SDL_BUTTON_MIDDLE, true, WM_MBUTTONDOWN}, {SDL_BUTTON_MIDDLE, false, WM_MBUTTONUP},
    };
    for (const auto& c : cases) {
        events.Add(ScriptedEvents::MouseButton(id, c.down, c.button, 3, 4));
        const std::vector<MSG> taken = Drain();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].message, c.message);
    }
    // The extra side button has no message of its own; it is dropped and not passed off as another
    // button.
    events.Add(ScriptedEvents::MouseButton(id, true, SDL_BUTTON_X1, 3, 4));
    EXPECT_TRUE(Drain().empty());
}

// The two directions mirror each other: on gaining focus the application is told before the
// window, on losing it the window before the application.
TEST_F(WindowSystemTest, FocusChangesActivateAndDeactivate)
{
    events.Add(ScriptedEvents::Window(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    events.Add(ScriptedEvents::Window(id, SDL_WINDOWEVENT_FOCUS_LOST));
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(taken[0].wParam, 1u);
    EXPECT_EQ(taken[1].message, WM_ACTIVATE);
    // Only the low word holds the activation state; in Win32 the high word of WM_ACTIVATE tells
    // whether the window is minimised.
    EXPECT_EQ(LOWORD(taken[1].wParam), WA_ACTIVE);
    EXPECT_EQ(taken[2].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(taken[2].wParam), WA_INACTIVE);
    EXPECT_EQ(taken[3].message, WM_ACTIVATEAPP);
    EXPECT_EQ(taken[3].wParam, 0u);
}

// Taking WM_CLOSE changes nothing yet. The window goes only when the message is dispatched and
// RecordingProcedure passes it to DefWindowProc. TearDown then calls DestroyWindow on the same
// handle once more.
TEST_F(WindowSystemTest, CloseButtonAsksToCloseAndTheDefaultDestroys)
{
    events.Add(ScriptedEvents::Window(id, SDL_WINDOWEVENT_CLOSE));
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, true));
    EXPECT_EQ(message.message, WM_CLOSE);
    // Posted before the dispatch so that a message is waiting for the window at the moment it is
    // destroyed.
    PostMessage(window, kAppMessage, 0, 0);
    DispatchMessage(message);
    EXPECT_FALSE(IsWindow(window));
    ASSERT_FALSE(g_received.empty());
    EXPECT_EQ(g_received.back().message, WM_DESTROY);
    EXPECT_TRUE(Drain().empty());  // what was queued for the window went with it
    EXPECT_FALSE(PostMessage(window, kAppMessage, 0, 0));
}

// SDL_QUIT names no window, so the layer has to pick one. It arrives as WM_CLOSE and not WM_QUIT,
// which leaves the decision to the window's procedure.
TEST_F(WindowSystemTest, QuitRequestOfTheSystemClosesTheFirstWindow)
{
    events.Add(ScriptedEvents::Quit());
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, WM_CLOSE);
    EXPECT_EQ(taken[0].hwnd, window);
}

// The quit is requested first but held back until the posted message is out, and it is handed over
// once, since Drain comes to an end after it. Its wParam carries the exit code, here 3.
TEST_F(WindowSystemTest, QuitMessageComesAfterPostedMessages)
{
    PostQuitMessage(3);
    PostMessage(window, kAppMessage, 0, 0);
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, kAppMessage);
    EXPECT_EQ(taken[1].message, WM_QUIT);
    EXPECT_EQ(taken[1].wParam, 3u);
}

TEST_F(WindowSystemTest, MouseLeaveIsReportedOnceAfterTracking)
{
    // Nothing is tracked yet. The move brings the pointer back inside, so that the next leave is a
    // real change; what this part queues is thrown away unchecked.
    events.Add(ScriptedEvents::Window(id, SDL_WINDOWEVENT_LEAVE));
    events.Add(ScriptedEvents::MouseMotion(id, 2, 2));
    Drain();
    // One call is good for one report: the first leave uses it up and the second finds nothing to
    // report.
    TrackMouseLeave(window);
    events.Add(ScriptedEvents::Window(id, SDL_WINDOWEVENT_LEAVE));
    events.Add(ScriptedEvents::Window(id, SDL_WINDOWEVENT_LEAVE));
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, WM_MOUSELEAVE);
    TrackMouseLeave(window);  // the pointer is already outside: reported at once
    ASSERT_EQ(Drain().size(), 1u);
}

// The first Drain takes the real move away, so the one message found afterwards can only come from
// RepeatMousePosition and the position the layer remembers.
TEST_F(WindowSystemTest, RepeatedMousePositionIsTheLastOne)
{
    events.Add(ScriptedEvents::MouseMotion(id, 40, 50));
    Drain();
    RepeatMousePosition();
    const std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(taken[0].lParam, MAKELPARAM(40, 50));
}

// The modifiers must match an entry exactly. Alt+Return is command 1002, but Ctrl+Alt+Return is
// nothing, because the entry does not ask for Ctrl. Either Alt key will do: the table says FALT
// and one case holds SDLK_RALT.
TEST_F(WindowSystemTest, AcceleratorsSendTheirCommands)
{
    const sAccelerator entries[] = {
        {FVIRTKEY | FCONTROL, VK_ESCAPE, 1001},
        {FVIRTKEY | FALT, VK_RETURN, 1002},
        {FVIRTKEY | FALT, 'X', 1001},
        {FVIRTKEY | FALT, VK_F4, 1001},
    };
    // The count is written out by hand and has to follow the number of entries above.
    HACCEL table = CreateAcceleratorTable(entries, 4);
    const struct
    {
        std::vector<SDL_Keycode> held;
        SDL_Keycode key;
        int command;  // 0: not an accelerator
    } cases[] = {
        {{SDLK_LCTRL}, SDLK_ESCAPE, 1001},
        {{SDLK_LALT}, SDLK_RETURN, 1002},
        {{SDLK_RALT}, SDLK_x, 1001},
        {{SDLK_LALT}, SDLK_F4, 1001},
        {{}, SDLK_RETURN, 0},
        {{}, SDLK_ESCAPE, 0},
        {{SDLK_LCTRL, SDLK_LALT}, SDLK_RETURN, 0},
        {{SDLK_LSHIFT, SDLK_LALT}, SDLK_x, 0},
    };
    for (const auto& c : cases) {
        for (SDL_Keycode held : c.held)
            Key(true, held);
        Key(true, c.key);
        for (SDL_Keycode held : c.held)
            Key(false, held);  // released before the key's message is taken: the state of its time counts
        // Cleared after the events are added and before any is taken, so the log holds only what
        // this case sends.
        g_received.clear();
        int translated = 0;
        MSG message;
        // The queue also holds the presses and releases of the held keys. The sum must still be 1,
        // so none of those may be translated as well.
        while (PeekMessage(&message, true))
            translated += TranslateAccelerator(window, table, message) ? 1 : 0;
        // WM_COMMAND is sent to the procedure, not queued, so it is looked for in the log. Other
        // sent messages are passed over.
        std::vector<sReceived> commands;
        for (const sReceived& received : g_received)
            if (received.message == WM_COMMAND)
                commands.push_back(received);
        if (c.command == 0) {
            EXPECT_EQ(translated, 0) << c.key;
            EXPECT_TRUE(commands.empty());
        } else {
            EXPECT_EQ(translated, 1) << c.key;
            ASSERT_EQ(commands.size(), 1u);
            // The high word 1 marks a command that comes from an accelerator; in Win32 a menu
            // sends 0 there.
            EXPECT_EQ(commands[0].wParam, MAKEWPARAM(static_cast<unsigned>(c.command), 1));
        }
        // Return, Escape and X come up in more than one case, so the key has to be up again before
        // the next one.
        Key(false, c.key);
        Drain();
    }
    DestroyAcceleratorTable(table);
}

// Two views of the same key: the asynchronous state changes as soon as the event is read, the
// keyboard state only when its message is taken. Peeking with false reads the event but leaves the
// message, which makes the difference visible.
TEST_F(WindowSystemTest, AsynchronousKeyStateRunsAheadOfTheQueue)
{
    Key(true, SDLK_LCTRL);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, false));
    // A held key sets the top bit of the 16-bit result, which makes it negative.
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyboardState()[VK_CONTROL] & 0x80, 0);
    ASSERT_TRUE(PeekMessage(&message, true));
    EXPECT_NE(GetKeyboardState()[VK_CONTROL] & 0x80, 0);
    Key(false, SDLK_LCTRL);
    Drain();
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    // Codes below or above the range of virtual keys count as not held.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(300), 0);
}

// Shift and Caps Lock cancel each other for letters: 'A' with both gives 'a'. Ctrl suppresses the
// character, and Return yields none either.
TEST(VirtualKeysTest, ToAsciiFollowsShiftAndCapsLock)
{
    constexpr std::uint8_t kHeld = 0x80;
    const struct
    {
        int key;
        bool shift;
        bool capsLock;
        bool control;
        char expected;  // 0: no character
    } cases[] = {
        {'A', false, false, false, 'a'}, {'A', true, false, false, 'A'},  {'A', false, true, false, 'A'},
        {'A', true, true, false, 'a'},   {'1', false, false, false, '1'}, {'1', true, false, false, '!'},
        {'0', true, false, false, ')'},  {VK_OEM_MINUS, true, false, false, '_'}, {VK_SPACE, false, false, false, ' '},
        {VK_NUMPAD0 + 7, false, false, false, '7'}, {VK_F1, false, false, false, 0}, {VK_RETURN, false, false, false, 0},
        {'A', false, false, true, 0},
    };
    for (const auto& c : cases) {
        KeyboardState state{};
        state[VK_SHIFT] = c.shift ? kHeld : 0;
        // Caps Lock counts by its toggle bit 0x01, not by 0x80, since it stays on after the key is
        // let go.
        state[VK_CAPITAL] = c.capsLock ? 0x01 : 0;
        state[VK_CONTROL] = c.control ? kHeld : 0;
        char out = 0;
        const int count = ToAscii(c.key, state, &out);
        EXPECT_EQ(count, c.expected ? 1 : 0) << c.key;
        // Without a character only the count is checked, not what is left in out.
        if (c.expected) {
            EXPECT_EQ(out, c.expected) << c.key;
        }
    }
}

// Answers the size question by writing through the pointer in lParam. Equal minimum and maximum
// leave 300 by 200 as the only size.
LRESULT FixedSizeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {300, 200};
        limits->ptMaxTrackSize = {300, 200};
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// WS_THICKFRAME asks for a resizable window, but the limits the procedure gives win over the
// style.
TEST(WindowSystemCreateTest, TrackingSizesBecomeTheWindowLimits)
{
    ASSERT_TRUE(RegisterWindowClass({"FixedSize", FixedSizeProcedure}));
    HWND window = CreateWindow("FixedSize", "Fixed", WS_CAPTION | WS_THICKFRAME, 0, 0, 300, 200);
    ASSERT_NE(window, nullptr);
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    SDL_GetWindowMinimumSize(GetSdlWindow(window), &minW, &minH);
    SDL_GetWindowMaximumSize(GetSdlWindow(window), &maxW, &maxH);
    EXPECT_EQ(minW, 300);
    EXPECT_EQ(minH, 200);
    EXPECT_EQ(maxW, 300);
    EXPECT_EQ(maxH, 200);
    // Limits that leave one size make a window that cannot be resized or maximised, framed again or moved.
    EXPECT_FALSE(SDL_GetWindowFlags(GetSdlWindow(window)) & SDL_WINDOW_RESIZABLE);
    // Taking the frame off and putting it back must not bring the resizable flag back with it.
    SetWindowFramed(window, false);
    SetWindowFramed(window, true);
    EXPECT_FALSE(SDL_GetWindowFlags(GetSdlWindow(window)) & SDL_WINDOW_RESIZABLE);
    SetWindowRect(window, {10, 20, 10 + 320, 20 + 221});  // the outer size of another frame
    int width = 0, height = 0;
    GetClientSize(window, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(GetClassName(window), "FixedSize");
    EXPECT_EQ(FindWindow("FixedSize"), window);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(FindWindow("FixedSize"), nullptr);
}

TEST(WindowSystemCreateTest, TheIconIsReadFromA32BitBmp)
{
    cTempFolder folder;
    const std::uint32_t pixels[] = {0x00000000u, 0xFF123456u, 0x80FFFFFFu, 0xFF000000u};
    // The surface uses the array in place and does not copy it, so the array must outlive it. The
    // pitch of 8 is two pixels of 4 bytes; SDL takes a non-const pointer, hence the cast.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), 2, 2, 32, 8,
                                                              SDL_PIXELFORMAT_ARGB8888);
    const std::string path = (folder / "icon.bmp").string();
    ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
    HICON icon = LoadIconFile(path);
    ASSERT_NE(icon, nullptr);
    DestroyIcon(icon);
    EXPECT_EQ(LoadIconFile((folder / "missing.bmp").string()), nullptr);
}

TEST(WindowSystemCreateTest, RefusesUnknownClassesAndEmptySizes)
{
    EXPECT_FALSE(RegisterWindowClass({"", FixedSizeProcedure}));
    EXPECT_FALSE(RegisterWindowClass({"NoProcedure", nullptr}));
    EXPECT_EQ(CreateWindow("NeverRegistered", "x", WS_CAPTION, 0, 0, 100, 100), nullptr);
    EXPECT_NE(LastWindowError(), 0);
    // Registered first so that the zero width is the only reason left for the refusal.
    ASSERT_TRUE(RegisterWindowClass({"FixedSize", FixedSizeProcedure}));
    EXPECT_EQ(CreateWindow("FixedSize", "x", WS_CAPTION, 0, 0, 0, 100), nullptr);
}

// ShowWindow returns whether the window was visible before, so the first call gives false.
// UpdateWindow sends the paint straight to the procedure, and the log of one entry shows that
// showing sent nothing else there.
TEST(WindowSystemCreateTest, ShowingPaintsOnceAndUpdateDeliversThePaint)
{
    ASSERT_TRUE(RegisterWindowClass({"RecordingClass", RecordingProcedure}));
    HWND window = CreateWindow("RecordingClass", "Paint", WS_CAPTION, 0, 0, 100, 100);
    g_received.clear();
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(window));
    UpdateWindow(window);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, WM_PAINT);
    UpdateWindow(window);  // nothing left to paint
    EXPECT_EQ(g_received.size(), 1u);
    DestroyWindow(window);
}

TEST(CursorTest, SystemCursorsAreSharedAndSetCursorReturnsThePrevious)
{
    const HCURSOR arrow = LoadSystemCursor(IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadSystemCursor(IDC_ARROW), arrow);
    EXPECT_EQ(LoadSystemCursor(12345), nullptr);
    // Makes the arrow current, so that the next SetCursor has a known previous cursor to return.
    SetCursor(arrow);
    const std::uint32_t pixels[4] = {0xFFFFFFFFu, 0, 0, 0xFF000000u};
    const HCURSOR image = CreateImageCursor(2, 2, pixels, 1, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(SetCursor(image), arrow);
    EXPECT_EQ(GetCursor(), image);
    DestroyCursor(image);  // the shown cursor goes: the arrow takes its place
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(GetCursor(), nullptr);
}

// The second event is due at 1050 while the clock stands at 1000, so Poll holds it back. Wait(100)
// stops at 1050, when the event falls due, and not at 1100. With nothing left to come Wait throws,
// so a loop waiting for an event that was never scripted ends with an error.
TEST(ScriptedEventSourceTest, EventsComeWhenDueAndWaitingMovesTheClockOn)
{
    cFakeClock clock(1000);
    cScriptedEventSource source;
    source.Add(ScriptedEvents::Quit(), 1000);
    source.Add(ScriptedEvents::MouseMotion(1, 2, 3), 1050);
    SDL_Event event;
    ASSERT_TRUE(source.Poll(event));
    EXPECT_EQ(event.type, SDL_QUIT);
    EXPECT_FALSE(source.Poll(event));
    source.Wait(100);
    EXPECT_EQ(clock.Milliseconds(), 1050u);
    ASSERT_TRUE(source.Poll(event));
    EXPECT_EQ(event.type, SDL_MOUSEMOTION);
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_THROW(source.Wait(100), std::logic_error);
}
}
