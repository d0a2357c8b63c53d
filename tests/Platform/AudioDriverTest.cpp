/*
 * Reads audio files from disk and plays a sample through the SDL driver in real time. The driver
 * test walks one sample through its life: allocate, initialise, attach a file, start, finish,
 * loop, end. The mixer advances in the device callback while the test waits by polling the status.
 */
#include "Platform/AudioDriver.h"

#include "Platform/AudioTestFiles.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// Polls every 5 ms on the steady clock, which changes of the system time do not affect. Returns
// false when the limit passes first.
bool WaitUntilDone(Platform::IAudioDriver& driver, Platform::SampleHandle sample, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (driver.GetSampleStatus(sample) == Platform::SAMPLE_DONE)
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(AudioDriverTest, ReadAudioFileReadsWholeFilesOnly)
{
    cTempFolder folder;
    const std::string bytes = AudioTestFiles::ConstantWav(8000, 20);
    const auto file = Platform::ReadAudioFile(folder.Write("a.wav", bytes).string());
    ASSERT_TRUE(file);
    EXPECT_EQ(std::string(file->Bytes().begin(), file->Bytes().end()), bytes);
    ASSERT_TRUE(file->Decoded());
    EXPECT_EQ(file->Decoded()->rate, 8000);
    // A missing file and an empty path give an empty result, not a file without bytes.
    EXPECT_FALSE(Platform::ReadAudioFile((folder / "missing.wav").string()));
    EXPECT_FALSE(Platform::ReadAudioFile(""));
}

// Runs on SDL's dummy audio device, whose callback pulls the mixer in real time.
TEST(AudioDriverTest, SdlDriverPlaysASampleToItsEnd)
{
    Platform::IAudioDriver& driver = Platform::GetSdlAudioDriver();
    ASSERT_TRUE(driver.Open(44100, 16, 2));
    const Platform::SampleHandle sample = driver.AllocateSample();
    EXPECT_EQ(driver.GetSampleStatus(sample), Platform::SAMPLE_DONE);

    // An audio file object can hold bytes that are no sound; the refusal comes when it is attached
    // to a sample.
    const auto empty = std::make_shared<const Platform::cAudioFile>(std::vector<unsigned char>());
    EXPECT_FALSE(driver.SetSampleFile(sample, empty));  // not a sound
    const std::string wav = AudioTestFiles::ConstantWav(22050, 2205);  // 0.1 s
    const auto file = std::make_shared<const Platform::cAudioFile>(std::vector<unsigned char>(wav.begin(), wav.end()));
    driver.InitSample(sample);
    ASSERT_TRUE(driver.SetSampleFile(sample, file));
    // The rate is the file's own, not the 44100 the device was opened with.
    EXPECT_EQ(driver.GetSamplePlaybackRate(sample), 22050);
    driver.SetSampleVolumeLevels(sample, 0.5f, 0.5f);
    driver.StartSample(sample);
    EXPECT_EQ(driver.GetSampleStatus(sample), Platform::SAMPLE_PLAYING);
    // The limit is thirty times the sound's length, so a slow machine does not fail the test.
    EXPECT_TRUE(WaitUntilDone(driver, sample, 3000ms));

    // Released, a looping sample keeps its state; taken again, it goes on until ended.
    driver.SetSampleLoopCount(sample, 0);
    driver.StartSample(sample);
    driver.ReleaseDevice();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(driver.GetSampleStatus(sample), Platform::SAMPLE_PLAYING);
    EXPECT_TRUE(driver.ReacquireDevice());
    driver.EndSample(sample);
    EXPECT_EQ(driver.GetSampleStatus(sample), Platform::SAMPLE_DONE);
    driver.Close();
    // A closed driver hands out no samples and answers -1.
    EXPECT_EQ(driver.AllocateSample(), -1);
}
}
