/*
 * Resamples and sums any number of voices into 16-bit stereo. A voice's handle is its index in
 * m_voices, and the control calls change it under m_mutex. Mix holds the same mutex for a whole
 * buffer, so a change is heard from the next buffer on. A voice needs SetSound before Start, and
 * it then advances only inside Mix.
 */
#include "Platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
// The fallback also keeps MixVoice from dividing by zero.
cAudioMixer::cAudioMixer(int outputRate) : m_outputRate(outputRate > 0 ? outputRate : 44100) {}

int cAudioMixer::AddVoice()
{
    std::lock_guard lock(m_mutex);
    m_voices.emplace_back();
    return static_cast<int>(m_voices.size()) - 1;
}

void cAudioMixer::Clear()
{
    std::lock_guard lock(m_mutex);
    m_voices.clear();
}

// Callers hold m_mutex already, and the lock is not recursive, so Find must not take it. The
// pointer is good only under that lock, since AddVoice may move the voices.
cAudioMixer::sVoice* cAudioMixer::Find(int voice)
{
    return voice >= 0 && static_cast<std::size_t>(voice) < m_voices.size() ? &m_voices[static_cast<std::size_t>(voice)]
                                                                           : nullptr;
}

const cAudioMixer::sVoice* cAudioMixer::Find(int voice) const
{
    return const_cast<cAudioMixer*>(this)->Find(voice);
}

void cAudioMixer::Reset(int voice)
{
    std::lock_guard lock(m_mutex);
    if (sVoice* v = Find(voice))
        *v = sVoice{};
}

bool cAudioMixer::SetSound(int voice, std::shared_ptr<const sPcmSound> sound)
{
    std::lock_guard lock(m_mutex);
    sVoice* v = Find(voice);
    // A sound without frames is refused because MixVoice reads a frame before it tests for the
    // end. After a refusal the voice keeps its earlier sound and state.
    if (v == nullptr || sound == nullptr || sound->Frames() == 0)
        return false;
    v->playing = false;
    // Replaces any rate set earlier, so SetRate has to follow SetSound. Volume and loop count
    // stay.
    v->rate = sound->rate;
    v->sound = std::move(sound);
    v->position = 0;
    return true;
}

int cAudioMixer::GetStatus(int voice) const
{
    std::lock_guard lock(m_mutex);
    const sVoice* v = Find(voice);
    return v != nullptr && v->playing ? SAMPLE_PLAYING : SAMPLE_DONE;
}

void cAudioMixer::SetVolume(int voice, float left, float right)
{
    std::lock_guard lock(m_mutex);
    if (sVoice* v = Find(voice)) {
        v->left = left;
        v->right = right;
    }
}

int cAudioMixer::GetRate(int voice) const
{
    std::lock_guard lock(m_mutex);
    const sVoice* v = Find(voice);
    return v != nullptr ? v->rate : 0;
}

void cAudioMixer::SetRate(int voice, int rate)
{
    std::lock_guard lock(m_mutex);
    if (sVoice* v = Find(voice))
        v->rate = std::max(rate, 0);
}

void cAudioMixer::SetLoopCount(int voice, int count)
{
    std::lock_guard lock(m_mutex);
    if (sVoice* v = Find(voice))
        v->loopCount = std::max(count, 0);
}

void cAudioMixer::Start(int voice)
{
    std::lock_guard lock(m_mutex);
    if (sVoice* v = Find(voice); v != nullptr && v->sound != nullptr) {
        v->position = 0;
        // The count is loaded here, so a new number of plays set during playback applies from the
        // next Start, whereas a count of 0 makes the voice loop from its next wrap.
        v->playsLeft = v->loopCount;
        v->playing = true;
    }
}

void cAudioMixer::End(int voice)
{
    std::lock_guard lock(m_mutex);
    if (sVoice* v = Find(voice))
        v->playing = false;
}

bool cAudioMixer::WrapAtEnd(sVoice& voice, std::uint64_t end)
{
    // With a loop count of 2, playsLeft goes from 2 to 1 at the first end and the voice plays on;
    // at the second it reaches 0 and the voice stops. A loop count of 0 skips the countdown.
    if (voice.loopCount != 0 && --voice.playsLeft <= 0) {
        voice.playing = false;
        return false;
    }
    // Subtracting the length, not setting 0, keeps the overshoot, so a loop stays in time.
    voice.position -= end;
    return true;
}

void cAudioMixer::MixVoice(sVoice& voice, float* accumulator, std::size_t frames)
{
    const sPcmSound& sound = *voice.sound;
    const std::int16_t* samples = sound.samples.data();
    const std::size_t count = sound.Frames();
    const bool stereo = sound.channels == 2;
    const std::uint64_t end = static_cast<std::uint64_t>(count) << 32;
    // Source frames per output frame in 32.32 fixed point: a rate of 22050 into 44100 gives
    // 0x80000000, half a frame.
    const std::uint64_t step = (static_cast<std::uint64_t>(voice.rate) << 32) / static_cast<std::uint64_t>(m_outputRate);
    constexpr float kFraction = 1.0f / 4294967296.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t index = static_cast<std::size_t>(voice.position >> 32);
        // The last frame is blended with itself, even in a loop, so nothing past the samples is
        // read.
        const std::size_t next = index + 1 < count ? index + 1 : index;
        const float t = static_cast<float>(voice.position & 0xFFFFFFFFu) * kFraction;
        float left;
        float right;
        if (stereo) {
            left = samples[2 * index] + (samples[2 * next] - samples[2 * index]) * t;
            right = samples[2 * index + 1] + (samples[2 * next + 1] - samples[2 * index + 1]) * t;
        } else {
            left = right = samples[index] + (samples[next] - samples[index]) * t;
        }
        accumulator[2 * i] += left * voice.left;
        accumulator[2 * i + 1] += right * voice.right;
        voice.position += step;
        // A loop, because one step may pass the end of a very short sound several times, each pass
        // using up a play. Afterwards the index is below count again.
        while (voice.position >= end)
            if (!WrapAtEnd(voice, end))
                return;
    }
}

void cAudioMixer::Mix(std::int16_t* output, std::size_t frames)
{
    std::lock_guard lock(m_mutex);
    // Voices are summed as floats and clamped once at the end, so 30000 plus 20000 gives 32767 and
    // does not wrap round.
    m_accumulator.assign(frames * 2, 0.0f);
    for (sVoice& voice : m_voices)
        if (voice.playing && voice.rate > 0)
            MixVoice(voice, m_accumulator.data(), frames);
    for (std::size_t i = 0; i < frames * 2; ++i)
        output[i] = static_cast<std::int16_t>(std::clamp(std::lround(m_accumulator[i]), -32768L, 32767L));
}
}
