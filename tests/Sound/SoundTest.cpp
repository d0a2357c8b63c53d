/*
 * Checks the sound layer against a driver that only records: which channel a sound gets and when
 * it is refused, its rate, loops and volume, and what music, stopping, shutdown and activation do
 * to playing channels. The fixture points the resource root at a temporary folder and opens the
 * layer on the recording driver. MakeSound writes a file and loads it, Play starts it and moves
 * the clock on, and Channel gives the driver's record, since channel numbers and sample handles
 * agree. Time passes only when a test changes driver.now.
 */
#include "Sound/Sound.h"

#include "Engine/ResourceFiles.h"
#include "Platform/AudioTestFiles.h"
#include "Platform/Paths.h"
#include "Sound/RecordingAudioDriver.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class SoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetResourceRoot(folder.Path());
        // Volumes and mutes are kept by the layer and outlast a test, so each test sets them anew.
        SetEffectVolume(0.5f);
        SetMusicVolume(0.5f);
        SetEffectsMuted(false);
        SetMusicMuted(false);
        ASSERT_TRUE(InitSound(driver));
    }

    void TearDown() override
    {
        // Shuts down while the driver and the sounds still exist, because that ends the use of the
        // one and frees the data of the others. The sounds then go before the resource root is
        // moved back.
        ShutdownSound();
        sounds.clear();
        SetResourceRoot(Platform::GetProgramFolder());
    }

    // A sound with an 8000 Hz WAV file of its name, loaded as the resource manager loads one.
    cSound& MakeSound(const std::string& name, int category = SOUND_EFFECT, float volume = 100.0f, int loopCount = 1)
    {
        // The file has to be there before GetFileName looks for it; without one the name is empty
        // and no data is loaded.
        folder.Write("Sounds/" + name + ".wav", AudioTestFiles::ConstantWav(8000, 800));
        // Held by pointer so that the returned reference stays valid when the vector grows.
        auto& sound = sounds.emplace_back(std::make_unique<cSound>(name, category, volume, loopCount));
        LoadSoundData(sound->GetFileName(), sound->GetIndex());
        return *sound;
    }

    // Plays and leaves the clock 20 ms later, past the window in which a repeat would be discarded.
    int Play(const cSound& sound, int loopCount = -1, int ratePerMille = 0)
    {
        // A loop count of -1 means the sound's own, and a rate of 0 means unscaled.
        const int channel = PlaySound(sound.GetIndex(), loopCount, ratePerMille);
        driver.now += 20;
        return channel;
    }

    cRecordingAudioDriver::sSample& Channel(int channel) { return driver.samples.at(static_cast<std::size_t>(channel)); }

    cTempFolder folder;
    cRecordingAudioDriver driver;
    std::vector<std::unique_ptr<cSound>> sounds;
};

TEST_F(SoundTest, DriverOpensStereo44kWithOneSamplePerChannel)
{
    EXPECT_EQ(driver.openedWith.rate, 44100);
    EXPECT_EQ(driver.openedWith.bits, 16);
    EXPECT_EQ(driver.openedWith.channels, 2);
    EXPECT_EQ(driver.samples.size(), static_cast<std::size_t>(kSoundChannelCount));
}

TEST_F(SoundTest, DummySoundHoldsIndexZeroAndNeverPlays)
{
    const cSound* dummy = GetSound(0);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetName(), "*dummy_sound*");
    EXPECT_EQ(dummy->GetVolume(), 0.0f);
    EXPECT_EQ(dummy->GetLoopCount(), 1);
    EXPECT_EQ(PlaySound(0, -1, 0), -1);
}

// The MP3 wins although the WAV lies in another folder, so the choice is made across the folders.
// The name "wavonly" also finds wavonly_2.wav.
TEST_F(SoundTest, FileNamePrefersMp3AndIsEmptyWithoutAFile)
{
    folder.Write("a/both.wav", AudioTestFiles::ConstantWav(8000, 10));
    folder.Write("b/both.mp3", AudioTestFiles::SilentMp3(4));
    folder.Write("b/wavonly_2.wav", AudioTestFiles::ConstantWav(8000, 10));
    cSound both("both", SOUND_EFFECT, 100, 1);
    cSound wavOnly("wavonly", SOUND_EFFECT, 100, 1);
    cSound missing("missing", SOUND_EFFECT, 100, 1);
    EXPECT_EQ(both.GetFileName(), (folder / "b/both.mp3").string());
    EXPECT_EQ(wavOnly.GetFileName(), (folder / "b/wavonly_2.wav").string());
    EXPECT_EQ(missing.GetFileName(), "");
    LoadSoundData(missing.GetFileName(), missing.GetIndex());
    EXPECT_FALSE(missing.HasData());
    EXPECT_EQ(PlaySound(missing.GetIndex(), -1, 0), -1);
}

