/*
 * Checks the image blitter against a second, slower statement of its rules. Expected computes what
 * one pixel must become from the mode, opacity, tint, source and old target value, and the table
 * tests compare each target pixel with it, using a copy of the target taken before the blit.
 * Further tests pin down worked values, clipping, stretching and the pixel conversions. The 16-bit
 * layout is a global of the display: cLayout16 sets it for a scope and puts it back, and 16-bit
 * tests without it count on 565 being in force.
 */
#include "Graphics/ImageBlit.h"

#include "Graphics/Graphics.h"
#include "Graphics/ImageManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace Graphics2d;

namespace
{
// The image owns a copy of the pixels. The height is the pixel count divided by the width, so pass
// whole rows; a remainder would be left out. hasAlpha and binary are what steer the blitter
// towards one mode or another.
std::unique_ptr<Image> MakeImage(const std::vector<std::uint32_t>& pixels, int width, bool hasAlpha, bool binary)
{
    const int height = static_cast<int>(pixels.size()) / width;
    std::unique_ptr<std::uint32_t[]> copy(new std::uint32_t[pixels.size()]);
    std::memcpy(copy.get(), pixels.data(), pixels.size() * sizeof(std::uint32_t));
    return std::make_unique<Image>("test", std::move(copy), width, height, hasAlpha, binary);
}

// Sets the tint only, whose alpha is the opacity of the blit. Clip, source rectangle and flags
// keep their defaults.
sDrawParams Params(float r = 1, float g = 1, float b = 1, float a = 1)
{
    sDrawParams params;
    params.tint = {r, g, b, a};
    return params;
}

// --- the rules of the tables, written out per pixel -------------------------------------------------

struct sChannels
{
    // Signed, as Mix needs differences that can be negative.
    int r, g, b;
};

sChannels ChannelsOf(std::uint32_t p)
{
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

// Unpack and pack of each target kind as the tables give them; kind 0-3 are the 16-bit layouts 555, 655,
// 565, 556; 24 and 32 are the byte formats.
sChannels Unpack(int kind, std::uint32_t raw)
{
    // The low bits a 16-bit format lacks come back as 0 and are not filled up: a full 5-bit
    // channel gives 0xF8, not 0xFF. Blending over a 16-bit pixel starts from these reduced values.
    const int p = static_cast<int>(raw);
    switch (kind) {
    case 0: return {(p >> 7) & 0xF8, (p >> 2) & 0xF8, (p & 0x1F) << 3};
    case 1: return {(p >> 8) & 0xFC, (p >> 2) & 0xF8, (p & 0x1F) << 3};
    case 2: return {(p >> 8) & 0xF8, (p >> 3) & 0xFC, (p & 0x1F) << 3};
    case 3: return {(p >> 8) & 0xF8, (p >> 3) & 0xF8, (p & 0x3F) << 2};
    default: return ChannelsOf(raw);
    }
}

std::uint32_t Pack(int kind, sChannels c, int alpha)
{
    // Channels must be within 0..255, or they would spill into their neighbours. Low bits are cut
    // off: 0x12, 0x34, 0x56 in kind 2 become 2 << 11 | 13 << 5 | 10 = 0x11AA. Only the 32-bit
    // format stores alpha.
    const unsigned r = unsigned(c.r), g = unsigned(c.g), b = unsigned(c.b);
    switch (kind) {
    case 0: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case 1: return (r >> 2) << 10 | (g >> 3) << 5 | b >> 3;
    case 2: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case 3: return (r >> 3) << 11 | (g >> 3) << 6 | b >> 2;
    case 24: return r << 16 | g << 8 | b;
    default: return unsigned(alpha) << 24 | r << 16 | g << 8 | b;
    }
}

int Mix(int d, int s, int weight, int divisor)
{
    // Multiplies before dividing, and the division truncates toward zero, so the result leans
    // toward d on both sides: from 10 to 0 at 64 / 255 is 10 - 2 = 8, where rounding down would
    // give 7. The largest product, 255 * 255 * 255, fits in an int.
    return d + (s - d) * weight / divisor;
}

// The expected raw target pixel after one blit of src over raw, or raw when the pixel is skipped.
std::uint32_t Expected(int kind, int mode, int opacity, sChannels tint, std::uint32_t src, std::uint32_t raw)
{
    // Comes first because opacity 0 leaves the target alone in every mode, the copying ones
    // included.
    if (opacity == 0)
        return raw;
    const int a = int(src >> 24);
    const sChannels s = ChannelsOf(src);
    // Modes 4 to 6 are tinted. The tint scales the colour only, divided by 255 and truncated: 127
    // * 200 / 255 = 99. The source alpha stays as it is for the decisions below.
    const sChannels t = mode >= 4 ? sChannels{tint.r * s.r / 255, tint.g * s.g / 255, tint.b * s.b / 255} : s;
    const sChannels d = Unpack(kind, raw);
    // A blended pixel is stored with alpha 255 in a 32-bit target, whatever alpha was there
    // before.
    auto mixed = [&](int weight, int divisor) {
        return Pack(kind, {Mix(d.r, t.r, weight, divisor), Mix(d.g, t.g, weight, divisor), Mix(d.b, t.b, weight, divisor)},
                    255);
    };
    // An untinted copy carries the source alpha into a 32-bit target, a tinted one stores 255.
    const std::uint32_t copied = mode >= 4 ? Pack(kind, t, 255) : Pack(kind, s, a);
    // Below full opacity nothing is copied outright. Modes with alpha skip only alpha 0, and the
    // thresholds 15 and 240 play no part.
    if (opacity < 255) {
        if ((mode == 2 || mode == 5 || mode == 3 || mode == 6) && a == 0)
            return raw;
        // Modes 3 and 6 multiply opacity by alpha but divide by 65535, not by 255 * 255 = 65025,
        // so an opaque pixel comes out slightly weaker: white over black at opacity 127 gives 255
        // * 32385 / 65535 = 126, where the other modes give 127.
        return (mode == 3 || mode == 6) ? mixed(opacity * a, 65535) : mixed(opacity, 255);
    }
    // Full opacity. Modes 0, 1 and 4 ignore alpha; 2 and 5 use it as a switch, where anything but
    // 0 copies.
    switch (mode) {
    case 0:
    case 1:
    case 4: return copied;
    case 2:
    case 5: return a == 0 ? raw : copied;
    case 3:
        // Only the untinted blend into 24 or 32 bits has the wide thresholds: alpha 240 copies
        // there, but on a 16-bit target it still blends with 240 / 255.
        if (kind == 32 || kind == 24)
            return a <= 15 ? raw : a >= 240 ? copied : mixed(a, 255);
        return a == 0 ? raw : a == 255 ? copied : mixed(a, 255);
    // Mode 6 uses the exact limits 0 and 255 for every target format.
    default: return a == 0 ? raw : a == 255 ? copied : mixed(a, 255);
    }
}

// --- a target of any kind ----------------------------------------------------------------------------

struct sTarget
{
    int kind;
    // Counted in pixels, not bytes; Bytes() turns a pixel index into a byte offset.
    int pitch;
    int height;
    std::vector<std::uint8_t> bytes;

    int Bytes() const { return kind == 32 ? 4 : kind == 24 ? 3 : 2; }
    // Points into bytes, so the result is good only while this object lives and the vector is not
    // resized.
    sBlitTarget Blit() { return {bytes.data(), pitch, height, kind == 32 ? 32 : kind == 24 ? 24 : 16}; }
    std::uint32_t Get(int i) const
    {
        // Starts from 0 because a copy of 2 or 3 bytes leaves the upper ones untouched. That the
        // copied bytes are the low ones holds on a little-endian machine; Set depends on it too.
        std::uint32_t raw = 0;
        std::memcpy(&raw, &bytes[std::size_t(i) * Bytes()], std::size_t(Bytes()));
        return raw;
    }
    void Set(int i, std::uint32_t raw) { std::memcpy(&bytes[std::size_t(i) * Bytes()], &raw, std::size_t(Bytes())); }
};

sTarget MakeTarget(int kind, int pitch, int height)
{
    sTarget target{kind, pitch, height, {}};
    target.bytes.resize(std::size_t(pitch) * height * target.Bytes());
    // A fixed pattern in which the channels run at different rates, so neighbouring pixels differ
    // and a blit that reads or writes one pixel off changes the result. Packing it first keeps
    // each value valid for its format.
    for (int i = 0; i < pitch * height; ++i)
        target.Set(i, Pack(kind, {(i * 37 + 90) & 0xFF, (i * 53 + 20) & 0xFF, 255 - ((i * 29) & 0xFF)}, 255));
    return target;
}

// Sets the display's 16-bit layout for one scope.
class cLayout16
{
public:
    // The old layout is saved in the initialiser list, before the body overwrites it. The
    // destructor restores it on an early return from a failed ASSERT as well.
    explicit cLayout16(int layout) : m_saved(Graphics::gPixelLayout16)
    {
        Graphics::gPixelLayout16 = Graphics::PixelLayout16(layout);
    }
    ~cLayout16() { Graphics::gPixelLayout16 = m_saved; }

private:
    Graphics::PixelLayout16 m_saved;
};

int Blit(const Image& image, int x, int y, sTarget& target, const sDrawParams& params)
{
    // Has to live until BlitImage returns. For 24 and 32 bits the layout has no bearing, so 565
    // simply fills the place.
    const cLayout16 layout(target.kind < 4 ? target.kind : Graphics::LAYOUT_565);
    return BlitImage(&image, x, y, target.Blit(), params);
}

// The alphas are 0, 15, 16, 128, 239, 240, 254 and 255: both sides of each limit in Expected, and
// one in the middle.
const std::vector<std::uint32_t> kAlphaRow = {0x00C83214, 0x0FC83214, 0x10C83214, 0x8020A0F0,
                                              0xEF10F080, 0xF0FF0001, 0xFE7F7F7F, 0xFF0080FF};

struct sModeCase
{
    // The mode number is used by the test only, for Expected. The blitter has to arrive at the
    // same mode from the image flags, the tint and the covered area.
    int mode;
    bool hasAlpha;
    bool binary;
    bool tinted;
};

// Modes 0 and 1 have equal flags; what separates them is whether the image covers the target
// exactly.
const sModeCase kModes[] = {
    {0, false, false, false}, {1, false, false, false}, {2, true, true, false}, {3, true, false, false},
    {4, false, false, true},  {5, true, true, true},    {6, true, false, true},
};

struct sOpacityCase
{
    float alpha;
    int opacity;
};

// Opacity is the tint's alpha times 255, truncated: 0.999 gives 254.7, so 254, the highest value
// that still blends.
const sOpacityCase kOpacities[] = {{1.0f, 255}, {0.999f, 254}, {0.5f, 127}, {0.0f, 0}};
const int kKinds[] = {32, 24, 0, 1, 2, 3};

TEST(ImageBlit, EveryModeOpacityAndTargetFollowsItsTable)
{
    const auto image8 = [](const sModeCase& m) { return MakeImage(kAlphaRow, 8, m.hasAlpha, m.binary); };
    // The channel values of the tint 0.5, 0.75, 1.0 passed below: 127.5 and 191.25 are cut to 127
    // and 191.
    const sChannels tint{127, 191, 255};
    for (const int kind : kKinds)
        for (const sModeCase& m : kModes)
            for (const sOpacityCase& o : kOpacities) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " mode " << m.mode << " opacity " << o.opacity);
                const auto image = image8(m);
                sDrawParams params = m.tinted ? Params(0.5f, 0.75f, 1.0f, o.alpha) : Params(1, 1, 1, o.alpha);
                // Mode 0 needs the image to cover the target exactly; the others draw inside a larger one.
                const bool whole = m.mode == 0;
                // The larger target leaves a border of one pixel around the image, which shows any
                // write outside the 8 by 1 area.
                sTarget target = whole ? MakeTarget(kind, 8, 1) : MakeTarget(kind, 10, 3);
                const sTarget before = target;
                EXPECT_EQ(Blit(*image, whole ? 0 : 1, whole ? 0 : 1, target, params), 0);
                for (int i = 0; i < target.pitch * target.height; ++i) {
                    // With the target 10 wide and the image at column 1, indices 11 to 18 map to
                    // columns 0 to 7. Index 10 gives -1 and 19 gives 8; covered rejects both
                    // before the column is used to read kAlphaRow.
                    const int column = whole ? i : i % 10 - 1;
                    const bool covered = whole || (i / 10 == 1 && column >= 0 && column < 8);
                    const std::uint32_t expected =
                        covered ? Expected(kind, m.mode, o.opacity, tint, kAlphaRow[std::size_t(column)], before.Get(i))
                                : before.Get(i);
                    EXPECT_EQ(target.Get(i), expected) << "pixel " << i;
                }
            }
}

