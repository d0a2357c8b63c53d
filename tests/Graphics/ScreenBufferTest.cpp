// The screen buffer: conversions into every target layout, the dirty list, the pixel helpers, and the
// frame steps over the display double.

#include "DisplayTestSupport.h"

#include "Engine/EngineError.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
using namespace Platform;

// ---- conversions ----------------------------------------------------------------------------------

// Twelve pixels a row: one step of eight and a tail of four; the second row differs.
const std::uint32_t kRows[2][12] = {
    {0xFF123456, 0x00FFFFFF, 0x80000000, 0xFF0F0F0F, 0xFFF8FCF8, 0xFF070307, 0x12ABCDEF, 0xFF808080, 0xFF010203,
     0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
    {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF010203, 0xFF808080, 0x12ABCDEF, 0xFF070307, 0xFFF8FCF8, 0xFF0F0F0F,
     0x80000000, 0x00FFFFFF, 0xFF123456},
};
// Pixels in a row of kRows; the conversions below are given this width and a height of 2.
constexpr int kWidth = 12;
// With 2, 3 or 4 bytes per pixel the pitch becomes 30, 42 or 54, so a conversion that steps by the
// row's width instead of the pitch puts its second row in the wrong place.
constexpr int kPadding = 6;  // bytes of pitch beyond the row, which must stay untouched

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// A second, plain calculation to compare the conversions with. It drops the low bits of each
// channel and ignores alpha: 0x123456 in 555 gives 2 << 10 | 6 << 5 | 10 = 0x08CA.
std::uint32_t Expected16(std::uint32_t p, Graphics::PixelLayout16 layout)
{
    const std::uint32_t r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    switch (layout) {
    case Graphics::LAYOUT_555:
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case Graphics::LAYOUT_655:
        return (r >> 2) << 10 | (g >> 3) << 5 | b >> 3;
    case Graphics::LAYOUT_565:
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case Graphics::LAYOUT_556:
        return (r >> 3) << 11 | (g >> 3) << 6 | b >> 2;
    }
    return 0;
}

// The target of one conversion: two rows of kWidth pixels, each followed by kPadding bytes.
struct sConverted
{
    std::vector<std::uint8_t> bytes;
    int pitch;
    int bytesPerPixel;
    std::uint32_t At(int x, int y) const
    {
        return ReadPixel(bytes.data() + static_cast<std::size_t>(y) * pitch + x * bytesPerPixel, bytesPerPixel);
    }
    // Looks at the bytes after the last pixel of both rows, which must still hold the 0xCD that
    // Convert filled in.
    bool PaddingUntouched() const
    {
        for (int y = 0; y < 2; ++y)
            for (int i = kWidth * bytesPerPixel; i < pitch; ++i)
                if (bytes[static_cast<std::size_t>(y) * pitch + i] != 0xCD)
                    return false;
        return true;
    }
};

// Runs one conversion of kRows into a fresh target. The target is filled with 0xCD beforehand, so
// that bytes written outside the pixels can be found. The callable receives the source, the target
// and the pitch in bytes.
template <typename Conversion>
sConverted Convert(int bytesPerPixel, Conversion convert)
{
    sConverted out{{}, kWidth * bytesPerPixel + kPadding, bytesPerPixel};
    out.bytes.assign(static_cast<std::size_t>(out.pitch) * 2, 0xCD);
    convert(&kRows[0][0], out.bytes.data(), out.pitch);
    return out;
}

TEST(ScreenConversion, PackersKeepTheHighBits)
{
    // Worked examples for 0xFF123456: red 0x12, green 0x34, blue 0x56.
    EXPECT_EQ(Graphics::pack555(0x12, 0x34, 0x56), 0x08CA);
    EXPECT_EQ(Graphics::pack655(0x12, 0x34, 0x56), 0x10CA);
    EXPECT_EQ(Graphics::pack565(0x12, 0x34, 0x56), 0x11AA);
    // Red gives 2 << 11 = 0x1000, green 6 << 6 = 0x180 and blue 0x56 >> 2 = 0x15.
    EXPECT_EQ(Graphics::pack556(0x12, 0x34, 0x56), 0x1195);
    EXPECT_EQ(Graphics::pack555(0xFF, 0xFF, 0xFF), 0x7FFF);  // bit 15 stays clear
    EXPECT_EQ(Graphics::pack655(0xFF, 0xFF, 0xFF), 0xFFFF);
}

TEST(ScreenConversion, SixteenBitsInEachLayout)
{
    // Twelve pixels make the conversion go through both its step of eight and its tail of four in
    // every layout.
    for (auto layout : {Graphics::LAYOUT_555, Graphics::LAYOUT_655, Graphics::LAYOUT_565, Graphics::LAYOUT_556}) {
        const sConverted out = Convert(2, [&](const std::uint32_t* source, std::uint8_t* target, int pitch) {
            Graphics::convertScreenTo16(source, kWidth, 2, target, pitch, layout);
        });
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(out.At(x, y), Expected16(kRows[y][x], layout)) << layout << " " << x << "," << y;
        EXPECT_TRUE(out.PaddingUntouched()) << layout;
    }
    // The left pixel of each pair lies in the low half of its 32-bit word.
    const sConverted out = Convert(2, [](const std::uint32_t* source, std::uint8_t* target, int pitch) {
        Graphics::convertScreenTo16(source, kWidth, 2, target, pitch, Graphics::LAYOUT_565);
    });
    // Reading four bytes takes two pixels at once: 0x11AA from 0xFF123456 and, above it, 0xFFFF
    // from 0x00FFFFFF. The second pixel's alpha of 0 does not matter.
    EXPECT_EQ(ReadPixel(out.bytes.data(), 4), 0x11AAu | 0xFFFFu << 16);
}

TEST(ScreenConversion, TwentyFourBitsAreBlueGreenRedBytes)
{
    const sConverted out = Convert(3, [](const std::uint32_t* source, std::uint8_t* target, int pitch) {
        Graphics::convertScreenTo24(source, kWidth, 2, target, pitch);
    });
    EXPECT_EQ(out.bytes[0], 0x56);
    EXPECT_EQ(out.bytes[1], 0x34);
    EXPECT_EQ(out.bytes[2], 0x12);
    // The alpha is dropped, so only the lower 24 bits are compared.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(out.At(x, y), kRows[y][x] & 0xFFFFFF) << x << "," << y;
    EXPECT_TRUE(out.PaddingUntouched());
}

TEST(ScreenConversion, ThirtyTwoBitsAreCopiedWithAlpha)
{
    const sConverted out = Convert(4, [](const std::uint32_t* source, std::uint8_t* target, int pitch) {
        Graphics::convertScreenTo32(source, kWidth, 2, target, pitch);
    });
    // The rows contain alphas of 0x00, 0x12 and 0x80, so a conversion that forced the pixels
    // opaque would fail here.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(out.At(x, y), kRows[y][x]) << x << "," << y;
    EXPECT_TRUE(out.PaddingUntouched());
}

TEST(ScreenConversion, LayoutsAreFoundByTheirMasks)
{
    struct Case { std::uint32_t red, green, blue; bool found; Graphics::PixelLayout16 layout; };
    const Case cases[] = {
        {0x7C00, 0x03E0, 0x001F, true, Graphics::LAYOUT_555}, {0xFC00, 0x03E0, 0x001F, true, Graphics::LAYOUT_655},
        {0xF800, 0x07E0, 0x001F, true, Graphics::LAYOUT_565}, {0xF800, 0x07C0, 0x003F, true, Graphics::LAYOUT_556},
        {0x001F, 0x07E0, 0xF800, false, Graphics::LAYOUT_565},
    };
    for (const Case& c : cases) {
        // Set in advance so that the last case, with red and blue swapped, can show that a failed
        // search leaves the layout as it was.
        Graphics::PixelLayout16 layout = Graphics::LAYOUT_565;
        EXPECT_EQ(Graphics::findPixelLayout16(c.red, c.green, c.blue, layout), c.found);
        EXPECT_EQ(layout, c.layout);
    }
}

// ---- dirty list -----------------------------------------------------------------------------------

TEST(DirtyRects, MergeTable)
{
    // Rectangles are x, y, width and height. The order of the expected list counts: a merged
    // rectangle goes to the end, behind those it did not touch.
    struct Case { std::vector<sRect> listed; sRect added; std::vector<sRect> expected; };
    const Case cases[] = {
        {{}, {0, 0, 0, 5}, {}},                                                   // empty: ignored
        {{{0, 0, 10, 10}}, {20, 0, 5, 5}, {{0, 0, 10, 10}, {20, 0, 5, 5}}},     // apart: appended
        {{{0, 0, 10, 10}}, {10, 0, 5, 5}, {{0, 0, 10, 10}, {10, 0, 5, 5}}},     // touching is not overlapping
        {{{0, 0, 10, 10}}, {2, 2, 3, 3}, {{0, 0, 10, 10}}},                     // inside: unchanged
        {{{0, 0, 10, 10}}, {0, 0, 10, 10}, {{0, 0, 10, 10}}},                   // equal: unchanged
        {{{0, 0, 10, 10}, {20, 0, 10, 10}}, {5, 5, 20, 2}, {{0, 0, 30, 10}}},   // overlaps two: one covers all
        // The union with the first grows into the third, which is merged too.
        {{{0, 0, 10, 10}, {50, 50, 5, 5}, {11, 0, 5, 5}}, {8, 8, 4, 4}, {{50, 50, 5, 5}, {0, 0, 16, 12}}},
    };
    // In the last case, {0, 0, 10, 10} and {8, 8, 4, 4} join to {0, 0, 12, 12}. That now overlaps
    // the rectangle starting at x = 11, and the two become {0, 0, 16, 12}.
    for (const Case& c : cases) {
        Graphics::sDirtyRectList list{c.listed};
        Graphics::AddDirtyRect(list, c.added);
        EXPECT_EQ(list.rects, c.expected);
        EXPECT_EQ(list.count(), static_cast<int>(c.expected.size()));
    }
}

TEST(DirtyRects, UnionOfAnEmptyRectangleIsTheOther)
{
    // A width or height of 0 makes a rectangle empty wherever it lies; otherwise the point (9, 9)
    // would stretch the result.
    EXPECT_EQ(Graphics::UnionRect({1, 2, 3, 4}, {9, 9, 0, 4}), (sRect{1, 2, 3, 4}));
    EXPECT_EQ(Graphics::UnionRect({9, 9, 4, 0}, {1, 2, 3, 4}), (sRect{1, 2, 3, 4}));
    // Two rectangles that do not meet give the box around both, including the gap: right edge 5 +
    // 1, bottom edge 6 + 1.
    EXPECT_EQ(Graphics::UnionRect({0, 0, 2, 2}, {5, 6, 1, 1}), (sRect{0, 0, 6, 7}));
}

// ---- the screen over the display double ---------------------------------------------------------------

class Screen : public DisplayTest
{
protected:
    // Changes the desktop's format and, to match it, that of the listed modes with the same bit
    // count. It has to be called before initScreenBuffer, which picks the conversion from this
    // format.
    void SetDesktop(const sPixelFormat& format)
    {
        backend.desktop.format = format;
        for (auto& mode : Primary().modes)
            if (mode.format.bitCount == format.bitCount)
                mode.format = format;
    }

    // The back buffer holds the last conversion.
    std::uint32_t BackBufferPixel(int x, int y)
    {
        // If the read fails, this value is returned and does not pass for a pixel of the picture.
        std::uint32_t pixel = 0xDEADBEEF;
        EXPECT_EQ(ReadSurfacePixel(*Graphics::getDisplay()->GetBackBuffer(), x, y, pixel), S_OK);
        return pixel;
    }

    // Counts the copies to the back buffer by name in the recorded calls. The frame-rate text is
    // copied in the same way and counts too.
    int BltFasts() const { return static_cast<int>(std::count(backend.calls.begin(), backend.calls.end(), "BltFast")); }
};

TEST_F(Screen, StartsWithItsPatternAndNothingDirty)
{
    Graphics::initScreenBuffer();
    const std::uint32_t* buffer = Graphics::getScreenBuffer();
    EXPECT_EQ(Graphics::getScreenWidth(), 800);
    EXPECT_EQ(Graphics::getScreenHeight(), 600);
    EXPECT_EQ(Graphics::getScreenRect(), (sRect{0, 0, 800, 600}));
    // Round i (of 800) holds 600 pixels; pixel j of round i is 0xFF195800 | (2 + 2ij) mod 256.
    EXPECT_EQ(buffer[0], 0xFF195802u);
    // Rounds are 600 pixels long but screen rows are 800, so a round does not start at the left
    // edge: index 601 is still in the top row.
    EXPECT_EQ(buffer[599], 0xFF195802u);
    EXPECT_EQ(buffer[600 + 1], 0xFF195804u);
    // 2 + 2 x 3 x 5 = 32, or 0x20.
    EXPECT_EQ(buffer[600 * 3 + 5], 0xFF195820u);
    EXPECT_EQ(buffer[600 * 10 + 20], 0xFF195892u);  // 402 mod 256 = 146
    EXPECT_EQ(Graphics::getDirtyRects().count(), 0);
    EXPECT_EQ(Graphics::getScreenDepth(), 32);
    EXPECT_NE(Log().find("3D Windowed Mode: 800x600x32\n"), std::string::npos);
}

TEST_F(Screen, PixelHelpersWriteOpaquePixelsAndFillBothCornersInclusive)
{
    Graphics::initScreenBuffer();
    // Both corners belong to the area, so this fills 2x2 pixels: indices 0, 1, 800 and 801. Index
    // 2 lies just right of it and 1600 just below.
    Graphics::fillRect(0, 0, 1, 1, 0x10, 0x20, 0x30);
    const std::uint32_t* buffer = Graphics::getScreenBuffer();
    EXPECT_EQ(buffer[0], 0xFF102030u);
    EXPECT_EQ(buffer[801], 0xFF102030u);
    EXPECT_NE(buffer[2], 0xFF102030u);
    EXPECT_NE(buffer[1600], 0xFF102030u);
    // The last pixel of the buffer, at index 599 x 800 + 799 = 479999.
    Graphics::setPixel(799, 599, 1, 2, 3);
    std::uint8_t r = 0, g = 0, b = 0;
    Graphics::getPixel(799, 599, &r, &g, &b);
    EXPECT_EQ(buffer[800 * 600 - 1], 0xFF010203u);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
}

TEST_F(Screen, SixteenBitDisplaysChooseTheirLayoutByMasks)
{
    struct Case { sPixelFormat format; Graphics::PixelLayout16 layout; const char* line; };
    const Case cases[] = {
        {MakeRgbFormat(16, 0xF800, 0x07C0, 0x003F), Graphics::LAYOUT_556,
         "Setting 16-bit pixel format to Red: 0xf800, Green: 0x07c0, Blue: 0x003f, MODE: 556\n"},
        {kFormatXrgb1555, Graphics::LAYOUT_555,
         "Setting 16-bit pixel format to Red: 0x7c00, Green: 0x03e0, Blue: 0x001f, MODE: 555\n"},
        {kFormatRgb565, Graphics::LAYOUT_565,
         "Setting 16-bit pixel format to Red: 0xf800, Green: 0x07e0, Blue: 0x001f, MODE: 565\n"},
    };
    std::string expectedLog;
    // Each case differs from the one before, so a layout kept from the previous set-up would be
    // noticed.
    for (const Case& c : cases) {
        SetDesktop(c.format);
        Graphics::initScreenBuffer();
        EXPECT_EQ(Graphics::gPixelLayout16, c.layout);
        EXPECT_EQ(Graphics::getScreenDepth(), 16);
        expectedLog = c.line;
    }
    EXPECT_NE(Log().find(expectedLog), std::string::npos);
    // Accepted formats must not ask for the window to be closed.
    EXPECT_EQ(window.destroyRequests, 0);
}

TEST_F(Screen, UnsupportedFormatsAreLoggedAndCloseTheProgram)
{
    struct Case { sPixelFormat format; const char* error; };
    // The 32-bit and 24-bit cases have red and blue swapped, so the bit count alone is not enough.
    // The 15-bit one has the masks of 555 and is refused for its bit count.
    const Case cases[] = {
        {MakeRgbFormat(16, 0x001F, 0x07E0, 0xF800),
         "Unsupported 16-bit pixel format.\n\nMasks:\n   Red:   0x001f\n   Green: 0x07e0\n   Blue:  0xf800\n"},
        {MakeRgbFormat(32, 0x000000FF, 0x0000FF00, 0x00FF0000), "Unsupported color mode: 32-bit.\n"},
        {MakeRgbFormat(24, 0x000000FF, 0x0000FF00, 0x00FF0000), "Unsupported color mode: 24-bit.\n"},
        {MakeRgbFormat(15, 0x7C00, 0x03E0, 0x001F), "Unsupported color mode: 15-bit.\n"},
    };
    int destroyRequests = 0;
    std::vector<std::string> errors;
    for (const Case& c : cases) {
        SetDesktop(c.format);
        Graphics::initScreenBuffer();
        // Each refused set-up adds exactly one request to close the window, so the expected count
        // grows with the cases.
        EXPECT_EQ(window.destroyRequests, ++destroyRequests) << c.error;
        errors.push_back(c.error);
        // Nothing is converted into a layout the conversion does not write.
        Graphics::addDirtyRect({0, 0, 10, 10});
        // The rectangle was added first because a blit with an empty dirty list would copy nothing
        // in any case.
        const int before = BltFasts();
        Graphics::blitScreenBuffer();
        EXPECT_EQ(BltFasts(), before);
    }
    const std::string log = Log();
    for (const auto& error : errors)
        EXPECT_NE(log.find(error), std::string::npos) << error;
}

TEST_F(Screen, TwentyFourBitRgbIsAccepted)
{
    SetDesktop(kFormatRgb888);
    Graphics::initScreenBuffer();
    EXPECT_EQ(Graphics::getScreenDepth(), 24);
    EXPECT_EQ(window.destroyRequests, 0);
    Graphics::fillRect(0, 0, 3, 0, 0xAB, 0xCD, 0xEF);
    // The rectangle has a width and a height where fillRect has a second corner: x from 0 to 3
    // there is a width of 4 here.
    Graphics::addDirtyRect({0, 0, 4, 1});
    Graphics::blitScreenBuffer();
    // A 24-bit back buffer has no room for alpha, so only the colour comes back.
    EXPECT_EQ(BackBufferPixel(3, 0), 0xABCDEFu);
}

TEST_F(Screen, CleanFrameKeepsTheBackBufferAndStillPresents)
{
    // Without 3D the back buffer is not redrawn from scratch each frame, so a frame with nothing
    // dirty needs no copy.
    host.no3d = true;
    Graphics::initScreenBuffer();
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    EXPECT_EQ(BltFasts(), 0);
    EXPECT_EQ(backend.presents, 1);
    // A dirty frame converts the whole buffer, not only the dirty part.
    Graphics::fillRect(700, 500, 700, 500, 0x11, 0x22, 0x33);
    // The marked area leaves out the pixel at (700, 500), so finding that pixel in the back buffer
    // proves that the whole picture was converted.
    Graphics::addDirtyRect({0, 0, 1, 1});
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    EXPECT_EQ(BltFasts(), 1);
    EXPECT_EQ(BackBufferPixel(700, 500), 0xFF112233u);
    EXPECT_EQ(BackBufferPixel(0, 0), 0xFF195802u);
    EXPECT_EQ(Graphics::getDirtyRects().count(), 0);
}

TEST_F(Screen, FailedLockSkipsTheConversionAndKeepsTheDirtyList)
{
    host.no3d = true;
    Graphics::initScreenBuffer();
    Graphics::addDirtyRect({0, 0, 5, 5});
    // Arms a single failure: the last blit below succeeds without anything being switched off.
    backend.Fail(eDisplayCall::Lock, DDERR_SURFACELOST);
    Graphics::blitScreenBuffer();
    // The rectangle must stay listed, or the change would not be shown by the next blit that gets
    // its lock.
    EXPECT_EQ(Graphics::getDirtyRects().count(), 1);
    backend.Fail(eDisplayCall::Lock, DDERR_CANTCREATEDC);
    Graphics::blitScreenBuffer();
    EXPECT_EQ(BltFasts(), 0);
    Graphics::blitScreenBuffer();
    EXPECT_EQ(BltFasts(), 1);
    EXPECT_EQ(Graphics::getDirtyRects().count(), 0);
    // Compared as one piece, so the order and the exact spelling count. The second code adds a
    // line of its own; the first does not.
    EXPECT_NE(Log().find("Graphics::blitScreenBufer - CSurface::() returned 0x887601C2 - DDERR_SURFACELOST\n"
                         "Graphics::blitScreenBufer - CSurface::() returned 0x88760249 - DDERR_CANTCREATEDC\n"
                         "Lock() can't create dc\n"),
              std::string::npos);
}

TEST_F(Screen, FramePhaseMovesOnlyFromTwoDToThreeD)
{
    Graphics::initScreenBuffer();
    ASSERT_TRUE(Graphics::is3D());
    // Gives the move to 3D something to convert.
    Graphics::addDirtyRect({0, 0, 5, 5});
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    struct Step { int request; int phase; };
    // Each step is a request and the phase expected after it. From phase 0, the requests 0 and 2
    // change nothing and -1 moves on to 1; from 1, not even a request for 0 leads back.
    for (const Step step : {Step{0, 0}, Step{2, 0}, Step{-1, 1}, Step{1, 1}, Step{-1, 1}, Step{0, 1}}) {
        Graphics::advanceFramePhase(step.request);
        EXPECT_EQ(Graphics::getFramePhase(), step.phase) << step.request;
    }
    EXPECT_EQ(BltFasts(), 1);  // the move to 3D put the 2D picture underneath
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    EXPECT_EQ(BltFasts(), 1);  // already converted in this frame
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    // A new frame starts again in the 2D phase.
    EXPECT_EQ(Graphics::getFramePhase(), 0);
}

TEST_F(Screen, TwoDFramePhaseConvertsNothingEarly)
{
    host.no3d = true;
    Graphics::initScreenBuffer();
    Graphics::addDirtyRect({0, 0, 5, 5});
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    Graphics::advanceFramePhase(-1);
    EXPECT_EQ(Graphics::getFramePhase(), 1);
    // The phase moves on as it does with 3D, but no 3D drawing needs the picture underneath, so
    // nothing is copied at this point.
    EXPECT_EQ(BltFasts(), 0);
}

TEST_F(Screen, BeginFrameClearsThenBeginsTheScene)
{
    Graphics::initScreenBuffer();
    // Drops the calls recorded during the set-up, so that the whole list can be compared.
    backend.calls.clear();
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"Clear 0x000000FF", "BeginScene"}));
    // Finishes the open frame before the next beginFrame is tried.
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    backend.calls.clear();
    backend.Fail(eDisplayCall::Clear, DDERR_SURFACELOST);
    EXPECT_EQ(Graphics::beginFrame(), DDERR_SURFACELOST);
    // After a failed clear the scene is not begun, and the caller gets the code of the clear.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"Clear 0x000000FF"}));
}

