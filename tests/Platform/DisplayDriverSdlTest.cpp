// The SDL display driver, headless (dummy video driver, software renderer): frames presented through
// both paths and read back from the primary surface.

#include "Platform/DisplayDriverSdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Platform;

// Colours as 0xRRGGBB without alpha, the form in which Presented returns a pixel.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Gives each test its own window and driver. Windowed adds the primary surface and an off-screen
// back buffer; MakeDevice adds a render device on that back buffer, so Windowed has to run before
// it. Tests draw into the back buffer, present it and read the result from the primary.
class SdlDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<cSdlDisplayWindow>("display test", 800, 600, false);
        ASSERT_EQ(GetSdlDisplayBackend().CreateDriver(nullptr, driver), S_OK);
    }

    void Windowed()
    {
        // The cooperative level comes first: without it the driver refuses to create a primary
        // surface.
        ASSERT_EQ(driver->SetCooperativeLevel(window.get(), COOPERATIVE_NORMAL | COOPERATIVE_FPUPRESERVE), S_OK);
        sSurfaceDesc primaryDesc;
        primaryDesc.caps = SURFACECAPS_PRIMARYSURFACE;
        ASSERT_EQ(driver->CreateSurface(primaryDesc, primary), S_OK);
        std::shared_ptr<IDisplayClipper> clipper;
        ASSERT_EQ(driver->CreateClipper(clipper), S_OK);
        ASSERT_EQ(clipper->SetWindow(window.get()), S_OK);
        ASSERT_EQ(primary->SetClipper(clipper), S_OK);
        sSurfaceDesc backDesc;
        backDesc.width = 800;
        backDesc.height = 600;
        // The 3D capability lets the same back buffer serve as a render target in the tests that
        // call MakeDevice, while the others use it as plain memory.
        backDesc.caps = SURFACECAPS_OFFSCREENPLAIN | SURFACECAPS_3DDEVICE;
        ASSERT_EQ(driver->CreateSurface(backDesc, backBuffer), S_OK);
    }

    // With the default empty format the driver chooses one, and FillSurface reads back what it
    // chose. For a format with alpha the colour must carry its own alpha byte, such as 0xFF00FF00
    // for opaque green.
    std::shared_ptr<IDisplaySurface> MakeSurface(std::uint32_t width, std::uint32_t height, std::uint32_t color,
                                                 std::uint32_t caps = SURFACECAPS_OFFSCREENPLAIN,
                                                 const sPixelFormat& format = {})
    {
        sSurfaceDesc desc;
        desc.width = width;
        desc.height = height;
        desc.caps = caps;
        desc.format = format;
        std::shared_ptr<IDisplaySurface> surface;
        EXPECT_EQ(driver->CreateSurface(desc, surface), S_OK);
        FillSurface(*surface, [color](int, int) { return color; });
        return surface;
    }

    // Writes colorAt(x, y) to each pixel through a lock, in whatever format the surface has.
    template <typename ColorAt>
    static void FillSurface(IDisplaySurface& surface, ColorAt colorAt)
    {
        sSurfaceDesc desc;
        surface.GetDesc(desc);
        const int bytes = BytesPerPixel(desc.format);
        sLockedPixels locked;
        ASSERT_EQ(surface.Lock(locked, true), S_OK);
        for (std::uint32_t y = 0; y < desc.height; ++y)
            for (std::uint32_t x = 0; x < desc.width; ++x) {
                const std::uint32_t c = colorAt(static_cast<int>(x), static_cast<int>(y));
                // A format with alpha takes the value as it is. Others get the three colour bytes
                // packed into their layout: in RGB565, 0xFF0000 is stored as 0xF800.
                const std::uint32_t pixel = desc.format.alphaMask ? c : PackRgb(desc.format, c >> 16, c >> 8, c);
                // Rows are stepped by the locked pitch, since a row in memory may be longer than
                // width times bytes.
                WritePixel(locked.bits + y * locked.pitch + x * bytes, bytes, pixel);
            }
        ASSERT_EQ(surface.Unlock(), S_OK);
    }

    // The presented picture at (x, y) as 0xRRGGBB.
    std::uint32_t Presented(int x, int y)
    {
        // If the read fails, this start value leaves 0xADBEEF, which matches none of the expected
        // colours.
        std::uint32_t pixel = 0xDEADBEEF;
        EXPECT_EQ(ReadSurfacePixel(*primary, x, y, pixel), S_OK);
        // Drops the top byte, which is no part of the colour, so results compare directly with
        // kRed and the like.
        return pixel & 0xFFFFFF;
    }

    // The primary stands for the screen, so the target is the window's client area in screen
    // coordinates; the null source rectangle means the whole back buffer. The result is returned
    // unchecked because one test expects it to fail.
    HRESULT PresentWindowed()
    {
        const sDisplayRect client = window->GetClientRectOnScreen();
        return primary->Blt(&client, *backBuffer, nullptr);
    }

    std::shared_ptr<IRenderDevice> MakeDevice()
    {
        std::shared_ptr<IRenderSystem> renderSystem;
        EXPECT_EQ(driver->GetRenderSystem(renderSystem), S_OK);
        std::shared_ptr<IRenderDevice> device;
        EXPECT_EQ(renderSystem->CreateDevice(kHalDeviceGuid, backBuffer, device), S_OK);
        // The projection maps x from 0 to 800 and y from 0 at the top to 600 at the bottom, so
        // vertices can be given in pixels of the back buffer.
        if (device)
            device->SetTransform(eTransformState::Projection, OrthoOffCenterMatrix(0, 800, 600, 0, 0, 1));
        return device;
    }

    // The strip runs top left, bottom left, top right, bottom right. `uv` is the texture
    // coordinate at the far edges: 1 shows the texture once, 2 repeats it twice each way when the
    // address mode wraps.
    static HRESULT DrawQuad(IRenderDevice& device, float x, float y, float size, std::uint32_t color, float uv = 1)
    {
        const sVertex strip[] = {
            MakeScreenVertex(x, y, color, 0, 0), MakeScreenVertex(x, y + size, color, 0, uv),
            MakeScreenVertex(x + size, y, color, uv, 0), MakeScreenVertex(x + size, y + size, color, uv, uv)};
        return device.DrawPrimitive(ePrimitiveType::TriangleStrip, strip, 4);
    }

    // Members are destroyed in reverse order, so the surfaces are released before the driver and
    // the driver before the window it draws to.
    std::unique_ptr<cSdlDisplayWindow> window;
    std::shared_ptr<IDisplayDriver> driver;
    std::shared_ptr<IDisplaySurface> primary;
    std::shared_ptr<IDisplaySurface> backBuffer;
};

