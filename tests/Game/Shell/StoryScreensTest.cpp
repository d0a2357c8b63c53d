/*
 * Plays the story panels by hand-fed ticks and checks their timing, fading, depth and hold on the
 * game. A story is first marked pending and then shown; from there each panel counts down, brings
 * the next one in behind it while it fades, and leaves the layout at zero. A click or key cuts the
 * time left to the fade. The tutorial's mode decides whether the text panel follows the two
 * pictures.
 */
#include "Game/StoryScreens.h"
#include "Gui/RecordingCanvas.h"
#include "ShellFixture.h"
#include "ShellGame.h"

namespace
{
class StoryScreensTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        GetGameGlobals().game = &game;
        GetGameGlobals().tutorial = &tutorial;
        AddFont("Abaddon27", 10, 30);
        RegisterSizedModel("story_panel01", 800.0f, 600.0f);
        // Smaller than the 800 by 600 screen on purpose, so that centring it gives an offset that
        // can be checked.
        RegisterSizedModel("story_panel02", 640.0f, 480.0f);
    }
    // The screens come from GetStoryScreen and outlast the test, so all of them are taken out
    // before the fixture's layout goes away.
    void TearDown() override
    {
        for (int i = 0; i < kStoryPanelCount; ++i)
            HideGuiElement(GetStoryScreen(i));
        ShellFixture::TearDown();
    }
    void Tick(float dt) { UpdateGuiElements(dt); }
    // Ticks of 0.1 s until the time has passed.
    void Run(float seconds)
    {
        // A step of 0.1 has no exact float value, so a run may take one tick more than the
        // division suggests. The tests leave room for that, as in 61 seconds for a panel of 60.
        for (; seconds > 0.0f; seconds -= 0.1f)
            Tick(0.1f);
    }

    cRecordingGame game;
    cShellTutorial tutorial;
};

TEST_F(StoryScreensTest, AskingTwiceShowsTheStoryOnceWithTheIntroMusic)
{
    // Nothing is pending yet, so this call must show nothing.
    ShowPendingStory();
    EXPECT_FALSE(IsShown(GetStoryScreen(0)));
    SetStoryPending(1);
    SetStoryPending(1);
    ShowPendingStory();
    ShowPendingStory();
    EXPECT_FALSE(IsStoryPending());
    EXPECT_EQ(sound.music, std::vector<std::string>{"music_intro"});
    cStoryScreen* first = GetStoryScreen(0);
    EXPECT_TRUE(IsShown(first));
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), first);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_FOCUS), first);
    EXPECT_EQ(first->GetDepth(), 1000.0f);
    EXPECT_EQ(first->GetTimeLeft(), 60.0f);
    EXPECT_TRUE(game.IsPaused());
    cRefPtr<IGraphicsModel> text(GetGraphicsModel(InternName("story_panel03")));
    EXPECT_NE(dynamic_cast<cTutorialPanelModel*>(text.Get()), nullptr);
}

TEST_F(StoryScreensTest, AClickStartsTheFadeAndBringsTheNextPanelInBehind)
{
    SetStoryPending(1);
    ShowPendingStory();
    cStoryScreen* first = GetStoryScreen(0);
    cStoryScreen* second = GetStoryScreen(1);
    Run(1.0f);
    const sGuiEvent click{GUI_BUTTON_DOWN, 0, 10, 10, 1};
    first->HandleEvent(&click);
    // The 59 seconds that were left drop to the half second of the fade.
    EXPECT_EQ(first->GetTimeLeft(), 0.5f);
    Tick(0.1f);
    EXPECT_TRUE(IsShown(second));
    EXPECT_EQ(second->GetDepth(), 999.0f);
    EXPECT_EQ(second->GetTimeLeft(), 30.0f);
    sFloatRect bounds;
    second->GetRect(&bounds);
    // A 640 by 480 picture centred on the screen: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60.
    EXPECT_EQ(bounds.x, 80.0f);
    EXPECT_EQ(bounds.y, 60.0f);
    // One tick of 0.1 leaves 0.4 of the 0.5 seconds, an alpha of 0.8.
    EXPECT_FLOAT_EQ(first->GetAlpha(), 0.4f / 0.5f);

    Run(0.5f);
    EXPECT_FALSE(IsShown(first));
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), second);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_FOCUS), second);
    EXPECT_TRUE(game.IsPaused());  // the next panel paused before the first resumed
}

TEST_F(StoryScreensTest, OutsideTheTutorialTheStoryEndsAfterTheSecondPanel)
{
    SetStoryPending(1);
    ShowPendingStory();
    Run(61.0f);
    EXPECT_TRUE(IsShown(GetStoryScreen(1)));
    Run(31.0f);
    EXPECT_FALSE(IsShown(GetStoryScreen(1)));
    // The tutorial is off by default here, so the third panel must not come in and the pause has
    // to end with the second.
    EXPECT_FALSE(IsShown(GetStoryScreen(2)));
    EXPECT_FALSE(game.IsPaused());
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), nullptr);
}

