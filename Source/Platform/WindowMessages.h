/*
 * Defines the Win32-style vocabulary that the window system, the key code and window procedures
 * share: opaque handles, message kinds, parameter values and key codes. Messages travel as a kind
 * with two integers, and the packing helpers put two 16-bit halves into one of these and take them
 * out again. The numeric values matter, since other code tests ranges of message kinds, masks
 * command values and computes key codes by offset.
 */
#pragma once
// Window messages with the numeric kinds, parameters and virtual-key codes the engine and the GUI were
// written against: the window system turns SDL's events into these.

#include <cstdint>

struct sWindowHandle;  // opaque: a window of the window system
struct sCursorHandle;  // opaque: a cursor shape
struct sIconHandle;    // opaque: a window icon
// Defined beside the window system, which creates and deletes the tables; here it serves as a
// pointer type.
struct sAcceleratorTable;

using HWND = sWindowHandle*;
using HCURSOR = sCursorHandle*;
using HICON = sIconHandle*;
using HACCEL = sAcceleratorTable*;
using HINSTANCE = void*;  // the program module; nothing reads it here
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// --- message kinds -------------------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
// Not kept in a queue: the window system makes it from a per-window flag once nothing else is
// waiting.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// Made from a flag set by PostQuitMessage, with the exit code in wParam and no window.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
// Sent directly to the procedure when a mouse message is taken from a queue.
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
// Key messages are recognised by the range from here to WM_SYSKEYUP, so these values must stay
// together.
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
// Mouse messages are recognised by the range from here to WM_MBUTTONUP.
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
// Lies outside the mouse range, so taking it does not trigger WM_SETCURSOR.
constexpr UINT WM_MOUSELEAVE = 0x02A3;

// WM_ACTIVATE: low word of wParam.
constexpr unsigned WA_INACTIVE = 0;
// The high word of wParam is nonzero when the window is minimized.
constexpr unsigned WA_ACTIVE = 1;

// WM_SIZE: wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SETCURSOR: hit-test code in the low word of lParam.
constexpr unsigned HTNOWHERE = 0;
// The high word carries the mouse message that caused the query.
constexpr unsigned HTCLIENT = 1;

// WM_SYSCOMMAND: wParam.
constexpr WPARAM SC_SIZE = 0xF000;
// The low four bits of these commands are clear, so a receiver can mask wParam with 0xFFF0 before
// comparing.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

// Mouse messages: button state flags in wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// Window styles.
constexpr std::uint32_t WS_POPUP = 0x80000000u;
constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
// Two bits, so a test for a caption has to compare against the whole mask: one bit alone is not a
// caption.
constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000u;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;

// --- virtual-key codes -----------------------------------------------------------------------------------
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
// Consecutive codes let a function key be computed by offset: F5 is 0x70 + 4 = 0x74.
constexpr int VK_F1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_OEM_1 = 0xBA;       // ;:
constexpr int VK_OEM_PLUS = 0xBB;    // =+
constexpr int VK_OEM_COMMA = 0xBC;   // ,<
constexpr int VK_OEM_MINUS = 0xBD;   // -_
constexpr int VK_OEM_PERIOD = 0xBE;  // .>
constexpr int VK_OEM_2 = 0xBF;       // /?
constexpr int VK_OEM_3 = 0xC0;       // `~
constexpr int VK_OEM_4 = 0xDB;       // [{
constexpr int VK_OEM_5 = 0xDC;       // \|
constexpr int VK_OEM_6 = 0xDD;       // ]}
constexpr int VK_OEM_7 = 0xDE;       // '"

// --- parameter packing -----------------------------------------------------------------------------------
constexpr unsigned LOWORD(std::uintptr_t value) { return static_cast<unsigned>(value & 0xFFFF); }
constexpr unsigned HIWORD(std::uintptr_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFF); }
// Negative coordinates survive as 16-bit halves: (-5, 20) packs to 0x0014FFFB, from which
// GET_X_LPARAM and GET_Y_LPARAM read -5 and 20. Going through 32 unsigned bits keeps the upper
// half of a 64-bit LPARAM zero.
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high)
{
    return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
// Client coordinates of mouse messages, as signed 16-bit values.
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<std::int16_t>(value & 0xFFFF); }
// The cast to 16 signed bits restores negative positions, which LOWORD and HIWORD would return as
// large positive numbers.
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

struct POINT
{
    int x = 0;
    int y = 0;
};

// WM_GETMINMAXINFO: lParam points at this.
struct MINMAXINFO
{
    POINT ptReserved;
    // Window creation leaves this zero and reads back the two track sizes alone.
    POINT ptMaxSize;
    POINT ptMaxPosition;
    // Track sizes are outer sizes, frame and caption included; the window system subtracts the
    // frame to get client sizes.
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// A default message has kind WM_NULL and no window. A null hwnd is also valid for posted messages,
// and dispatching one reaches no procedure.
struct MSG
{
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
