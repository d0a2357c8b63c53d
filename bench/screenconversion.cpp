// The 800x600 screen conversion into 16-bit 565 and into 32 bits, against SDL_ConvertPixels on the same
// buffers in the same run. Prints the ratio of each pair (below 1: the engine is faster).

#include "Graphics/Graphics.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 800;
constexpr int kHeight = 600;

const std::vector<std::uint32_t>& Screen()
{
    static const std::vector<std::uint32_t> screen = [] {
        // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same pixels in every
        // run; the first is 87628868. The top byte varies as well, so alpha is not uniformly
        // opaque.
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        std::uint32_t state = 12345;
        for (auto& pixel : pixels) {
            state = state * 1664525u + 1013904223u;
            pixel = state;
        }
        return pixels;
    }();
    return screen;
}

std::vector<std::uint8_t>& Target()
{
    // Sized for the wider format, 800 * 4 * 600 = 1,920,000 bytes. The 565 conversions use the
    // first half, and all four benchmarks write to this one buffer.
    static std::vector<std::uint8_t> target(kWidth * 4 * kHeight);
    return target;
}

void Convert565_Engine(benchmark::State& state)
{
    for (auto _ : state) {
        // The pitch is in bytes: two per pixel make 1600 per row, against 3200 in the 32-bit
        // conversions.
        Graphics::convertScreenTo16(Screen().data(), kWidth, kHeight, Target().data(), kWidth * 2,
                                    Graphics::LAYOUT_565);
        benchmark::DoNotOptimize(Target().data());
    }
}

void Convert565_Sdl(benchmark::State& state)
{
    for (auto _ : state) {
        SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888, Screen().data(), kWidth * 4,
                          SDL_PIXELFORMAT_RGB565, Target().data(), kWidth * 2);
        benchmark::DoNotOptimize(Target().data());
    }
}

void Convert32_Engine(benchmark::State& state)
{
    for (auto _ : state) {
        Graphics::convertScreenTo32(Screen().data(), kWidth, kHeight, Target().data(), kWidth * 4);
        benchmark::DoNotOptimize(Target().data());
    }
}

void Convert32_Sdl(benchmark::State& state)
{
    for (auto _ : state) {
        // Source and target formats are the same, so SDL has no channels to rearrange and the
        // comparison is against a plain copy.
        SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888, Screen().data(), kWidth * 4,
                          SDL_PIXELFORMAT_ARGB8888, Target().data(), kWidth * 4);
        benchmark::DoNotOptimize(Target().data());
    }
}

BENCHMARK(Convert565_Engine);
BENCHMARK(Convert565_Sdl);
BENCHMARK(Convert32_Engine);
BENCHMARK(Convert32_Sdl);

// Keeps the time per iteration of every run, to print the ratios after the table.
class cRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Times are stored under the benchmark's name, a later run of the same name replacing the
    // earlier one. The base class call is what prints the table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"Convert565", "Convert32"}) {
        // Indexing the map with a name that never ran inserts 0, and the test below then skips
        // that pair, which also avoids a division by zero. Times of 150 and 300 would print 0.50.
        const double engine = reporter.times[std::string(kind) + "_Engine"];
        const double sdl = reporter.times[std::string(kind) + "_Sdl"];
        if (engine > 0 && sdl > 0)
            std::printf("%s: engine / SDL_ConvertPixels = %.2f\n", kind, engine / sdl);
    }
    benchmark::Shutdown();
    return 0;
}
