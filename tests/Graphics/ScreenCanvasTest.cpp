// The screen canvases over the display double: 2D into the screen buffer with dirty rectangles, 3D as
// recorded primitives, the redirector between them, and image textures made on demand.

#include "DisplayTestSupport.h"

#include "Graphics/DrawingTestSupport.h"
#include "Graphics/ImageManager.h"
#include "Graphics/ScreenCanvasd3d.h"
#include "Platform/MessageBox.h"

#include <algorithm>

using namespace Graphics2d;

namespace
{
// Drawing goes in through one ICanvas pointer and is checked at the far end. A test calls Start2d
// or Start3d before it draws, which settles the mode and sets up the screen. In 2D the result is
// read back from the 800x600 screen buffer and its list of dirty rectangles, in 3D from the
// primitives the display double keeps in backend.draws. Return values are part of what is checked:
// 0 for drawn, 1 for nothing to draw, -1 for a failed device call.
class ScreenCanvas : public DisplayTest
{
protected:
    void Start2d()
    {
        // The flag has to be set before initScreenBuffer, which settles between the 2D and the 3D
        // path.
        host.no3d = true;
        Graphics::initScreenBuffer();
        ASSERT_FALSE(Graphics::is3D());
    }
    void Start3d()
    {
        // Capabilities are set before the screen is initialised. With power-of-two sizes demanded,
        // a 100x50 image lands in a 128x64 texture, and the u and v values expected below depend
        // on that.
        for (auto& device : Primary().devices)
            device.textureCaps |= Platform::TEXTURECAPS_POW2;
        Graphics::initScreenBuffer();
        ASSERT_TRUE(Graphics::is3D());
        ASSERT_EQ(Graphics::beginFrame(), S_OK);
        // Whatever beginFrame drew is dropped, so backend.draws[0] is the test's own first
        // primitive.
        backend.draws.clear();
    }

    // Rows are 800 pixels apart, so (14, 14) is element 11214. There is no range check: x must
    // stay within 0..799 and y within 0..599.
    static std::uint32_t Pixel(int x, int y) { return Graphics::getScreenBuffer()[y * 800 + x]; }
    static std::vector<std::uint32_t> Buffer()
    {
        // A copy, so that a snapshot taken before drawing keeps its old values.
        return {Graphics::getScreenBuffer(), Graphics::getScreenBuffer() + 800 * 600};
    }
    // Counts pixels whose value differs from the snapshot; one overwritten with the same colour
    // does not count.
    static int Changed(const std::vector<std::uint32_t>& before)
    {
        const std::vector<std::uint32_t> now = Buffer();
        int count = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            count += now[i] != before[i];
        return count;
    }
    static std::vector<sRect> Dirty() { return Graphics::getDirtyRects().rects; }
    // Converting the buffer for display empties the dirty list as a side effect, so the next
    // Dirty() holds just what was drawn since.
    static void ClearDirty() { Graphics::blitScreenBuffer(); }

    // Vertex order is kept, so comparing with Corners checks the winding of the strip or list as
    // well as the coordinates.
    static std::vector<std::pair<float, float>> Positions(const Platform::sRecordedDraw& draw)
    {
        std::vector<std::pair<float, float>> positions;
        for (const auto& vertex : draw.vertices)
            positions.emplace_back(vertex.x, vertex.y);
        return positions;
    }