TEST(ImageBlit, BlendingLoopsMatchTheTablesOnRandomPixelsAtEveryOpacity)
{
    // A fixed seed makes a failure repeat with the same pixels.
    std::mt19937 random(3);
    std::vector<std::uint32_t> pixels(37 * 5);  // rows of 37: four at a time and a tail of one
    for (auto& p : pixels) {
        // About a quarter of the pixels get alpha 0 or 255, half of them each. Purely random
        // alphas would seldom reach the skip and copy branches.
        const std::uint32_t alpha = random() % 4 == 0 ? (random() % 2) * 255 : random() & 0xFF;
        p = alpha << 24 | (random() & 0xFFFFFF);
    }
    const auto image = MakeImage(pixels, 37, true, false);
    for (const int kind : {32, 2}) {
        for (int opacity = 1; opacity <= 255; ++opacity) {
            for (const bool tinted : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " opacity " << opacity << " tinted " << tinted);
                const sChannels tint{int(random() % 256), int(random() % 256), int(random() % 256)};
                // Truncating value / 255 * 255 could land one below the value. The added 0.001 is
                // worth about a quarter of a step, enough to prevent that and too little to reach
                // the next one.
                sDrawParams params = tinted ? Params(float(tint.r) / 255.0f + 0.001f, float(tint.g) / 255.0f + 0.001f,
                                                     float(tint.b) / 255.0f + 0.001f, float(opacity) / 255.0f + 0.001f)
                                            : Params(1, 1, 1, float(opacity) / 255.0f + 0.001f);
                // A white tint counts as no tint, so mode 3 would apply and not the mode 6
                // expected below.
                if (tinted && tint.r == 255 && tint.g == 255 && tint.b == 255)
                    continue;
                sTarget target = MakeTarget(kind, 40, 6);
                for (int i = 0; i < 240; ++i)
                    target.Set(i, kind == 32 ? 0xFF000000u | (random() & 0xFFFFFF) : random() & 0xFFFF);
                const sTarget before = target;
                Blit(*image, 2, 1, target, params);
                const int mode = tinted ? 6 : 3;
                // The image at (2, 1) covers columns 2..38 and rows 1..5. An ASSERT is used inside
                // because one wrong rule would otherwise report thousands of pixels.
                for (int y = 1; y < 6; ++y)
                    for (int x = 2; x < 39; ++x) {
                        const int i = y * 40 + x;
                        const std::uint32_t src = pixels[std::size_t(y - 1) * 37 + std::size_t(x - 2)];
                        ASSERT_EQ(target.Get(i), Expected(kind, mode, opacity, tint, src, before.Get(i))) << x << "," << y;
                    }
            }
        }
    }
}

