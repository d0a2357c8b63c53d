/*
 * Drives the engine's Application through a test subclass, from construction and start-up through
 * single frames and the whole loop to the entry point. The fixture supplies a hand-driven clock,
 * display and sound that record their calls, queued failures and captured message boxes, so a test
 * sets up a condition, runs one stage and reads back what was recorded. MakeApp builds the
 * application and leaves Initialize to the test, while Start also takes it through start-up. Only
 * one Application may exist at a time, so tests that loop over cases shut down and delete theirs
 * before building the next.
 */
#include "Engine/ApplicationFixture.h"

#include "Engine/EngineError.h"
#include "Platform/DisplayResultCodes.h"
#include "Platform/InstanceLock.h"
#include "Platform/Paths.h"
#include "Platform/TerminationSignals.h"

#include <cmath>
#include <csignal>
#include <stdexcept>

namespace
{
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }


// --- version, instance, folders --------------------------------------------------------------------------
TEST(ProductVersionTest, FourNumbersBecomeThreeAndOtherTextStays)
{
    // The first, second and fourth numbers are kept and the third is dropped, which the next case
    // shows clearly: 2, 7, 9, 4 loses its 9. Text without four comma-separated numbers comes back
    // unchanged, so "1, 0" keeps its comma and space.
    EXPECT_EQ(FormatProductVersion("1, 0, 0, 31"), "1.0.31");
    EXPECT_EQ(FormatProductVersion("2, 7, 9, 4"), "2.7.4");
    EXPECT_EQ(FormatProductVersion("2.5"), "2.5");
    EXPECT_EQ(FormatProductVersion("1, 0"), "1, 0");
}

TEST_F(ApplicationTest, TheBuildGivesNameAndVersionAndThereIsOnlyOneApplication)
{
    // Before construction both static getters throw. After it, Instance returns the object, while
    // GetMainWindow returns null because Initialize has not made a window yet.
    EXPECT_THROW(Application::Instance(), std::runtime_error);
    EXPECT_THROW(Application::GetMainWindow(), std::runtime_error);
    cTestApplication& application = MakeApp();
    std::string name, version;
    application.GetProductName(name);
    application.GetProductVersion(version);
    EXPECT_EQ(name, "Zarun");
    EXPECT_EQ(version, "1.0.1");
    EXPECT_EQ(Application::Instance(), &application);
    EXPECT_EQ(Application::GetMainWindow(), nullptr);
    // The constructor has to throw before it replaces the registered instance; otherwise the last
    // check would find a pointer to an object that was never completed.
    try {
        cTestApplication second;
        FAIL() << "a second application was made";
    } catch (const engine_error& error) {
        EXPECT_STREQ(error.what(), "More than one instance of Application exists.");
    }
    EXPECT_EQ(Application::Instance(), &application);  // the refused one left the first in place
}

TEST_F(ApplicationTest, AppPathJoinsTheProgramFolderWithShortNames)
{
    cTestApplication& application = MakeApp();
    std::string folder = Platform::GetProgramFolder();
    folder.pop_back();  // no trailing slash
    std::string path;
    // Null and empty names both mean the folder itself, returned without a trailing slash.
    application.GetAppPath(path, nullptr);
    EXPECT_EQ(path, folder);
    application.GetAppPath(path, "");
    EXPECT_EQ(path, folder);
    // Backslashes turn into slashes and the leading dot disappears. In the next case "data/.."
    // cancels out, so the result is a normalised path and not plain concatenation.
    application.GetAppPath(path, ".\\Properties\\resources");
    EXPECT_EQ(path, folder + "/Properties/resources");
    application.GetAppPath(path, "data/../LOG.TXT");
    EXPECT_EQ(path, folder + "/LOG.TXT");
    // The limit applies to the short name, not to the joined path: 259 characters are still
    // appended, while 260 make the call fall back to the bare program folder without an error.
    application.GetAppPath(path, std::string(259, 'a').c_str());
    EXPECT_EQ(path, folder + "/" + std::string(259, 'a'));
    application.GetAppPath(path, std::string(260, 'a').c_str());
    EXPECT_EQ(path, folder);
}

