#pragma once
// The engine's screen: one 32-bit ARGB buffer the size of the main window that all 2D drawing goes
// into, the rectangles changed since it was last shown, the display set-up for a window or full
// screen, and the steps of a frame (begin, the move from 2D to 3D drawing, present).
//
// In 2D the buffer is the whole picture: it is converted into the display's pixel format and copied to
// the back buffer once a frame, and only when something changed. In 3D it is converted first and the
// 3D drawing of the frame lands on top of it.

#include "Graphics/Display.h"
#include "Platform/DisplayWindow.h"
#include "Util/Geometry.h"

#include <cstdint>
#include <vector>

namespace Graphics
{
// What the screen asks of the application frame.
class IDisplayHost
{
public:
    virtual ~IDisplayHost() = default;
    virtual Platform::IDisplayWindow* GetDisplayWindow() = 0;
    virtual bool IsWindowed() = 0;
    virtual bool IsNo3D() = 0;  // the display must run without the render device
    virtual float GetFramesPerSecond() = 0;
};

// The application frame installs itself before initScreenBuffer.
void setDisplayHost(IDisplayHost* host);

// ---- 16-bit layouts -----------------------------------------------------------------------------

enum PixelLayout16
{
    LAYOUT_555 = 0,
    LAYOUT_655 = 1,
    LAYOUT_565 = 2,
    LAYOUT_556 = 3,
};

extern PixelLayout16 gPixelLayout16;

// Packers of one 0xAARRGGBB pixel: each keeps the top bits of its channels.
constexpr std::uint32_t packPixel555(std::uint32_t p)
{
    return (p >> 9 & 0x7C00) | (p >> 6 & 0x03E0) | (p >> 3 & 0x001F);
}
constexpr std::uint32_t packPixel655(std::uint32_t p)
{
    return (p >> 8 & 0xFC00) | (p >> 6 & 0x03E0) | (p >> 3 & 0x001F);
}
constexpr std::uint32_t packPixel565(std::uint32_t p)
{
    return (p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F);
}
constexpr std::uint32_t packPixel556(std::uint32_t p)
{
    return (p >> 8 & 0xF800) | (p >> 5 & 0x07C0) | (p >> 2 & 0x003F);
}

// The same from 8-bit red, green and blue.
constexpr std::uint32_t RgbPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}
constexpr std::uint16_t pack555(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<std::uint16_t>(packPixel555(RgbPixel(r, g, b)));
}
constexpr std::uint16_t pack655(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<std::uint16_t>(packPixel655(RgbPixel(r, g, b)));
}
constexpr std::uint16_t pack565(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<std::uint16_t>(packPixel565(RgbPixel(r, g, b)));
}
constexpr std::uint16_t pack556(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<std::uint16_t>(packPixel556(RgbPixel(r, g, b)));
}

// The layout whose red, green and blue masks these are; false when none is.
bool findPixelLayout16(std::uint32_t red, std::uint32_t green, std::uint32_t blue, PixelLayout16& layout);

// Conversion of rows of 0xAARRGGBB pixels (source pitch = width) into a locked surface.
void convertScreenTo16(const std::uint32_t* source, int width, int height, std::uint8_t* target, int pitch,
                       PixelLayout16 layout);
void convertScreenTo24(const std::uint32_t* source, int width, int height, std::uint8_t* target, int pitch);
void convertScreenTo32(const std::uint32_t* source, int width, int height, std::uint8_t* target, int pitch);

// ---- dirty rectangles ---------------------------------------------------------------------------

struct sDirtyRectList
{
    std::vector<sRect> rects;
    int count() const { return static_cast<int>(rects.size()); }
};

// Adds a rectangle, merging it with every listed one it overlaps; one inside a listed one adds nothing.
void AddDirtyRect(sDirtyRectList& list, const sRect& rect);
// The bounding rectangle of both; when one is empty, the other.
sRect UnionRect(const sRect& a, const sRect& b);

// ---- the screen ---------------------------------------------------------------------------------

void initScreenBuffer();
void setDisplayMode(bool windowed);
std::uint32_t* getScreenBuffer();
int getScreenWidth();
int getScreenHeight();
const sRect& getScreenRect();
int getScreenDepth();
const sDirtyRectList& getDirtyRects();
void addDirtyRect(const sRect& rect);

// Pixel helpers without bounds checks (callers clip); pixels become opaque.
void setPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void getPixel(int x, int y, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b);
// Both corners inclusive.
void fillRect(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// ---- frames -------------------------------------------------------------------------------------

HRESULT beginFrame();
// -1 asks for the next phase; only the move from 0 (2D drawing) to 1 (3D drawing) happens, and in 3D
// it first converts the screen buffer so the 2D picture lies under the 3D drawing.
void advanceFramePhase(int phase);
int getFramePhase();
void blitScreenBuffer();
HRESULT presentFrame();
HRESULT testCooperativeLevel();
HRESULT restoreSurfaces();
void updateBounds();
bool is3D();
void toggleFrameRateDisplay();
bool isFrameRateShown();

// The current display, null before the first set-up.
CDisplay* getDisplay();
void destroyDisplay();
void shutdown();
}
