/*
 * Picks a format and size for device textures, copies image pixels into them, and keeps the linked
 * list of texture holders. The format, size and copy functions work on their arguments alone. The
 * list is shared state: a holder joins it in its constructor and leaves through Unlink, while
 * InvalidateAllTextures walks it to release the surfaces. Each access to the list takes the same
 * mutex.
 */
#include "Graphics/d3dtextr.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

using Platform::sPixelFormat;

namespace
{
struct sFlagName
{
    std::uint32_t bit;
    const char* text;
};

// The names are logged in this order, each with its own trailing comma and space, which is why the
// log line can add "- " directly.
const sFlagName kPixelFormatFlags[] = {
    {Platform::PIXELFORMAT_ALPHAPIXELS, "DDPF_ALPHAPIXELS, "},
    {Platform::PIXELFORMAT_ALPHA, "DDPF_ALPHA, "},
    {Platform::PIXELFORMAT_FOURCC, "DDPF_FOURCC, "},
    {Platform::PIXELFORMAT_PALETTEINDEXED4, "DDPF_PALETTEINDEXED4, "},
    {Platform::PIXELFORMAT_PALETTEINDEXEDTO8, "DDPF_PALETTEINDEXEDTO8, "},
    {Platform::PIXELFORMAT_PALETTEINDEXED8, "DDPF_PALETTEINDEXED8, "},
    {Platform::PIXELFORMAT_RGB, "DDPF_RGB, "},
    {Platform::PIXELFORMAT_COMPRESSED, "DDPF_COMPRESSED, "},
    {Platform::PIXELFORMAT_RGBTOYUV, "DDPF_RGBTOYUV, "},
    {Platform::PIXELFORMAT_YUV, "DDPF_YUV, "},
    {Platform::PIXELFORMAT_ZBUFFER, "DDPF_ZBUFFER, "},
    {Platform::PIXELFORMAT_PALETTEINDEXED1, "DDPF_PALETTEINDEXED1, "},
    {Platform::PIXELFORMAT_PALETTEINDEXED2, "DDPF_PALETTEINDEXED2, "},
    {Platform::PIXELFORMAT_ZPIXELS, "DDPF_ZPIXELS, "},
    {Platform::PIXELFORMAT_STENCILBUFFER, "DDPF_STENCILBUFFER, "},
    {Platform::PIXELFORMAT_ALPHAPREMULT, "DDPF_ALPHAPREMULT, "},
    {Platform::PIXELFORMAT_LUMINANCE, "DDPF_LUMINANCE, "},
    {Platform::PIXELFORMAT_BUMPLUMINANCE, "DDPF_BUMPLUMINANCE, "},
    {Platform::PIXELFORMAT_BUMPDUDV, "DDPF_BUMPDUDV, "},
};

std::string FlagText(std::uint32_t flags)
{
    std::string text;
    for (const auto& flag : kPixelFormatFlags)
        if (flags & flag.bit)
            text += flag.text;
    return text;
}

// The bit counts of the alpha, red, green and blue masks one after the other; empty masks add nothing.
std::string MaskText(const sPixelFormat& format)
{
    std::string text;
    // A mask of 0xF800 has five bits set and adds "5"; masks of 5, 6 and 5 bits without alpha read
    // "565".
    for (std::uint32_t mask : {format.alphaMask, format.redMask, format.greenMask, format.blueMask})
        if (mask)
            text += std::to_string(std::popcount(mask));
    return text;
}

// 100 becomes 128, 128 stays, and 0 becomes 1 so that no side is empty.
std::uint32_t RoundUpToPowerOfTwo(std::uint32_t side) { return side <= 1 ? 1 : std::bit_ceil(side); }

// Recursive, so a visit running under ForEachTexture can take the lock again on the same thread,
// for instance by walking the list itself.
std::recursive_mutex g_textureListMutex;
cTextureListLink* g_textureListHead = nullptr;
}

std::string DescribeTextureFormat(const sPixelFormat& format)
{
    if (format.flags & Platform::PIXELFORMAT_FOURCC) {
        // The code's first character is in the lowest byte; the fifth element ends the string.
        const char code[5] = {static_cast<char>(format.fourCC), static_cast<char>(format.fourCC >> 8),
                              static_cast<char>(format.fourCC >> 16), static_cast<char>(format.fourCC >> 24), 0};
        return std::string("\t") + code + " - " + FlagText(format.flags) + "- ";
    }
    if (format.bitCount > 8 && (format.flags & Platform::PIXELFORMAT_RGB))
        return "\t" + std::to_string(format.bitCount) + " bit " + MaskText(format) + " - " + FlagText(format.flags) +
               "- ";
    return "\t" + std::to_string(format.bitCount) + " bit - " + FlagText(format.flags) + "- ";
}

