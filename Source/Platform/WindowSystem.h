#pragma once
// The window system: window classes with their window procedure, top-level windows over SDL, the message
// queue fed by the event source, accelerators, cursors and icons, and the screen's measures.
//
// The queue hands out, in this order: messages posted by the program, then input (keys, mouse, window
// events, mouse moves merged into the latest position), then one paint per window that was exposed.
// Everything here runs on the main thread.

#include "Platform/DisplayWindow.h"
#include "Platform/WindowMessages.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace Platform
{
using sScreenRect = sDisplayRect;  // by its edges, right and bottom exclusive

// --- classes and windows ---------------------------------------------------------------------------------
struct sWindowClass
{
    std::string name;
    WNDPROC procedure = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
};

// False for an empty name or a missing procedure. Registering a name again replaces the class.
bool RegisterWindowClass(const sWindowClass& windowClass);

// Creates a hidden top-level window of a registered class. width and height are the outer size, the client
// area being that less the frame measures below. The procedure receives WM_GETMINMAXINFO during creation;
// the tracking sizes it gives become the window's size limits (equal limits: a window of fixed size, never
// resizable). Null on failure (see LastWindowError).
HWND CreateWindow(const std::string& className, const std::string& title, std::uint32_t style, int x, int y,
                  int width, int height);
// Sends WM_DESTROY, then removes the window and every message still queued for it.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
// The first live window of that class, or null.
HWND FindWindow(const std::string& className);
// The errno-style code of the last failed CreateWindow.
int LastWindowError();

bool ShowWindow(HWND window, int showCommand);
// Delivers a pending paint at once.
void UpdateWindow(HWND window);
bool SetForegroundWindow(HWND window);
bool IsIconic(HWND window);
bool IsWindowVisible(HWND window);
std::string GetClassName(HWND window);
// Client size in pixels; zero for a window that is gone.
void GetClientSize(HWND window, int* width, int* height);
// The client area and the whole window with its frame, in screen coordinates.
sScreenRect GetClientRectOnScreen(HWND window);
sScreenRect GetWindowRect(HWND window);
// Moves and sizes the whole window (frame included) and shows it; a window of fixed size keeps its size.
void SetWindowRect(HWND window, const sScreenRect& rect);
// A framed window has its caption and sizing frame; an unframed one is a bare popup (full screen).
void SetWindowFramed(HWND window, bool framed);
SDL_Window* GetSdlWindow(HWND window);
std::uint32_t GetSdlWindowId(HWND window);

// Runs the class procedure now.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What a procedure does with messages it leaves alone: a close destroys the window, the system commands
// close, minimise and restore do what they say; everything else gives 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- the queue -------------------------------------------------------------------------------------------
// False for a window that is gone (a null window posts to the thread, as WM_QUIT does).
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Takes in the event source's input first. With remove, the message leaves the queue; a mouse message taken
// this way is preceded by WM_SETCURSOR sent to its window, as the cursor follows the pointer.
bool PeekMessage(MSG* message, bool remove);
// Returns when a message waits, or a termination request (TerminationSignals.h).
void WaitMessage();
LRESULT DispatchMessage(const MSG& message);
// Mouse leave is reported once after this call, when the pointer leaves the window's client area.
void TrackMouseLeave(HWND window);
// Queues a mouse move at the pointer's last position, for the window it was last over, so that the window
// is asked for its cursor again.
void RepeatMousePosition();

// --- accelerators ----------------------------------------------------------------------------------------
constexpr std::uint8_t FVIRTKEY = 0x01;
constexpr std::uint8_t FSHIFT = 0x04;
constexpr std::uint8_t FCONTROL = 0x08;
constexpr std::uint8_t FALT = 0x10;

struct sAccelerator
{
    std::uint8_t flags;  // FVIRTKEY with the modifiers that must be held (the others must not be)
    std::uint16_t key;   // virtual-key code
    std::uint16_t command;
};

HACCEL CreateAcceleratorTable(const sAccelerator* entries, int count);
void DestroyAcceleratorTable(HACCEL table);
// A key-down (or system key-down) matching an entry is sent to the window as WM_COMMAND with the entry's
// command in the low word and 1 in the high word; true then, and the message is not to be dispatched.
bool TranslateAccelerator(HWND window, HACCEL table, const MSG& message);

// --- cursors and icons -----------------------------------------------------------------------------------
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;

// The system cursor of that id (an unknown id gives null). Handles live for the whole run.
HCURSOR LoadSystemCursor(int id);
// A cursor from 32-bit 0xAARRGGBB pixels, rows top to bottom.
HCURSOR CreateImageCursor(int width, int height, const std::uint32_t* pixels, int hotX, int hotY);
void DestroyCursor(HCURSOR cursor);
// Shows that cursor over the windows (null hides the pointer); returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

HICON CreateIcon(int width, int height, const std::uint32_t* pixels);
// An icon from a BMP file (32-bit with its alpha, or opaque); null when the file cannot be read.
HICON LoadIconFile(const std::string& path);
void DestroyIcon(HICON icon);

// --- the screen ------------------------------------------------------------------------------------------

// Size of the screen the window is on (the primary screen for none); the work area is the part of the
// primary screen not taken by panels and task bars.
void GetScreenSize(HWND window, int* width, int* height);
sScreenRect GetWorkArea();
// The frame a window adds around its client area: here the window manager draws it outside our size.
constexpr int kSizingFrameWidth = 0;
constexpr int kSizingFrameHeight = 0;
constexpr int kCaptionHeight = 0;
}