TEST_F(StoryScreensTest, InTheTutorialTheTextPanelFollowsForThreeSecondsFadingOverItsLast)
{
    tutorial.mode = TUTORIAL_GAME;
    SetStoryPending(1);
    ShowPendingStory();
    Run(61.0f);
    Run(30.0f);
    cStoryScreen* text = GetStoryScreen(2);
    ASSERT_TRUE(IsShown(text));
    EXPECT_EQ(text->GetDepth(), 998.0f);
    ASSERT_NE(text->GetModel(), nullptr);
    // Measures how long the panel has been up already, so the test need not know the exact tick of
    // the handover.
    const float shownFor = 3.0f - text->GetTimeLeft();
    Run(2.5f - shownFor);
    // Half a second left gives an alpha of 0.5, so this panel fades over a full second. One tick
    // too many shifts alpha by 0.1, which the tolerance of 0.11 allows.
    EXPECT_NEAR(text->GetAlpha(), 0.5f, 0.11f);
    Run(1.0f);
    EXPECT_FALSE(IsShown(text));
    EXPECT_FALSE(game.IsPaused());
}

TEST_F(StoryScreensTest, AMissingFirstPictureStillTimesPausesAndHandsOver)
{
    // Starting the registry again drops the pictures added in SetUp; the second panel alone is put
    // back.
    ReleaseGraphicsModels();
    InitGraphicsModels();
    RegisterSizedModel("story_panel02", 800.0f, 600.0f);
    SetStoryPending(1);
    ShowPendingStory();
    cStoryScreen* first = GetStoryScreen(0);
    EXPECT_EQ(first->GetModel(), nullptr);
    sFloatRect bounds;
    first->GetRect(&bounds);
    EXPECT_EQ(bounds.width, 0.0f);
    // With no model Draw returns 1, while the countdown, the pause and the handover go on as
    // usual.
    EXPECT_EQ(first->Draw(), 1);
    EXPECT_TRUE(game.IsPaused());
    const sGuiEvent key{GUI_KEY_DOWN, 32, 0, 0, 1};
    first->HandleEvent(&key);
    Run(0.6f);
    EXPECT_FALSE(IsShown(first));
    EXPECT_TRUE(IsShown(GetStoryScreen(1)));
}

TEST_F(StoryScreensTest, ThePanelDrawsItsPictureWithItsAlpha)
{
    SetStoryPending(1);
    ShowPendingStory();
    cStoryScreen* first = GetStoryScreen(0);
    const sGuiEvent key{GUI_KEY_DOWN, 13, 0, 0, 1};
    first->HandleEvent(&key);
    // A quarter second off the half-second fade leaves 0.25 / 0.5, the alpha of 0.5 checked below.
    Tick(0.25f);
    first->Draw();
    const auto& draws = Model("story_panel01")->draws;
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].x, 400.0f);
    EXPECT_EQ(draws[0].y, 300.0f);
    EXPECT_FLOAT_EQ(draws[0].state.color.a, 0.5f);
}

TEST_F(StoryScreensTest, TheTextPanelDrawsItsLineOutlinedAtTheCentre)
{
    cRefPtr<IGraphicsModel> owner(new cTutorialPanelModel);
    IGraphicsModel& model = *owner;
    sGraphicsModelState state;
    state.color.a = 0.5f;
    cRecordingCanvas canvas;
    // The text still comes out around 400, 300, so the position passed in has no effect on it.
    const float centre[2] = {0.0f, 0.0f};
    model.Draw(centre, 0.0f, &state);
    ASSERT_EQ(canvas.calls.size(), 9u);  // eight outline copies, then the text
    const auto& text = canvas.calls.back();
    EXPECT_EQ(text.text, "Six Months Earlier...");
    // The line has 21 characters of 10 pixels, 210 in all, so it starts 105 left of the centre;
    // half the font's height of 30 gives the 15 below.
    EXPECT_EQ(text.x, 400.0f - 105.0f);
    EXPECT_EQ(text.y, 300.0f - 15.0f);
    EXPECT_FLOAT_EQ(text.params.color.a, 0.5f);
    EXPECT_FLOAT_EQ(text.params.color.b, 230.0f / 255.0f);
    // The outline has half the text's blue, 115 against 230.
    EXPECT_FLOAT_EQ(canvas.calls[0].params.color.b, 115.0f / 255.0f);
    EXPECT_EQ(Graphics2d::GetDrawStateDepth(), 1);  // the canvas's own push only
    float width = 0.0f;
    float height = 0.0f;
    model.GetSize(&width, &height, &state);
    EXPECT_EQ(width, 800.0f);
    EXPECT_EQ(height, 600.0f);
}
} // namespace
