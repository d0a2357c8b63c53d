#pragma once
// The window the display draws into, as the display sees it. The application frame owns the window;
// the display only asks it for sizes, switches its frame style and asks it to close.

#include <cstdint>
#include <string>

struct SDL_Window;

namespace Platform
{
// A rectangle by its edges, right and bottom exclusive.
struct sDisplayRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const sDisplayRect& other) const = default;
};

enum class eWindowFrame
{
    Framed,  // caption, system menu, sizing border, minimise box
    Popup,   // no frame: full screen
};

class IDisplayWindow
{
public:
    virtual ~IDisplayWindow() = default;
    // The SDL window behind it; null for windows that exist only in tests.
    virtual SDL_Window* GetSdlWindow() const = 0;
    // The drawing area in logical pixels (800x600 for the game), whatever the window is scaled to.
    virtual int GetLogicalWidth() const = 0;
    virtual int GetLogicalHeight() const = 0;
    // The client area and the outer frame in screen coordinates.
    virtual sDisplayRect GetClientRectOnScreen() const = 0;
    virtual sDisplayRect GetWindowRect() const = 0;
    virtual void SetWindowRect(const sDisplayRect& rect) = 0;
    virtual void SetFrame(eWindowFrame frame) = 0;
    // The size of the screen the window is on.
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
    virtual bool IsMinimized() const = 0;
    // Asks the window to be destroyed through its normal message handling (the program then ends).
    virtual void PostDestroy() = 0;
};

// The SDL event type that carries a destroy request for a window (window id in event.user.windowID);
// the event source turns it into the window's destroy message.
std::uint32_t GetDestroyRequestEventType();

// Tells whoever draws into an SDL window that it is about to be destroyed (SDL frees the window's
// renderer and textures with it), so they let go of them first. Call just before SDL_DestroyWindow.
void AnnounceWindowDestruction(SDL_Window* window);
// The SDL event type of that announcement (window id in event.user.windowID); it never reaches the queue.
std::uint32_t GetWindowDestroyingEventType();

// A window of its own on SDL, with a fixed logical size; the display scales the picture to the client area.
class cSdlDisplayWindow : public IDisplayWindow
{
public:
    // Creates the window hidden when visible is false. Throws std::runtime_error when SDL refuses.
    cSdlDisplayWindow(const std::string& title, int logicalWidth, int logicalHeight, bool visible);
    ~cSdlDisplayWindow() override;
    cSdlDisplayWindow(const cSdlDisplayWindow&) = delete;
    cSdlDisplayWindow& operator=(const cSdlDisplayWindow&) = delete;

    SDL_Window* GetSdlWindow() const override { return m_window; }
    int GetLogicalWidth() const override { return m_logicalWidth; }
    int GetLogicalHeight() const override { return m_logicalHeight; }
    sDisplayRect GetClientRectOnScreen() const override;
    sDisplayRect GetWindowRect() const override;
    void SetWindowRect(const sDisplayRect& rect) override;
    void SetFrame(eWindowFrame frame) override;
    int GetScreenWidth() const override;
    int GetScreenHeight() const override;
    bool IsMinimized() const override;
    void PostDestroy() override;

private:
    SDL_Window* m_window = nullptr;
    int m_logicalWidth;
    int m_logicalHeight;
};
}
