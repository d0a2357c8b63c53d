/*
 * Presents a window-system window to the display by passing each call on with the stored handle.
 * Calls qualified with Platform:: need it, because the member of the same name would otherwise
 * hide the free function.
 */
#include "Platform/WindowSystemDisplay.h"

#include "Platform/WindowSystem.h"

namespace Platform
{
SDL_Window* cSystemDisplayWindow::GetSdlWindow() const { return Platform::GetSdlWindow(m_window); }

sDisplayRect cSystemDisplayWindow::GetClientRectOnScreen() const { return Platform::GetClientRectOnScreen(m_window); }

sDisplayRect cSystemDisplayWindow::GetWindowRect() const { return Platform::GetWindowRect(m_window); }

void cSystemDisplayWindow::SetWindowRect(const sDisplayRect& rect) { Platform::SetWindowRect(m_window, rect); }

void cSystemDisplayWindow::SetFrame(eWindowFrame frame) { SetWindowFramed(m_window, frame == eWindowFrame::Framed); }

// With a null handle this measures the primary screen.
int cSystemDisplayWindow::GetScreenWidth() const
{
    int width = 0, height = 0;
    GetScreenSize(m_window, &width, &height);
    return width;
}

int cSystemDisplayWindow::GetScreenHeight() const
{
    int width = 0, height = 0;
    GetScreenSize(m_window, &width, &height);
    return height;
}

bool cSystemDisplayWindow::IsMinimized() const { return IsIconic(m_window); }

// Queued rather than sent, so the procedure runs at a later dispatch, not inside this call.
void cSystemDisplayWindow::PostDestroy() { PostMessage(m_window, WM_DESTROY, 0, 0); }
}
