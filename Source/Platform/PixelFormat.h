#pragma once
// Pixel formats of display surfaces and textures: flags, bit count and channel masks.

#include <cstdint>

namespace Platform
{
// The flag bits keep their classic values; the texture-format log names them.
enum ePixelFormatFlags : std::uint32_t
{
    PIXELFORMAT_ALPHAPIXELS = 0x1,
    PIXELFORMAT_ALPHA = 0x2,
    PIXELFORMAT_FOURCC = 0x4,
    PIXELFORMAT_PALETTEINDEXED4 = 0x8,
    PIXELFORMAT_PALETTEINDEXEDTO8 = 0x10,
    PIXELFORMAT_PALETTEINDEXED8 = 0x20,
    PIXELFORMAT_RGB = 0x40,
    PIXELFORMAT_COMPRESSED = 0x80,
    PIXELFORMAT_RGBTOYUV = 0x100,
    PIXELFORMAT_YUV = 0x200,
    PIXELFORMAT_ZBUFFER = 0x400,
    PIXELFORMAT_PALETTEINDEXED1 = 0x800,
    PIXELFORMAT_PALETTEINDEXED2 = 0x1000,
    PIXELFORMAT_ZPIXELS = 0x2000,
    PIXELFORMAT_STENCILBUFFER = 0x4000,
    PIXELFORMAT_ALPHAPREMULT = 0x8000,
    PIXELFORMAT_LUMINANCE = 0x20000,
    PIXELFORMAT_BUMPLUMINANCE = 0x40000,
    PIXELFORMAT_BUMPDUDV = 0x80000,
};

struct sPixelFormat
{
    std::uint32_t flags = 0;
    std::uint32_t fourCC = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    bool operator==(const sPixelFormat& other) const = default;
};

// An RGB format; an alpha mask adds the alpha-pixels flag.
constexpr sPixelFormat MakeRgbFormat(std::uint32_t bitCount, std::uint32_t red, std::uint32_t green,
                                     std::uint32_t blue, std::uint32_t alpha = 0)
{
    return {PIXELFORMAT_RGB | (alpha ? PIXELFORMAT_ALPHAPIXELS : 0u), 0, bitCount, red, green, blue, alpha};
}

constexpr sPixelFormat kFormatArgb8888 = MakeRgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
constexpr sPixelFormat kFormatXrgb8888 = MakeRgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF);
constexpr sPixelFormat kFormatRgb888 = MakeRgbFormat(24, 0x00FF0000, 0x0000FF00, 0x000000FF);
constexpr sPixelFormat kFormatRgb565 = MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F);
constexpr sPixelFormat kFormatXrgb1555 = MakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F);

constexpr int BytesPerPixel(const sPixelFormat& format) { return static_cast<int>((format.bitCount + 7) / 8); }

// The pixel value of an 8-bit colour in an RGB format: each channel keeps its high bits.
std::uint32_t PackRgb(const sPixelFormat& format, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Reads and writes one pixel of 1 to 4 bytes, little-endian.
std::uint32_t ReadPixel(const std::uint8_t* at, int bytesPerPixel);
void WritePixel(std::uint8_t* at, int bytesPerPixel, std::uint32_t value);
}
