// Pixel formats, matrices, the vertex pipeline and the result-code names of the display driver.

#include "Platform/DisplayDriver.h"
#include "Platform/VertexPipeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Platform;

// A row passes only if each channel loses its low bits and lands in its own field. For 565, 0x08,
// 0x04 and 0x08 are the smallest inputs that survive: 1 << 11, 1 << 5 and 1 add up to 0x0821. Red
// alone in 1555 gives 0x1F << 10 = 0x7C00, with the unused top bit left clear.
TEST(PixelFormat, PackRgbKeepsTheHighBitsOfEachChannel)
{
    struct Case { sPixelFormat format; std::uint8_t r, g, b; std::uint32_t expected; };
    const Case cases[] = {
        {kFormatRgb565, 0xFF, 0xFF, 0xFF, 0xFFFF},
        {kFormatRgb565, 0x08, 0x04, 0x08, 0x0821},
        {kFormatXrgb1555, 0xFF, 0x00, 0x00, 0x7C00},
        {kFormatXrgb8888, 0x12, 0x34, 0x56, 0x123456},
        {kFormatArgb8888, 0x12, 0x34, 0x56, 0xFF123456},  // alpha opaque
        {kFormatRgb888, 0xAB, 0xCD, 0xEF, 0xABCDEF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackRgb(c.format, c.r, c.g, c.b), c.expected) << c.format.bitCount;
}

TEST(PixelFormat, PixelsAreReadAndWrittenLittleEndian)
{
    std::uint8_t bytes[4] = {};
    // Three bytes go out lowest first, as EF, CD, AB. Reading only two of them back therefore
    // yields the low part, 0xCDEF.
    WritePixel(bytes, 3, 0x00ABCDEF);
    EXPECT_EQ(bytes[0], 0xEF);
    EXPECT_EQ(bytes[2], 0xAB);
    EXPECT_EQ(bytes[3], 0x00);
    EXPECT_EQ(ReadPixel(bytes, 3), 0x00ABCDEFu);
    EXPECT_EQ(ReadPixel(bytes, 2), 0xCDEFu);
}

// Bottom is passed as 600 and top as 0, which turns the y axis over so that pixel rows count
// downwards: y = 0 goes to 1 and y = 600 to 1 - 2 * 600 / 600 = -1. Depth keeps the range 0 to 1
// instead of being spread over -1 to 1.
TEST(Matrix, OrthoMapsTheViewportCornersOntoClipSpace)
{
    const sMatrix4 ortho = OrthoOffCenterMatrix(0, 800, 600, 0, 0, 1);
    const sVector4 topLeft = TransformVector({0, 0, 1, 1}, ortho);
    const sVector4 bottomRight = TransformVector({800, 600, 0, 1}, ortho);
    EXPECT_FLOAT_EQ(topLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 1.0f);
    EXPECT_FLOAT_EQ(topLeft.z, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, -1.0f);
    EXPECT_FLOAT_EQ(bottomRight.z, 0.0f);
}

TEST(Matrix, ProductAppliesTheLeftMatrixFirst)
{
    // The map renderer's zoom: translation(-f) x scaling(z) x translation(f) scales about f.
    const sMatrix4 zoom = MultiplyMatrices(MultiplyMatrices(TranslationMatrix(-100, -50, 0), ScalingMatrix(2, 2, 1)),
                                           TranslationMatrix(100, 50, 0));
    // The focus must stay where it is, while a point 10 away on both axes ends up 20 away: (110,
    // 60) becomes (10, 10), then (20, 20), then (120, 70). Applying the right matrix first would
    // send x to (110 + 100) * 2 - 100 = 320. The fourth component is 1 so that the translations
    // take effect.
    const sVector4 focus = TransformVector({100, 50, 1, 1}, zoom);
    const sVector4 away = TransformVector({110, 60, 1, 1}, zoom);
    EXPECT_FLOAT_EQ(focus.x, 100);
    EXPECT_FLOAT_EQ(focus.y, 50);
    EXPECT_FLOAT_EQ(away.x, 120);
    EXPECT_FLOAT_EQ(away.y, 70);
    EXPECT_EQ(MultiplyMatrices(IdentityMatrix(), zoom), zoom);
}

// Builds a transform whose projection and viewport undo each other: pixel positions go to clip
// space and come back to the same pixels. The world matrix keeps its default, which the exact
// comparison below relies on and the world test replaces.
sVertexTransform PixelTransform(std::uint32_t width, std::uint32_t height)
{
    sVertexTransform transform;
    transform.projection = OrthoOffCenterMatrix(0, static_cast<float>(width), static_cast<float>(height), 0, 0, 1);
    transform.viewport = {0, 0, width, height, 0, 1};
    return transform;
}

TEST(VertexPipeline, PixelCoordinatesThroughTheOrthoProjectionLandExactly)
{
    const sVertex vertices[] = {MakeScreenVertex(0, 0, 0xFF000000), MakeScreenVertex(10, 7, 0xFF000000),
                                MakeScreenVertex(799, 599, 0xFF000000), MakeScreenVertex(123.5f, 0.25f, 0x80FF2010)};
    const auto screen = TransformToScreen(vertices, 4, PixelTransform(800, 600));
    ASSERT_EQ(screen.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The comparison is exact on purpose, without the tolerance of EXPECT_FLOAT_EQ, so any
        // rounding drift on the way through clip space fails here. The last vertex has fractions,
        // which must not be snapped to whole pixels.
        EXPECT_EQ(screen[i].x, vertices[i].x) << i;
        EXPECT_EQ(screen[i].y, vertices[i].y) << i;
    }
    // The packed colour 0x80FF2010 is split from the top byte down into alpha, red, green and
    // blue.
    EXPECT_EQ(screen[3].a, 0x80);
    EXPECT_EQ(screen[3].r, 0xFF);
    EXPECT_EQ(screen[3].g, 0x20);
    EXPECT_EQ(screen[3].b, 0x10);
}

TEST(VertexPipeline, WorldTransformMovesVerticesBeforeProjection)
{
    sVertexTransform transform = PixelTransform(800, 600);
    // The offset is in pixels because it is applied ahead of the projection: 10 + 5 = 15 and 10 -
    // 3 = 7. Applied in clip space instead, a shift of 5 would move the vertex by 5 * 400 = 2000
    // pixels.
    transform.world = TranslationMatrix(5, -3, 0);
    const sVertex vertex = MakeScreenVertex(10, 10, 0xFF000000);
    const auto screen = TransformToScreen(&vertex, 1, transform);
    EXPECT_EQ(screen[0].x, 15);
    EXPECT_EQ(screen[0].y, 7);
}

TEST(VertexPipeline, PrimitivesBecomeTriangles)
{
    std::vector<sScreenVertex> five(5);
    // Each x holds the vertex's own index, so the output shows which input vertices were picked
    // and in what order.
    for (int i = 0; i < 5; ++i)
        five[i].x = static_cast<float>(i);
    auto xs = [](const std::vector<sScreenVertex>& triangles) {
        std::vector<int> out;
        for (const auto& v : triangles)
            out.push_back(static_cast<int>(v.x));
        return out;
    };
    // A strip of n vertices gives n - 2 triangles, here three, in plain sliding order: the second
    // is 1, 2, 3 with no swap to keep the winding the same. A fan repeats vertex 0 in each
    // triangle. A list drops the incomplete group 3, 4, and lines give no triangles.
    EXPECT_EQ(xs(TrianglesOf(ePrimitiveType::TriangleStrip, five)), (std::vector<int>{0, 1, 2, 1, 2, 3, 2, 3, 4}));
    EXPECT_EQ(xs(TrianglesOf(ePrimitiveType::TriangleFan, five)), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    EXPECT_EQ(xs(TrianglesOf(ePrimitiveType::TriangleList, five)), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(TrianglesOf(ePrimitiveType::LineList, five).empty());
}

// Sums half the cross product of two edges for each group of three vertices. The absolute value
// matters because the two halves of the quad below wind in opposite directions and would otherwise
// cancel to 0 instead of giving 20000. Fewer than three vertices give 0.
double Area(const std::vector<sScreenVertex>& triangles)
{
    double area = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto &a = triangles[i], &b = triangles[i + 1], &c = triangles[i + 2];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    return area;
}

TEST(VertexPipeline, WrappingCutsAlongWholeTextureCoordinates)
{
    // A 200x100 quad showing the texture twice across and one and a half times down.
    const std::vector<sScreenVertex> quad = {
        {0, 0, 255, 255, 255, 255, 0, 0},   {0, 100, 255, 255, 255, 255, 0, 1.5f},
        {200, 0, 255, 255, 255, 255, 2, 0}, {0, 100, 255, 255, 255, 255, 0, 1.5f},
        {200, 0, 255, 255, 255, 255, 2, 0}, {200, 100, 255, 255, 255, 255, 2, 1.5f},
    };
    const auto wrapped = WrapTextureCoordinates(quad);
    // A gap between the cut pieces would lower the total area and an overlap would raise it. The
    // vertex count has to grow because the quad crosses whole coordinates in both directions.
    EXPECT_NEAR(Area(wrapped), Area(quad), 1e-3);
    EXPECT_GT(wrapped.size(), quad.size());
    for (const auto& v : wrapped) {
        EXPECT_GE(v.u, -1e-5f);
        EXPECT_LE(v.u, 1 + 1e-5f);
        EXPECT_GE(v.v, -1e-5f);
        EXPECT_LE(v.v, 1 + 1e-5f);
        // Texture coordinates still follow the position, less whole repeats: u = x / 100, v = y * 1.5 / 100.
        const double repeatsU = v.x / 100.0 - v.u;
        // The difference is the number of repeats taken off, so it must be whole. At y = 100 the
        // original coordinate is 1.5; a wrapped value of 0.5 leaves 1. A vertex on a cut may carry
        // 0 or 1, depending on its piece, and both pass.
        const double repeatsV = v.y * 1.5 / 100.0 - v.v;
        EXPECT_NEAR(repeatsU, std::round(repeatsU), 1e-4);
        EXPECT_NEAR(repeatsV, std::round(repeatsV), 1e-4);
    }
}

// A coordinate of exactly 1.0 is the far edge of the first repeat, not the start of the next.
// Reducing it to 0 would make the texture run backwards from 0.1 to 0 across the triangle.
TEST(VertexPipeline, TrianglesWithinOneRepeatAreLeftAlone)
{
    const std::vector<sScreenVertex> triangle = {
        {0, 0, 1, 2, 3, 4, 0.1f, 0.2f}, {10, 0, 1, 2, 3, 4, 1.0f, 0.2f}, {0, 10, 1, 2, 3, 4, 0.1f, 1.0f}};
    const auto wrapped = WrapTextureCoordinates(triangle);
    ASSERT_EQ(wrapped.size(), 3u);
    EXPECT_EQ(wrapped[1].u, 1.0f);
    EXPECT_EQ(wrapped[2].v, 1.0f);
}

TEST(ResultCodes, DisplayCodesHaveTheirNames)
{
    struct Case { HRESULT code; const char* name; };
    const Case cases[] = {
        {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
        {DDERR_WRONGMODE, "DDERR_WRONGMODE"},
        {DDERR_NOEXCLUSIVEMODE, "DDERR_NOEXCLUSIVEMODE"},
        {DDERR_EXCLUSIVEMODEALREADYSET, "DDERR_EXCLUSIVEMODEALREADYSET"},
        {DDERR_NOPALETTEATTACHED, "DDERR_NOPALETTEATTACHED"},
        {DDERR_INVALIDRECT, "DDERR_INVALIDRECT"},
        {DDERR_CANTCREATEDC, "DDERR_CANTCREATEDC"},
        {DDERR_WASSTILLDRAWING, "DDERR_WASSTILLDRAWING"},
        {DDERR_OUTOFVIDEOMEMORY, "DDERR_OUTOFVIDEOMEMORY"},
        {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY"},
        {DDERR_NOTLOCKED, "DDERR_NOTLOCKED"},
        {DDERR_NOTFLIPPABLE, "DDERR_NOTFLIPPABLE"},
        {DDERR_NOTFOUND, "DDERR_NOTFOUND"},
        {DDERR_INVALIDMODE, "DDERR_INVALIDMODE"},
        {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT"},
        {DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT"},
        {DDERR_NOCOOPERATIVELEVELSET, "DDERR_NOCOOPERATIVELEVELSET"},
        {DISPLAYERR_NODEVICESREPORTED, "DISPLAYERR_NODEVICESREPORTED"},
        {DISPLAYERR_NODEVICESKEPT, "DISPLAYERR_NODEVICESKEPT"},
        {DISPLAYERR_NOCOMPATIBLEDEVICE, "DISPLAYERR_NOCOMPATIBLEDEVICE"},
        {DISPLAYERR_STILLREFERENCED, "DISPLAYERR_STILLREFERENCED"},
        {DISPLAYERR_NOTINSCENE, "DISPLAYERR_NOTINSCENE"},
        {DISPLAYERR_ALREADYINSCENE, "DISPLAYERR_ALREADYINSCENE"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ResultCodeName(c.code), c.name);
    // The numbers are pinned as well, since the name table would still pass if the constants
    // changed. HRESULT is signed and these codes have the top bit set, hence the cast before
    // comparing.
    EXPECT_EQ(static_cast<std::uint32_t>(DDERR_SURFACELOST), 0x887601C2u);
    EXPECT_EQ(static_cast<std::uint32_t>(DDERR_WRONGMODE), 0x8876024Bu);
    EXPECT_EQ(static_cast<std::uint32_t>(DDERR_NOEXCLUSIVEMODE), 0x887600E1u);
}
}
