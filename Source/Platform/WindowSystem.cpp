/*
 * Provides Win32-style windows, messages, cursors and accelerators on top of SDL. PeekMessage
 * polls the event source, translates SDL events into the input queue, and hands out posted
 * messages first, then input, then a pending quit, then paint requests; DispatchMessage passes a
 * message to its window's procedure. Window handles are numbers looked up in a map, so a stale one
 * is noticed and never dereferenced. Classes, windows, queues and the current cursor share one
 * structure without a lock, so calls belong on one thread. A class must be registered before its
 * windows can be created.
 */
#include "Platform/WindowSystem.h"

#include "Platform/DisplayWindow.h"

#include "Platform/DebugOutput.h"
#include "Platform/EventSource.h"
#include "Platform/InstanceLock.h"
#include "Platform/TerminationSignals.h"
#include "Platform/VirtualKeys.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

// Either a shared system cursor or an image cursor owned by its creator; systemId tells them apart
// and decides whether DestroyCursor frees it.
struct sCursorHandle
{
    int systemId = 0;                   // a system cursor, or 0 for an image cursor
    // ARGB, 32 bits each, rows packed without padding. Kept because the SDL cursor may be made
    // much later than the handle.
    std::vector<std::uint32_t> pixels;  // an image cursor's picture
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    SDL_Cursor* sdl = nullptr;  // made once the video subsystem runs
};

// Owns its surface, which DestroyIcon frees with the handle.
struct sIconHandle
{
    SDL_Surface* surface = nullptr;
};

struct sAcceleratorTable
{
    std::vector<Platform::sAccelerator> entries;
};

