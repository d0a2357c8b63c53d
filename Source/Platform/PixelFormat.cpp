/*
 * Packs 8-bit colour channels into pixel values by channel mask, and moves pixel values to and
 * from memory one byte at a time, so alignment and host byte order do not matter.
 */
#include "Platform/PixelFormat.h"

#include <bit>

namespace Platform
{
namespace
{
std::uint32_t PackChannel(std::uint32_t mask, std::uint8_t value)
{
    if (!mask)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // Narrow channels drop low bits: green 200 under mask 0x07E0 has 6 bits, so 200 >> 2 = 50, and
    // 50 << 5 = 0x0640.
    const std::uint32_t kept = bits >= 8 ? static_cast<std::uint32_t>(value) << (bits - 8) : value >> (8 - bits);
    return (kept << shift) & mask;
}
}

std::uint32_t PackRgb(const sPixelFormat& format, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // All alpha bits are set, which makes the colour opaque.
    return PackChannel(format.redMask, red) | PackChannel(format.greenMask, green) |
           PackChannel(format.blueMask, blue) | format.alphaMask;
}

std::uint32_t ReadPixel(const std::uint8_t* at, int bytesPerPixel)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytesPerPixel; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

void WritePixel(std::uint8_t* at, int bytesPerPixel, std::uint32_t value)
{
    for (int i = 0; i < bytesPerPixel; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
}
