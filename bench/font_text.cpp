// Measuring and drawing a 60-character line in a proportional kerned font onto the 2D screen canvas
// (the display double stands in for the device). Goal: under 1% of a 60 Hz frame (0.17 ms).

#include "Fonts/FontManager.h"
#include "Graphics/Graphics.h"
#include "Graphics/Graphics2d.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShell.h"
#include "Gui/GraphicsModel.h"
#include "Platform/DisplayDriverDouble.h"

#include <benchmark/benchmark.h>

#include <memory>

// This function and the next stay outside the unnamed namespace because they need external linkage
// to serve as the program's definitions. Both return null, so the benchmarks run without resources
// or sound.
IResourceManager* GetResourceManager()
{
    return nullptr;
}

IZarunSound* GetGameSound()
{
    return nullptr;
}

namespace
{
constexpr int kLetterHeight = 16;
const char* const kLine = "The quick brown fox jumps over the lazy dog, 0123456789 AVAW";

// The printable characters, 6 to 13 pixels wide, laid out as a loaded font's glyph image is, with a
// kerning value for every pair and glyphs of graded alpha.
struct sBenchFont
{
    sBenchFont()
    {
        metrics.letterHeight = kLetterHeight;
        metrics.spacing = 1;
        metrics.mode = 2;
        metrics.spaceWidth = 5;
        int position = 0;
        // Glyphs are first placed end to end on one strip. Character 33 gets width 6 + 33 % 8 = 7
        // at position 0, so 34 starts at 7. After all 94 characters, position holds the whole
        // strip's width, 893, which the layout call needs.
        for (int c = 33; c < 127; ++c) {
            const int width = 6 + c % 8;
            metrics.entries.push_back({static_cast<unsigned char>(c), position, width});
            position += width;
        }
        // The table has one entry for each ordered pair of byte values, and the loop cycles
        // through -1, 0 and 1, so negative, zero and positive kerning all occur.
        metrics.kerning.assign(256 * 256, 0);
        for (int i = 0; i < 256 * 256; ++i)
            metrics.kerning[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i % 3 - 1);
        sGlyphLayout layout;
        LayoutGlyphStrip(position, metrics, layout);
        image = std::make_unique<Image>("bench Wrapped", layout.width, layout.height);
        // White pixels with varying alpha: as 37 is odd, any 256 consecutive pixels take each
        // alpha value once.
        for (int i = 0; i < layout.width * layout.height; ++i)
            image->GetPixels()[i] = static_cast<std::uint32_t>(i * 37 % 256) << 24 | 0xFFFFFF;
        // Position changes meaning here, from an offset along the strip to a single offset into
        // the laid-out image. With a width of 256, row 16 and x 5 give 4101. This must come after
        // LayoutGlyphStrip, which is given the strip offsets, and before the font is built from
        // the metrics.
        for (std::size_t i = 0; i < metrics.entries.size(); ++i)
            metrics.entries[i].position = layout.places[i].row * layout.width + layout.places[i].x;
        font = std::make_unique<Font>(metrics, nullptr, image.get());
    }

    // Members are destroyed in reverse order, so the font goes before the image whose raw pointer
    // it was given. Keep this order.
    sFontMetrics metrics;
    std::unique_ptr<Image> image;
    std::unique_ptr<Font> font;
};

// An 800x600 window that exists only here, and a host that asks for the 2D screen.
class cBenchWindow : public Platform::IDisplayWindow
{
public:
    SDL_Window* GetSdlWindow() const override { return nullptr; }
    int GetLogicalWidth() const override { return 800; }
    int GetLogicalHeight() const override { return 600; }
    Platform::sDisplayRect GetClientRectOnScreen() const override { return {0, 0, 800, 600}; }
    Platform::sDisplayRect GetWindowRect() const override { return {0, 0, 800, 600}; }
    void SetWindowRect(const Platform::sDisplayRect&) override {}
    void SetFrame(Platform::eWindowFrame) override {}
    int GetScreenWidth() const override { return 1280; }
    int GetScreenHeight() const override { return 1024; }
    bool IsMinimized() const override { return false; }
    void PostDestroy() override {}
};

class cBenchHost : public Graphics::IDisplayHost
{
public:
    Platform::IDisplayWindow* GetDisplayWindow() override { return &m_window; }
    bool IsWindowed() override { return true; }
    bool IsNo3D() override { return true; }
    float GetFramesPerSecond() override { return 60.0f; }

private:
    cBenchWindow m_window;
};

// The 2D screen for the length of a benchmark.
class cScreen2d
{
public:
    // The backend and the host are installed before the screen buffer is created, so that both are
    // in place when initScreenBuffer runs.
    cScreen2d()
    {
        Platform::SetDisplayBackend(&m_backend);
        Graphics::setDisplayHost(&m_host);
        Graphics::initScreenBuffer();
    }
    // Teardown mirrors the constructor: graphics shut down while backend and host are still
    // installed, then both pointers are cleared before the members they refer to are destroyed.
    ~cScreen2d()
    {
        Graphics::shutdown();
        Graphics::setDisplayHost(nullptr);
        Platform::SetDisplayBackend(nullptr);
    }
    // The object registers the addresses of its own members, so a copy would clear the
    // registration of the original when destroyed.
    cScreen2d(const cScreen2d&) = delete;
    cScreen2d& operator=(const cScreen2d&) = delete;

private:
    Platform::cDisplayDouble m_backend;
    cBenchHost m_host;
};

sBenchFont& BenchFont()
{
    // Built on first use and shared by both benchmarks, which fetch it before their timed loops so
    // that its construction is not measured.
    static sBenchFont font;
    return font;
}

void BM_MeasureLine(benchmark::State& state)
{
    cGraphicsFontBase font(BenchFont().font.get());
    for (auto _ : state) {
        float width = 0.0f;
        float height = 0.0f;
        font.MeasureText(&width, &height, kLine);
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_MeasureLine);

void BM_DrawLine(benchmark::State& state)
{
    cGraphicsFontBase font(BenchFont().font.get());
    // The screen must exist before its canvas is fetched below, and it stays alive until the
    // function returns, after the draw state has been popped.
    const cScreen2d screen;
    Graphics2d::sDrawState target;
    target.canvas = Graphics2d::GetScreenCanvas2d();
    Graphics2d::MakeDefaultDrawParams(target.params);
    Graphics2d::PushDrawState(target);
    const sGraphicsModelState modelState;
    for (auto _ : state) {
        font.DrawText(kLine, 400.0f, 300.0f, &modelState, TEXT_CENTER_X | TEXT_CENTER_Y | TEXT_SHADOW);
        benchmark::ClobberMemory();
    }
    // The library may call this function several times while it settles on an iteration count, so
    // each push needs its pop or states would pile up, referring to a screen already shut down.
    Graphics2d::PopDrawState();
}
BENCHMARK(BM_DrawLine);
}

BENCHMARK_MAIN();