namespace Platform
{
namespace
{
struct sWindowRecord
{
    std::string className;
    // Copied from the class at creation, so registering the class again does not change existing
    // windows.
    WNDPROC procedure = nullptr;
    SDL_Window* sdl = nullptr;
    // A flag and not a queued message, so several expose events before the next paint give one
    // WM_PAINT.
    bool paintPending = false;
    // Good for one WM_MOUSELEAVE; the window must ask again through TrackMouseLeave.
    bool trackingLeave = false;
    // Set while WM_DESTROY is being handled. The handle still works then, but FindWindow skips it
    // and a second DestroyWindow is refused.
    bool destroying = false;
    bool fixedSize = false;  // its size limits leave one size: never resizable, framed or not
    int fixedWidth = 0;      // that client size
    int fixedHeight = 0;
};

struct sWindowSystem
{
    std::map<std::string, sWindowClass> classes;
    std::map<std::uintptr_t, sWindowRecord> windows;  // by handle value; values are never reused
    // Starts at 1 so that no window gets the value of a null handle.
    std::uintptr_t nextHandle = 1;
    // Messages from PostMessage, served before the translated SDL events in input.
    std::deque<MSG> posted;
    std::deque<MSG> input;
    // Kept apart from the queues so that WM_QUIT comes after the messages still waiting in them.
    bool quitPosted = false;
    int quitCode = 0;
    int lastError = 0;
    HWND mouseWindow = nullptr;  // the window the pointer was last over
    int mouseX = 0;
    int mouseY = 0;
    HCURSOR cursor = nullptr;
};

sWindowSystem& System()
{
    static sWindowSystem system;
    return system;
}

HWND ToHandle(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }
std::uintptr_t ToValue(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

// The pointer stays valid while other windows come and go, as map nodes do not move, but not past
// the destruction of this window. Look the record up again after calling a procedure, which may
// destroy it.
sWindowRecord* Find(HWND window)
{
    auto it = System().windows.find(ToValue(window));
    return it == System().windows.end() ? nullptr : &it->second;
}

HWND FindBySdlId(std::uint32_t id)
{
    for (auto& [value, record] : System().windows)
        if (SDL_GetWindowID(record.sdl) == id)
            return ToHandle(value);
    return nullptr;
}

// Events without a window (a quit request) go to the first window.
HWND TargetOf(std::uint32_t sdlWindowId)
{
    if (HWND window = sdlWindowId ? FindBySdlId(sdlWindowId) : nullptr)
        return window;
    // Handles grow with each window, so the first map entry is the oldest one still alive.
    auto& windows = System().windows;
    return windows.empty() ? nullptr : ToHandle(windows.begin()->first);
}

// The video subsystem runs from the first window or screen query to the end of the process: the cursors
// made on it stay valid between windows.
bool StartVideo()
{
    static bool started = false;
    if (started)
        return true;
    // Otherwise SDL adds a quit event when the last window is closed, and that would become a
    // second WM_CLOSE.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // A failure leaves this false, so the next call tries again.
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!started) {
        DebugOutput("Video could not start: ");
        DebugOutput(SDL_GetError());
        DebugOutput("\n");
    }
    return started;
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP; }
bool IsKeyMessage(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSKEYUP; }
bool IsKeyDownMessage(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

// Bit 15 makes the 16-bit result negative while the key is down.
bool Held(int virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }

void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window)
        System().input.push_back({window, message, wParam, lParam});
}

// --- SDL events into messages ---------------------------------------------------------------------------
void TranslateKey(const SDL_KeyboardEvent& key)
{
    const int virtualKey = VirtualKeyFromSdl(key.keysym.sym);
    if (virtualKey == 0)
        return;
    // The asynchronous state changes here, at translation; the synchronous state waits until the
    // message is taken.
    const bool down = key.type == SDL_KEYDOWN;
    SetAsyncKeyDown(virtualKey, down);
    // The release of Alt needs the last test: by now its state is already up, yet it must still
    // count as a system key.
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || Held(VK_MENU) || virtualKey == VK_MENU;
    // Key data as Win32 packs it: repeat count 1 in the low word, scan code from bit 16, Alt in
    // bit 29, previously down in bit 30, release in bit 31. With scan code 4, a first press gives
    // 0x00040001 and the release 0xC0040001.
    std::uint32_t flags = 1u | (static_cast<std::uint32_t>(key.keysym.scancode & 0xFF) << 16);
    if (alt)
        flags |= 1u << 29;
    if (!down || key.repeat)
        flags |= 1u << 30;
    if (!down)
        flags |= 1u << 31;
    const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // The signed cast carries bit 31 into a 64-bit LPARAM, so a release is a negative value there
    // too.
    QueueInput(TargetOf(key.windowID), message, static_cast<WPARAM>(virtualKey),
               static_cast<LPARAM>(static_cast<std::int32_t>(flags)));
}

WPARAM MouseFlags(std::uint32_t buttons)
{
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    // SDL's mouse state has no modifiers, so they come from the asynchronous key state.
    if (Held(VK_SHIFT))
        flags |= MK_SHIFT;
    if (Held(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

void QueueMouseMove(HWND window, int x, int y, WPARAM flags)
{
    if (!window)
        return;
    sWindowSystem& system = System();
    system.mouseWindow = window;
    system.mouseX = x;
    system.mouseY = y;
    const LPARAM position = MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y));
    // Moves that no one has taken yet are merged into the latest position.
    if (!system.input.empty() && system.input.back().message == WM_MOUSEMOVE && system.input.back().hwnd == window) {
        // Only the newest entry is merged. Move, button down, move stays three messages, so the
        // click keeps its place between the two positions.
        system.input.back().wParam = flags;
        system.input.back().lParam = position;
        return;
    }
    QueueInput(window, WM_MOUSEMOVE, flags, position);
}

void TranslateButton(const SDL_MouseButtonEvent& button)
{
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    UINT message;
    switch (button.button) {
    case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    // Other buttons have no message kind here and are dropped.
    default: return;
    }
    // The event names just the button that changed; the flags need every button held now. Without
    // video there is no such state to ask for.
    const std::uint32_t buttons = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetMouseState(nullptr, nullptr) : 0;
    QueueInput(TargetOf(button.windowID), message, MouseFlags(buttons),
               MAKELPARAM(static_cast<unsigned>(button.x), static_cast<unsigned>(button.y)));
}

// Reads the window's size at the time of translation, not the size in the event.
void QueueSize(HWND window, WPARAM kind)
{
    int width = 0, height = 0;
    GetClientSize(window, &width, &height);
    QueueInput(window, WM_SIZE, kind, MAKELPARAM(static_cast<unsigned>(width), static_cast<unsigned>(height)));
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    // No fallback to the first window here: an event for an unknown window must not move, resize
    // or close another.
    const HWND window = FindBySdlId(event.windowID);
    sWindowRecord* record = Find(window);
    if (!record)
        return;
    const unsigned minimized = IsIconic(window) ? 1 : 0;
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Gaining focus announces the application first and then the window; losing it runs in the
        // opposite order.
        QueueInput(window, WM_ACTIVATEAPP, 1, 0);
        QueueInput(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized), 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        QueueInput(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized), 0);
        QueueInput(window, WM_ACTIVATEAPP, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        QueueInput(window, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(event.data1), static_cast<unsigned>(event.data2)));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: QueueSize(window, SIZE_RESTORED); break;
    case SDL_WINDOWEVENT_MINIMIZED: QueueSize(window, SIZE_MINIMIZED); break;
    case SDL_WINDOWEVENT_MAXIMIZED: QueueSize(window, SIZE_MAXIMIZED); break;
    case SDL_WINDOWEVENT_EXPOSED: record->paintPending = true; break;
    case SDL_WINDOWEVENT_CLOSE: QueueInput(window, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_LEAVE:
        // Forgetting the window makes a later TrackMouseLeave report the leave at once, and keeps
        // RepeatMousePosition quiet.
        if (System().mouseWindow == window)
            System().mouseWindow = nullptr;
        if (record->trackingLeave) {
            record->trackingLeave = false;
            QueueInput(window, WM_MOUSELEAVE, 0, 0);
        }
        break;
    default: break;
    }
}

void Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key); break;
    case SDL_MOUSEMOTION:
        QueueMouseMove(TargetOf(event.motion.windowID), event.motion.x, event.motion.y, MouseFlags(event.motion.state));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
    // A quit request becomes a close message, so the window procedure decides what happens.
    case SDL_QUIT: QueueInput(TargetOf(0), WM_CLOSE, 0, 0); break;
    default: break;
    }
}

