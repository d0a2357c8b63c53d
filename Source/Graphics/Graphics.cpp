/*
 * Keeps the 2D picture in one ARGB buffer and carries it to the display. Drawing code writes
 * pixels and adds dirty rectangles; blitScreenBuffer converts the buffer into the screen surface
 * and blits that to the back buffer; presentFrame shows the result. The functions share the state
 * in the unnamed namespace, so the order of calls matters: setDisplayHost, then initScreenBuffer,
 * then for each frame beginFrame, advanceFramePhase where 3D drawing follows, and presentFrame.
 * setDisplayMode rebuilds the display and its surfaces while the buffer keeps its pixels.
 */
#include "Graphics/Graphics.h"

#include "Engine/EngineError.h"
#include "Engine/Log.h"
#include "Engine/Profiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

using namespace Platform;

namespace Graphics
{
// Holds 565 until CheckScreenFormat recognises the masks of a 16-bit surface.
PixelLayout16 gPixelLayout16 = LAYOUT_565;

namespace
{
constexpr const char* kFrameRateBlanks = "            ";
constexpr std::uint32_t kFrameRateTextColor = 0x00FFFF;  // yellow, as 0x00BBGGRR
constexpr std::uint32_t kStartPatternBase = 0xFF195800u;

struct sLayoutMasks
{
    PixelLayout16 layout;
    std::uint32_t red, green, blue;
    const char* name;
};

// The order must follow the values of PixelLayout16, because CheckScreenFormat uses the layout as
// an index to find the name.
const sLayoutMasks kLayouts16[] = {
    {LAYOUT_555, 0x7C00, 0x03E0, 0x001F, "555"},
    {LAYOUT_655, 0xFC00, 0x03E0, 0x001F, "655"},
    {LAYOUT_565, 0xF800, 0x07E0, 0x001F, "565"},
    {LAYOUT_556, 0xF800, 0x07C0, 0x003F, "556"},
};

IDisplayHost* g_host = nullptr;
std::vector<std::uint32_t> g_buffer;
int g_width = 0;
int g_height = 0;
sRect g_screenRect;
int g_screenDepth = 0;
bool g_screenFormatSupported = false;
std::unique_ptr<CDisplay> g_display;
std::unique_ptr<CSurface> g_screenSurface;
std::unique_ptr<CSurface> g_frameRateSurface;
// AddDirtyRect keeps the entries from overlapping. blitScreenBuffer only asks whether the list is
// empty: one rectangle is enough to convert the whole buffer.
sDirtyRectList g_dirty;
// Set by blitScreenBuffer and cleared by beginFrame. It stops presentFrame from blitting the 2D
// picture a second time, which in 3D would cover what was drawn over it.
bool g_blittedThisFrame = false;
int g_framePhase = 0;
bool g_showFrameRate = false;
// Equal left and right edges mean that no window rectangle has been saved.
sDisplayRect g_savedWindowRect;
// The screen surface holds the buffer as last converted, and the back buffer may have lost that copy:
// a flip leaves the frame before last in it and a 3D frame begins by clearing it.
bool g_screenSurfaceConverted = false;
bool g_backBufferStale = false;

#define THROW_COM_ERROR(result, message) throw com_error(SourceUnitName(__FILE__).c_str(), __LINE__, (result), (message))

IDisplayHost& Host()
{
    if (!g_host)
        THROW_ENGINE_ERROR("The screen has no display host.");
    return *g_host;
}

using Packer = std::uint32_t (*)(std::uint32_t);

// Two pixels to each 32-bit store, the left one in the low half, eight pixels a step.
template <Packer Pack>
void ConvertRows16(const std::uint32_t* source, int width, int height, std::uint8_t* target, int pitch)
{
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = source + static_cast<std::size_t>(y) * width;
        std::uint8_t* to = target + static_cast<std::size_t>(y) * pitch;
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            // With 565, a red pixel 0xFFFF0000 followed by a blue 0xFF0000FF packs to 0xF800 and
            // 0x001F, giving the word 0x001FF800; stored little-endian, red comes first in memory.
            std::uint32_t words[4];
            for (int i = 0; i < 4; ++i)
                words[i] = Pack(from[x + 2 * i]) | Pack(from[x + 2 * i + 1]) << 16;
            // memcpy asks nothing of the alignment of the target row, which depends on the
            // surface's pitch.
            std::memcpy(to + static_cast<std::size_t>(x) * 2, words, sizeof words);
        }
        // The last width % 8 pixels go one at a time, so nothing is written beyond the row's end.
        for (; x < width; ++x) {
            const auto value = static_cast<std::uint16_t>(Pack(from[x]));
            std::memcpy(to + static_cast<std::size_t>(x) * 2, &value, 2);
        }
    }
}

