// Decoding a 512x512 GIF of 256 colours with the engine's reader against giflib's DGifSlurp, both from
// the same bytes in memory.

#include "Graphics/GifReader.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kSide = 512;

// An output callback for giflib: UserData is the vector passed to EGifOpen. Returning the full
// count reports success, since giflib takes a different count as a write error.
int WriteToVector(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// A read cursor over bytes it does not own. The offset starts at 0 and never passes the size,
// because ReadFromMemory advances it only by what it copied.
struct sMemory
{
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* memory = static_cast<sMemory*>(gif->UserData);
    const std::size_t left = memory->bytes->size() - memory->at;
    // Requests are cut to what remains: with 10 bytes left and 256 asked for, 10 are copied and
    // returned. At the end the result is 0, and giflib treats a short count as a failed read.
    const std::size_t taken = std::min<std::size_t>(left, static_cast<std::size_t>(count));
    std::memcpy(buffer, memory->bytes->data() + memory->at, taken);
    memory->at += taken;
    return static_cast<int>(taken);
}

// Shaded artwork with some grain, as the game's pictures are: long runs and short ones.
const std::vector<std::uint8_t>& TestGif()
{
    // The file is encoded once, on the first call, and the fixed seed makes it the same in every
    // run. Both benchmarks and the agreement check read these bytes.
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out;
        int error = 0;
        GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
        GifColorType colours[256];
        // Red equals the index, so no two palette entries are alike and a wrongly decoded index
        // shows up as a wrong colour. Blue wraps at 256: entry 40 is (40, 215, 24).
        for (int i = 0; i < 256; ++i)
            colours[i] = {GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
        ColorMapObject* map = GifMakeMapObject(256, colours);
        EGifPutScreenDesc(gif, kSide, kSide, 8, 0, map);
        // The null colour map makes the image use the screen's global palette, which is why
        // DecodesAgree looks colours up in SColorMap.
        EGifPutImageDesc(gif, 0, 0, kSide, kSide, false, nullptr);
        std::mt19937 random(5);
        std::vector<GifPixelType> row(kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Shade stays within 28 to 228. Rounding down to a multiple of 4, such as 150 to
                // 148, gives neighbours equal values and so long runs; about one pixel in eight
                // adds 0 to 3 to break them. The highest result still fits a byte.
                const double shade = 128 + 100 * std::sin(x / 40.0) * std::cos(y / 55.0);
                row[std::size_t(x)] = GifPixelType(int(shade) / 4 * 4 + (random() % 8 == 0 ? random() % 4 : 0));
            }
            EGifPutLine(gif, row.data(), kSide);
        }
        // Closing writes the end of the file through the callback, so the vector is complete only
        // after this call.
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        return out;
    }();
    return bytes;
}

void BM_cGifReader(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = TestGif();
    for (auto _ : state) {
        // A fresh stream starts each decode at the first byte. The const_cast is needed for
        // fmemopen's signature; mode "rb" only reads. Opening and closing are timed here, as they
        // are for giflib.
        std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
        int width = 0, height = 0, frames = 0;
        bool transparent = false;
        auto pixels = cGifReader().Read(stream, width, height, transparent, frames);
        benchmark::DoNotOptimize(pixels.get());
        std::fclose(stream);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_cGifReader);

void BM_DGifSlurp(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = TestGif();
    for (auto _ : state) {
        sMemory memory{&bytes, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&memory, ReadFromMemory, &error);
        DGifSlurp(gif);
        // The slurped raster holds palette indices, not colours. It must be used before
        // DGifCloseFile, which frees it.
        benchmark::DoNotOptimize(gif->SavedImages);
        DGifCloseFile(gif, &error);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_DGifSlurp);

// Both decoders must give the same picture for the timings to compare like with like.
bool DecodesAgree()
{
    const std::vector<std::uint8_t>& bytes = TestGif();
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
    int width = 0, height = 0, frames = 0;
    bool transparent = false;
    auto pixels = cGifReader().Read(stream, width, height, transparent, frames);
    std::fclose(stream);
    sMemory memory{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, ReadFromMemory, &error);
    // The order of the tests matters: a null result from the reader skips the slurp, and any
    // failure keeps the loop below from touching SavedImages.
    bool agree = pixels && DGifSlurp(gif) == GIF_OK && width == kSide && height == kSide;
    const ColorMapObject* map = gif->SColorMap;
    for (int i = 0; agree && i < kSide * kSide; ++i) {
        const GifColorType c = map->Colors[gif->SavedImages[0].RasterBits[i]];
        // The reader's pixels are expected as opaque ARGB, row by row from the top. Index 40 must
        // come out as 0xFF28D718.
        agree = pixels[std::size_t(i)] == (0xFF000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue);
    }
    DGifCloseFile(gif, &error);
    return agree;
}

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The check runs before the timings, and its answer is only printed: a "NO" does not stop the
    // benchmarks.
    std::printf("cGifReader and giflib decode the same picture: %s\n", DecodesAgree() ? "yes" : "NO");
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("GIF " + std::to_string(kSide) + "x" + std::to_string(kSide) + ":", "BM_cGifReader",
                        "BM_DGifSlurp");
    benchmark::Shutdown();
    return 0;
}
