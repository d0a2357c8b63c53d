#pragma once
// The game's application and main window: the game's start-up and shutdown around the engine's, the
// command line's "scenario=" switch, the quit question instead of closing, the 800 x 600 window with its
// accelerators, fixed game ticks from the frame time, and GUI elements and objects drawn interleaved by
// depth. Also the game's cursor table and the display options that the profile applies.

#include "Engine/Application.h"
#include "Engine/Window.h"
#include "Objects/ObjectDB.h"

#include <map>

class ZarunApplication final : public Application
{
public:
    void Initialize(HINSTANCE instance, char* commandLine, int showCommand) override;
    void Shutdown() override;
    Window* CreateMainWindow() override;
    // Opens the quit question (or ends at once before it is built); the window is never closed directly.
    bool QueryClose() override;

    // The engine's start-up asked to quit: the game made nothing and shuts nothing down.
    bool HasStartFailed() const { return m_startFailed; }

private:
    bool m_startFailed = false;
};

class ZarunWindow final : public Window, public IObjectPurgeHandler
{
public:
    void Update(float dt) override;
    HRESULT Render() override;
    HACCEL LoadAccelerators() override;
    // Both are the program's icon, resource 101 ("Properties\icon101.bmp" in the program's folder), read
    // once and kept as long as the window.
    HICON LoadIcon() override;
    HICON LoadSmallIcon() override;
    ~ZarunWindow() override;
    int GetWidth() override { return 800; }
    int GetHeight() override { return 600; }
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnPurgeObject(IObject*) override {}

    float GetTickAccumulator() const { return m_tickAccumulator; }

private:
    void OrderObjectsByDepth();
    void DrawScene();

    float m_tickAccumulator = 0.0f;  // seconds
    HICON m_icon = nullptr;
    std::multimap<float, int> m_depthOrder;  // object ids by depth, rebuilt every update
};

// The game tick that the frame time dt allows with what the accumulator holds: 0.1 s (emptying it),
// else 1/30 s or 1/60 s (taken off it), else none (0, and the accumulator keeps it all). At most one tick
// per frame: the game slows down rather than catching up.
float TakeGameTick(float& accumulator, float dt);

// "scenario=" followed by a name up to the next blank (at most 255 characters) becomes the game's default
// variant; the line is already lower-cased.
void ParseCommandLineSwitches(const char* commandLine);

// Shows a cursor of the game's table by id; an id the table lacks shows the arrow's picture without a
// system cursor.
void SetGameCursor(int cursorId);

// The display options as the profile applies and reads them.
void UseSystemCursor(bool on);
bool IsSystemCursorUsed();
bool IsFullScreen();
void ToggleFullScreen();
// 3D as the options see it: the display runs 3D, or the run is held in 2D while the options keep 3D.
bool IsHardware3D();
// Sets the display up again in the current window mode, with 3D or without; a failed 3D set-up falls
// back to 2D for the rest of the run. The run's 2D (the -no3d switch, an earlier fallback) always holds.
void SetHardware3D(bool on);