    // Fetched when the fixture is constructed, before the mode is known. That works because the
    // redirector finds the current canvas when it is called.
    ICanvas* screen = GetScreenCanvas();
};

using Corners = std::vector<std::pair<float, float>>;

TEST_F(ScreenCanvas, RedirectorStandsForTheTwoDimensionalCanvas)
{
    Start2d();
    EXPECT_EQ(GetDrawState().canvas, screen);
    const char* type = nullptr;
    EXPECT_STREQ(screen->GetTypeName(&type), "ScreenCanvas2d");
    EXPECT_EQ(*screen->GetBounds(), (sRect{0, 0, 800, 600}));
    EXPECT_NE(QueryCanvas<IQuadDrawingCanvas>(screen), nullptr);
    // The redirector hands out an interface of its own, not the pointer of the canvas behind it.
    EXPECT_NE(QueryCanvas<IQuadDrawingCanvas>(screen), QueryCanvas<IQuadDrawingCanvas>(GetScreenCanvas2d()));
    EXPECT_NE(QueryCanvas<IPixelSettingCanvas>(screen), nullptr);
    // Lines and text have no interface in 2D, yet DrawLine and DrawText must still work there, as
    // TwoDimensionalPixelsLinesAndText checks.
    EXPECT_EQ(QueryCanvas<ILineDrawingCanvas>(screen), nullptr);
    EXPECT_EQ(QueryCanvas<ITextDrawingCanvas>(screen), nullptr);
    EXPECT_EQ(DeleteCanvas(screen), 1);
    EXPECT_EQ(DeleteCanvas(GetScreenCanvas2d()), 1);
}

// The 2D path does not blend: a fill is either skipped or written fully opaque. Alpha is scaled by
// 255 and truncated, and the limit lies above 124 and no higher than 127. A skipped fill must
// touch neither the pixels nor the dirty list.
TEST_F(ScreenCanvas, TwoDimensionalFillsAreOpaqueFromHalfAlpha)
{
    Start2d();
    const std::vector<std::uint32_t> before = Buffer();
    EXPECT_EQ(DrawFilledRect({10, 10, 5, 5}, Colour(0.2f, 0.4f, 0.6f, 0.49f), screen), 1);  // 124.95 -> 124
    EXPECT_EQ(Changed(before), 0);
    EXPECT_TRUE(Dirty().empty());
    EXPECT_EQ(DrawFilledRect({10, 10, 5, 5}, Colour(0.2f, 0.4f, 0.6f, 0.5f), screen), 0);  // 127.5 -> 127
    EXPECT_EQ(Changed(before), 25);
    // 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153, which are 0x33, 0x66 and 0x99. (14, 14) is
    // the last pixel of the 5x5 square.
    EXPECT_EQ(Pixel(14, 14), 0xFF336699u);
    EXPECT_EQ(Dirty(), (std::vector<sRect>{{10, 10, 5, 5}}));

    ClearDirty();
    sDrawParams clipped = Colour(1, 1, 1, 1);
    // Rectangles are x, y, width and height, so this clip ends before column 798 and row 598. Of
    // the 10x10 fill at (795, 595) 3x3 pixels remain, and the dirty rectangle must be the cut one.
    clipped.clipRect = {0, 0, 798, 598};
    EXPECT_EQ(DrawFilledRect({795, 595, 10, 10}, clipped, screen), 0);
    EXPECT_EQ(Dirty(), (std::vector<sRect>{{795, 595, 3, 3}}));
    EXPECT_EQ(DrawFilledRect({800, 0, 10, 10}, Colour(1, 1, 1, 1), screen), 1);
}

TEST_F(ScreenCanvas, TwoDimensionalImagesMarkWhatTheyCover)
{
    Start2d();
    const auto image = Filled(4, 4, 0xFF102030);
    // Fractions are dropped, not rounded: 100.7 starts at column 100, and four pixels end at 103.
    EXPECT_EQ(DrawImage(image.get(), 100.7f, 40.2f, GetDefaultDrawParams(), screen), 0);
    EXPECT_EQ(Pixel(100, 40), 0xFF102030u);
    EXPECT_EQ(Pixel(103, 43), 0xFF102030u);
    EXPECT_EQ(Dirty(), (std::vector<sRect>{{100, 40, 4, 4}}));

    ClearDirty();
    sDrawParams part;
    part.flags |= DRAW_USE_SOURCE_RECT;
    // Without a stretch, the source rectangle also sets the size on screen, hence a 2x2 dirty area
    // from a 4x4 image.
    part.sourceRect = {1, 1, 2, 2};
    EXPECT_EQ(DrawImage(image.get(), 0, 0, part, screen), 0);
    EXPECT_EQ(Dirty(), (std::vector<sRect>{{0, 0, 2, 2}}));

    ClearDirty();
    EXPECT_EQ(DrawStretchedImage(image.get(), {200, 200, 8, 8}, GetDefaultDrawParams(), screen), 0);
    EXPECT_EQ(Pixel(207, 207), 0xFF102030u);
    EXPECT_EQ(Dirty(), (std::vector<sRect>{{200, 200, 8, 8}}));
    EXPECT_EQ(DrawImage(nullptr, 0, 0, GetDefaultDrawParams(), screen), 1);
    EXPECT_EQ(DrawImage(image.get(), 900, 0, GetDefaultDrawParams(), screen), 1);
}

TEST_F(ScreenCanvas, TwoDimensionalPixelsLinesAndText)
{
    Start2d();
    IPixelSettingCanvas* pixels = QueryCanvas<IPixelSettingCanvas>(screen);
    ASSERT_NE(pixels, nullptr);
    // The position is cut down to whole pixels, (5.5, 6.5) to (5, 6).
    pixels->SetPixel(5.5f, 6.5f, 0x10203040);
    EXPECT_EQ(Pixel(5, 6), 0xFF203040u);  // opaque whatever the alpha given
    EXPECT_EQ(pixels->GetPixel(5, 6), 0xFF203040u);
    // Column 800 is one past the right edge. Reading there gives 0 and not the first pixel of the
    // next row, which is where y * 800 + x would lead.
    EXPECT_EQ(pixels->GetPixel(800, 6), 0u);
    pixels->SetPixel(-1, 0, 0xFFFFFFFF);
    EXPECT_TRUE(Dirty().empty());  // shown with the next conversion that other drawing causes

    EXPECT_EQ(DrawLine(0, 0, 3, 0, Colour(1, 1, 1, 1, 0), screen), 0);
    // Both ends belong to the line, so going from 0 to 3 sets four pixels.
    for (int x = 0; x <= 3; ++x)
        EXPECT_EQ(Pixel(x, 0), 0xFFFFFFFFu);

    const auto strip = Filled(40, 6, 0xFFFFFFFF);
    cStripFont font(strip.get());
    sDrawParams params = Colour(1, 0, 0, 1);
    params.font = &font;
    EXPECT_EQ(DrawText("ab", 50, 60, params, screen), 0);
    EXPECT_EQ(Pixel(50, 60), 0xFFFF0000u);  // each glyph tinted with the text colour
    // A glyph is 8 wide and 6 high, so 'a' covers columns 50 to 57 and rows 60 to 65. Column 58 is
    // the gap, and 'b' starts at 59.
    EXPECT_EQ(Pixel(57, 65), 0xFFFF0000u);
    EXPECT_NE(Pixel(58, 60), 0xFFFF0000u);
    EXPECT_EQ(Pixel(59, 60), 0xFFFF0000u);  // 'a' advances 9
}

// The same pointer as in the 2D test now answers for the other canvas. The optional interfaces are
// reversed: lines and text are there, setting single pixels is not.
TEST_F(ScreenCanvas, RedirectorStandsForTheThreeDimensionalCanvas)
{
    Start3d();
    const char* type = nullptr;
    EXPECT_STREQ(screen->GetTypeName(&type), "ScreenCanvasD3D");
    EXPECT_EQ(*screen->GetBounds(), (sRect{0, 0, 800, 600}));
    EXPECT_NE(QueryCanvas<IQuadDrawingCanvas>(screen), nullptr);
    EXPECT_NE(QueryCanvas<ILineDrawingCanvas>(screen), nullptr);
    EXPECT_NE(QueryCanvas<ITextDrawingCanvas>(screen), nullptr);
    EXPECT_EQ(QueryCanvas<IPixelSettingCanvas>(screen), nullptr);
}

TEST_F(ScreenCanvas, ThreeDimensionalFillsAndLinesArePrimitives)
{
    Start3d();
    EXPECT_EQ(Graphics::getFramePhase(), 0);
    EXPECT_EQ(DrawFilledRect({10, 20, 30, 40}, Colour(1, 0, 0, 0.5f), screen), 0);
    // The first canvas drawing of a frame moves the phase on from 0 to 1.
    EXPECT_EQ(Graphics::getFramePhase(), 1);
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& fill = backend.draws[0];
    EXPECT_EQ(fill.type, Platform::ePrimitiveType::TriangleStrip);
    // A strip runs top left, bottom left, top right, bottom right. The far corner is the position
    // plus the size, 10 + 30 and 20 + 40, with no half-pixel shift.
    EXPECT_EQ(Positions(fill), (Corners{{10, 20}, {10, 60}, {40, 20}, {40, 60}}));
    // Unlike in 2D, half alpha survives: 0.5 * 255 = 127.5 is truncated to 0x7F.
    EXPECT_EQ(fill.vertices[0].diffuse, 0x7FFF0000u);
    EXPECT_EQ(fill.vertices[3].z, 1.0f);
    EXPECT_EQ(fill.vertices[3].nz, 1.0f);
    EXPECT_EQ(fill.texture, nullptr);
    // Fully transparent fills never reach the device. The draw count of 2 after the line below
    // confirms it.
    EXPECT_EQ(DrawFilledRect({10, 20, 30, 40}, Colour(1, 0, 0, 0), screen), 1);

    EXPECT_EQ(DrawLine(1, 2, 3, 4, Colour(0, 1, 0, 1), screen), 0);
    ASSERT_EQ(backend.draws.size(), 2u);
    EXPECT_EQ(backend.draws[1].type, Platform::ePrimitiveType::LineList);
    EXPECT_EQ(Positions(backend.draws[1]), (Corners{{1, 2}, {3, 4}}));
    EXPECT_EQ(backend.draws[1].vertices[1].diffuse, 0xFF00FF00u);
}

// The sub-canvas is 20x20 with its origin at (100, 50), so its visible area is x 100 to 120 and y
// 50 to 70. The fill and the line that stick out are shortened to that area before they become
// vertices. The fill at x 25 and the line at y -5 lie wholly outside, give 1 and add no primitive.
TEST_F(ScreenCanvas, ThreeDimensionalDrawingIsCutByTheClip)
{
    Start3d();
    ICanvas* sub = CreateSubCanvas(screen, {100, 50, 20, 20});
    EXPECT_EQ(DrawFilledRect({-5, -5, 30, 30}, Colour(1, 1, 1, 1), sub), 0);
    EXPECT_EQ(DrawLine(-10, 5, 30, 5, Colour(1, 1, 1, 1), sub), 0);
    EXPECT_EQ(DrawFilledRect({25, 0, 5, 5}, Colour(1, 1, 1, 1), sub), 1);
    EXPECT_EQ(DrawLine(-10, -5, 30, -5, Colour(1, 1, 1, 1), sub), 1);
    ASSERT_EQ(backend.draws.size(), 2u);
    EXPECT_EQ(Positions(backend.draws[0]), (Corners{{100, 50}, {100, 70}, {120, 50}, {120, 70}}));
    EXPECT_EQ(Positions(backend.draws[1]), (Corners{{100, 55}, {120, 55}}));

    const auto image = Filled(40, 40, 0xFFFFFFFF);
    // Cutting an image has to move the texture coordinates along with the corners; otherwise the
    // whole picture would be squeezed into the visible part.
    EXPECT_EQ(DrawImage(image.get(), -10, 0, GetDefaultDrawParams(), sub), 0);
    ASSERT_EQ(backend.draws.size(), 3u);
    const auto& quad = backend.draws[2];
    EXPECT_EQ(Positions(quad), (Corners{{100, 50}, {100, 70}, {120, 50}, {120, 70}}));
    // 40 of 64 texels across; the visible 20 start 10 in: u from 10/64 to 30/64, v from 0 to 20/64.
    EXPECT_FLOAT_EQ(quad.vertices[0].u, 10.0f / 64.0f);
    EXPECT_FLOAT_EQ(quad.vertices[3].u, 30.0f / 64.0f);
    EXPECT_FLOAT_EQ(quad.vertices[3].v, 20.0f / 64.0f);
    // A canvas made by CreateSubCanvas is the caller's to delete.
    DeleteCanvas(sub);
}

TEST_F(ScreenCanvas, ThreeDimensionalImagesAreTexturedQuads)
{
    Start3d();
    const auto image = Filled(100, 50, 0xFF808080);
    sDrawParams tinted;
    tinted.tint = {1, 0.5f, 0, 1};
    EXPECT_EQ(DrawImage(image.get(), 10, 20, tinted, screen), 0);
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& whole = backend.draws[0];
    EXPECT_EQ(Positions(whole), (Corners{{10, 20}, {10, 70}, {110, 20}, {110, 70}}));
    EXPECT_EQ(whole.texture, image->GetTexture()->GetSurface().get());
    // The tint travels in the vertex colour and leaves the texels alone: 0.5 * 255 is truncated to
    // 0x7F.
    EXPECT_EQ(whole.vertices[0].diffuse, 0xFFFF7F00u);
    EXPECT_FLOAT_EQ(whole.vertices[3].u, 100.0f / 128.0f);  // power-of-two texture of 128x64
    EXPECT_FLOAT_EQ(whole.vertices[3].v, 50.0f / 64.0f);

    sDrawParams part;
    part.flags |= DRAW_USE_SOURCE_RECT;
    part.sourceRect = {16, 0, 16, 16};
    EXPECT_EQ(DrawImage(image.get(), 0, 0, part, screen), 0);
    const auto& piece = backend.draws[1];
    EXPECT_EQ(Positions(piece), (Corners{{0, 0}, {0, 16}, {16, 0}, {16, 16}}));
    // The source rectangle is divided by the size of the texture, not of the image: 16/128 =
    // 0.125, 32/128 = 0.25, and downwards 16/64 = 0.25.
    EXPECT_FLOAT_EQ(piece.vertices[0].u, 0.125f);
    EXPECT_FLOAT_EQ(piece.vertices[3].u, 0.25f);
    EXPECT_FLOAT_EQ(piece.vertices[3].v, 0.25f);

    EXPECT_EQ(DrawStretchedImage(image.get(), {0, 0, 200, 100}, GetDefaultDrawParams(), screen), 0);
    EXPECT_EQ(Positions(backend.draws[2]), (Corners{{0, 0}, {0, 100}, {200, 0}, {200, 100}}));
    EXPECT_EQ(DrawImage(nullptr, 0, 0, GetDefaultDrawParams(), screen), 1);
}

TEST_F(ScreenCanvas, TexturesAreMadeOnFirstUseFilledAgainWhenDirtyAndRebuiltAfterInvalidation)
{
    Start3d();
    auto image = Filled(2, 2, 0x80112233, true);
    // Each read goes through GetTexture, which brings the texture up to date first, so texel never
    // sees an outdated one.
    const auto texel = [&](int x, int y) {
        std::uint32_t pixel = 0;
        EXPECT_EQ(Platform::ReadSurfacePixel(*image->GetTexture()->GetSurface(), x, y, pixel), S_OK);
        return pixel;
    };
    TextureContainer* texture = image->GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->GetSurface());
    EXPECT_STREQ(texture->GetName(), "filled");
    EXPECT_EQ(texel(1, 1), 0x80112233u);