TEST(ImageBlit, WorkedExamplesAt32Bits)
{
    // Blits a single pixel onto a single pixel. The image has alpha and is not binary, so this is
    // mode 3 with its thresholds at full opacity.
    const auto blendOne = [](std::uint32_t src, std::uint32_t dst, float opacity = 1.0f) {
        const auto image = MakeImage({src}, 1, true, false);
        std::uint32_t target = dst;
        BlitImage(image.get(), 0, 0, {&target, 1, 1, 32}, Params(1, 1, 1, opacity));
        return target;
    };
    EXPECT_EQ(blendOne(0x0FFF0000, 0xFF0000FF), 0xFF0000FFu);  // alpha 15 skips
    EXPECT_EQ(blendOne(0x10FF0000, 0xFF0000FF), 0xFF1000EFu);  // alpha 16 blends: 255*16/255, 255-16
    EXPECT_EQ(blendOne(0xF0123456, 0xFF0000FF), 0xF0123456u);  // alpha 240 copies, alpha included
    // A negative difference truncates toward zero: 200 + (-100 * 128) / 255 = 200 - 50.
    EXPECT_EQ(blendOne(0x80646464, 0xFFC8C8C8), 0xFF969696u);
    // Opacity 127 with alpha 128 divides by 65535: 255 * 16256 / 65535 = 63.
    EXPECT_EQ(blendOne(0x80FF0000, 0xFF000000, 0.5f), 0xFF3F0000u);

    // A tint of (1, 1, 1, 0.5) on an image without alpha: opacity 127.
    const auto opaque = MakeImage({0xFFFF0000}, 1, false, false);
    std::uint32_t target = 0xFF0000FF;
    BlitImage(opaque.get(), 0, 0, {&target, 1, 1, 32}, Params(1, 1, 1, 0.5f));
    EXPECT_EQ(target, 0xFF7F0080u);  // 255*127/255 = 127; 255 + (-255*127)/255 = 128
}

