/*
 * Lets tests run the whole application without a real screen, sound device or waiting. The fixture
 * installs its fakes as the engine's services before a test makes the application with Start or
 * MakeApp, and TearDown deletes the application before it takes them out again. Tests steer a run
 * through the public fields of the fakes, such as results to return or failures to throw, and read
 * the recorded calls and counters afterwards. Time moves through the fake clock, which the display
 * advances by a chosen cost per frame.
 */
#pragma once
// A test application over fakes of the display, sound, texture and cursor-sprite services, with the log,
// the message boxes, the lock files and the user folders kept in a temporary folder, a fake clock and
// scripted input.

#include "Engine/Application.h"
#include "Engine/FrameServices.h"
#include "Engine/Log.h"
#include "Engine/Window.h"
#include "Platform/EventSource.h"
#include "Platform/FakeClock.h"
#include "Platform/MessageBox.h"
#include "Platform/WindowSystem.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

inline int CountCalls(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Stands in for the screen: records the calls, plays back scripted results and makes frames take
// time on the fake clock.
class cFakeDisplay : public IFrameDisplay
{
public:
    explicit cFakeDisplay(cFakeClock& clock) : m_clock(clock) {}

    void InitScreenBuffer() override { SetUp("InitScreenBuffer"); }
    void SetDisplayMode(bool windowed) override { SetUp(windowed ? "SetDisplayMode(window)" : "SetDisplayMode(full)"); }
    bool Is3D() override { return is3D; }
    HRESULT TestCooperativeLevel() override { return Next(cooperativeLevels); }
    HRESULT RestoreSurfaces() override
    {
        calls.push_back("RestoreSurfaces");
        return S_OK;
    }
    HRESULT BeginFrame() override
    {
        // The cost is charged when the frame begins, so a frame takes time even if beginResult is
        // a failure.
        m_clock.Advance(frameCostMs);
        return beginResult;
    }
    HRESULT PresentFrame() override
    {
        // Counts attempts, so a present that returns a failure is included.
        ++presented;
        return Next(presentResults);
    }
    void UpdateBounds() override { calls.push_back("UpdateBounds"); }
    void ToggleFrameRate() override { calls.push_back("ToggleFrameRate"); }
    void Shutdown() override { calls.push_back("Shutdown"); }

    // Thrown by the next set-ups, one per set-up, while any are left; null entries succeed.
    std::vector<std::function<void()>> setUpFailures;
    std::vector<HRESULT> cooperativeLevels;  // taken one per frame; S_OK once empty
    std::vector<HRESULT> presentResults;     // likewise
    HRESULT beginResult = S_OK;
    std::uint32_t frameCostMs = 0;
    bool is3D = false;
    int presented = 0;
    std::vector<std::string> calls;

private:
    void SetUp(const char* call)
    {
        // Recorded before a failure is thrown, so calls shows failed set-ups too.
        calls.push_back(call);
        if (!setUpFailures.empty()) {
            // Taken out of the list before it is called, because it may throw; otherwise the next
            // set-up would meet the same failure again.
            auto failure = setUpFailures.front();
            setUpFailures.erase(setUpFailures.begin());
            if (failure)
                failure();
        }
        // Reached only by a set-up that succeeds. It asks the running application, so one must
        // exist by then.
        is3D = !Application::Instance()->IsNo3D();
    }
    // The last result is not removed and repeats from then on: with A and B in the list the calls
    // give A, B, B. Success comes back only when the test empties the list.
    static HRESULT Next(std::vector<HRESULT>& results)
    {
        if (results.empty())
            return S_OK;
        const HRESULT result = results.front();
        if (results.size() > 1)
            results.erase(results.begin());
        return result;
    }
    cFakeClock& m_clock;
};

class cFakeSound : public IFrameSound
{
public:
    void Start() override { calls.push_back("Start"); }
    float GetEffectVolume() override { return effectVolume; }
    void SetEffectVolume(float volume) override { effectVolume = volume; }
    float GetMusicVolume() override { return musicVolume; }
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    void RefreshVolumes() override { ++refreshes; }
    void OnAppActivate(bool active) override { calls.push_back(active ? "Activate" : "Deactivate"); }
    void Shutdown() override { calls.push_back("Shutdown"); }

    float effectVolume = 0.0f;
    float musicVolume = 0.0f;
    int refreshes = 0;
    std::vector<std::string> calls;
};

// Keeps its own list of calls, apart from the display's and the sound's, so order can be checked
// within one service only.
class cFakeTextures : public IFrameTextures
{
public:
    void InvalidateAll() override { calls.push_back("InvalidateAll"); }
    void DumpStatistics(bool csv) override { calls.push_back(csv ? "DumpStatistics(csv)" : "DumpStatistics"); }
    std::vector<std::string> calls;
};

class cFakeCursorSprite : public IFrameCursorSprite
{
public:
    // One state serves whatever sprite is passed; the pointer is never looked at, so it may be
    // null.
    void SetVisible(Sprite*, bool shown) override { visible = shown; }
    void SetPosition(Sprite*, float px, float py) override
    {
        x = px;
        y = py;
    }
    void UpdateGoals(Sprite*, float dt) override { updates.push_back(dt); }
    void Draw(Sprite*) override { ++draws; }

    bool visible = false;
    float x = 0.0f;
    float y = 0.0f;
    std::vector<float> updates;
    int draws = 0;
};

// A real window with a chosen size, which notes what reaches it and then lets the base class do
// its work.
class cTestMainWindow : public Window
{
public:
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    void Update(float dt) override
    {
        updates.push_back(dt);
        Window::Update(dt);
    }
    HRESULT Render() override
    {
        ++renders;
        // The base class renders even when a scripted result replaces its own, so the drawing
        // still takes place.
        const HRESULT result = Window::Render();
        return renderResults.empty() ? result : NextRenderResult();
    }
    // The game's table: Ctrl+Esc, Alt+X and Alt+F4 close, Alt+Enter toggles full screen.
    HACCEL LoadAccelerators() override
    {
        const Platform::sAccelerator entries[] = {
            {Platform::FVIRTKEY | Platform::FCONTROL, VK_ESCAPE, 1001},
            {Platform::FVIRTKEY | Platform::FALT, VK_RETURN, 1002},
            {Platform::FVIRTKEY | Platform::FALT, 'X', 1001},
            {Platform::FVIRTKEY | Platform::FALT, VK_F4, 1001},
        };
        return Platform::CreateAcceleratorTable(entries, 4);
    }

    int width = 800;
    int height = 600;
    std::vector<float> updates;
    int renders = 0;
    std::vector<HRESULT> renderResults;  // replace the base result, one per frame; the last one stays
    std::vector<UINT> messages;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before it is handled, so messages caused by the handling come after it.
        messages.push_back(message);
        return Window::HandleMessage(window, message, wParam, lParam);
    }

private:
    // Must not be called with an empty list; Render checks that first.
    HRESULT NextRenderResult()
    {
        const HRESULT result = renderResults.front();
        if (renderResults.size() > 1)
            renderResults.erase(renderResults.begin());
        return result;
    }
};

