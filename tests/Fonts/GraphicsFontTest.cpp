// Font objects: measuring, the text flags, shadow and outline, and the registry over the resource manager.

#include "Fonts/FontManager.h"

#include <gtest/gtest.h>

#include <sstream>

#include "../Gui/GameShellForTests.h"
#include "../Gui/RecordingCanvas.h"
#include "Graphics/ImageManager.h"
#include "Gui/GraphicsModel.h"
#include "Util/InternedName.h"

namespace
{
// A proportional font of letter height 20 whose 'a' and 'b' are 10 pixels wide.
Font MakeFont()
{
    // Spacing 0 and mode 1 make each letter advance by exactly its 10 pixels, so "abab" measures
    // 40 x 20 and the expected positions come out round.
    std::istringstream in("0 20 0 1 10 2 a 0 10 b 10 10");
    sFontMetrics metrics;
    EXPECT_TRUE(ParseFontMetrics(in, metrics));
    return Font(metrics, nullptr, nullptr);
}

TEST(GraphicsFont, FlagsMoveThePositionByTheMeasuredSize)
{
    Font font = MakeFont();
    cGraphicsFontBase object(&font);
    float width = 0.0f;
    float height = 0.0f;
    object.MeasureText(&width, &height, "abab");
    EXPECT_EQ(width, 40.0f);
    EXPECT_EQ(height, 20.0f);

    struct Case
    {
        int flags;
        float x;
        float y;
    };
    // Centring takes off half the size: 100 - 40 / 2 = 80 across and 100 - 20 / 2 = 90 down. The
    // baseline flag lifts the text by 0.65 of the height, 13 pixels, and adds to the vertical
    // centring: 10 + 13 = 23.
    const Case cases[] = {
        {0, 100.0f, 100.0f},
        {TEXT_CENTER_X, 80.0f, 100.0f},
        {TEXT_CENTER_Y, 100.0f, 90.0f},
        {TEXT_BASELINE, 100.0f, 87.0f},
        {TEXT_CENTER_Y | TEXT_BASELINE, 100.0f, 77.0f},  // 1.15 heights
    };
    const sGraphicsModelState state;
    for (const Case& c : cases) {
        // A fresh canvas for each case keeps the count at one call. DrawText is not handed the
        // canvas, so it has to exist before the text is drawn.
        cRecordingCanvas canvas;
        object.DrawText("abab", 100.0f, 100.0f, &state, c.flags);
        ASSERT_EQ(canvas.calls.size(), 1u) << c.flags;
        EXPECT_FLOAT_EQ(canvas.calls[0].x, c.x) << c.flags;
        EXPECT_FLOAT_EQ(canvas.calls[0].y, c.y) << c.flags;
        EXPECT_EQ(canvas.calls[0].params.font, &font);
    }
}

TEST(GraphicsFont, OutlineAndShadowComeFirstInTheShadowColourAndTheStateIsRestored)
{
    Font font = MakeFont();
    cGraphicsFontBase object(&font);
    cRecordingCanvas canvas;
    // The shadow's alpha is multiplied by that of the text: 0.5 x 0.5 gives the 0.25 expected
    // below.
    Graphics2d::GetDrawState().params.shadowColor = {0.2f, 0.3f, 0.4f, 0.5f};
    // Taken before drawing, so that a push without its matching pop shows up in the check at the
    // end.
    const int depth = Graphics2d::GetDrawStateDepth();
    sGraphicsModelState state;
    state.color = {0.5f, 1.0f, 0.25f, 0.75f};  // a, r, g, b
    object.DrawText("a", 10.0f, 10.0f, &state, TEXT_OUTLINE | TEXT_SHADOW);
    // Eight outline copies, one shadow and the text itself, which comes last so that it covers the
    // others.
    ASSERT_EQ(canvas.calls.size(), 10u);
    const sColorRGBA shadow{0.2f, 0.3f, 0.4f, 0.25f};
    std::vector<std::pair<float, float>> offsets;
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(canvas.calls[i].params.color, shadow) << i;
        offsets.emplace_back(canvas.calls[i].x - 10.0f, canvas.calls[i].y - 10.0f);
    }
    // The outline goes row by row around the text at a distance of 2, leaving out the centre. The
    // shadow then repeats the offset (2, 2), hence the last pair appears twice.
    const std::vector<std::pair<float, float>> expected{{-2, -2}, {0, -2}, {2, -2}, {-2, 0}, {2, 0},
                                                        {-2, 2},  {0, 2},  {2, 2},  {2, 2}};
    EXPECT_EQ(offsets, expected);
    // The model state keeps alpha first and the canvas keeps it last, so the same four numbers
    // appear in another order.
    EXPECT_EQ(canvas.calls[9].params.color, (sColorRGBA{1.0f, 0.25f, 0.75f, 0.5f}));
    EXPECT_EQ(Graphics2d::GetDrawStateDepth(), depth);
    EXPECT_EQ(Graphics2d::GetDrawState().params.font, nullptr);
}

TEST(GraphicsFont, WithoutATextInterfaceEachGlyphIsAnImageTintedInTheTextColour)
{
    Font font = MakeFont();
    cGraphicsFontBase object(&font);
    cRecordingCanvas canvas;
    // A canvas that refuses text forces the fallback, which draws one image per glyph and must
    // place them itself: 'b' starts at 10, the advance of 'a'.
    canvas.acceptsText = false;
    sGraphicsModelState state;
    state.color = {1.0f, 0.0f, 1.0f, 0.0f};
    object.DrawText("ab", 0.0f, 0.0f, &state, 0);
    ASSERT_EQ(canvas.Ops(), (std::vector<std::string>{"image", "image"}));
    EXPECT_EQ(canvas.calls[1].x, 10.0f);
    EXPECT_EQ(canvas.calls[1].params.tint, (sColorRGBA{0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST(GraphicsFont, TheRegistryMakesOneObjectPerFontItCanFind)
{
    Font font = MakeFont();
    cFakeResourceManager resources;
    resources.fonts[InternName("Arial20")] = &font;
    // The font and the fake manager are local to the test, so the global pointer has to be cleared
    // before they go out of scope.
    SetResourceManagerForTests(&resources);

    EXPECT_EQ(GetGraphicsFont(InternName("Arial20")), nullptr);  // no registry yet
    EXPECT_EQ(InitGraphicsFonts(), 0);
    // A second start is reported as 1 and leaves the registry in place; shutting down twice below
    // answers the same way.
    EXPECT_EQ(InitGraphicsFonts(), 1);
    // The font was stored as "Arial20". Both spellings must reach the same object, not one object
    // each.
    cGraphicsFontBase* object = GetGraphicsFont(InternName("arial20"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetFont(), &font);
    EXPECT_EQ(GetGraphicsFont(InternName("Arial20")), object);
    EXPECT_EQ(GetGraphicsFont(InternName("Nothing")), nullptr);
    EXPECT_EQ(GetGraphicsFont(nullptr), nullptr);
    EXPECT_EQ(ShutdownGraphicsFonts(), 0);
    EXPECT_EQ(ShutdownGraphicsFonts(), 1);
    SetResourceManagerForTests(nullptr);
}

TEST(GraphicsFont, NoFontMeasuresNothing)
{
    cGraphicsFontBase object(nullptr);
    // Starting from 1 proves that the zeros are written, not merely left over.
    float width = 1.0f;
    float height = 1.0f;
    object.MeasureText(&width, &height, "abc");
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
}
}