TEST_F(ApplicationTest, UserDataPathIsMadeUnderTheCompanyAndProduct)
{
    cTestApplication& application = MakeApp();
    std::string path;
    // The call has a side effect: it creates the company and product folders on disk. The test
    // checks the directory only down to the product level, not the "Pharaoh" part of the requested
    // name.
    application.GetUserDataPath(path, "Pharaoh\\user.dat");
    const std::filesystem::path expected = folder / "data" / "Vorbelandix Software" / "Zarun";
    EXPECT_EQ(path, (expected / "Pharaoh" / "user.dat").string());
    EXPECT_TRUE(std::filesystem::is_directory(expected));
}

// --- start-up ---------------------------------------------------------------------------------------------
TEST_F(ApplicationTest, StartUpLogsStartsSoundAndSetsTheDisplayUp)
{
    // The command line holds no 3D switch, so start-up takes the default route: a visible 800x600
    // window, sound at half volume and a single 3D display set-up with no retry.
    Start("scenario=Nile");
    EXPECT_TRUE(Contains(LogText(), "Application - Zarun - Version 1.0.1\n"));
    EXPECT_FALSE(app->IsQuitRequested());
    EXPECT_FALSE(app->IsNo3D());
    EXPECT_TRUE(app->IsWindowed());
    ASSERT_NE(app->window->GetHandle(), nullptr);
    EXPECT_TRUE(Platform::IsWindowVisible(app->window->GetHandle()));
    int width = 0, height = 0;
    Platform::GetClientSize(app->window->GetHandle(), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(sound.calls, std::vector<std::string>{"Start"});
    EXPECT_FLOAT_EQ(sound.effectVolume, 0.5f);
    EXPECT_FLOAT_EQ(sound.musicVolume, 0.5f);
    EXPECT_EQ(sound.refreshes, 2);
    EXPECT_EQ(display.calls, std::vector<std::string>{"InitScreenBuffer"});
    EXPECT_TRUE(display.is3D);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, No3DIsReadFromTheLowerCasedCommandLine)
{
    // The switch is found anywhere in the line, even inside a word as in "x/No3Dy", but it needs a
    // leading dash or slash, so a bare "no3d" leaves 3D on.
    const struct
    {
        const char* line;
        const char* lowered;
        bool no3d;
    } cases[] = {
        {"-no3d", "-no3d", true},
        {"SCENARIO=Nile -NO3D", "scenario=nile -no3d", true},
        {"x/No3Dy", "x/no3dy", true},
        {"no3d", "no3d", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        MakeApp();
        // Initialize lowers the text in the caller's own buffer, so the line must be writable and
        // is compared after the call.
        std::string line = c.line;
        app->Initialize(nullptr, line.data(), SW_SHOWNORMAL);
        EXPECT_EQ(line, c.lowered);
        EXPECT_EQ(app->IsNo3D(), c.no3d) << c.line;
        EXPECT_EQ(display.is3D, !c.no3d) << c.line;
        app->Shutdown();
        // The application must be gone before the next round, because MakeApp would otherwise
        // construct a second one and throw.
        delete app;
        app = nullptr;
    }
}

TEST_F(ApplicationTest, AFailed3DSetUpIsLoggedAndRetriedIn2D)
{
    // The three exception kinds differ in what reaches the log: com_error adds the HRESULT and its
    // system text, engine_error gives file, line and message, and a plain runtime_error has only a
    // message.
    const struct
    {
        std::function<void()> failure;
        std::vector<std::string> lines;
    } cases[] = {
        {[] { throw com_error("display", 42, E_FAIL, "Could not create DirectDraw"); },
         {"Unhandled Exception!\n", "\tFile:\tdisplay\n", "\tLine:\t42\n",
          "\tMessage:\tCould not create DirectDraw (HRESULT 0x80004005)\nUnspecified error\n"}},
        {[] { throw engine_error("display", 7, "Not enough free texture memory to run in 3D."); },
         {"Unhandled Exception!\n", "\tFile:\tdisplay\n", "\tLine:\t7\n",
          "\tMessage:\tNot enough free texture memory to run in 3D.\n"}},
        {[] { throw std::runtime_error("initScreenBuffer failed"); },
         {"Unhandled Exception!\n", "\tMessage:\tinitScreenBuffer failed\n"}},
    };
    for (const auto& c : cases) {
        // One queued failure is used up by the first set-up, so the 2D retry succeeds. That gives
        // two InitScreenBuffer calls and an application that keeps running with 3D off.
        display.setUpFailures = {c.failure};
        display.calls.clear();
        ReopenLogForTest(logPath.c_str());
        Start();
        std::string expected;
        for (const std::string& line : c.lines)
            expected += line;
        expected += "Initialization in 3D failed, will retry in 2D mode.\n";
        EXPECT_TRUE(Contains(LogText(), expected)) << expected;
        EXPECT_TRUE(app->IsNo3D());
        EXPECT_FALSE(display.is3D);
        EXPECT_EQ(display.calls, (std::vector<std::string>{"InitScreenBuffer", "InitScreenBuffer"}));
        EXPECT_FALSE(app->IsQuitRequested());
        app->Shutdown();
        delete app;
        app = nullptr;
    }
}

// With 3D already off there is no simpler mode to fall back to, so the error leaves Initialize
// after a single attempt.
TEST_F(ApplicationTest, A2DSetUpErrorReachesTheCaller)
{
    display.setUpFailures = {[] { throw engine_error("display", 1, "Could not find a compatible windowed display mode."); }};
    MakeApp();
    std::string line = "-NO3D";
    EXPECT_THROW(app->Initialize(nullptr, line.data(), SW_SHOWNORMAL), engine_error);
    EXPECT_EQ(CountCalls(display.calls, "InitScreenBuffer"), 1);
}

TEST_F(ApplicationTest, TwoFailuresIn3DThen2DReachTheCaller)
{
    auto fail = [] { throw engine_error("display", 1, "fails"); };
    // Two queued failures use up both the 3D attempt and the 2D retry. The second exception is not
    // caught, and no third attempt is made.
    display.setUpFailures = {fail, fail};
    MakeApp();
    std::string line;
    EXPECT_THROW(app->Initialize(nullptr, line.data(), SW_SHOWNORMAL), engine_error);
    EXPECT_EQ(CountCalls(display.calls, "InitScreenBuffer"), 2);
}

TEST_F(ApplicationTest, A256ColourScreenIsRefusedAtStartUp)
{
    // This result code is singled out from other 3D failures: a poorer mode would not help with
    // the colour depth, so start-up logs the error, shows a box and requests quit instead of
    // retrying. Initialize returns normally.
    display.setUpFailures = {[] { throw com_error("display", 3, DDERR_NOPALETTEATTACHED, "Screen is in 256 color or less mode."); }};
    Start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Zarun");
    EXPECT_EQ(boxes[0].text, "This application cannot be run in 256 color mode.");
    EXPECT_EQ(boxes[0].icon, Platform::MessageBoxIcon::Stop);
    EXPECT_TRUE(app->IsQuitRequested());
    EXPECT_EQ(CountCalls(display.calls, "InitScreenBuffer"), 1);  // no 2D retry
    EXPECT_TRUE(Contains(LogText(), "Unhandled Exception!\n\tFile:\tdisplay\n\tLine:\t3\n"));
}

TEST_F(ApplicationTest, A256ColourScreenIn2DGoesToTheEntryPoint)
{
    // Started in 2D, the same error is neither boxed nor turned into a quit request here; it
    // leaves Initialize as a com_error for the caller to report.
    display.setUpFailures = {[] { throw com_error("display", 3, DDERR_NOPALETTEATTACHED, "Screen is in 256 color or less mode."); }};
    MakeApp();
    std::string line = "/no3d";
    EXPECT_THROW(app->Initialize(nullptr, line.data(), SW_SHOWNORMAL), com_error);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, AScreenSmallerThanTheWindowIsRefusedBeforeSoundAndDisplay)
{
    MakeApp();
    // A window 4000 wide cannot fit the screen, which triggers the refusal. The size check comes
    // before sound and display set-up, so neither has recorded a call. Run and Shutdown must still
    // be harmless after such a start, since the entry point goes on to call them.
    app->windowWidth = 4000;
    std::string line;
    app->Initialize(nullptr, line.data(), SW_SHOWNORMAL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Zarun");
    EXPECT_EQ(boxes[0].text, "This application must be run on a screen that is at least 800x600.");
    EXPECT_TRUE(app->IsQuitRequested());
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_TRUE(display.calls.empty());
    app->Run();  // returns at once
    app->Shutdown();
    EXPECT_EQ(Application::GetMainWindow(), nullptr);
}

// Leaves every message to the platform's default handling, so the first copy's window becomes
// visible only through the platform's answer to the second copy's request.
LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Platform::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ApplicationTest, ASecondCopyRaisesTheFirstAndQuitsWithoutAWindow)
{
    // The first copy: holds the lock and has its window minimised.
    Platform::cInstanceLock firstCopy;
    // The lock and the window class carry the product name, which is what the starting application
    // finds. Both must be in place before Start, or it would take itself for the first copy.
    ASSERT_TRUE(firstCopy.Acquire("Zarun"));
    ASSERT_TRUE(Platform::RegisterWindowClass({"Zarun", PlainProcedure}));
    HWND firstWindow = Platform::CreateWindow("Zarun", "Zarun", WS_CAPTION, 0, 0, 200, 100);
    ASSERT_NE(firstWindow, nullptr);

    Start();
    EXPECT_TRUE(app->IsQuitRequested());
    ASSERT_NE(app->window, nullptr);  // the window object exists
    EXPECT_EQ(app->window->GetHandle(), nullptr);  // but it was never put on the screen
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_TRUE(display.calls.empty());
    app->Run();
    app->Shutdown();
    // Shutdown reaches display and sound even though neither was started, so both have to accept a
    // shutdown without a set-up before it.
    EXPECT_EQ(display.calls, std::vector<std::string>{"Shutdown"});
    EXPECT_EQ(sound.calls, std::vector<std::string>{"Shutdown"});

    // The first copy answers the request when it looks for messages.
    MSG message;
    // The request to show the window waits in the message queue, so the queue has to be emptied
    // before visibility can be checked.
    while (Platform::PeekMessage(&message, true)) {
    }
    EXPECT_TRUE(Platform::IsWindowVisible(firstWindow));
    Platform::DestroyWindow(firstWindow);
}

// Logout and shutdown: the run ends as the quit confirmation's OK ends it (the destroy message), with no
// question asked, also while the loop waits for messages.
TEST_F(ApplicationTest, ATerminationSignalEndsTheRunWithoutAsking)
{
    // Signal handlers belong to the whole process and outlast the test, so the default actions are
    // put back at the end; otherwise a later Ctrl+C would meet these handlers.
    Platform::InstallTerminationSignals();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Start();
        app->onRunLoop = [this, signal] {
            if (app->loopRounds == 1)
                std::raise(signal);  // the loop then waits for input that never comes
            // A forced stop comes at round 51, which fails the check for fewer than 50 rounds. A
            // missed signal therefore shows up as a failed test and not as a hang.
            if (app->loopRounds > 50)
                app->SetQuitRequested(true);  // stops a missed request from hanging the test
        };
        app->Run();
        EXPECT_LT(app->loopRounds, 50) << signal;
        EXPECT_EQ(app->closeQuestions, 0) << signal;
        EXPECT_NE(std::find(app->window->messages.begin(), app->window->messages.end(), WM_DESTROY),
                  app->window->messages.end())
            << signal;
        app->Shutdown();
        delete app;
        app = nullptr;
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
}

// --- frames -----------------------------------------------------------------------------------------------
TEST_F(ApplicationTest, TheLimiterSleepsTheRestOfTheFrameInWholeMilliseconds)
{
    Start();
    for (std::uint32_t d = 0; d <= 40; ++d) {
        // Restarting the clock and then advancing it makes the elapsed time exactly d, whatever
        // earlier rounds slept.
        app->RestartClock();
        clock.Advance(d);
        clock.sleeps.clear();
        const int rendersBefore = app->window->renders;
        const HRESULT result = app->ProcessNextFrame();
        std::vector<std::uint32_t> expected;
        if (d >= 1 && d <= 16)
            expected = {17 - d};
        else if (d >= 17 && d <= 33)
            expected = {33 - d};
        EXPECT_EQ(clock.sleeps, expected) << d << " ms";
        EXPECT_EQ(app->window->renders - rendersBefore, d == 0 ? 0 : 1) << d << " ms";
        EXPECT_EQ(result, d == 0 ? S_FALSE : S_OK) << d << " ms";
    }
}

TEST_F(ApplicationTest, AFrameInTheSameMillisecondDoesNothing)
{
    // S_FALSE marks a round in which no time passed. The frame rate must stay as it was, because 0
    // ms has no rate that could enter the average.
    Start();
    app->RestartClock();
    const float fps = app->GetFps();
    EXPECT_EQ(app->ProcessNextFrame(), S_FALSE);
    EXPECT_TRUE(app->window->updates.empty());
    EXPECT_EQ(app->window->renders, 0);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(app->GetFps(), fps);
}

TEST_F(ApplicationTest, FrameRateIsARunningAverageAndTheFrameTimeReachesWindowAndCursor)
{
    Start();
    int sprite = 0;
    // The address of an int does as a non-null sprite handle; the time passed on to the cursor is
    // read back from cursorSprite.
    app->SetCursor(nullptr, reinterpret_cast<Sprite*>(&sprite), 0.0f, 0.0f);
    app->RestartClock();
    clock.Advance(20);
    app->ProcessNextFrame();
    // The old average counts ten times and the new frame once. From the starting value of 60, a 20
    // ms frame at 50 fps gives 650 / 11, about 59.09.
    EXPECT_NEAR(app->GetFps(), (60.0f * 10.0f + 50.0f) / 11.0f, 1e-4);
    ASSERT_EQ(app->window->updates.size(), 1u);
    EXPECT_FLOAT_EQ(app->window->updates[0], 0.02f);
    EXPECT_EQ(cursorSprite.updates, std::vector<float>{0.02f});
}

TEST_F(ApplicationTest, TheTimerWrappingAroundGivesTheShortDifference)
{
    // The clock starts 16 ms before the 32-bit limit and moves on 32, ending at 0x10. Unsigned
    // subtraction still yields 32 ms, so the frame time is 0.032 s; a signed or wider difference
    // would break this.
    clock.Set(0xFFFFFFF0u);
    Start();
    app->RestartClock();
    clock.Advance(0x20);  // wraps past zero
    app->ProcessNextFrame();
    ASSERT_EQ(app->window->updates.size(), 1u);
    EXPECT_FLOAT_EQ(app->window->updates[0], 0.032f);
}

TEST_F(ApplicationTest, CooperativeLevelDecidesWhetherTheFrameIsDrawn)
{
    // Another program holding the screen is no error: the frame is skipped, S_OK returned and a
    // fixed 10 ms slept. A wrong mode sets the display up again but still returns its code, and
    // other failures return at once. Only S_OK draws, and then the limiter sleeps 17 - 5 = 12 ms.
    const struct
    {
        HRESULT level;
        HRESULT result;
        bool drawn;
        std::vector<std::uint32_t> sleeps;
        int setUps;  // display set-ups during the frame
    } cases[] = {
        {DDERR_NOEXCLUSIVEMODE, S_OK, false, {10}, 0},
        {DDERR_EXCLUSIVEMODEALREADYSET, S_OK, false, {10}, 0},
        {DDERR_WRONGMODE, DDERR_WRONGMODE, false, {}, 1},
        {E_FAIL, E_FAIL, false, {}, 0},
        {S_OK, S_OK, true, {12}, 0},
    };
    Start();
    for (const auto& c : cases) {
        display.cooperativeLevels = {c.level};
        display.calls.clear();
        app->RestartClock();
        clock.Advance(5);
        clock.sleeps.clear();
        const int rendersBefore = app->window->renders;
        EXPECT_EQ(app->ProcessNextFrame(), c.result) << std::hex << c.level;
        EXPECT_EQ(app->window->renders - rendersBefore, c.drawn ? 1 : 0) << std::hex << c.level;
        EXPECT_EQ(clock.sleeps, c.sleeps) << std::hex << c.level;
        EXPECT_EQ(CountCalls(display.calls, "SetDisplayMode(window)"), c.setUps) << std::hex << c.level;
    }
}

TEST_F(ApplicationTest, DrawingResultsAreLoggedRestoredOrReturned)
{
    // Three drawing errors are absorbed: two are logged, and a lost surface is restored without a
    // log check. They return S_OK and still pass through the limiter. Any other failure, here out
    // of memory, is returned without a sleep, which leaves the counting to the run loop.
    const struct
    {
        HRESULT drawn;
        HRESULT result;
        const char* logLine;
        int restores;
        bool limited;
    } cases[] = {
        {DDERR_INVALIDRECT, S_OK, "ProcessNextFrame()/Draw() can't had an invalid rect\n", 0, true},
        {DDERR_SURFACELOST, S_OK, nullptr, 1, true},
        {DDERR_CANTCREATEDC, S_OK, "ProcessNextFrame()/Draw() can't create dc\n", 0, true},
        {E_OUTOFMEMORY, E_OUTOFMEMORY, nullptr, 0, false},
    };
    Start();
    for (const auto& c : cases) {
        app->window->renderResults = {c.drawn};
        display.calls.clear();
        LogText();
        app->RestartClock();
        clock.Advance(5);
        clock.sleeps.clear();
        EXPECT_EQ(app->ProcessNextFrame(), c.result) << std::hex << c.drawn;
        if (c.logLine) {
            EXPECT_TRUE(Contains(LogText(), c.logLine)) << c.logLine;
        }
        EXPECT_EQ(CountCalls(display.calls, "RestoreSurfaces"), c.restores) << std::hex << c.drawn;
        EXPECT_EQ(clock.sleeps.empty(), !c.limited) << std::hex << c.drawn;
    }
}

// The frame loop with the window active, every frame failing as given; the loop is stopped after a
// bounded number of rounds so that a missed rule fails instead of hanging.
class FailingFramesTest : public ApplicationTest
{
protected:
    void RunFailing(HRESULT failure, bool timePassesEveryOtherRound)
    {
        // The focus event makes the window active before the loop begins. The single queued result
        // then serves each frame, as the seven failing renders in the 3D test show.
        events.Add(Platform::ScriptedEvents::Window(WindowId(), SDL_WINDOWEVENT_FOCUS_GAINED));
        app->window->renderResults = {failure};
        app->onRunLoop = [this, timePassesEveryOtherRound] {
            // Frames need elapsed time to be drawn. Without the flag each round gains 3 ms; with
            // it only even rounds do, and the odd ones find no time passed.
            if (!timePassesEveryOtherRound || app->loopRounds % 2 == 0)
                clock.Advance(3);
            if (app->loopRounds > 1000)
                app->SetQuitRequested(true);
        };
        app->Run();
    }
};

TEST_F(FailingFramesTest, SixFailuresIn3DSwitchTo2DAndTheNextEndsTheProgram)
{
    Start();
    ASSERT_TRUE(display.is3D);
    try {
        RunFailing(E_FAIL, false);
        FAIL() << "the loop ended without the error";
    } catch (const com_error& error) {
        EXPECT_EQ(error.result, E_FAIL);
        EXPECT_TRUE(Contains(error.what(), "ProcessNextFrame failed repeatedly."));
    }
    EXPECT_TRUE(app->IsNo3D());
    // Six failures in a row set the display up once more in 2D. The count is not cleared by the
    // switch, so the very next failure is logged as number 7 and ends the loop with com_error.
    EXPECT_EQ(app->window->renders, 7);
    EXPECT_EQ(CountCalls(display.calls, "SetDisplayMode(window)"), 1);
    const std::string log = LogText();
    EXPECT_TRUE(Contains(log, "ProcessNextFrame failed 1 times returned 0x80004005 - E_FAIL\n"));
    EXPECT_TRUE(Contains(log, "ProcessNextFrame failed 6 times returned 0x80004005 - E_FAIL\n"));
    EXPECT_TRUE(Contains(log, "ProcessNextFrame failed 7 times returned 0x80004005 - E_FAIL\n"));
}

TEST_F(FailingFramesTest, SixFailuresIn2DEndTheProgram)
{
    Start("-no3d");
    EXPECT_THROW(RunFailing(E_FAIL, false), com_error);
    // There is no mode left to switch to, so the sixth failure itself throws and the display is
    // not set up again.
    EXPECT_EQ(app->window->renders, 6);
    EXPECT_EQ(CountCalls(display.calls, "SetDisplayMode(window)"), 0);
}

TEST_F(FailingFramesTest, FramesThatFindNoTimePassedDoNotBreakTheRow)
{
    Start("-no3d");
    // A round without elapsed time returns S_FALSE, which neither adds to the failure count nor
    // clears it. If it counted as a success, the row would never reach six and the loop would run
    // on to the 1000-round stop.
    EXPECT_THROW(RunFailing(E_FAIL, true), com_error);
    EXPECT_EQ(app->window->renders, 6);
}

TEST_F(FailingFramesTest, ASucceedingFrameClearsTheCount)
{
    Start("-no3d");
    events.Add(Platform::ScriptedEvents::Window(WindowId(), SDL_WINDOWEVENT_FOCUS_GAINED));
    // Ten frames fail in all, but the S_OK after the fifth starts the count again, so six in a row
    // are never reached. Quit is requested once 11 frames are drawn, and the twelfth finishes that
    // round.
    app->window->renderResults = {E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL, S_OK, E_FAIL, E_FAIL, E_FAIL,
                                  E_FAIL, E_FAIL, S_OK};
    app->onRunLoop = [this] {
        clock.Advance(3);
        if (app->window->renders >= 11)  // the round goes on to one more frame
            app->SetQuitRequested(true);
    };
    EXPECT_NO_THROW(app->Run());
    EXPECT_EQ(app->window->renders, 12);
}

// --- the entry point --------------------------------------------------------------------------------------
class cThrowingApplication : public cTestApplication
{
public:
    void Initialize(HINSTANCE, char*, int) override { thrower(); }
    void Shutdown() override { ++shutdowns; }
    std::function<void()> thrower;
    int shutdowns = 0;
};

TEST_F(ApplicationTest, TheEntryPointShowsUnhandledErrorsAndSkipsShutdown)
{
    const struct
    {
        std::function<void()> thrower;
        std::string text;
    } cases[] = {
        {[] { throw engine_error(".\\Source\\Engine\\Application", 12, "Broken."); },
         "Unhandled Exception!\n\nFile:\t.\\Source\\Engine\\Application\nLine:\t12\n\nBroken."},
        {[] { throw xml_error(".\\Source\\Infrastructure\\XMLParser", 5, "a.xml", 3, "syntax error"); },
         "Unhandled Exception!\n\nFile:\t.\\Source\\Infrastructure\\XMLParser\nLine:\t5\n\na.xml: syntax error"},
        {[] { throw std::runtime_error("initScreenBuffer failed"); },
         "Unhandled Exception\n\nMessage:\ninitScreenBuffer failed"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        // Constructed inside the loop, so it is destroyed at the end of each round and the next
        // one can register itself.
        cThrowingApplication application;
        application.thrower = c.thrower;
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Pelorant 2DEngine Library");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].icon, Platform::MessageBoxIcon::Stop);
        EXPECT_EQ(application.shutdowns, 0);
    }
}

TEST_F(ApplicationTest, TheEntryPointClosesTheLogAndPassesOtherThrowsOn)
{
    cThrowingApplication application;
    // An int is not a standard exception, so no box is shown and it passes out of WinMain. The log
    // is closed on the way, which is why the line written afterwards must not turn up in the file.
    application.thrower = [] { throw 42; };
    EXPECT_THROW(WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), int);
    EXPECT_TRUE(boxes.empty());
    LOG_INFO_F("after the log was closed\n");
    EXPECT_TRUE(cTempFolder::Read(logPath).find("after") == std::string::npos);
}

TEST_F(ApplicationTest, TheEntryPointWithoutAnApplicationShowsTheError)
{
    // Fetching the instance happens under the same error handling as the run, so a missing
    // application ends in a box and exit code 1 and not in an escaping exception.
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unhandled Exception\n\nMessage:\nApplication instance was not created.");
}

TEST_F(ApplicationTest, TheEntryPointRunsARefusedStartUpToItsShutdown)
{
    MakeApp();
    app->windowHeight = 5000;
    char program[] = "zarun";
    char argument[] = "-no3d";
    char* argv[] = {program, argument, nullptr};
    // A refused start counts as an ordinary end: the result is 0, and Shutdown still runs, unlike
    // after an exception.
    EXPECT_EQ(ApplicationMain(2, argv), 0);
    EXPECT_EQ(boxes.size(), 1u);  // the small-screen refusal, no error box
    EXPECT_EQ(display.calls, std::vector<std::string>{"Shutdown"});
    EXPECT_EQ(sound.calls, std::vector<std::string>{"Shutdown"});
    EXPECT_EQ(Application::GetMainWindow(), nullptr);
}
}
