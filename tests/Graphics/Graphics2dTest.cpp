/*
 * Checks drawing through canvases by drawing into small in-memory images and reading the pixels
 * back, or by listing the calls that reach a recording canvas. A free function such as DrawText
 * asks the canvas for an interface and draws through it, so canvases, lookup and fallbacks are
 * tested together. The draw-state stack is shared by the whole process: tests that push pop back
 * to depth 0 before they end, and the default-state checks count on starting there. Return values
 * are checked as well: 0 for success, 1 for a missing canvas, image or font, negative for a
 * failure.
 */
#include "Graphics/Graphics2d.h"

#include "Graphics/DrawingTestSupport.h"
#include "Graphics/ImageManager.h"
#include "Platform/MessageBox.h"
#include "Util/InternedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Graphics2d;

namespace
{
// Rows lie one after another without padding, so the index is y * width + x. There is no bounds
// check; x and y have to be inside the image.
std::uint32_t At(const Image& image, int x, int y)
{
    return image.GetPixels()[std::size_t(y) * image.getWidth() + x];
}

// Counting the pixels that differ from the background shows both how large the drawn area is and
// that nothing landed elsewhere, which single At checks cannot show.
int CountNot(const Image& image, std::uint32_t value)
{
    return int(std::count_if(image.GetPixels(), image.GetPixels() + std::size_t(image.getWidth()) * image.getHeight(),
                             [value](std::uint32_t p) { return p != value; }));
}

// Drops the result of DeleteCanvas. Declare a CanvasPtr after the image or parent canvas it draws
// on: locals are destroyed in reverse order, so the canvas then goes first.
struct sCanvasDeleter
{
    void operator()(ICanvas* canvas) const { DeleteCanvas(canvas); }
};
using CanvasPtr = std::unique_ptr<ICanvas, sCanvasDeleter>;

// Records the images drawn on it; optionally offers text drawing.
class cRecordingCanvas : public IQuadDrawingCanvas, public ITextDrawingCanvas
{
public:
    // The parameters are held by value, so a record keeps what was passed even if the caller
    // reuses one sDrawParams for several glyphs. The image is only pointed to.
    struct sCall
    {
        Image* image;
        float x, y;
        sDrawParams params;
    };

    // text decides whether GetInterface offers ITextDrawingCanvas; result is what DrawImage
    // returns, so a negative value plays a failing device.
    explicit cRecordingCanvas(bool text = false, int result = 0) : m_text(text), m_result(result) {}
    const char* GetTypeName(const char** name) override { return *name = "Recording"; }
    const sRect* GetBounds() override { return &m_bounds; }
    bool GetInterface(const char* name, void** out) override
    {
        // Names are compared as pointers, so only the pointer that InterfaceName() returns
        // matches, not an equal string elsewhere. Each cast comes before the store into void*
        // because the two bases sit at different addresses, and the receiver casts the void*
        // straight back to the interface type. On a miss *out is left as it was.
        if (name == IQuadDrawingCanvas::InterfaceName())
            *out = static_cast<IQuadDrawingCanvas*>(this);
        else if (m_text && name == ITextDrawingCanvas::InterfaceName())
            *out = static_cast<ITextDrawingCanvas*>(this);
        else
            return false;
        return true;
    }
    int DrawFilledRect(const sRect&, const sDrawParams&) override { return 0; }
    int DrawImage(Image* image, float x, float y, const sDrawParams& params) override
    {
        calls.push_back({image, x, y, params});
        return m_result;
    }
    int DrawStretchedImage(Image*, const sRect&, const sDrawParams&) override { return 0; }
    int DrawText(const char* text, float, float, const sDrawParams&) override
    {
        texts.push_back(text);
        return 0;
    }

