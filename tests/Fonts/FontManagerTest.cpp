/*
 * Exercises font metrics parsing, text measuring and the packing of glyph strips from text written
 * in the tests, with no font files. Parse turns such text into sFontMetrics, which then goes
 * either to a Font built without an image or to LayoutGlyphStrip. Refused input is fed to
 * ParseFontMetrics directly, because Parse reports a refusal as a test failure.
 */
#include "Fonts/FontManager.h"

#include <gtest/gtest.h>

#include <sstream>

#include "../Gui/GameShellForTests.h"
#include "Graphics/ImageManager.h"
#include "Util/InternedName.h"

namespace
{
sFontMetrics Parse(const std::string& text)
{
    std::istringstream in(text);
    sFontMetrics metrics;
    // A refusal is reported but does not stop the test, so the caller still receives the metrics
    // as far as they were filled.
    EXPECT_TRUE(ParseFontMetrics(in, metrics)) << text;
    return metrics;
}

TEST(FontMetrics, ReadsTheHeaderTheGlyphListAndTheKerningTable)
{
    // After the leading 0 come letter height 12, spacing 9, mode 0 (fixed width), space width 4
    // and a count of 2. Each glyph then gives its character, position and width.
    const sFontMetrics fixed = Parse("0 12 9 0 4 2  a 0 5  b 7 6");
    EXPECT_EQ(fixed.letterHeight, 12);
    EXPECT_EQ(fixed.spacing, 9);
    EXPECT_FALSE(fixed.IsProportional());
    EXPECT_EQ(fixed.spaceWidth, 4);
    ASSERT_EQ(fixed.entries.size(), 2u);
    EXPECT_EQ(fixed.entries[1].character, 'b');
    EXPECT_EQ(fixed.entries[1].position, 7);
    EXPECT_EQ(fixed.entries[1].width, 6);
    EXPECT_TRUE(fixed.kerning.empty());

    EXPECT_TRUE(Parse("0 12 1 1 4 1 a 0 5 3 4").IsProportional());
    EXPECT_TRUE(Parse("0 12 1 1 4 1 a 0 5 3 4").kerning.empty());  // only mode 2 reads kerning

    // Row i, column j is the extra advance of j after i; values are kept as signed bytes.
    const sFontMetrics kerned = Parse("0 12 1 2 4 2 a 0 5 b 6 6   0 -2   3 200");
    // The table covers 256 x 256 character pairs although the file gives values just for listed
    // glyphs. A pair is found at first * 256 + second.
    ASSERT_EQ(kerned.kerning.size(), 65536u);
    EXPECT_EQ(kerned.kerning['a' * 256 + 'b'], -2);
    EXPECT_EQ(kerned.kerning['b' * 256 + 'a'], 3);
    // 200 does not fit in a signed byte and becomes 200 - 256 = -56.
    EXPECT_EQ(kerned.kerning['b' * 256 + 'b'], -56);
}

TEST(FontMetrics, BadFilesAreRefusedOrKeepWhatWasReadWhole)
{
    sFontMetrics metrics;
    for (const char* bad : {"", "0 12 9 0", "0 12 9 0 4 x", "0 12 9 0 4 -1", "0 12 9 0 4 257", "0 -3 9 0 4 0",
                            "0 2000 9 0 4 0", "0 12 -2000 0 4 0", "0 12 9 0 99999999 0"}) {
        std::istringstream in(bad);
        EXPECT_FALSE(ParseFontMetrics(in, metrics)) << bad;
    }
    // 'b' has a position but no width, so it is dropped. 'a' was complete and is kept, and the
    // parse still succeeds.
    const sFontMetrics cut = Parse("0 12 1 1 4 3 a 0 5 b 6");
    ASSERT_EQ(cut.entries.size(), 1u);
    // The values fill the rows in order: 1 for a-a and 2 for a-b. Reading stops at x, so b-a keeps
    // 0 and the 4 is not used.
    const sFontMetrics cutKerning = Parse("0 12 1 2 4 2 a 0 5 b 6 6  1 2 x 4");
    EXPECT_EQ(cutKerning.kerning['a' * 256 + 'b'], 2);
    EXPECT_EQ(cutKerning.kerning['b' * 256 + 'a'], 0);
    // A negative position, a negative width and a width of 5000 each drop their own entry, and
    // reading goes on to 'c'.
    const sFontMetrics negative = Parse("0 12 1 1 4 4 a -1 5 b 6 -6 d 0 5000 c 12 3");
    ASSERT_EQ(negative.entries.size(), 1u);
    EXPECT_EQ(negative.entries[0].character, 'c');
}

TEST(Font, AdvancesAddSpacingAndKerning)
{
    // In a fixed font each character advances by the spacing whatever its width: 3 x 9 = 27.
    const Font fixed(Parse("0 12 9 0 4 3 a 0 5 b 5 6 c 11 1"), nullptr, nullptr);
    EXPECT_EQ(fixed.MeasureString("abc"), 27);

    Font kerned(Parse("0 12 1 2 4 2 a 0 5 b 5 6  0 -2  0 0"), nullptr, nullptr);
    // The advance is that of the second character: width 6 of 'b' less 2 for the pair. With
    // spacing, "ab" measures (5 + 1) + (4 + 1) = 11.
    EXPECT_EQ(kerned.GetAdvance('a', 'b'), 4);
    EXPECT_EQ(kerned.MeasureString("ab"), 11);
    EXPECT_EQ(kerned.MeasureString("a b"), (5 + 1) + (4 + 1) + (6 + 1));  // the space width, not widths[' ']
    EXPECT_EQ(kerned.MeasureString(""), 0);
    EXPECT_EQ(kerned.MeasureString(nullptr), 0);
    EXPECT_EQ(kerned.MeasureString("\xE9"), 1);  // unlisted characters have width 0
}

TEST(Font, WithoutAGlyphImageItsGlyphsAreEmpty)
{
    Font font(Parse("0 12 1 1 4 1 a 70 5"), nullptr, nullptr);
    Graphics2d::sGlyph glyph;
    // A stale value shows that GetGlyph clears the glyph rather than leaving it untouched.
    glyph.width = 99;
    font.GetGlyph('a', glyph);
    EXPECT_EQ(glyph.image, nullptr);
    EXPECT_EQ(glyph.width, 0);
    EXPECT_EQ(glyph.height, 0);
}

// Ten glyphs 28 pixels wide and 20 high in a strip 280 wide.
sFontMetrics TenWideGlyphs()
{
    std::string text = "0 20 1 1 4 10";
    for (int i = 0; i < 10; ++i)
        text += " " + std::string(1, static_cast<char>('a' + i)) + " " + std::to_string(28 * i) + " 28";
    return Parse(text);
}

TEST(GlyphLayout, GrowsUntilTheRowsFitAndPlacesGlyphsTwoPixelsApart)
{
    sGlyphLayout layout;
    // A glyph 28 wide takes a cell of 30, so a row of 64 holds two of them.
    ASSERT_TRUE(LayoutGlyphStrip(280, TenWideGlyphs(), layout));
    EXPECT_EQ(layout.width, 64);  // 64 x 64 is skipped: 4 x 20 = 80 is more than 64
    EXPECT_EQ(layout.height, 128);
    ASSERT_EQ(layout.places.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(layout.places[i].x, i % 2 * 30) << i;
        EXPECT_EQ(layout.places[i].row, i / 2) << i;
    }
}

TEST(GlyphLayout, SizesDoubleInTurnAndStopAt1024)
{
    // An expected width of 0 stands for a refused layout, and the loop derives the expected return
    // value from it.
    struct Case
    {
        int stripWidth;
        int letterHeight;
        int glyphWidth;
        int width;
        int height;
    };
    const Case cases[] = {
        {10, 10, 10, 64, 64},        // one small glyph
        {70, 10, 70, 128, 128},      // a glyph wider than 64 must not be cut at the edge
        {4000, 60, 8, 512, 512},     // (4000 div 256) x 60 = 900 is more than 512
        {100000, 100, 8, 0, 0},      // does not fit within 1024 x 1024
    };
    for (const Case& c : cases) {
        const std::string text = "0 " + std::to_string(c.letterHeight) + " 1 1 4 1 a 0 " + std::to_string(c.glyphWidth);
        sGlyphLayout layout;
        const bool fits = LayoutGlyphStrip(c.stripWidth, Parse(text), layout);
        EXPECT_EQ(fits, c.width != 0) << c.stripWidth;
        EXPECT_EQ(layout.width, c.width) << c.stripWidth;
        EXPECT_EQ(layout.height, c.height) << c.stripWidth;
    }
}
}
