/*
 * Drives the sound service against a driver that records what it is told, so the tests read
 * channel states instead of hearing them. The fixture swaps its own resource manager into the game
 * globals, and sounds are added there under interned names, with or without data. A test then
 * plays by name or by table id and finds the channels again by the data they hold. Sounds have to
 * be added before Initialize for their volume scaling to be seen.
 */
#include "Game/Presentation/ZarunSound.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/ResourceManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Platform/AudioTestFiles.h"
#include "Sound/RecordingAudioDriver.h"
#include "Sound/Sound.h"
#include "Util/InternedName.h"
#include "common/TempFolder.h"

namespace
{
// Sounds by interned name; everything else is absent.
class cSoundResources final : public IResourceManager
{
public:
    int LoadResourceList(const char*) override { return 0; }
    int LoadGroup(const char*) override { return 0; }
    IResourceLoader* CreateLoader(const char*) override { return nullptr; }
    int UnloadAll() override { return 0; }
    Image* GetImage(const char*) override { return nullptr; }
    Font* GetFont(const char*) override { return nullptr; }
    cSound* GetSound(const char* name) override
    {
        // The keys are pointers, so find compares addresses and not text. A name that was not
        // interned misses even when its letters match.
        const auto found = sounds.find(name);
        return found == sounds.end() ? nullptr : found->second;
    }
    ImageHandle* GetImageResource(const char*) override { return nullptr; }
    FontHandle* GetFontResource(const char*) override { return nullptr; }
    cSound* GetSoundResource(const char* name) override { return GetSound(name); }
    const char* GetImageAttribute(const char*, const char*, const char* text) override { return text; }
    const char* GetFontAttribute(const char*, const char*, const char* text) override { return text; }
    const char* GetSoundAttribute(const char*, const char*, const char* text) override { return text; }

    // Does not own the sounds; the fixture's m_owned keeps them alive for as long as the pointers
    // are used.
    std::map<const char*, cSound*> sounds;
};

class ZarunSoundTest : public testing::Test
{
protected:
    // Volumes and mute flags are global and outlast a test, so they are set to known values here.
    // The 0.5 is the level the mute test expects on its channel.
    ZarunSoundTest()
    {
        m_saved = GetGameGlobals().resourceManager;
        GetGameGlobals().resourceManager = &resources;
        SetEffectVolume(0.5f);
        SetMusicVolume(0.5f);
        SetEffectsMuted(false);
        SetMusicMuted(false);
        InitSound(driver);
    }
    // Members are destroyed only after this body, so the driver and the sounds still exist while
    // sound is shut down and each sound is removed by its index.
    ~ZarunSoundTest() override
    {
        ShutdownSound();
        for (auto& sound : m_owned)
            RemoveSound(sound->GetIndex());
        GetGameGlobals().resourceManager = m_saved;
    }

    // A listed sound of that name, with data unless told otherwise.
    cSound& AddSound(const char* name, int category = SOUND_EFFECT, bool withData = true)
    {
        auto& sound = m_owned.emplace_back(std::make_unique<cSound>(name, category, 100.0f, 1));
        // Without this step the sound is listed and can be found by name, but has nothing to play;
        // that is how the "no data" cases are made.
        if (withData) {
            const auto file = folder.Write(std::string(name) + ".wav", AudioTestFiles::ConstantWav(8000, 800));
            LoadSoundData(file.string(), sound->GetIndex());
        }
        // Interning gives one pointer per text, which makes the pointer-keyed lookup work for
        // callers that intern the same name.
        resources.sounds[InternName(name)] = sound.get();
        return *sound;
    }

    // The channels whose file came from the sound and that still play.
    int PlayingChannels(const cSound& sound)
    {
        // Both conditions are needed: the data tells whose channel it is, and the status leaves
        // out a channel that still holds the file after it was stopped.
        const auto data = GetSoundData(sound);
        int count = 0;
        for (const auto& sample : driver.samples)
            count += sample.status == Platform::SAMPLE_PLAYING && sample.file == data ? 1 : 0;
        return count;
    }

