/*
 * Checks the GIF reader against files built in memory, so no sample images are needed. A test
 * fills an sFile, GifTest::Encode turns it into bytes, and Decode or DecodeMask runs a new
 * cGifReader over them. The wanted pixels are worked out separately from the same indices and
 * palette. Later tests pass hand-packed codes, cut files and randomly damaged bytes, where the
 * reader must refuse the file or stop early.
 */
#include "Graphics/GifReader.h"

#include "Graphics/GifTestEncoder.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using GifTest::sFile;
using GifTest::sImage;

struct sDecoded
{
    std::vector<std::uint32_t> pixels;  // empty when the reader gave null
    int width = 0;
    int height = 0;
    bool transparent = false;
    int frames = 0;
};

// A null result leaves pixels empty, which is how the tests below recognise a refused file.
sDecoded Decode(const std::string& bytes)
{
    sDecoded result;
    std::FILE* stream = GifTest::OpenMemory(bytes);
    cGifReader reader;
    auto pixels = reader.Read(stream, result.width, result.height, result.transparent, result.frames);
    std::fclose(stream);
    // The copy trusts the width and height set by Read, so it touches every pixel the reader
    // claims to have returned.
    if (pixels)
        result.pixels.assign(pixels.get(), pixels.get() + std::size_t(result.width) * result.height);
    return result;
}

// Returns an empty vector when the reader gives null; width and height are whatever ReadMask left
// in them.
std::vector<std::uint8_t> DecodeMask(const std::string& bytes, int& width, int& height)
{
    std::FILE* stream = GifTest::OpenMemory(bytes);
    cGifReader reader;
    int frames = 0;
    auto mask = reader.ReadMask(stream, width, height, frames);
    std::fclose(stream);
    if (!mask)
        return {};
    return {mask.get(), mask.get() + std::size_t(width) * height};
}

// Entry 0 is 0x102030 and entry 1 is 0x112335. The step is odd, so no two of the 256 entries are
// equal even after the mask wraps them (from entry 238 on), and a wrong index shows as a wrong
// colour.
std::vector<std::uint32_t> Palette(int entries)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(std::uint32_t(i * 0x010305 + 0x102030) & 0xFFFFFF);
    return palette;
}

// In each group of seven the first three values are random and the other four repeat the third,
// giving at least five equal in a row. The fixed seed makes every run use the same data.
std::vector<std::uint8_t> Pattern(std::size_t count, int colours, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> indices(count);
    for (std::size_t i = 0; i < count; ++i)  // runs of equal values so strings grow long
        indices[i] = i % 7 < 3 ? std::uint8_t(random() % unsigned(colours)) : indices[i ? i - 1 : 0];
    return indices;
}

// Places the image at 0, 0 with default options; indices must hold width * height values unless
// the test supplies rawData.
sImage Whole(int width, int height, std::vector<std::uint8_t> indices)
{
    sImage image;
    image.width = width;
    image.height = height;
    image.indices = std::move(indices);
    return image;
}

// A transparent pixel keeps its colour and loses only its alpha. The default of -1 equals no 8-bit
// index, so every pixel is then opaque.
std::vector<std::uint32_t> Expected(const std::vector<std::uint8_t>& indices, const std::vector<std::uint32_t>& palette,
                                    int transparent = -1)
{
    std::vector<std::uint32_t> pixels;
    for (const std::uint8_t index : indices)
        pixels.push_back(palette[index] | (index == transparent ? 0 : 0xFF000000u));
    return pixels;
}

