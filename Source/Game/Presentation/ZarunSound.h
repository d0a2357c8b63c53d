#pragma once
// The game sound service over the engine's sound layer: sounds by resource name and by sound id, the one
// music track, mute and one volume for effects and music.

#include "Game/Presentation/IZarunSound.h"

class cSound;

inline constexpr int kGameSoundCount = 82;

// One entry of the sound table; its index is the sound id.
struct sSoundAlias
{
    char name[256];
    int volumePercent;  // applied to the loaded sound's volume once, at Initialize
};

// The table by sound id; other units play sounds by these numbers.
const sSoundAlias& GetSoundAlias(int soundId);

class cZarunSound final : public IZarunSound
{
public:
    // Looks every alias up and scales the found sound's volume by its percent. Call it once, after
    // loading: a second call scales the volumes again.
    int Initialize(void* windowHandle) override;
    int Play(const char* name) override;
    int PlayByIndex(int soundId) override;
    int PlayMusic(const char* name) override;
    int Stop(const char* name) override;
    int StopByIndex(int soundId) override;
    int StopAll() override;
    int StopEffects() override;
    int Mute() override;
    int Unmute() override;
    bool IsMuted() override;
    int SetVolume(float volume) override;
    float GetVolume() override;

private:
    // Null for an id outside the table or a name no loaded resource has.
    cSound* SoundById(int soundId) const;

    cSound* m_sounds[kGameSoundCount] = {};
};

// The service with every handle null; the caller owns it.
IZarunSound* CreateZarunSound();