    cTempFolder folder;
    cRecordingAudioDriver driver;
    cSoundResources resources;
    cZarunSound service;

private:
    IResourceManager* m_saved;
    std::vector<std::unique_ptr<cSound>> m_owned;
};

// The ids are plain positions in the table, so a row inserted or removed in the middle would make
// callers play another sound. The last check ties the table's end to the count.
TEST_F(ZarunSoundTest, TableNamesTheIdsOtherUnitsPlay)
{
    EXPECT_STREQ(GetSoundAlias(0).name, "ankh_find");
    EXPECT_STREQ(GetSoundAlias(57).name, "gametype_buttonover");
    EXPECT_STREQ(GetSoundAlias(61).name, "grid_follower_1");
    EXPECT_STREQ(GetSoundAlias(76).name, "main_menu_button_over");
    EXPECT_STREQ(GetSoundAlias(80).name, "levelscore_count");
    EXPECT_STREQ(GetSoundAlias(kGameSoundCount - 1).name, "interface_tech_increase");
}

TEST_F(ZarunSoundTest, InitializeScalesEachFoundSoundByItsPercentOnce)
{
    struct sCase
    {
        int id;
        float volume;
    };
    // AddSound gives a volume of 100, so the expected volume equals the percent: 100 at 20 percent
    // is 20 for id 10.
    const sCase cases[] = {{6, 90.0f}, {7, 60.0f}, {10, 20.0f}, {47, 50.0f}, {58, 95.0f}, {0, 100.0f}};
    std::vector<cSound*> sounds;
    for (const sCase& c : cases)
        sounds.push_back(&AddSound(GetSoundAlias(c.id).name));
    service.Initialize(nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(sounds[i]->GetVolume(), cases[i].volume) << GetSoundAlias(cases[i].id).name;
    // Play by id does not touch the volume again.
    EXPECT_EQ(service.PlayByIndex(47), 0);
    // Index 3 is id 47. Scaling a second time on play would give 25 instead of 50.
    EXPECT_FLOAT_EQ(sounds[3]->GetVolume(), 50.0f);
}

TEST_F(ZarunSoundTest, PlayGivesOneForWhatCannotBePlayed)
{
    AddSound("grid_road_build");
    AddSound("road_new", SOUND_EFFECT, false);
    service.Initialize(nullptr);

    EXPECT_EQ(service.Play("no_such_sound"), 1);
    EXPECT_EQ(service.Play("road_new"), 1);  // no data
    EXPECT_EQ(service.Play(nullptr), 1);
    for (int id : {-1, kGameSoundCount, 46, 0})  // out of range, no data, no such sound
        EXPECT_EQ(service.PlayByIndex(id), 1) << id;
    EXPECT_EQ(service.Stop("no_such_sound"), 1);
    EXPECT_EQ(service.StopByIndex(kGameSoundCount), 1);
    EXPECT_EQ(service.StopByIndex(0), 1);
    // The channels exist from the start, so their number proves nothing about playing; the zero
    // starts on each one do.
    EXPECT_EQ(driver.samples.size(), static_cast<std::size_t>(kSoundChannelCount));
    for (const auto& sample : driver.samples)
        EXPECT_EQ(sample.starts, 0);

    const cSound& road = *resources.GetSound(InternName("grid_road_build"));
    EXPECT_EQ(service.PlayByIndex(75), 0);
    EXPECT_EQ(PlayingChannels(road), 1);
    EXPECT_EQ(service.StopByIndex(75), 0);
    EXPECT_EQ(PlayingChannels(road), 0);
}

TEST_F(ZarunSoundTest, MusicIsNotRestartedAndStopAllForgetsIt)
{
    const cSound& music = AddSound("music_game", SOUND_MUSIC);
    EXPECT_EQ(service.PlayMusic("music_none"), 1);
    EXPECT_EQ(service.PlayMusic("music_game"), 0);
    // The repeated call still reports success, but the sum of starts below must stay at 1.
    EXPECT_EQ(service.PlayMusic("music_game"), 0);
    EXPECT_EQ(PlayingChannels(music), 1);
    int starts = 0;
    for (const auto& sample : driver.samples)
        starts += sample.starts;
    EXPECT_EQ(starts, 1);

    service.StopAll();
    EXPECT_EQ(PlayingChannels(music), 0);
    // If the service still remembered this music as playing, the call would be skipped and no
    // channel would play.
    service.PlayMusic("music_game");
    EXPECT_EQ(PlayingChannels(music), 1);
}

TEST_F(ZarunSoundTest, StopEffectsStopsOnlyTheAmbientSounds)
{
    const cSound& ambient = AddSound("fire_loop", SOUND_AMBIENT);
    const cSound& effect = AddSound("grow_city", SOUND_EFFECT);
    const cSound& music = AddSound("music_game", SOUND_MUSIC);
    service.Play("fire_loop");
    service.Play("grow_city");
    service.PlayMusic("music_game");

    service.StopEffects();
    EXPECT_EQ(PlayingChannels(ambient), 0);
    EXPECT_EQ(PlayingChannels(effect), 1);
    EXPECT_EQ(PlayingChannels(music), 1);
}

TEST_F(ZarunSoundTest, MuteSilencesPlayingChannelsAndUnmuteBringsThemBack)
{
    const cSound& effect = AddSound("grow_city");
    service.Play("grow_city");
    const auto data = GetSoundData(effect);
    // Gives the left level of the first channel holding the effect's data, or -1 if there is none,
    // a value that no expected level equals.
    auto level = [&] {
        for (const auto& sample : driver.samples)
            if (sample.file == data)
                return sample.left;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(level(), 0.5f);

    service.Mute();
    EXPECT_TRUE(service.IsMuted());
    EXPECT_TRUE(IsMusicMuted());
    EXPECT_FLOAT_EQ(level(), 0.0f);

    // A volume set while muted is kept and becomes audible at Unmute, so the channel returns at
    // 0.25 and not at the earlier 0.5. The same call sets the music volume.
    service.SetVolume(0.25f);
    service.Unmute();
    EXPECT_FALSE(service.IsMuted());
    EXPECT_FALSE(IsMusicMuted());
    EXPECT_FLOAT_EQ(level(), 0.25f);
    EXPECT_FLOAT_EQ(service.GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(GetMusicVolume(), 0.25f);
}
} // namespace
