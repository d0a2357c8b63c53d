/*
 * Draws 2D shapes, images and text on canvases that each offer a set of interfaces. The free
 * drawing functions ask a canvas for the interface they need, fall back to a simpler one where
 * they can, and otherwise return -2; 0 means drawn and 1 that nothing was. A sub-canvas shifts and
 * clips calls and passes them to its parent, an image canvas writes into an image's pixels, and
 * the 2D screen canvas writes into the screen buffer and reports dirty rectangles. The default
 * canvas chooses between the 2D and 3D screen at each call. One shared stack holds the current
 * draw state and those saved beneath it.
 */
#include "Graphics/Graphics2d.h"

#include "Engine/Assert.h"
#include "Graphics/Graphics.h"
#include "Graphics/ImageBlit.h"
#include "Graphics/ImageManager.h"
#include "Util/InternedName.h"

#include <cmath>

namespace Graphics2d
{
namespace
{
// The pointer itself identifies the type: DeleteCanvas compares addresses, so GetTypeName must
// hand out this very pointer.
const char* SubCanvasTypeName()
{
    static const char* const name = InternName("SubCanvas");
    return name;
}

const char* ImageCanvasTypeName()
{
    static const char* const name = InternName("ImageCanvas");
    return name;
}

// The part of rect inside both the bounds and the clip rectangle. The fill loops run over the
// result without testing single pixels, so they depend on both cuts being made here.
sRect Clipped(const sRect& rect, const sRect& bounds, const sRect& clip)
{
    sRect inBounds;
    rect.Intersect(inBounds, bounds);
    sRect visible;
    inBounds.Intersect(visible, clip);
    return visible;
}

// A rectangle inside a parent canvas: drawing is moved by its origin and cut at its edges.
class cSubCanvas : public IQuadDrawingCanvas, public ILineDrawingCanvas
{
public:
    // The parent is not owned and must outlive this canvas. The rectangle is in the parent's
    // coordinates, while m_bounds starts at 0, 0 because callers draw in the sub-canvas's own.
    cSubCanvas(ICanvas* parent, const sRect& rect) : m_parent(parent), m_rect(rect), m_bounds{0, 0, rect.width, rect.height}
    {
    }

    const char* GetTypeName(const char** name) override { return *name = SubCanvasTypeName(); }
    const sRect* GetBounds() override { return &m_bounds; }
    bool GetInterface(const char* name, void** out) override
    {
        // Lines are offered whatever the parent can do; DrawLine below hands them on and returns
        // the parent's answer. Text is not offered, so Graphics2d::DrawText draws it here glyph by
        // glyph through DrawImage.
        return AnswerInterface<IQuadDrawingCanvas, ILineDrawingCanvas>(this, name, out);
    }

    int DrawFilledRect(const sRect& rect, const sDrawParams& params) override
    {
        const sRect moved{rect.x + m_rect.x, rect.y + m_rect.y, rect.width, rect.height};
        // Goes through the free function, not the parent's method, so that a null parent or one
        // without the interface is answered with a result code.
        return Graphics2d::DrawFilledRect(moved, InParent(params), m_parent);
    }
    int DrawImage(Image* image, float x, float y, const sDrawParams& params) override
    {
        return Graphics2d::DrawImage(image, x + m_rect.x, y + m_rect.y, InParent(params), m_parent);
    }
    int DrawStretchedImage(Image* image, const sRect& destination, const sDrawParams& params) override
    {
        const sRect moved{destination.x + m_rect.x, destination.y + m_rect.y, destination.width, destination.height};
        return Graphics2d::DrawStretchedImage(image, moved, InParent(params), m_parent);
    }
    int DrawLine(float x1, float y1, float x2, float y2, const sDrawParams& params) override
    {
        return Graphics2d::DrawLine(x1 + m_rect.x, y1 + m_rect.y, x2 + m_rect.x, y2 + m_rect.y, InParent(params),
                                    m_parent);
    }

private:
    // The clip rectangle is cut to the bounds while both are in local coordinates and only then
    // moved; the other order would cut it in the wrong place. For a canvas at {100,50,40,30}, the
    // clip {-10,0,30,100} becomes {0,0,20,30} and then {100,50,20,30}.
    sDrawParams InParent(const sDrawParams& params) const
    {
        sDrawParams moved = params;
        params.clipRect.Intersect(moved.clipRect, m_bounds);
        moved.clipRect.x += m_rect.x;
        moved.clipRect.y += m_rect.y;
        return moved;
    }