void PumpInput()
{
    ServeInstanceRequests();
    SDL_Event event;
    // Drains the source completely, so one peek may add many messages to the input queue.
    while (GetEventSource().Poll(event))
        Translate(event);
}

// Messages for windows that are gone are dropped, as destroying a window empties its part of the queue.
void DropStale(std::deque<MSG>& queue)
{
    // Looks at the front alone; stale messages further back go when they get there. Messages
    // without a window are kept.
    while (!queue.empty() && queue.front().hwnd && !IsWindow(queue.front().hwnd))
        queue.pop_front();
}

// Runs just for messages that are removed, so peeking at a key leaves the synchronous state
// unchanged.
void TakenFromQueue(const MSG& message)
{
    if (IsKeyMessage(message.message))
        SetSyncKeyDown(static_cast<int>(message.wParam), IsKeyDownMessage(message.message));
    // Lets the window choose its cursor before the caller sees the mouse message.
    if (IsMouseMessage(message.message))
        SendMessage(message.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(message.hwnd),
                    MAKELPARAM(HTCLIENT, message.message));
}

bool PeekQueue(std::deque<MSG>& queue, MSG* message, bool remove)
{
    // Happens even when the caller is just looking, so a stale message is never reported.
    DropStale(queue);
    if (queue.empty())
        return false;
    *message = queue.front();
    if (remove) {
        // Removed before TakenFromQueue, because the procedure it calls may itself post or take
        // messages.
        queue.pop_front();
        TakenFromQueue(*message);
    }
    return true;
}