// New or restored surfaces hold no picture: the next frame converts the whole buffer again.
void MarkWholeScreenDirty() { AddDirtyRect(g_dirty, g_screenRect); }

// Relies on g_screenDepth being the depth of the surface that was locked; the row functions take
// the surface's pitch, which may exceed the width in bytes.
void ConvertInto(std::uint8_t* bits, int pitch)
{
    switch (g_screenDepth) {
    case 16:
        convertScreenTo16(g_buffer.data(), g_width, g_height, bits, pitch, gPixelLayout16);
        break;
    case 24:
        convertScreenTo24(g_buffer.data(), g_width, g_height, bits, pitch);
        break;
    case 32:
        convertScreenTo32(g_buffer.data(), g_width, g_height, bits, pitch);
        break;
    default:
        break;
    }
}

// Clears the flag that blitScreenBuffer tests, so no pixels are written in a layout the surface
// does not have. Control returns to the caller, and setDisplayMode still runs to its end.
void RefuseScreenFormat()
{
    g_screenFormatSupported = false;
    if (IDisplayWindow* window = Host().GetDisplayWindow())
        window->PostDestroy();
}

// The 16-bit layouts by their masks; 24 and 32 bits only in the layout the conversion writes.
void CheckScreenFormat(const sPixelFormat& format)
{
    // Undoes a refusal left by an earlier display mode.
    g_screenFormatSupported = true;
    if (g_screenDepth == 16) {
        LOG_INFO_F("Setting 16-bit pixel format to Red: 0x%.4x, Green: 0x%.4x, Blue: 0x%.4x", format.redMask,
                   format.greenMask, format.blueMask);
        PixelLayout16 layout;
        if (findPixelLayout16(format.redMask, format.greenMask, format.blueMask, layout)) {
            gPixelLayout16 = layout;
            LOG_INFO_F(", MODE: %s\n", kLayouts16[layout].name);
            return;
        }
        LOG_INFO_F("\n");
        LOG_ERROR_F("Unsupported 16-bit pixel format.\n\nMasks:\n"
                    "   Red:   0x%.4x\n   Green: 0x%.4x\n   Blue:  0x%.4x\n",
                    format.redMask, format.greenMask, format.blueMask);
        RefuseScreenFormat();
        return;
    }
    // The 24 and 32-bit conversions copy the channels in the buffer's own order, so any other
    // order of masks has to be refused.
    const bool rgbMasks =
        format.redMask == 0x00FF0000 && format.greenMask == 0x0000FF00 && format.blueMask == 0x000000FF;
    if ((g_screenDepth == 24 || g_screenDepth == 32) && rgbMasks)
        return;
    LOG_ERROR_F("Unsupported color mode: %d-bit.\n", g_screenDepth);
    RefuseScreenFormat();
}

void FillStartPattern()
{
    // Walked in memory order in width rounds of height pixels each.
    std::size_t index = 0;
    // The value depends on round and j, not on the pixel's column and row: round 3 with j 5 gives
    // 2 + 30 = 32, so pixel 3 * height + 5 becomes 0xFF195820.
    for (int round = 0; round < g_width; ++round)
        for (int j = 0; j < g_height; ++j)
            g_buffer[index++] = kStartPatternBase | static_cast<std::uint32_t>((2 + 2 * round * j) % 256);
}
}

void setDisplayHost(IDisplayHost* host) { g_host = host; }

// All three masks must match exactly; on false the layout argument is left as it was.
bool findPixelLayout16(std::uint32_t red, std::uint32_t green, std::uint32_t blue, PixelLayout16& layout)
{
    for (const auto& entry : kLayouts16)
        if (entry.red == red && entry.green == green && entry.blue == blue) {
            layout = entry.layout;
            return true;
        }
    return false;
}

