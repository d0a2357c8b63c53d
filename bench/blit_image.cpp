// BlitImage of a 256x256 alpha image onto the 800x600 32-bit screen buffer, in the blending modes (3,
// untinted, and 6, tinted) at full and partial opacity, against SDL_BlitSurface blending the same pixels.

#include "Graphics/ImageBlit.h"
#include "Graphics/ImageManager.h"
#include "ratio_reporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// Both benchmarks use this one size for the artwork, the blit and the item count, so a change here
// keeps the two sides on equal work.
constexpr int kSide = 256;

struct sCase
{
    // The name forms the tail of both registered benchmark names and labels the ratio line.
    const char* name;
    float r, g, b, a;  // the tint; its alpha is the opacity
};

const sCase kCases[] = {
    {"mode3_full", 1, 1, 1, 1},
    {"mode3_partial", 1, 1, 1, 0.5f},
    {"mode6_full", 0.5f, 0.75f, 1, 1},
    {"mode6_partial", 0.5f, 0.75f, 1, 0.5f},
};

// Soft-edged artwork: alpha graded across the whole range, colours varied.
std::vector<std::uint32_t> Artwork()
{
    // The fixed seed makes each call return the same pixels, so BlitImage and SDL blend identical
    // artwork in every case.
    std::mt19937 random(1);
    std::vector<std::uint32_t> pixels(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            // Alpha falls with the squared distance from the centre: 255 at (128, 128), while at x
            // = 0, y = 128 it is 255 - 16384 / 64 = -1, which the clamp turns into 0. Without the
            // clamp a negative value would wrap into a wrong alpha byte.
            const int alpha = std::max(0, 255 - (dx * dx + dy * dy) / 64);
            // The mask keeps the random colour out of the top byte, which belongs to alpha.
            pixels[std::size_t(y) * kSide + x] = std::uint32_t(alpha) << 24 | (random() & 0xFFFFFF);
        }
    return pixels;
}

std::vector<std::uint32_t> Screen()
{
    std::vector<std::uint32_t> screen(std::size_t(kScreenWidth) * kScreenHeight);
    // The OR forces the top byte to FF whatever the product leaves there, so the backdrop is
    // opaque.
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    return screen;
}

void BM_BlitImage(benchmark::State& state, sCase c)
{
    const std::vector<std::uint32_t> art = Artwork();
    // The image takes over a heap array through the move below, so the artwork is copied out of
    // its vector first.
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[art.size()]);
    std::copy(art.begin(), art.end(), pixels.get());
    const Image image("art", std::move(pixels), kSide, kSide, true, false);
    std::vector<std::uint32_t> screen = Screen();
    const Graphics2d::sBlitTarget target{screen.data(), kScreenWidth, kScreenHeight, 32};
    Graphics2d::sDrawParams params;
    params.tint = {c.r, c.g, c.b, c.a};
    // The screen is not restored between iterations, so each blit blends over the result of the
    // one before. The SDL loop does the same.
    for (auto _ : state) {
        Graphics2d::BlitImage(&image, 272, 172, target, params);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_SdlBlitSurface(benchmark::State& state, sCase c)
{
    std::vector<std::uint32_t> art = Artwork();
    std::vector<std::uint32_t> screen = Screen();
    // These surfaces borrow the vectors' memory rather than copy it, so both vectors must outlive
    // them. The pitch is in bytes: 256 * 4 = 1024.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(art.data(), kSide, kSide, 32, kSide * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(screen.data(), kScreenWidth, kScreenHeight, 32,
                                                             kScreenWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    // The casts truncate: a tint of 0.5 becomes 127 and 0.75 becomes 191.
    SDL_SetSurfaceColorMod(source, Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255));
    SDL_SetSurfaceAlphaMod(source, Uint8(c.a * 255));
    for (auto _ : state) {
        // SDL writes the clipped rectangle back into its destination argument, so it is set afresh
        // each time. The square is centred, with (800 - 256) / 2 = 272 and (600 - 256) / 2 = 172,
        // and nothing is clipped.
        SDL_Rect where{272, 172, kSide, kSide};
        SDL_BlitSurface(source, nullptr, target, &where);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
}

}

int main(int argc, char** argv)
{
    for (const sCase& c : kCases) {
        benchmark::RegisterBenchmark((std::string("BlitImage/") + c.name).c_str(), BM_BlitImage, c);
        benchmark::RegisterBenchmark((std::string("SDL_BlitSurface/") + c.name).c_str(), BM_SdlBlitSurface, c);
    }
    benchmark::Initialize(&argc, argv);
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ratios can be printed only after the run has filled the reporter, and the names must be
    // spelled exactly as registered. A case left out by a filter prints no ratio.
    for (const sCase& c : kCases)
        reporter.PrintRatio(c.name, std::string("BlitImage/") + c.name, std::string("SDL_BlitSurface/") + c.name);
    benchmark::Shutdown();
    return 0;
}
