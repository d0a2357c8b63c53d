/*
 * Feeds JpegFile with JPEG data held in memory and checks the pixels, the reported size, the
 * message boxes and the log. Decode turns the bytes into a stream, runs the decoder and returns a
 * copy of the pixels, or an empty vector if the picture was given up. The fixture records message
 * boxes instead of showing them, which lets the tests tell a fatal libjpeg error from a quiet
 * refusal.
 */
#include "Graphics/JpegFile.h"

#include "Graphics/GifTestEncoder.h"
#include "Graphics/JpegTestEncoder.h"
#include "Graphics/LogCapture.h"
#include "Platform/MessageBox.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
class JpegFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        Platform::SetMessageBoxHandler([this](const Platform::sMessageBoxRequest& request) {
            m_boxes.push_back(request);
            return Platform::MessageBoxAnswer::Ok;
        });
    }
    void TearDown() override { Platform::SetMessageBoxHandler({}); }

    std::vector<std::uint32_t> Decode(const std::string& bytes)
    {
        std::FILE* stream = GifTest::OpenMemory(bytes);
        // Reset for each call, so that a size left from an earlier picture cannot pass for this
        // one's.
        m_width = m_height = -1;
        auto pixels = JpegFile(stream, m_width, m_height);
        // The stream is closed here whether or not decoding succeeded.
        std::fclose(stream);
        if (!pixels)
            return {};
        return {pixels.get(), pixels.get() + std::size_t(m_width) * m_height};
    }

    cLogCapture m_log;
    std::vector<Platform::sMessageBoxRequest> m_boxes;
    int m_width = -1;
    int m_height = -1;
};

// Colours may be off by 2 because JPEG is lossy; the alpha must be exactly 255.
void ExpectNear(std::uint32_t pixel, int r, int g, int b)
{
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_NEAR(int(pixel >> 16 & 0xFF), r, 2);
    EXPECT_NEAR(int(pixel >> 8 & 0xFF), g, 2);
    EXPECT_NEAR(int(pixel & 0xFF), b, 2);
}

TEST_F(JpegFileTest, ColourFilesGiveOpaqueRgb)
{
    // JPEG works in blocks of 8 rows, so a height of 10 ends inside a block and the filler rows
    // must not reach the result.
    const auto pixels = Decode(JpegTest::Flat(24, 10, 3, {200, 100, 50}));
    ASSERT_EQ(pixels.size(), 240u);
    EXPECT_EQ(m_width, 24);
    EXPECT_EQ(m_height, 10);
    for (const std::uint32_t pixel : pixels)
        ExpectNear(pixel, 200, 100, 50);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(JpegFileTest, GreyFilesCarryTheGreyInEveryChannel)
{
    std::vector<std::uint8_t> samples;
    // The step from 40 to 220 falls on a block border. Each 8x8 block is therefore flat, and the
    // edge does not blur.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            samples.push_back(std::uint8_t(y < 8 ? 40 : 220));
    const auto pixels = Decode(JpegTest::Encode(16, 16, 1, samples));
    ASSERT_EQ(pixels.size(), 256u);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t grey = pixels[i] & 0xFF;
        // Multiplying by 0x010101 repeats the grey in all three channels: 0x28 becomes 0x282828.
        EXPECT_EQ(pixels[i], 0xFF000000u | grey * 0x010101u);
        EXPECT_NEAR(int(grey), i < 128 ? 40 : 220, 2);
    }
}

TEST_F(JpegFileTest, FatalErrorShowsTheBoxAndGivesUpThePicture)
{
    EXPECT_TRUE(Decode("this is not a picture at all").empty());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, "JPEG Fatal Error");
    EXPECT_NE(m_boxes[0].text.find("Not a JPEG file"), std::string::npos);
    EXPECT_NE(m_log.Take().find("Not a JPEG file"), std::string::npos);
}

TEST_F(JpegFileTest, OtherThanOneOrThreeComponentsIsRefused)
{
    EXPECT_TRUE(Decode(JpegTest::Flat(8, 8, 4, {10, 20, 30, 40})).empty());
    // The refusal is quiet: unlike a fatal libjpeg error, it shows no box.
    EXPECT_TRUE(m_boxes.empty());
}

// A progressive file makes libjpeg build a whole-image buffer of the claimed size when decoding starts.
TEST_F(JpegFileTest, AClaimedSizeBeyondThePixelLimitIsRefusedBeforeDecoding)
{
    const std::string small = JpegTest::Encode(16, 16, 3, std::vector<std::uint8_t>(16 * 16 * 3, 90), 75, true);
    // The unchanged file decodes, so the refusals below are due to the claimed size alone.
    ASSERT_EQ(Decode(small).size(), 256u);
    // The last size is long but low, about 72 million pixels. The middle one has 4,290,250,000,
    // more than a signed 32-bit integer can hold.
    const int sizes[][2] = {{20000, 20000}, {65500, 65500}, {65500, 1100}};
    for (const auto& size : sizes)
        EXPECT_TRUE(Decode(JpegTest::WithClaimedSize(small, size[0], size[1])).empty()) << size[0] << "x" << size[1];
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(JpegFileTest, TruncatedAndDamagedFilesNeverCrash)
{
    // A fixed seed makes every run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(40 * 24 * 3);
    for (auto& sample : noise)
        sample = std::uint8_t(random());
    const std::string good = JpegTest::Encode(40, 24, 3, noise, 75);
    for (std::size_t length = 1; length < good.size(); length += 3) {
        const auto pixels = Decode(good.substr(0, length));
        if (!pixels.empty()) {
            EXPECT_EQ(pixels.size(), 960u);  // padded as libjpeg pads it
        }
    }
    for (int round = 0; round < 300; ++round) {
        std::string damaged = good;
        for (int flips = 0; flips < 3; ++flips)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        // A changed byte may lie in the header and alter the size, so no fixed pixel count can be
        // expected here.
        const auto pixels = Decode(damaged);
        if (!pixels.empty()) {
            EXPECT_EQ(pixels.size(), std::size_t(m_width) * m_height);
        }
    }
    EXPECT_FALSE(m_boxes.empty());
}
}
