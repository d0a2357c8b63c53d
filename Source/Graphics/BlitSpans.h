/*
 * Draws a rectangle of 32-bit source pixels into a 32-bit or 24-bit target. RenderNoAlpha and
 * RenderAlpha choose the kernels for full and partial opacity, Dispatch picks one by blit mode and
 * joins it with a plain or tinted source, and Walk runs it over the rows. A kernel decides what
 * happens to one pixel and leaves packing to the format, so a new target format needs no new
 * loops. Nothing here clips: the span must already lie inside both images.
 */
#pragma once
// The span loops of the blitters, one per mode and opacity class, generic over the target's pixel format.
// A format packs and unpacks 8-bit channels; the loops hold no decision per pixel besides the alpha tests.
// All channel arithmetic is in integers, dividing toward zero (differences may be negative).

#include <concepts>
#include <cstdint>

#include "Graphics/BlitSse2.h"
#include "Graphics/ImageBlit.h"

namespace Graphics2d::Blit
{
// The visible rectangle: rows of width pixels, each followed by a skip in source and target.
struct sSpan
{
    const std::uint32_t* source;
    // Counted in pixels, not bytes, because Walk adds it to typed pointers. For a 100-pixel span
    // in an image whose rows hold 800 pixels it is 700.
    int sourceSkip;
    // Untyped because the pixel size depends on the format; Walk casts it to the format's pixel
    // type.
    void* target;
    int targetSkip;
    int width;
    int height;
};

// Channels are plain ints so that Mix can form negative differences and large products without
// wrapping.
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
    // Channels must already be 0 to 255: nothing is clamped, and a larger value would spill into
    // its neighbour. The alpha is always 255 here, while Copy keeps the source's.
    static Pixel Pack(sRGB c) { return 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b); }
    static sRGB Unpack(Pixel pixel) { return Channels(pixel); }
};

// Three bytes per pixel, blue first; otherwise the arithmetic of 32-bit targets.
struct sPixel24
{
    // The order of the fields is the byte order in memory, and three bytes need no padding, so
    // pointer steps in Walk match the target's layout.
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
    // Blend reads this to decide whether the format's alpha thresholds apply.
    static constexpr bool kTinted = false;
    sRGB operator()(std::uint32_t source) const { return Channels(source); }
    template <class Format>
    typename Format::Pixel Store(std::uint32_t source) const
    {
        return Format::Copy(source);
    }
#ifdef ZARUN_BLIT_SSE2
    Sse2::sWide Wide(const Sse2::sWide& raw) const { return raw; }
#endif
};

struct TintedSource
{
    static constexpr bool kTinted = true;
    sTint tint;
    sRGB operator()(std::uint32_t source) const
    {
        const sRGB c = Channels(source);
        // A tint channel of 255 leaves the colour as it is and 0 blacks it out; tint 128 on 200
        // gives 25600 / 255 = 100.
        return {tint.r * c.r / 255, tint.g * c.g / 255, tint.b * c.b / 255};
    }
    template <class Format>
    typename Format::Pixel Store(std::uint32_t source) const
    {
        // Goes through Pack, so a tinted pixel lands opaque in a 32-bit target, unlike one stored
        // by PlainSource.
        return Format::Pack((*this)(source));
    }
#ifdef ZARUN_BLIT_SSE2
    Sse2::sWide Wide(const Sse2::sWide& raw) const
    {
        // The lanes follow Widen's order of blue, green, red, alpha. The zero wipes the alpha
        // lane, so kernels must take alpha from the raw pixels and pack with NarrowOpaque. The
        // largest product, 255 x 255 = 65025, still fits an unsigned 16-bit lane and Div255's
        // range.
        const __m128i t = _mm_setr_epi16(short(tint.b), short(tint.g), short(tint.r), 0, short(tint.b), short(tint.g),
                                         short(tint.r), 0);
        return {Sse2::Div255(_mm_mullo_epi16(raw.low, t)), Sse2::Div255(_mm_mullo_epi16(raw.high, t))};
    }
#endif
};

template <int Divisor>
inline sRGB Mix(sRGB destination, sRGB source, int weight)
{
    // Weight 0 keeps the destination and weight Divisor gives the source. From 200 towards 100 at
    // weight 128 of 255: -12800 / 255 is -50 after truncation, giving 150.
    return {destination.r + (source.r - destination.r) * weight / Divisor,
            destination.g + (source.g - destination.g) * weight / Divisor,
            destination.b + (source.b - destination.b) * weight / Divisor};
}

// Kernels with a Quad do four pixels at a time; the rest of a row goes one by one.
template <class Format, class Kernel>
void Walk(const sSpan& span, const Kernel& kernel)
{
    const std::uint32_t* source = span.source;
    auto* target = static_cast<typename Format::Pixel*>(span.target);
    for (int y = 0; y < span.height; ++y) {
        int x = 0;
        // The test is made at compile time: a kernel without a Quad for this pixel type uses the
        // single loop alone. A row of 10 takes two Quads for pixels 0 to 7 and does 8 and 9
        // singly, so Quad has to give the same results as the call operator or seams would show.
        if constexpr (requires { kernel.Quad(source, target); })
            for (; x + 4 <= span.width; x += 4)
                kernel.Quad(source + x, target + x);
        for (; x < span.width; ++x)
            kernel(source[x], target[x]);
        // The pointers stay at the row's start while x counts, so each moves on by the full width
        // plus its skip.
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
        // Alpha serves as a yes-or-no mask: a pixel with alpha 1 is copied as fully as one with
        // 255.
        if (Alpha(s) != 0)
            d = source.template Store<Format>(s);
    }
};

