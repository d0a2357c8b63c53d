/*
 * Runs the application over the engine's own sound layer and display, and checks start-up, window
 * messages, frames and shutdown against them. Both fixture classes first run the base SetUp, then
 * set the hook for their service to null, and only then does a test call Start. The display tests
 * run twice, once in 3D and once in 2D, and the last test uses a bare window without the
 * application.
 */
#include "Engine/ApplicationFixture.h"

#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Platform/DisplayDriver.h"
#include "Platform/WindowSystemDisplay.h"
#include "Sound/Sound.h"

namespace
{
// The application over the engine's own sound layer (on SDL's dummy audio driver).
class EngineSoundTest : public ApplicationTest
{
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        SetFrameSound(nullptr);
    }
};

TEST_F(EngineSoundTest, StartUpOpensTheSoundLayerAtHalfVolumeAndShutdownClosesIt)
{
    // Values other than one half, so that the 0.5 read after Start can only come from start-up
    // itself.
    SetEffectVolume(0.2f);
    SetMusicVolume(0.9f);
    Start();
    EXPECT_TRUE(IsSoundOpen());
    EXPECT_FLOAT_EQ(GetEffectVolume(), 0.5f);
    EXPECT_FLOAT_EQ(GetMusicVolume(), 0.5f);

    const HWND window = app->window->GetHandle();
    Platform::SendMessage(window, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_FLOAT_EQ(GetEffectVolume(), 0.6f);
    EXPECT_FLOAT_EQ(GetMusicVolume(), 0.6f);
    Platform::SendMessage(window, WM_ACTIVATEAPP, 0, 0);  // the device is given up and taken again
    Platform::SendMessage(window, WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(IsSoundOpen());

    app->Shutdown();
    EXPECT_FALSE(IsSoundOpen());
}

TEST_F(EngineSoundTest, ARefusedStartUpShutsDownASoundLayerThatNeverStarted)
{
    MakeApp();
    app->windowWidth = 9000;
    std::string line;
    app->Initialize(nullptr, line.data(), SW_SHOWNORMAL);
    EXPECT_FALSE(IsSoundOpen());
    app->Shutdown();
    EXPECT_FALSE(IsSoundOpen());
}

// The application over the engine's own screen and display (SDL's dummy video driver with the software
// renderer), in 3D and with "-no3d" in 2D.
class EngineDisplayTest : public ApplicationTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        SetFrameDisplay(nullptr);
        ForgetDisplayDevices();
    }
    void TearDown() override
    {
        // app is null when a test has deleted it itself. Shutdown takes the display down, so it
        // runs before the display host is cleared and the devices are forgotten.
        if (app)
            app->Shutdown();
        Graphics::setDisplayHost(nullptr);
        ForgetDisplayDevices();
        ApplicationTest::TearDown();
    }
    // The window's picture at (x, y) as 0xRRGGBB.
    std::uint32_t Shown(int x, int y)
    {
        std::uint32_t pixel = 0xDEADBEEF;
        EXPECT_EQ(Platform::ReadSurfacePixel(*Graphics::getDisplay()->GetPrimary(), x, y, pixel), S_OK);
        // The mask drops the top byte, so 0xFFFF0000 is compared as 0xFF0000.
        return pixel & 0xFFFFFF;
    }
    HRESULT Frame()
    {
        // Restarting first makes the frame see the 5 added here and not whatever time passed
        // before.
        app->RestartClock();
        clock.Advance(5);
        return app->ProcessNextFrame();
    }
};

