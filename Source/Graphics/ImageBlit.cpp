/*
 * Copies ARGB images into a pixel buffer of 16, 24 or 32 bits per pixel, with clipping, tint and
 * opacity. An unscaled draw is placed and clipped first, then reduced to one mode and one span of
 * pixels, which a loop built for the target format runs through. A stretched draw instead samples,
 * tints, blends and stores one pixel at a time through LoadPixel and StorePixel, unless the sizes
 * match, when it becomes an unscaled draw. Pitches here count pixels, not bytes, and 16-bit
 * targets take their channel layout from the display's global setting.
 */
#include "Graphics/ImageBlit.h"

#include "Engine/Assert.h"
#include "Engine/Profiler.h"
#include "Graphics/ImageManager.h"
#include "Graphics/Render16Alpha.h"
#include "Graphics/Render16NoAlpha.h"

#include <algorithm>
#include <cstring>

namespace Graphics2d
{
namespace
{
using Blit::sSpan;
using Blit::sTint;

using Render32NoAlpha = Blit::RenderNoAlpha<Blit::Format32>;
using Render32Alpha = Blit::RenderAlpha<Blit::Format32>;
using Render24NoAlpha = Blit::RenderNoAlpha<Blit::Format24>;
using Render24Alpha = Blit::RenderAlpha<Blit::Format24>;

// Tint and opacity channels as the loops use them, kept within 0 to 255.
int TintByte(float channel)
{
    // The product is truncated before clamping, so 0.5 gives 127 and 1.5 gives 255.
    return std::clamp(static_cast<int>(channel * 255.0f), 0, 255);
}

// Alpha is left out because opacity travels separately to the loops. A channel above 1 does not
// count as tinted, since TintByte would cap it at 255 anyway.
bool IsTinted(const sColorRGBA& tint)
{
    return tint.r < 1.0f || tint.g < 1.0f || tint.b < 1.0f;
}

bool UsesAlpha(const Image& image, const sDrawParams& params)
{
    return image.HasAlpha() && (params.flags & DRAW_ALPHA_BLEND) != 0;
}

// Opacity plays no part in the choice, so the partial-opacity loops can be handed any of these
// modes, BLIT_CONVERT included.
BlitMode ChooseMode(const Image& image, const sPoint& origin, const sRect& visible, const sBlitTarget& target,
                    const sDrawParams& params)
{
    const bool alpha = UsesAlpha(image, params);
    const bool binary = image.IsAlphaBinary();
    if (IsTinted(params.tint))
        return !alpha ? BLIT_TINT_COPY : binary ? BLIT_TINT_COPY_MASKED : BLIT_TINT_BLEND;
    if (alpha)
        return binary ? BLIT_COPY_MASKED : BLIT_BLEND;
    // With equal sizes, no offset and nothing clipped, neither buffer has gaps between rows. A
    // 640x480 image at 0,0 on a 640x480 target qualifies; the same image at 1,0 loses a column and
    // falls back to BLIT_COPY.
    const bool coversTarget = image.getWidth() == target.pitch && image.getHeight() == target.height &&
                              origin == sPoint{0, 0} && visible == sRect{0, 0, image.getWidth(), image.getHeight()};
    return coversTarget ? BLIT_CONVERT : BLIT_COPY;
}

template <class Full, class Partial>
void Render(BlitMode mode, const sSpan& span, sTint tint, int opacity)
{
    if (opacity >= 255)
        Full::Blit(mode, span, tint);
    else
        Partial::Blit(mode, span, tint, opacity);
}

// The layout is a template argument, so it is settled once per blit and not tested for each pixel.
template <int Layout>
void Render16(BlitMode mode, const sSpan& span, sTint tint, int opacity)
{
    Render<Blit::Render16NoAlpha<Layout>, Blit::Render16Alpha<Layout>>(mode, span, tint, opacity);
}

int DisplayLayout16()
{
    return Graphics::gPixelLayout16;
}

int BytesPerPixel(int bitsPerPixel)
{
    return bitsPerPixel == 16 ? 2 : bitsPerPixel == 24 ? 3 : 4;
}

// Where the image's origin lies and which target pixels it covers.
void Place(const Image& image, int x, int y, const sDrawParams& params, sPoint& origin, sRect& placement)
{
    const sRect whole{0, 0, image.getWidth(), image.getHeight()};
    if ((params.flags & DRAW_USE_SOURCE_RECT) == 0) {
        origin = {x, y};
        placement = {x, y, whole.width, whole.height};
        return;
    }
    // The origin is where the image's own pixel 0,0 would land, which may be left of or above the
    // drawn part. Drawing at x 100 from source x 32 puts it at 68.
    origin = {x - params.sourceRect.x, y - params.sourceRect.y};
    const sRect wanted{x, y, params.sourceRect.width, params.sourceRect.height};
    // Cuts off any part of the source rectangle that lies beyond the image. With a 64 pixel wide
    // image, origin 68 and a wanted span of 100 to 150, only 100 to 132 remains, so the later
    // offsets stay within the image's pixels.
    wanted.Intersect(placement, sRect{origin.x, origin.y, whole.width, whole.height});
}

// Only 16-bit formats carry a layout; LoadPixel and StorePixel read it from the bits above the low
// 16, which hold the depth.
int TargetFormat(int bitsPerPixel, int layout16)
{
    return bitsPerPixel == 16 ? PixelFormat16(layout16) : bitsPerPixel;
}
}

std::uint32_t ModulateARGB(std::uint32_t tint, std::uint32_t pixel)
{
    if (tint == 0xFFFFFFFFu)
        return pixel;
    if (tint == 0)
        return 0;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t t = tint >> shift & 0xFF;
        const std::uint32_t p = pixel >> shift & 0xFF;
        // Adding 1 to the tint lets 255 keep a channel exactly, while 0 still clears it. A tint of
        // 127 on 200 gives 128 * 200 >> 8 = 100.
        result |= ((t + 1) * p >> 8) << shift;
    }
    return result;
}