TEST_F(Screen, FrameRateTextIsDrawnAndCopiedOntoTheBackBuffer)
{
    host.no3d = true;
    Graphics::initScreenBuffer();
    // A flat grey that is neither yellow nor black, so the counts below come from the text surface
    // alone.
    Graphics::fillRect(0, 0, 799, 599, 0x20, 0x20, 0x20);
    Graphics::addDirtyRect(Graphics::getScreenRect());
    ASSERT_FALSE(Graphics::isFrameRateShown());
    Graphics::toggleFrameRateDisplay();
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    // Switched off again because the setting belongs to the program and not to the fixture; the
    // check above expects it off at the start.
    Graphics::toggleFrameRateDisplay();
    // One copy for the converted picture and a second one for the text on top of it.
    EXPECT_EQ(BltFasts(), 2);
    // "60 FPS" in yellow on black within the 72x12 surface at the top left; the rest is the picture.
    int yellow = 0, black = 0;
    // Six characters in 36 columns make 6 columns each, and the area counted has 36 x 12 = 432
    // pixels.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 36; ++x) {
            const std::uint32_t pixel = BackBufferPixel(x, y) & 0xFFFFFF;
            yellow += pixel == 0xFFFF00;
            black += pixel == 0;
        }
    // Loose limits, so that the exact shape of the letters is not fixed by the test.
    EXPECT_GT(yellow, 20);
    EXPECT_GT(black, 200);
    EXPECT_EQ(BackBufferPixel(40, 5) & 0xFFFFFF, 0u);       // blank cells of the surface
    EXPECT_EQ(BackBufferPixel(72, 5) & 0xFFFFFF, 0x202020u);  // beside the surface
    EXPECT_EQ(BackBufferPixel(5, 12) & 0xFFFFFF, 0x202020u);  // below it
}

