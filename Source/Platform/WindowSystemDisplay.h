#pragma once
// A window of the window system as the display sees it: its SDL window, the logical size the game draws
// at, its rectangles and frame, its screen, and the destroy message the display may ask for.

#include "Platform/DisplayWindow.h"
#include "Platform/WindowMessages.h"

namespace Platform
{
class cSystemDisplayWindow : public IDisplayWindow
{
public:
    cSystemDisplayWindow() = default;
    cSystemDisplayWindow(HWND window, int logicalWidth, int logicalHeight)
        : m_window(window), m_logicalWidth(logicalWidth), m_logicalHeight(logicalHeight)
    {
    }

    HWND GetHandle() const { return m_window; }
    SDL_Window* GetSdlWindow() const override;
    int GetLogicalWidth() const override { return m_logicalWidth; }
    int GetLogicalHeight() const override { return m_logicalHeight; }
    sDisplayRect GetClientRectOnScreen() const override;
    sDisplayRect GetWindowRect() const override;
    void SetWindowRect(const sDisplayRect& rect) override;
    void SetFrame(eWindowFrame frame) override;
    int GetScreenWidth() const override;
    int GetScreenHeight() const override;
    bool IsMinimized() const override;
    // Posts WM_DESTROY: the program then ends through the window's own handling.
    void PostDestroy() override;

private:
    HWND m_window = nullptr;
    int m_logicalWidth = 0;
    int m_logicalHeight = 0;
};
}