TEST_F(SdlDisplay, OffersOnePrimaryDriverWithAHardwareAndASoftwareDevice)
{
    sDriverCaps caps;
    ASSERT_EQ(driver->GetCaps(caps), S_OK);
    EXPECT_TRUE(caps.caps2 & DRIVERCAPS2_CANRENDERWINDOWED);
    EXPECT_GT(caps.videoMemoryTotal, 8388608u);
    std::shared_ptr<IRenderSystem> renderSystem;
    ASSERT_EQ(driver->GetRenderSystem(renderSystem), S_OK);
    std::vector<sRenderDeviceDesc> devices;
    ASSERT_EQ(renderSystem->EnumDevices(devices), S_OK);
    ASSERT_EQ(devices.size(), 2u);
    // The order matters as well as the content: the hardware device is listed ahead of the
    // software one.
    EXPECT_TRUE(SameGuid(devices[0].deviceGuid, kHalDeviceGuid));
    EXPECT_TRUE(devices[0].deviceCaps & DEVICECAPS_HWRASTERIZATION);
    EXPECT_TRUE(SameGuid(devices[1].deviceGuid, kRgbDeviceGuid));
    EXPECT_FALSE(devices[1].deviceCaps & DEVICECAPS_HWRASTERIZATION);
    std::vector<sDisplayMode> modes;
    ASSERT_EQ(driver->EnumDisplayModes(modes), S_OK);
    // The window size used here must be offered in each of the three colour depths.
    for (std::uint32_t bits : {16u, 24u, 32u})
        EXPECT_NE(std::find_if(modes.begin(), modes.end(),
                               [&](const sDisplayMode& m) {
                                   return m.width == 800 && m.height == 600 && m.format.bitCount == bits;
                               }),
                  modes.end())
            << bits;
}

TEST_F(SdlDisplay, TwoDPathPresentsTheMemoryBackBuffer)
{
    Windowed();
    // No render device exists in this test, so the picture is written straight into the back
    // buffer's memory and Blt carries it to the primary. Three areas of different colour show up a
    // swapped or shifted axis.
    FillSurface(*backBuffer, [](int x, int y) { return x < 400 ? kRed : (y < 300 ? kGreen : kBlue); });
    ASSERT_EQ(PresentWindowed(), S_OK);
    EXPECT_EQ(Presented(10, 10), kRed);
    EXPECT_EQ(Presented(799, 0), kGreen);
    EXPECT_EQ(Presented(600, 599), kBlue);
    EXPECT_EQ(driver->TestCooperativeLevel(), S_OK);
}