TEST_P(EngineDisplayTest, TheScreenIsSetUpInTheMainWindowAndFramesReachIt)
{
    const bool no3d = GetParam();
    Start(no3d ? "-no3d" : "");
    EXPECT_EQ(Graphics::is3D(), !no3d);
    EXPECT_EQ(Graphics::getScreenWidth(), 800);
    EXPECT_EQ(Graphics::getScreenHeight(), 600);
    EXPECT_NE(LogText().find(no3d ? "2D Windowed Mode: 800x600x32\n" : "3D Windowed Mode: 800x600x32\n"),
              std::string::npos);

    // fillRect takes inclusive corners and the dirty rectangle a position and size: 100 to 199 by
    // 100 to 149 is 100 by 50.
    Graphics::fillRect(100, 100, 199, 149, 0xFF, 0x00, 0x00);
    Graphics::addDirtyRect({100, 100, 100, 50});
    EXPECT_EQ(Frame(), S_OK);
    EXPECT_EQ(Shown(110, 110), 0xFF0000u);

    const HWND window = app->window->GetHandle();
    // The key is judged against the value before it, since no start value is assumed; the second
    // F3 below flips it back for later tests.
    const bool frameRateShown = Graphics::isFrameRateShown();
    Platform::SendMessage(window, WM_KEYDOWN, VK_F3, 0);
    EXPECT_NE(Graphics::isFrameRateShown(), frameRateShown);
    Platform::SendMessage(window, WM_MOVE, 0, 0);
    EXPECT_EQ(Frame(), S_OK);
    Platform::SendMessage(window, WM_KEYDOWN, VK_F3, 0);
}

TEST_P(EngineDisplayTest, AltEnterGoesFullScreenAndBack)
{
    Start(GetParam() ? "-no3d" : "");
    const HWND window = app->window->GetHandle();
    // The high word 1 marks a command from an accelerator key. The same command toggles both ways.
    Platform::SendMessage(window, WM_COMMAND, MAKEWPARAM(1002, 1), 0);
    EXPECT_FALSE(app->IsWindowed());
    // The flag has more than one bit: any of them set passes here, while the check after the way
    // back needs all of them clear.
    EXPECT_NE(SDL_GetWindowFlags(Platform::GetSdlWindow(window)) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(Frame(), S_OK);
    Platform::SendMessage(window, WM_COMMAND, MAKEWPARAM(1002, 1), 0);
    EXPECT_TRUE(app->IsWindowed());
    EXPECT_EQ(SDL_GetWindowFlags(Platform::GetSdlWindow(window)) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(app->displayModeChanges, 2);
    EXPECT_EQ(Frame(), S_OK);
}

TEST_P(EngineDisplayTest, ShutdownTakesTheDisplayDown)
{
    Start(GetParam() ? "-no3d" : "");
    ASSERT_NE(Graphics::getDisplay(), nullptr);
    app->Shutdown();
    EXPECT_EQ(Graphics::getDisplay(), nullptr);
    // Deleted here and set to null so that TearDown does not shut it down again.
    delete app;
    app = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Paths, EngineDisplayTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "2D" : "3D"; });

TEST(SystemDisplayWindowTest, TheDisplaySeesTheWindowAndMayAskForItsDestroy)
{
    ASSERT_TRUE(Platform::RegisterWindowClass({"DisplayWindowTest", Platform::DefWindowProc}));
    const HWND window = Platform::CreateWindow("DisplayWindowTest", "t", WS_CAPTION | WS_THICKFRAME, 10, 20, 320, 200);
    ASSERT_NE(window, nullptr);
    Platform::cSystemDisplayWindow display(window, 800, 600);
    EXPECT_EQ(display.GetSdlWindow(), Platform::GetSdlWindow(window));
    EXPECT_EQ(display.GetLogicalWidth(), 800);
    EXPECT_EQ(display.GetClientRectOnScreen().Width(), 320);
    EXPECT_EQ(display.GetClientRectOnScreen().Height(), 200);
    display.SetWindowRect({30, 40, 30 + 300, 40 + 180});
    EXPECT_EQ(display.GetWindowRect(), (Platform::sDisplayRect{30, 40, 330, 220}));
    EXPECT_GT(display.GetScreenWidth(), 0);
    EXPECT_FALSE(display.IsMinimized());

    // An event source without events keeps real input from coming before the posted message. It is
    // a local object, so it is taken out again before the test ends.
    Platform::cScriptedEventSource noInput;
    Platform::SetEventSource(&noInput);
    display.PostDestroy();
    MSG message;
    ASSERT_TRUE(Platform::PeekMessage(&message, true));
    EXPECT_EQ(message.message, WM_DESTROY);
    EXPECT_EQ(message.hwnd, window);
    Platform::SetEventSource(nullptr);
    Platform::DestroyWindow(window);
}
}