bool PeekPaint(MSG* message, bool remove)
{
    for (auto& [value, record] : System().windows) {
        if (!record.paintPending)
            continue;
        *message = {ToHandle(value), WM_PAINT, 0, 0};
        // Cleared on taking the message, so no separate validation by the procedure is needed to
        // stop further WM_PAINTs.
        if (remove)
            record.paintPending = false;
        return true;
    }
    return false;
}

SDL_Cursor* SdlCursorOf(HCURSOR cursor)
{
    // Before video runs this returns null and leaves the handle as it is, so a later call can
    // still make the cursor.
    if (cursor->sdl || !SDL_WasInit(SDL_INIT_VIDEO))
        return cursor->sdl;
    if (cursor->systemId != 0) {
        static const std::map<int, SDL_SystemCursor> kShapes = {
            {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW}, {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
            {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},   {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
            {IDC_NO, SDL_SYSTEM_CURSOR_NO},       {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},
            {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW}};
        // The lookup cannot miss: LoadSystemCursor admits exactly the ids in this table.
        cursor->sdl = SDL_CreateSystemCursor(kShapes.at(cursor->systemId));
    } else if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                   cursor->pixels.data(), cursor->width, cursor->height, 32, cursor->width * 4,
                   SDL_PIXELFORMAT_ARGB8888)) {
        // The surface merely borrows the handle's pixels, and SDL's cursor does not need it
        // afterwards, so it can be freed at once.
        cursor->sdl = SDL_CreateColorCursor(surface, cursor->hotX, cursor->hotY);
        SDL_FreeSurface(surface);
    }
    return cursor->sdl;
}

void ApplyCursor(HCURSOR cursor)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // A null cursor hides the pointer, as in Win32; any other cursor shows it again.
    if (!cursor) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (SDL_Cursor* sdl = SdlCursorOf(cursor))
        SDL_SetCursor(sdl);
    SDL_ShowCursor(SDL_ENABLE);
}

// A sizing frame lets the window be resized within its limits; limits that leave one size make a window of
// fixed size (no resizing, no maximising), as a window manager only honours that for a window that is not
// resizable at all.
void ApplySizeLimits(sWindowRecord& record, const MINMAXINFO& limits)
{
    // The limits are outer sizes while SDL wants client sizes. If the frame took 8 pixels of
    // width, a limit of 648 would become 640.
    const int frameWidth = 2 * kSizingFrameWidth;
    const int frameHeight = 2 * kSizingFrameHeight + kCaptionHeight;
    record.fixedSize = limits.ptMinTrackSize.x == limits.ptMaxTrackSize.x &&
                       limits.ptMinTrackSize.y == limits.ptMaxTrackSize.y;
    record.fixedWidth = limits.ptMinTrackSize.x - frameWidth;
    record.fixedHeight = limits.ptMinTrackSize.y - frameHeight;
    SDL_SetWindowResizable(record.sdl, record.fixedSize ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowMinimumSize(record.sdl, limits.ptMinTrackSize.x - frameWidth, limits.ptMinTrackSize.y - frameHeight);
    SDL_SetWindowMaximumSize(record.sdl, limits.ptMaxTrackSize.x - frameWidth, limits.ptMaxTrackSize.y - frameHeight);
}
}

// --- classes and windows ---------------------------------------------------------------------------------
bool RegisterWindowClass(const sWindowClass& windowClass)
{
    if (windowClass.name.empty() || !windowClass.procedure)
        return false;
    // A name registered again replaces the earlier class for windows created from now on.
    System().classes[windowClass.name] = windowClass;
    return true;
}