void convertScreenTo16(const std::uint32_t* source, int width, int height, std::uint8_t* target, int pitch,
                       PixelLayout16 layout)
{
    // The layout is chosen once, outside the loops, so each case runs a copy of the loop with its
    // packer built in.
    switch (layout) {
    case LAYOUT_555:
        return ConvertRows16<packPixel555>(source, width, height, target, pitch);
    case LAYOUT_655:
        return ConvertRows16<packPixel655>(source, width, height, target, pitch);
    case LAYOUT_565:
        return ConvertRows16<packPixel565>(source, width, height, target, pitch);
    case LAYOUT_556:
        return ConvertRows16<packPixel556>(source, width, height, target, pitch);
    }
}

void convertScreenTo24(const std::uint32_t* source, int width, int height, std::uint8_t* target, int pitch)
{
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = source + static_cast<std::size_t>(y) * width;
        std::uint8_t* to = target + static_cast<std::size_t>(y) * pitch;
        int x = 0;
        // Four pixels (blue, green, red bytes each) in three 32-bit stores.
        for (; x + 4 <= width; x += 4) {
            const std::uint32_t p0 = from[x], p1 = from[x + 1], p2 = from[x + 2], p3 = from[x + 3];
            // The alpha bytes drop out: 0xFF112233 followed by 0xFF445566 makes the first word
            // 0x66112233, which lies in memory as 33 22 11 66, and 55 44 open the second word.
            const std::uint32_t words[3] = {(p0 & 0xFFFFFF) | p1 << 24, ((p1 >> 8) & 0xFFFF) | p2 << 16,
                                            ((p2 >> 16) & 0xFF) | p3 << 8};
            std::memcpy(to + static_cast<std::size_t>(x) * 3, words, sizeof words);
        }
        for (; x < width; ++x) {
            std::uint8_t* pixel = to + static_cast<std::size_t>(x) * 3;
            pixel[0] = static_cast<std::uint8_t>(from[x]);
            pixel[1] = static_cast<std::uint8_t>(from[x] >> 8);
            pixel[2] = static_cast<std::uint8_t>(from[x] >> 16);
        }
    }
}

void convertScreenTo32(const std::uint32_t* source, int width, int height, std::uint8_t* target, int pitch)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Without padding between the target rows the whole picture is one block; otherwise each row
    // is copied alone so that the padding stays untouched.
    if (static_cast<std::size_t>(pitch) == rowBytes) {
        std::memcpy(target, source, rowBytes * static_cast<std::size_t>(height));
        return;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(target + static_cast<std::size_t>(y) * pitch, source + static_cast<std::size_t>(y) * width,
                    rowBytes);
}