// The search starts at channel 0 each time, so the gap at 1 is filled before channel 3 is used.
// That sound had run out on its own, hence two starts and no ends.
TEST_F(SoundTest, PlayTakesTheFirstDoneChannel)
{
    const cSound& a = MakeSound("a");
    EXPECT_EQ(Play(a), 0);
    EXPECT_EQ(Play(a), 1);
    EXPECT_EQ(Play(a), 2);
    driver.Finish(1);
    EXPECT_EQ(Play(a), 1);
    EXPECT_EQ(Channel(1).starts, 2);
    EXPECT_EQ(driver.TotalEnds(), 0);
}

// The limit is inclusive: started at 1000, the sound is refused at 1015 and accepted at 1016,
// where it takes channel 1 because channel 0 is still playing.
TEST_F(SoundTest, RepeatWithinFifteenMillisecondsIsDiscarded)
{
    const cSound& a = MakeSound("a");
    const cSound& b = MakeSound("b");
    const cSound& ambient = MakeSound("wind", SOUND_AMBIENT);
    ASSERT_EQ(PlaySound(a.GetIndex(), -1, 0), 0);
    driver.now += 15;
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlaySound(a.GetIndex(), -1, 0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Discarding redundant sound\n");
    driver.now += 1;
    EXPECT_EQ(PlaySound(a.GetIndex(), -1, 0), 1);

    // Only channels before the first done one are looked at: b on 2, a on 3, 2 finishes, a again.
    driver.now += 100;
    // Both start at the same moment. The last call finds channel 2 done and stops looking there,
    // so it never sees the equally fresh copy on channel 3.
    ASSERT_EQ(PlaySound(b.GetIndex(), -1, 0), 2);
    ASSERT_EQ(PlaySound(a.GetIndex(), -1, 0), 3);
    driver.Finish(2);
    EXPECT_EQ(PlaySound(a.GetIndex(), -1, 0), 2);

    // Ambient sounds are never deduplicated.
    EXPECT_EQ(PlaySound(ambient.GetIndex(), -1, 0), 4);
    EXPECT_EQ(PlaySound(ambient.GetIndex(), -1, 0), 5);
}

// An ambient sound is not stopped to make room, not even for another of its kind, so the new one
// gets -1.
TEST_F(SoundTest, FullChannelsOfAmbientSoundsRefuseAnotherWithAWarning)
{
    const cSound& wind = MakeSound("wind", SOUND_AMBIENT);
    for (int i = 0; i < kSoundChannelCount; ++i)
        ASSERT_EQ(Play(wind), i);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play(wind), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "VLXWARN: SOUND: out of sound channels\n");
    EXPECT_EQ(driver.TotalEnds(), 0);
}

// Channel 0 is ambient and 1 is music, so both are passed over though they are the oldest. Play
// spaces the clicks 20 ms apart, which makes channel 2 the oldest effect; once reused it is the
// newest, and 3 is next.
TEST_F(SoundTest, FullChannelsStealTheOldestEffect)
{
    const cSound& wind = MakeSound("wind", SOUND_AMBIENT);
    const cSound& click = MakeSound("click");
    const cSound& music = MakeSound("tune", SOUND_MUSIC);
    ASSERT_EQ(Play(wind), 0);
    ASSERT_EQ(Play(music), 1);
    for (int i = 2; i < kSoundChannelCount; ++i)
        ASSERT_EQ(Play(click), i);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play(click), 2);
    EXPECT_EQ(Channel(2).ends, 1);
    EXPECT_EQ(Channel(2).starts, 2);
    EXPECT_EQ(Channel(0).ends + Channel(1).ends, 0);
    EXPECT_EQ(Play(click), 3);  // channel 3 is now the oldest effect
    // Ends the capture and drops the text. Google Test allows only one capture of stderr at a
    // time, so it must not stay open.
    testing::internal::GetCapturedStderr();
}

