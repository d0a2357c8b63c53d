/*
 * Turns rectangles, lines, images and text into screen-space vertices, cuts them at the clip
 * rectangle on the CPU, and sends each call's vertices to the render device in one DrawPrimitive.
 * The canvas's drawing methods start with BeginPrimitive, which moves the frame into its 3D phase,
 * then clip, bind a texture or none, and end in Draw. Images pass through DrawTexturedQuad, which
 * leaves the frame phase to its caller. A drawing call returns 0 when the device took the
 * primitive, 1 when nothing was sent and -1 when the device failed.
 */
#include "Graphics/ScreenCanvasd3d.h"

#include "Engine/Assert.h"
#include "Engine/Log.h"
#include "Graphics/Graphics.h"
#include "Graphics/ImageManager.h"
#include "Util/InternedName.h"

#include <algorithm>
#include <vector>

// The assert boxes name the check as the device code always has.
#define SUCCEEDED(hr) Succeeded(hr)

namespace Graphics2d
{
namespace
{
using Platform::sVertex;

// A rectangle on the screen with the texture coordinates of its corners.
struct sQuad
{
    // Edges in pixels, not a position and a size.
    float left, top, right, bottom;
    // Texture coordinates at those edges; CutAxis moves them whenever it moves an edge, so the
    // picture is cropped instead of squeezed.
    float uL, vT, uR, vB;
};

struct sClip
{
    float left, top, right, bottom;
};

// A position and size become edges: {10, 20, 100, 50} gives left 10, top 20, right 110, bottom 70.
// With a zero or negative size no quad survives the cut.
sClip ClipEdges(const sRect& clip)
{
    const float left = static_cast<float>(clip.x);
    const float top = static_cast<float>(clip.y);
    return {left, top, left + static_cast<float>(clip.width), top + static_cast<float>(clip.height)};
}

// Cuts one axis of a quad at [low, high), moving its texture coordinates with it; false when nothing is left.
bool CutAxis(float& from, float& to, float& coordinateFrom, float& coordinateTo, float low, float high)
{
    // Taken before the edges are overwritten, because both new texture coordinates are fractions
    // of the uncut length.
    const float length = to - from;
    const float newFrom = std::max(from, low);
    const float newTo = std::min(to, high);
    // Written as a negation so that a NaN edge of the quad is rejected too. Past this test the
    // length is above zero, so the divisions below are defined.
    if (!(newTo > newFrom))
        return false;
    const float span = coordinateTo - coordinateFrom;
    const float start = coordinateFrom;
    // An edge pair 0 to 100 with u from 0 to 1, cut at [25, 75), gets u 0.25 to 0.75. The second
    // line needs the saved start, since coordinateFrom has already changed.
    coordinateFrom = start + (newFrom - from) / length * span;
    coordinateTo = start + (newTo - from) / length * span;
    from = newFrom;
    to = newTo;
    return true;
}

// The two axes are cut independently. When only the vertical cut fails, the quad has already been
// changed horizontally, so a caller must drop it on false.
bool ClipQuad(sQuad& quad, const sRect& clip)
{
    const sClip edges = ClipEdges(clip);
    return CutAxis(quad.left, quad.right, quad.uL, quad.uR, edges.left, edges.right) &&
           CutAxis(quad.top, quad.bottom, quad.vT, quad.vB, edges.top, edges.bottom);
}

// Liang-Barsky: the part of the segment inside the clip; false when none is.
bool ClipLine(float& x1, float& y1, float& x2, float& y2, const sRect& clip)
{
    const sClip edges = ClipEdges(clip);
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    // The entries stand for the left, right, top and bottom edges. A negative p means the line
    // runs inward across that edge, a positive p outward; q is the start point's distance inside
    // the edge, negative when outside.
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x1 - edges.left, edges.right - x1, y1 - edges.top, edges.bottom - y1};
    float enter = 0.0f;
    float leave = 1.0f;
    for (int i = 0; i < 4; ++i) {
        // A line parallel to this edge never crosses it, so only the side it lies on matters;
        // skipping it also avoids a division by zero. Lying exactly on the edge counts as inside.
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        // For x from -50 to 150 and a clip from 0 to 100, the left edge gives -50 / -200 = 0.25
        // and the right edge 150 / 200 = 0.75, so the line is drawn from x = 0 to x = 100.
        const float t = q[i] / p[i];
        if (p[i] < 0.0f)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    // Both ends are measured from the original start, which the next two lines overwrite.
    const float startX = x1, startY = y1;
    x1 = startX + enter * dx;
    y1 = startY + enter * dy;
    x2 = startX + leave * dx;
    y2 = startY + leave * dy;
    return true;
}

// Null while there is no display; a non-null result therefore also proves that
// Graphics::getDisplay() can be used.
Platform::IRenderDevice* Device()
{
    CDisplay* display = Graphics::getDisplay();
    return display ? display->GetDevice() : nullptr;
}

// The device draws over the 2D picture: the first primitive of a frame converts the screen buffer.
Platform::IRenderDevice* BeginPrimitive()
{
    // The phase advances before the caller clips, so even a primitive that ends up fully cut away
    // moves the frame on. Without a device the phase stays as it is.
    Platform::IRenderDevice* device = Device();
    if (device != nullptr)
        Graphics::advanceFramePhase(1);
    return device;
}

// Expects the texture to be bound already. The device is given the number of vertices, not of
// triangles or lines, so the list must match the primitive type.
int Draw(Platform::IRenderDevice* device, Platform::ePrimitiveType type, const std::vector<sVertex>& vertices,
         const char* operation)
{
    const HRESULT hr = device->DrawPrimitive(type, vertices.data(), static_cast<std::uint32_t>(vertices.size()));
    if (Failed(hr)) {
        LOG_ERROR_F("cScreenCanvasD3D::%s - DrawPrimitive returned 0x%08X - %s\n", operation, static_cast<unsigned>(hr),
                    Platform::ResultCodeName(hr));
        return -1;
    }
    return 0;
}

// Corners in strip order: top-left, bottom-left, top-right, bottom-right.
void AddStrip(std::vector<sVertex>& vertices, const sQuad& quad, std::uint32_t color)
{
    // AddTriangles picks vertices by their place in this order, so the two must change together.
    vertices.push_back(Platform::MakeScreenVertex(quad.left, quad.top, color, quad.uL, quad.vT));
    vertices.push_back(Platform::MakeScreenVertex(quad.left, quad.bottom, color, quad.uL, quad.vB));
    vertices.push_back(Platform::MakeScreenVertex(quad.right, quad.top, color, quad.uR, quad.vT));
    vertices.push_back(Platform::MakeScreenVertex(quad.right, quad.bottom, color, quad.uR, quad.vB));
}

// Two triangles: (top-left, bottom-left, top-right) and (bottom-left, top-right, bottom-right).
void AddTriangles(std::vector<sVertex>& vertices, const sQuad& quad, std::uint32_t color)
{
    AddStrip(vertices, quad, color);
    // The strip's tail is TL, BL, TR, BR; copies of BL and TR go in before BR, giving TL, BL, TR,
    // BL, TR, BR. A triangle list is needed for text because separate glyphs cannot share one
    // strip.
    vertices.insert(vertices.end() - 1, {vertices[vertices.size() - 3], vertices[vertices.size() - 2]});
}

// The texture's share of the image per pixel: u and v of one image pixel.
void TextureScale(Image* image, TextureContainer* texture, float& us, float& vs)
{
    // Without a surface the scale stays 1; the callers then bind a null texture. With one, a U
    // scale of 0.5 on an image 64 pixels wide gives us = 1/128.
    us = vs = 1.0f;
    if (texture != nullptr && texture->GetSurface()) {
        us = texture->GetUScale() / static_cast<float>(image->getWidth());
        vs = texture->GetVScale() / static_cast<float>(image->getHeight());
    }
}

// The glyph's rectangle in the glyph image is drawn at its own pixel size with its top-left corner
// at x, y.
sQuad GlyphQuad(float x, float y, const sGlyph& glyph, float us, float vs)
{
    const float uL = us * static_cast<float>(glyph.x);
    const float vT = vs * static_cast<float>(glyph.y);
    return {x, y, x + static_cast<float>(glyph.width), y + static_cast<float>(glyph.height), uL, vT,
            us * static_cast<float>(glyph.width) + uL, vs * static_cast<float>(glyph.height) + vT};
}

// The caller's rectangle is used as given, not limited to the image, so it must lie within it to
// show only image pixels.
sRect SourceOf(Image* image, const sDrawParams& params)
{
    if (params.flags & DRAW_USE_SOURCE_RECT)
        return params.sourceRect;
    return {0, 0, image->getWidth(), image->getHeight()};
}
}

// Callers from outside the canvas must have advanced the frame phase themselves, since only Device
// is called here.
int DrawTexturedQuad(Image* image, const sRect& source, const sFloatRect& destination, std::uint32_t color,
                     const sRect& clip, const char* operation)
{
    Platform::IRenderDevice* device = Device();
    if (device == nullptr || image == nullptr)
        return 1;
    Graphics::getDisplay()->ApplyTextureFilter();
    TextureContainer* texture = image->GetTexture();
    float us, vs;
    TextureScale(image, texture, us, vs);
    const float uL = us * static_cast<float>(source.x);
    const float vT = vs * static_cast<float>(source.y);
    // The destination sets the size on screen and the source sets the texture coordinates, so
    // stretching needs no further step.
    sQuad quad{destination.x, destination.y, destination.x + destination.width, destination.y + destination.height,
               uL, vT, us * static_cast<float>(source.width) + uL, vs * static_cast<float>(source.height) + vT};
    // Clipping comes before SetTexture, so a quad that is cut away leaves the bound texture alone.
    if (!ClipQuad(quad, clip))
        return 1;
    std::vector<sVertex> vertices;
    AddStrip(vertices, quad, color);
    // An image without a texture binds null, so the texture of an earlier draw is not used by
    // mistake.
    const HRESULT result = device->SetTexture(0, texture ? texture->GetSurface() : nullptr);
    ENGINE_ASSERT(SUCCEEDED(result));
    return Draw(device, Platform::ePrimitiveType::TriangleStrip, vertices, operation);
}

const char* cScreenCanvasD3D::GetTypeName(const char** name)
{
    // Interned on the first call; later calls return the same pointer.
    static const char* const type = InternName("ScreenCanvasD3D");
    return *name = type;
}

const sRect* cScreenCanvasD3D::GetBounds()
{
    // Only a successful read is remembered. A call made before there is a back buffer returns the
    // rectangle as it stands, and the next call tries again.
    if (!m_boundsRead) {
        CDisplay* display = Graphics::getDisplay();
        Platform::sSurfaceDesc desc;
        if (display && display->GetBackBuffer() && Succeeded(display->GetBackBuffer()->GetDesc(desc))) {
            m_bounds = {0, 0, static_cast<int>(desc.width), static_cast<int>(desc.height)};
            m_boundsRead = true;
        }
    }
    return &m_bounds;
}

bool cScreenCanvasD3D::GetInterface(const char* internedName, void** out)
{
    // A further drawing interface has to be added to this list as well as to the base classes.
    return AnswerInterface<IQuadDrawingCanvas, ILineDrawingCanvas, ITextDrawingCanvas>(this, internedName, out);
}

int cScreenCanvasD3D::DrawFilledRect(const sRect& rect, const sDrawParams& params)
{
    Platform::IRenderDevice* device = BeginPrimitive();
    const std::uint32_t color = ColorToARGB(params.color);
    // A colour with zero alpha would leave no trace when blended, so it is dropped before any
    // vertices are built.
    if (device == nullptr || (color >> 24) == 0)
        return 1;
    sQuad quad{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.x + rect.width),
               static_cast<float>(rect.y + rect.height), 0.0f, 0.0f, 1.0f, 1.0f};
    if (!ClipQuad(quad, params.clipRect))
        return 1;
    std::vector<sVertex> vertices;
    AddStrip(vertices, quad, color);
    // Unbinds the last image or glyph texture, so that the vertex colour alone fills the
    // rectangle.
    device->SetTexture(0, nullptr);
    return Draw(device, Platform::ePrimitiveType::TriangleStrip, vertices, "DrawFilledRect");
}

