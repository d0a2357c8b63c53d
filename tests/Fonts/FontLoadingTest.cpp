// Fonts loaded from metrics files and GIF glyph strips in a temporary folder, through the resource manager.

#include "Fonts/FontManager.h"

#include <gtest/gtest.h>

#include "Engine/ResourceFiles.h"
#include "Engine/ResourceManager.h"
#include "Graphics/GifTestEncoder.h"
#include "Graphics/ImageManager.h"
#include "Graphics/LogCapture.h"
#include "Platform/MessageBox.h"
#include "Platform/Paths.h"
#include "Util/InternedName.h"

namespace
{
// The colour of glyph k of a strip; index 0 of the palette is transparent.
std::uint32_t GlyphColor(int k)
{
    // The factor k + 1 keeps glyph 0 from being black: it gets 0x102030, and glyph 9 gets
    // 0xA141E0. Up to 15 glyphs stay within 24 bits, so none spills into the alpha byte that the
    // layout test compares.
    return 0x102030u * static_cast<std::uint32_t>(k + 1);
}

// A GIF strip of glyphs side by side, glyph k drawn in GlyphColor(k) over its whole rectangle.
std::string GlyphStrip(const std::vector<int>& widths, int height)
{
    int stripWidth = 0;
    for (int width : widths)
        stripWidth += width;
    GifTest::sImage image;
    image.width = stripWidth;
    image.height = height;
    image.transparentIndex = 0;
    // Entry 0 is taken by the transparent colour, so glyph k is drawn with palette index k + 1.
    // The pixel loop below relies on the same shift.
    std::vector<std::uint32_t> palette{0};
    for (std::size_t k = 0; k < widths.size(); ++k)
        palette.push_back(GlyphColor(static_cast<int>(k)));
    for (int y = 0; y < height; ++y) {
        // Pixels are stored row by row: widths {5, 6} give five 1s and then six 2s, 11 indices per
        // row, repeated for each row.
        for (std::size_t k = 0; k < widths.size(); ++k)
            image.indices.insert(image.indices.end(), static_cast<std::size_t>(widths[k]), static_cast<std::uint8_t>(k + 1));
    }
    return GifTest::Encode({stripWidth, height, palette, 8, {image}});
}

// Metrics of a proportional font listing the glyphs 'a', 'b', ... at their strip positions.
std::string Metrics(const std::vector<int>& widths, int height, int offset = 0)
{
    // Header fields in order: offset, letter height, spacing 1, mode 1 (proportional), space width
    // 4, glyph count. Widths {5, 6} with height 12 give "0 12 1 1 4 2 a 0 5 b 5 6".
    std::string text = std::to_string(offset) + " " + std::to_string(height) + " 1 1 4 " + std::to_string(widths.size());
    int position = 0;
    for (std::size_t k = 0; k < widths.size(); ++k) {
        text += " " + std::string(1, static_cast<char>('a' + k)) + " " + std::to_string(position) + " " +
                std::to_string(widths[k]);
        // The running sum puts each glyph where GlyphStrip drew it, so both helpers must be given
        // the same widths.
        position += widths[k];
    }
    return text;
}

class FontLoadingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetResourceRoot(m_folder.Path());
        // Ignore lets loading continue after a failed assertion without anyone answering a dialog.
        // The text is kept so that tests can check which boxes were raised, or that none was.
        Platform::SetMessageBoxHandler([this](const Platform::sMessageBoxRequest& request) {
            m_boxes.push_back(request.text);
            return Platform::MessageBoxAnswer::Ignore;
        });
    }
    // Both settings are global and refer to this fixture: the root names its temporary folder and
    // the handler captures this. They must be put back before the members are destroyed.
    void TearDown() override
    {
        SetResourceRoot(Platform::GetProgramFolder());
        Platform::SetMessageBoxHandler({});
    }

    // A negative imageHeight means the strip is as high as the metrics say. Passing another height
    // produces a font whose two files disagree.
    void WriteFont(const std::string& name, const std::vector<int>& widths, int height, int imageHeight = -1)
    {
        m_folder.Write(name + ".txt", Metrics(widths, height));
        m_folder.Write(name + ".gif", GlyphStrip(widths, imageHeight < 0 ? height : imageHeight));
    }

    cTempFolder m_folder;
    cLogCapture m_log;
    std::vector<std::string> m_boxes;
};

TEST_F(FontLoadingTest, ResourceListFontsLoadAndAFailedOneBecomesArial10)
{
    WriteFont("sans", {5, 6}, 12);
    // The fallback is itself loaded from the resource root, so without these two files "Broken"
    // would have nothing to turn into.
    WriteFont("arial10", {4}, 10);
    m_folder.Write("fonts.xml", R"(<Resources group="Init"><SetDefaults path="fonts"/>
        <Font name="Sans" file="sans"/><Font name="Broken" file="nothere"/></Resources>)");
    cResourceManager manager;
    manager.LoadResourceList((m_folder / "fonts").c_str());
    manager.LoadGroup(nullptr);
    Font* sans = manager.GetFont(InternName("Sans"));
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->letterHeight, 12);
    // Spacing is added after the last glyph too, which is why there are two 1s for two letters.
    EXPECT_EQ(sans->MeasureString("ab"), 5 + 1 + 6 + 1);
    Font* broken = manager.GetFont(InternName("Broken"));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->letterHeight, 10);
    // The resource under the declared name "Broken" reports the fallback's own name, which tells
    // it apart from a font that merely has the same height.
    EXPECT_EQ(manager.GetFontResource(InternName("Broken"))->GetName(), "arial10");
    // The fallback is for declared fonts that fail to load; a name missing from the list gives
    // null instead.
    EXPECT_EQ(manager.GetFont(InternName("Undeclared")), nullptr);
    manager.UnloadAll();
}

