/*
 * Plays listed sounds on a fixed set of driver channels. Registration gives a sound its index,
 * loading attaches audio data to that index, and playing picks a channel, binds the data and
 * starts it at a volume worked out from category settings. Music is an ordinary sound whose
 * channel and track are remembered so that it can be replaced. The list and the data pointers are
 * guarded by the list's mutex; the driver, channel and volume state has no lock, so calls that use
 * it belong on the playing thread. Playing and stopping do nothing until InitSound has opened a
 * driver.
 */
#include "Sound/Sound.h"

#include <vector>

#include "Engine/ResourceFiles.h"
#include "Platform/DebugOutput.h"

// The sound list, made on first use with the dummy sound at index 0. Guarded by its own lock because the
// loading thread registers sounds and reads their data while the main thread plays them.
struct sSoundList
{
    // The unlisted constructor is essential here: the normal one registers itself through
    // SoundList(), which would re-enter the static list while it is still being built.
    sSoundList() : dummy(cSound::sUnlisted{}, "*dummy_sound*")
    {
        dummy.index = 0;
        sounds.push_back(&dummy);
    }

    // The data field of a sound; the caller holds the lock.
    static std::shared_ptr<const Platform::cAudioFile>& DataOf(cSound& sound) { return sound.data; }

    std::mutex mutex;
    cSound dummy;
    // Not owned. A sound's index is its position here, so entries are never erased; a removed one
    // is pointed at the dummy instead.
    std::vector<cSound*> sounds;
};