int cScreenCanvasD3D::DrawLine(float x1, float y1, float x2, float y2, const sDrawParams& params)
{
    Platform::IRenderDevice* device = BeginPrimitive();
    // The end points are this method's own copies, so ClipLine can shorten them without touching
    // the caller's values.
    if (device == nullptr || !ClipLine(x1, y1, x2, y2, params.clipRect))
        return 1;
    const std::uint32_t color = ColorToARGB(params.color);
    const std::vector<sVertex> vertices = {Platform::MakeScreenVertex(x1, y1, color),
                                           Platform::MakeScreenVertex(x2, y2, color)};
    device->SetTexture(0, nullptr);
    return Draw(device, Platform::ePrimitiveType::LineList, vertices, "DrawLine");
}

int cScreenCanvasD3D::DrawImage(Image* image, float x, float y, const sDrawParams& params)
{
    if (BeginPrimitive() == nullptr || image == nullptr)
        return 1;
    const sRect source = SourceOf(image, params);
    // The destination takes the source's size, so one image pixel covers one screen pixel. Images
    // are coloured by params.tint, while shapes and text use params.color.
    const sFloatRect destination{x, y, static_cast<float>(source.width), static_cast<float>(source.height)};
    return DrawTexturedQuad(image, source, destination, ColorToARGB(params.tint), params.clipRect, "DrawImage");
}

