/*
 * Runs the program from start to end: WinMain initializes the one Application, loops in Run and
 * shuts down, turning standard exceptions into a message box and an exit status of 1. Each pass of
 * the loop handles one queued message or, with none waiting, runs a frame or sleeps until a
 * message comes. A frame measures its time, updates, draws and then sleeps to hold its rate. A
 * display that fails in 3D is normally set up again in 2D through m_no3d before an error ends the
 * run. A normal end goes through m_quitRequested, which Run picks up at its next pass.
 */
#include "Engine/Application.h"

#include "Engine/EngineError.h"
#include "Engine/FrameServices.h"
#include "Engine/Log.h"
#include "Engine/Profiler.h"
#include "Engine/Window.h"
#include "Platform/Clock.h"
#include "Platform/DisplayResultCodes.h"
#include "Platform/MessageBox.h"
#include "Platform/Paths.h"
#include "Platform/TerminationSignals.h"
#include "Platform/VersionResource.h"
#include "Platform/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{
// Already in the form SourceUnitName produces, since the throws below pass it to the exceptions
// unchanged.
constexpr const char* kSourceFile = ".\\Source\\Engine\\Application";
constexpr const char* kEngineCaption = "Pelorant 2DEngine Library";
constexpr const char* kCompanyFolder = "Vorbelandix Software";
constexpr std::size_t kMaxPath = 260;
constexpr int kFailedFramesTolerated = 5;

Application* g_instance = nullptr;

void ShowStopBox(const std::string& caption, const std::string& text)
{
    Platform::ShowMessageBox({caption, text, Platform::MessageBoxButtons::Ok, Platform::MessageBoxIcon::Stop});
}

void LogUnhandled(const engine_error& error)
{
    LOG_ERROR_F("Unhandled Exception!\n");
    LOG_ERROR_F("\tFile:\t%s\n", error.file.c_str());
    LOG_ERROR_F("\tLine:\t%d\n", error.line);
    LOG_ERROR_F("\tMessage:\t%s\n", error.what());
}

// The folder joined with a file name: "." parts dropped and ".." parts taken back, as the Shell does.
std::string CombinePath(const std::string& folder, const char* fileName)
{
    // A missing, empty or overlong name yields the folder alone, without an error; 260 characters
    // is already too long.
    if (!fileName || fileName[0] == '\0' || std::strlen(fileName) >= kMaxPath)
        return folder;
    return (fs::path(folder) / Platform::NormalizePath(fileName)).lexically_normal().string();
}

// Changes the caller's buffer in place and touches only ASCII letters, so the other bytes of UTF-8
// text stay intact.
void LowerCase(char* text)
{
    for (char* c = text; *c; ++c)
        if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c + ('a' - 'A'));
}
}

std::string FormatProductVersion(const std::string& resourceText)
{
    int major = 0, minor = 0, build = 0, revision = 0;
    // All four numbers must be read, or the text is returned unchanged; the third is read but left
    // out of the result.
    if (std::sscanf(resourceText.c_str(), "%d, %d, %d, %d", &major, &minor, &build, &revision) != 4)
        return resourceText;
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d", major, minor, revision);
    return text;
}

Application::Application()
{
    // A throw here leaves g_instance on the first application, because no destructor runs for an
    // object whose constructor threw.
    if (g_instance)
        throw engine_error(kSourceFile, __LINE__, "More than one instance of Application exists.");
    g_instance = this;
    if (auto version = Platform::GetVersionResourceString("ProductVersion"))
        m_productVersion = FormatProductVersion(*version);
    if (auto name = Platform::GetVersionResourceString("ProductName"))
        m_productName = *name;
}