// Returns the pixel as 32-bit ARGB whatever the stored format, so that blending needs only one
// version. Pixels are read with memcpy because the address is untyped and a 24-bit pixel need not
// sit on an aligned boundary.
std::uint32_t LoadPixel(const void* address, int format)
{
    const int layout = format >> 16;
    Blit::sRGB c{};
    switch (format & 0xFFFF) {
    case 32: {
        std::uint32_t pixel;
        std::memcpy(&pixel, address, sizeof pixel);
        return pixel;
    }
    case 24: {
        Blit::sPixel24 pixel;
        std::memcpy(&pixel, address, sizeof pixel);
        c = Blit::Format24::Unpack(pixel);
        break;
    }
    case 16: {
        std::uint16_t pixel;
        std::memcpy(&pixel, address, sizeof pixel);
        switch (layout) {
        case Graphics::LAYOUT_555: c = Blit::Format16<Graphics::LAYOUT_555>::Unpack(pixel); break;
        case Graphics::LAYOUT_655: c = Blit::Format16<Graphics::LAYOUT_655>::Unpack(pixel); break;
        case Graphics::LAYOUT_565: c = Blit::Format16<Graphics::LAYOUT_565>::Unpack(pixel); break;
        case Graphics::LAYOUT_556: c = Blit::Format16<Graphics::LAYOUT_556>::Unpack(pixel); break;
        default: ENGINE_ASSERT(false); return 0;
        }
        break;
    }
    default: ENGINE_ASSERT(false); return 0;
    }
    return Blit::Format32::Pack(c);
}

// The reverse of LoadPixel, and it must be given the same format value. A 32-bit target receives
// the value unchanged, alpha included; the narrower formats are packed from the separated
// channels.
void StorePixel(std::uint32_t argb, void* address, int format)
{
    const Blit::sRGB c = Blit::Channels(argb);
    switch (format & 0xFFFF) {
    case 32: std::memcpy(address, &argb, sizeof argb); return;
    case 24: {
        const Blit::sPixel24 pixel = Blit::Format24::Pack(c);
        std::memcpy(address, &pixel, sizeof pixel);
        return;
    }
    case 16: {
        std::uint16_t pixel;
        switch (format >> 16) {
        case Graphics::LAYOUT_555: pixel = Blit::Format16<Graphics::LAYOUT_555>::Pack(c); break;
        case Graphics::LAYOUT_655: pixel = Blit::Format16<Graphics::LAYOUT_655>::Pack(c); break;
        case Graphics::LAYOUT_565: pixel = Blit::Format16<Graphics::LAYOUT_565>::Pack(c); break;
        case Graphics::LAYOUT_556: pixel = Blit::Format16<Graphics::LAYOUT_556>::Pack(c); break;
        default: ENGINE_ASSERT(false); return;
        }
        std::memcpy(address, &pixel, sizeof pixel);
        return;
    }
    default: ENGINE_ASSERT(false); return;
    }
}