int cScreenCanvasD3D::DrawStretchedImage(Image* image, const sRect& destination, const sDrawParams& params)
{
    if (BeginPrimitive() == nullptr || image == nullptr)
        return 1;
    // Size comes from the destination here, and the whole image or the chosen source rectangle is
    // spread over it.
    const sFloatRect onScreen{static_cast<float>(destination.x), static_cast<float>(destination.y),
                              static_cast<float>(destination.width), static_cast<float>(destination.height)};
    return DrawTexturedQuad(image, SourceOf(image, params), onScreen, ColorToARGB(params.tint), params.clipRect,
                            "DrawStretchedImage");
}

int cScreenCanvasD3D::DrawText(const char* text, float x, float y, const sDrawParams& params)
{
    Platform::IRenderDevice* device = BeginPrimitive();
    if (device == nullptr || params.font == nullptr || text == nullptr || *text == '\0')
        return 1;
    Image* image = params.font->GetGlyphImage();
    if (image == nullptr)
        return 1;
    Graphics::getDisplay()->ApplyTextureFilter();
    TextureContainer* texture = image->GetTexture();
    // Bound once before the loop: all glyphs lie in one image, which lets the whole text go out in
    // a single draw.
    const HRESULT hr = device->SetTexture(0, texture ? texture->GetSurface() : nullptr);
    ENGINE_ASSERT(SUCCEEDED(hr));
    float us, vs;
    TextureScale(image, texture, us, vs);
    const std::uint32_t color = ColorToARGB(params.color);
    std::vector<sVertex> vertices;
    for (const char* at = text; *at != '\0'; ++at) {
        // Characters above 127 would turn negative where char is signed, so they are made unsigned
        // before the font looks them up.
        const auto character = static_cast<unsigned char>(*at);
        sGlyph glyph;
        params.font->GetGlyph(character, glyph);
        sQuad quad = GlyphQuad(x, y, glyph, us, vs);
        // A glyph outside the clip adds no vertices, but x still moves on below, so the glyphs
        // after it keep their places.
        if (ClipQuad(quad, params.clipRect))
            AddTriangles(vertices, quad, color);
        // The advance depends on the following character too; for the last one that is the
        // terminating zero.
        x += static_cast<float>(params.font->GetAdvance(character, static_cast<unsigned char>(at[1])));
    }
    if (vertices.empty())
        return 1;
    return Draw(device, Platform::ePrimitiveType::TriangleList, vertices, "DrawText");
}

// Built on the first call and shared by all callers, who must not delete it.
ICanvas* GetScreenCanvasD3D()
{
    static cScreenCanvasD3D canvas;
    return &canvas;
}
}
