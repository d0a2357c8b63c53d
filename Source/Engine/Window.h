#pragma once
// The engine's main window: its class and the one top-level window at the client size the game asks for,
// the handling of activation, paint, close, command and system-command messages, the engine's hotkeys, the
// mouse position, and the per-frame update and render that the application frame calls.

#include "Platform/ResultCode.h"
#include "Platform/WindowMessages.h"

#include <string>

class Window
{
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    virtual void Update(float dt);
    virtual HRESULT Render();
    virtual HACCEL LoadAccelerators() { return nullptr; }
    virtual int GetWidth() { return 640; }
    virtual int GetHeight() { return 480; }
    virtual void GetClassName(std::string& name);
    virtual void GetTitle(std::string& title);
    virtual HICON LoadIcon() { return nullptr; }
    virtual HICON LoadSmallIcon() { return nullptr; }
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Registers the class and puts the window on the screen, centred in the work area. Throws win32_error.
    void Create(int showCommand);
    // Asks for the window to close (a close message is posted).
    void Close();

    HWND GetHandle() const { return m_hwnd; }
    bool IsActive() const { return m_active; }
    // Whether messages for that window are this object's: its own, and those sent while it is created.
    bool Owns(HWND window) const { return window == m_hwnd || (m_creating && m_hwnd == nullptr); }

protected:
    HWND m_hwnd = nullptr;
    bool m_active = false;
    int m_deactivationCountdown = 0;
    bool m_mouseTracking = false;

private:
    void HandleHotkey(int virtualKey);
    void HandleMouseMove(LPARAM lParam);
    LRESULT HandleSetCursor(LPARAM lParam);
    void GetWindowSize(int* width, int* height);

    bool m_creating = false;
};

// The last client position of the pointer, never negative; kept for the whole program.
void SetMousePosition(int x, int y);
void GetMousePosition(int* x, int* y);
