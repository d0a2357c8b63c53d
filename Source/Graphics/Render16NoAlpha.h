#pragma once
// The 16-bit span loops at full opacity, and the four 16-bit layouts: a channel keeps its top bits when
// packed and is read back with its bits at the top and zeros below.

#include "Graphics/BlitSpans.h"

namespace Graphics2d::Blit
{
template <int Layout>
struct Format16
{
    using Pixel = std::uint16_t;
    static constexpr bool kBlendThresholds = false;  // BLIT_BLEND blends every alpha between 0 and 255

    static Pixel Pack(sRGB c)
    {
        const unsigned r = static_cast<unsigned>(c.r), g = static_cast<unsigned>(c.g), b = static_cast<unsigned>(c.b);
        switch (Layout) {
        case LAYOUT16_555: return Pixel((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
        case LAYOUT16_655: return Pixel((r & 0xFC) << 8 | (g & 0xF8) << 2 | b >> 3);
        case LAYOUT16_565: return Pixel((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
        default: return Pixel((r & 0xF8) << 8 | (g & 0xF8) << 3 | b >> 2);
        }
    }
    static Pixel Copy(std::uint32_t source) { return Pack(Channels(source)); }
    static sRGB Unpack(Pixel pixel)
    {
        const int p = pixel;
        switch (Layout) {
        case LAYOUT16_555: return {(p >> 7) & 0xF8, (p >> 2) & 0xF8, (p & 0x1F) << 3};
        case LAYOUT16_655: return {(p >> 8) & 0xFC, (p >> 2) & 0xF8, (p & 0x1F) << 3};
        case LAYOUT16_565: return {(p >> 8) & 0xF8, (p >> 3) & 0xFC, (p & 0x1F) << 3};
        default: return {(p >> 8) & 0xF8, (p >> 3) & 0xF8, (p & 0x3F) << 2};
        }
    }
};

template <int Layout>
using Render16NoAlpha = RenderNoAlpha<Format16<Layout>>;
}
