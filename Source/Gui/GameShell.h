#pragma once
// What the engine asks of the game shell, which defines these functions: the resource manager that
// models, fonts, list boxes and text editors read through, and the game sound service that buttons and
// check boxes play their sounds through.

class IResourceManager;

// The game sound service: sounds by resource name or by sound id (0 to 81), the music track, mute and
// volume. Operations give 0 when they did something, 1 when they did nothing.
class IZarunSound
{
public:
    virtual ~IZarunSound() = default;
    virtual int Initialize(void* windowHandle) = 0;
    virtual int Play(const char* name) = 0;
    virtual int PlayByIndex(int soundId) = 0;
    virtual int PlayMusic(const char* name) = 0;
    virtual int Stop(const char* name) = 0;
    virtual int StopByIndex(int soundId) = 0;
    virtual int StopAll() = 0;
    // Stops the ambient sounds.
    virtual int StopEffects() = 0;
    virtual int Mute() = 0;
    virtual int Unmute() = 0;
    virtual bool IsMuted() = 0;
    // One volume for effects and music.
    virtual int SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
};

// Either may be null (before start-up has made them).
IResourceManager* GetResourceManager();
IZarunSound* GetGameSound();

// Plays a sound of the game's sound table; nothing for a negative id or without the service.
inline void PlayGameSoundByIndex(int soundId)
{
    if (IZarunSound* sound = GetGameSound(); sound != nullptr && soundId >= 0)
        sound->PlayByIndex(soundId);
}