class cTestApplication : public Application
{
public:
    Window* CreateMainWindow() override
    {
        // The size is copied at this moment, so windowWidth and windowHeight must be set before
        // the window is made.
        window = new cTestMainWindow;
        window->width = windowWidth;
        window->height = windowHeight;
        return window;
    }
    bool QueryClose() override
    {
        ++closeQuestions;
        // Whether the application may close is the test's choice, and closeQuestions tells how
        // often it was asked.
        return allowClose;
    }
    void OnDisplayModeChanged() override { ++displayModeChanges; }
    void OnRunLoop() override
    {
        // Counted before the callback, so onRunLoop can use loopRounds to act in a certain round.
        ++loopRounds;
        if (onRunLoop)
            onRunLoop();
    }

    // The frame clock starts now, as after a wait for messages.
    void RestartClock()
    {
        // Both times become the present, so time that passed before, for example during start-up,
        // does not count towards the next step.
        m_previousTimeMs = m_currentTimeMs = Platform::TimeMs();
        m_dt = 0.0f;
    }

    // Null until CreateMainWindow has run. The fixture never deletes the window through it.
    cTestMainWindow* window = nullptr;
    int windowWidth = 800;
    int windowHeight = 600;
    bool allowClose = true;
    int closeQuestions = 0;
    int displayModeChanges = 0;
    int loopRounds = 0;
    std::function<void()> onRunLoop;
};