TEST(ImageBlit, SixteenBitBlendHasNoThresholds)
{
    // Over black, Mix reduces to the alpha itself. Alpha 16 gives the grey 16, 16, 16, packed in
    // 565 as 2 << 11 | 4 << 5 | 2 = 0x1082.
    for (const std::uint32_t src : {0x10FFFFFFu, 0xFEFFFFFFu}) {
        const auto image = MakeImage({src}, 1, true, false);
        std::uint16_t target = 0;
        BlitImage(image.get(), 0, 0, {&target, 1, 1, 16}, Params());
        const int a = int(src >> 24);
        EXPECT_EQ(target, Pack(2, {255 * a / 255, 255 * a / 255, 255 * a / 255}, 255)) << a;
    }
}

TEST(ImageBlit, ConvertCoversTheWholeTargetAndMatchesCopyAtHalfOpacity)
{
    std::vector<std::uint32_t> pixels(800 * 600);
    // Spreads the index over the colour bits so that a shifted row or column is noticed; the top
    // byte is forced to 0xFF.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    const auto image = MakeImage(pixels, 800, false, false);
    std::vector<std::uint32_t> screen(800 * 600, 0xFF204060u);
    EXPECT_EQ(BlitImage(image.get(), 0, 0, {screen.data(), 800, 600, 32}, Params()), 0);
    EXPECT_EQ(screen, pixels);

    // Half opacity over the whole screen blends exactly as the same image one pixel short of covering it.
    std::vector<std::uint32_t> whole(800 * 600, 0xFF204060u);
    std::vector<std::uint32_t> wider(801 * 600, 0xFF204060u);
    BlitImage(image.get(), 0, 0, {whole.data(), 800, 600, 32}, Params(1, 1, 1, 0.5f));
    BlitImage(image.get(), 0, 0, {wider.data(), 801, 600, 32}, Params(1, 1, 1, 0.5f));
    // Samples rows and columns at steps of 97 and 13. Each buffer is indexed with its own pitch,
    // 800 or 801.
    for (int y = 0; y < 600; y += 97)
        for (int x = 0; x < 800; x += 13)
            ASSERT_EQ(whole[std::size_t(y) * 800 + x], wider[std::size_t(y) * 801 + x]);

    // Converting into a 556 target stores blue as (pixel >> 2) & 0x3F.
    const auto small = MakeImage({0xFF0000FF, 0xFF000080}, 2, false, false);
    std::uint16_t packed[2] = {};
    const cLayout16 layout(Graphics::LAYOUT_556);
    BlitImage(small.get(), 0, 0, {packed, 2, 1, 16}, Params());
    EXPECT_EQ(packed[0], 0x3F);
    EXPECT_EQ(packed[1], 0x20);
}