namespace
{
// Stored as the start time of channels playing anything but effects. It exempts them from the
// redundancy check and from being cut off when channels run out.
constexpr std::uint32_t kNotDeduplicated = 0xFFFFFFFFu;
constexpr std::uint32_t kRedundantWindowMs = 16;
constexpr float kMasterVolume = 100.0f;
constexpr int kPlaybackRateFactor = 64;

struct sChannel
{
    // Allocated when the driver opens and reused for each sound played on this channel.
    Platform::SampleHandle sample = -1;
    // Stays set after the sample has finished, so a match here does not prove that the sound is
    // still playing.
    int soundIndex = -1;
    std::uint32_t startTime = 0;
};

struct sSoundState
{
    Platform::IAudioDriver* driver = nullptr;  // null while not open
    sChannel channels[kSoundChannelCount];
    float effectVolume = 0.5f;
    float musicVolume = 0.5f;
    bool effectsMuted = false;
    bool musicMuted = false;
    int musicChannel = -1;
    int musicTrack = -1;
};

sSoundState& State()
{
    static sSoundState state;
    return state;
}

sSoundList& SoundList()
{
    static sSoundList list;
    return list;
}

// The listed sound and its data, read under the list's lock.
struct sListedSound
{
    cSound* sound = nullptr;
    std::shared_ptr<const Platform::cAudioFile> data;
};

// The returned copy of the data pointer keeps the audio alive after the lock is released, even if
// the sound is unloaded meanwhile. An index out of range gives null for both fields.
sListedSound FindListedSound(int soundIndex)
{
    sSoundList& list = SoundList();
    std::lock_guard lock(list.mutex);
    if (soundIndex < 0 || static_cast<std::size_t>(soundIndex) >= list.sounds.size())
        return {};
    cSound* sound = list.sounds[static_cast<std::size_t>(soundIndex)];
    return {sound, sSoundList::DataOf(*sound)};
}

// Needs an open driver; EndChannelsWhere checks that before calling.
void EndChannel(sChannel& channel)
{
    Platform::IAudioDriver& driver = *State().driver;
    if (driver.GetSampleStatus(channel.sample) != Platform::SAMPLE_DONE)
        driver.EndSample(channel.sample);
}

// Call this without holding the list's mutex: a predicate may look up a sound, which takes that
// non-recursive lock.
template <class Predicate>
void EndChannelsWhere(Predicate predicate)
{
    sSoundState& state = State();
    if (state.driver == nullptr)
        return;
    for (sChannel& channel : state.channels)
        if (predicate(channel))
            EndChannel(channel);
}

void StartDriver(Platform::IAudioDriver& driver)
{
    sSoundState& state = State();
    // A failed open leaves the driver null, so a later InitSound tries again.
    if (!driver.Open(44100, 16, 2))
        return;
    state.driver = &driver;
    for (sChannel& channel : state.channels)
        channel = sChannel{driver.AllocateSample(), -1, 0};
}

// The scan for a free channel: the first done one, unless the same effect started moments ago; `oldest`
// is the effect channel with the earliest start seen before the scan stopped.
enum class eScan { Found, Redundant, NoneDone };

eScan ScanChannels(int soundIndex, std::uint32_t now, int& found, int& oldest)
{
    sSoundState& state = State();
    found = -1;
    oldest = -1;
    for (int i = 0; i < kSoundChannelCount; ++i) {
        const sChannel& channel = state.channels[i];
        const bool effect = channel.startTime != kNotDeduplicated;
        // An effect started at 1000 is redundant at 1015 but not at 1016. The sum is 64-bit so
        // that a start near the top of the 32-bit range cannot wrap. This test precedes the done
        // test, so a very short effect that has already finished still counts.
        if (effect && channel.soundIndex == soundIndex && channel.startTime <= now &&
            static_cast<std::uint64_t>(now) < static_cast<std::uint64_t>(channel.startTime) + kRedundantWindowMs) {
            Platform::DebugOutput("Discarding redundant sound\n");
            return eScan::Redundant;
        }
        // The strict comparison lets the lower channel win when two started at the same time.
        if (effect && (oldest < 0 || channel.startTime < state.channels[oldest].startTime))
            oldest = i;
        if (state.driver->GetSampleStatus(channel.sample) == Platform::SAMPLE_DONE) {
            found = i;
            return eScan::Found;
        }
    }
    return eScan::NoneDone;
}

// Gives the channel to use, or -1 when the effect is redundant or every channel is busy with
// something other than an effect. If all are busy, the effect that started first is ended to make
// room.
int ChooseChannel(int soundIndex, std::uint32_t now)
{
    int found = -1;
    int oldest = -1;
    switch (ScanChannels(soundIndex, now, found, oldest)) {
    case eScan::Found:
        return found;
    case eScan::Redundant:
        return -1;
    case eScan::NoneDone:
        break;
    }
    Platform::DebugOutput("VLXWARN: SOUND: out of sound channels\n");
    if (oldest >= 0)
        State().driver->EndSample(State().channels[oldest].sample);
    return oldest;
}

// The native rate, always raised by the rate factor, then scaled by the per-mille rate when it is set.
int PlaybackRate(int nativeRate, int ratePerMille)
{
    // A native rate of 44100 becomes 44100 * 65 / 64 = 44789, and a per-mille rate of 500 then
    // gives 22394, both rounded down. The arithmetic is 64-bit so that the products do not
    // overflow before the division.
    long long rate = static_cast<long long>(nativeRate) * (kPlaybackRateFactor + 1) / 64;
    if (ratePerMille != 0)
        rate = rate * ratePerMille / 1000;
    return static_cast<int>(rate);
}

// Runs after the file is bound to the sample, because the rate read back from the driver is taken
// as the native one and scaled from there.
void StartOnChannel(sChannel& channel, const cSound& sound, int loopCount, int ratePerMille)
{
    Platform::IAudioDriver& driver = *State().driver;
    driver.SetSampleVolumeLevels(channel.sample, GetSoundVolume(sound), GetSoundVolume(sound));
    driver.SetSamplePlaybackRate(channel.sample, PlaybackRate(driver.GetSamplePlaybackRate(channel.sample), ratePerMille));
    // 0 is what PlayMusic passes for a looping track. A count of 1 is not passed on, leaving the
    // sample's own setting.
    if (loopCount == 0 || loopCount > 1)
        driver.SetSampleLoopCount(channel.sample, loopCount);
    driver.StartSample(channel.sample);
}

// True while the music channel still carries the music track; a channel that a finished track left
// may have been taken by another sound since.
bool MusicChannelHoldsTrack()
{
    const sSoundState& state = State();
    return state.musicChannel >= 0 && state.channels[state.musicChannel].soundIndex == state.musicTrack;
}
}

cSound::cSound(std::string soundName, int soundCategory, float soundVolume, int soundLoopCount)
    : name(std::move(soundName)), category(soundCategory), volume(soundVolume), loopCount(soundLoopCount)
{
    // From here on the list holds a pointer to this object, so the sound must stay at its address
    // until the destructor takes it out.
    index = RegisterSound(this);
}

cSound::cSound(sUnlisted, std::string soundName) : name(std::move(soundName)), volume(0.0f) {}

cSound::~cSound()
{
    // Index 0 must be ruled out first: the dummy is destroyed as part of the list, after the
    // vector GetSound would read. The second test skips a sound already removed, whose slot now
    // holds the dummy.
    if (index > 0 && GetSound(index) == this)
        RemoveSound(index);
}