template <class Format, class Source>
struct Blend
{
    // The thresholds hold for plain sources only. There alpha 15 is skipped, 16 is mixed and 240
    // is copied; tinted pixels are mixed from 1 to 254 and copied at 255.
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
#ifdef ZARUN_BLIT_SSE2
    // Works out all three outcomes for the four pixels and selects by mask, with skip taking
    // precedence. The early returns save work when the four agree, and neither of them reads the
    // target. Plain copies store the raw pixels to keep their alpha, as Format32::Copy does.
    void Quad(const std::uint32_t* s, std::uint32_t* d) const
        requires std::same_as<Format, Format32>
    {
        using namespace Sse2;
        const __m128i pixels = Load(s);
        const __m128i alphas = Alphas(pixels);
        const __m128i skip = AtOrBelow(alphas, kSkipAtOrBelow);
        if (All(skip))
            return;
        const sWide raw = Widen(pixels);
        const sWide colour = source.Wide(raw);
        const __m128i copied = Source::kTinted ? NarrowOpaque(colour) : pixels;
        const __m128i copy = AtOrAbove(alphas, kCopyAtOrAbove);
        if (All(copy))
            return Store(d, copied);
        const __m128i target = Load(d);
        const sWide under = Widen(target);
        const __m128i blended = NarrowOpaque({Mix<255>(under.low, colour.low, SpreadAlpha(raw.low)),
                                              Mix<255>(under.high, colour.high, SpreadAlpha(raw.high))});
        Store(d, Select(skip, target, Select(copy, copied, blended)));
    }
#endif
};

// Opacity 1 to 254; every written pixel is opaque.
template <class Format, class Source>
struct Fade
{
    Source source;
    int opacity;
    void operator()(std::uint32_t s, typename Format::Pixel& d) const
    {
        // The source's alpha is ignored, so even transparent pixels are mixed in; FadeMasked is
        // the variant that leaves them out.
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

// Weights each pixel by opacity times alpha, without thresholds, so faint pixels count too.
// Opacity 128 and alpha 128 give 16384 of 65535, about a quarter: 200 over 0 becomes 50.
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
#ifdef ZARUN_BLIT_SSE2
    // The weight must fit an unsigned 16-bit lane; the largest, 254 x 255 = 64770, does. Div65535
    // multiplies it as unsigned, so its top bit is no sign.
    void Quad(const std::uint32_t* s, std::uint32_t* d) const
        requires std::same_as<Format, Format32>
    {
        using namespace Sse2;
        const __m128i pixels = Load(s);
        const __m128i skip = AtOrBelow(Alphas(pixels), 0);
        if (All(skip))
            return;
        const sWide raw = Widen(pixels);
        const sWide colour = source.Wide(raw);
        const __m128i fade = _mm_set1_epi16(short(opacity));
        const __m128i target = Load(d);
        const sWide under = Widen(target);
        const __m128i blended =
            NarrowOpaque({Mix<65535>(under.low, colour.low, _mm_mullo_epi16(SpreadAlpha(raw.low), fade)),
                          Mix<65535>(under.high, colour.high, _mm_mullo_epi16(SpreadAlpha(raw.high), fade))});
        Store(d, Select(skip, target, blended));
    }
#endif
};

// One loop per mode: the whole-image kernel serves modes 0, 1 and 4, the masked one 2 and 5, the blending
// one 3 and 6, each untinted or tinted; extra carries the opacity of the partial loops.
template <class Format, template <class, class> class Whole, template <class, class> class Masked,
          template <class, class> class Blended, class... Extra>
void Dispatch(BlitMode mode, const sSpan& span, sTint tint, Extra... extra)
{
    // Built for every mode but used by the tinted ones alone; the tint has no effect on the
    // others.
    const TintedSource tinted{tint};
    switch (mode) {
    case BLIT_CONVERT:
    // The braces fill the kernel's fields in order, source first and then the opacity if there is
    // one. Kernels must therefore declare their fields in that order.
    case BLIT_COPY: return Walk<Format>(span, Whole<Format, PlainSource>{{}, extra...});
    case BLIT_COPY_MASKED: return Walk<Format>(span, Masked<Format, PlainSource>{{}, extra...});
    case BLIT_BLEND: return Walk<Format>(span, Blended<Format, PlainSource>{{}, extra...});
    case BLIT_TINT_COPY: return Walk<Format>(span, Whole<Format, TintedSource>{tinted, extra...});
    case BLIT_TINT_COPY_MASKED: return Walk<Format>(span, Masked<Format, TintedSource>{tinted, extra...});
    case BLIT_TINT_BLEND: return Walk<Format>(span, Blended<Format, TintedSource>{tinted, extra...});
    }
}

template <class Format>
struct RenderNoAlpha
{
    static void Blit(BlitMode mode, const sSpan& span, sTint tint) { Dispatch<Format, Copy, CopyMasked, Blend>(mode, span, tint); }
};

template <class Format>
struct RenderAlpha
{
    // Full opacity belongs to RenderNoAlpha: at 255 FadeBlend would weigh an opaque pixel 65025 of
    // 65535, and 255 over 0 would come out as 253.
    static void Blit(BlitMode mode, const sSpan& span, sTint tint, int opacity)
    {
        Dispatch<Format, Fade, FadeMasked, FadeBlend>(mode, span, tint, opacity);
    }
};
}
