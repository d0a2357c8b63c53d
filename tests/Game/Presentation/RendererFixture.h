#pragma once
// The map renderer over a real game: a 10 x 10 map of 51-pixel cells in the 510-pixel map region,
// images and fonts the test puts into a fake resource manager, the statistics and a sound service that
// records what it plays, all in the services record for one test.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Fonts/FontManager.h"
#include "Game/Presentation/IZarunGamePortrayal.h"
#include "Game/Presentation/ZarunGameRenderer.h"
#include "Game/Rules/ZarunStats.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShellForTests.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Gui/RecordingCanvas.h"
#include "NeighbourStandIns.h"
#include "Game/Rules/RulesFixture.h"

// A zoom focus the test sets; none by default.
class cZoomPortrayal : public IZarunGamePortrayal
{
public:
    int AttachGame(IZarunGame*) override { return 0; }
    int SetRenderer(IZarunGameRenderer*) override { return 0; }
    int Update(float) override { return 0; }
    bool GetZoomFocus(sZoomFocus* out) override
    {
        if (!hasFocus)
            return false;
        if (out != nullptr)
            *out = focus;
        return true;
    }
    int LoadTexts() override { return 0; }
    int QueueMessage(const char*) override { return 0; }
    cMessageManager* GetMessageTable() override { return nullptr; }

    bool hasFocus = false;
    sZoomFocus focus;
};

// Every character 10 pixels wide and 12 high.
inline std::unique_ptr<Font> MakeTenByTwelveFont()
{
    sFontMetrics metrics;
    metrics.letterHeight = 12;
    metrics.spacing = 10;
    return std::make_unique<Font>(metrics, nullptr, nullptr);
}

class RendererTest : public RulesTest
{
protected:
    static constexpr float kMapX = 254.0f;
    static constexpr float kMapY = 27.0f;
    static constexpr float kCell = 51.0f;

    RendererTest()
    {
        sGameGlobals& globals = GetGameGlobals();
        globals.randomStreams[1] = &presentationRandom;
        globals.resourceManager = &resources;
        globals.sound = &sound;
        globals.portrayal = &portrayal;
        stats.reset(CreateZarunStats());
        stats->Clear();  // the tables outlive the service
        globals.stats = stats.get();
        InitGraphicsModels();
        InitGraphicsFonts();
        font = MakeTenByTwelveFont();
        for (const char* name : {"Number16", "Arial12B", "Arial10B", "Papyrus12", "Papyrus14", "Casablanca22",
                                 "Casablanca18"})
            resources.fonts[InternName(name)] = font.get();
        renderer.AttachGame(game.get());
        globals.renderer = &renderer;
        StandInCalls() = {};
    }
    ~RendererTest() override
    {
        renderer.HideLayers();
        FlushGuiRemovals();
        renderer.Release();
        ShutdownGraphicsFonts();
        ReleaseGraphicsModels();
    }

    // A solid image put into the resource manager under the name.
    Image* AddImage(const char* name, int width, int height, std::uint32_t argb = 0xFF808080u)
    {
        auto pixels = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(width * height));
        std::fill(pixels.get(), pixels.get() + width * height, argb);
        images.push_back(std::make_unique<Image>(name, std::move(pixels), width, height, true, true));
        resources.images[InternName(name)] = images.back().get();
        return images.back().get();
    }
    static void Fill(Image* image, std::uint32_t argb)
    {
        std::fill(image->GetPixels(), image->GetPixels() + image->getWidth() * image->getHeight(), argb);
    }

    void Reveal(int x, int y) { Tile(x, y).flags |= TILE_REVEALED; }
    void SetPhase(int phase) { Level().phase = phase; }

    // The drawn images of the recording that are the named one, in order.
    static std::vector<cRecordingCanvas::sCall> DrawsOf(const cRecordingCanvas& canvas, const Image* image)
    {
        std::vector<cRecordingCanvas::sCall> calls;
        for (const cRecordingCanvas::sCall& call : canvas.calls)
            if (call.image == image)
                calls.push_back(call);
        return calls;
    }
    static std::vector<std::string> Texts(const cRecordingCanvas& canvas)
    {
        std::vector<std::string> texts;
        for (const cRecordingCanvas::sCall& call : canvas.calls)
            if (call.op == "text")
                texts.push_back(call.text);
        return texts;
    }
    // The map-local top-left of an image of the size centred on the cell.
    static sVector2 CentredIn(int x, int y, int width, int height)
    {
        return {static_cast<float>(static_cast<int>(x * kCell + (kCell - width) / 2.0f)),
                static_cast<float>(static_cast<int>(y * kCell + (kCell - height) / 2.0f))};
    }

    cScriptedRandom presentationRandom{1234};
    cFakeResourceManager resources;
    cRecordingGameSound sound;
    cZoomPortrayal portrayal;
    std::unique_ptr<IZarunStats> stats;
    std::unique_ptr<Font> font;
    std::vector<std::unique_ptr<Image>> images;
    cZarunGameRenderer renderer;
};