    ICanvas* canvas = CreateImageCanvas(image.get());
    QueryCanvas<IPixelSettingCanvas>(canvas)->SetPixel(1, 0, 0xFF445566);
    DeleteCanvas(canvas);
    EXPECT_TRUE(image->IsTextureDirty());
    // The container stays the same and is filled again in place, so pointers to it remain valid.
    // Asking for the texture is also what clears the dirty flag.
    EXPECT_EQ(image->GetTexture(), texture);
    EXPECT_FALSE(image->IsTextureDirty());
    EXPECT_EQ(texel(1, 0), 0xFF445566u);

    InvalidateAllTextures();
    // Looked up through the stored pointer, because image->GetTexture() would build a new surface
    // at once.
    EXPECT_FALSE(texture->GetSurface());
    ASSERT_TRUE(image->GetTexture()->GetSurface());
    // The rebuilt surface comes from the image's own pixels, so the later edit at (1, 0) is there
    // beside the original colour at (0, 1).
    EXPECT_EQ(texel(1, 0), 0xFF445566u);
    EXPECT_EQ(texel(0, 1), 0x80112233u);
}

TEST_F(ScreenCanvas, ImagesWithoutAlphaAreUploadedOpaqueIntoAnAlphaFormat)
{
    // The device offers nothing but a format with alpha. An image without alpha carries 0 in that
    // byte and would be invisible if it were copied unchanged.
    Primary().textureFormats = {Platform::kFormatArgb8888};
    Start3d();
    auto image = Filled(2, 1, 0x00ABCDEF, false);
    std::uint32_t pixel = 0;
    ASSERT_EQ(Platform::ReadSurfacePixel(*image->GetTexture()->GetSurface(), 1, 0, pixel), S_OK);
    EXPECT_EQ(pixel, 0xFFABCDEFu);
}

