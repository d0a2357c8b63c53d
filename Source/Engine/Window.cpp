/*
 * Runs the main window between the platform's messages and the application. Create registers the
 * class and opens the window; from then on HandleMessage turns messages into activation state, a
 * mouse position or calls on the application, display, sound and texture services. Update and
 * Render are the per-frame side: Update finishes a deactivation that WM_ACTIVATE began, and Render
 * draws the cursor into a begun frame and presents it. Closing goes in steps: WM_CLOSE asks the
 * application, and WM_DESTROY then requests the quit.
 */
#include "Engine/Window.h"

#include "Engine/Application.h"
#include "Engine/EngineError.h"
#include "Engine/FrameServices.h"
#include "Engine/Log.h"
#include "Platform/WindowSystem.h"

#include <algorithm>
#include <cerrno>

namespace
{
constexpr const char* kSourceFile = ".\\Source\\Engine\\Window";
constexpr std::uint32_t kWindowStyle = 0x00CE0000u;  // caption, system menu, sizing frame, minimise box
constexpr WPARAM kCommandClose = 1001;
constexpr WPARAM kCommandToggleFullScreen = 1002;

int g_mouseX = 0;
int g_mouseY = 0;

Application& App() { return *Application::Instance(); }

// In full screen these would move, size or blank the screen under the display.
bool IsSwallowedInFullScreen(WPARAM command)
{
    return command == SC_SIZE || command == SC_MOVE || command == SC_MAXIMIZE || command == SC_KEYMENU ||
           command == SC_MONITORPOWER;
}

// Both volumes take the same step but are clamped to 0 to 1 separately: at 0.95 and 0.5, a step of
// 0.1 gives 1.0 and 0.6.
void StepVolumes(float step)
{
    IFrameSound& sound = GetFrameSound();
    sound.SetEffectVolume(std::clamp(sound.GetEffectVolume() + step, 0.0f, 1.0f));
    sound.RefreshVolumes();
    sound.SetMusicVolume(std::clamp(sound.GetMusicVolume() + step, 0.0f, 1.0f));
    sound.RefreshVolumes();
}

void SetCursorSpriteVisible(bool visible)
{
    if (Sprite* sprite = App().GetCursorSprite())
        GetFrameCursorSprite().SetVisible(sprite, visible);
}
}

void SetMousePosition(int x, int y)
{
    g_mouseX = x;
    g_mouseY = y;
}

void GetMousePosition(int* x, int* y)
{
    *x = g_mouseX;
    *y = g_mouseY;
}

Window::~Window()
{
    // A window deleted while it is still on the screen goes without its messages: the object is going.
    const HWND window = m_hwnd;
    // From here Owns answers false for this window, so the messages DestroyWindow sends are no
    // longer claimed for an object being destroyed.
    m_hwnd = nullptr;
    if (Platform::IsWindow(window))
        Platform::DestroyWindow(window);
}

void Window::GetClassName(std::string& name) { App().GetProductName(name); }

void Window::GetTitle(std::string& title) { App().GetProductName(title); }

// Adds the frame on both sides and the caption once, so that a client size of 640x480 stays free
// for drawing.
void Window::GetWindowSize(int* width, int* height)
{
    *width = GetWidth() + 2 * Platform::kSizingFrameWidth;
    *height = GetHeight() + 2 * Platform::kSizingFrameHeight + Platform::kCaptionHeight;
}

void Window::Create(int showCommand)
{
    std::string className, title;
    GetClassName(className);
    GetTitle(title);
    if (!Platform::RegisterWindowClass({className, MainWindowProcedure, LoadIcon(), LoadSmallIcon()}))
        throw win32_error(kSourceFile, __LINE__, EINVAL, "Registering the window class failed.");

    int width = 0, height = 0;
    GetWindowSize(&width, &height);
    const Platform::sScreenRect workArea = Platform::GetWorkArea();
    const int x = (workArea.right - workArea.left - width) / 2;
    const int y = (workArea.bottom - workArea.top - height) / 2;

    // CreateWindow sends messages, WM_GETMINMAXINFO among them, before it returns a handle. While
    // this flag is set and m_hwnd is null, Owns claims them. The flag is lowered before the
    // failure check, so a throw does not leave it set.
    m_creating = true;
    const HWND window = Platform::CreateWindow(className, title, kWindowStyle, x, y, width, height);
    m_creating = false;
    if (!window)
        throw win32_error(kSourceFile, __LINE__, Platform::LastWindowError(), "Creating the main window failed.");
    // Stored before ShowWindow, because Owns matches the messages sent from there on against this
    // handle.
    m_hwnd = window;
    Platform::ShowWindow(m_hwnd, showCommand);
    Platform::UpdateWindow(m_hwnd);
}

void Window::Close() { Platform::PostMessage(m_hwnd, WM_CLOSE, 0, 0); }

