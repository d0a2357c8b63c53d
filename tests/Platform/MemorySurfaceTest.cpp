// Memory surfaces: locking, copies with their checks, lost surfaces, and text drawn into them.

#include "Platform/MemorySurface.h"
#include "Platform/SurfaceText.h"

#include <gtest/gtest.h>

namespace
{
using namespace Platform;

// Describes an off-screen surface and leaves the pitch unset, since the surface works that out
// itself.
sSurfaceDesc Desc(std::uint32_t width, std::uint32_t height, const sPixelFormat& format = kFormatXrgb8888)
{
    sSurfaceDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.caps = SURFACECAPS_OFFSCREENPLAIN;
    return desc;
}

// Reads the pixel memory directly, without Lock, and steps rows by pitch, because rows may carry
// padding beyond width times pixel size.
std::uint32_t PixelAt(cMemorySurface& surface, int x, int y)
{
    const int bytes = BytesPerPixel(surface.Desc().format);
    return ReadPixel(surface.Pixels() + static_cast<std::size_t>(y) * surface.Desc().pitch + x * bytes, bytes);
}

// Gives each pixel the value base + y * 16 + x, so a copied pixel can be traced to its origin.
// Values are unique only up to a width of 16.
void Fill(cMemorySurface& surface, std::uint32_t base)
{
    const int bytes = BytesPerPixel(surface.Desc().format);
    for (std::uint32_t y = 0; y < surface.Desc().height; ++y)
        for (std::uint32_t x = 0; x < surface.Desc().width; ++x)
            WritePixel(surface.Pixels() + y * surface.Desc().pitch + x * bytes, bytes, base + y * 16 + x);
}

// Rows are rounded up to four bytes before the extra is added: 3 pixels of 3 bytes take 9 and
// become 12, while 3 pixels of 2 bytes take 6, become 8, and end at 28 with the extra 20.
TEST(MemorySurface, PitchIsTheAlignedRowPlusExtra)
{
    EXPECT_EQ(cMemorySurface(Desc(10, 2)).Desc().pitch, 40);
    EXPECT_EQ(cMemorySurface(Desc(3, 2, kFormatRgb888)).Desc().pitch, 12);
    EXPECT_EQ(cMemorySurface(Desc(3, 2, kFormatRgb565), 20).Desc().pitch, 28);
}

TEST(MemorySurface, LockIsExclusiveUntilUnlock)
{
    cMemorySurface surface(Desc(4, 4));
    sLockedPixels locked;
    ASSERT_EQ(surface.Lock(locked, true), S_OK);
    EXPECT_EQ(locked.pitch, 16);
    EXPECT_EQ(surface.Lock(locked, true), DDERR_SURFACEBUSY);
    // Taken while the lock is still held, so the increase is owed to Unlock, which marks the
    // pixels as changed.
    const std::uint64_t before = surface.Revision();
    EXPECT_EQ(surface.Unlock(), S_OK);
    EXPECT_GT(surface.Revision(), before);
    EXPECT_EQ(surface.Unlock(), DDERR_NOTLOCKED);
}

TEST(MemorySurface, BltFastCopiesTheSourceRectangle)
{
    cMemorySurface source(Desc(8, 8));
    cMemorySurface target(Desc(16, 16), 12);
    Fill(source, 0x1000);
    // Right and bottom are exclusive, so this is 3 by 3 pixels, landing on x 10 to 12 and y 4 to
    // 6. The target's extra 12 bytes give the two surfaces different pitches, which a copy using a
    // single stride would get wrong.
    const sDisplayRect part{2, 3, 5, 6};
    ASSERT_EQ(target.BltFast(10, 4, source, &part), S_OK);
    EXPECT_EQ(PixelAt(target, 10, 4), PixelAt(source, 2, 3));
    EXPECT_EQ(PixelAt(target, 12, 6), PixelAt(source, 4, 5));
    EXPECT_EQ(PixelAt(target, 13, 4), 0u);  // right of the copied part
    EXPECT_EQ(PixelAt(target, 10, 7), 0u);  // below it
}

TEST(MemorySurface, BltFastRefusesWhatDoesNotFit)
{
    cMemorySurface source(Desc(8, 8));
    cMemorySurface target(Desc(16, 16));
    cMemorySurface other(Desc(8, 8, kFormatRgb565));
    const sDisplayRect outside{4, 4, 9, 8};
    const sDisplayRect empty{4, 4, 4, 8};
    struct Case { int x, y; IDisplaySurface* source; const sDisplayRect* rect; HRESULT expected; };
    // The whole source is 8 wide, so at x = 9 it would end at 17, past 16, while at 8 it fits
    // exactly. Nothing is clipped or converted: an overhanging or empty rectangle and a different
    // pixel format are all refused.
    const Case cases[] = {
        {9, 0, &source, nullptr, DDERR_INVALIDRECT},
        {0, -1, &source, nullptr, DDERR_INVALIDRECT},
        {0, 0, &source, &outside, DDERR_INVALIDRECT},
        {0, 0, &source, &empty, DDERR_INVALIDRECT},
        {0, 0, &other, nullptr, DDERR_INVALIDPIXELFORMAT},
        {8, 8, &source, nullptr, S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(target.BltFast(c.x, c.y, *c.source, c.rect), c.expected) << c.x << "," << c.y;
}

TEST(MemorySurface, OverlappingCopyInsideOneSurface)
{
    cMemorySurface surface(Desc(8, 4));
    Fill(surface, 0);
    const std::uint32_t firstRow = PixelAt(surface, 0, 0);
    const sDisplayRect rows{0, 0, 8, 3};
    ASSERT_EQ(surface.BltFast(0, 1, surface, &rows), S_OK);
    EXPECT_EQ(PixelAt(surface, 0, 1), firstRow);
    // Row 3 must receive the old row 2, 32 in its first pixel. Copying from the top down would
    // overwrite each row before it was read and spread row 0's value to the bottom.
    EXPECT_EQ(PixelAt(surface, 0, 3), firstRow + 2 * 16);
}

TEST(MemorySurface, LostSurfaceRefusesUntilRestored)
{
    cMemorySurface source(Desc(4, 4));
    cMemorySurface target(Desc(4, 4));
    sLockedPixels locked;
    source.MarkLost();
    EXPECT_EQ(source.IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(source.Lock(locked, true), DDERR_SURFACELOST);
    // The target is intact here; a lost source alone is enough to stop the copy.
    EXPECT_EQ(target.BltFast(0, 0, source, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(source.Restore(), S_OK);
    EXPECT_EQ(target.BltFast(0, 0, source, nullptr), S_OK);
}

TEST(MemorySurface, OnlyAPrimaryFlipsAndOnlyWithABackBuffer)
{
    cMemorySurface surface(Desc(4, 4));
    std::shared_ptr<IDisplaySurface> attached;
    // The surface is a plain off-screen one with no back buffer yet, so both the flip and the
    // lookup fail, each with its own code. Once a buffer is attached, the lookup hands out that
    // same object, not a copy.
    EXPECT_EQ(surface.Flip(), DDERR_NOTFLIPPABLE);
    EXPECT_EQ(surface.GetAttachedSurface(SURFACECAPS_BACKBUFFER, attached), DDERR_NOTFOUND);
    surface.AttachBackBuffer(std::make_shared<cMemorySurface>(Desc(4, 4)));
    EXPECT_EQ(surface.GetAttachedSurface(SURFACECAPS_BACKBUFFER, attached), S_OK);
    EXPECT_EQ(attached, surface.AttachedBackBuffer());
}

TEST(SurfaceText, MeasuresSixByTwelveCells)
{
    int width = 0, height = 0;
    // Twelve characters of 6 pixels make 72; spaces count like any other character.
    MeasureSurfaceText("            ", width, height);
    EXPECT_EQ(width, 72);
    EXPECT_EQ(height, 12);
    MeasureSurfaceText("", width, height);
    EXPECT_EQ(width, 0);
}

TEST(SurfaceText, FillsCellsWithBackgroundAndInksTheGlyph)
{
    // Yellow on black in a 565 surface: the text colour is 0x00BBGGRR.
    cMemorySurface surface(Desc(20, 14, kFormatRgb565), 6);
    // The fill leaves no pixel at 0 or 0xFFE0, so the check below proves that the whole cell, x 1
    // to 6 and y 1 to 12, was painted. Yellow is full red and green, 0xF800 + 0x07E0 = 0xFFE0.
    Fill(surface, 0x1234);
    ASSERT_EQ(DrawSurfaceText(surface, "1", 1, 1, 0x000000, 0x00FFFF), S_OK);
    int inked = 0;
    for (int y = 1; y < 13; ++y)
        for (int x = 1; x < 7; ++x) {
            const std::uint32_t pixel = PixelAt(surface, x, y);
            EXPECT_TRUE(pixel == 0 || pixel == 0xFFE0) << x << "," << y;
            inked += pixel == 0xFFE0;
        }
    EXPECT_GT(inked, 5);
    EXPECT_EQ(PixelAt(surface, 0, 0), 0x1234u);  // outside the cell: untouched
    EXPECT_EQ(PixelAt(surface, 7, 1), 0x1234u + 16 + 7);
}

TEST(SurfaceText, CutsTextAtTheSurfaceEdge)
{
    cMemorySurface surface(Desc(8, 5));
    // The text is 24 by 12 pixels, so from (-3, -4) it spans x -3 to 20 and y -4 to 7 and covers
    // the whole surface. Any pixel left at its initial 0 would fail.
    EXPECT_EQ(DrawSurfaceText(surface, "WWWW", -3, -4, 0x0000FF, 0xFFFFFF), S_OK);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t pixel = PixelAt(surface, x, y);
            EXPECT_TRUE(pixel == 0xFF0000 || pixel == 0xFFFFFF) << x << "," << y;  // red background or white ink
        }
    sLockedPixels locked;
    EXPECT_EQ(surface.Lock(locked, true), S_OK);  // the text drawing unlocked again
}
}