    std::vector<sCall> calls;
    std::vector<std::string> texts;

private:
    bool m_text;
    int m_result;
    sRect m_bounds{0, 0, 100, 100};
};

TEST(Graphics2d, ColourPackingAndBlending)
{
    // Each channel is scaled by 255 and truncated: 0.5 gives 127.5, so 0x7F, and 0.25 gives 63.75,
    // so 0x3F. Alpha ends up in the top byte.
    EXPECT_EQ(ColorToARGB({1.0f, 0.5f, 0.25f, 0.5f}), 0x7FFF7F3Fu);
    EXPECT_EQ(ColorToARGB({0, 0, 0, 0}), 0u);
    // c = 129, d = 127 for every channel, alpha included.
    EXPECT_EQ(BlendARGB(0x80FF0000, 0xFF0000FF), 0xBF80007Eu);
    // Alpha 0 has to hand back the destination bit for bit. Weights of 1 and 255 over 256 would
    // already turn its 0x12 into 0x11.
    EXPECT_EQ(BlendARGB(0x00FFFFFF, 0x12345678), 0x12345678u);
    EXPECT_EQ(BlendARGB(0xFF123456, 0x87654321), 0xFF123456u);
}

TEST(Graphics2d, DefaultParametersAndTheStateStack)
{
    const sDrawParams& defaults = GetDefaultDrawParams();
    EXPECT_EQ(defaults.font, nullptr);
    EXPECT_EQ(defaults.color, (sColorRGBA{1, 1, 1, 1}));
    EXPECT_EQ(defaults.shadowColor, (sColorRGBA{0, 0, 0, 1}));
    // The corner is -2^30 and the size 2^31 - 1, so corner plus size is 2^30 - 1 and still fits in
    // an int.
    EXPECT_EQ(defaults.clipRect, (sRect{-1073741824, -1073741824, 2147483647, 2147483647}));
    EXPECT_EQ(defaults.sourceRect, sRect{});
    EXPECT_EQ(defaults.flags, DRAW_ALPHA_BLEND);

    sDrawState& state = GetDrawState();
    EXPECT_EQ(state.canvas, GetScreenCanvas());
    EXPECT_EQ(&GetDrawState(), &state);  // the current state itself, changed in place
    PopDrawState();  // nothing at depth 0
    EXPECT_EQ(GetDrawStateDepth(), 0);

    // A copy, so the edit below does not touch the live state that the reference names. Pushing
    // saves the live state and makes the copy current.
    sDrawState changed = state;
    changed.params.color.r = 0.25f;
    PushDrawState(changed);
    EXPECT_EQ(GetDrawState().params.color.r, 0.25f);
    // Edits the pushed level in place. The next push must save this edit, which is why flags are
    // still 0 after one pop, and DRAW_ALPHA_BLEND returns only after the second.
    GetDrawState().params.flags = 0;
    // The argument is the current state itself, so a push has to work when its source and the
    // state it replaces are the same object.
    PushDrawState(GetDrawState());
    EXPECT_EQ(GetDrawStateDepth(), 2);
    PopDrawState();
    EXPECT_EQ(GetDrawState().params.flags, 0);
    PopDrawState();
    EXPECT_EQ(GetDrawState().params.color.r, 1.0f);
    EXPECT_EQ(GetDrawState().params.flags, DRAW_ALPHA_BLEND);
}

TEST(Graphics2d, PushingPastSixtyFourSavedStatesFailsTheAssertAndKeepsTheStack)
{
    std::vector<std::string> asserts;
    // The handler collects the assert texts and answers Ignore, so the run goes on after the
    // failed assert and the state of the stack can be examined.
    Platform::SetMessageBoxHandler([&](const Platform::sMessageBoxRequest& request) {
        asserts.push_back(request.text);
        return Platform::MessageBoxAnswer::Ignore;
    });
    for (int i = 0; i < MAX_STACK_DEPTH; ++i)
        PushDrawState(GetDrawState());
    EXPECT_TRUE(asserts.empty());
    PushDrawState(GetDrawState());
    // The handler refers to the local vector, so it is removed before the first ASSERT, which
    // could leave the function early.
    Platform::SetMessageBoxHandler({});
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].find("gStackDepth < MAX_STACK_DEPTH"), std::string::npos);
    EXPECT_EQ(GetDrawStateDepth(), MAX_STACK_DEPTH);
    // Exactly MAX_STACK_DEPTH pops empty the stack, as the refused push added no level. Other
    // tests need depth 0.
    for (int i = 0; i < MAX_STACK_DEPTH; ++i)
        PopDrawState();
    EXPECT_EQ(GetDrawStateDepth(), 0);
}

