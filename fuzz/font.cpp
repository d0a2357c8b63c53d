// Font metrics files: the metrics read and laid out over a glyph strip, the font loaded through its
// handle, then text of every character measured, wrapped and drawn into the 2D screen buffer of the
// display double.

#include "FuzzSupport.h"

#include "Engine/ResourceFiles.h"
#include "Fonts/FontManager.h"
#include "Graphics/Display.h"
#include "Graphics/DisplayTestSupport.h"
#include "Graphics/GifTestEncoder.h"
#include "Gui/GraphicsModel.h"
#include "Gui/WrapText.h"
#include "Platform/DisplayDriverDouble.h"

#include <sstream>

namespace
{
constexpr int kStripWidth = 700;
constexpr int kStripHeight = 24;

// A strip of stripes, so that every glyph has some opaque pixels.
std::string GlyphStrip()
{
    GifTest::sImage image;
    image.width = kStripWidth;
    image.height = kStripHeight;
    // Index 0 fills x 0 to 2 and index 1 fills x 3 to 5 on row 0, and each row swaps them, so even
    // a column one pixel wide holds both once it is two rows high.
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kStripWidth; ++x)
            image.indices.push_back(static_cast<std::uint8_t>((x / 3 + y) & 1));
    return GifTest::Encode({kStripWidth, kStripHeight, {0x000000, 0xFFFFFF}, 8, {image}});
}

struct sScreen
{
    sScreen()
    {
        // The backend and the host must be in place before initScreenBuffer, which builds on them.
        host.no3d = true;
        Platform::SetDisplayBackend(&backend);
        ForgetDisplayDevices();
        Graphics::setDisplayHost(&host);
        Graphics::initScreenBuffer();
    }
    ~sScreen()
    {
        // Shut down first, while the backend and the host are still installed; the global pointers
        // are cleared before the members they point to are destroyed.
        Graphics::shutdown();
        Graphics::setDisplayHost(nullptr);
        ForgetDisplayDevices();
        Platform::SetDisplayBackend(nullptr);
    }
    Platform::cDisplayDouble backend;
    cTestWindow window;
    // Must stay declared after window, since members are initialised in that order and host is
    // built from it.
    cTestHost host{window};
};

std::string EveryCharacter()
{
    std::string text;
    // Starts at 1 because a zero would end the C string early. The counter is an int, as an 8-bit
    // one could not reach 256 to stop.
    for (int c = 1; c < 256; ++c)
        text += static_cast<char>(c);
    return text + " a b\nab  ba";
}

void Use(Font& font)
{
    static const std::string text = EveryCharacter();
    cGraphicsFontBase object(&font);
    float width = 0.0f;
    float height = 0.0f;
    object.MeasureText(&width, &height, text.c_str());
    font.MeasureString(text.c_str());
    sWrappedText lines;
    WrapText(&lines, text.c_str(), 120, &object, nullptr);
    const sGraphicsModelState state;
    for (const int flags : {0, TEXT_CENTER_X | TEXT_CENTER_Y, TEXT_BASELINE | TEXT_SHADOW, TEXT_OUTLINE})
        object.DrawText(text.c_str(), 10.0f, 300.0f, &state, flags);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceDialogs();
    // Constructed after SilenceDialogs has created the scratch folder, so at exit it is destroyed
    // before that folder is removed.
    static sScreen screen;
    const std::string strip = GlyphStrip();
    // The picture is the same for every input and is written once; only the metrics file beside it
    // changes.
    Fuzz::WriteScratchFile("fonts/fuzzfont.gif", reinterpret_cast<const std::uint8_t*>(strip.data()), strip.size());
    SetResourceRoot(Fuzz::ScratchFolder() / "fonts");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    sFontMetrics metrics;
    if (ParseFontMetrics(in, metrics)) {
        sGlyphLayout layout;
        // Widths 0 and 64 may be too narrow for the glyphs the metrics describe.
        for (const int stripWidth : {0, 64, kStripWidth})
            LayoutGlyphStrip(stripWidth, metrics, layout);
    }
    Fuzz::WriteScratchFile("fonts/fuzzfont.txt", data, size);
    // Made after the write, as it finds the metrics by name. A null font is an accepted outcome
    // for bad metrics.
    FontHandle handle("fuzzfont");
    if (Font* font = handle.GetFont())
        Use(*font);
    return 0;
}