int BlitImage(const Image* image, int x, int y, const sBlitTarget& target, const sDrawParams& params)
{
    PROFILE_SCOPE("Graphics2d::BlitImage");
    if (image == nullptr)
        return 1;
    sRect clip;
    // Limiting the clip to the target is what keeps the loops inside the buffer, because the
    // default clip rectangle is practically unbounded.
    params.clipRect.Intersect(clip, sRect{0, 0, target.pitch, target.height});
    sPoint origin;
    sRect placement;
    Place(*image, x, y, params, origin, placement);
    sRect visible;
    clip.Intersect(visible, placement);
    if (visible.IsEmpty())
        return 1;

    const BlitMode mode = ChooseMode(*image, origin, visible, target, params);
    // Truncation makes an alpha below 1/255 count as invisible: 0.003 gives 0. No upper clamp is
    // needed, as Render treats 255 and above as opaque.
    const int opacity = static_cast<int>(params.tint.a * 255.0f);
    if (opacity <= 0)
        return 0;
    const sTint tint{TintByte(params.tint.r), TintByte(params.tint.g), TintByte(params.tint.b)};

    const int width = image->getWidth();
    // Both differences are non-negative because the visible part lies inside the placed image. A
    // 64 pixel wide image drawn at x -10 has visible x 0, so reading starts at column 10.
    const std::size_t sourceOffset =
        static_cast<std::size_t>(visible.y - origin.y) * static_cast<std::size_t>(width) + (visible.x - origin.x);
    const std::size_t targetOffset =
        static_cast<std::size_t>(visible.y) * static_cast<std::size_t>(target.pitch) + visible.x;
    // The second and fourth values are the pixels to skip from the end of one row to the start of
    // the next. In the same example 54 columns are visible, so the source skips 10.
    sSpan span{image->GetPixels() + sourceOffset, width - visible.width,
               static_cast<char*>(target.pixels) + targetOffset * BytesPerPixel(target.bitsPerPixel),
               target.pitch - visible.width, visible.width, visible.height};
    // Rows follow each other without gaps in this mode, so the whole image is handled as a single
    // row of width * height pixels.
    if (mode == BLIT_CONVERT)
        span = {image->GetPixels(), 0, target.pixels, 0, width * image->getHeight(), 1};

    switch (target.bitsPerPixel) {
    case 32: Render<Render32NoAlpha, Render32Alpha>(mode, span, tint, opacity); break;
    case 24: Render<Render24NoAlpha, Render24Alpha>(mode, span, tint, opacity); break;
    case 16:
        switch (DisplayLayout16()) {
        case Graphics::LAYOUT_555: Render16<Graphics::LAYOUT_555>(mode, span, tint, opacity); break;
        case Graphics::LAYOUT_655: Render16<Graphics::LAYOUT_655>(mode, span, tint, opacity); break;
        case Graphics::LAYOUT_565: Render16<Graphics::LAYOUT_565>(mode, span, tint, opacity); break;
        case Graphics::LAYOUT_556: Render16<Graphics::LAYOUT_556>(mode, span, tint, opacity); break;
        default: ENGINE_ASSERT(false); return 1;
        }
        break;
    default: ENGINE_ASSERT(false); return 1;
    }
    return 0;
}

int BlitStretchedImage(const Image* image, const sRect& destination, const sBlitTarget& target,
                       const sDrawParams& params)
{
    PROFILE_SCOPE("Graphics2d::BlitStretchedImage");
    if (image == nullptr)
        return 1;
    const sRect source = (params.flags & DRAW_USE_SOURCE_RECT) ? params.sourceRect
                                                                : sRect{0, 0, image->getWidth(), image->getHeight()};
    // Equal sizes need no sampling, so the faster span loops take over; BlitImage applies the
    // source rectangle and the clipping itself.
    if (source.width == destination.width && source.height == destination.height)
        return BlitImage(image, destination.x, destination.y, target, params);

    sRect onTarget;
    destination.Intersect(onTarget, sRect{0, 0, target.pitch, target.height});
    sRect visible;
    onTarget.Intersect(visible, params.clipRect);
    const std::uint32_t tint = ColorToARGB(params.tint);
    if (tint == 0)
        return 1;
    const bool blend = UsesAlpha(*image, params);
    const int format = TargetFormat(target.bitsPerPixel, DisplayLayout16());
    const int bytes = BytesPerPixel(target.bitsPerPixel);
    const std::int64_t width = image->getWidth();
    const std::int64_t height = image->getHeight();
    for (int ty = visible.y; ty < visible.y + visible.height; ++ty) {
        // Steps are measured from the destination's edge, not the visible one, so clipping does
        // not shift the picture. With 32 source rows over 96, row 50 reads source row 50 * 32 / 96
        // = 16. The 64-bit type keeps the product from overflowing.
        const std::int64_t sy = source.y + std::int64_t{ty - destination.y} * source.height / destination.height;
        auto* row = static_cast<char*>(target.pixels) + static_cast<std::size_t>(ty) * target.pitch * bytes;
        for (int tx = visible.x; tx < visible.x + visible.width; ++tx) {
            const std::int64_t sx = source.x + std::int64_t{tx - destination.x} * source.width / destination.width;
            const bool inside = sx >= 0 && sy >= 0 && sx < width && sy < height;
            // A source rectangle may reach past the image here; such samples become 0 and the
            // image's memory is not read. The tint's alpha scales the pixel's alpha, so the blend
            // below already includes the opacity.
            std::uint32_t pixel = ModulateARGB(tint, inside ? image->GetPixels()[sy * width + sx] : 0);
            void* address = row + static_cast<std::size_t>(tx) * bytes;
            if (blend)
                pixel = BlendARGB(pixel, LoadPixel(address, format));
            StorePixel(pixel, address, format);
        }
    }
    return 0;
}
}

