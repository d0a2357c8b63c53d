/*
 * Checks that sound files in memory decode to 16-bit samples and that damaged ones give no result.
 * The bytes come from AudioTestFiles; tests then change them at fixed offsets of the WAV header,
 * which is 12 bytes of RIFF header, a 24-byte "fmt " chunk and the "data" chunk from offset 36.
 */
#include "Platform/AudioDecoder.h"

#include "Platform/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

using Platform::DecodeSoundFile;
using Platform::DecodeWav;

namespace
{
// Goes through the entry point that takes WAV and MP3 alike, so these tests also cover the choice
// between the formats.
std::optional<Platform::sPcmSound> Decode(const std::string& bytes)
{
    return DecodeSoundFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(AudioDecoderTest, WavSamplesOfEachLayout)
{
    struct sCase
    {
        int channels;
        int bits;
        std::vector<int> written;
        std::vector<std::int16_t> decoded;
    };
    // 8-bit samples are stored as value + 128 and come back scaled by 256, so 127 becomes 32512
    // and not 32767. 16-bit samples come back unchanged.
    const sCase cases[] = {
        {1, 8, {-128, 0, 127}, {-32768, 0, 32512}},
        {2, 8, {-1, 1}, {-256, 256}},
        {1, 16, {-32768, 5, 32767}, {-32768, 5, 32767}},
        {2, 16, {100, -100, 200, -200}, {100, -100, 200, -200}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        const auto pcm = Decode(AudioTestFiles::Wav(22050, c.channels, c.bits, c.written));
        ASSERT_TRUE(pcm);
        EXPECT_EQ(pcm->rate, 22050);
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->samples, c.decoded);
    }
}

TEST(AudioDecoderTest, SkipsOtherChunksAndKeepsWhatATruncatedDataChunkHolds)
{
    std::string wav = AudioTestFiles::Wav(8000, 1, 16, {1, 2, 3, 4});
    // A "LIST" chunk of odd length (padded) between "fmt " and "data".
    const std::string list = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + '\0';
    wav.insert(36, list);
    // Removes the last sample, 4: the data size still says 8 bytes but 6 remain, enough for three
    // samples.
    wav.resize(wav.size() - 2);  // the data chunk now claims more than the file holds
    const auto pcm = Decode(wav);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->samples, (std::vector<std::int16_t>{1, 2, 3}));
}

TEST(AudioDecoderTest, RejectsDamagedOrUnsupportedWav)
{
    const std::string good = AudioTestFiles::Wav(8000, 1, 16, {1, 2});
    std::string compressed = good;
    compressed[20] = 2;  // not PCM
    std::string threeChannels = good;
    threeChannels[22] = 3;
    std::string zeroRate = good;
    zeroRate.replace(24, 4, std::string(4, '\0'));
    std::string noData = good.substr(0, 36);
    // Moves the 24-byte format chunk behind the data, which then arrives before its layout is
    // known.
    std::string dataBeforeFormat = good.substr(0, 12) + good.substr(36) + good.substr(12, 24);
    // Calls the WAV decoder directly, so no other format can accept the bytes.
    for (const std::string& bytes : {compressed, threeChannels, zeroRate, noData, dataBeforeFormat, good.substr(0, 12)})
        EXPECT_FALSE(DecodeWav(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

TEST(AudioDecoderTest, Mp3FramesDecodeThroughTheLibrary)
{
    const auto pcm = Decode(AudioTestFiles::SilentMp3(12));
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 44100);
    EXPECT_EQ(pcm->channels, 1);
    // Twelve frames hold 12 * 1152 = 13824 samples. Asking for just eight, 9216, leaves room for
    // frames the decoder drops.
    EXPECT_GE(pcm->Frames(), 1152u * 8);
    EXPECT_TRUE(std::all_of(pcm->samples.begin(), pcm->samples.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(AudioDecoderTest, NoiseAndEmptyFilesGiveNothing)
{
    EXPECT_FALSE(Decode(""));
    EXPECT_FALSE(Decode("this is not a sound file at all"));
}
}