sRect UnionRect(const sRect& a, const sRect& b)
{
    // An empty rectangle must not take part in the minimum and maximum below, or its position
    // would stretch the result.
    if (b.IsEmpty())
        return a;
    if (a.IsEmpty())
        return b;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

void AddDirtyRect(sDirtyRectList& list, const sRect& rect)
{
    if (rect.IsEmpty())
        return;
    sRect adding = rect;
    // The search starts again after each merge, because the grown rectangle can reach entries the
    // first one missed. With {0,0,10,10} and {12,0,4,4} listed, adding {8,6,10,2} meets only the
    // first, grows to {0,0,18,10}, then takes in the second. Each merge removes an entry, so the
    // loop ends.
    for (;;) {
        const auto overlapping = std::find_if(list.rects.begin(), list.rects.end(), [&](const sRect& entry) {
            sRect common;
            entry.Intersect(common, adding);
            return !common.IsEmpty();
        });
        if (overlapping == list.rects.end()) {
            list.rects.push_back(adding);
            return;
        }
        sRect common;
        overlapping->Intersect(common, adding);
        // The new rectangle lies wholly inside this entry, which therefore stays as it is.
        if (common == adding)
            return;
        adding = UnionRect(adding, *overlapping);
        list.rects.erase(overlapping);
    }
}

void initScreenBuffer()
{
    IDisplayWindow* window = Host().GetDisplayWindow();
    if (!window)
        THROW_ENGINE_ERROR("The screen has no window.");
    // The size must be known before setDisplayMode, which creates the display and the screen
    // surface from it.
    g_width = window->GetLogicalWidth();
    g_height = window->GetLogicalHeight();
    g_screenRect = {0, 0, g_width, g_height};
    g_dirty = {};
    g_buffer.clear();  // made anew once the display stands
    g_savedWindowRect = {};
    setDisplayMode(Host().IsWindowed());
    try {
        g_buffer.assign(static_cast<std::size_t>(g_width) * static_cast<std::size_t>(g_height), 0);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("initScreenBuffer failed");
    }
    // The pattern is not marked dirty; it reaches the display with the first conversion that a
    // later dirty rectangle causes.
    FillStartPattern();
}

// Tears down the current display and builds another for the mode asked for, throwing when a
// surface cannot be made. The buffer and its size are left alone, so the picture survives a switch
// between window and full screen.
void setDisplayMode(bool windowed)
{
    destroyDisplay();
    g_display = std::make_unique<CDisplay>();
    IDisplayHost& host = Host();
    IDisplayWindow* window = host.GetDisplayWindow();
    if (windowed) {
        window->SetFrame(eWindowFrame::Framed);
        if (g_savedWindowRect.right != g_savedWindowRect.left)
            window->SetWindowRect(g_savedWindowRect);
        g_display->InitWindowed(window, g_width, g_height, host.IsNo3D());
    } else {
        // Read before the frame changes to Popup, so that the next switch to a window can put the
        // window back where it was.
        g_savedWindowRect = window->GetWindowRect();
        window->SetFrame(eWindowFrame::Popup);
        // The depth asked for is that of the last screen surface, or 0 when there has been none.
        g_display->InitFullScreen(window, g_width, g_height, g_screenDepth, host.IsNo3D());
    }
    HRESULT hr = g_display->CreateSurfaceFromText(g_frameRateSurface, kFrameRateBlanks, 0, kFrameRateTextColor);
    if (Failed(hr))
        THROW_COM_ERROR(hr, "Unable to create FPS display surface.");
    hr = g_display->CreateSurface(g_screenSurface, g_width, g_height);
    if (Failed(hr))
        THROW_COM_ERROR(hr, "Unable to create screen buffer.");
    const sPixelFormat& format = g_screenSurface->GetDesc().format;
    // The depth comes from the surface actually created, and has to be set before
    // CheckScreenFormat, which branches on it.
    g_screenDepth = static_cast<int>(format.bitCount);
    LOG_INFO_F("%s %s Mode: %dx%dx%d\n", g_display->Is3D() ? "3D" : "2D", windowed ? "Windowed" : "Full Screen",
               g_width, g_height, g_screenDepth);
    CheckScreenFormat(format);
    g_display->SetDefaultRenderStates();
    // The new surface holds no picture yet, so blitScreenBuffer must not copy it back as an
    // earlier conversion.
    g_screenSurfaceConverted = false;
    // During initScreenBuffer the buffer is still empty here and there is nothing to convert.
    if (!g_buffer.empty())
        MarkWholeScreenDirty();
}

// Writes through this pointer need a matching addDirtyRect to be shown. initScreenBuffer may move
// the storage, so the pointer should be fetched again after it.
std::uint32_t* getScreenBuffer() { return g_buffer.data(); }
int getScreenWidth() { return g_width; }
int getScreenHeight() { return g_height; }
const sRect& getScreenRect() { return g_screenRect; }
int getScreenDepth() { return g_screenDepth; }
const sDirtyRectList& getDirtyRects() { return g_dirty; }
void addDirtyRect(const sRect& rect) { AddDirtyRect(g_dirty, rect); }

// Leaves the dirty list alone, as fillRect does; the caller adds the rectangle once for the whole
// of its drawing.
void setPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    g_buffer[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * g_width] =
        0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

void getPixel(int x, int y, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b)
{
    const std::uint32_t pixel = g_buffer[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * g_width];
    *r = static_cast<std::uint8_t>(pixel >> 16);
    *g = static_cast<std::uint8_t>(pixel >> 8);
    *b = static_cast<std::uint8_t>(pixel);
}

void fillRect(int x1, int y1, int x2, int y2, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            setPixel(x, y, r, g, b);
}

HRESULT beginFrame()
{
    if (!g_display)
        return E_POINTER;
    if (const HRESULT hr = g_display->Clear(); Failed(hr))
        return hr;
    // Clear has wiped the 2D picture from the back buffer, so it must be copied again even when
    // nothing in it changed.
    if (g_display->Is3D())
        g_backBufferStale = true;
    const HRESULT hr = g_display->BeginScene();
    if (Succeeded(hr)) {
        g_blittedThisFrame = false;
        g_framePhase = 0;
    }
    return hr;
}

void advanceFramePhase(int phase)
{
    // From phase 0 a request of -1 becomes 1 and is carried out; from phase 1 it becomes 2 and is
    // turned away below, as is any step backwards.
    if (phase == -1)
        phase = g_framePhase + 1;
    if (phase <= g_framePhase || phase >= 2)
        return;
    // In 2D there is nothing to lie under, so the conversion waits for presentFrame.
    if (is3D())
        blitScreenBuffer();
    g_framePhase = phase;
}

int getFramePhase() { return g_framePhase; }

void blitScreenBuffer()
{
    PROFILE_SCOPE("Graphics::blitScreenBuffer");
    // Set before the early returns, so presentFrame does not try a failed lock again in the same
    // frame.
    g_blittedThisFrame = true;
    if (!g_screenSurface || !g_screenFormatSupported)
        return;
    if (g_dirty.rects.empty()) {
        // Nothing changed: the last conversion only has to go back where a flip or a clear removed it.
        if (g_backBufferStale && g_screenSurfaceConverted)
            g_display->Blit(0, 0, g_screenSurface.get(), nullptr);
        g_backBufferStale = false;
        return;
    }
    int pitch = 0;
    HRESULT hr = S_OK;
    std::uint8_t* bits = nullptr;
    {
        PROFILE_SCOPE("BACK_BUFFER_LOCK");
        bits = g_screenSurface->Lock(&pitch, &hr);
    }
    // The dirty list is kept on this path, so a later frame tries the conversion again.
    if (!bits) {
        LOG_ERROR_F("Graphics::blitScreenBufer - CSurface::() returned 0x%08X - %s\n", static_cast<unsigned>(hr),
                    ResultCodeName(hr));
        if (hr == DDERR_CANTCREATEDC)
            LOG_ERROR_F("Lock() can't create dc\n");
        return;
    }
    ConvertInto(bits, pitch);
    // Must come before the blit: DirectDraw does not blit from a surface that is still locked.
    g_screenSurface->Unlock();
    g_display->Blit(0, 0, g_screenSurface.get(), nullptr);
    g_dirty.rects.clear();
    g_screenSurfaceConverted = true;
    g_backBufferStale = false;
}

HRESULT presentFrame()
{
    if (!g_display)
        return E_POINTER;
    if (!g_blittedThisFrame)
        blitScreenBuffer();
    // Drawn after the screen buffer, so that the text lies on top of the picture.
    if (g_showFrameRate && g_frameRateSurface) {
        char text[32];
        std::snprintf(text, sizeof text, "%i FPS", static_cast<int>(Host().GetFramesPerSecond()));
        if (Succeeded(g_frameRateSurface->DrawText(text, 0, 0, 0, kFrameRateTextColor)))
            g_display->Blit(0, 0, g_frameRateSurface.get(), nullptr);
    }
    const HRESULT hr = g_display->Present();
    if (g_display->IsFullScreen())
        g_backBufferStale = true;
    return hr;
}

HRESULT testCooperativeLevel()
{
    if (!g_display || !g_display->GetDirectDraw())
        return E_POINTER;
    return g_display->GetDirectDraw()->TestCooperativeLevel();
}

HRESULT restoreSurfaces()
{
    if (!g_display || !g_display->GetDirectDraw())
        return E_POINTER;
    if (const HRESULT hr = g_display->GetDirectDraw()->RestoreAllSurfaces(); Failed(hr))
        return hr;
    // DirectDraw gives restored surfaces their memory back but not their contents, so both the
    // picture and the frame rate text have to be drawn anew.
    MarkWholeScreenDirty();
    if (!g_frameRateSurface)
        return S_OK;
    return g_frameRateSurface->DrawText(kFrameRateBlanks, 0, 0, 0, kFrameRateTextColor);
}

void updateBounds()
{
    if (g_display)
        g_display->UpdateBounds();
}

bool is3D() { return g_display && g_display->Is3D(); }

void toggleFrameRateDisplay() { g_showFrameRate = !g_showFrameRate; }
bool isFrameRateShown() { return g_showFrameRate; }

CDisplay* getDisplay() { return g_display.get(); }

// Releases the surfaces before the display that created them. The buffer, its size and the dirty
// list remain, which lets setDisplayMode start from here.
void destroyDisplay()
{
    g_frameRateSurface.reset();
    g_screenSurface.reset();
    g_display.reset();
}

void shutdown() { destroyDisplay(); }
}