Application::~Application()
{
    delete m_mainWindow;
    Platform::DestroyAcceleratorTable(m_accelerators);
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::Instance()
{
    if (!g_instance)
        throw std::runtime_error("Application instance was not created.");
    return g_instance;
}

Window* Application::GetMainWindow() { return Instance()->m_mainWindow; }

void Application::GetAppPath(std::string& path, const char* fileName)
{
    if (m_appFolder.empty()) {
        m_appFolder = Platform::GetProgramFolder();
        // A lone "/" keeps its slash: without it the folder would be empty, which here means not
        // looked up yet.
        if (m_appFolder.size() > 1 && m_appFolder.back() == '/')
            m_appFolder.pop_back();
    }
    path = CombinePath(m_appFolder, fileName);
}

void Application::GetUserDataPath(std::string& path, const char* fileName)
{
    if (m_userDataFolder.empty()) {
        const fs::path folder = Platform::GetUserDataFolder() / kCompanyFolder / m_productName;
        std::error_code error;
        // The error code overload does not throw: if the folder cannot be made, its path is still
        // stored and returned.
        fs::create_directories(folder, error);
        m_userDataFolder = folder.string();
    }
    path = CombinePath(m_userDataFolder, fileName);
}

void Application::Initialize(HINSTANCE instance, char* commandLine, int showCommand)
{
    LOG_INFO_F("Application - %s - Version %s\n", m_productName.c_str(), m_productVersion.c_str());
    m_instance = instance;
    m_mainWindow = CreateMainWindow();

    // A second copy stops before Create is called, and the quit request ends Run at its first
    // pass.
    if (!m_instanceMutex.Acquire(m_productName)) {
        Platform::AskFirstInstanceToShowWindow(m_productName, m_productName);
        m_quitRequested = true;
        return;
    }

    m_mainWindow->Create(showCommand);

    int clientWidth = 0, clientHeight = 0, screenWidth = 0, screenHeight = 0;
    Platform::GetClientSize(m_mainWindow->GetHandle(), &clientWidth, &clientHeight);
    Platform::GetScreenSize(m_mainWindow->GetHandle(), &screenWidth, &screenHeight);
    if (clientWidth > screenWidth || clientHeight > screenHeight) {
        ShowStopBox(m_productName, "This application must be run on a screen that is at least 800x600.");
        m_quitRequested = true;
        return;
    }

    if (commandLine) {
        // Lower-cased first, so that "-No3D" is recognized too.
        LowerCase(commandLine);
        if (std::strstr(commandLine, "-no3d") || std::strstr(commandLine, "/no3d"))
            m_no3d = true;
    }

    std::srand(static_cast<unsigned>(std::time(nullptr)));

    IFrameSound& sound = GetFrameSound();
    sound.Start();
    sound.SetEffectVolume(0.5f);
    sound.RefreshVolumes();
    sound.SetMusicVolume(0.5f);
    sound.RefreshVolumes();

    // The millisecond timer needs no raised resolution here: sleeps are already this precise.
    RestartFrameClock();

    SetUpDisplay([] { GetFrameDisplay().InitScreenBuffer(); }, true);
}

// Runs the set-up at most twice: a failure in 3D sets m_no3d and tries again, while a failure with
// IsNo3D already true is rethrown. The engine's display host passes IsNo3D on, which is how the
// second try can differ from the first. com_error is caught ahead of its base engine_error, or the
// palette test would never be reached.
template <class SetUp>
void Application::SetUpDisplay(SetUp setUp, bool atStartUp)
{
    for (;;) {
        try {
            setUp();
            return;
        } catch (const com_error& error) {
            if (IsNo3D())
                throw;
            LogUnhandled(error);
            if (error.result == DDERR_NOPALETTEATTACHED) {  // 256 colours or fewer
                ShowStopBox(m_productName, "This application cannot be run in 256 color mode.");
                if (!atStartUp)
                    throw;
                m_quitRequested = true;
                return;
            }
        } catch (const engine_error& error) {
            if (IsNo3D())
                throw;
            LogUnhandled(error);
        } catch (const std::exception& error) {
            if (IsNo3D())
                throw;
            LOG_ERROR_F("Unhandled Exception!\n");
            LOG_ERROR_F("\tMessage:\t%s\n", error.what());
        }
        m_no3d = true;
        LOG_ERROR_F("Initialization in 3D failed, will retry in 2D mode.\n");
    }
}

void Application::SetWindowed(bool windowed, bool notify)
{
    if (m_quitRequested)
        return;
    // Stored before the switch, because the set-up passes it on and the engine's display host
    // reports it through IsWindowed.
    m_windowed = windowed;
    SetUpDisplay([this] { GetFrameDisplay().SetDisplayMode(m_windowed); }, false);
    if (notify)
        OnDisplayModeChanged();
    // Keeps the time the switch took out of the next frame's m_dt.
    RestartFrameClock();
}

void Application::RestartFrameClock()
{
    m_previousTimeMs = m_currentTimeMs = Platform::TimeMs();
    m_dt = 0.0f;
}

void Application::Run()
{
    if (!m_acceleratorsLoaded && m_mainWindow) {
        m_accelerators = m_mainWindow->LoadAccelerators();
        m_acceleratorsLoaded = true;
    }
    for (;;) {
        if (m_quitRequested) {
            // The request becomes m_quitting, which ends the loop in this same pass; a WM_QUIT
            // taken from the queue below does not end it by itself.
            m_quitRequested = false;
            m_quitting = true;
            Platform::PostQuitMessage(0);
        }
        if (m_quitting)
            return;
        // Logout or shutdown: the program ends as the quit confirmation's OK ends it, without asking.
        if (Platform::TakeTerminationRequest())
            Platform::PostMessage(m_mainWindow->GetHandle(), WM_DESTROY, 0, 0);
        OnRunLoop();
        MSG message;
        // One message is taken per pass and a frame runs only when none is waiting, so queued
        // input is handled before the next frame.
        if (Platform::PeekMessage(&message, true)) {
            if (message.message == WM_QUIT)
                continue;
            // Nothing here reads translated characters: untranslated messages are dispatched as they are.
            if (!Platform::TranslateAccelerator(m_mainWindow->GetHandle(), m_accelerators, message))
                Platform::DispatchMessage(message);
        } else if (m_mainWindow->IsActive() || m_repaintRequested) {
            // Cleared before the frame, so a repaint requested during it brings another frame even
            // while the window is inactive.
            m_repaintRequested = false;
            RunFrameAndCountFailures();
        } else {
            Platform::WaitMessage();
            RestartFrameClock();  // time spent waiting never reaches a frame
        }
    }
}

void Application::RunFrameAndCountFailures()
{
    const HRESULT result = ProcessNextFrame();
    // A frame that found no time passed did nothing: it neither fails nor clears the failures, so that
    // failed frames in quick succession are still seen in a row.
    if (result == S_FALSE)
        return;
    if (Succeeded(result)) {
        m_failedFrames = 0;
        return;
    }
    ++m_failedFrames;
    LOG_ERROR_F("ProcessNextFrame failed %d times returned 0x%08X - %s\n", m_failedFrames,
                static_cast<unsigned>(result), Platform::ResultCodeName(result));
    // Failures 1 to 5 in a row are only logged. The sixth switches a 3D display to 2D and throws
    // otherwise. The count is kept across the switch, so once the display is no longer 3D, another
    // failure with no good frame in between throws at once.
    if (m_failedFrames <= kFailedFramesTolerated)
        return;
    if (GetFrameDisplay().Is3D()) {
        m_no3d = true;
        SetWindowed(m_windowed, false);
        return;
    }
    throw com_error(kSourceFile, __LINE__, result, "ProcessNextFrame failed repeatedly.");
}

HRESULT Application::ProcessNextFrame()
{
    PROFILE_SCOPE("ProcessNextFrame");
    m_previousTimeMs = m_currentTimeMs;
    m_currentTimeMs = Platform::TimeMs();
    // The unsigned subtraction stays right when the 32-bit clock wraps: from 4294967290 to 4 is 10
    // ms, or 0.01 s.
    m_dt = static_cast<float>(static_cast<double>(m_currentTimeMs - m_previousTimeMs) * 0.001);
    // Leaving here also keeps the 1 / m_dt below from dividing by zero.
    if (m_dt == 0.0f)
        return S_FALSE;
    // A running average weighted 10 to 1 towards the old value: from 60, one frame of 0.05 s gives
    // (600 + 20) / 11, about 56.4.
    m_fps = (m_fps * 10.0f + 1.0f / m_dt) * (1.0f / 11.0f);

    m_mainWindow->Update(m_dt);
    if (m_cursorSprite)
        GetFrameCursorSprite().UpdateGoals(m_cursorSprite, m_dt);

    IFrameDisplay& display = GetFrameDisplay();
    const HRESULT level = display.TestCooperativeLevel();
    if (level == DDERR_NOEXCLUSIVEMODE || level == DDERR_EXCLUSIVEMODEALREADYSET) {
        // The pause keeps the loop from spinning, and S_OK keeps a long wait for the screen from
        // counting towards the failure limit.
        Platform::SleepMs(10);  // another program holds the screen
        return S_OK;
    }
    if (level == DDERR_WRONGMODE) {
        // The display is set up again in the wanted mode, yet the frame still returns the failure,
        // so a mode that stays wrong reaches the limit in RunFrameAndCountFailures.
        SetWindowed(m_windowed, false);
        return level;
    }
    if (Failed(level))
        return level;

    // Three draw failures are tolerated: lost surfaces are restored for a later frame and the
    // other two are only logged, after which the frame counts as good. Any other failure is
    // returned.
    const HRESULT drawn = m_mainWindow->Render();
    if (drawn == DDERR_INVALIDRECT)
        LOG_INFO_F("ProcessNextFrame()/Draw() can't had an invalid rect\n");
    else if (drawn == DDERR_SURFACELOST)
        display.RestoreSurfaces();
    else if (drawn == DDERR_CANTCREATEDC)
        LOG_INFO_F("ProcessNextFrame()/Draw() can't create dc\n");
    else if (Failed(drawn))
        return drawn;

    // Frames are held near 60 per second, or 30 when slower; the sleep is the rest of the frame rounded
    // to whole milliseconds.
    const float shortFrame = 1.0f / 60.0f;
    const float longFrame = 1.0f / 30.0f;
    if (m_dt < shortFrame) {
        // At 0.010 s, 6.67 ms remain and 7 are slept; adding 0.5 makes the cast round to the
        // nearest millisecond.
        const long rest = static_cast<long>((static_cast<long double>(shortFrame) - m_dt) * 1000.0L + 0.5L);
        Platform::SleepMs(static_cast<std::uint32_t>(std::max(1L, rest)));
    } else if (m_dt < longFrame) {
        // At 0.020 s, 13.33 ms remain and 13 are slept; at 0.033 s the rest rounds to 0.
        const long rest = static_cast<long>((static_cast<long double>(longFrame) - m_dt) * 1000.0L + 0.5L);
        Platform::SleepMs(static_cast<std::uint32_t>(rest));
    }
    return S_OK;
}

void Application::Shutdown()
{
    if (m_mainWindow) {
        // Destroying the window may switch the display back to a window; nothing of that may stop the
        // rest of the shutdown.
        try {
            Platform::DestroyWindow(m_mainWindow->GetHandle());
        } catch (const std::exception& error) {
            LOG_ERROR_F("Unhandled Exception!\n");
            LOG_ERROR_F("\tMessage:\t%s\n", error.what());
        }
        // Deleted only after DestroyWindow, so messages that arrive during the destruction still
        // reach the window through MainWindowProcedure. The pointer is then cleared, or the
        // destructor would delete it again.
        delete m_mainWindow;
        m_mainWindow = nullptr;
    }
    m_instanceMutex.Release();
    GetFrameDisplay().Shutdown();
    GetFrameSound().Shutdown();
}

void Application::SetUseSystemCursor(bool useSystemCursor)
{
    m_useSystemCursor = useSystemCursor;
    Platform::RepeatMousePosition();  // the window is asked for its cursor again
}

// Keeps the sprite without owning it, so it must stay alive until another one, or null, is set. A
// new hot spot takes effect at the next MoveCursorSprite.
void Application::SetCursor(HCURSOR cursor, Sprite* sprite, float hotX, float hotY)
{
    m_cursorHandle = cursor;
    m_cursorSprite = sprite;
    m_cursorHotSpot[0] = hotX;
    m_cursorHotSpot[1] = hotY;
}

void Application::MoveCursorSprite(int x, int y)
{
    // The hot spot is the point of the sprite that lies under the mouse: with (4, 2) and the mouse
    // at (100, 50), the sprite goes to (96, 48).
    if (m_cursorSprite)
        GetFrameCursorSprite().SetPosition(m_cursorSprite, static_cast<float>(x) - m_cursorHotSpot[0],
                                           static_cast<float>(y) - m_cursorHotSpot[1]);
}

void Application::DrawCursor()
{
    if (!m_useSystemCursor && m_cursorSprite)
        GetFrameCursorSprite().Draw(m_cursorSprite);
}

LRESULT MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reads g_instance directly, because Instance would throw without an application. Messages for
    // windows the main window does not own get the default handling.
    Window* main = g_instance ? g_instance->m_mainWindow : nullptr;
    if (main && main->Owns(window))
        return main->HandleMessage(window, message, wParam, lParam);
    return Platform::DefWindowProc(window, message, wParam, lParam);
}