TEST_F(ScreenCanvas, TexturesLargerThanTheMaximumFailTheAssertAndAreCut)
{
    std::vector<std::string> asserts;
    // Answering Ignore lets the run go on past the assert, so the cut texture can be examined.
    Platform::SetMessageBoxHandler([&](const Platform::sMessageBoxRequest& request) {
        asserts.push_back(request.text);
        return Platform::MessageBoxAnswer::Ignore;
    });
    for (auto& device : Primary().devices)
        device.maxTextureWidth = 1024;
    Start3d();
    auto image = Filled(1100, 2, 0xFF010203);
    TextureContainer* texture = image->GetTexture();
    // The handler refers to the local vector asserts and must be gone before that goes out of
    // scope.
    Platform::SetMessageBoxHandler({});
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_NE(asserts[0].find("m_dwWidth <= kMaximumTextureSize"), std::string::npos);
    Platform::sSurfaceDesc desc;
    texture->GetSurface()->GetDesc(desc);
    EXPECT_EQ(desc.width, 1024u);
    std::uint32_t pixel = 0;
    // Column 1023 is the last that fits; the 76 columns after it are lost, but the rest must still
    // be copied properly.
    ASSERT_EQ(Platform::ReadSurfacePixel(*texture->GetSurface(), 1023, 1, pixel), S_OK);
    EXPECT_EQ(pixel, 0xFF010203u);
}