    ICanvas* m_parent;
    sRect m_rect;
    sRect m_bounds;
};

// Draws into an image's pixels and marks its texture for a new upload.
class cImageCanvas : public IQuadDrawingCanvas, public IPixelSettingCanvas
{
public:
    // The image is not owned and must not be null, which CreateImageCanvas checks. Its size and,
    // for the blits, its pixel pointer are taken once here, so both have to stay the same while
    // the canvas is in use.
    explicit cImageCanvas(Image* image)
        : m_image(image), m_bounds{0, 0, image->getWidth(), image->getHeight()},
          m_target{image->GetPixels(), image->getWidth(), image->getHeight(), 32}
    {
    }

    const char* GetTypeName(const char** name) override { return *name = ImageCanvasTypeName(); }
    const sRect* GetBounds() override { return &m_bounds; }
    bool GetInterface(const char* name, void** out) override
    {
        return AnswerInterface<IQuadDrawingCanvas, IPixelSettingCanvas>(this, name, out);
    }

    int DrawFilledRect(const sRect& rect, const sDrawParams& params) override
    {
        const sRect visible = Clipped(rect, m_bounds, params.clipRect);
        if (visible.IsEmpty())
            return 1;
        const std::uint32_t color = ColorToARGB(params.color);
        // Without the flag the colour replaces the pixel, alpha included, so a fill with alpha 0
        // makes that part of the image transparent.
        const bool blend = (params.flags & DRAW_ALPHA_BLEND) != 0;
        for (int y = visible.y; y < visible.y + visible.height; ++y) {
            std::uint32_t* row = m_image->GetPixels() + static_cast<std::size_t>(y) * m_bounds.width;
            for (int x = visible.x; x < visible.x + visible.width; ++x)
                row[x] = blend ? BlendARGB(color, row[x]) : color;
        }
        m_image->MarkTextureDirty();
        return 0;
    }
    int DrawImage(Image* image, float x, float y, const sDrawParams& params) override
    {
        if (image == nullptr)
            return 1;
        // The position is cut towards zero, so 3.9 draws at 3.
        return Changed(BlitImage(image, static_cast<int>(x), static_cast<int>(y), m_target, params));
    }
    int DrawStretchedImage(Image* image, const sRect& destination, const sDrawParams& params) override
    {
        if (image == nullptr)
            return 1;
        return Changed(BlitStretchedImage(image, destination, m_target, params));
    }
    void SetPixel(float x, float y, std::uint32_t argb) override
    {
        if (std::uint32_t* pixel = PixelAt(x, y)) {
            *pixel = argb;
            m_image->MarkTextureDirty();
        }
    }
    // Outside the image the answer is 0, the same as for a transparent black pixel inside it.
    std::uint32_t GetPixel(float x, float y) override
    {
        const std::uint32_t* pixel = PixelAt(x, y);
        return pixel ? *pixel : 0;
    }

private:
    // Only a result of 0 means that pixels were written; any other leaves the texture as it is and
    // spares the upload.
    int Changed(int result)
    {
        if (result == 0)
            m_image->MarkTextureDirty();
        return result;
    }
    // Null outside the image. The cut to int comes before the test, so a position between -1 and 0
    // counts as column or row 0.
    std::uint32_t* PixelAt(float x, float y)
    {
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        if (px < 0 || py < 0 || px >= m_bounds.width || py >= m_bounds.height)
            return nullptr;
        return m_image->GetPixels() + static_cast<std::size_t>(py) * m_bounds.width + px;
    }

    Image* m_image;
    sRect m_bounds;
    sBlitTarget m_target;
};

// The screen in 2D: the screen buffer, with every change marked for the next conversion.
class cScreenCanvas2d : public IQuadDrawingCanvas, public IPixelSettingCanvas
{
public:
    const char* GetTypeName(const char** name) override
    {
        static const char* const type = InternName("ScreenCanvas2d");
        return *name = type;
    }
    // Refers to the screen's own rectangle, so a size set later by initScreenBuffer shows here at
    // once.
    const sRect* GetBounds() override { return &Graphics::getScreenRect(); }
    bool GetInterface(const char* name, void** out) override
    {
        return AnswerInterface<IQuadDrawingCanvas, IPixelSettingCanvas>(this, name, out);
    }