HWND CreateWindow(const std::string& className, const std::string& title, std::uint32_t style, int x, int y,
                  int width, int height)
{
    sWindowSystem& system = System();
    auto found = system.classes.find(className);
    // The caller gives the outer size; SDL takes the client size. A size that the frame uses up
    // entirely is refused below.
    const int clientWidth = width - 2 * kSizingFrameWidth;
    const int clientHeight = height - 2 * kSizingFrameHeight - kCaptionHeight;
    if (found == system.classes.end() || clientWidth <= 0 || clientHeight <= 0) {
        system.lastError = EINVAL;
        return nullptr;
    }
    if (!StartVideo()) {
        system.lastError = ENODEV;
        return nullptr;
    }
    // Created hidden, so that size limits can be applied before ShowWindow makes it visible.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // The caption style is two bits, and both must be set to get a frame.
    if ((style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), x, y, clientWidth, clientHeight, flags);
    if (!sdl) {
        DebugOutput(SDL_GetError());
        DebugOutput("\n");
        system.lastError = ENOMEM;
        return nullptr;
    }
    const sWindowClass& windowClass = found->second;
    if (HICON icon = windowClass.icon ? windowClass.icon : windowClass.smallIcon)
        SDL_SetWindowIcon(sdl, icon->surface);

    const HWND window = ToHandle(system.nextHandle++);
    // Has to be stored before the message below, since SendMessage finds the procedure through
    // this map.
    system.windows[ToValue(window)] = {className, windowClass.procedure, sdl};

    int screenWidth = 0, screenHeight = 0;
    GetScreenSize(nullptr, &screenWidth, &screenHeight);
    MINMAXINFO limits{};
    // Defaults the procedure may overwrite: from one pixel up to the size of the first display.
    limits.ptMinTrackSize = {1, 1};
    limits.ptMaxTrackSize = {screenWidth, screenHeight};
    SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // Looked up afresh because the procedure could have destroyed the window. Without a sizing
    // frame the limits are not applied.
    if (sWindowRecord* record = Find(window); record && (style & WS_THICKFRAME))
        ApplySizeLimits(*record, limits);
    return window;
}

bool DestroyWindow(HWND window)
{
    sWindowRecord* record = Find(window);
    // The second test stops a procedure that calls DestroyWindow from within WM_DESTROY from
    // starting over.
    if (!record || record->destroying)
        return false;
    record->destroying = true;
    // The window goes even when its procedure throws on the way.
    struct sRemoval
    {
        HWND window;
        ~sRemoval()
        {
            // Announced while the SDL window still exists. The map entry goes last because both
            // lines need it.
            AnnounceWindowDestruction(Find(window)->sdl);
            SDL_DestroyWindow(Find(window)->sdl);
            System().windows.erase(ToValue(window));
            if (System().mouseWindow == window)
                System().mouseWindow = nullptr;
        }
    } removal{window};
    // The procedure still sees a working window here; the removal runs when this function is left.
    SendMessage(window, WM_DESTROY, 0, 0);
    return true;
}

bool IsWindow(HWND window) { return Find(window) != nullptr; }

HWND FindWindow(const std::string& className)
{
    for (auto& [value, record] : System().windows)
        if (record.className == className && !record.destroying)
            return ToHandle(value);
    return nullptr;
}

int LastWindowError() { return System().lastError; }

// Returns whether the window was visible before the call, not whether the call succeeded.
bool ShowWindow(HWND window, int showCommand)
{
    sWindowRecord* record = Find(window);
    if (!record)
        return false;
    const bool wasVisible = IsWindowVisible(window);
    if (showCommand == SW_HIDE) {
        SDL_HideWindow(record->sdl);
        return wasVisible;
    }
    SDL_ShowWindow(record->sdl);
    switch (showCommand) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: SDL_MinimizeWindow(record->sdl); break;
    case SW_SHOWMAXIMIZED: SDL_MaximizeWindow(record->sdl); break;
    case SW_RESTORE: SDL_RestoreWindow(record->sdl); break;
    default: break;
    }
    // A window coming out of hiding needs a paint even if no expose event arrives.
    if (!wasVisible)
        record->paintPending = true;
    return wasVisible;
}