// An image whose pixel value is its index + 1, opaque.
std::unique_ptr<Image> CountingImage(int width, int height)
{
    // Counting starts at 1 so that 0 can stand for an untouched target pixel. Pixel (x, y) holds y
    // * width + x + 1, which the expected values in the clipping tests rely on.
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | std::uint32_t(i + 1);
    return MakeImage(pixels, width, false, false);
}

TEST(ImageBlit, ClipsToTargetClipRectAndImage)
{
    const auto image = CountingImage(4, 4);
    struct sCase
    {
        const char* what;
        int x, y;
        sRect clip;
        bool useSource;
        sRect source;
        int result;
        std::vector<std::uint32_t> expected;  // 4x4 target, 0 untouched
    };
    const sRect noClip = sDrawParams{}.clipRect;
    // In the first case target (0, 0) shows image pixel (2, 1), which holds 1 * 4 + 2 + 1 = 7. The
    // result is 1 when clipping leaves nothing and 0 otherwise.
    const sCase cases[] = {
        {"negative position", -2, -1, noClip, false, {}, 0,
         {7, 8, 0, 0, 11, 12, 0, 0, 15, 16, 0, 0, 0, 0, 0, 0}},
        {"clip rectangle", 0, 0, {1, 1, 2, 2}, false, {}, 0,
         {0, 0, 0, 0, 0, 6, 7, 0, 0, 10, 11, 0, 0, 0, 0, 0}},
        {"source rectangle", 1, 1, noClip, true, {2, 1, 2, 2}, 0,
         {0, 0, 0, 0, 0, 7, 8, 0, 0, 11, 12, 0, 0, 0, 0, 0}},
        {"source rectangle beyond the image reads nothing outside it", 0, 0, noClip, true, {3, 3, 5, 5}, 0,
         {16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"entirely outside", 4, 0, noClip, false, {}, 1, std::vector<std::uint32_t>(16, 0)},
        {"empty clip", 0, 0, {0, 0, 0, 0}, false, {}, 1, std::vector<std::uint32_t>(16, 0)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> target(16, 0);
        sDrawParams params;
        params.clipRect = c.clip;
        if (c.useSource) {
            // The source rectangle counts only with this flag; without it the default empty
            // rectangle is ignored and the whole image is drawn. Or-ing keeps the default flags.
            params.flags |= DRAW_USE_SOURCE_RECT;
            params.sourceRect = c.source;
        }
        EXPECT_EQ(BlitImage(image.get(), c.x, c.y, {target.data(), 4, 4, 32}, params), c.result);
        // Drops the alpha byte so that the expected lists can hold plain pixel numbers.
        for (auto& p : target)
            p &= 0xFFFFFF;
        EXPECT_EQ(target, c.expected);
    }
    EXPECT_EQ(BlitImage(nullptr, 0, 0, {nullptr, 4, 4, 32}, sDrawParams{}), 1);
}

TEST(ImageBlit, SourceRectangleCornerLandsOnThePosition)
{
    const auto image = CountingImage(32, 16);
    std::vector<std::uint32_t> target(200 * 100, 0);
    sDrawParams params;
    params.flags |= DRAW_USE_SOURCE_RECT;
    params.sourceRect = {16, 0, 16, 16};
    BlitImage(image.get(), 100, 40, {target.data(), 200, 100, 32}, params);
    EXPECT_EQ(target[40 * 200 + 100] & 0xFFFFFF, 17u);  // source pixel (16, 0)
    // The last source pixel (31, 15) lands 15 right of and 15 below the position, at (115, 55).
    // One column further, at 116, nothing may be drawn.
    EXPECT_EQ(target[55 * 200 + 115] & 0xFFFFFF, 15u * 32 + 31 + 1);
    EXPECT_EQ(target[40 * 200 + 116], 0u);
}

TEST(ImageBlit, StretchedDrawsByNearestNeighbour)
{
    const auto image = CountingImage(10, 1);
    std::vector<std::uint32_t> target(20, 0);
    EXPECT_EQ(BlitStretchedImage(image.get(), {0, 0, 20, 1}, {target.data(), 20, 1, 32}, Params()), 0);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(target[std::size_t(x)] & 0xFFFFFF, std::uint32_t(x / 2 + 1)) << x;

    // Shrinking with a clip and a destination partly off the target.
    std::vector<std::uint32_t> small(4, 0);
    sDrawParams clipped = Params();
    // The scale comes from the whole destination, 10 / 5 = 2, not from what the clip leaves.
    // Target column 1 is 2 into the destination and shows source pixel 4, value 5; column 2 shows
    // pixel 6, value 7. Column 3 lies in the destination but outside the clip.
    clipped.clipRect = {1, 0, 2, 1};
    BlitStretchedImage(image.get(), {-1, 0, 5, 1}, {small.data(), 4, 1, 32}, clipped);
    EXPECT_EQ(small, (std::vector<std::uint32_t>{0, 0xFF000005u, 0xFF000007u, 0}));
}

TEST(ImageBlit, StretchedTintsBlendsAndHandsSameSizeToBlitImage)
{
    // Stretched to four columns, source pixel 0 fills columns 0 and 1, and pixel 1 fills columns 2
    // and 3.
    const auto image = MakeImage({0x0FFFFFFF, 0x80FF0000}, 2, true, false);
    std::vector<std::uint32_t> target(4, 0xFF0000FFu);
    BlitStretchedImage(image.get(), {0, 0, 4, 1}, {target.data(), 4, 1, 32}, Params());
    // Stretched, alpha 15 is blended by BlendARGB (no thresholds here).
    EXPECT_EQ(target[0], BlendARGB(0x0FFFFFFF, 0xFF0000FF));
    EXPECT_EQ(target[3], BlendARGB(0x80FF0000, 0xFF0000FF));
    // At the same size the image blitter's thresholds apply.
    std::vector<std::uint32_t> same(2, 0xFF0000FFu);
    BlitStretchedImage(image.get(), {0, 0, 2, 1}, {same.data(), 2, 1, 32}, Params());
    EXPECT_EQ(same[0], 0xFF0000FFu);
    // The tint modulates every channel, alpha included; a tint that packs to 0 draws nothing.
    std::vector<std::uint32_t> tinted(4, 0);
    const auto opaque = MakeImage({0xFFFFFFFF}, 1, false, false);
    BlitStretchedImage(opaque.get(), {0, 0, 2, 2}, {tinted.data(), 2, 2, 32}, Params(0.5f, 1, 0, 1));
    EXPECT_EQ(tinted[3], ModulateARGB(0xFF7FFF00, 0xFFFFFFFF));
    EXPECT_EQ(BlitStretchedImage(opaque.get(), {0, 0, 2, 2}, {tinted.data(), 2, 2, 32}, Params(0, 0, 0, 0)), 1);
    EXPECT_EQ(BlitStretchedImage(nullptr, {0, 0, 2, 2}, {tinted.data(), 2, 2, 32}, Params()), 1);

    // 16-bit targets: 2 bytes per pixel, read and written in the layout.
    std::uint16_t packed[4] = {0x001F, 0x001F, 0x001F, 0x001F};
    BlitStretchedImage(image.get(), {0, 0, 4, 1}, {packed, 4, 1, 16}, Params());  // 565 by default
    // 0x80FF0000 over 0x001F (blue 0xF8): alpha 191, red 128, blue 123, packed 0x800F.
    EXPECT_EQ(packed[3], 0x800F);
}

TEST(ImageBlit, PixelOperations)
{
    // The + 1 makes a full tint exact: 256 * p >> 8 is p again. A tint of 0 leaves 1 * p >> 8,
    // which is 0 for any channel.
    EXPECT_EQ(ModulateARGB(0xFFFFFFFF, 0x12345678), 0x12345678u);
    EXPECT_EQ(ModulateARGB(0, 0x12345678), 0u);
    EXPECT_EQ(ModulateARGB(0x80FF8000, 0xFFFFFFFF), 0x80FF8000u);  // ((t + 1) * p) >> 8 per channel
    EXPECT_EQ(ModulateARGB(0x7F7F7F7F, 0x80808080), 0x40404040u);

    struct sCase
    {
        int layout;
        std::uint16_t packed;
        std::uint32_t unpacked;
    };
    // The unpacked value shows which bits survive. In 556 blue keeps six bits: 0x56 >> 2 = 21, and
    // 21 << 2 = 0x54, where the other layouts give 0x50. Alpha reads back as 0xFF.
    const sCase cases[] = {
        {Graphics::LAYOUT_555, 0x08CA, 0xFF103050},  // 0xFF123456 keeps the top bits of each channel
        {Graphics::LAYOUT_655, 0x10CA, 0xFF103050},
        {Graphics::LAYOUT_565, 0x11AA, 0xFF103450},
        {Graphics::LAYOUT_556, 0x1195, 0xFF103054},
    };
    for (const sCase& c : cases) {
        std::uint16_t pixel = 0;
        // The layout travels in the format argument, so all four are tested without changing the
        // global one.
        StorePixel(0xFF123456, &pixel, PixelFormat16(c.layout));
        EXPECT_EQ(pixel, c.packed) << c.layout;
        EXPECT_EQ(LoadPixel(&pixel, PixelFormat16(c.layout)), c.unpacked) << c.layout;
    }
    std::uint32_t wide = 0;
    StorePixel(0x80123456, &wide, 32);
    EXPECT_EQ(LoadPixel(&wide, 32), 0x80123456u);
    // Exactly three bytes, as a 24-bit store must not write a fourth. Blue comes first in memory;
    // the alpha 0x80 is not stored and reads back as 0xFF.
    std::uint8_t bytes[3];
    StorePixel(0x80123456, bytes, 24);
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(LoadPixel(bytes, 24), 0xFF123456u);
}
}
