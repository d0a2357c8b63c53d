#pragma once
// The audio driver under the sound layer: sample handles that play decoded sound files with their own
// volume per side, playback rate and loop count, a millisecond clock, and giving the output device up and
// taking it again when the program is deactivated and activated. The SDL driver mixes with our own mixer
// at the rate it is opened with; tests use a double of IAudioDriver.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/AudioMixer.h"

namespace Platform
{
// A sound file's contents as read, with its samples decoded on first use and kept.
class cAudioFile
{
public:
    explicit cAudioFile(std::vector<unsigned char> bytes);
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }
    // Null when the contents are no sound file we can decode.
    std::shared_ptr<const sPcmSound> Decoded() const;

private:
    std::vector<unsigned char> m_bytes;
    mutable std::once_flag m_decodeOnce;
    mutable std::shared_ptr<const sPcmSound> m_decoded;
};

// The whole file; null when it cannot be read.
std::shared_ptr<const cAudioFile> ReadAudioFile(const std::string& path);

using SampleHandle = int;

class IAudioDriver
{
public:
    virtual ~IAudioDriver() = default;
    // Starts the library and opens the output; false leaves the driver closed.
    virtual bool Open(int rate, int bits, int channels) = 0;
    // Closes the output and frees every sample handle.
    virtual void Close() = 0;
    // A new sample handle; it reports SAMPLE_DONE until started.
    virtual SampleHandle AllocateSample() = 0;
    // Stops the sample and restores its defaults (no file, volume 1, played once).
    virtual void InitSample(SampleHandle sample) = 0;
    // The file the sample plays next, at the file's own rate; false when it cannot be decoded.
    virtual bool SetSampleFile(SampleHandle sample, std::shared_ptr<const cAudioFile> file) = 0;
    virtual int GetSampleStatus(SampleHandle sample) = 0;
    virtual void SetSampleVolumeLevels(SampleHandle sample, float left, float right) = 0;
    virtual int GetSamplePlaybackRate(SampleHandle sample) = 0;
    virtual void SetSamplePlaybackRate(SampleHandle sample, int rate) = 0;
    // 0 loops forever, n plays n times.
    virtual void SetSampleLoopCount(SampleHandle sample, int count) = 0;
    virtual void StartSample(SampleHandle sample) = 0;
    virtual void EndSample(SampleHandle sample) = 0;
    // Milliseconds of a wrapping 32-bit clock.
    virtual std::uint32_t GetMilliseconds() = 0;
    // Gives the output device up; samples keep their state and go on once it is taken again.
    virtual void ReleaseDevice() = 0;
    virtual bool ReacquireDevice() = 0;
};

// The process's SDL driver.
IAudioDriver& GetSdlAudioDriver();
}
