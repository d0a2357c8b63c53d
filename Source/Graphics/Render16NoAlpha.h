#pragma once
// The 16-bit span loops at full opacity, and the four 16-bit layouts: a channel keeps its top bits when
// packed (the display's packers) and is read back with its bits at the top and zeros below.

#include "Graphics/BlitSpans.h"
#include "Graphics/Graphics.h"

namespace Graphics2d::Blit
{
template <int Layout>
struct Format16
{
    using Pixel = std::uint16_t;
    static constexpr bool kBlendThresholds = false;  // BLIT_BLEND blends every alpha between 0 and 255

    static Pixel Copy(std::uint32_t source)
    {
        switch (Layout) {
        case Graphics::LAYOUT_555: return Pixel(Graphics::packPixel555(source));
        case Graphics::LAYOUT_655: return Pixel(Graphics::packPixel655(source));
        case Graphics::LAYOUT_565: return Pixel(Graphics::packPixel565(source));
        default: return Pixel(Graphics::packPixel556(source));
        }
    }
    static Pixel Pack(sRGB c) { return Copy(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b)); }
    static sRGB Unpack(Pixel pixel)
    {
        const int p = pixel;
        switch (Layout) {
        case Graphics::LAYOUT_555: return {(p >> 7) & 0xF8, (p >> 2) & 0xF8, (p & 0x1F) << 3};
        case Graphics::LAYOUT_655: return {(p >> 8) & 0xFC, (p >> 2) & 0xF8, (p & 0x1F) << 3};
        case Graphics::LAYOUT_565: return {(p >> 8) & 0xF8, (p >> 3) & 0xFC, (p & 0x1F) << 3};
        default: return {(p >> 8) & 0xF8, (p >> 3) & 0xF8, (p & 0x3F) << 2};
        }
    }
};

template <int Layout>
using Render16NoAlpha = RenderNoAlpha<Format16<Layout>>;
}