TEST_F(Screen, AfterAFlipTheLastConversionIsCopiedAgain)
{
    host.no3d = true;
    Graphics::initScreenBuffer();
    // Passing false asks for full screen, and true, further down, for the window.
    Graphics::setDisplayMode(false);
    EXPECT_EQ(window.frames.back(), eWindowFrame::Popup);
    ASSERT_TRUE(Graphics::getDisplay()->IsFullScreen());
    // New surfaces hold no picture, so the first frame converts the whole buffer.
    EXPECT_EQ(Graphics::getDirtyRects().rects, (std::vector<sRect>{{0, 0, 800, 600}}));
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    EXPECT_EQ(backend.calls.back(), "Flip");
    EXPECT_EQ(BltFasts(), 1);
    // The flip left the frame before last in the back buffer: a clean frame copies the conversion again.
    Graphics::getScreenBuffer()[0] = 0xFF00FF00;
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    EXPECT_EQ(BltFasts(), 2);
    // The buffer was changed without marking it dirty, so green here would mean a new conversion.
    // The old pattern shows that only the earlier result was copied.
    EXPECT_EQ(BackBufferPixel(0, 0), 0xFF195802u);  // not converted again

    Graphics::setDisplayMode(true);
    EXPECT_EQ(window.movedTo, (std::vector<sDisplayRect>{window.frame}));  // back where it was
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    // Taken after one complete frame, because the switch makes new surfaces and the first frame in
    // the window may have to fill them.
    const int afterSwitch = BltFasts();
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    EXPECT_EQ(BltFasts(), afterSwitch);  // a window's back buffer keeps its picture
    ASSERT_EQ(Graphics::restoreSurfaces(), S_OK);
    // Restored surfaces get their memory back but not their contents, so the whole screen is
    // marked for conversion.
    EXPECT_EQ(Graphics::getDirtyRects().rects, (std::vector<sRect>{{0, 0, 800, 600}}));
}