    int DrawFilledRect(const sRect& rect, const sDrawParams& params) override
    {
        const sRect visible = Clipped(rect, Graphics::getScreenRect(), params.clipRect);
        if (visible.IsEmpty())
            return 1;
        // No blending here: a colour at least half opaque fills opaquely, anything fainter is not drawn.
        const std::uint32_t color = ColorToARGB(params.color);
        // An alpha of 0.5 becomes 127 and is drawn; 0.49 becomes 124 and is not.
        if ((color >> 24) < 127)
            return 1;
        // fillRect takes inclusive corners, hence the - 1: a visible part of {10,20,5,5} fills
        // columns 10 to 14 and rows 20 to 24.
        Graphics::fillRect(visible.x, visible.y, visible.x + visible.width - 1, visible.y + visible.height - 1,
                           std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color));
        Graphics::addDirtyRect(visible);
        return 0;
    }
    int DrawImage(Image* image, float x, float y, const sDrawParams& params) override
    {
        if (image == nullptr)
            return 1;
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        // A result other than 0 returns before the dirty list is touched, so a failed blit causes
        // no conversion.
        if (const int result = BlitImage(image, px, py, Target(), params); result != 0)
            return result;
        const bool source = (params.flags & DRAW_USE_SOURCE_RECT) != 0;
        // The size is that of the source part or of the whole image. It is not cut to the screen
        // or the clip rectangle, so it can be larger than what was drawn.
        Graphics::addDirtyRect({px, py, source ? params.sourceRect.width : image->getWidth(),
                                source ? params.sourceRect.height : image->getHeight()});
        return 0;
    }
    int DrawStretchedImage(Image* image, const sRect& destination, const sDrawParams& params) override
    {
        const int result = BlitStretchedImage(image, destination, Target(), params);
        if (result == 0)
            Graphics::addDirtyRect(destination);
        return result;
    }
    // The pixel becomes opaque and is shown with the next conversion that other drawing causes.
    void SetPixel(float x, float y, std::uint32_t argb) override
    {
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        if (Inside(px, py))
            Graphics::setPixel(px, py, std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb));
    }
    std::uint32_t GetPixel(float x, float y) override
    {
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        if (!Inside(px, py))
            return 0;
        std::uint8_t r, g, b;
        Graphics::getPixel(px, py, &r, &g, &b);
        // getPixel gives no alpha, so every pixel on the screen reads as opaque.
        return 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    }

private:
    // Built for each call, because initScreenBuffer can change the buffer's address and size.
    static sBlitTarget Target()
    {
        return {Graphics::getScreenBuffer(), Graphics::getScreenWidth(), Graphics::getScreenHeight(), 32};
    }
    static bool Inside(int x, int y)
    {
        return x >= 0 && y >= 0 && x < Graphics::getScreenWidth() && y < Graphics::getScreenHeight();
    }
};

// The default target: the 3D screen canvas while the display runs in 3D, else the 2D one. It offers
// exactly the interfaces of the canvas it stands for.
class cScreenCanvasRedirector : public IQuadDrawingCanvas,
                                public ILineDrawingCanvas,
                                public IPixelSettingCanvas,
                                public ITextDrawingCanvas
{
public:
    const char* GetTypeName(const char** name) override { return Target()->GetTypeName(name); }
    const sRect* GetBounds() override { return Target()->GetBounds(); }
    bool GetInterface(const char* name, void** out) override
    {
        void* targets = nullptr;
        // The target only decides whether the interface exists; its pointer is dropped and the
        // redirector's own is returned. A caller that keeps the pointer therefore still reaches
        // the right canvas after a switch between 2D and 3D.
        if (!Target()->GetInterface(name, &targets))
            return false;
        return AnswerInterface<IQuadDrawingCanvas, ILineDrawingCanvas, IPixelSettingCanvas, ITextDrawingCanvas>(
            this, name, out);
    }

    int DrawFilledRect(const sRect& rect, const sDrawParams& params) override
    {
        return Graphics2d::DrawFilledRect(rect, params, Target());
    }
    int DrawImage(Image* image, float x, float y, const sDrawParams& params) override
    {
        return Graphics2d::DrawImage(image, x, y, params, Target());
    }
    int DrawStretchedImage(Image* image, const sRect& destination, const sDrawParams& params) override
    {
        return Graphics2d::DrawStretchedImage(image, destination, params, Target());
    }
    int DrawLine(float x1, float y1, float x2, float y2, const sDrawParams& params) override
    {
        // In 2D the target has no line interface. GetInterface then refuses it for this canvas
        // too, so Graphics2d::DrawLine plots the line through SetPixel and does not come here.
        ILineDrawingCanvas* lines = QueryCanvas<ILineDrawingCanvas>(Target());
        return lines ? lines->DrawLine(x1, y1, x2, y2, params) : -2;
    }
    void SetPixel(float x, float y, std::uint32_t argb) override
    {
        if (IPixelSettingCanvas* pixels = QueryCanvas<IPixelSettingCanvas>(Target()))
            pixels->SetPixel(x, y, argb);
    }
    std::uint32_t GetPixel(float x, float y) override
    {
        IPixelSettingCanvas* pixels = QueryCanvas<IPixelSettingCanvas>(Target());
        return pixels ? pixels->GetPixel(x, y) : 0;
    }
    int DrawText(const char* text, float x, float y, const sDrawParams& params) override
    {
        ITextDrawingCanvas* texts = QueryCanvas<ITextDrawingCanvas>(Target());
        return texts ? texts->DrawText(text, x, y, params) : -2;
    }

private:
    // Asked anew at each call, so that a change of display mode needs no word to those holding
    // this canvas.
    static ICanvas* Target() { return Graphics::is3D() ? GetScreenCanvasD3D() : GetScreenCanvas2d(); }
};