int WinMain(HINSTANCE instance, HINSTANCE, char* commandLine, int showCommand)
{
    try {
        // The application object must already exist here, or Instance throws and a box below
        // reports it. An exception from the later steps skips Shutdown.
        Application* application = Application::Instance();
        application->Initialize(instance, commandLine, showCommand);
        application->Run();
        application->Shutdown();
        return 0;
    } catch (const engine_error& error) {
        ShowStopBox(kEngineCaption, "Unhandled Exception!\n\nFile:\t" + error.file + "\nLine:\t" +
                                        std::to_string(error.line) + "\n\n" + error.what());
    } catch (const std::exception& error) {
        ShowStopBox(kEngineCaption, std::string("Unhandled Exception\n\nMessage:\n") + error.what());
    } catch (...) {
        CloseLog();
        throw;
    }
    return 1;  // a script reading the exit status sees the failure
}

int ApplicationMain(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        // An argument with a space or tab is quoted to stay one word: the arguments -no3d and my
        // file become -no3d "my file".
        const bool quote = std::strpbrk(argv[i], " \t") != nullptr;
        commandLine += quote ? "\"" + std::string(argv[i]) + "\"" : std::string(argv[i]);
    }
    Platform::InstallTerminationSignals();
    // Initialize lower-cases the text in place, so it gets the string's own writable buffer, which
    // lives until WinMain returns.
    return WinMain(nullptr, nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
