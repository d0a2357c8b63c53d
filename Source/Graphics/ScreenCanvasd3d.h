#pragma once
// The screen in 3D: quads, lines and text drawn through the display's render device over the 2D picture,
// which the first primitive of a frame converts underneath. Blending is always on (the device states);
// the clip rectangle is applied on the CPU, so sub-canvases cut in 3D as they do in 2D.

#include "Graphics/Graphics2d.h"
#include "Util/Geometry.h"

namespace Graphics2d
{
class cScreenCanvasD3D : public IQuadDrawingCanvas, public ILineDrawingCanvas, public ITextDrawingCanvas
{
public:
    const char* GetTypeName(const char** name) override;
    // {0, 0, back buffer width, back buffer height}, read once a back buffer exists.
    const sRect* GetBounds() override;
    bool GetInterface(const char* internedName, void** out) override;

    int DrawFilledRect(const sRect& rect, const sDrawParams& params) override;
    int DrawImage(Image* image, float x, float y, const sDrawParams& params) override;
    int DrawStretchedImage(Image* image, const sRect& destination, const sDrawParams& params) override;
    int DrawLine(float x1, float y1, float x2, float y2, const sDrawParams& params) override;
    int DrawText(const char* text, float x, float y, const sDrawParams& params) override;

private:
    sRect m_bounds;
    bool m_boundsRead = false;
};

// The source rectangle of the image's texture onto the destination, in the colour 0xAARRGGBB, cut at the
// clip; the name is the operation logged when the device fails.
int DrawTexturedQuad(Image* image, const sRect& source, const sFloatRect& destination, std::uint32_t color,
                     const sRect& clip, const char* operation);
}
