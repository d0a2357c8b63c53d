#include "Engine/ApplicationFixture.h"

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
}