TEST_F(Screen, EveryThreeDFrameHasTheTwoDPictureUnderneath)
{
    Graphics::initScreenBuffer();
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    EXPECT_EQ(BltFasts(), 0);  // nothing was ever converted
    // Marked once for all three frames: the first converts the picture, and the later ones copy
    // that result again although nothing new is dirty.
    Graphics::addDirtyRect({0, 0, 1, 1});
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_EQ(Graphics::beginFrame(), S_OK);  // clears the back buffer
        Graphics::advanceFramePhase(-1);
        ASSERT_EQ(Graphics::presentFrame(), S_OK);
        // One copy per frame: once the move to 3D has made it, presentFrame does not repeat it.
        EXPECT_EQ(BltFasts(), frame);
    }
}

TEST_F(Screen, LostSurfacesAreRestoredAndTheCodeReturned)
{
    Graphics::initScreenBuffer();
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    // Lost in the middle of a frame, so that presentFrame is the call that meets the loss. It only
    // returns the code; restoring is a separate step for the caller.
    backend.LoseAllSurfaces();
    EXPECT_EQ(Graphics::presentFrame(), DDERR_SURFACELOST);
    EXPECT_EQ(Graphics::restoreSurfaces(), S_OK);
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    EXPECT_EQ(Graphics::presentFrame(), S_OK);
    backend.Fail(eDisplayCall::RestoreAllSurfaces, E_FAIL);
    EXPECT_EQ(Graphics::restoreSurfaces(), E_FAIL);
}

