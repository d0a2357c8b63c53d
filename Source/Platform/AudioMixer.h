#pragma once
// Our software mixer: any number of voices, each a decoded sound with its own per-side volume, playback
// rate (resampled by linear interpolation) and loop count, mixed into 16-bit stereo frames. Safe to drive
// from one thread while the audio callback mixes on another.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/AudioDecoder.h"

namespace Platform
{
enum eSampleStatus
{
    SAMPLE_DONE = 2,
    SAMPLE_PLAYING = 4,
};

class cAudioMixer
{
public:
    explicit cAudioMixer(int outputRate);

    int GetOutputRate() const { return m_outputRate; }
    // A new voice, done and without a sound; returns its handle.
    int AddVoice();
    // Forgets every voice.
    void Clear();
    // Stops the voice and restores its defaults: no sound, volume 1 on both sides, played once.
    void Reset(int voice);
    // Sets the sound the voice plays next, at the sound's own rate; false for a null sound.
    bool SetSound(int voice, std::shared_ptr<const sPcmSound> sound);
    int GetStatus(int voice) const;
    void SetVolume(int voice, float left, float right);
    int GetRate(int voice) const;
    void SetRate(int voice, int rate);
    // 0 loops forever, n plays n times.
    void SetLoopCount(int voice, int count);
    void Start(int voice);
    void End(int voice);
    // Mixes `frames` stereo frames (left, right interleaved) and advances every playing voice.
    void Mix(std::int16_t* output, std::size_t frames);

private:
    struct sVoice
    {
        std::shared_ptr<const sPcmSound> sound;
        bool playing = false;
        float left = 1.0f;
        float right = 1.0f;
        int rate = 0;
        int loopCount = 1;
        int playsLeft = 0;
        std::uint64_t position = 0;  // source frames, 32.32 fixed point
    };

    sVoice* Find(int voice);
    const sVoice* Find(int voice) const;
    void MixVoice(sVoice& voice, float* accumulator, std::size_t frames);
    // Handles a voice that ran past its last frame; false when it has finished.
    bool WrapAtEnd(sVoice& voice, std::uint64_t end);

    const int m_outputRate;
    mutable std::mutex m_mutex;
    std::vector<sVoice> m_voices;
    std::vector<float> m_accumulator;
};
}