TEST_F(SoundTest, PlaybackRateIsRaisedBy65Over64ThenScaledPerMille)
{
    const cSound& a = MakeSound("a");
    // 8000 * 65 / 64 is 8125. At 500 per mille that is 4062.5, cut to 4062, and at 1 it is 8.125,
    // cut to 8. 0 and 1000 both leave 8125.
    const std::pair<int, int> cases[] = {{0, 8125}, {1000, 8125}, {500, 4062}, {2000, 16250}, {1, 8}};
    for (const auto& [ratePerMille, expected] : cases) {
        const int channel = Play(a, -1, ratePerMille);
        ASSERT_GE(channel, 0);
        EXPECT_EQ(Channel(channel).rate, expected) << "per mille " << ratePerMille;
    }
}

// A request other than -1 overrides the sound's own count. A resulting count of 1 is not passed to
// the driver, as a sample has that by default; 0 is passed on like any other number.
TEST_F(SoundTest, LoopCounts)
{
    const cSound& once = MakeSound("once", SOUND_EFFECT, 100, 1);
    const cSound& thrice = MakeSound("thrice", SOUND_EFFECT, 100, 3);
    struct sCase
    {
        const cSound* sound;
        int requested;
        bool set;
        int expected;
    };
    const sCase cases[] = {
        {&once, -1, false, 1}, {&thrice, -1, true, 3}, {&thrice, 1, false, 1}, {&once, 0, true, 0}, {&once, 5, true, 5},
    };
    for (const sCase& c : cases) {
        const int channel = Play(*c.sound, c.requested);
        ASSERT_GE(channel, 0);
        EXPECT_EQ(Channel(channel).loopCountSet, c.set) << "requested " << c.requested;
        EXPECT_EQ(Channel(channel).loopCount, c.expected) << "requested " << c.requested;
    }
}

TEST_F(SoundTest, VolumeLevels)
{
    const cSound& effect = MakeSound("effect");
    const cSound& quiet = MakeSound("quiet", SOUND_AMBIENT, 50.0f);
    const cSound& music = MakeSound("music", SOUND_MUSIC, 80.0f);
    // Percent of the sound times the setting of its group: 100% of 0.5, then 50% of 0.5 gives
    // 0.25, and further down 80% of 0.25 gives 0.2. Ambient sounds follow the effect setting and
    // its mute.
    EXPECT_FLOAT_EQ(GetSoundVolume(effect), 0.5f);
    EXPECT_FLOAT_EQ(GetSoundVolume(quiet), 0.25f);
    SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(GetSoundVolume(music), 0.2f);
    SetEffectsMuted(true);
    EXPECT_EQ(GetSoundVolume(effect), 0.0f);
    EXPECT_EQ(GetSoundVolume(quiet), 0.0f);
    EXPECT_FLOAT_EQ(GetSoundVolume(music), 0.2f);
    SetMusicMuted(true);
    EXPECT_EQ(GetSoundVolume(music), 0.0f);
}

// The setters only store the new value; RefreshSoundVolumes carries it to the channels that are
// playing. The sound goes on silently, so unmuting picks it up where it is.
TEST_F(SoundTest, MutingSilencesPlayingChannelsAtTheNextRefreshWithoutStoppingThem)
{
    const cSound& effect = MakeSound("effect");
    const cSound& wind = MakeSound("wind", SOUND_AMBIENT);
    const cSound& music = MakeSound("music", SOUND_MUSIC);
    const int e = Play(effect);
    const int w = Play(wind);
    const int m = Play(music);
    const int finished = Play(effect);
    driver.Finish(finished);
    EXPECT_FLOAT_EQ(Channel(e).left, 0.5f);
    SetEffectsMuted(true);
    EXPECT_FLOAT_EQ(Channel(e).left, 0.5f);  // not before the refresh
    RefreshSoundVolumes();
    EXPECT_EQ(Channel(e).left, 0.0f);
    EXPECT_EQ(Channel(w).right, 0.0f);
    EXPECT_FLOAT_EQ(Channel(m).left, 0.5f);
    EXPECT_FLOAT_EQ(Channel(finished).left, 0.5f);  // not playing: left alone
    EXPECT_EQ(Channel(e).status, Platform::SAMPLE_PLAYING);
    EXPECT_EQ(driver.TotalEnds(), 0);
    SetEffectsMuted(false);
    SetEffectVolume(0.75f);
    RefreshSoundVolumes();
    EXPECT_FLOAT_EQ(Channel(w).left, 0.75f);
}