TEST_F(Screen, CooperativeLevelComesFromTheDriver)
{
    Graphics::initScreenBuffer();
    EXPECT_EQ(Graphics::testCooperativeLevel(), S_OK);
    backend.cooperativeLevel = DDERR_WRONGMODE;
    EXPECT_EQ(Graphics::testCooperativeLevel(), DDERR_WRONGMODE);
    // Without a display there is no driver to ask, so the query gives E_POINTER.
    Graphics::shutdown();
    EXPECT_EQ(Graphics::getDisplay(), nullptr);
    EXPECT_EQ(Graphics::testCooperativeLevel(), E_POINTER);
}

TEST_F(Screen, SurfaceFailuresOfTheSetUpThrowTheirMessages)
{
    // The back buffer is the first other surface, the frame-rate surface the second, the screen the third.
    backend.Fail(eDisplayCall::CreateSurface, E_OUTOFMEMORY, 1, 1);
    const auto setUp = [] { Graphics::initScreenBuffer(); };
    // The last argument of Fail is the number of surfaces let through first: 1 passes the back
    // buffer and stops at the frame-rate surface, 2 stops at the screen. Only the start of each
    // message is compared.
    EXPECT_TRUE(StartsWith(ThrownMessage(setUp), "Unable to create FPS display surface."));
    backend.Fail(eDisplayCall::CreateSurface, E_OUTOFMEMORY, 1, 2);
    EXPECT_TRUE(StartsWith(ThrownMessage(setUp), "Unable to create screen buffer."));
    // After two broken set-ups a third one must succeed, so a failure may leave nothing behind
    // that blocks the next attempt.
    EXPECT_EQ(ThrownMessage(setUp), "");
}
}
