/*
 * Wraps one SDL window as the display's drawing area and defines two private event types for its
 * end of life. A destroy request stays in SDL's queue for the event source to pick up, while the
 * destruction announcement reaches event watchers during the push and is then removed. The logical
 * size is fixed at construction; positions and sizes on screen are read from SDL on each call, so
 * no copy can go stale.
 */
#include "Platform/DisplayWindow.h"

#include <SDL.h>

#include <stdexcept>

namespace Platform
{
std::uint32_t GetDestroyRequestEventType()
{
    // The static runs the registration once, so later calls return the same number. The other
    // event type has its own static and therefore a different number.
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

std::uint32_t GetWindowDestroyingEventType()
{
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

void AnnounceWindowDestruction(SDL_Window* window)
{
    if (!window)
        return;
    // Event watchers see a pushed event at once; the event itself is then taken off the queue again.
    SDL_Event event{};
    event.type = GetWindowDestroyingEventType();
    event.user.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
    SDL_FlushEvent(event.type);
}

cSdlDisplayWindow::cSdlDisplayWindow(const std::string& title, int logicalWidth, int logicalHeight, bool visible)
    : m_logicalWidth(logicalWidth), m_logicalHeight(logicalHeight)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL video could not start: ") + SDL_GetError());
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, logicalWidth,
                                logicalHeight, flags);
    if (!m_window) {
        // Copied before the subsystem is shut down, because SDL calls made after the failure may
        // replace the error text.
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("SDL window could not be created: " + error);
    }
}

cSdlDisplayWindow::~cSdlDisplayWindow()
{
    // The order matters: watchers must drop their renderer and textures while the window still
    // exists, and the video subsystem may go only after the window.
    AnnounceWindowDestruction(m_window);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

sDisplayRect cSdlDisplayWindow::GetClientRectOnScreen() const
{
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &width, &height);
    return {x, y, x + width, y + height};
}

sDisplayRect cSdlDisplayWindow::GetWindowRect() const
{
    sDisplayRect rect = GetClientRectOnScreen();
    int top = 0, left = 0, bottom = 0, right = 0;
    // Without known borders the client area stands in for the outer frame.
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) == 0)
        rect = {rect.left - left, rect.top - top, rect.right + right, rect.bottom + bottom};
    return rect;
}

void cSdlDisplayWindow::SetWindowRect(const sDisplayRect& rect)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right);
    // SDL positions and sizes the client area, so the borders are taken off the outer rectangle.
    // With borders of 8 left and right, 30 top and 8 bottom, an 816x638 frame gives an 800x600
    // client area.
    SDL_SetWindowPosition(m_window, rect.left + left, rect.top + top);
    SDL_SetWindowSize(m_window, rect.Width() - left - right, rect.Height() - top - bottom);
    SDL_ShowWindow(m_window);
}

void cSdlDisplayWindow::SetFrame(eWindowFrame frame)
{
    const SDL_bool framed = frame == eWindowFrame::Framed ? SDL_TRUE : SDL_FALSE;
    SDL_SetWindowBordered(m_window, framed);
    SDL_SetWindowResizable(m_window, framed);
}

int cSdlDisplayWindow::GetScreenWidth() const
{
    SDL_DisplayMode mode{};
    // If the desktop mode cannot be read, the logical width serves as the screen width.
    return SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(m_window), &mode) == 0 ? mode.w : m_logicalWidth;
}

int cSdlDisplayWindow::GetScreenHeight() const
{
    SDL_DisplayMode mode{};
    return SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(m_window), &mode) == 0 ? mode.h : m_logicalHeight;
}

bool cSdlDisplayWindow::IsMinimized() const { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0; }

void cSdlDisplayWindow::PostDestroy()
{
    SDL_Event event{};
    event.type = GetDestroyRequestEventType();
    event.user.windowID = SDL_GetWindowID(m_window);
    SDL_PushEvent(&event);
}
}