TEST(Graphics2d, ImageCanvasFillsBlendsAndMarksItsTexture)
{
    auto image = Filled(8, 8, 0xFF0000FF);
    CanvasPtr canvas(CreateImageCanvas(image.get()));
    EXPECT_FALSE(image->IsTextureDirty());
    EXPECT_EQ(DrawFilledRect({-2, 6, 4, 4}, Colour(1, 0, 0, 1), canvas.get()), 0);
    EXPECT_EQ(CountNot(*image, 0xFF0000FF), 4);  // clipped to the image: (0..1, 6..7)
    EXPECT_EQ(At(*image, 1, 7), 0xFFFF0000u);
    EXPECT_TRUE(image->IsTextureDirty());

    // Two half-transparent fills tell blending from replacing. Alpha 0.5 packs to 0x7F; the first
    // fill mixes it with the blue below, the second stores 0x7FFF0000 as it is.
    EXPECT_EQ(DrawFilledRect({4, 0, 1, 1}, Colour(1, 0, 0, 0.5f), canvas.get()), 0);
    EXPECT_EQ(At(*image, 4, 0), BlendARGB(0x7FFF0000, 0xFF0000FF));
    EXPECT_EQ(DrawFilledRect({5, 0, 1, 1}, Colour(1, 0, 0, 0.5f, 0), canvas.get()), 0);
    EXPECT_EQ(At(*image, 5, 0), 0x7FFF0000u);  // replaced, alpha included

    sDrawParams clipped = Colour(0, 1, 0, 1);
    // The clip reaches from 7 to 11 both ways and the image ends at 7, so only pixel (7, 7)
    // survives of a fill over the whole image.
    clipped.clipRect = {7, 7, 5, 5};
    EXPECT_EQ(DrawFilledRect({0, 0, 8, 8}, clipped, canvas.get()), 0);
    EXPECT_EQ(At(*image, 7, 7), 0xFF00FF00u);
    EXPECT_EQ(At(*image, 6, 7), 0xFF0000FFu);
    // Column 8 is the first one outside, so nothing is left after clipping and the result is 1,
    // not 0.
    EXPECT_EQ(DrawFilledRect({8, 0, 2, 2}, Colour(1, 1, 1, 1), canvas.get()), 1);
}

TEST(Graphics2d, ImageCanvasPixelsAndImages)
{
    auto image = Filled(4, 4, 0);
    CanvasPtr canvas(CreateImageCanvas(image.get()));
    auto* pixels = QueryCanvas<IPixelSettingCanvas>(canvas.get());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(QueryCanvas<ILineDrawingCanvas>(canvas.get()), nullptr);
    // Coordinates are truncated, not rounded: (1.9, 2.2) writes pixel (1, 2), and (1.5, 2.9) reads
    // the same one.
    pixels->SetPixel(1.9f, 2.2f, 0x11223344);
    EXPECT_EQ(At(*image, 1, 2), 0x11223344u);
    EXPECT_EQ(pixels->GetPixel(1.5f, 2.9f), 0x11223344u);
    // Writes outside are dropped and reads outside give 0. Unchecked, x = 4 in row 0 would be
    // index 4, which is pixel (0, 1); the count of 1 below rules that out.
    pixels->SetPixel(4.0f, 0.0f, 0xFFFFFFFF);
    pixels->SetPixel(-1.0f, 0.0f, 0xFFFFFFFF);
    EXPECT_EQ(pixels->GetPixel(4.0f, 0.0f), 0u);
    EXPECT_EQ(CountNot(*image, 0), 1);
    EXPECT_EQ(*canvas->GetBounds(), (sRect{0, 0, 4, 4}));

    const auto source = Filled(2, 2, 0xFFABCDEF);
    EXPECT_EQ(DrawImage(source.get(), 2.7f, 2.2f, GetDefaultDrawParams(), canvas.get()), 0);
    EXPECT_EQ(At(*image, 3, 3), 0xFFABCDEFu);
    EXPECT_EQ(DrawImage(nullptr, 0, 0, GetDefaultDrawParams(), canvas.get()), 1);
    EXPECT_EQ(DrawStretchedImage(source.get(), {0, 0, 4, 1}, GetDefaultDrawParams(), canvas.get()), 0);
    EXPECT_EQ(At(*image, 0, 0), 0xFFABCDEFu);
    EXPECT_EQ(CreateImageCanvas(nullptr), nullptr);
}