void UpdateWindow(HWND window)
{
    sWindowRecord* record = Find(window);
    if (!record || !record->paintPending)
        return;
    // Cleared first, so a procedure that calls UpdateWindow while painting does not recurse.
    record->paintPending = false;
    SendMessage(window, WM_PAINT, 0, 0);
}

bool SetForegroundWindow(HWND window)
{
    sWindowRecord* record = Find(window);
    if (!record)
        return false;
    SDL_RaiseWindow(record->sdl);
    return true;
}

bool IsIconic(HWND window)
{
    sWindowRecord* record = Find(window);
    return record && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

bool IsWindowVisible(HWND window)
{
    sWindowRecord* record = Find(window);
    return record && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_SHOWN) != 0;
}

std::string GetClassName(HWND window)
{
    sWindowRecord* record = Find(window);
    return record ? record->className : std::string();
}

void GetClientSize(HWND window, int* width, int* height)
{
    *width = *height = 0;
    if (sWindowRecord* record = Find(window))
        SDL_GetWindowSize(record->sdl, width, height);
}

sScreenRect GetClientRectOnScreen(HWND window)
{
    sWindowRecord* record = Find(window);
    if (!record)
        return {};
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    SDL_GetWindowSize(record->sdl, &width, &height);
    return {x, y, x + width, y + height};
}

// The client rectangle grown by the frame: a client area at (100, 100) with a left border of 4 and
// a top border of 30 starts at (96, 70). If the borders cannot be measured, the client rectangle
// is returned.
sScreenRect GetWindowRect(HWND window)
{
    sScreenRect rect = GetClientRectOnScreen(window);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (sWindowRecord* record = Find(window); record && SDL_GetWindowBordersSize(record->sdl, &top, &left, &bottom, &right) == 0)
        rect = {rect.left - left, rect.top - top, rect.right + right, rect.bottom + bottom};
    return rect;
}

// Takes an outer rectangle, the inverse of GetWindowRect, and also makes the window visible.
void SetWindowRect(HWND window, const sScreenRect& rect)
{
    sWindowRecord* record = Find(window);
    if (!record)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // The result is not checked: borders that cannot be measured count as 0, so the rectangle then
    // becomes the client area.
    SDL_GetWindowBordersSize(record->sdl, &top, &left, &bottom, &right);
    SDL_SetWindowPosition(record->sdl, rect.left + left, rect.top + top);
    // The frame just given back may not be measured yet: a window of fixed size keeps its own size.
    if (record->fixedSize)
        SDL_SetWindowSize(record->sdl, record->fixedWidth, record->fixedHeight);
    else
        SDL_SetWindowSize(record->sdl, rect.Width() - left - right, rect.Height() - top - bottom);
    ShowWindow(window, SW_SHOW);
}

void SetWindowFramed(HWND window, bool framed)
{
    sWindowRecord* record = Find(window);
    if (!record)
        return;
    SDL_SetWindowBordered(record->sdl, framed ? SDL_TRUE : SDL_FALSE);
    // Giving the frame back must not make a window resizable whose limits allow one size.
    SDL_SetWindowResizable(record->sdl, framed && !record->fixedSize ? SDL_TRUE : SDL_FALSE);
}

SDL_Window* GetSdlWindow(HWND window)
{
    sWindowRecord* record = Find(window);
    return record ? record->sdl : nullptr;
}