struct sDrawStateStack
{
    bool initialised = false;
    sDrawState current;
    sDrawState saved[MAX_STACK_DEPTH];
    // Counts the saved states and is also the index of the next free slot; the current state lies
    // outside the array.
    int gStackDepth = 0;
};

sDrawStateStack& Stack()
{
    static sDrawStateStack stack;
    // Filled on first use: the state at the bottom draws to the default screen canvas with default
    // parameters.
    if (!stack.initialised) {
        stack.initialised = true;
        stack.current.canvas = GetScreenCanvas();
        MakeDefaultDrawParams(stack.current.params);
    }
    return stack;
}

// Cuts, does not round: 1.0 gives 255 and 0.5 gives 127. The channel must lie within 0 to 1, since
// the mask keeps only the low byte: 1.01 gives 257, which leaves 1.
std::uint32_t ChannelByte(float channel)
{
    return static_cast<std::uint32_t>(static_cast<int>(channel * 255.0)) & 0xFF;
}
}

const char* ICanvas::InterfaceName()
{
    static const char* const name = InternName("ICanvas");
    return name;
}

const char* IQuadDrawingCanvas::InterfaceName()
{
    static const char* const name = InternName("IQuadDrawingCanvas");
    return name;
}

const char* ILineDrawingCanvas::InterfaceName()
{
    static const char* const name = InternName("ILineDrawingCanvas");
    return name;
}

const char* IPixelSettingCanvas::InterfaceName()
{
    static const char* const name = InternName("IPixelSettingCanvas");
    return name;
}

const char* ITextDrawingCanvas::InterfaceName()
{
    static const char* const name = InternName("ITextDrawingCanvas");
    return name;
}

void MakeDefaultDrawParams(sDrawParams& params)
{
    params = sDrawParams{};
}

const sDrawParams& GetDefaultDrawParams()
{
    static const sDrawParams defaults = [] {
        sDrawParams params;
        MakeDefaultDrawParams(params);
        return params;
    }();
    return defaults;
}

// Changes made through the reference alter the current state directly. It refers to whichever
// state is current, so after a push or a pop the same reference shows another one.
sDrawState& GetDrawState()
{
    return Stack().current;
}

// Saves the current state and makes the given one current. Passing GetDrawState() itself works,
// since the state is saved before it is assigned.
void PushDrawState(const sDrawState& state)
{
    sDrawStateStack& stack = Stack();
    ENGINE_ASSERT(stack.gStackDepth < MAX_STACK_DEPTH);
    // A full stack leaves both the saved states and the current one unchanged.
    if (stack.gStackDepth >= MAX_STACK_DEPTH)
        return;
    stack.saved[stack.gStackDepth++] = stack.current;
    stack.current = state;
}

void PopDrawState()
{
    sDrawStateStack& stack = Stack();
    // With nothing saved, the current state stays in force.
    if (stack.gStackDepth > 0)
        stack.current = stack.saved[--stack.gStackDepth];
}