TEST(Graphics2d, SubCanvasMovesAndCutsDrawing)
{
    auto parent = Filled(200, 100, 0);
    CanvasPtr parentCanvas(CreateImageCanvas(parent.get()));
    CanvasPtr sub(CreateSubCanvas(parentCanvas.get(), {100, 50, 20, 20}));
    EXPECT_EQ(*sub->GetBounds(), (sRect{0, 0, 20, 20}));
    EXPECT_EQ(QueryCanvas<IPixelSettingCanvas>(sub.get()), nullptr);

    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[900]);
    // Every pixel gets its own value, opaque and different from the parent's 0, so a wrong offset
    // shows up as a wrong value. Pixel (5, 5) holds 5 * 30 + 5 + 1 = 156.
    for (std::uint32_t i = 0; i < 900; ++i)
        pixels[i] = 0xFF000000u | (i + 1);
    const Image big("big", std::move(pixels), 30, 30, false, false);
    EXPECT_EQ(DrawImage(const_cast<Image*>(&big), -5, -5, GetDefaultDrawParams(), sub.get()), 0);
    // The image covers -5..24 both ways and the sub-canvas keeps 0..19, so 20 * 20 pixels arrive.
    // Its corner (0, 0) shows image pixel (5, 5) at parent position (100, 50), and (19, 19) shows
    // (24, 24) at (119, 69).
    EXPECT_EQ(CountNot(*parent, 0), 400);
    EXPECT_EQ(At(*parent, 100, 50), At(big, 5, 5));
    EXPECT_EQ(At(*parent, 119, 69), At(big, 24, 24));
    EXPECT_EQ(At(*parent, 99, 50), 0u);
    EXPECT_EQ(At(*parent, 120, 69), 0u);

    // The caller's clip is in the sub-canvas's coordinates and is kept within it.
    auto target = Filled(50, 50, 0);
    CanvasPtr targetCanvas(CreateImageCanvas(target.get()));
    CanvasPtr inner(CreateSubCanvas(targetCanvas.get(), {10, 10, 10, 10}));
    sDrawParams clipped = Colour(1, 1, 1, 1);
    // Covers columns 5..104 and rows -5..2. Cut to the 10 by 10 sub-canvas, that leaves columns
    // 5..9 and rows 0..2, which are 15..19 and 10..12 in the target.
    clipped.clipRect = {5, -5, 100, 8};
    EXPECT_EQ(DrawFilledRect({0, 0, 50, 50}, clipped, inner.get()), 0);
    EXPECT_EQ(CountNot(*target, 0), 5 * 3);
    EXPECT_EQ(At(*target, 15, 10), 0xFFFFFFFFu);
    EXPECT_EQ(At(*target, 19, 12), 0xFFFFFFFFu);
    EXPECT_EQ(At(*target, 19, 13), 0u);

    // Lines go through the parent's pixels, cut at the sub-canvas's edge.
    EXPECT_EQ(DrawLine(-3, 1, 30, 1, Colour(1, 0, 0, 1), inner.get()), 0);
    EXPECT_EQ(At(*target, 10, 11), 0xFFFF0000u);
    EXPECT_EQ(At(*target, 19, 11), 0xFFFF0000u);
    EXPECT_EQ(At(*target, 9, 11), 0u);
    EXPECT_EQ(At(*target, 20, 11), 0u);
}

// One line to plot and the pixels it must set. The pixels may be listed in any order, as the test
// sorts them.
struct sPlotCase
{
    const char* what;
    float x1, y1, x2, y2;
    sRect clip;
    std::vector<std::pair<int, int>> pixels;
};

