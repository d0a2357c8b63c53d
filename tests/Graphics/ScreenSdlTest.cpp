// The screen on the real SDL display driver, headless: a frame drawn into the screen buffer (and in 3D a
// primitive over it) read back from the window in both paths.

#include "DisplayTestSupport.h"

#include "Platform/DisplayDriverSdl.h"

#include <memory>

namespace
{
using namespace Platform;

// Supplies the screen code with a real window, a fixed frame rate and the choice of path. The
// window is held by reference, so it must outlive the host.
class cSdlHost : public Graphics::IDisplayHost
{
public:
    cSdlHost(IDisplayWindow& window, bool no3d) : m_window(window), m_no3d(no3d) {}
    IDisplayWindow* GetDisplayWindow() override { return &m_window; }
    bool IsWindowed() override { return true; }
    bool IsNo3D() override { return m_no3d; }
    float GetFramesPerSecond() override { return 60.0f; }

private:
    IDisplayWindow& m_window;
    bool m_no3d;
};

// Each test runs once per path; the parameter is the value IsNo3D returns, so true means 2D. SetUp
// builds from the bottom up: the window before the host that refers to it, and the host before
// initScreenBuffer, which needs it. TearDown shuts the graphics down while both still exist.
class ScreenOnSdl : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ReopenLogForTest((folder / "LOG.TXT").c_str());
        ForgetDisplayDevices();
        window = std::make_unique<cSdlDisplayWindow>("screen test", 800, 600, false);
        host = std::make_unique<cSdlHost>(*window, GetParam());
        Graphics::setDisplayHost(host.get());
        Graphics::initScreenBuffer();
    }

    void TearDown() override
    {
        Graphics::shutdown();
        Graphics::setDisplayHost(nullptr);
        ForgetDisplayDevices();
        ReopenLogForTest((folder / "after.txt").c_str());
    }

    // The window's picture at (x, y) as 0xRRGGBB.
    std::uint32_t Shown(int x, int y)
    {
        // If the read fails, the result is 0xADBEEF, which matches none of the colours expected
        // here.
        std::uint32_t pixel = 0xDEADBEEF;
        EXPECT_EQ(ReadSurfacePixel(*Graphics::getDisplay()->GetPrimary(), x, y, pixel), S_OK);
        return pixel & 0xFFFFFF;
    }

    // Members are destroyed in reverse order: the host, then the window it refers to, and the
    // folder last.
    cTempFolder folder;
    std::unique_ptr<cSdlDisplayWindow> window;
    std::unique_ptr<cSdlHost> host;
};

TEST_P(ScreenOnSdl, FrameOfTheScreenBufferReachesTheWindow)
{
    const bool threeD = !GetParam();
    EXPECT_EQ(Graphics::is3D(), threeD);
    EXPECT_EQ(Graphics::getScreenDepth(), 32);
    // fillRect takes inclusive corners, while dirty rectangles take a width and height: 100 to 199
    // by 100 to 149 is 100x50.
    Graphics::fillRect(0, 0, 799, 599, 0x00, 0x00, 0x80);
    Graphics::fillRect(100, 100, 199, 149, 0xFF, 0x00, 0x00);
    Graphics::addDirtyRect({100, 100, 100, 50});
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    if (threeD) {
        // Drawing straight on the device bypasses the canvas, so the test has to move the frame
        // phase on itself.
        Graphics::advanceFramePhase(-1);
        CDisplay* display = Graphics::getDisplay();
        display->GetDevice()->SetTexture(0, nullptr);
        const sVertex strip[] = {MakeScreenVertex(150, 120, 0xFF00FF00), MakeScreenVertex(150, 220, 0xFF00FF00),
                                 MakeScreenVertex(250, 120, 0xFF00FF00), MakeScreenVertex(250, 220, 0xFF00FF00)};
        ASSERT_EQ(display->GetDevice()->DrawPrimitive(ePrimitiveType::TriangleStrip, strip, 4), S_OK);
    }
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    EXPECT_EQ(Shown(110, 110), 0xFF0000u);
    EXPECT_EQ(Shown(400, 400), 0x000080u);
    EXPECT_EQ(Shown(200, 200), threeD ? 0x00FF00u : 0x000080u);
    // The green square covers 150 to 250 by 120 to 220. This point lies over the red area as well,
    // so it shows that the primitive ends up on top of the screen buffer.
    EXPECT_EQ(Shown(160, 130), threeD ? 0x00FF00u : 0xFF0000u);

    // A clean frame shows the same picture again.
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    // The primitive is not drawn again in this frame, so a point from the screen buffer is
    // compared.
    EXPECT_EQ(Shown(110, 110), 0xFF0000u);
    EXPECT_EQ(Graphics::testCooperativeLevel(), S_OK);
}

TEST_P(ScreenOnSdl, FrameRateIsShownAtTheTopLeft)
{
    Graphics::fillRect(0, 0, 799, 599, 0x40, 0x40, 0x40);
    Graphics::addDirtyRect(Graphics::getScreenRect());
    Graphics::toggleFrameRateDisplay();
    ASSERT_EQ(Graphics::beginFrame(), S_OK);
    ASSERT_EQ(Graphics::presentFrame(), S_OK);
    // The switch outlasts the frame, so it is turned back before the next test.
    Graphics::toggleFrameRateDisplay();
    int yellow = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 36; ++x)
            yellow += Shown(x, y) == 0xFFFF00u;
    // Some yellow in the 36x12 corner is enough, whatever digits are shown, and (100, 100) must
    // keep its grey.
    EXPECT_GT(yellow, 20);
    EXPECT_EQ(Shown(100, 100), 0x404040u);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ScreenOnSdl, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "TwoD" : "ThreeD"; });
}
