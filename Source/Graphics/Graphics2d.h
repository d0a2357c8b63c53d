#pragma once
// Everything the program draws goes through these canvases: the screen (2D into the screen buffer or 3D
// through the device), an image, or a rectangle inside another canvas. Callers ask a canvas for the
// drawing interface they need by interned name; the free functions fall back to simpler interfaces (text
// through images, lines through pixels) when a canvas lacks one.

#include <cstdint>

#include "Util/Color.h"
#include "Util/Geometry.h"

class Image;

namespace Graphics2d
{
// One character's picture: a rectangle of the font's glyph image.
struct sGlyph
{
    Image* image = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What text drawing reads of a font; the font manager's Font implements it. Characters are unsigned bytes.
class IGlyphFont
{
public:
    // Null when the font has no glyph image; such a font draws nothing.
    virtual Image* GetGlyphImage() = 0;
    virtual void GetGlyph(unsigned char character, sGlyph& glyph) = 0;
    // Whole pixels from this character to the next, kerning included.
    virtual int GetAdvance(unsigned char character, unsigned char next) = 0;

protected:
    ~IGlyphFont() = default;
};

constexpr int DRAW_USE_SOURCE_RECT = 1;
constexpr int DRAW_ALPHA_BLEND = 2;

struct sDrawParams
{
    IGlyphFont* font = nullptr;
    sColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    sColorRGBA shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    sColorRGBA tint{1.0f, 1.0f, 1.0f, 1.0f};  // per-channel image multiplier; its alpha is the opacity
    sRect clipRect{-1073741824, -1073741824, 2147483647, 2147483647};  // no clipping
    sRect sourceRect{};
    int flags = DRAW_ALPHA_BLEND;
};

void MakeDefaultDrawParams(sDrawParams& params);
const sDrawParams& GetDefaultDrawParams();

class ICanvas;

struct sDrawState
{
    ICanvas* canvas = nullptr;
    sDrawParams params;
};

constexpr int MAX_STACK_DEPTH = 64;

// The current state, changed in place by its users; the first call points it at the screen.
sDrawState& GetDrawState();
// Saves the current state, then makes the given one current.
void PushDrawState(const sDrawState& state);
// Restores the last saved state; nothing at depth 0.
void PopDrawState();
int GetDrawStateDepth();

// 0xAARRGGBB, each channel x 255 truncated (not clamped).
std::uint32_t ColorToARGB(const sColorRGBA& color);
std::uint32_t BlendARGB(std::uint32_t source, std::uint32_t destination);

// Drawing results: 0 drawn, 1 nothing to draw, -1 device failure, -2 the canvas lacks the interface.
// Each interface's InterfaceName is its interned name ("ICanvas", "IQuadDrawingCanvas", ...).
class ICanvas
{
public:
    static const char* InterfaceName();
    virtual ~ICanvas() = default;
    virtual const char* GetTypeName(const char** name) = 0;
    virtual const sRect* GetBounds() = 0;
    virtual bool GetInterface(const char* internedName, void** out) = 0;
};

class IQuadDrawingCanvas : public virtual ICanvas
{
public:
    static const char* InterfaceName();
    virtual int DrawFilledRect(const sRect& rect, const sDrawParams& params) = 0;
    virtual int DrawImage(Image* image, float x, float y, const sDrawParams& params) = 0;
    virtual int DrawStretchedImage(Image* image, const sRect& destination, const sDrawParams& params) = 0;
};

class ILineDrawingCanvas : public virtual ICanvas
{
public:
    static const char* InterfaceName();
    virtual int DrawLine(float x1, float y1, float x2, float y2, const sDrawParams& params) = 0;
};

class IPixelSettingCanvas : public virtual ICanvas
{
public:
    static const char* InterfaceName();
    virtual void SetPixel(float x, float y, std::uint32_t argb) = 0;
    virtual std::uint32_t GetPixel(float x, float y) = 0;
};

class ITextDrawingCanvas : public virtual ICanvas
{
public:
    static const char* InterfaceName();
    virtual int DrawText(const char* text, float x, float y, const sDrawParams& params) = 0;
};

// GetInterface for a canvas class offering the listed interfaces (ICanvas always).
template <class... Interfaces, class Canvas>
bool AnswerInterface(Canvas* canvas, const char* internedName, void** out)
{
    if (internedName == ICanvas::InterfaceName()) {
        *out = static_cast<ICanvas*>(canvas);
        return true;
    }
    return ((internedName == Interfaces::InterfaceName() ? (*out = static_cast<Interfaces*>(canvas), true) : false) || ...);
}

// The interface T of a canvas, or null.
template <class T>
T* QueryCanvas(ICanvas* canvas)
{
    void* found = nullptr;
    if (canvas == nullptr || !canvas->GetInterface(T::InterfaceName(), &found))
        return nullptr;
    return static_cast<T*>(found);
}

int DrawFilledRect(const sRect& rect, const sDrawParams& params, ICanvas* canvas);
int DrawImage(Image* image, float x, float y, const sDrawParams& params, ICanvas* canvas);
int DrawStretchedImage(Image* image, const sRect& destination, const sDrawParams& params, ICanvas* canvas);
int DrawLine(float x1, float y1, float x2, float y2, const sDrawParams& params, ICanvas* canvas);
int PlotLine(float x1, float y1, float x2, float y2, const sDrawParams& params, IPixelSettingCanvas* canvas);
int DrawRect(const sRect& rect, const sDrawParams& params, ICanvas* canvas);
int DrawText(const char* text, float x, float y, const sDrawParams& params, ICanvas* canvas);

// The screen: the redirector, which forwards to the 3D canvas while the display runs in 3D, else to the
// 2D one.
ICanvas* GetScreenCanvas();
ICanvas* GetScreenCanvas2d();
ICanvas* GetScreenCanvasD3D();

ICanvas* CreateSubCanvas(ICanvas* parent, const sRect& rect);
ICanvas* CreateImageCanvas(Image* image);
// -1 for null, 0 when a sub-canvas or image canvas was deleted, 1 for a canvas that is not ours to delete.
int DeleteCanvas(ICanvas* canvas);
}
