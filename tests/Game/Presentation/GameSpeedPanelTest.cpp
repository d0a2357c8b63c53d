/*
 * Checks the panel that switches the game between pause, play and fast, both through its buttons
 * and through the free functions. The panel holds at most one pause on the game and returns it on
 * any change to another speed. All tests work on the one panel from GetVCR, so TearDown puts it
 * back to play before shutting it down.
 */
#include <gtest/gtest.h>

#include "Game/Presentation/GameSpeedPanel.h"
#include "PresentationFixture.h"

namespace
{
class GameSpeedPanelTest : public cPresentationTest
{
protected:
    void SetUp() override
    {
        cPresentationTest::SetUp();
        back = RegisterSizedModel(InternName("vcr_back"), 159.0f, 58.0f);
        RegisterSizedModel(InternName("vcr_pause_up"), 37.0f, 36.0f);
        InitializeVCR();
    }
    void TearDown() override
    {
        SetVCRSpeed(VCR_PLAY);
        ShutdownVCR();
        cPresentationTest::TearDown();
    }

    cSizedModel* back = nullptr;
};

TEST_F(GameSpeedPanelTest, PauseIsHeldOnceAndGivenBackByPlay)
{
    cVCR& panel = GetVCR();
    panel.OnClick(&panel.GetButton(VCR_PAUSE));
    // The second click finds the button latched and must not pause again, since play gives back
    // one pause only.
    panel.OnClick(&panel.GetButton(VCR_PAUSE));
    EXPECT_EQ(game.pauseCount, 1);
    EXPECT_EQ(panel.GetButton(VCR_PAUSE).GetMode(), BUTTON_LATCHED);
    EXPECT_EQ(panel.GetButton(VCR_PLAY).GetMode(), BUTTON_ENABLED);

    panel.OnClick(&panel.GetButton(VCR_PLAY));
    EXPECT_EQ(game.pauseCount, 0);
    EXPECT_EQ(game.resumeCalls, 1);
    // Choosing the current speed again returns 1 and changes nothing.
    EXPECT_EQ(panel.SetSpeed(VCR_PLAY), 1);
}

TEST_F(GameSpeedPanelTest, FastAndPauseSwitchWithoutLosingThePause)
{
    SetVCRSpeed(VCR_FAST);
    EXPECT_EQ(game.pauseCount, 0);
    SetVCRSpeed(VCR_PAUSE);
    SetVCRSpeed(VCR_FAST);
    EXPECT_EQ(game.pauseCount, 0);
    EXPECT_EQ(game.pauseCalls, 1);
    EXPECT_EQ(GetVCR().GetButton(VCR_FAST).GetMode(), BUTTON_LATCHED);
}

TEST_F(GameSpeedPanelTest, AHiddenPanelReportsPlay)
{
    // A hidden panel keeps the speed chosen but reports play; showing it brings the fast speed
    // back.
    SetVCRSpeed(VCR_FAST);
    EXPECT_EQ(GetVCRSpeed(), VCR_PLAY);
    ShowVCR(true);
    EXPECT_EQ(GetVCRSpeed(), VCR_FAST);
    EXPECT_TRUE(IsGuiElementShown(&GetVCR().GetButton(VCR_PLAY)));
    EXPECT_EQ(GetVCR().SetVisible(true), 1);
    ShowVCR(false);
    EXPECT_EQ(GetVCRSpeed(), VCR_PLAY);
    EXPECT_FALSE(IsGuiElementShown(&GetVCR()));
}

TEST_F(GameSpeedPanelTest, LayoutAndDrawing)
{
    cVCR& panel = GetVCR();
    const sFloatRect& pause = panel.GetButton(VCR_PAUSE).GetButtonRect();
    EXPECT_FLOAT_EQ(pause.x, 153.0f);
    EXPECT_FLOAT_EQ(pause.y, 305.0f);
    EXPECT_FLOAT_EQ(panel.GetButton(VCR_PAUSE).GetBaseDepth(), 27.0f);
    EXPECT_FLOAT_EQ(panel.GetDepth(), 26.0f);
    EXPECT_EQ(panel.Draw(), 0);
    ASSERT_EQ(back->draws.size(), 1u);
    // Models are drawn by their centre: the corner (44, 295) plus half of 159 by 58.
    EXPECT_FLOAT_EQ(back->draws[0].x, 44.0f + 79.5f);
    EXPECT_FLOAT_EQ(back->draws[0].y, 295.0f + 29.0f);
}
} // namespace
