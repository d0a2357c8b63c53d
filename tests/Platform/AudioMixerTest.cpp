/*
 * Drives the mixer by hand, without an audio device, so a voice's length can be counted in exact
 * output frames. Tests add a voice, give it a constant sound, start it and then pull frames
 * through Mix or FramesUntilDone. The mixer's 44100 Hz output is the measure for the rates: a
 * sound at that rate lasts as many output frames as it holds.
 */
#include "Platform/AudioMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Platform::cAudioMixer;
using Platform::SAMPLE_DONE;
using Platform::SAMPLE_PLAYING;
using Platform::sPcmSound;

namespace
{
// With one constant value the expected output does not depend on the position in the sound. The
// sample count is frames times channels.
std::shared_ptr<const sPcmSound> Constant(int rate, std::size_t frames, std::int16_t value, int channels = 1)
{
    auto pcm = std::make_shared<sPcmSound>();
    pcm->rate = rate;
    pcm->channels = channels;
    pcm->samples.assign(frames * static_cast<std::size_t>(channels), value);
    return pcm;
}

class AudioMixerTest : public testing::Test
{
protected:
    // Mixes one frame at a time and counts the frames until the voice is done (at most `limit`).
    int FramesUntilDone(int voice, int limit = 100000)
    {
        // One output frame is a left and a right sample, whatever the sound's channel count.
        std::int16_t frame[2];
        for (int n = 1; n <= limit; ++n) {
            mixer.Mix(frame, 1);
            // Checked after mixing, so the count includes the frame that finished the voice.
            if (mixer.GetStatus(voice) == SAMPLE_DONE)
                return n;
        }
        return -1;
    }

    std::vector<std::int16_t> Mix(std::size_t frames)
    {
        std::vector<std::int16_t> out(frames * 2);
        mixer.Mix(out.data(), frames);
        return out;
    }

    cAudioMixer mixer{44100};
};

TEST_F(AudioMixerTest, FreshVoiceIsDoneAndSilent)
{
    const int voice = mixer.AddVoice();
    EXPECT_EQ(mixer.GetStatus(voice), SAMPLE_DONE);
    mixer.Start(voice);  // nothing to play
    EXPECT_EQ(mixer.GetStatus(voice), SAMPLE_DONE);
    EXPECT_EQ(Mix(4), std::vector<std::int16_t>(8, 0));
}

TEST_F(AudioMixerTest, VoiceEndsAtItsEnd)
{
    const int voice = mixer.AddVoice();
    ASSERT_TRUE(mixer.SetSound(voice, Constant(44100, 100, 1000)));
    mixer.Start(voice);
    EXPECT_EQ(mixer.GetStatus(voice), SAMPLE_PLAYING);
    EXPECT_EQ(FramesUntilDone(voice), 100);
}

TEST_F(AudioMixerTest, LoopCountsAndRates)
{
    struct sCase
    {
        int loopCount;
        int rate;
        int expectedFrames;
    };
    // The length is 100 * loops * 44100 / rate: two passes at 88200 take 100 frames, one pass at
    // 22050 takes 200.
    const sCase cases[] = {
        {1, 44100, 100}, {3, 44100, 300}, {2, 88200, 100}, {1, 88200, 50}, {1, 22050, 200},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loopCount << " rate " << c.rate);
        const int voice = mixer.AddVoice();
        mixer.SetSound(voice, Constant(44100, 100, 1000));
        mixer.SetLoopCount(voice, c.loopCount);
        // SetSound gives the voice the sound's own rate, so the case's rate is set after it.
        mixer.SetRate(voice, c.rate);
        mixer.Start(voice);
        EXPECT_EQ(FramesUntilDone(voice), c.expectedFrames);
    }
}

TEST_F(AudioMixerTest, LoopCountZeroPlaysUntilEnded)
{
    const int voice = mixer.AddVoice();
    mixer.SetSound(voice, Constant(44100, 10, 1000));
    mixer.SetLoopCount(voice, 0);
    mixer.Start(voice);
    // 5000 frames are 500 passes of the ten-frame sound, and the voice is still playing.
    EXPECT_EQ(FramesUntilDone(voice, 5000), -1);
    mixer.End(voice);
    EXPECT_EQ(mixer.GetStatus(voice), SAMPLE_DONE);
}

TEST_F(AudioMixerTest, VolumesPerSideAddUpAndClamp)
{
    const int mono = mixer.AddVoice();
    mixer.SetSound(mono, Constant(44100, 10, 10000));
    mixer.SetVolume(mono, 0.5f, 1.0f);
    mixer.Start(mono);
    EXPECT_EQ(Mix(1), (std::vector<std::int16_t>{5000, 10000}));

    const int stereo = mixer.AddVoice();
    mixer.SetSound(stereo, Constant(44100, 10, 30000, 2));
    mixer.Start(stereo);
    // The mono voice is still playing and adds to the stereo one: 30000 + 5000 on the left and
    // 30000 + 10000 on the right both pass the 16-bit limit and are held at 32767.
    EXPECT_EQ(Mix(1), (std::vector<std::int16_t>{32767, 32767}));
}

TEST_F(AudioMixerTest, ResetRestoresTheDefaults)
{
    const int voice = mixer.AddVoice();
    mixer.SetSound(voice, Constant(8000, 10, 1000));
    EXPECT_EQ(mixer.GetRate(voice), 8000);
    mixer.SetLoopCount(voice, 0);
    mixer.Start(voice);
    mixer.Reset(voice);
    EXPECT_EQ(mixer.GetStatus(voice), SAMPLE_DONE);
    EXPECT_EQ(mixer.GetRate(voice), 0);
    mixer.SetSound(voice, Constant(44100, 10, 1000));
    mixer.Start(voice);
    // Had the loop count of 0 survived the reset, the voice would not end and this would be -1.
    EXPECT_EQ(FramesUntilDone(voice), 10);  // played once again
}
}