int GetDrawStateDepth()
{
    return Stack().gStackDepth;
}

// Red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF7F00.
std::uint32_t ColorToARGB(const sColorRGBA& color)
{
    return ChannelByte(color.a) << 24 | ChannelByte(color.r) << 16 | ChannelByte(color.g) << 8 | ChannelByte(color.b);
}

std::uint32_t BlendARGB(std::uint32_t source, std::uint32_t destination)
{
    const std::uint32_t a = source >> 24;
    // The weights below would still give a source of alpha 0 one part in 256, turning a channel of
    // 200 over black into 199.
    if (a == 0)
        return destination;
    if (a == 255)
        return source;
    // The weights a + 1 and 255 - a add up to 256, so the shift by 8 divides by their sum and no
    // channel can exceed 255. Alpha is mixed like the colours: 0x80FF0000 over 0xFF0000FF has
    // weights 129 and 127 and gives 0xBF80007E.
    const std::uint32_t c = a + 1;
    const std::uint32_t d = 255 - a;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= (((destination >> shift & 0xFF) * d + (source >> shift & 0xFF) * c) >> 8) << shift;
    return result;
}

int DrawFilledRect(const sRect& rect, const sDrawParams& params, ICanvas* canvas)
{
    if (canvas == nullptr)
        return 1;
    IQuadDrawingCanvas* quads = QueryCanvas<IQuadDrawingCanvas>(canvas);
    return quads ? quads->DrawFilledRect(rect, params) : -2;
}

int DrawImage(Image* image, float x, float y, const sDrawParams& params, ICanvas* canvas)
{
    if (canvas == nullptr)
        return 1;
    IQuadDrawingCanvas* quads = QueryCanvas<IQuadDrawingCanvas>(canvas);
    return quads ? quads->DrawImage(image, x, y, params) : -2;
}

int DrawStretchedImage(Image* image, const sRect& destination, const sDrawParams& params, ICanvas* canvas)
{
    if (canvas == nullptr)
        return 1;
    IQuadDrawingCanvas* quads = QueryCanvas<IQuadDrawingCanvas>(canvas);
    return quads ? quads->DrawStretchedImage(image, destination, params) : -2;
}

int DrawLine(float x1, float y1, float x2, float y2, const sDrawParams& params, ICanvas* canvas)
{
    if (canvas == nullptr)
        return 1;
    // The canvas's own lines come first; one that can only set pixels, such as the 2D screen or an
    // image, gets the line plotted point by point.
    if (ILineDrawingCanvas* lines = QueryCanvas<ILineDrawingCanvas>(canvas))
        return lines->DrawLine(x1, y1, x2, y2, params);
    if (IPixelSettingCanvas* pixels = QueryCanvas<IPixelSettingCanvas>(canvas))
        return PlotLine(x1, y1, x2, y2, params, pixels);
    return -2;
}

int PlotLine(float x1, float y1, float x2, float y2, const sDrawParams& params, IPixelSettingCanvas* canvas)
{
    // Pixel centres, stepped one unit along the line.
    float x = x1 + 0.5f;
    float y = y1 + 0.5f;
    const float endX = x2 + 0.5f;
    const float endY = y2 + 0.5f;
    const float dx = endX - x;
    const float dy = endY - y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // For a single point dx and dy are 0 already, and this avoids dividing by zero.
    const float stepX = length == 0.0f ? dx : dx / length;
    const float stepY = length == 0.0f ? dy : dy / length;

    const std::uint32_t color = ColorToARGB(params.color);
    const bool blend = (params.flags & DRAW_ALPHA_BLEND) != 0;
    sRect clip;
    // Cut once for the whole line; plot then tests each pixel against it, so a line may start or
    // end outside the canvas.
    canvas->GetBounds()->Intersect(clip, params.clipRect);
    auto plot = [&](int px, int py) {
        if (px < clip.x || py < clip.y || px >= clip.x + clip.width || py >= clip.y + clip.height)
            return;
        const float fx = static_cast<float>(px);
        const float fy = static_cast<float>(py);
        canvas->SetPixel(fx, fy, blend ? BlendARGB(color, canvas->GetPixel(fx, fy)) : color);
    };

    int px = static_cast<int>(x);
    int py = static_cast<int>(y);
    const int lastX = static_cast<int>(endX);
    const int lastY = static_cast<int>(endY);
    // The first pixel is drawn ahead of the loop, so a line whose ends coincide still leaves one
    // point.
    plot(px, py);
    // Each step moves under one pixel per axis, so the end pixel is met within the line's length; the
    // bound keeps rounding from walking past it.
    const int steps = static_cast<int>(std::ceil(length));
    // From 0,0 to 3,0 the length is 3: x runs through 1.5, 2.5 and 3.5, and with the first pixel
    // columns 0 to 3 are drawn, both ends included.
    for (int step = 0; step < steps && (px != lastX || py != lastY); ++step) {
        x += stepX;
        y += stepY;
        const int nx = static_cast<int>(x);
        const int ny = static_cast<int>(y);
        // A slanted step can stay within the same pixel; plotting it again would blend the colour
        // into it twice.
        if (nx == px && ny == py)
            continue;
        px = nx;
        py = ny;
        plot(px, py);
    }
    return 0;
}