TEST_F(SdlDisplay, BltFastOntoTheMemoryBackBufferAndTextOnIt)
{
    Windowed();
    auto screen = MakeSurface(800, 600, kBlue);
    auto patch = MakeSurface(16, 16, kRed);
    ASSERT_EQ(backBuffer->BltFast(0, 0, *screen, nullptr), S_OK);
    ASSERT_EQ(backBuffer->BltFast(100, 50, *patch, nullptr), S_OK);
    ASSERT_EQ(PresentWindowed(), S_OK);
    // The 16 by 16 patch at (100, 50) covers x 100 to 115 and y 50 to 65. The checks take its
    // first and last pixel and the one just right of it.
    EXPECT_EQ(Presented(100, 50), kRed);
    EXPECT_EQ(Presented(115, 65), kRed);
    EXPECT_EQ(Presented(116, 65), kBlue);
}

TEST_F(SdlDisplay, ThreeDPathDrawsGeometryOverTheCopiedPicture)
{
    Windowed();
    auto device = MakeDevice();
    ASSERT_TRUE(device);
    auto screen = MakeSurface(800, 600, kRed);
    // The order builds the picture in layers: the clear covers everything, the copy then replaces
    // the left half, and the geometry goes on top. Clearing after the copy would wipe it out.
    ASSERT_EQ(device->Clear(0xFF0000FF, 1.0f, 0), S_OK);
    const sDisplayRect left{0, 0, 400, 600};
    ASSERT_EQ(backBuffer->BltFast(0, 0, *screen, &left), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->SetRenderState(eRenderState::AlphaBlendEnable, 1);
    device->SetRenderState(eRenderState::SrcBlend, BLEND_SRCALPHA);
    device->SetRenderState(eRenderState::DestBlend, BLEND_INVSRCALPHA);
    // Covers x 300 to 499 and y 100 to 299, so it crosses the edge at x = 400 between the red copy
    // and the blue clear. With full alpha the blending leaves its colour as it is.
    ASSERT_EQ(DrawQuad(*device, 300, 100, 200, 0xFF00FF00), S_OK);
    ASSERT_EQ(DrawQuad(*device, 600, 400, 100, 0x80FFFFFF), S_OK);  // half white over blue
    const sVertex line[] = {MakeScreenVertex(600, 50, 0xFFFFFF00), MakeScreenVertex(700, 50, 0xFFFFFF00)};
    ASSERT_EQ(device->DrawPrimitive(ePrimitiveType::LineList, line, 2), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    ASSERT_EQ(PresentWindowed(), S_OK);
    EXPECT_EQ(Presented(10, 10), kRed);       // the copied picture
    EXPECT_EQ(Presented(700, 10), kBlue);     // the clear
    EXPECT_EQ(Presented(350, 150), kGreen);   // geometry over the copy
    EXPECT_EQ(Presented(450, 250), kGreen);   // and over the clear
    EXPECT_EQ(Presented(500, 150), kBlue);    // right of the quad
    EXPECT_EQ(Presented(650, 50), 0xFFFF00u);  // the line
    EXPECT_EQ(Presented(650, 52), kBlue);
    const std::uint32_t blended = Presented(650, 450);
    // Alpha 0x80 is 128 / 255: red rises from 0 to about 0x80, while blue is 0xFF in both colours
    // and stays there. The tolerance allows for rounding in the blend.
    EXPECT_NEAR(static_cast<int>(blended >> 16), 0x80, 2);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 0xFF, 3);
}

TEST_F(SdlDisplay, TexturesWrapOrClampAndModulate)
{
    Windowed();
    auto device = MakeDevice();
    ASSERT_TRUE(device);
    // A 16x16 texture in quarters: red, green / blue, white. (The software renderer samples textures of a
    // few texels badly.)
    auto texture = MakeSurface(16, 16, 0, SURFACECAPS_TEXTURE, kFormatArgb8888);
    // The texture format has alpha, so FillSurface writes these values unchanged and the opaque
    // alpha byte is added here.
    FillSurface(*texture, [](int x, int y) {
        return 0xFF000000u | (y >= 8 ? (x >= 8 ? 0xFFFFFF : kBlue) : (x >= 8 ? kGreen : kRed));
    });
    ASSERT_EQ(device->Clear(0xFF000000, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    ASSERT_EQ(device->SetTexture(0, texture), S_OK);
    // Point sampling keeps neighbouring quarters from mixing, so the checks can ask for exact
    // colours.
    device->SetTextureStageState(0, eTextureStageState::MagFilter, TEXTUREFILTER_POINT);
    device->SetTextureStageState(0, eTextureStageState::MinFilter, TEXTUREFILTER_POINT);
    device->SetTextureStageState(0, eTextureStageState::Address, TEXTUREADDRESS_WRAP);
    ASSERT_EQ(DrawQuad(*device, 0, 0, 40, 0xFFFFFFFF, 2), S_OK);   // the texture twice each way
    ASSERT_EQ(DrawQuad(*device, 100, 0, 40, 0xFF808080), S_OK);  // once, at half brightness
    ASSERT_EQ(device->EndScene(), S_OK);
    ASSERT_EQ(PresentWindowed(), S_OK);
    // Two repeats over 40 pixels make each repeat 20 wide and each quarter 10. So x = 5 is red, 15
    // is green and 25 is red again; (25, 15) lies in the lower left quarter of its repeat, which
    // is blue.
    EXPECT_EQ(Presented(5, 5), kRed);
    EXPECT_EQ(Presented(15, 5), kGreen);
    EXPECT_EQ(Presented(25, 5), kRed);  // the second repeat
    EXPECT_EQ(Presented(35, 35), 0xFFFFFFu);
    EXPECT_EQ(Presented(25, 15), kBlue);
    EXPECT_EQ(Presented(5, 35), kBlue);
    const std::uint32_t darkRed = Presented(105, 5);
    // The vertex colour multiplies the texture: 0xFF * 0x80 / 0xFF = 0x80 in red, while green and
    // blue stay at zero.
    EXPECT_NEAR(static_cast<int>(darkRed >> 16), 0x80, 2);
    EXPECT_EQ(darkRed & 0xFFFF, 0u);
}

TEST_F(SdlDisplay, UnsupportedTextureOperationsAreRefused)
{
    Windowed();
    auto device = MakeDevice();
    ASSERT_TRUE(device);
    // An operation the driver cannot carry out is refused when it is set, not later when something
    // is drawn.
    EXPECT_EQ(device->SetTextureStageState(0, eTextureStageState::ColorOp, TEXTUREOP_SELECTARG1), E_INVALIDARG);
    EXPECT_EQ(device->SetTextureStageState(0, eTextureStageState::ColorOp, TEXTUREOP_MODULATE), S_OK);
    auto plain = MakeSurface(4, 4, kRed);
    EXPECT_EQ(device->SetTexture(0, plain), E_INVALIDARG);  // not a texture surface
    // Drawing is allowed just between BeginScene and EndScene, and this device has not begun a
    // scene.
    EXPECT_EQ(DrawQuad(*device, 0, 0, 10, 0xFFFFFFFF), DISPLAYERR_NOTINSCENE);
}

TEST_F(SdlDisplay, RenderTargetResetLosesPrimaryAndRenderTargetUntilRestored)
{
    Windowed();
    auto device = MakeDevice();
    ASSERT_TRUE(device);
    auto texture = MakeSurface(2, 2, 0xFF00FF00, SURFACECAPS_TEXTURE, kFormatArgb8888);
    ASSERT_EQ(device->Clear(0xFF000000, 1.0f, 0), S_OK);
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    // The reset is simulated by queueing SDL's own event. The next IsLost must already report it,
    // with no event handling by the test in between.
    SDL_PushEvent(&reset);
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(backBuffer->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(texture->IsLost(), S_OK);  // textures keep their pixels in memory
    // While surfaces are lost, drawing and presenting report the loss instead of doing their work;
    // RestoreAllSurfaces has to come first.
    EXPECT_EQ(device->Clear(0xFF000000, 1.0f, 0), DDERR_SURFACELOST);
    EXPECT_EQ(PresentWindowed(), DDERR_SURFACELOST);
    ASSERT_EQ(driver->RestoreAllSurfaces(), S_OK);
    EXPECT_EQ(primary->IsLost(), S_OK);
    // Restoring brings the surfaces back into use, not their picture, so the test draws a new one
    // before presenting.
    ASSERT_EQ(device->Clear(0xFF0000FF, 1.0f, 0), S_OK);
    ASSERT_EQ(PresentWindowed(), S_OK);
    EXPECT_EQ(Presented(1, 1), kBlue);
    // SDL's event queue belongs to the whole process, so it is emptied to keep leftovers out of
    // the next test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlDisplay, DeviceResetUploadsTexturesAgain)
{
    Windowed();
    auto device = MakeDevice();
    ASSERT_TRUE(device);
    auto texture = MakeSurface(2, 2, 0xFF00FF00, SURFACECAPS_TEXTURE, kFormatArgb8888);
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    // The texture is not filled again after the reset. The green quad below can come just from the
    // pixels the surface kept in memory.
    ASSERT_EQ(driver->RestoreAllSurfaces(), S_OK);
    ASSERT_EQ(device->Clear(0xFF000000, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    ASSERT_EQ(device->SetTexture(0, texture), S_OK);
    ASSERT_EQ(DrawQuad(*device, 0, 0, 20, 0xFFFFFFFF), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    ASSERT_EQ(PresentWindowed(), S_OK);
    EXPECT_EQ(Presented(5, 5), kGreen);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlDisplay, FullScreenFlipsAChainInTheModeSet)
{
    ASSERT_EQ(driver->SetCooperativeLevel(window.get(), COOPERATIVE_FULLSCREEN | COOPERATIVE_EXCLUSIVE |
                                                            COOPERATIVE_ALLOWREBOOT | COOPERATIVE_FPUPRESERVE),
              S_OK);
    // A mode that is not offered is refused, and a valid one can still be set afterwards.
    EXPECT_EQ(driver->SetDisplayMode(333, 333, 32), DDERR_INVALIDMODE);
    ASSERT_EQ(driver->SetDisplayMode(800, 600, 16), S_OK);
    sSurfaceDesc desc;
    // Width, height and format are left out, as the chain takes them from the display mode. The
    // back buffer is created along with the primary and fetched from it rather than made on its
    // own.
    desc.backBufferCount = 1;
    desc.caps = SURFACECAPS_PRIMARYSURFACE | SURFACECAPS_FLIP | SURFACECAPS_COMPLEX | SURFACECAPS_3DDEVICE;
    ASSERT_EQ(driver->CreateSurface(desc, primary), S_OK);
    ASSERT_EQ(primary->GetAttachedSurface(SURFACECAPS_BACKBUFFER, backBuffer), S_OK);
    sSurfaceDesc backDesc;
    backBuffer->GetDesc(backDesc);
    EXPECT_EQ(backDesc.width, 800u);
    // The 16-bit mode set above gives five bits of red, six of green and five of blue.
    EXPECT_EQ(backDesc.format, kFormatRgb565);
    FillSurface(*backBuffer, [](int x, int) { return x < 400 ? kRed : kGreen; });
    EXPECT_EQ(primary->Flip(), S_OK);
    EXPECT_EQ(driver->TestCooperativeLevel(), S_OK);
    // Going back to the normal level must also take the window out of full screen, which the SDL
    // window flags show.
    EXPECT_EQ(driver->SetCooperativeLevel(window.get(), COOPERATIVE_NORMAL), S_OK);
    EXPECT_FALSE(SDL_GetWindowFlags(window->GetSdlWindow()) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(SdlDisplay, SurfacesNeedAWindowAndAFormatItCanShow)
{
    sSurfaceDesc primaryDesc;
    primaryDesc.caps = SURFACECAPS_PRIMARYSURFACE;
    // SetUp creates the driver but sets no cooperative level, so the primary has no window to show
    // itself in.
    EXPECT_EQ(driver->CreateSurface(primaryDesc, primary), DDERR_NOCOOPERATIVELEVELSET);
    sSurfaceDesc odd;
    odd.width = odd.height = 4;
    odd.caps = SURFACECAPS_OFFSCREENPLAIN;
    // Six bits of red, five of green and five of blue: a well-formed layout, but not one the
    // driver can show.
    odd.format = MakeRgbFormat(16, 0xFC00, 0x03E0, 0x001F);
    std::shared_ptr<IDisplaySurface> surface;
    EXPECT_EQ(driver->CreateSurface(odd, surface), DDERR_INVALIDPIXELFORMAT);
    // With the format reset, the zero width is the one thing left to refuse, and it has an error
    // code of its own.
    odd.format = {};
    odd.width = 0;
    EXPECT_EQ(driver->CreateSurface(odd, surface), E_INVALIDARG);
}
}