// Asking for the current track again does nothing. Another track ends the old one first, which is
// why channel 0 is free for it. StopMusic also forgets the track, so the same one starts afresh
// afterwards.
TEST_F(SoundTest, MusicTrackIsNotRestartedAndIsReplaced)
{
    const cSound& intro = MakeSound("music_intro", SOUND_MUSIC);
    const cSound& game = MakeSound("music_game", SOUND_MUSIC);
    PlayMusic(intro.GetIndex(), true);
    ASSERT_EQ(Channel(0).starts, 1);
    EXPECT_TRUE(Channel(0).loopCountSet);
    EXPECT_EQ(Channel(0).loopCount, 0);
    PlayMusic(intro.GetIndex(), true);
    EXPECT_EQ(Channel(0).starts, 1);
    EXPECT_EQ(Channel(1).starts, 0);
    PlayMusic(game.GetIndex(), false);
    EXPECT_EQ(Channel(0).ends, 1);
    EXPECT_EQ(Channel(0).starts, 2);  // the freed channel takes the new track
    // The first track had set the mark; it is gone because the channel is initialised again before
    // each use.
    EXPECT_FALSE(Channel(0).loopCountSet);
    StopMusic();
    EXPECT_EQ(Channel(0).ends, 2);
    PlayMusic(game.GetIndex(), true);
    EXPECT_EQ(Channel(0).starts, 3);
}

// A track that failed to start must not be remembered as current, or the second call would take it
// for already playing and do nothing.
TEST_F(SoundTest, MusicThatDidNotStartIsTriedAgain)
{
    cSound& tune = MakeSound("tune", SOUND_MUSIC);
    driver.refuseFiles = true;
    PlayMusic(tune.GetIndex(), true);
    driver.refuseFiles = false;
    PlayMusic(tune.GetIndex(), true);
    EXPECT_EQ(Channel(0).starts, 1);
}

// The channel remembered for the music may hold something else by now, so StopMusic has to look at
// what is on it before ending it.
TEST_F(SoundTest, StoppingMusicLeavesAnEffectOnTheChannelAFinishedTrackLeft)
{
    const cSound& tune = MakeSound("tune", SOUND_MUSIC);
    const cSound& click = MakeSound("click");
    PlayMusic(tune.GetIndex(), false);
    driver.Finish(0);
    ASSERT_EQ(Play(click), 0);
    StopMusic();
    EXPECT_EQ(Channel(0).status, Platform::SAMPLE_PLAYING);
}

TEST_F(SoundTest, StopBySoundCategoryAndChannel)
{
    const cSound& a = MakeSound("a");
    const cSound& b = MakeSound("b");
    const cSound& wind = MakeSound("wind", SOUND_AMBIENT);
    // Channels 0 and 3 hold a, 1 holds b and 2 holds wind.
    Play(a);
    Play(b);
    Play(wind);
    Play(a);
    // -1 is what PlaySound returns on failure; stopping it does nothing.
    StopChannel(-1);
    EXPECT_EQ(driver.TotalEnds(), 0);
    StopSound(a.GetIndex());
    EXPECT_EQ(Channel(0).ends + Channel(3).ends, 2);
    StopSoundCategory(SOUND_AMBIENT);
    EXPECT_EQ(Channel(2).ends, 1);
    EXPECT_EQ(Channel(1).status, Platform::SAMPLE_PLAYING);
    StopChannel(1);
    EXPECT_EQ(Channel(1).ends, 1);
    StopAllSounds();
    EXPECT_EQ(driver.TotalEnds(), 4);  // done channels are not ended again
}