TEST_F(ScreenCanvas, ThreeDimensionalTextIsOneDrawCall)
{
    Start3d();
    const auto strip = Filled(40, 6, 0xFFFFFFFF, true);
    cStripFont font(strip.get());
    sDrawParams params = Colour(0, 0, 1, 1);
    params.font = &font;
    EXPECT_EQ(DrawText("ab", 50, 60, params, screen), 0);
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& text = backend.draws[0];
    EXPECT_EQ(text.type, Platform::ePrimitiveType::TriangleList);
    // Each glyph is two triangles of three vertices, so two letters give twelve in one list. The
    // second glyph starts at 59, after the advance of 9.
    EXPECT_EQ(Positions(text), (Corners{{50, 60}, {50, 66}, {58, 60}, {50, 66}, {58, 60}, {58, 66},
                                        {59, 60}, {59, 66}, {67, 60}, {59, 66}, {67, 60}, {67, 66}}));
    EXPECT_FLOAT_EQ(text.vertices[0].u, 10.0f / 64.0f);  // 'a' at x 10 of a 64-wide texture
    EXPECT_FLOAT_EQ(text.vertices[6].u, 20.0f / 64.0f);
    EXPECT_EQ(text.vertices[0].diffuse, 0xFF0000FFu);
    EXPECT_EQ(text.texture, strip->GetTexture()->GetSurface().get());

    // An empty string and a font without a strip both give 1, and the draw count stays at 1.
    EXPECT_EQ(DrawText("", 50, 60, params, screen), 1);
    cStripFont blank(nullptr);
    params.font = &blank;
    EXPECT_EQ(DrawText("ab", 50, 60, params, screen), 1);
    EXPECT_EQ(backend.draws.size(), 1u);
}

