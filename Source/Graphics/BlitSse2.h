#pragma once
// Four 32-bit pixels at a time with SSE2, for the blending loops that carry most of a frame. The results
// equal the scalar loops' exactly: differences are split into sign and magnitude so that every product
// fits 16 bits, and the divisions by 255 and 65535 are exact multiply-free forms:
//   p / 255   = (p + 1 + (p >> 8)) >> 8          for 0 <= p <= 65025
//   n / 65535 = (n >> 16) + carry of (n & 0xFFFF) + (n >> 16) + 1 past 16 bits, for n < 2^24

#if defined(__SSE2__)
#define ZARUN_BLIT_SSE2 1
#include <emmintrin.h>

#include <cstdint>

namespace Graphics2d::Blit::Sse2
{
// Two pixels in 16-bit lanes each: b, g, r, a, b, g, r, a.
struct sWide
{
    __m128i low;
    __m128i high;
};

inline sWide Widen(__m128i pixels)
{
    const __m128i zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(pixels, zero), _mm_unpackhi_epi8(pixels, zero)};
}

// Packs back to bytes with every alpha 255.
inline __m128i NarrowOpaque(const sWide& wide)
{
    return _mm_or_si128(_mm_packus_epi16(wide.low, wide.high), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Each pixel's alpha in all four of its lanes.
inline __m128i SpreadAlpha(__m128i lanes)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i Div255(__m128i p)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, _mm_set1_epi16(1)), _mm_srli_epi16(p, 8)), 8);
}

inline __m128i Div65535(__m128i magnitude, __m128i weight)
{
    const __m128i low = _mm_mullo_epi16(magnitude, weight);
    const __m128i high = _mm_mulhi_epu16(magnitude, weight);
    // Unsigned low > 65534 - high, as a signed compare of both sides moved by 0x8000.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i limit = _mm_sub_epi16(_mm_set1_epi16(static_cast<short>(0xFFFE)), high);
    const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(low, bias), _mm_xor_si128(limit, bias));
    return _mm_sub_epi16(high, carry);
}

// destination + trunc((source - destination) x weight / Divisor) per lane.
template <int Divisor>
inline __m128i Mix(__m128i destination, __m128i source, __m128i weight)
{
    const __m128i difference = _mm_sub_epi16(source, destination);
    const __m128i negative = _mm_cmpgt_epi16(_mm_setzero_si128(), difference);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(difference, negative), negative);
    const __m128i quotient =
        Divisor == 255 ? Div255(_mm_mullo_epi16(magnitude, weight)) : Div65535(magnitude, weight);
    return _mm_add_epi16(destination, _mm_sub_epi16(_mm_xor_si128(quotient, negative), negative));
}

inline __m128i Load(const std::uint32_t* pixels)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

inline void Store(std::uint32_t* pixels, __m128i value)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value);
}

inline __m128i Alphas(__m128i pixels)
{
    return _mm_srli_epi32(pixels, 24);
}

// a <= limit and a >= limit for each pixel's alpha, as full-pixel masks.
inline __m128i AtOrBelow(__m128i alphas, int limit)
{
    return _mm_cmplt_epi32(alphas, _mm_set1_epi32(limit + 1));
}

inline __m128i AtOrAbove(__m128i alphas, int limit)
{
    return _mm_cmpgt_epi32(alphas, _mm_set1_epi32(limit - 1));
}

inline __m128i Select(__m128i mask, __m128i whenSet, __m128i otherwise)
{
    return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
}

inline bool All(__m128i mask)
{
    return _mm_movemask_epi8(mask) == 0xFFFF;
}
}
#endif