TEST(GifReader, WithoutGlobalTableIndicesAreGreyLevels)
{
    // With no palette the 4 is the size field, which also makes the minimum code size 4, just
    // enough for indices 0 to 15. Index 7 must come back as 0xFF070707.
    sFile file{4, 4, {}, 4, {}};
    std::vector<std::uint8_t> indices(16);
    for (int i = 0; i < 16; ++i)
        indices[std::size_t(i)] = std::uint8_t(i);
    file.images.push_back(Whole(4, 4, indices));
    const sDecoded decoded = Decode(GifTest::Encode(file));
    ASSERT_EQ(decoded.pixels.size(), 16u);
    EXPECT_EQ(decoded.width, 4);
    EXPECT_EQ(decoded.frames, 1);
    EXPECT_FALSE(decoded.transparent);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(decoded.pixels[std::size_t(i)], 0xFF000000u | std::uint32_t(i) * 0x010101u);
}

TEST(GifReader, GoldenDecodes)
{
    const auto palette = Palette(256);
    struct sCase
    {
        const char* what;
        sFile file;
        std::vector<std::uint32_t> expected;
        bool transparent;
    };
    std::vector<sCase> cases;
    {
        sFile file{8, 3, Palette(16), 8, {Whole(8, 3, Pattern(24, 16, 1))}};
        file.images[0].transparentIndex = 5;
        cases.push_back({"transparent index keeps its colour with alpha 0", file,
                         Expected(file.images[0].indices, Palette(16), 5), true});
    }
    {
        // Indices are given top row first and Encode puts them into pass order itself, so the
        // expected pixels need no reordering.
        sFile file{5, 10, Palette(8), 8, {Whole(5, 10, Pattern(50, 8, 2))}};
        file.images[0].interlaced = true;
        cases.push_back({"interlaced rows land in their places", file, Expected(file.images[0].indices, Palette(8)),
                         false});
    }
    {
        // The indices run up to 15 but the global table has only 4 entries, so a reader that
        // ignored the local table could not give these colours.
        sFile file{6, 6, Palette(4), 8, {Whole(6, 6, Pattern(36, 16, 3))}};
        std::vector<std::uint32_t> local(256);
        for (int i = 0; i < 256; ++i)
            local[std::size_t(i)] = 0xFFFFFF - palette[std::size_t(i)];
        file.images[0].localPalette = local;
        cases.push_back({"a local table replaces the global one", file, Expected(file.images[0].indices, local),
                         false});
    }
    {
        sFile file{4, 2, Palette(4), 8, {Whole(4, 2, Pattern(8, 4, 4)), Whole(4, 2, Pattern(8, 4, 5))}};
        cases.push_back({"only the first of two images", file, Expected(file.images[0].indices, Palette(4)), false});
    }
    {
        sFile file{256, 256, palette, 8, {Whole(256, 256, Pattern(65536, 256, 6))}};
        cases.push_back({"codes grow to 12 bits and the table restarts when full", file,
                         Expected(file.images[0].indices, palette), false});
    }
    {
        // With clearWhenFull off the writer adds no entry past code 4095 and sends no further
        // clear, so the reader must keep its old table to the end.
        sFile file{200, 200, palette, 8, {Whole(200, 200, Pattern(40000, 256, 7))}};
        file.images[0].lzw.clearWhenFull = false;
        cases.push_back({"a full table keeps 12-bit codes without new entries", file,
                         Expected(file.images[0].indices, palette), false});
    }
    {
        sFile file{64, 64, Palette(32), 8, {Whole(64, 64, Pattern(4096, 32, 8))}};
        file.images[0].lzw.clearAfterCodes = 100;
        cases.push_back({"clears in mid-stream", file, Expected(file.images[0].indices, Palette(32)), false});
    }
    {
        // Without the clear the first code is already a literal, so the reader must start with its
        // table and code size set up.
        sFile file{3, 3, Palette(4), 8, {Whole(3, 3, {0, 1, 2, 3, 0, 1, 2, 3, 0})}};
        file.images[0].lzw.leadingClear = false;
        cases.push_back({"a stream may start without a clear", file, Expected(file.images[0].indices, Palette(4)),
                         false});
    }
    {
        // Codes start at 2 bits here, with clear 2 and end 3. No pair of pixels repeats, so they
        // go out as the literals 1, 0, 0, 1.
        sFile file{2, 2, Palette(2), 8, {Whole(2, 2, {1, 0, 0, 1})}};
        file.images[0].minimumCodeSize = 1;
        cases.push_back({"a minimum code size of 1", file, Expected(file.images[0].indices, Palette(2)), false});
    }
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        const sDecoded decoded = Decode(GifTest::Encode(c.file));
        EXPECT_EQ(decoded.width, c.file.width);
        EXPECT_EQ(decoded.height, c.file.height);
        // One frame is expected even for the file with two images.
        EXPECT_EQ(decoded.frames, 1);
        EXPECT_EQ(decoded.transparent, c.transparent);
        EXPECT_TRUE(decoded.pixels == c.expected);
    }
}

