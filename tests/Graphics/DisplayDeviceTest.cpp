// The display device over the display double: enumeration, device choice, set-up with its refusals and
// messages, render states, texture filter, present and teardown.

#include "DisplayTestSupport.h"

#include "Engine/EngineError.h"
#include "Graphics/d3dtextr.h"

#include <algorithm>

namespace
{
using namespace Platform;

// Matches none of the known device GUIDs used in these tests, so it stands for a software device
// of no recognised kind. ChoiceTable expects such a device to be chosen when it follows the RGB
// one.
const sGuid kOtherSoftwareGuid{0x11111111, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
const sGuid kSecondaryDriverGuid{0x22222222, 3, 4, {8, 7, 6, 5, 4, 3, 2, 1}};

// Describes a device that passes the later set-up checks unless a test changes it. The default
// depths cover 16 and 32 bit but not 24, and the 2048 texture side lies above the 1024 minimum for
// 3D. Only the caps bit tells hardware from software.
sRenderDeviceDesc Device(const sGuid& guid, bool hardware, std::uint32_t depths = RENDERDEPTH_16 | RENDERDEPTH_32)
{
    sRenderDeviceDesc device;
    device.deviceGuid = guid;
    device.deviceCaps = hardware ? DEVICECAPS_HWRASTERIZATION : 0;
    device.renderBitDepths = depths;
    device.maxTextureWidth = device.maxTextureHeight = 2048;
    return device;
}

sDisplayMode Mode(std::uint32_t width, std::uint32_t height, const sPixelFormat& format)
{
    return {width, height, format};
}

class DisplayDevices : public DisplayTest
{
protected:
    // Checks the pairing of result and pointer on each choice: S_OK goes with a device,
    // DISPLAYERR_NOCOMPATIBLEDEVICE with null. Tests can then look at the pointer alone.
    const sDisplayDeviceInfo* Chosen(std::uint32_t flags)
    {
        const sDisplayDeviceInfo* device = nullptr;
        const HRESULT hr = SelectDisplayDevice(&device, flags);
        EXPECT_EQ(hr, device ? S_OK : DISPLAYERR_NOCOMPATIBLEDEVICE);
        return device;
    }

    // Copies the current list into a vector, so a test can index it and take its size. The null
    // and 0 starting values make an unfilled answer come out as an empty vector.
    std::vector<sDisplayDeviceInfo> Devices()
    {
        const sDisplayDeviceInfo* devices = nullptr;
        int count = 0;
        GetDisplayDevices(devices, count);
        return {devices, devices + count};
    }
};

TEST_F(DisplayDevices, EnumerationAnswersWhetherDevicesWereReportedAndKept)
{
    // The three enumerations run without ForgetDisplayDevices between them, so each explicit call
    // has to ask the drivers again and give its own answer.
    Primary().devices.clear();
    EXPECT_EQ(EnumerateDisplayDevices(nullptr), DISPLAYERR_NODEVICESREPORTED);
    // A device whose depths match no mode is reported but not kept.
    Primary().devices = {Device(kRgbDeviceGuid, false, RENDERDEPTH_24)};
    EXPECT_EQ(EnumerateDisplayDevices(nullptr), DISPLAYERR_NODEVICESKEPT);
    Primary().devices = {Device(kRgbDeviceGuid, false)};
    EXPECT_EQ(EnumerateDisplayDevices(nullptr), S_OK);
    EXPECT_EQ(Devices().size(), 1u);
}

TEST_F(DisplayDevices, EnumerationDropsSoftwareOfSecondaryDriversAndUnconfirmedDevices)
{
    // Copied from the primary driver, so it has the same modes and caps. The HAL device it adds is
    // therefore not window capable because of its driver, not because of a missing caps bit.
    sFakeDisplayDriver secondary = Primary();
    secondary.entry = {true, kSecondaryDriverGuid, "second card"};
    secondary.devices = {Device(kOtherSoftwareGuid, false), Device(kHalDeviceGuid, true)};
    sFakeDisplayDriver without3D = Primary();
    without3D.entry = {true, {0x33, 0, 0, {}}, "no 3D"};
    // This driver still carries the devices copied from the primary. With no render system none of
    // them may be listed, which the count of three below confirms.
    without3D.offersRenderSystem = false;
    backend.drivers.push_back(secondary);
    backend.drivers.push_back(without3D);
    Primary().devices = {Device(kRgbDeviceGuid, false), Device(kRefDeviceGuid, false), Device(kTnLHalDeviceGuid, true)};
    // A failing result from the callback drops that device without failing the enumeration. Of the
    // primary's three devices the reference one goes this way. Of the second driver's two, the
    // software one goes because its driver is secondary. Three remain, in driver order and then in
    // reported order.
    ASSERT_EQ(EnumerateDisplayDevices(
                  [](const sDriverCaps&, const sRenderDeviceDesc& device) {
                      return SameGuid(device.deviceGuid, kRefDeviceGuid) ? E_FAIL : S_OK;
                  }),
              S_OK);
    const auto devices = Devices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_TRUE(SameGuid(devices[0].deviceGuid, kRgbDeviceGuid));
    EXPECT_TRUE(devices[0].windowCapable);
    EXPECT_TRUE(SameGuid(devices[1].deviceGuid, kTnLHalDeviceGuid));
    EXPECT_TRUE(SameGuid(devices[2].deviceGuid, kHalDeviceGuid));
    EXPECT_TRUE(devices[2].hardware);
    EXPECT_TRUE(devices[2].hasDriverGuid);
    EXPECT_FALSE(devices[2].windowCapable);  // only the primary driver renders windowed
}

TEST_F(DisplayDevices, ThePrimaryDriverNeedsTheWindowedCapsBit)
{
    // Clears every caps2 bit. The device is still listed, but it cannot render in a window, and
    // the choice with no flags then finds nothing.
    Primary().caps.caps2 = 0;
    ASSERT_EQ(EnumerateDisplayDevices(nullptr), S_OK);
    EXPECT_FALSE(Devices()[0].windowCapable);
    EXPECT_EQ(Chosen(0), nullptr);
}

TEST_F(DisplayDevices, ModesAreTheRenderableOnesSortedBySizeThenDepth)
{
    // Given out of order, so that each sort key has to act. 800x480 comes before 800x600 by
    // height, and the two kept 800x600 modes are ordered by bit count, 16 before 32.
    Primary().modes = {Mode(1024, 768, kFormatXrgb8888), Mode(800, 600, kFormatRgb888), Mode(800, 600, kFormatRgb565),
                       Mode(640, 480, MakeRgbFormat(8, 0, 0, 0)), Mode(800, 480, kFormatXrgb8888),
                       Mode(800, 600, kFormatXrgb8888)};
    Primary().devices = {Device(kRgbDeviceGuid, false, RENDERDEPTH_8 | RENDERDEPTH_16 | RENDERDEPTH_32)};
    ASSERT_EQ(EnumerateDisplayDevices(nullptr), S_OK);
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> kept;
    const auto devices = Devices();
    for (const auto& mode : devices[0].modes)
        kept.emplace_back(mode.width, mode.height, mode.format.bitCount);
    // The 24-bit mode needs its depth bit, and 8-bit modes are never kept.
    EXPECT_EQ(kept, (std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>{
                        {800, 480, 32}, {800, 600, 16}, {800, 600, 32}, {1024, 768, 32}}));
}

TEST_F(DisplayDevices, ChoiceTable)
{
    const sGuid tnl = kTnLHalDeviceGuid, hal = kHalDeviceGuid, rgb = kRgbDeviceGuid, ref = kRefDeviceGuid,
                other = kOtherSoftwareGuid;
    // One row lists the reported devices, the one expected with no flags and the one expected with
    // kSelectSoftwareOnly. A null softwareOnly means that search has to come back empty.
    struct Case
    {
        std::vector<sRenderDeviceDesc> devices;
        const sGuid* preferred;
        const sGuid* softwareOnly;
    };
    // Rank beats position: in the first row the plain HAL device is last, yet the TnL one is
    // expected. Hardware comes before software, and RGB before the reference device. The
    // software-only search passes over hardware altogether, so the last row has no answer for it.
    const Case cases[] = {
        {{Device(rgb, false), Device(tnl, true), Device(hal, true)}, &tnl, &rgb},
        {{Device(ref, false), Device(hal, true)}, &hal, &ref},
        {{Device(ref, false), Device(rgb, false)}, &rgb, &rgb},
        {{Device(rgb, false), Device(other, false)}, &other, &other},  // the last of a kind wins
        {{Device(tnl, true)}, &tnl, nullptr},
    };
    for (const Case& c : cases) {
        ForgetDisplayDevices();
        Primary().devices = c.devices;
        ASSERT_EQ(EnumerateDisplayDevices(nullptr), S_OK);
        const sDisplayDeviceInfo* preferred = Chosen(0);
        ASSERT_TRUE(preferred);
        EXPECT_TRUE(SameGuid(preferred->deviceGuid, *c.preferred));
        const sDisplayDeviceInfo* software = Chosen(kSelectSoftwareOnly);
        // A mismatch is reported here, and the guard on the next line keeps the GUID comparison
        // from following a null pointer.
        EXPECT_EQ(software != nullptr, c.softwareOnly != nullptr);
        if (software && c.softwareOnly) {
            EXPECT_TRUE(SameGuid(software->deviceGuid, *c.softwareOnly));
        }
    }
    EXPECT_EQ(SelectDisplayDevice(nullptr, 0), E_INVALIDARG);
}

TEST_F(DisplayDevices, FindingFailsWithTheEngineMessages)
{
    Primary().devices.clear();
    const sDisplayDeviceInfo* device = nullptr;
    EXPECT_TRUE(StartsWith(ThrownMessage([&] { FindDisplayDevice(device, false); }),
                           "Direct3D device enumeration failed."));
    // No ForgetDisplayDevices is needed after the failed enumeration above: it left no list to
    // reuse, so the next search asks the driver again. It now finds a device, but a hardware one,
    // which a software-only search refuses with a different message.
    Primary().devices = {Device(kTnLHalDeviceGuid, true)};
    EXPECT_TRUE(StartsWith(ThrownMessage([&] { FindDisplayDevice(device, true); }),
                           "Direct3D device could not be found."));
    // ThrownMessage hands back only the text. The same failing call is repeated here to reach the
    // HRESULT that the com_error carries.
    try {
        FindDisplayDevice(device, true);
    } catch (const com_error& error) {
        EXPECT_EQ(error.result, DISPLAYERR_NOCOMPATIBLEDEVICE);
    }
    FindDisplayDevice(device, false);
    EXPECT_TRUE(SameGuid(device->deviceGuid, kTnLHalDeviceGuid));
}

// ---- set-up ---------------------------------------------------------------------------------------

class DisplaySetUp : public DisplayTest
{
protected:
    void Windowed(bool softwareOnly = false) { display.InitWindowed(&window, 800, 600, softwareOnly); }
    void FullScreen(int depth) { display.InitFullScreen(&window, 800, 600, depth, false); }

    // Returns the text of the exception, or an empty string when the set-up succeeds. Tests with
    // accepted and refused cases rely on this and compare accepted ones with "".
    std::string SetUpError(bool fullScreen)
    {
        return ThrownMessage([&] { fullScreen ? FullScreen(32) : Windowed(); });
    }

    // Turns the outcome into one code that can be compared. A com_error gives its own result. An
    // engine_error that is not a com_error becomes a fixed code, so it cannot pass for the
    // DirectDraw error a test expects.
    HRESULT SetUpResult(bool fullScreen)
    {
        try {
            fullScreen ? FullScreen(32) : Windowed();
        } catch (const com_error& error) {
            return error.result;
        } catch (const engine_error&) {
            return E_UNEXPECTED_ENGINE_ERROR;
        }
        return S_OK;
    }

    static constexpr HRESULT E_UNEXPECTED_ENGINE_ERROR = MakeResult(0x8000FFFFu);
    // One display serves the whole test. Tests that loop over cases set it up again and again, so
    // an Init call must also work on a display that is already set up or whose last set-up threw.
    CDisplay display;
};

TEST_F(DisplaySetUp, WindowedThreeDOnTheHardwareDevice)
{
    Windowed();
    EXPECT_TRUE(display.Is3D());
    EXPECT_FALSE(display.IsFullScreen());
    EXPECT_EQ(display.GetWidth(), 800);
    EXPECT_EQ(display.GetHeight(), 600);
    EXPECT_EQ(display.GetWindowRect(), window.client);
    // An ASSERT rather than an EXPECT, so the test stops here if the 3D set-up left no device,
    // before it goes on to read the back buffer.
    ASSERT_TRUE(display.GetDevice());
    sSurfaceDesc back;
    display.GetBackBuffer()->GetDesc(back);
    EXPECT_EQ(back.caps, SURFACECAPS_OFFSCREENPLAIN | SURFACECAPS_3DDEVICE);
    EXPECT_EQ(back.width, 800u);
    EXPECT_EQ(backend.calls[0], "SetCooperativeLevel 0x808");
    EXPECT_EQ(display.GetAlphaTextureFormat(), kFormatArgb8888);
    EXPECT_EQ(display.GetTextureFormat(), kFormatXrgb8888);
    const std::string log = Log();
    EXPECT_NE(log.find("Driver Video Memory: 67108864 Total, 33554432 Free\nTexture Formats:\n"), std::string::npos);
}

TEST_F(DisplaySetUp, NoThreeDGivesTheSoftwareDeviceIn2D)
{
    Windowed(true);
    EXPECT_FALSE(display.Is3D());
    EXPECT_EQ(display.GetDevice(), nullptr);
    // The 2D path must not try to create a device at all. Clear and BeginScene still answer S_OK
    // without one, so frame code can call them in either mode.
    EXPECT_EQ(std::count(backend.calls.begin(), backend.calls.end(), "CreateDevice"), 0);
    EXPECT_EQ(display.Clear(), S_OK);
    EXPECT_EQ(display.BeginScene(), S_OK);
}

TEST_F(DisplaySetUp, WindowedNeedsNoModeOfTheWindowSize)
{
    // The only mode offered differs from the 800x600 window. A windowed set-up must succeed all
    // the same, while a full-screen one fails when no mode has the requested size.
    Primary().modes = {Mode(1920, 1080, kFormatXrgb8888)};
    Windowed();
    EXPECT_TRUE(display.Is3D());
    EXPECT_EQ(display.GetWidth(), 800);
}

TEST_F(DisplaySetUp, FullScreenSetsTheModeAndFlips)
{
    FullScreen(32);
    EXPECT_TRUE(display.IsFullScreen());
    // The order matters: the cooperative level is set first, then the mode, and only then is the
    // primary surface created, so that it belongs to the new mode.
    EXPECT_EQ(backend.calls[0], "SetCooperativeLevel 0x813");
    EXPECT_EQ(backend.calls[1], "SetDisplayMode 800x600x32");
    EXPECT_EQ(backend.calls[2], "CreateSurface caps 0x2218");
    // Bounds are the whole screen once set up.
    EXPECT_EQ(display.GetWindowRect(), (sDisplayRect{0, 0, 1280, 1024}));
    ASSERT_EQ(display.BeginScene(), S_OK);
    EXPECT_EQ(display.Present(), S_OK);
    EXPECT_EQ(backend.calls.back(), "Flip");
}

TEST_F(DisplaySetUp, FullScreenRefusesADepthTheDeviceCannotRenderBeforeSearchingModes)
{
    for (auto& device : Primary().devices)
        device.renderBitDepths = RENDERDEPTH_32;
    // The driver does offer an 800x600 mode of 24 bits. The refusal of 24 below therefore comes
    // from the device's depth bits, not from a missing mode.
    Primary().modes.push_back(Mode(800, 600, kFormatRgb888));
    EXPECT_TRUE(StartsWith(ThrownMessage([&] { FullScreen(16); }), "Unexpected bit depth in full screen."));
    EXPECT_TRUE(StartsWith(ThrownMessage([&] { FullScreen(24); }), "Unexpected bit depth in full screen."));
    // Depths without a bit are not checked; they only find no mode.
    EXPECT_TRUE(StartsWith(ThrownMessage([&] { FullScreen(15); }),
                           "Could not find a compatible full screen display mode."));
    Primary().modes = {Mode(640, 480, kFormatXrgb8888)};
    // The earlier attempts have already built a device list from the old modes. It has to be
    // dropped so that the 640x480 mode just set is the one searched. Depth 32 then passes the
    // device check and the search fails on size.
    ForgetDisplayDevices();
    EXPECT_TRUE(StartsWith(ThrownMessage([&] { FullScreen(32); }),
                           "Could not find a compatible full screen display mode."));
}

TEST_F(DisplaySetUp, AScreenOf256ColoursIsRefusedWithItsOwnCode)
{
    sPixelFormat palette;
    palette.flags = PIXELFORMAT_PALETTEINDEXED8;
    palette.bitCount = 8;
    // The refusal looks at the format of the desktop, not at the listed modes, so it applies to
    // windowed and full-screen set-up alike.
    backend.desktop.format = palette;
    EXPECT_EQ(SetUpResult(false), DDERR_NOPALETTEATTACHED);
    EXPECT_TRUE(StartsWith(SetUpError(false), "Screen is in 256 color or less mode."));
    EXPECT_EQ(SetUpResult(true), DDERR_NOPALETTEATTACHED);
    EXPECT_TRUE(backend.lastDriver.expired());  // what was made is released again
}

TEST_F(DisplaySetUp, ThreeDNeedsMoreThan8MegabytesOfVideoMemoryInTotal)
{
    struct Case { std::uint32_t total, free; bool accepted; };
    // The limit is 8 * 1024 * 1024 = 8388608 bytes, and the total must be above it: exactly 8 MB
    // is refused, one byte more is accepted. The rows with 0 free bytes show that only the total
    // counts, although the message speaks of free memory.
    const Case cases[] = {{8388608, 8388608, false}, {8388609, 0, true}, {1u << 30, 0, true}};
    for (const Case& c : cases) {
        Primary().caps.videoMemoryTotal = c.total;
        Primary().caps.videoMemoryFree = c.free;
        ForgetDisplayDevices();
        const std::string error = SetUpError(false);
        EXPECT_EQ(error, c.accepted ? "" : "Not enough free texture memory to run in 3D.") << c.total;
    }
}

TEST_F(DisplaySetUp, ThreeDNeedsA32BitAlphaTextureFormat)
{
    // Each of these misses one half of the need: the first has 32 bits but no alpha, the second
    // has neither, and the 1555 format has alpha in only 16 bits.
    Primary().textureFormats = {kFormatXrgb8888, kFormatRgb565, MakeRgbFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000)};
    EXPECT_EQ(SetUpError(false), "Could not find acceptable texture format.");
    Primary().textureFormats = {kFormatArgb8888};
    ForgetDisplayDevices();
    EXPECT_EQ(SetUpError(false), "");
    EXPECT_EQ(display.GetTextureFormat().bitCount, 0u);  // a missing plain format is accepted
}

TEST_F(DisplaySetUp, ThreeDNeedsTexturesOf1024)
{
    struct Case { std::uint32_t maxSide; bool accepted; };
    // Tests both sides of the limit: 1023 is one short and 1024 is just enough. A reported maximum
    // of 0 is refused as well and does not count as unlimited.
    for (const Case c : {Case{1023, false}, Case{0, false}, Case{1024, true}}) {
        for (auto& device : Primary().devices)
            device.maxTextureWidth = device.maxTextureHeight = c.maxSide;
        ForgetDisplayDevices();
        EXPECT_EQ(SetUpError(false), c.accepted ? "" : "3D Mode requires a minimum texture size of 1024x1024")
            << c.maxSide;
    }
}

TEST_F(DisplaySetUp, TextureFormatsAreLoggedWithTheirVerdict)
{
    sPixelFormat fourCC;
    fourCC.flags = PIXELFORMAT_FOURCC;
    fourCC.fourCC = 0x31545844;  // "DXT1"
    sPixelFormat palette;
    palette.flags = PIXELFORMAT_PALETTEINDEXED8 | PIXELFORMAT_RGB;
    palette.bitCount = 8;
    // Has red in the low byte, unlike the ARGB format listed before it. The two share the same log
    // text, "32 bit 8888", but compare as different, which lets the next check tell which one was
    // kept.
    const sPixelFormat laterAlpha = MakeRgbFormat(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    Primary().textureFormats = {fourCC, palette, MakeRgbFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000), kFormatArgb8888,
                                kFormatXrgb8888, laterAlpha};
    Windowed();
    EXPECT_EQ(display.GetAlphaTextureFormat(), laterAlpha);  // a later good format replaces an earlier one
    // The digits count the bits of each channel, alpha first: the masks 0x8000, 0x7C00, 0x3E0 and
    // 0x1F give 1555. The lines are searched for as one string, so their order and the absence of
    // anything between them are checked too.
    EXPECT_NE(Log().find("Texture Formats:\n"
                         "\tDXT1 - DDPF_FOURCC, - Skipped\n"
                         "\t8 bit - DDPF_PALETTEINDEXED8, DDPF_RGB, - Skipped\n"
                         "\t16 bit 1555 - DDPF_ALPHAPIXELS, DDPF_RGB, - Skipped\n"
                         "\t32 bit 8888 - DDPF_ALPHAPIXELS, DDPF_RGB, - Good Format\n"
                         "\t32 bit 888 - DDPF_RGB, - Good Format\n"
                         "\t32 bit 8888 - DDPF_ALPHAPIXELS, DDPF_RGB, - Good Format\n"),
              std::string::npos);
}

TEST_F(DisplaySetUp, EachFailingStepThrowsItsMessageAndReleasesWhatWasMade)
{
    struct Case { bool fullScreen; eDisplayCall call; HRESULT result; const char* message; };
    // Where a surface call appears twice, only DDERR_OUTOFVIDEOMEMORY gets the special text.
    // E_OUTOFMEMORY from CreateSurface falls under the general message. In every row the code
    // thrown must be the one the failing call returned.
    const Case cases[] = {
        {false, eDisplayCall::CreateDriver, E_FAIL, "Could not create DirectDraw"},
        {false, eDisplayCall::SetCooperativeLevel, E_FAIL, "Could not set cooperative level"},
        {false, eDisplayCall::CreatePrimarySurface, DDERR_OUTOFVIDEOMEMORY,
         "Out of video memory creating primary windowed surface"},
        {false, eDisplayCall::CreatePrimarySurface, E_FAIL, "Could not create primary windowed surface"},
        {false, eDisplayCall::CreateClipper, E_FAIL, "Could not create clipper"},
        {false, eDisplayCall::CreateSurface, DDERR_OUTOFVIDEOMEMORY,
         "Out of video memory creating windowed backbuffer surface"},
        {false, eDisplayCall::CreateSurface, E_OUTOFMEMORY, "Could not create windowed backbuffer surface"},
        {false, eDisplayCall::GetRenderSystem, E_NOINTERFACE, "Could not get the Direct3D interface"},
        {false, eDisplayCall::CreateDevice, E_FAIL, "Could not create the Direct3D device"},
        {false, eDisplayCall::SetViewport, E_INVALIDARG, "Could not set current viewport to the device"},
        {false, eDisplayCall::GetDriverCaps, E_FAIL,
         "Unable to determine amount of video memory available for textures."},
        {false, eDisplayCall::GetDeviceCaps, E_FAIL, "Unable to determine required texture size for an image."},
        {true, eDisplayCall::SetDisplayMode, DDERR_INVALIDMODE, "Could not set display mode."},
        {true, eDisplayCall::CreatePrimarySurface, DDERR_OUTOFVIDEOMEMORY,
         "Out of video memory creating primary fullscreen surface"},
        {true, eDisplayCall::CreatePrimarySurface, E_FAIL, "Could not create primary fullscreen surface"},
        {true, eDisplayCall::GetAttachedSurface, DDERR_NOTFOUND, "Could not get the fullscreen backbuffer"},
    };
    ASSERT_EQ(EnumerateDisplayDevices(nullptr), S_OK);  // the list stands before the faults
    for (const Case& c : cases) {
        backend.Fail(c.call, c.result);
        EXPECT_EQ(SetUpResult(c.fullScreen), c.result) << c.message;
        // The set-up runs twice for each case, once for the code and once for the text, so the
        // fault has to be armed again before the second run.
        backend.Fail(c.call, c.result);
        const std::string error = SetUpError(c.fullScreen);
        EXPECT_TRUE(StartsWith(error, c.message)) << error;
        // lastDriver does not keep the driver alive, so it expires only when the display has let
        // go of everything that held it. A null primary shows that no half-made set-up stays
        // behind in the display.
        EXPECT_TRUE(backend.lastDriver.expired()) << c.message;
        EXPECT_EQ(display.GetPrimary(), nullptr);
    }
}

TEST_F(DisplaySetUp, InitializeRefusesMissingArguments)
{
    const sGuid device = kTnLHalDeviceGuid;
    const sDisplayMode mode = Mode(800, 600, kFormatXrgb8888);
    const char* invalid = "Invalid arguments passed to CDisplay::Initialize";
    EXPECT_EQ(ThrownMessage([&] { display.Initialize(nullptr, nullptr, &device, &mode, 0); }), invalid);
    EXPECT_EQ(ThrownMessage([&] { display.Initialize(&window, nullptr, nullptr, &mode, 0); }), invalid);
    EXPECT_EQ(ThrownMessage([&] { display.Initialize(&window, nullptr, &device, nullptr, kInitFullScreen); }), invalid);
    // A mode is required only for full screen; without that flag a null one is accepted. The null
    // second argument is accepted too, as this call succeeds with it.
    EXPECT_EQ(ThrownMessage([&] { display.Initialize(&window, nullptr, &device, nullptr, 0); }), "");
}

TEST_F(DisplaySetUp, DestroyObjectsReleasesEverythingAndReportsOutsideReferences)
{
    Windowed();
    EXPECT_EQ(display.DestroyObjects(), S_OK);
    EXPECT_TRUE(backend.lastDriver.expired());
    EXPECT_TRUE(backend.lastDevice.expired());
    EXPECT_EQ(backend.calls.back(), "SetCooperativeLevel 0x8");
    Windowed();
    // Locking the weak pointer makes the test an outside owner of the device. DestroyObjects then
    // reports DISPLAYERR_STILLREFERENCED, but it still gives up its own reference, so GetDevice
    // returns null afterwards.
    const auto kept = backend.lastDevice.lock();
    EXPECT_EQ(display.DestroyObjects(), DISPLAYERR_STILLREFERENCED);
    EXPECT_EQ(display.GetDevice(), nullptr);
}

// ---- states ---------------------------------------------------------------------------------------

TEST_F(DisplaySetUp, DeviceStatesThenDefaultRenderStatesInOrder)
{
    Windowed();
    using S = eRenderState;
    // Compared as a sequence, so an added, missing or moved state fails the test. The defaults
    // below later override some of these: ZEnable and DitherEnable go from 1 to 0, and DestBlend
    // from BLEND_ONE to BLEND_INVSRCALPHA.
    const std::vector<std::pair<eRenderState, std::uint32_t>> deviceStates = {
        {S::AlphaBlendEnable, 1}, {S::SrcBlend, BLEND_SRCALPHA}, {S::DestBlend, BLEND_ONE},
        {S::DitherEnable, 1},     {S::SpecularEnable, 0},        {S::ZEnable, 1},
        {S::ZWriteEnable, 1},     {S::NormalizeNormals, 1},      {S::Ambient, 0xFFFFFFFF}};
    EXPECT_EQ(backend.renderStates, deviceStates);
    // Drops the states recorded during set-up, so that the second comparison sees only what
    // SetDefaultRenderStates sends.
    backend.renderStates.clear();
    display.SetDefaultRenderStates();
    const std::vector<std::pair<eRenderState, std::uint32_t>> defaults = {
        {S::CullMode, CULL_NONE},
        {S::DitherEnable, 0},
        {S::Clipping, 1},
        {S::ShadeMode, SHADE_GOURAUD},
        {S::LastPixel, 0},
        {S::FogEnable, 0},
        {S::SpecularEnable, 0},
        {S::EdgeAntialias, 0},
        {S::ColorKeyEnable, 0},
        {S::StencilEnable, 0},
        {S::LocalViewer, 1},
        {S::NormalizeNormals, 1},
        {S::ColorKeyBlendEnable, 0},
        {S::ClipPlaneEnable, 0},
        {S::ColorVertex, 1},
        {S::Lighting, 0},
        {S::Ambient, 0xFFFFFFFF},
        {S::ZEnable, 0},
        {S::AlphaBlendEnable, 1},
        {S::SrcBlend, BLEND_SRCALPHA},
        {S::DestBlend, BLEND_INVSRCALPHA},
    };
    EXPECT_EQ(backend.renderStates, defaults);
    std::uint32_t address = 0, alphaOp = 0;
    display.GetDevice()->GetTextureStageState(0, eTextureStageState::Address, address);
    display.GetDevice()->GetTextureStageState(0, eTextureStageState::AlphaOp, alphaOp);
    EXPECT_EQ(address, TEXTUREADDRESS_CLAMP);
    EXPECT_EQ(alphaOp, TEXTUREOP_MODULATE);
}

TEST_F(DisplaySetUp, DefaultRenderStatesReleaseEveryTexture)
{
    // Declared before the set-up, so it is already in the texture list when the set-up releases
    // the textures. Nothing registers it explicitly; being a cTextureListLink is enough.
    struct cCountingTexture : cTextureListLink
    {
        // The object lives on the stack. It must leave the list before it is destroyed, or a later
        // release of all textures would reach a dead object.
        ~cCountingTexture() override { Unlink(); }
        void ReleaseSurface() override { ++releases; }
        int releases = 0;
    } texture;
    Windowed();
    const int afterSetUp = texture.releases;
    EXPECT_GE(afterSetUp, 1);  // the set-up released them first
    display.SetDefaultRenderStates();
    EXPECT_EQ(texture.releases, afterSetUp + 1);
}

TEST_F(DisplaySetUp, TextureFilterGoesToTheDeviceOnlyWhenItChanges)
{
    Windowed();
    // Returns the filter writes made since the last call and then clears the record, so each check
    // below covers only the calls just before it. The first one covers the set-up itself.
    auto filters = [&] {
        std::vector<std::pair<eTextureStageState, std::uint32_t>> out;
        for (const auto& [stage, state, value] : backend.stageStates)
            if (state == eTextureStageState::MinFilter || state == eTextureStageState::MagFilter)
                out.emplace_back(state, value);
        backend.stageStates.clear();
        return out;
    };
    using T = eTextureStageState;
    EXPECT_EQ(filters(), (std::vector<std::pair<T, std::uint32_t>>{{T::MinFilter, TEXTUREFILTER_LINEAR},
                                                                   {T::MagFilter, TEXTUREFILTER_LINEAR}}));
    display.ApplyTextureFilter();
    EXPECT_TRUE(filters().empty());
    display.SetRequestedFilter(kTextureFilterPoint);
    display.ApplyTextureFilter();
    display.ApplyTextureFilter();
    EXPECT_EQ(filters(), (std::vector<std::pair<T, std::uint32_t>>{{T::MinFilter, TEXTUREFILTER_POINT},
                                                                   {T::MagFilter, TEXTUREFILTER_POINT}}));
    display.SetRequestedFilter(7);  // only recorded
    display.ApplyTextureFilter();
    EXPECT_TRUE(filters().empty());
    display.SetRequestedFilter(kTextureFilterPoint);
    display.ApplyTextureFilter();
    // The value 7 sent nothing to the device but was remembered as the current filter. Going back
    // to point filtering therefore counts as a change, and both states are sent again.
    EXPECT_EQ(filters().size(), 2u);
}

TEST_F(DisplaySetUp, ProjectionMapsPixelsFromTheTopLeft)
{
    Windowed();
    sMatrix4 projection;
    ASSERT_EQ(display.GetDevice()->GetTransform(eTransformState::Projection, projection), S_OK);
    // Left 0, right 800, bottom 600, top 0: with the bottom at the larger value, y grows downward
    // and one unit is one pixel of the 800x600 window.
    EXPECT_EQ(projection, OrthoOffCenterMatrix(0, 800, 600, 0, 0, 1));
    EXPECT_NE(std::find(backend.calls.begin(), backend.calls.end(), "SetMaterial"), backend.calls.end());
}

TEST_F(DisplaySetUp, GetTextureSizeFollowsTheDeviceCaps)
{
    struct Case { std::uint32_t caps, maxSide, width, height, expectedWidth, expectedHeight; };
    // With POW2 each side rounds up, so 1000 becomes 1024 and 300 becomes 512, while an exact 1024
    // stays and 0 becomes 1. The device maximum then caps the result: 700 would give 1024 but ends
    // at 512. SQUAREONLY raises both sides to the larger one.
    const Case cases[] = {
        {0, 2048, 1000, 300, 1000, 300},
        {TEXTURECAPS_POW2, 2048, 1000, 300, 1024, 512},
        {TEXTURECAPS_POW2, 2048, 1, 0, 1, 1},
        {TEXTURECAPS_POW2, 2048, 1025, 1024, 2048, 1024},
        {TEXTURECAPS_POW2, 512, 700, 100, 512, 128},
        {0, 0, 1000, 100, 256, 100},  // a maximum of 0 counts as 256
        {TEXTURECAPS_SQUAREONLY, 2048, 100, 300, 300, 300},
        {TEXTURECAPS_POW2 | TEXTURECAPS_SQUAREONLY, 2048, 100, 300, 512, 512},
    };
    for (const Case& c : cases) {
        sRenderDeviceDesc caps;
        caps.textureCaps = c.caps;
        caps.maxTextureWidth = caps.maxTextureHeight = c.maxSide;
        std::uint32_t width = 0, height = 0;
        ComputeTextureSize(caps, c.width, c.height, width, height);
        EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height;
    }
    Windowed();
    std::uint32_t width = 0, height = 0;
    EXPECT_EQ(display.GetTextureSize(3000, 20, width, height), S_OK);
    EXPECT_EQ(width, 2048u);
    EXPECT_EQ(height, 20u);
}

// ---- frames ---------------------------------------------------------------------------------------

TEST_F(DisplaySetUp, PresentShowsTheBackBufferInTheWindow)
{
    Windowed(true);
    std::unique_ptr<CSurface> patch;
    ASSERT_EQ(display.CreateSurface(patch, 4, 4), S_OK);
    int pitch = 0;
    std::uint8_t* bits = patch->Lock(&pitch, nullptr);
    ASSERT_TRUE(bits);
    // Fills whole rows by pitch, which may be wider than the 16 bytes of four pixels. Each byte of
    // each pixel becomes 0x7F, so the checks below can look at a single byte.
    std::fill(bits, bits + 4 * pitch, 0x7F);
    patch->Unlock();
    ASSERT_EQ(display.Blit(10, 20, patch.get(), nullptr), S_OK);
    ASSERT_EQ(display.Present(), S_OK);
    EXPECT_EQ(backend.calls.back(), "Blt onto primary");
    const int presentedPitch = backend.presentedDesc.pitch;
    // The offset is row 20 times the pitch plus 4 bytes per pixel. The patch covers columns 10 to
    // 13, so column 10 shows its value and column 14 is the first one left untouched.
    EXPECT_EQ(backend.presented[20 * presentedPitch + 10 * 4], 0x7F);
    EXPECT_EQ(backend.presented[20 * presentedPitch + 14 * 4], 0x00);
    EXPECT_EQ(display.Blit(0, 0, nullptr, nullptr), E_INVALIDARG);
    // 798 + 4 = 802 goes past the width of 800. Such a blit is refused rather than clipped.
    EXPECT_EQ(display.Blit(798, 0, patch.get(), nullptr), DDERR_INVALIDRECT);
}

TEST_F(DisplaySetUp, PresentOnALostSurfaceRestoresItAndReturnsTheCode)
{
    Windowed();
    ASSERT_EQ(display.BeginScene(), S_OK);
    backend.LoseAllSurfaces();
    // Present restores both surfaces but still returns the loss, so the caller learns that this
    // frame was not shown and has to draw it again. The next scene and Present then succeed.
    EXPECT_EQ(display.Present(), DDERR_SURFACELOST);
    EXPECT_EQ(display.GetPrimary()->IsLost(), S_OK);
    EXPECT_EQ(display.GetBackBuffer()->IsLost(), S_OK);
    ASSERT_EQ(display.BeginScene(), S_OK);
    EXPECT_EQ(display.Present(), S_OK);
}

TEST_F(DisplaySetUp, PresentRepeatsWhileTheDisplayIsStillDrawing)
{
    Windowed(true);
    // The first two attempts fail and the third succeeds. The call log therefore holds three
    // blits, while presents counts only the one that reached the screen.
    backend.Fail(eDisplayCall::Present, DDERR_WASSTILLDRAWING, 2);
    EXPECT_EQ(display.Present(), S_OK);
    EXPECT_EQ(std::count(backend.calls.begin(), backend.calls.end(), "Blt onto primary"), 3);
    EXPECT_EQ(backend.presents, 1);
}

TEST_F(DisplaySetUp, ThreeDPresentEndsTheSceneFirst)
{
    Windowed();
    ASSERT_EQ(display.Clear(), S_OK);
    EXPECT_EQ(backend.calls.back(), "Clear 0x000000FF");
    ASSERT_EQ(display.BeginScene(), S_OK);
    // When the scene cannot be ended, Present passes that code on and stops before the blit, so
    // presents stays at 0.
    backend.Fail(eDisplayCall::EndScene, E_FAIL);
    EXPECT_EQ(display.Present(), E_FAIL);
    EXPECT_EQ(backend.presents, 0);
}

TEST_F(DisplaySetUp, SurfaceFromTextIsTheTextsSize)
{
    Windowed(true);
    std::unique_ptr<CSurface> text;
    // A text of blanks shows nothing but still has a measured size, and the surface takes its
    // width and height from that measurement.
    ASSERT_EQ(display.CreateSurfaceFromText(text, "            ", 0, 0x00FFFF), S_OK);
    EXPECT_EQ(text->GetDesc().width, 72u);
    EXPECT_EQ(text->GetDesc().height, 12u);
    EXPECT_EQ(display.CreateSurfaceFromText(text, nullptr, 0, 0), E_INVALIDARG);
    EXPECT_EQ(text->DrawText(nullptr, 0, 0, 0, 0), E_INVALIDARG);
}
}
