// Mixing 24 looping voices (mono and stereo, resampled at several rates) into one second of 44100 Hz
// stereo output, in callback-sized pieces. The counter realtime_fraction is the share of one core that
// mixing takes while the sound plays; the goal is below 0.01.

#include "Platform/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kOutputRate = 44100;
constexpr int kVoices = 24;
constexpr std::size_t kCallbackFrames = 1024;

std::shared_ptr<const Platform::sPcmSound> Tone(int rate, int channels)
{
    auto pcm = std::make_shared<Platform::sPcmSound>();
    pcm->rate = rate;
    pcm->channels = channels;
    pcm->samples.resize(static_cast<std::size_t>(rate * channels));
    for (std::size_t i = 0; i < pcm->samples.size(); ++i)
        pcm->samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.05));
    return pcm;
}

void BM_Mix24VoicesForOneSecond(benchmark::State& state)
{
    Platform::cAudioMixer mixer(kOutputRate);
    const int rates[] = {11025, 22050, 44100, 48000};
    for (int v = 0; v < kVoices; ++v) {
        const int voice = mixer.AddVoice();
        const int rate = rates[v % 4];
        mixer.SetSound(voice, Tone(rate, 1 + v % 2));
        mixer.SetRate(voice, rate * 65 / 64);
        mixer.SetVolume(voice, 0.3f, 0.3f);
        mixer.SetLoopCount(voice, 0);
        mixer.Start(voice);
    }
    std::vector<std::int16_t> output(kCallbackFrames * 2);
    for (auto _ : state) {
        for (std::size_t done = 0; done < kOutputRate; done += kCallbackFrames)
            mixer.Mix(output.data(), kCallbackFrames);
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["realtime_fraction"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix24VoicesForOneSecond)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