void Window::Update(float)
{
    // Deactivation sets the countdown to 2: the first Update makes it 1, the second makes it 0 and
    // clears m_active. Reactivation in between resets it to 0, which cancels the change.
    if (m_deactivationCountdown > 0 && --m_deactivationCountdown == 0)
        m_active = false;
    Application& app = App();
    const HCURSOR cursor = app.GetCursorHandle();
    if ((app.IsUsingSystemCursor() || !m_active) && cursor && cursor != Platform::GetCursor())
        Platform::SetCursor(cursor);
}

HRESULT Window::Render()
{
    IFrameDisplay& display = GetFrameDisplay();
    const HRESULT begun = display.BeginFrame();
    if (Failed(begun))
        return begun;
    App().DrawCursor();
    return display.PresentFrame();
}

void Window::HandleHotkey(int virtualKey)
{
    switch (virtualKey) {
    case VK_PRIOR: StepVolumes(0.1f); break;
    case VK_NEXT: StepVolumes(-0.1f); break;
    case VK_F3: GetFrameDisplay().ToggleFrameRate(); break;
    case VK_F7: GetFrameTextures().DumpStatistics(false); break;
    case VK_F9: GetFrameTextures().DumpStatistics(true); break;
    case VK_F8:
        LOG_INFO_F("Invalidating all textures.\n");
        GetFrameTextures().InvalidateAll();
        break;
    default: break;
    }
}

void Window::HandleMouseMove(LPARAM lParam)
{
    // The coordinates are signed, so a point left of or above the client area arrives negative:
    // (-3, 20) is kept as (0, 20).
    const int x = std::max(0, GET_X_LPARAM(lParam));
    const int y = std::max(0, GET_Y_LPARAM(lParam));
    SetMousePosition(x, y);
    // Only the first move after the pointer enters shows the sprite and asks for a leave notice.
    // WM_MOUSELEAVE clears the flag, so the next entry asks again.
    if (!m_mouseTracking) {
        SetCursorSpriteVisible(true);
        Platform::TrackMouseLeave(m_hwnd);
        m_mouseTracking = true;
    }
    App().MoveCursorSprite(x, y);
}

LRESULT Window::HandleSetCursor(LPARAM lParam)
{
    if (LOWORD(static_cast<std::uintptr_t>(lParam)) != HTCLIENT) {
        Platform::SetCursor(Platform::LoadSystemCursor(Platform::IDC_ARROW));
        return 0;
    }
    Application& app = App();
    if (!app.IsUsingSystemCursor() && m_active) {
        // A null cursor hides the system pointer; the inactive window falls to the other branch
        // and shows a system cursor again.
        Platform::SetCursor(nullptr);
    } else {
        const HCURSOR cursor = app.GetCursorHandle();
        if (cursor && cursor != Platform::GetCursor())
            Platform::SetCursor(cursor);
    }
    return 1;
}

LRESULT Window::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Application& app = App();
    switch (message) {
    case WM_DESTROY:
        if (!app.IsWindowed())
            app.SetWindowed(true, false);
        app.SetQuitRequested(true);
        return 0;
    case WM_MOVE: GetFrameDisplay().UpdateBounds(); return 0;
    case WM_SIZE: GetFrameDisplay().UpdateBounds(); break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            m_active = true;
            m_deactivationCountdown = 0;
        } else {
            m_deactivationCountdown = 2;  // two more frames are drawn
        }
        break;
    // The message must still reach DefWindowProc, which validates the dirty region; otherwise
    // WM_PAINT would keep coming.
    case WM_PAINT: app.RequestRepaint(); break;
    case WM_CLOSE:
        // Returning 0 in both cases keeps DefWindowProc from destroying the window when the
        // application refuses.
        if (app.QueryClose())
            Platform::DestroyWindow(window);
        return 0;
    case WM_ACTIVATEAPP: GetFrameSound().OnAppActivate(wParam != 0); break;
    case WM_SETCURSOR: return HandleSetCursor(lParam);
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // Equal minimum and maximum track sizes keep the user from resizing the window, although
        // its style has a sizing frame.
        GetWindowSize(&limits->ptMinTrackSize.x, &limits->ptMinTrackSize.y);
        limits->ptMaxTrackSize = limits->ptMinTrackSize;
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: HandleHotkey(static_cast<int>(wParam)); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kCommandClose) {
            Platform::PostMessage(window, WM_CLOSE, 0, 0);
            return 0;
        }
        if (LOWORD(wParam) == kCommandToggleFullScreen) {
            app.SetWindowed(!app.IsWindowed(), true);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if (!app.IsWindowed() && IsSwallowedInFullScreen(wParam))
            return 0;
        break;
    case WM_MOUSEMOVE: HandleMouseMove(lParam); return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return 0;
    case WM_MOUSELEAVE:
        SetCursorSpriteVisible(false);
        m_mouseTracking = false;
        return 0;
    default: break;
    }
    return Platform::DefWindowProc(window, message, wParam, lParam);
}