int DrawRect(const sRect& rect, const sDrawParams& params, ICanvas* canvas)
{
    if (canvas == nullptr)
        return 1;
    const float left = static_cast<float>(rect.x);
    const float top = static_cast<float>(rect.y);
    // The edges lie on the last column and row inside the rectangle: {10,10,5,5} is framed from 10
    // to 14. The result returned is that of the right edge alone.
    const float right = static_cast<float>(rect.x + rect.width - 1);
    const float bottom = static_cast<float>(rect.y + rect.height - 1);
    DrawLine(left, top, right, top, params, canvas);
    DrawLine(left, top, left, bottom, params, canvas);
    DrawLine(left, bottom, right, bottom, params, canvas);
    return DrawLine(right, top, right, bottom, params, canvas);
}

int DrawText(const char* text, float x, float y, const sDrawParams& params, ICanvas* canvas)
{
    if (params.font == nullptr || text == nullptr)
        return 1;
    if (ITextDrawingCanvas* texts = QueryCanvas<ITextDrawingCanvas>(canvas))
        return texts->DrawText(text, x, y, params);
    sDrawParams glyphParams = params;
    // Each glyph is one part of a font image, so the source rectangle has to be in force whatever
    // the caller's flags say, and the text colour travels as the tint.
    glyphParams.flags |= DRAW_USE_SOURCE_RECT;
    glyphParams.tint = params.color;
    // An empty string draws nothing and returns 1; otherwise the result is that of the last glyph
    // tried.
    int result = 1;
    for (const char* at = text; *at != '\0'; ++at) {
        // Where char is signed, bytes from 0x80 upwards would otherwise reach the font as negative
        // numbers.
        const auto character = static_cast<unsigned char>(*at);
        sGlyph glyph;
        params.font->GetGlyph(character, glyph);
        glyphParams.sourceRect = {glyph.x, glyph.y, glyph.width, glyph.height};
        result = DrawImage(glyph.image, x, y, glyphParams, canvas);
        // Only a negative result, such as a canvas without image drawing, ends the text. A glyph
        // that was not drawn still advances x, so the following ones keep their places.
        if (result < 0)
            break;
        // The advance depends on the pair of characters; for the last one, at[1] is the
        // terminating zero.
        x += static_cast<float>(params.font->GetAdvance(character, static_cast<unsigned char>(at[1])));
    }
    return result;
}

// The caller owns the result and gives it back through DeleteCanvas, as with CreateImageCanvas.
ICanvas* CreateSubCanvas(ICanvas* parent, const sRect& rect)
{
    return new cSubCanvas(parent, rect);
}

ICanvas* CreateImageCanvas(Image* image)
{
    return image ? new cImageCanvas(image) : nullptr;
}

int DeleteCanvas(ICanvas* canvas)
{
    if (canvas == nullptr)
        return -1;
    const char* type = nullptr;
    canvas->GetTypeName(&type);
    // Only these two types are created with new. The 2D screen canvas and the redirector are
    // static objects that must not be deleted, so any other type is left alone and answered with
    // 1.
    if (type != SubCanvasTypeName() && type != ImageCanvasTypeName())
        return 1;
    delete canvas;
    return 0;
}

// Returns the same object each time, so it can be stored in a draw state and kept across changes
// of display mode.
ICanvas* GetScreenCanvas()
{
    static cScreenCanvasRedirector redirector;
    return &redirector;
}

ICanvas* GetScreenCanvas2d()
{
    static cScreenCanvas2d canvas;
    return &canvas;
}
}