std::uint32_t GetSdlWindowId(HWND window)
{
    sWindowRecord* record = Find(window);
    return record ? SDL_GetWindowID(record->sdl) : 0;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    sWindowRecord* record = Find(window);
    if (!record)
        return 0;
    // A direct call that bypasses the queues. The record is not used afterwards, as the procedure
    // may have destroyed the window.
    return record->procedure(window, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_CLOSE: DestroyWindow(window); break;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 is still SC_CLOSE (0xF060).
        switch (wParam & 0xFFF0) {
        // Posted, so the close is handled on a later pass through the queue and not inside this
        // call.
        case SC_CLOSE: PostMessage(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); break;
        default: break;
        }
        break;
    default: break;
    }
    return 0;
}

// --- the queue -------------------------------------------------------------------------------------------
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed and queues a message that belongs to no window.
    if (window && !IsWindow(window))
        return false;
    System().posted.push_back({window, message, wParam, lParam});
    return true;
}

// Repeated calls before the quit is taken give one WM_QUIT with the latest exit code.
void PostQuitMessage(int exitCode)
{
    System().quitPosted = true;
    System().quitCode = exitCode;
}

bool PeekMessage(MSG* message, bool remove)
{
    PumpInput();
    sWindowSystem& system = System();
    // The order is the priority: input waits while posted messages remain, and painting comes last
    // so that it does not delay either.
    if (PeekQueue(system.posted, message, remove) || PeekQueue(system.input, message, remove))
        return true;
    if (system.quitPosted) {
        *message = {nullptr, WM_QUIT, static_cast<WPARAM>(system.quitCode), 0};
        // Peeking without removal keeps the quit pending, so WaitMessage does not swallow it.
        if (remove)
            system.quitPosted = false;
        return true;
    }
    return PeekPaint(message, remove);
}

void WaitMessage()
{
    MSG message;
    // Peeks without taking anything, so the message is left for the caller. The bounded wait
    // brings the loop round regularly to notice a termination request, in which case it returns
    // with no message.
    while (!PeekMessage(&message, false) && !IsTerminationRequested())
        GetEventSource().Wait(100);
}

LRESULT DispatchMessage(const MSG& message) { return SendMessage(message.hwnd, message.message, message.wParam, message.lParam); }

void TrackMouseLeave(HWND window)
{
    sWindowRecord* record = Find(window);
    if (!record)
        return;
    if (System().mouseWindow != window) {
        QueueInput(window, WM_MOUSELEAVE, 0, 0);  // the pointer is already elsewhere
        return;
    }
    // Armed for one leave: the next SDL leave event clears it and queues WM_MOUSELEAVE.
    record->trackingLeave = true;
}

void RepeatMousePosition()
{
    sWindowSystem& system = System();
    // Queues the last known position again, so a window can react to changes under a pointer that
    // has not moved. Nothing happens once the pointer has left.
    if (system.mouseWindow && IsWindow(system.mouseWindow))
        QueueMouseMove(system.mouseWindow, system.mouseX, system.mouseY, MouseFlags(0));
}

// --- accelerators ----------------------------------------------------------------------------------------
HACCEL CreateAcceleratorTable(const sAccelerator* entries, int count)
{
    auto* table = new sAcceleratorTable;
    // The entries are copied, so the caller's array may go away afterwards.
    table->entries.assign(entries, entries + count);
    return table;
}

void DestroyAcceleratorTable(HACCEL table) { delete table; }

bool TranslateAccelerator(HWND window, HACCEL table, const MSG& message)
{
    if (!table || !IsWindow(window) || !IsKeyDownMessage(message.message))
        return false;
    // The synchronous state matches the moment the message was taken, so a modifier released since
    // then in the event stream still counts. The message must therefore have been removed from the
    // queue before it gets here.
    const KeyboardState& keys = GetKeyboardState();
    auto held = [&keys](int key) { return (keys[static_cast<std::size_t>(key)] & 0x80) != 0; };
    for (const sAccelerator& entry : table->entries) {
        if (!(entry.flags & FVIRTKEY) || entry.key != message.wParam)
            continue;
        // Modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is held as
        // well.
        if (held(VK_SHIFT) != ((entry.flags & FSHIFT) != 0) || held(VK_CONTROL) != ((entry.flags & FCONTROL) != 0) ||
            held(VK_MENU) != ((entry.flags & FALT) != 0))
            continue;
        // The 1 in the high word marks the command as coming from an accelerator, as in Win32. A
        // true result tells the caller that the key is used up.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(entry.command, 1), 0);
        return true;
    }
    return false;
}

