#pragma once
// The image blitters: every 2D drawing of an image into target memory (the screen buffer or another
// image's pixels), with clipping, source rectangles, binary and blended alpha, tint and opacity.

#include <cstdint>

#include "Graphics/Graphics2d.h"

class Image;

namespace Graphics2d
{
struct sBlitTarget
{
    void* pixels = nullptr;
    int pitch = 0;  // pixels per row
    int height = 0;
    int bitsPerPixel = 32;  // 16 (in the display's 16-bit layout), 24 or 32
};

enum BlitMode
{
    BLIT_CONVERT = 0,  // untinted, no alpha use, the image exactly covers the target
    BLIT_COPY = 1,
    BLIT_COPY_MASKED = 2,  // alpha used and binary
    BLIT_BLEND = 3,
    BLIT_TINT_COPY = 4,
    BLIT_TINT_COPY_MASKED = 5,
    BLIT_TINT_BLEND = 6,
};

// 16-bit targets are in the display's layout, Graphics::gPixelLayout16.
// 0 drawn (also at opacity 0), 1 for a null image or nothing visible.
int BlitImage(const Image* image, int x, int y, const sBlitTarget& target, const sDrawParams& params);
// Nearest neighbour; 0 drawn, 1 for a null image or a tint that packs to 0.
int BlitStretchedImage(const Image* image, const sRect& destination, const sBlitTarget& target,
                       const sDrawParams& params);

std::uint32_t ModulateARGB(std::uint32_t tint, std::uint32_t pixel);
// Formats: 32, 24, or 16 + layout x 65536 with a Graphics::PixelLayout16.
constexpr int PixelFormat16(int layout)
{
    return 16 + layout * 65536;
}
std::uint32_t LoadPixel(const void* address, int format);
void StorePixel(std::uint32_t argb, void* address, int format);
}
