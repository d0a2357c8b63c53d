#pragma once
// The engine's sound layer: one output driver, 24 playback channels, the list of loaded sounds by index,
// the effect and music volumes with their mute switches, and one music track at a time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/AudioDriver.h"

enum eSoundCategory
{
    SOUND_EFFECT = 0,
    SOUND_AMBIENT = 1,
    SOUND_MUSIC = 2,
};

constexpr int kSoundChannelCount = 24;

// One loaded sound; constructing it registers it in the sound list. Its owner (the resource manager)
// removes it with RemoveSound before deleting it; a sound deleted while still listed removes itself.
class cSound
{
public:
    // volume is the resource volume x 100; loopCount 0 loops forever, n plays n times.
    cSound(std::string name, int category, float volume, int loopCount);
    ~cSound();
    cSound(const cSound&) = delete;
    cSound& operator=(const cSound&) = delete;

    int GetIndex() const { return index; }
    const std::string& GetName() const { return name; }
    // The best loose ".mp3" file for the name, else ".wav", resolved on first use; "" when neither exists.
    const std::string& GetFileName();
    int GetCategory() const { return category; }
    float GetVolume() const { return volume; }
    void SetVolume(float newVolume) { volume = newVolume; }
    int GetLoopCount() const { return loopCount; }
    bool HasData() const;

private:
    friend struct sSoundList;
    friend void LoadSoundData(const std::string& path, int soundIndex);
    friend void UnloadSoundData(int soundIndex);
    friend std::shared_ptr<const Platform::cAudioFile> GetSoundData(const cSound& sound);

    struct sUnlisted {};
    cSound(sUnlisted, std::string name);

    int index = -1;
    std::string name;
    std::string fileName;
    std::once_flag fileNameResolved;
    int category = SOUND_EFFECT;
    float volume = 100.0f;
    std::shared_ptr<const Platform::cAudioFile> data;  // guarded by the sound list's lock
    int loopCount = 1;
};

// Starts the SDL driver at 44100 Hz, 16 bits, stereo; false when it cannot be opened (the layer then
// stays silent). The second form runs on the given driver, which must outlive the layer.
bool InitSound();
bool InitSound(Platform::IAudioDriver& driver);
// Ends every channel, frees every sound's data and closes the driver.
void ShutdownSound();
bool IsSoundOpen();

// Appends the sound to the list and returns its index; works before the driver opens.
int RegisterSound(cSound* sound);
// The listed sound at an index (the dummy sound for a removed one), or null beyond the list.
cSound* GetSound(int soundIndex);
int GetSoundCount();
std::shared_ptr<const Platform::cAudioFile> GetSoundData(const cSound& sound);
// Reads the sound's data from the file; a file that cannot be read leaves it without data.
void LoadSoundData(const std::string& path, int soundIndex);
// Ends the channels playing the sound and frees its data.
void UnloadSoundData(int soundIndex);
// UnloadSoundData, then the list slot points at the dummy sound.
void RemoveSound(int soundIndex);

// Plays a sound; loopCount < 0 takes the sound's own, ratePerMille 0 keeps its rate. Returns the channel
// (0 to 23) or -1.
int PlaySound(int soundIndex, int loopCount, int ratePerMille);
void StopAllSounds();
void StopChannel(int channel);
void StopSound(int soundIndex);
void StopSoundCategory(int category);

// The level a sound plays at: its category's volume (0 while muted) x master volume x its volume, scaled.
float GetSoundVolume(const cSound& sound);
// Gives every playing channel the level of its sound; call after each change of a volume or mute switch.
void RefreshSoundVolumes();

float GetEffectVolume();
void SetEffectVolume(float volume);
float GetMusicVolume();
void SetMusicVolume(float volume);
bool AreEffectsMuted();
void SetEffectsMuted(bool muted);
bool IsMusicMuted();
void SetMusicMuted(bool muted);

// Starts the music track (forever when loop is set, else once) unless it is already the track.
void PlayMusic(int soundIndex, bool loop);
void StopMusic();

// The application calls this when it is deactivated (false) and activated (true): the output device is
// given up and taken again, and the volumes refreshed after an activation.
void OnSoundAppActivate(bool active);
