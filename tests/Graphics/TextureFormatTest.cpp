// Texture formats: the log line of each, which one an image takes, the upload, and the texture list.

#include "Graphics/d3dtextr.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Platform;

// A description starts with a tab and the bit count, or with the four characters of a FourCC code
// in its place. RGB formats add the width of each channel mask, with alpha first if present. The
// flag names follow in a fixed order, whatever order they were set in. Of the formats listed, just
// the two 32-bit RGB ones count as good.
TEST(TextureFormat, DescriptionsNameMasksAndFlags)
{
    sPixelFormat fourCC;
    fourCC.flags = PIXELFORMAT_FOURCC;
    fourCC.fourCC = 0x35545844;  // "DXT5", lowest byte first
    sPixelFormat luminance;
    luminance.flags = PIXELFORMAT_LUMINANCE | PIXELFORMAT_ALPHAPIXELS;
    luminance.bitCount = 16;
    sPixelFormat bump;
    bump.flags = PIXELFORMAT_BUMPDUDV | PIXELFORMAT_BUMPLUMINANCE | PIXELFORMAT_ZBUFFER | PIXELFORMAT_STENCILBUFFER;
    bump.bitCount = 32;
    struct Case { sPixelFormat format; const char* text; bool good; };
    const Case cases[] = {
        {kFormatArgb8888, "\t32 bit 8888 - DDPF_ALPHAPIXELS, DDPF_RGB, - ", true},
        {kFormatXrgb8888, "\t32 bit 888 - DDPF_RGB, - ", true},
        {kFormatRgb565, "\t16 bit 565 - DDPF_RGB, - ", false},
        {MakeRgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000), "\t16 bit 4444 - DDPF_ALPHAPIXELS, DDPF_RGB, - ", false},
        {kFormatRgb888, "\t24 bit 888 - DDPF_RGB, - ", false},
        {fourCC, "\tDXT5 - DDPF_FOURCC, - ", false},
        {luminance, "\t16 bit - DDPF_ALPHAPIXELS, DDPF_LUMINANCE, - ", false},
        {bump, "\t32 bit - DDPF_ZBUFFER, DDPF_STENCILBUFFER, DDPF_BUMPLUMINANCE, DDPF_BUMPDUDV, - ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeTextureFormat(c.format), c.text);
        EXPECT_EQ(IsGoodTextureFormat(c.format), c.good) << c.text;
    }
}

// Images without alpha take the plain format if there is one. In the last row there is none, so
// the alpha format has to serve and the pixels must be forced opaque. An image with its own alpha
// keeps it in either case.
TEST(TextureFormat, ImagesWithoutAlphaInAnAlphaFormatAreMadeOpaque)
{
    const sPixelFormat none;
    struct Case { sPixelFormat plain; bool hasAlpha; sPixelFormat format; bool forceOpaque; };
    const Case cases[] = {
        {kFormatXrgb8888, false, kFormatXrgb8888, false},
        {kFormatXrgb8888, true, kFormatArgb8888, false},
        {none, true, kFormatArgb8888, false},
        {none, false, kFormatArgb8888, true},
    };
    for (const Case& c : cases) {
        const sTextureFormatChoice choice = ChooseTextureFormat(c.plain, kFormatArgb8888, c.hasAlpha);
        EXPECT_EQ(choice.format, c.format);
        EXPECT_EQ(choice.forceOpaque, c.forceOpaque);
    }
}

TEST(TextureFormat, UploadCopiesRowsToTheTopLeftOfTheTexture)
{
    // Two rows of three pixels, with varied alpha bytes to show whether they are kept or raised to
    // 0xFF.
    const std::uint32_t image[2 * 3] = {0x00102030, 0x80405060, 0xFF708090, 0x01020304, 0x05060708, 0x090A0B0C};
    for (bool opaque : {false, true}) {
        // Filled with a marker beforehand, so that a write outside the image's area shows. Rows
        // must advance by the pitch: the second starts at texel 4, not 3.
        std::vector<std::uint32_t> texture(4 * 4, 0xDEADBEEF);  // 4x4, pitch 16 bytes
        CopyImageToTexture(image, 3, 2, reinterpret_cast<std::uint8_t*>(texture.data()), 16, opaque);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(texture[y * 4 + x], image[y * 3 + x] | (opaque ? 0xFF000000u : 0u));
        EXPECT_EQ(texture[3], 0xDEADBEEFu);   // beyond the image's row
        EXPECT_EQ(texture[8], 0xDEADBEEFu);   // below it
    }
}

class cRecordingTexture : public cTextureListLink
{
public:
    explicit cRecordingTexture(std::vector<int>& released, int id) : m_released(released), m_id(id) {}
    // Leaving the list on destruction keeps a later invalidation from calling a dead object.
    ~cRecordingTexture() override { Unlink(); }
    // Records the id instead of freeing anything, so the vector shows which textures were reached
    // and in what order. The vector must outlive the texture.
    void ReleaseSurface() override { m_released.push_back(m_id); }

private:
    std::vector<int>& m_released;
    int m_id;
};

TEST(TextureList, InvalidationReachesEveryLiveTextureNewestFirst)
{
    std::vector<int> released;
    auto first = std::make_unique<cRecordingTexture>(released, 1);
    auto second = std::make_unique<cRecordingTexture>(released, 2);
    {
        // Lives just for this block, so it is the newest entry in the first pass and gone by the
        // second.
        cRecordingTexture third(released, 3);
        InvalidateAllTextures();
    }
    EXPECT_EQ(released, (std::vector<int>{3, 2, 1}));
    released.clear();
    second.reset();
    InvalidateAllTextures();
    EXPECT_EQ(released, (std::vector<int>{1}));
    int count = 0;
    ForEachTexture([&](cTextureListLink&) { ++count; });
    // Invalidation releases surfaces but leaves the textures in the list: the first one has been
    // through it twice and is still counted.
    EXPECT_EQ(count, 1);
}
}