// Removing frees the data but not the object, which the fixture still owns. Its slot shows the
// dummy, so an old index stays usable and simply plays nothing.
TEST_F(SoundTest, RemovedSoundStopsAndLeavesTheDummyInItsSlot)
{
    cSound& a = MakeSound("a");
    const int index = a.GetIndex();
    Play(a);
    RemoveSound(index);
    EXPECT_EQ(Channel(0).ends, 1);
    EXPECT_FALSE(a.HasData());
    EXPECT_EQ(GetSound(index), GetSound(0));
    EXPECT_EQ(PlaySound(index, -1, 0), -1);

    // A sound deleted while still listed takes itself off the list.
    const int other = MakeSound("b").GetIndex();
    sounds.pop_back();
    EXPECT_EQ(GetSound(other), GetSound(0));
}

TEST_F(SoundTest, BadIndicesAndRefusedFilesPlayNothing)
{
    const cSound& a = MakeSound("a");
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlaySound(-1, -1, 0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "VLXWARN: SOUND: n<0\n");
    // The count is one past the last valid index.
    EXPECT_EQ(PlaySound(GetSoundCount(), -1, 0), -1);
    driver.refuseFiles = true;
    EXPECT_EQ(PlaySound(a.GetIndex(), -1, 0), -1);
}

// The object outlives its data, and playing after shutdown is refused. TearDown calls
// ShutdownSound again, so a second shutdown has to be harmless.
TEST_F(SoundTest, ShutdownFreesEverySoundsData)
{
    cSound& a = MakeSound("a");
    Play(a);
    ShutdownSound();
    EXPECT_FALSE(a.HasData());
    EXPECT_FALSE(IsSoundOpen());
    EXPECT_EQ(PlaySound(a.GetIndex(), -1, 0), -1);
}

// Loading does not depend on the driver, so the sound has an index and data. The calls that follow
// must leave the driver alone: no sample is allocated and the device is not released.
TEST_F(SoundTest, WithoutADriverEverythingIsSilentButSoundsStillRegister)
{
    ShutdownSound();
    cRecordingAudioDriver broken;
    broken.openSucceeds = false;
    EXPECT_FALSE(InitSound(broken));
    cSound& a = MakeSound("a");
    EXPECT_GT(a.GetIndex(), 0);
    EXPECT_TRUE(a.HasData());
    EXPECT_EQ(PlaySound(a.GetIndex(), -1, 0), -1);
    PlayMusic(a.GetIndex(), true);
    StopAllSounds();
    RefreshSoundVolumes();
    OnSoundAppActivate(false);
    EXPECT_TRUE(broken.samples.empty());
    EXPECT_EQ(broken.releases, 0);
}

TEST_F(SoundTest, ActivationReleasesAndRetakesTheDeviceThenRefreshes)
{
    const cSound& a = MakeSound("a");
    const int channel = Play(a);
    OnSoundAppActivate(false);
    EXPECT_EQ(driver.releases, 1);
    // Even when the device cannot be retaken the volumes are refreshed, so the mute reaches the
    // channel. The next activation tries again.
    driver.reacquireSucceeds = false;
    SetEffectsMuted(true);
    OnSoundAppActivate(true);
    EXPECT_EQ(driver.reacquires, 1);
    EXPECT_EQ(Channel(channel).left, 0.0f);
    driver.reacquireSucceeds = true;
    OnSoundAppActivate(true);
    EXPECT_EQ(driver.reacquires, 2);
}

// One thread registers and loads sounds while the other plays, so the list of sounds is used from
// both sides at once. The vector itself is touched only by the loader until join, and the driver
// is played and advanced only from the main thread.
TEST_F(SoundTest, SoundsRegisteredOnAnotherThreadWhilePlaying)
{
    const cSound& a = MakeSound("a");
    folder.Write("Sounds/loaded.wav", AudioTestFiles::ConstantWav(8000, 10));
    std::vector<std::unique_ptr<cSound>> loaded;
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i) {
            auto& sound = loaded.emplace_back(std::make_unique<cSound>("loaded", SOUND_EFFECT, 100, 1));
            LoadSoundData(sound->GetFileName(), sound->GetIndex());
        }
    });
    for (int i = 0; i < 200; ++i) {
        const int channel = Play(a);
        // Finishing at once frees the channel, so 200 rounds never fill them all.
        if (channel >= 0)
            driver.Finish(channel);
    }
    loader.join();
    for (const auto& sound : loaded)
        EXPECT_TRUE(sound->HasData());
}
}