bool IsGoodTextureFormat(const sPixelFormat& format)
{
    // CopyImageToTexture writes four bytes per pixel, so other depths cannot be accepted here
    // without changing it.
    return (format.flags & Platform::PIXELFORMAT_RGB) && format.bitCount == 32;
}

void ComputeTextureSize(const Platform::sRenderDeviceDesc& caps, std::uint32_t width, std::uint32_t height,
                        std::uint32_t& textureWidth, std::uint32_t& textureHeight)
{
    textureWidth = width;
    textureHeight = height;
    // Rounding comes before the cap: 300 x 200 becomes 512 x 256, and a maximum of 256 then makes
    // it 256 x 256.
    if (caps.textureCaps & Platform::TEXTURECAPS_POW2) {
        textureWidth = RoundUpToPowerOfTwo(textureWidth);
        textureHeight = RoundUpToPowerOfTwo(textureHeight);
    }
    textureWidth = std::min(textureWidth, caps.maxTextureWidth ? caps.maxTextureWidth : 256u);
    textureHeight = std::min(textureHeight, caps.maxTextureHeight ? caps.maxTextureHeight : 256u);
    // The longer side wins, so squaring does not shrink either side: 512 x 128 becomes 512 x 512.
    if (caps.textureCaps & Platform::TEXTURECAPS_SQUAREONLY)
        textureWidth = textureHeight = std::max(textureWidth, textureHeight);
}

sTextureFormatChoice ChooseTextureFormat(const sPixelFormat& plainFormat, const sPixelFormat& alphaFormat,
                                         bool imageHasAlpha)
{
    // A bit count of 0 marks a plain format that the device does not offer.
    const bool usePlain = plainFormat.bitCount != 0 && !imageHasAlpha;
    const sPixelFormat& format = usePlain ? plainFormat : alphaFormat;
    return {format, !imageHasAlpha && (format.flags & Platform::PIXELFORMAT_ALPHAPIXELS) != 0};
}

void CopyImageToTexture(const std::uint32_t* pixels, int width, int height, std::uint8_t* texture, int texturePitch,
                        bool forceOpaque)
{
    // Image rows are packed, while texture rows start texturePitch bytes apart and may have
    // padding. The texture needs at least height rows of this many bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = pixels + static_cast<std::size_t>(y) * width;
        std::uint8_t* to = texture + static_cast<std::size_t>(y) * texturePitch;
        if (!forceOpaque) {
            std::memcpy(to, from, rowBytes);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            // Sets alpha to 255 and keeps the colour: 0x00123456 becomes 0xFF123456. Copying by
            // bytes asks no alignment of the texture pointer.
            const std::uint32_t opaque = from[x] | 0xFF000000u;
            std::memcpy(to + static_cast<std::size_t>(x) * 4, &opaque, 4);
        }
    }
}

cTextureListLink::cTextureListLink()
{
    std::lock_guard lock(g_textureListMutex);
    // New holders go in at the head, so m_pPrevious stays null, which is how Unlink recognises the
    // first one.
    m_pNext = g_textureListHead;
    if (m_pNext)
        m_pNext->m_pPrevious = this;
    g_textureListHead = this;
    m_linked = true;
}

cTextureListLink::~cTextureListLink() { Unlink(); }

void cTextureListLink::Unlink()
{
    std::lock_guard lock(g_textureListMutex);
    // Makes a second call harmless, such as the base destructor's after a holder's own. Without it
    // the null neighbours would look like a lone head, and the whole list would be lost.
    if (!m_linked)
        return;
    if (m_pPrevious)
        m_pPrevious->m_pNext = m_pNext;
    else
        g_textureListHead = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrevious = m_pPrevious;
    m_pNext = m_pPrevious = nullptr;
    m_linked = false;
}

void ForEachTexture(const std::function<void(cTextureListLink&)>& visit)
{
    std::lock_guard lock(g_textureListMutex);
    // The next pointer is read after the visit, so the visited holder must still exist and be
    // linked then.
    for (cTextureListLink* link = g_textureListHead; link; link = link->m_pNext)
        visit(*link);
}

void InvalidateAllTextures()
{
    // Only the surfaces go; the holders stay linked, and the next call reaches them again.
    ForEachTexture([](cTextureListLink& texture) { texture.ReleaseSurface(); });
}