const std::string& cSound::GetFileName()
{
    // The search runs once even if several threads ask, and .mp3 wins over .wav. An empty result
    // is kept too, so a file added later is not noticed.
    std::call_once(fileNameResolved, [this] {
        fileName = FindLooseFile(name, ".mp3");
        if (fileName.empty())
            fileName = FindLooseFile(name, ".wav");
    });
    return fileName;
}

bool cSound::HasData() const
{
    return GetSoundData(*this) != nullptr;
}

bool InitSound()
{
    return InitSound(Platform::GetSdlAudioDriver());
}

bool InitSound(Platform::IAudioDriver& driver)
{
    // If a driver is already open it stays in use, the one passed in is ignored, and the result is
    // true.
    if (State().driver == nullptr)
        StartDriver(driver);
    return IsSoundOpen();
}

void ShutdownSound()
{
    sSoundState& state = State();
    if (state.driver == nullptr)
        return;
    // Samples are ended and data dropped while the driver is still set, since stopping does
    // nothing once it is null. The sounds stay registered with their indices, but need their data
    // loaded again before they can play after a reopening.
    StopAllSounds();
    for (int i = 0; i < GetSoundCount(); ++i)
        UnloadSoundData(i);
    state.driver->Close();
    state.driver = nullptr;
    state.musicChannel = -1;
    state.musicTrack = -1;
}

bool IsSoundOpen()
{
    return State().driver != nullptr;
}

int RegisterSound(cSound* sound)
{
    sSoundList& list = SoundList();
    std::lock_guard lock(list.mutex);
    list.sounds.push_back(sound);
    // The dummy holds 0, so the first registered sound gets 1.
    return static_cast<int>(list.sounds.size()) - 1;
}

cSound* GetSound(int soundIndex)
{
    return FindListedSound(soundIndex).sound;
}

int GetSoundCount()
{
    sSoundList& list = SoundList();
    std::lock_guard lock(list.mutex);
    return static_cast<int>(list.sounds.size());
}

std::shared_ptr<const Platform::cAudioFile> GetSoundData(const cSound& sound)
{
    sSoundList& list = SoundList();
    std::lock_guard lock(list.mutex);
    return sound.data;
}

void LoadSoundData(const std::string& path, int soundIndex)
{
    // The file is read before taking the lock, so that a slow read does not hold up the playing
    // thread's lookups.
    std::shared_ptr<const Platform::cAudioFile> data = Platform::ReadAudioFile(path);
    sSoundList& list = SoundList();
    std::lock_guard lock(list.mutex);
    // Checked under the lock, as the list may have grown during the read. Index 0 is refused.
    if (soundIndex > 0 && static_cast<std::size_t>(soundIndex) < list.sounds.size())
        sSoundList::DataOf(*list.sounds[static_cast<std::size_t>(soundIndex)]) = std::move(data);
}

void UnloadSoundData(int soundIndex)
{
    const sListedSound listed = FindListedSound(soundIndex);
    if (listed.data == nullptr)
        return;
    // Channels are stopped before the data goes. The local copy outlives the lock below, so if it
    // is the last reference, the audio is freed after the mutex is released.
    StopSound(soundIndex);
    sSoundList& list = SoundList();
    std::lock_guard lock(list.mutex);
    sSoundList::DataOf(*listed.sound).reset();
}

void RemoveSound(int soundIndex)
{
    // Must come before the slot is redirected, as afterwards the index leads to the dummy and the
    // sound's own data would be out of reach.
    UnloadSoundData(soundIndex);
    sSoundList& list = SoundList();
    std::lock_guard lock(list.mutex);
    if (soundIndex > 0 && static_cast<std::size_t>(soundIndex) < list.sounds.size())
        list.sounds[static_cast<std::size_t>(soundIndex)] = &list.dummy;
}

// Returns the channel number, or -1 if nothing was started. A negative loopCount takes the sound's
// own count, and a ratePerMille of 0 adds no further scaling.
int PlaySound(int soundIndex, int loopCount, int ratePerMille)
{
    sSoundState& state = State();
    if (state.driver == nullptr)
        return -1;
    if (soundIndex < 0) {
        Platform::DebugOutput("VLXWARN: SOUND: n<0\n");
        return -1;
    }
    const sListedSound listed = FindListedSound(soundIndex);
    if (listed.sound == nullptr)
        return -1;
    if (loopCount < 0)
        loopCount = listed.sound->GetLoopCount();
    const std::uint32_t now = state.driver->GetMilliseconds();
    // Tested before a channel is chosen, because choosing may end a playing effect, which would be
    // lost for a sound that has no data.
    if (listed.data == nullptr)
        return -1;
    const int chosen = ChooseChannel(soundIndex, now);
    if (chosen < 0)
        return -1;
    sChannel& channel = state.channels[chosen];
    channel.soundIndex = soundIndex;
    // Only effects record a real time, which makes them subject to the redundancy window and to
    // replacement.
    channel.startTime = listed.sound->GetCategory() == SOUND_EFFECT ? state.driver->GetMilliseconds() : kNotDeduplicated;
    state.driver->InitSample(channel.sample);
    if (!state.driver->SetSampleFile(channel.sample, listed.data))
        return -1;
    StartOnChannel(channel, *listed.sound, loopCount, ratePerMille);
    return chosen;
}