// Everything a test application touches, kept away from the working folder and the user's own folders.
class ApplicationTest : public testing::Test
{
protected:
    // Folders, log and services must be in place before the application starts. The run-time
    // folder gets mode 0700, as the XDG base directory rules ask for one that belongs to its user
    // alone.
    void SetUp() override
    {
        ::chmod(folder.Path().c_str(), 0700);
        SaveAndSet("XDG_RUNTIME_DIR", folder.Path().string());
        SaveAndSet("XDG_DATA_HOME", (folder / "data").string());
        ReopenLogForTest(logPath.c_str());
        // Answers Ok at once, so no test waits for a user, and keeps the request for checking.
        Platform::SetMessageBoxHandler([this](const Platform::sMessageBoxRequest& box) {
            boxes.push_back(box);
            return Platform::MessageBoxAnswer::Ok;
        });
        Platform::SetEventSource(&events);
        SetFrameDisplay(&display);
        SetFrameSound(&sound);
        SetFrameTextures(&textures);
        SetFrameCursorSprite(&cursorSprite);
    }
    void TearDown() override
    {
        // Comes first, because the application may still call the fakes while it is destroyed.
        delete app;
        app = nullptr;
        MSG left;  // a quit message a finished loop left behind, input never taken
        // Drained while the scripted source is still installed, so that nothing is left for the
        // next test.
        while (Platform::PeekMessage(&left, true)) {
        }
        SetFrameDisplay(nullptr);
        SetFrameSound(nullptr);
        SetFrameTextures(nullptr);
        SetFrameCursorSprite(nullptr);
        Platform::SetEventSource(nullptr);
        // The handler refers to this fixture and must not outlive it.
        Platform::SetMessageBoxHandler({});
        ReopenLogForTest((folder / "after.txt").c_str());
        // Restored in reverse, so if a variable was set twice, the value from before the test is
        // written last.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

    // Creates the application without starting it, for tests that change fields such as
    // windowWidth first. The fixture owns it and keeps one pointer, so a test makes one
    // application.
    cTestApplication& MakeApp()
    {
        app = new cTestApplication;
        return *app;
    }

    // Makes the application and starts it with that command line.
    cTestApplication& Start(const std::string& commandLine = "")
    {
        MakeApp();
        // Initialize gets a pointer into this member, which stays valid after Start returns,
        // unlike one into the argument.
        m_commandLine = commandLine;
        app->Initialize(nullptr, m_commandLine.data(), SW_SHOWNORMAL);
        return *app;
    }

    // The id that scripted input needs to name this window; the window must exist already.
    std::uint32_t WindowId() { return Platform::GetSdlWindowId(app->window->GetHandle()); }

    std::string LogText()
    {
        ReopenLogForTest((folder / "flush.txt").c_str());  // closing flushes what was written
        const std::string text = cTempFolder::Read(logPath);
        ReopenLogForTest(logPath.c_str());
        return text;
    }

    // Declared before logPath, which is built from it, just as the clock comes before the display
    // that refers to it.
    cTempFolder folder;
    std::string logPath = (folder / "LOG.TXT").string();
    cFakeClock clock{5000};
    Platform::cScriptedEventSource events;
    cFakeDisplay display{clock};
    cFakeSound sound;
    cFakeTextures textures;
    cFakeCursorSprite cursorSprite;
    std::vector<Platform::sMessageBoxRequest> boxes;
    cTestApplication* app = nullptr;

private:
    struct sSavedVariable
    {
        std::string name;
        std::string value;
        // Tells a variable that was not set from one that was empty, so TearDown can unset the
        // former.
        bool had;
    };
    void SaveAndSet(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        m_saved.push_back({name, old ? old : "", old != nullptr});
        setenv(name, value.c_str(), 1);
    }
    std::vector<sSavedVariable> m_saved;
    std::string m_commandLine;
};