TEST(Graphics2d, PlotLinePaths)
{
    const sRect all = sDrawParams{}.clipRect;
    // Both end points are plotted, and a line advances one pixel at a time along its longer axis.
    // For the steep case x is 0, 1/3, 2/3 and 1 on rows 0 to 3, which rounds to 0, 0, 1, 1.
    const sPlotCase cases[] = {
        {"horizontal", 0, 0, 4, 0, all, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"backwards", 3, 2, 1, 2, all, {{1, 2}, {2, 2}, {3, 2}}},
        {"diagonal", 0, 0, 3, 3, all, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"steep", 0, 0, 1, 3, all, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"a point", 2, 2, 2, 2, all, {{2, 2}}},
        {"starting outside the clip is cut, not dropped", 0, 1, 5, 1, {2, 0, 10, 10}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {"running off the canvas stops at its edge", 5, 5, 12, 5, all, {{5, 5}, {6, 5}, {7, 5}}},
        {"entirely outside", -5, -5, -2, -2, all, {}},
    };
    for (const sPlotCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = Filled(8, 8, 0);
        CanvasPtr canvas(CreateImageCanvas(image.get()));
        sDrawParams params = Colour(1, 1, 1, 1, 0);
        params.clipRect = c.clip;
        // The result is 0 even for the line entirely outside, unlike a filled rectangle with
        // nothing left to draw.
        EXPECT_EQ(PlotLine(c.x1, c.y1, c.x2, c.y2, params, QueryCanvas<IPixelSettingCanvas>(canvas.get())), 0);
        std::vector<std::pair<int, int>> plotted;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (At(*image, x, y) != 0)
                    plotted.emplace_back(x, y);
        auto expected = c.pixels;
        // The scan above collects row by row, so the expected pixels are ordered by y first and
        // then x to match it.
        std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
        EXPECT_EQ(plotted, expected);
    }
}

TEST(Graphics2d, RectanglesAreFourLines)
{
    auto image = Filled(6, 6, 0xFF000000);
    CanvasPtr canvas(CreateImageCanvas(image.get()));
    // Columns 1..4 and rows 1..3: the outline has 2 * (4 + 3) - 4 = 10 pixels, the corners counted
    // once. The far corner is (4, 3), not (5, 4).
    EXPECT_EQ(DrawRect({1, 1, 4, 3}, Colour(1, 1, 1, 1), canvas.get()), 0);
    EXPECT_EQ(CountNot(*image, 0xFF000000), 10);
    EXPECT_EQ(At(*image, 2, 2), 0xFF000000u);
    EXPECT_EQ(At(*image, 4, 3), 0xFFFFFFFFu);

    // {0, 0, 1, 1} plots its one pixel four times: with blending the colour goes on four times.
    auto dot = Filled(2, 2, 0xFF000000);
    CanvasPtr dotCanvas(CreateImageCanvas(dot.get()));
    DrawRect({0, 0, 1, 1}, Colour(1, 1, 1, 0.5f), dotCanvas.get());
    std::uint32_t expected = 0xFF000000;
    for (int i = 0; i < 4; ++i)
        expected = BlendARGB(0x7FFFFFFF, expected);
    EXPECT_EQ(At(*dot, 0, 0), expected);
    EXPECT_EQ(CountNot(*dot, 0xFF000000), 1);
    EXPECT_EQ(DrawRect({0, 0, 1, 1}, Colour(1, 1, 1, 1), nullptr), 1);
}

TEST(Graphics2d, FreeFunctionsFindTheInterfaceOrReportItsLack)
{
    cRecordingCanvas quadsOnly;
    // Without a line or a pixel interface there is no way to draw a line, which is reported as -2.
    // A null canvas gives 1 instead.
    EXPECT_EQ(DrawLine(0, 0, 1, 1, GetDefaultDrawParams(), &quadsOnly), -2);
    EXPECT_EQ(DrawRect({0, 0, 2, 2}, GetDefaultDrawParams(), &quadsOnly), -2);
    EXPECT_EQ(DrawFilledRect({0, 0, 2, 2}, GetDefaultDrawParams(), nullptr), 1);
    EXPECT_EQ(DrawImage(nullptr, 0, 0, GetDefaultDrawParams(), nullptr), 1);
    EXPECT_EQ(DrawStretchedImage(nullptr, {}, GetDefaultDrawParams(), nullptr), 1);
    EXPECT_EQ(DrawLine(0, 0, 1, 1, GetDefaultDrawParams(), nullptr), 1);

    auto image = Filled(2, 2, 0);
    CanvasPtr imageCanvas(CreateImageCanvas(image.get()));
    CanvasPtr sub(CreateSubCanvas(imageCanvas.get(), {0, 0, 1, 1}));
    const char* type = nullptr;
    EXPECT_STREQ(sub->GetTypeName(&type), "SubCanvas");
    EXPECT_STREQ(imageCanvas->GetTypeName(&type), "ImageCanvas");
    void* found = nullptr;
    EXPECT_TRUE(sub->GetInterface(ICanvas::InterfaceName(), &found));
    EXPECT_EQ(found, static_cast<ICanvas*>(sub.get()));
    // The trailing space makes this a different interned name, so the lookup must miss although
    // the text looks alike.
    EXPECT_FALSE(sub->GetInterface(InternName("ICanvas "), &found));

    // The three results are -1 for null, 1 for a canvas that DeleteCanvas does not destroy, here
    // one on the stack, and 0 for one it has destroyed.
    EXPECT_EQ(DeleteCanvas(nullptr), -1);
    EXPECT_EQ(DeleteCanvas(&quadsOnly), 1);
    // release() gives up ownership, so the smart pointer does not delete a second time. The
    // sub-canvas goes before the canvas it draws through.
    EXPECT_EQ(DeleteCanvas(sub.release()), 0);
    EXPECT_EQ(DeleteCanvas(imageCanvas.release()), 0);
}

TEST(Graphics2d, TextIsDrawnGlyphByGlyphWithTheColourAsTint)
{
    auto strip = Filled(40, 6, 0xFFFFFFFF, true);
    cStripFont font(strip.get());
    cRecordingCanvas canvas;
    sDrawParams params = Colour(1, 0.5f, 0, 0.75f);
    params.font = &font;
    // A decoy: each glyph must be drawn with the text colour as its tint, so this value must not
    // reach the canvas.
    params.tint = {0.1f, 0.1f, 0.1f, 0.1f};
    EXPECT_EQ(DrawText("ab\xE9", 3, 4, params, &canvas), 0);
    ASSERT_EQ(canvas.calls.size(), 3u);
    // The last character has to arrive as 233. Taken as a signed char it would be negative.
    EXPECT_EQ(font.requested, (std::vector<unsigned char>{'a', 'b', 0xE9}));
    // 'a' (97) is followed by 'b' (98): advance 9; 'b' by 0xE9 (odd): 10.
    EXPECT_EQ(canvas.calls[0].x, 3.0f);
    // The advance depends on the character and the one after it, and the position adds up: 3 + 9 =
    // 12, then 12 + 10 = 22.
    EXPECT_EQ(canvas.calls[1].x, 12.0f);
    EXPECT_EQ(canvas.calls[2].x, 22.0f);
    EXPECT_EQ(canvas.calls[2].y, 4.0f);
    for (const auto& call : canvas.calls) {
        EXPECT_EQ(call.image, strip.get());
        EXPECT_EQ(call.params.tint, params.color);
        EXPECT_TRUE(call.params.flags & DRAW_USE_SOURCE_RECT);
        EXPECT_TRUE(call.params.flags & DRAW_ALPHA_BLEND);
    }
    EXPECT_EQ(canvas.calls[1].params.sourceRect, (sRect{20, 0, 8, 6}));  // 98 % 4 = 2
    EXPECT_EQ(canvas.calls[2].params.sourceRect, (sRect{10, 0, 8, 6}));  // 233 % 4 = 1

    EXPECT_EQ(DrawText("", 0, 0, params, &canvas), 1);
    sDrawParams noFont = params;
    noFont.font = nullptr;
    EXPECT_EQ(DrawText("x", 0, 0, noFont, &canvas), 1);
    EXPECT_EQ(DrawText(nullptr, 0, 0, params, &canvas), 1);

    cRecordingCanvas failing(false, -1);
    EXPECT_EQ(DrawText("abc", 0, 0, params, &failing), -1);
    EXPECT_EQ(failing.calls.size(), 1u);  // a device failure stops the text

    // When the canvas offers text drawing, the whole string goes to it in one call and no glyph
    // images are drawn.
    cRecordingCanvas texts(true);
    EXPECT_EQ(DrawText("whole", 0, 0, params, &texts), 0);
    EXPECT_EQ(texts.texts, (std::vector<std::string>{"whole"}));
    EXPECT_TRUE(texts.calls.empty());
}
}
