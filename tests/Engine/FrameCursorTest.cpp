/*
 * Drives the application through window messages and frames on a fake clock, and checks where and
 * when the cursor sprite is drawn and which statistics two function keys log. The fixture sets the
 * cursor and texture hooks to null after the base SetUp and before Start, so that the engine's own
 * operations run. The recording canvas then shows what the frames drew.
 */
#include "Engine/ApplicationFixture.h"

#include "Graphics/ImageManager.h"
#include "Gui/RecordingCanvas.h"
#include "Objects/Sprite.h"

#include <memory>

namespace
{
// The application frame over the engine's own cursor-sprite operations and texture list.
class EngineCursorAndTexturesTest : public ApplicationTest
{
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        SetFrameCursorSprite(nullptr);
        SetFrameTextures(nullptr);
        Start();
        // The sprite was made with image index -1, so it has to be given the arrow's before a
        // frame draws it.
        sprite.SetImageIndex(arrow.GetIndex());
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return Platform::SendMessage(app->window->GetHandle(), message, wParam, lParam);
    }
    // One frame, its time taken from the fake clock.
    void Frame()
    {
        clock.Advance(20);
        EXPECT_EQ(app->ProcessNextFrame(), S_OK);
    }

    ImageHandle arrow{"EngineCursorTest.Arrow", new Image("EngineCursorTest.Arrow", 12, 12)};
    ImageSprite sprite{"cursor", -1, 0.0f, 0.0f, false};
};

TEST_F(EngineCursorAndTexturesTest, TheWindowMovesAndShowsTheSpriteAndEachFrameDrawsItLast)
{
    app->SetCursor(nullptr, &sprite, 4.0f, 6.0f);
    cRecordingCanvas canvas;
    app->RestartClock();
    Frame();
    EXPECT_TRUE(canvas.calls.empty());  // hidden until the pointer is over the window

    Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
    EXPECT_TRUE(sprite.IsVisible());
    Frame();
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].image, arrow.GetImage());
    // The offset given to SetCursor is taken from the pointer's position: 100 - 4 = 96 and 50 - 6
    // = 44.
    EXPECT_FLOAT_EQ(canvas.calls[0].x, 96.0f);
    EXPECT_FLOAT_EQ(canvas.calls[0].y, 44.0f);

    app->SetUseSystemCursor(true);
    Frame();
    app->SetUseSystemCursor(false);
    Send(WM_MOUSELEAVE);
    EXPECT_FALSE(sprite.IsVisible());
    Frame();
    // Neither the frame with the system cursor nor the one after the pointer left adds a call, yet
    // all four frames were presented.
    EXPECT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(display.presented, 4);
}

TEST_F(EngineCursorAndTexturesTest, FunctionKeysLogTheTextureStatistics)
{
    Send(WM_KEYDOWN, VK_F7);
    std::string log = LogText();
    EXPECT_NE(log.find("Texture Statistics\n"), std::string::npos);
    EXPECT_EQ(log.find("Source, Img W"), std::string::npos);
    Send(WM_KEYDOWN, VK_F9);
    log = LogText();
    EXPECT_NE(log.find("Source, Img W, Img H"), std::string::npos);
}
}