void StopAllSounds()
{
    EndChannelsWhere([](const sChannel&) { return true; });
}

void StopChannel(int channel)
{
    if (channel < 0 || channel >= kSoundChannelCount)
        return;
    EndChannelsWhere([&](const sChannel& c) { return &c == &State().channels[channel]; });
}

void StopSound(int soundIndex)
{
    EndChannelsWhere([&](const sChannel& c) { return c.soundIndex == soundIndex; });
}

void StopSoundCategory(int category)
{
    EndChannelsWhere([&](const sChannel& c) {
        // Takes the list's lock on each channel. A channel that has never played has index -1 and
        // finds no sound.
        const cSound* sound = GetSound(c.soundIndex);
        return sound != nullptr && sound->GetCategory() == category;
    });
}

float GetSoundVolume(const cSound& sound)
{
    const sSoundState& state = State();
    float categoryVolume;
    if (sound.GetCategory() == SOUND_MUSIC)
        categoryVolume = state.musicMuted ? 0.0f : state.musicVolume;
    else
        categoryVolume = state.effectsMuted ? 0.0f : state.effectVolume;
    // Sound volumes are percentages and category volumes fractions: an effect volume of 0.5 with a
    // sound volume of 100 gives 0.5 * 100 * 100 * 0.01 * 0.01 = 0.5. Any category other than music
    // follows the effect settings.
    return categoryVolume * kMasterVolume * sound.GetVolume() * 0.01f * 0.01f;
}

// Recomputes the level of each channel now playing, which otherwise keeps the one it was started
// with.
void RefreshSoundVolumes()
{
    sSoundState& state = State();
    if (state.driver == nullptr)
        return;
    for (const sChannel& channel : state.channels) {
        if (state.driver->GetSampleStatus(channel.sample) != Platform::SAMPLE_PLAYING)
            continue;
        if (const cSound* sound = GetSound(channel.soundIndex)) {
            const float level = GetSoundVolume(*sound);
            state.driver->SetSampleVolumeLevels(channel.sample, level, level);
        }
    }
}

float GetEffectVolume() { return State().effectVolume; }
// The volume and mute setters only store the value, without limiting its range. Sounds started
// later use it; those already playing change at the next RefreshSoundVolumes.
void SetEffectVolume(float volume) { State().effectVolume = volume; }
float GetMusicVolume() { return State().musicVolume; }
void SetMusicVolume(float volume) { State().musicVolume = volume; }
bool AreEffectsMuted() { return State().effectsMuted; }
void SetEffectsMuted(bool muted) { State().effectsMuted = muted; }
bool IsMusicMuted() { return State().musicMuted; }
void SetMusicMuted(bool muted) { State().musicMuted = muted; }

void PlayMusic(int soundIndex, bool loop)
{
    sSoundState& state = State();
    // Asking for the current track does not restart it. This also holds for an unlooped track that
    // has ended, since it stays remembered until StopMusic or another track replaces it.
    if (state.driver == nullptr || soundIndex == state.musicTrack)
        return;
    // The old track ends first, even if the new one then fails to start.
    StopMusic();
    const int channel = PlaySound(soundIndex, loop ? 0 : 1, 0);
    // A track that did not start is not remembered, so asking for it again tries again.
    if (channel >= 0) {
        state.musicChannel = channel;
        state.musicTrack = soundIndex;
    }
}

void StopMusic()
{
    sSoundState& state = State();
    if (state.driver == nullptr)
        return;
    // Without this check, an effect that took over the channel after the track ended would be cut
    // off.
    if (MusicChannelHoldsTrack())
        StopChannel(state.musicChannel);
    state.musicChannel = -1;
    state.musicTrack = -1;
}

void OnSoundAppActivate(bool active)
{
    sSoundState& state = State();
    if (state.driver == nullptr)
        return;
    if (!active) {
        state.driver->ReleaseDevice();
        return;
    }
    // Every activation tries again until the device is back.
    state.driver->ReacquireDevice();
    // Brings playing channels up to date with volume or mute changes stored while the program was
    // inactive.
    RefreshSoundVolumes();
}
