/*
 * Keeps one record per allocated sample, with the handle being its index in samples. Calls only
 * change fields: no sound plays and no time passes, so a started sample stays at SAMPLE_PLAYING
 * until EndSample or Finish marks it done. Tests set the switches beforehand and read records and
 * counters afterwards. A handle that was never allocated makes at() throw std::out_of_range.
 */
#pragma once
// An audio driver double that records what the sound layer asks of it; tests finish samples and move
// its millisecond clock by hand.

#include "Platform/AudioDriver.h"

#include <vector>

class cRecordingAudioDriver final : public Platform::IAudioDriver
{
public:
    struct sSample
    {
        // Done from the start, so a fresh sample counts as free.
        int status = Platform::SAMPLE_DONE;
        float left = 1.0f;
        float right = 1.0f;
        int rate = 0;
        int loopCount = 1;
        // Tells a loop count that was set to 1 from one that was never set.
        bool loopCountSet = false;
        int starts = 0;
        int ends = 0;
        std::shared_ptr<const Platform::cAudioFile> file;
    };

    bool Open(int rate, int bits, int channels) override
    {
        openedWith = {rate, bits, channels};
        return openSucceeds;
    }
    // Drops the counters with the samples, so read them before the driver is closed.
    void Close() override { samples.clear(); }
    Platform::SampleHandle AllocateSample() override
    {
        samples.emplace_back();
        return static_cast<int>(samples.size()) - 1;
    }
    // Puts every setting back to its default but carries the counters over, so starts and ends add
    // up across all sounds a channel has played.
    void InitSample(Platform::SampleHandle sample) override
    {
        const sSample old = samples.at(sample);
        samples[sample] = sSample{};
        samples[sample].starts = old.starts;
        samples[sample].ends = old.ends;
    }
    bool SetSampleFile(Platform::SampleHandle sample, std::shared_ptr<const Platform::cAudioFile> file) override
    {
        // A refusal leaves the record as it was, including the rate.
        if (refuseFiles || !file || !file->Decoded())
            return false;
        samples.at(sample).rate = file->Decoded()->rate;
        samples[sample].file = std::move(file);
        return true;
    }
    int GetSampleStatus(Platform::SampleHandle sample) override { return samples.at(sample).status; }
    void SetSampleVolumeLevels(Platform::SampleHandle sample, float left, float right) override
    {
        samples.at(sample).left = left;
        samples[sample].right = right;
    }
    int GetSamplePlaybackRate(Platform::SampleHandle sample) override { return samples.at(sample).rate; }
    void SetSamplePlaybackRate(Platform::SampleHandle sample, int rate) override { samples.at(sample).rate = rate; }
    void SetSampleLoopCount(Platform::SampleHandle sample, int count) override
    {
        samples.at(sample).loopCount = count;
        samples[sample].loopCountSet = true;
    }
    void StartSample(Platform::SampleHandle sample) override
    {
        samples.at(sample).status = Platform::SAMPLE_PLAYING;
        ++samples[sample].starts;
    }
    void EndSample(Platform::SampleHandle sample) override
    {
        samples.at(sample).status = Platform::SAMPLE_DONE;
        ++samples[sample].ends;
    }
    std::uint32_t GetMilliseconds() override { return now; }
    void ReleaseDevice() override { ++releases; }
    bool ReacquireDevice() override
    {
        ++reacquires;
        return reacquireSucceeds;
    }

    // The sound ran out on its own.
    void Finish(int sample) { samples.at(sample).status = Platform::SAMPLE_DONE; }
    int TotalEnds() const
    {
        int total = 0;
        for (const sSample& s : samples)
            total += s.ends;
        return total;
    }

    bool openSucceeds = true;
    bool reacquireSucceeds = true;
    bool refuseFiles = false;
    struct sFormat
    {
        int rate = 0, bits = 0, channels = 0;
    } openedWith;
    std::uint32_t now = 1000;
    int releases = 0;
    int reacquires = 0;
    std::vector<sSample> samples;
};
