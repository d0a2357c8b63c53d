#pragma once
// The span loops of the blitters, one per mode and opacity class, generic over the target's pixel format.
// A format packs and unpacks 8-bit channels; the loops hold no decision per pixel besides the alpha tests.
// All channel arithmetic is in integers, dividing toward zero (differences may be negative).

#include <cstdint>

#include "Graphics/ImageBlit.h"

namespace Graphics2d::Blit
{
// The visible rectangle: rows of width pixels, each followed by a skip in source and target.
struct sSpan
{
    const std::uint32_t* source;
    int sourceSkip;
    void* target;
    int targetSkip;
    int width;
    int height;
};

struct sRGB
{
    int r;
    int g;
    int b;
};

// Tint channels 0 to 255.
struct sTint
{
    int r;
    int g;
    int b;
};

inline int Alpha(std::uint32_t pixel)
{
    return static_cast<int>(pixel >> 24);
}

inline sRGB Channels(std::uint32_t pixel)
{
    return {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF)};
}

struct Format32
{
    using Pixel = std::uint32_t;
    static constexpr bool kBlendThresholds = true;  // BLIT_BLEND skips alpha <= 15 and copies alpha >= 240
    static Pixel Copy(std::uint32_t source) { return source; }  // alpha included
    static Pixel Pack(sRGB c) { return 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b); }
    static sRGB Unpack(Pixel pixel) { return Channels(pixel); }
};

// Three bytes per pixel, blue first; otherwise the arithmetic of 32-bit targets.
struct sPixel24
{
    std::uint8_t b;
    std::uint8_t g;
    std::uint8_t r;
};

struct Format24
{
    using Pixel = sPixel24;
    static constexpr bool kBlendThresholds = true;
    static Pixel Pack(sRGB c) { return {std::uint8_t(c.b), std::uint8_t(c.g), std::uint8_t(c.r)}; }
    static Pixel Copy(std::uint32_t source) { return Pack(Channels(source)); }
    static sRGB Unpack(Pixel pixel) { return {pixel.r, pixel.g, pixel.b}; }
};

// Where the colour written comes from: the source pixel itself, or the source times the tint.
struct PlainSource
{
    static constexpr bool kTinted = false;
    sRGB operator()(std::uint32_t source) const { return Channels(source); }
    template <class Format>
    typename Format::Pixel Store(std::uint32_t source) const
    {
        return Format::Copy(source);
    }
};

struct TintedSource
{
    static constexpr bool kTinted = true;
    sTint tint;
    sRGB operator()(std::uint32_t source) const
    {
        const sRGB c = Channels(source);
        return {tint.r * c.r / 255, tint.g * c.g / 255, tint.b * c.b / 255};
    }
    template <class Format>
    typename Format::Pixel Store(std::uint32_t source) const
    {
        return Format::Pack((*this)(source));
    }
};

template <int Divisor>
inline sRGB Mix(sRGB destination, sRGB source, int weight)
{
    return {destination.r + (source.r - destination.r) * weight / Divisor,
            destination.g + (source.g - destination.g) * weight / Divisor,
            destination.b + (source.b - destination.b) * weight / Divisor};
}

template <class Format, class Kernel>
void Walk(const sSpan& span, const Kernel& kernel)
{
    const std::uint32_t* source = span.source;
    auto* target = static_cast<typename Format::Pixel*>(span.target);
    for (int y = 0; y < span.height; ++y) {
        for (int x = 0; x < span.width; ++x)
            kernel(source[x], target[x]);
        source += span.width + span.sourceSkip;
        target += span.width + span.targetSkip;
    }
}

// Full opacity.
template <class Format, class Source>
struct Copy
{
    Source source;
    void operator()(std::uint32_t s, typename Format::Pixel& d) const { d = source.template Store<Format>(s); }
};

template <class Format, class Source>
struct CopyMasked
{
    Source source;
    void operator()(std::uint32_t s, typename Format::Pixel& d) const
    {
        if (Alpha(s) != 0)
            d = source.template Store<Format>(s);
    }
};

template <class Format, class Source>
struct Blend
{
    static constexpr bool kThresholds = Format::kBlendThresholds && !Source::kTinted;
    static constexpr int kSkipAtOrBelow = kThresholds ? 15 : 0;
    static constexpr int kCopyAtOrAbove = kThresholds ? 240 : 255;
    Source source;
    void operator()(std::uint32_t s, typename Format::Pixel& d) const
    {
        const int a = Alpha(s);
        if (a <= kSkipAtOrBelow)
            return;
        if (a >= kCopyAtOrAbove)
            d = source.template Store<Format>(s);
        else
            d = Format::Pack(Mix<255>(Format::Unpack(d), source(s), a));
    }
};

// Opacity 1 to 254; every written pixel is opaque.
template <class Format, class Source>
struct Fade
{
    Source source;
    int opacity;
    void operator()(std::uint32_t s, typename Format::Pixel& d) const
    {
        d = Format::Pack(Mix<255>(Format::Unpack(d), source(s), opacity));
    }
};

template <class Format, class Source>
struct FadeMasked
{
    Source source;
    int opacity;
    void operator()(std::uint32_t s, typename Format::Pixel& d) const
    {
        if (Alpha(s) != 0)
            d = Format::Pack(Mix<255>(Format::Unpack(d), source(s), opacity));
    }
};

template <class Format, class Source>
struct FadeBlend
{
    Source source;
    int opacity;
    void operator()(std::uint32_t s, typename Format::Pixel& d) const
    {
        const int a = Alpha(s);
        if (a != 0)
            d = Format::Pack(Mix<65535>(Format::Unpack(d), source(s), opacity * a));
    }
};

template <class Format>
struct RenderNoAlpha
{
    static void Blit(BlitMode mode, const sSpan& span, sTint tint)
    {
        const TintedSource tinted{tint};
        switch (mode) {
        case BLIT_CONVERT:
        case BLIT_COPY: return Walk<Format>(span, Copy<Format, PlainSource>{});
        case BLIT_COPY_MASKED: return Walk<Format>(span, CopyMasked<Format, PlainSource>{});
        case BLIT_BLEND: return Walk<Format>(span, Blend<Format, PlainSource>{});
        case BLIT_TINT_COPY: return Walk<Format>(span, Copy<Format, TintedSource>{tinted});
        case BLIT_TINT_COPY_MASKED: return Walk<Format>(span, CopyMasked<Format, TintedSource>{tinted});
        case BLIT_TINT_BLEND: return Walk<Format>(span, Blend<Format, TintedSource>{tinted});
        }
    }
};

template <class Format>
struct RenderAlpha
{
    static void Blit(BlitMode mode, const sSpan& span, sTint tint, int opacity)
    {
        const TintedSource tinted{tint};
        switch (mode) {
        case BLIT_CONVERT:
        case BLIT_COPY: return Walk<Format>(span, Fade<Format, PlainSource>{{}, opacity});
        case BLIT_COPY_MASKED: return Walk<Format>(span, FadeMasked<Format, PlainSource>{{}, opacity});
        case BLIT_BLEND: return Walk<Format>(span, FadeBlend<Format, PlainSource>{{}, opacity});
        case BLIT_TINT_COPY: return Walk<Format>(span, Fade<Format, TintedSource>{tinted, opacity});
        case BLIT_TINT_COPY_MASKED: return Walk<Format>(span, FadeMasked<Format, TintedSource>{tinted, opacity});
        case BLIT_TINT_BLEND: return Walk<Format>(span, FadeBlend<Format, TintedSource>{tinted, opacity});
        }
    }
};
}