TEST(GifReader, InterlacedRowOrderOfTenRows)
{
    // Each row holds its own number; stored in pass order they must come back 0..9.
    sImage image = Whole(1, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    image.interlaced = true;
    // The writer's row order is checked on its own first, so that a failure below points to the
    // reader.
    EXPECT_EQ(GifTest::InterlaceRows(image), (std::vector<std::uint8_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    const sDecoded decoded = Decode(GifTest::Encode({1, 10, {}, 4, {image}}));
    ASSERT_EQ(decoded.pixels.size(), 10u);
    for (std::uint32_t row = 0; row < 10; ++row)
        EXPECT_EQ(decoded.pixels[row] & 0xFF, row);
}

TEST(GifReader, MaskModeGivesTheGreyOfEachEntry)
{
    // The mask value is the mean of the three channels: 0xFF0000 gives 255 / 3 = 85 and 0x102030
    // gives (16 + 32 + 48) / 3 = 32.
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x102030, 0xFFFFFF};
    sFile file{4, 1, palette, 8, {Whole(4, 1, {0, 1, 2, 3})}};
    file.images[0].transparentIndex = 3;  // no effect on masks
    int width = 0, height = 0;
    EXPECT_EQ(DecodeMask(GifTest::Encode(file), width, height), (std::vector<std::uint8_t>{0, 85, 32, 255}));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 1);
}

TEST(GifReader, ImagePlacedOnTheLogicalScreenAndClipped)
{
    // At column 2, row 1 of a 4 by 2 screen only the first two pixels of the upper row fit; the
    // third column and the row of 2s are cut off. Pixels outside the image stay 0, with alpha 0,
    // and do not take palette entry 0, which would be 0xFF000000.
    sImage image = Whole(3, 2, {1, 1, 1, 2, 2, 2});
    image.left = 2;
    image.top = 1;
    const sDecoded decoded = Decode(GifTest::Encode({4, 2, {0, 0x111111, 0x222222}, 8, {image}}));
    EXPECT_EQ(decoded.pixels, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0xFF111111, 0xFF111111}));
}

TEST(GifReader, AnInterlacedImageWithoutColumnsLeavesTheScreenBlank)
{
    // With no columns the data holds just a clear and an end code, yet the 6400 rows run far past
    // the two rows of the screen.
    sImage image = Whole(0, 6400, {});
    image.interlaced = true;
    const sDecoded decoded = Decode(GifTest::Encode({4, 2, Palette(4), 8, {image}}));
    EXPECT_EQ(decoded.pixels, std::vector<std::uint32_t>(8, 0));
}