TEST_F(FontLoadingTest, TheStripIsReLaidIntoAPowerOfTwoImage)
{
    // Each glyph takes a cell of 30 x 22 with its gap. An image 64 wide holds two cells per row,
    // so ten glyphs need five rows, 110 pixels, which fit in a height of 128.
    WriteFont("ten", std::vector<int>(10, 28), 20);
    FontHandle handle("ten");
    Font* font = handle.GetFont();
    ASSERT_NE(font, nullptr);
    Image* image = font->GetGlyphImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), "ten Wrapped");
    EXPECT_EQ(image->getWidth(), 64);
    EXPECT_EQ(image->getHeight(), 128);
    for (int k = 0; k < 10; ++k) {
        Graphics2d::sGlyph glyph;
        font->GetGlyph(static_cast<unsigned char>('a' + k), glyph);
        EXPECT_EQ(glyph.image, image);
        // Glyph 3, for example, is the second in the second row, at x 30 and y 22.
        EXPECT_EQ(glyph.x, k % 2 * 30) << k;
        EXPECT_EQ(glyph.y, k / 2 * 22) << k;
        EXPECT_EQ(glyph.width, 28);
        EXPECT_EQ(glyph.height, 20);
        const std::uint32_t* pixels = image->GetPixels();
        // The glyph's bottom right pixel, 27 across and 19 down, shows that it was copied whole.
        // Its alpha is full although GlyphColor sets none.
        EXPECT_EQ(pixels[(glyph.y + 19) * 64 + glyph.x + 27], 0xFF000000u | GlyphColor(k)) << k;
        EXPECT_EQ(pixels[(glyph.y + 20) * 64 + glyph.x] >> 24, 0u) << k;  // the gap stays transparent
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FontLoadingTest, AFontWithoutItsImageDrawsNothingAndDoesNotLookAgain)
{
    m_folder.Write("bare.txt", Metrics({5, 6}, 12));
    FontHandle handle("bare");
    Font* font = handle.GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->MeasureString("ab"), 13);
    // The strip appears after the font was loaded without it. A second search would now find it,
    // and the checks for an empty glyph below would fail.
    m_folder.Write("bare.gif", GlyphStrip({5, 6}, 12));
    Graphics2d::sGlyph glyph;
    font->GetGlyph('a', glyph);
    EXPECT_EQ(glyph.image, nullptr);
    EXPECT_EQ(glyph.width, 0);
    EXPECT_EQ(font->GetGlyphImage(), nullptr);
}

TEST_F(FontLoadingTest, MissingOrBadMetricsGiveNoFontAndAreNotReadAgain)
{
    FontHandle missing("missing");
    EXPECT_EQ(missing.GetFont(), nullptr);
    m_folder.Write("missing.txt", Metrics({5}, 12));
    EXPECT_EQ(missing.GetFont(), nullptr);  // the failed load is remembered
    // Unload also forgets the failure, so the next GetFont reads the metrics written in the
    // meantime.
    missing.Unload();
    EXPECT_NE(missing.GetFont(), nullptr);

    // The header is well formed except for its count of 1000 glyphs, which is enough to refuse the
    // font.
    m_folder.Write("bad.txt", "0 12 1 1 4 1000");
    FontHandle bad("bad");
    EXPECT_EQ(bad.GetFont(), nullptr);
    EXPECT_NE(m_log.Take().find("Font bad has a bad metrics file."), std::string::npos);
}

TEST_F(FontLoadingTest, AWrongLetterHeightRaisesTheAssertBoxAndLoadingGoesOn)
{
    // The metrics say 12 and the strip is 10 high, which fails the height assertion once. The
    // fixture's Ignore answer then lets the font load.
    WriteFont("tall", {5}, 12, 10);
    FontHandle handle("tall");
    EXPECT_NE(handle.GetFont(), nullptr);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("FontManager"), std::string::npos);
    EXPECT_NE(m_boxes[0].find("101"), std::string::npos);
    EXPECT_NE(m_boxes[0].find("letterHeight == fontImage.getHeight()"), std::string::npos);
}

TEST_F(FontLoadingTest, GlyphsOutsideTheStripOrTooWideForAnImageAreRefused)
{
    // The strip is 6 pixels wide: 'a' ends at 5 and fits, while 'b' would end at 3 + 5 = 8. Just
    // 'b' is emptied, and the font stays usable.
    m_folder.Write("spill.txt", "0 8 1 1 4 2  a 0 5  b 3 5");
    m_folder.Write("spill.gif", GlyphStrip({6}, 8));
    FontHandle spill("spill");
    ASSERT_NE(spill.GetFont(), nullptr);
    Graphics2d::sGlyph glyph;
    spill.GetFont()->GetGlyph('b', glyph);
    EXPECT_EQ(glyph.width, 0);
    spill.GetFont()->GetGlyph('a', glyph);
    EXPECT_EQ(glyph.width, 5);
    EXPECT_NE(m_log.Take().find("Font spill lists glyphs outside its image."), std::string::npos);

    WriteFont("huge", {520, 520}, 520);  // two rows of 522 pixels are more than 1024
    // Side by side the two glyphs need 1044 pixels, as they do one above the other. The font still
    // exists, but without a glyph image.
    FontHandle huge("huge");
    ASSERT_NE(huge.GetFont(), nullptr);
    EXPECT_EQ(huge.GetFont()->GetGlyphImage(), nullptr);
    EXPECT_NE(m_log.Take().find("Font huge does not fit in a 1024x1024 image."), std::string::npos);
}
}