TEST_F(ScreenCanvas, FailedPrimitivesAreLoggedAndGiveMinusOne)
{
    Start3d();
    // A single setup has to make all four draws below fail.
    backend.Fail(Platform::eDisplayCall::DrawPrimitive, E_FAIL, -1);
    const auto image = Filled(4, 4, 0xFFFFFFFF);
    EXPECT_EQ(DrawFilledRect({0, 0, 4, 4}, Colour(1, 1, 1, 1), screen), -1);
    EXPECT_EQ(DrawLine(0, 0, 4, 4, Colour(1, 1, 1, 1), screen), -1);
    EXPECT_EQ(DrawImage(image.get(), 0, 0, GetDefaultDrawParams(), screen), -1);
    EXPECT_EQ(DrawStretchedImage(image.get(), {0, 0, 8, 8}, GetDefaultDrawParams(), screen), -1);
    const std::string log = Log();
    // Each message names the method that failed, with E_FAIL in hexadecimal. The search stops
    // before the error's description, so its wording is free.
    for (const char* operation : {"DrawFilledRect", "DrawLine", "DrawImage", "DrawStretchedImage"})
        EXPECT_NE(log.find(std::string("cScreenCanvasD3D::") + operation + " - DrawPrimitive returned 0x80004005 - "),
                  std::string::npos)
            << operation;
}