TEST(GifReader, RefusedFiles)
{
    const std::string good = GifTest::Encode({2, 2, Palette(4), 8, {Whole(2, 2, {0, 1, 2, 3})}});
    EXPECT_FALSE(Decode(good).pixels.empty());
    std::string notGif = good;
    notGif[1] = 'X';
    EXPECT_TRUE(Decode(notGif).pixels.empty());
    std::string onlyTwoLettersChecked = good;
    onlyTwoLettersChecked[2] = 'X';
    EXPECT_FALSE(Decode(onlyTwoLettersChecked).pixels.empty());

    // Sizes of 0 and above 8 are refused; at 12 the clear code would be 4096, which does not fit
    // in 12 bits. The raw byte keeps EncodeLzw from running at these sizes.
    for (const int minimum : {0, 9, 12, 15}) {
        sImage image = Whole(2, 2, {0, 1, 2, 3});
        image.minimumCodeSize = minimum;
        image.rawData = {0x00};
        EXPECT_TRUE(Decode(GifTest::Encode({2, 2, Palette(4), 8, {image}})).pixels.empty()) << minimum;
    }
    EXPECT_TRUE(Decode(GifTest::Encode({2, 2, Palette(4), 8, {}})).pixels.empty());  // no image
    EXPECT_TRUE(Decode(GifTest::Encode({0, 0, Palette(4), 8, {Whole(0, 0, {})}})).pixels.empty());
}

TEST(GifReader, BrokenCodeStreamsStopWithoutReadingOrWritingBeyond)
{
    // Minimum code size 2: clear 4, end 5, first free 6, codes of 3 bits.
    struct sCase
    {
        const char* what;
        std::vector<std::pair<int, int>> codes;
        std::vector<std::uint8_t> expected;  // 2x2 indices; unwritten pixels 0
    };
    // The first code after a clear makes no entry, so in the first case 6 is still the next free
    // code and 7 ends the decoding. In the third, 6 is the code being made: the previous string 3
    // plus its first byte, so 3, 3. In the fourth, codes 2 and 3 make entries 6 and 7, which
    // raises the size to 4 bits; 6 then means 1, 2, but only one pixel is left and takes the 1.
    const sCase cases[] = {
        {"a code beyond the next free one", {{4, 3}, {1, 3}, {7, 3}, {2, 3}}, {1, 0, 0, 0}},
        {"a first code that is not a literal", {{4, 3}, {6, 3}, {1, 3}}, {0, 0, 0, 0}},
        {"the code being made stands for the previous string and its first byte", {{4, 3}, {3, 3}, {6, 3}, {5, 3}},
         {3, 3, 3, 0}},
        {"a string longer than the pixels left keeps its first bytes", {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {6, 4}},
         {1, 2, 3, 1}},
        {"data ending without an end code", {{4, 3}, {1, 3}}, {1, 0, 0, 0}},
    };
    // The low byte of each entry equals its index, so masking with 0xFF below gives the index
    // back.
    const std::vector<std::uint32_t> grey = {0x000000, 0x010101, 0x020202, 0x030303};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        sImage image = Whole(2, 2, {});
        image.minimumCodeSize = 2;
        image.rawData = GifTest::PackCodes(c.codes);
        const sDecoded decoded = Decode(GifTest::Encode({2, 2, grey, 8, {image}}));
        ASSERT_EQ(decoded.pixels.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(decoded.pixels[i] & 0xFF, c.expected[i]) << i;
    }
}

TEST(GifReader, TruncatedAndDamagedFilesNeverCrash)
{
    sFile file{40, 30, Palette(64), 8, {Whole(40, 30, Pattern(1200, 64, 9))}};
    file.images[0].transparentIndex = 3;
    file.images[0].interlaced = true;
    const std::string good = GifTest::Encode(file);
    // Cuts the file at every length. fmemopen may refuse a size of zero, so the shortest cut keeps
    // one byte.
    for (std::size_t length = 1; length < good.size(); ++length) {
        const sDecoded decoded = Decode(good.substr(0, length));
        if (!decoded.pixels.empty()) {
            // A cut file is either refused or returned at the full 40 by 30 pixels.
            EXPECT_EQ(decoded.pixels.size(), 1200u) << length;
        }
    }
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(42);
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = good;
        for (int flips = 0; flips < 4; ++flips)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        const sDecoded decoded = Decode(damaged);
        if (!decoded.pixels.empty()) {
            // Damage can hit the size words in the header, so the count is compared with the size
            // reported, not with 1200.
            EXPECT_EQ(decoded.pixels.size(), std::size_t(decoded.width) * decoded.height);
        }
    }
}
}
