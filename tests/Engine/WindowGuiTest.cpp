/*
 * Sends scripted SDL input through the application's main window and checks the events that arrive
 * at a GUI element. The window handles each message first and then passes it to the GUI, where an
 * element covering the whole window records what it gets. Accelerators are translated before
 * dispatch, so a key combination they take never reaches the window as a key.
 */
#include "Engine/ApplicationFixture.h"

#include "Gui/GuiLayout.h"

namespace
{
class cRecordingElement : public cBaseGuiElement
{
public:
    int HandleEvent(const sGuiEvent* event) override
    {
        // The event is copied, so it can be examined after the call has ended.
        received.push_back(*event);
        return 0;
    }
    std::vector<sGuiEvent> received;
};

// A window that hands every message on to the GUI after its own handling, as the game's does.
class cGuiWindow : public cTestMainWindow
{
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = cTestMainWindow::HandleMessage(window, message, wParam, lParam);
        HandleGuiMessage(window, message, wParam, lParam);
        return result;
    }
};

class cGuiApplication : public cTestApplication
{
public:
    // The pointer is also kept in the application, because the tests reach the window through it.
    Window* CreateMainWindow() override
    {
        window = new cGuiWindow;
        return window;
    }
};

class WindowGuiTest : public ApplicationTest
{
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        app = new cGuiApplication;
        std::string line;
        app->Initialize(nullptr, line.data(), SW_SHOWNORMAL);
        // Covers the whole 800 by 600 window, so every scripted pointer position hits the element.
        const sFloatRect bounds{0.0f, 0.0f, 800.0f, 600.0f};
        element.SetRect(&bounds);
        element.SetDepth(1.0f);
        ShowGuiElement(&element);
        // Showing the element may already have sent it events. The tests start from an empty
        // record.
        element.received.clear();
    }
    void TearDown() override
    {
        // The element belongs to the fixture, so the GUI must let go of it before it is destroyed.
        HideGuiElement(&element);
        ApplicationTest::TearDown();
    }
    // Takes and dispatches the waiting messages as the frame loop does.
    void Pump()
    {
        HACCEL accelerators = app->window->LoadAccelerators();
        MSG message;
        while (Platform::PeekMessage(&message, true))
            if (!Platform::TranslateAccelerator(message.hwnd, accelerators, message))
                Platform::DispatchMessage(message);
        Platform::DestroyAcceleratorTable(accelerators);
    }

    cRecordingElement element;
};

TEST_F(WindowGuiTest, InputFromTheWindowReachesTheGuiAsEvents)
{
    namespace scripted = Platform::ScriptedEvents;
    const std::uint32_t id = WindowId();
    events.Add(scripted::MouseMotion(id, 30, 40));
    events.Add(scripted::MouseButton(id, true, SDL_BUTTON_LEFT, 31, 41));
    events.Add(scripted::MouseButton(id, false, SDL_BUTTON_RIGHT, 32, 42));
    events.Add(scripted::Key(id, true, SDLK_a));
    events.Add(scripted::Key(id, false, SDLK_a));
    events.Add(scripted::Key(id, true, SDLK_LALT, KMOD_LALT));
    events.Add(scripted::Key(id, true, SDLK_RETURN, KMOD_LALT));  // an accelerator: the GUI never sees it
    Pump();

    // Seven inputs give seven events: the first motion yields both an enter and a move, and Return
    // yields none. Button codes are 0 for left and 1 for right, and key events carry no position.
    const struct
    {
        int type, code, x, y, count;
    } expected[] = {
        {GUI_MOUSE_ENTER, 0, 30, 40, 0}, {GUI_MOUSE_MOVE, 0, 30, 40, 0}, {GUI_BUTTON_DOWN, 0, 31, 41, 1},
        {GUI_BUTTON_UP, 1, 32, 42, 1},   {GUI_KEY_DOWN, 'A', 0, 0, 1},   {GUI_KEY_UP, 'A', 0, 0, 1},
        {GUI_KEY_DOWN, VK_MENU, 0, 0, 1},
    };
    // The loop below indexes the record with the expected count, so a different size has to stop
    // the test here.
    ASSERT_EQ(element.received.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const sGuiEvent& event = element.received[i];
        EXPECT_EQ(event.type, expected[i].type) << i;
        EXPECT_EQ(event.code, expected[i].code) << i;
        EXPECT_EQ(event.x, expected[i].x) << i;
        EXPECT_EQ(event.y, expected[i].y) << i;
        EXPECT_EQ(event.count, expected[i].count) << i;
    }
    EXPECT_FALSE(app->IsWindowed());  // Alt+Enter went to the full-screen toggle instead
}
}
