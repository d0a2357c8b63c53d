#pragma once
// The application frame: the one Application of the process, with its start-up, message loop, frame step,
// window-mode switching and shutdown; the product name and version; the program and user-data folders;
// the single running copy; and the cursor the window shows. A game derives from it and supplies the main
// window.

#include "Platform/InstanceLock.h"
#include "Platform/ResultCode.h"
#include "Platform/WindowMessages.h"

#include <cstdint>
#include <string>

class Sprite;
class Window;

class Application
{
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual void Initialize(HINSTANCE instance, char* commandLine, int showCommand);
    virtual void Run();
    virtual void Shutdown();
    virtual Window* CreateMainWindow() = 0;
    virtual void OnRunLoop() {}
    // Whether a close request may destroy the main window.
    virtual bool QueryClose() { return true; }
    virtual void OnDisplayModeChanged() {}

    // Both throw std::runtime_error while no application exists.
    static Application* Instance();
    static Window* GetMainWindow();

    void GetProductName(std::string& name) const { name = m_productName; }
    void GetProductVersion(std::string& version) const { version = m_productVersion; }
    // The program's folder, joined with fileName when that is given and shorter than 260 characters.
    void GetAppPath(std::string& path, const char* fileName);
    // The per-user data folder of the product (made when missing), joined with fileName the same way.
    void GetUserDataPath(std::string& path, const char* fileName);

    void SetQuitRequested(bool quit) { m_quitRequested = quit; }
    bool IsQuitRequested() const { return m_quitRequested; }
    // The display runs without the render device: for the whole run (the -no3d switch, or the fallback
    // after a failed 3D set-up) or because the options chose 2D.
    bool IsNo3D() const { return m_no3d || m_2dChosen; }
    bool Is2DForTheRun() const { return m_no3d; }
    void SetNo3D(bool no3d) { m_no3d = no3d; }
    // The options' choice; it never lifts the run's 2D.
    bool Is2DChosen() const { return m_2dChosen; }
    void Set2DChosen(bool chosen) { m_2dChosen = chosen; }
    bool IsWindowed() const { return m_windowed; }
    // Switches between a window and full screen, falling back to 2D when the 3D set-up fails.
    void SetWindowed(bool windowed, bool notify);
    void RequestRepaint() { m_repaintRequested = true; }
    float GetFps() const { return m_fps; }

    void SetUseSystemCursor(bool useSystemCursor);
    bool IsUsingSystemCursor() const { return m_useSystemCursor; }
    void SetCursor(HCURSOR cursor, Sprite* sprite, float hotX, float hotY);
    HCURSOR GetCursorHandle() const { return m_cursorHandle; }
    Sprite* GetCursorSprite() const { return m_cursorSprite; }
    void MoveCursorSprite(int x, int y);
    void DrawCursor();

    // One frame; a negative result is a failed frame.
    HRESULT ProcessNextFrame();

protected:
    float m_fps = 60.0f;
    bool m_windowed = true;
    std::uint32_t m_previousTimeMs = 0;
    std::uint32_t m_currentTimeMs = 0;
    float m_dt = 0.0f;
    bool m_quitting = false;
    bool m_quitRequested = false;
    bool m_repaintRequested = false;
    bool m_no3d = false;
    bool m_2dChosen = false;
    HINSTANCE m_instance = nullptr;
    Platform::cInstanceLock m_instanceMutex;
    Window* m_mainWindow = nullptr;
    std::string m_appFolder;
    std::string m_userDataFolder;
    std::string m_productVersion = "0.0";
    std::string m_productName = "Lexivane";
    bool m_useSystemCursor = false;
    HCURSOR m_cursorHandle = nullptr;
    Sprite* m_cursorSprite = nullptr;
    float m_cursorHotSpot[2] = {0.0f, 0.0f};

private:
    friend LRESULT MainWindowProcedure(HWND, UINT, WPARAM, LPARAM);

    // Runs one display set-up, retrying once in 2D after a 3D failure. The 256-colour refusal ends the
    // start-up, or reaches the caller of a later switch.
    template <class SetUp>
    void SetUpDisplay(SetUp setUp, bool atStartUp);
    void RunFrameAndCountFailures();
    void RestartFrameClock();

    int m_failedFrames = 0;
    HACCEL m_accelerators = nullptr;
    bool m_acceleratorsLoaded = false;
};

// The product version as the version resource writes it ("1, 0, 0, 31") made into "1.0.31"; any other text
// is kept as it stands.
std::string FormatProductVersion(const std::string& resourceText);

// The window procedure of the main window's class: every message goes to the main window.
LRESULT MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The entry point: Initialize, Run and Shutdown of the one application, with the engine's error boxes.
// 0 after a normal end; 1 after an error box.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand);
// The entry point from main's arguments: the command line is the arguments after the program's name.
// SIGTERM, SIGINT and SIGHUP end the run as the quit confirmation does, without asking.
int ApplicationMain(int argc, char** argv);