// --- cursors and icons -----------------------------------------------------------------------------------
HCURSOR LoadSystemCursor(int id)
{
    // One handle per id, owned by this map and shared by its callers, which is why DestroyCursor
    // leaves system cursors alone.
    static std::map<int, std::unique_ptr<sCursorHandle>> cursors;
    switch (id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_NO:
    case IDC_HAND:
    case IDC_APPSTARTING: break;
    default: return nullptr;
    }
    std::unique_ptr<sCursorHandle>& cursor = cursors[id];
    if (!cursor) {
        cursor = std::make_unique<sCursorHandle>();
        cursor->systemId = id;
    }
    return cursor.get();
}

HCURSOR CreateImageCursor(int width, int height, const std::uint32_t* pixels, int hotX, int hotY)
{
    if (width <= 0 || height <= 0 || !pixels)
        return nullptr;
    auto* cursor = new sCursorHandle;
    // Copied, so the caller keeps ownership of its pixels. The SDL cursor is made at first use.
    cursor->pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    cursor->width = width;
    cursor->height = height;
    cursor->hotX = hotX;
    cursor->hotY = hotY;
    return cursor;
}

void DestroyCursor(HCURSOR cursor)
{
    if (!cursor || cursor->systemId != 0)
        return;
    // Switches to the arrow first, so neither the shared state nor SDL is left with a cursor about
    // to be freed.
    if (System().cursor == cursor)
        SetCursor(LoadSystemCursor(IDC_ARROW));
    if (cursor->sdl)
        SDL_FreeCursor(cursor->sdl);
    delete cursor;
}

// Returns the previous cursor so that a caller can restore it; null means hidden.
HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = System().cursor;
    System().cursor = cursor;
    ApplyCursor(cursor);
    return previous;
}

HCURSOR GetCursor() { return System().cursor; }

HICON CreateIcon(int width, int height, const std::uint32_t* pixels)
{
    if (width <= 0 || height <= 0 || !pixels)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    // Copied row by row because SDL may pad its rows, while the source rows are exactly width * 4
    // bytes apart.
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + row * surface->pitch,
                    pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                    static_cast<std::size_t>(width) * 4);
    return new sIconHandle{surface};
}

HICON LoadIconFile(const std::string& path)
{
    SDL_Surface* file = SDL_LoadBMP(path.c_str());
    if (!file)
        return nullptr;
    // Converted to the format CreateIcon uses; the loaded surface is freed whether or not this
    // works.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(file);
    return surface ? new sIconHandle{surface} : nullptr;
}

void DestroyIcon(HICON icon)
{
    if (!icon)
        return;
    SDL_FreeSurface(icon->surface);
    delete icon;
}

// --- the screen ------------------------------------------------------------------------------------------
void GetScreenSize(HWND window, int* width, int* height)
{
    *width = *height = 0;
    if (!StartVideo())
        return;
    sWindowRecord* record = Find(window);
    // SDL answers a negative index on failure, which falls back to the first display, as does a
    // null or unknown window.
    const int display = record ? std::max(0, SDL_GetWindowDisplayIndex(record->sdl)) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    }
}

sScreenRect GetWorkArea()
{
    sScreenRect area;
    if (!StartVideo())
        return area;
    SDL_Rect bounds;
    // Usable bounds leave out areas the desktop reserves, such as a taskbar. Position and size
    // become edges: y 40 with height 1040 gives bottom 1080.
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0)
        area = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    return area;
}
}