TEST_F(ScreenCanvas, TextureStatisticsPlainAndCsv)
{
    Start3d();
    const auto image = Filled(100, 50, 0xFFFFFFFF);
    // Textures exist only once asked for; without this call there would be no entry for the image.
    image->GetTexture();
    DumpTextureStatistics(false);
    DumpTextureStatistics(true);
    const std::string log = Log();
    // At 4 bytes a pixel the image takes 20000 bytes and the texture 32768. The 12768 left over
    // are 38.96% of the texture, or 12.47 KB, shown cut to 12.4.
    EXPECT_NE(log.find("Texture Statistics\n\tfilled: 100x50 (19.5 KB) fit into 128x64 (32.0 KB) - 12.4 KB (38.96%) "
                       "wasted\n\tTotal: 19.5 KB fit into 32.0 KB - 12.4 KB (38.96%) wasted\n"),
              std::string::npos);
    // The CSV form gives plain bytes and adds the smallest square holding the texture: 128 * 128 *
    // 4 = 65536, of which 45536 are unused.
    EXPECT_NE(log.find("Texture Statistics\nSource, Img W, Img H, Img Size, Tex W, Tex H, Tex Size, Tex Waste, Tex Waste "
                       "Percent, Sqr W, Sqr H, Sqr Size, Sqr Waste, Sqr Waste Percent\n"
                       "filled, 100, 50, 20000, 128, 64, 32768, 12768, 38.96%, 128, 128, 65536, 45536, 69.48%\n"),
              std::string::npos);
}
}
