/*
 * Checks how a button turns events, the pointer position and its mode into a state, a depth, a
 * picture, sounds and clicks. The fixture registers four models of 40 by 20, sets the button up
 * with them and records clicks and sounds. Some tests feed events straight to the button and so
 * see its state changes alone; the last two send window messages through the layout, which then
 * decides what reaches it.
 */
#include "Gui/Button.h"

#include "Engine/Window.h"
#include "Gui/GuiLayout.h"
#include "ModelFixture.h"
#include "SizedModel.h"

namespace
{
class cClickCounter : public IButtonListener
{
public:
    void OnClick(cButton*) override { ++clicks; }
    int clicks = 0;
};

class ButtonTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        SetGameSoundForTests(&sound);
        SetMousePosition(0, 0);
        for (int i = 0; i < 4; ++i)
            models[i] = RegisterSizedModel(kNames[i], 40.0f, 20.0f);
        // Needs the models registered above, since the size of the first one, 40 by 20, replaces
        // the 60 by 30 given here. Only the centre of the given area, 130, 115, is kept, which
        // puts the corner at 110, 105.
        button.Setup(true, 100, 100, 60, 30, 5, kNames[0], kNames[1], kNames[2], kNames[3]);
        button.SetListener(&listener);
    }
    void TearDown() override
    {
        // Teardown runs while the members still exist: the button lets go of its models before the
        // base fixture ends, and the sound pointer is cleared before the recorder it points to is
        // destroyed.
        button.ReleaseModels();
        SetGameSoundForTests(nullptr);
        ModelFixture::TearDown();
    }
    void Send(int type, int code = 0)
    {
        const sGuiEvent event{type, code, 0, 0, 1};
        button.HandleEvent(&event);
    }

    static constexpr const char* kNames[4] = {"b_up", "b_over", "b_down", "b_off"};
    cSizedModel* models[4] = {};
    cRecordingGameSound sound;
    cClickCounter listener;
    cButton button;
};

TEST_F(ButtonTest, TheFirstModelSizesTheButtonAroundTheGivenCentre)
{
    EXPECT_EQ(button.GetButtonRect(), (sFloatRect{110, 105, 40, 20}));
    sFloatRect bounds;
    EXPECT_EQ(*button.GetRect(&bounds), (sFloatRect{110, 105, 40, 20}));
    EXPECT_EQ(button.GetDepth(), 50.0f);
    EXPECT_EQ(button.GetState(), BUTTON_NORMAL);
    button.SetCenter(200.0f, 50.0f);
    EXPECT_EQ(*button.GetRect(&bounds), (sFloatRect{180, 40, 40, 20}));
}

TEST_F(ButtonTest, StateTable)
{
    struct Step
    {
        int type;
        int code;
        int state;
        float depth;
        int clicks;
    };
    // Each row starts from the state the row before it left. A click needs a press and a release:
    // of the left button after an enter, or of key 32 or 13 even without a hover. Hovering raises
    // the depth from 50 to 51, and pressing takes it back to 50.
    const Step steps[] = {
        {GUI_BUTTON_DOWN, 0, BUTTON_NORMAL, 50, 0},   // a press that did not start over the button
        {GUI_BUTTON_UP, 0, BUTTON_NORMAL, 50, 0},
        {GUI_MOUSE_ENTER, 0, BUTTON_HOVER, 51, 0},
        {GUI_BUTTON_DOWN, 1, BUTTON_HOVER, 51, 0},    // right button
        {GUI_BUTTON_DOWN, 0, BUTTON_PRESSED, 50, 0},
        {GUI_BUTTON_UP, 0, BUTTON_HOVER, 51, 1},
        {GUI_MOUSE_LEAVE, 0, BUTTON_NORMAL, 50, 1},
        {GUI_BUTTON_UP, 0, BUTTON_NORMAL, 50, 1},     // released over it without a press there
        {GUI_KEY_DOWN, 'A', BUTTON_NORMAL, 50, 1},
        {GUI_KEY_DOWN, 32, BUTTON_PRESSED, 50, 1},
        {GUI_KEY_UP, 32, BUTTON_NORMAL, 50, 2},
        {GUI_KEY_DOWN, 13, BUTTON_PRESSED, 50, 2},
        {GUI_KEY_UP, 13, BUTTON_NORMAL, 50, 3},
    };
    int index = 0;
    for (const Step& step : steps) {
        Send(step.type, step.code);
        EXPECT_EQ(button.GetState(), step.state) << "step " << index;
        EXPECT_EQ(button.GetDepth(), step.depth) << "step " << index;
        EXPECT_EQ(listener.clicks, step.clicks) << "step " << index;
        ++index;
    }
    EXPECT_EQ(sound.played, (std::vector<int>{5, 5, 5}));  // each time it became hovered from normal
}

TEST_F(ButtonTest, DrawsThePictureOfItsStateAndMode)
{
    button.Draw();
    Send(GUI_MOUSE_ENTER);
    button.Draw();
    button.SetMode(BUTTON_LATCHED);
    EXPECT_EQ(button.GetDepth(), 51.0f);  // one step above its base
    button.Draw();
    button.SetMode(BUTTON_DISABLED);
    Send(GUI_MOUSE_ENTER);
    Send(GUI_BUTTON_DOWN);
    EXPECT_EQ(button.GetState(), BUTTON_NORMAL);
    button.Draw();
    // Four draws were made under four conditions, so one draw per model shows that no two
    // conditions share a picture.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(models[i]->draws.size(), 1u) << i;
    EXPECT_EQ(models[0]->draws[0].x, 130.0f);
    EXPECT_EQ(models[0]->draws[0].y, 115.0f);
    button.Hide();
    EXPECT_EQ(button.Draw(), 1);
}

TEST_F(ButtonTest, TheHitMaskTakesPixelsWhoseAlphaIsAboveTheThreshold)
{
    Image* mask = AddImage("masked", 4, 2);
    // Pixel 1 is at screen 11, 10 and has alpha 127, which equals the threshold set below and so
    // misses; pixel 2, at 12, 10, has 128 and hits.
    mask->GetPixels()[1] = 0x7F000000u;
    mask->GetPixels()[2] = 0x80000000u;
    cButton masked;
    masked.Setup(true, 10, 10, 4, 2, -1, "masked", nullptr, nullptr, nullptr);
    EXPECT_EQ(masked.GetButtonRect(), (sFloatRect{10, 10, 4, 2}));
    EXPECT_TRUE(masked.HitTest(11, 10));  // no threshold yet
    masked.SetHitMaskThreshold(127);
    EXPECT_FALSE(masked.HitTest(11, 10));
    EXPECT_TRUE(masked.HitTest(12, 10));
    EXPECT_FALSE(masked.HitTest(14, 10));  // outside the button
    EXPECT_FALSE(masked.HitTest(9, 10));
}

TEST_F(ButtonTest, TheRandomHoverSoundIsOneOf21To27)
{
    cButton random;
    random.Setup(true, 0, 0, 10, 10, kRandomHoverSound, kNames[0], nullptr, nullptr, nullptr);
    // The leave brings the button back to normal before the next enter, so fifty rounds give fifty
    // sounds.
    for (int i = 0; i < 50; ++i) {
        const sGuiEvent enter{GUI_MOUSE_ENTER, 0, 0, 0, 0};
        const sGuiEvent leave{GUI_MOUSE_LEAVE, 0, 0, 0, 0};
        random.HandleEvent(&enter);
        random.HandleEvent(&leave);
    }
    ASSERT_EQ(sound.played.size(), 50u);
    for (int id : sound.played) {
        EXPECT_GE(id, 21);
        EXPECT_LE(id, 27);
    }
}

TEST_F(ButtonTest, RefreshHoverFollowsThePointerAndTheBaseDepthCanBeSet)
{
    SetMousePosition(120, 110);
    button.RefreshHover();
    EXPECT_EQ(button.GetState(), BUTTON_HOVER);
    EXPECT_TRUE(button.IsPointerOver());
    button.SetBaseDepth(70.0f);
    EXPECT_EQ(button.GetDepth(), 71.0f);
    SetMousePosition(0, 0);
    // Setting a mode also looks at the pointer again: it was moved away without an event, and the
    // hover ends here.
    button.SetMode(BUTTON_ENABLED);
    EXPECT_EQ(button.GetState(), BUTTON_NORMAL);
    EXPECT_EQ(button.GetDepth(), 70.0f);
}

TEST_F(ButtonTest, ThroughTheLayoutAClickNeedsThePressAndTheReleaseOverTheButton)
{
    ShowGuiElement(&button);
    EXPECT_TRUE(button.IsVisible());
    // Packs the point as Windows does for mouse messages, x in the low 16 bits and y in the high
    // ones; 512, 513 and 514 are move, left press and left release.
    auto message = [](unsigned kind, int x, int y) { HandleGuiMessage(nullptr, kind, 0, (y << 16) | x); };
    message(512, 120, 110);  // move in: hover
    message(513, 120, 110);
    message(514, 120, 110);
    EXPECT_EQ(listener.clicks, 1);
    message(512, 10, 10);    // leave
    message(513, 10, 10);    // press outside
    message(512, 120, 110);
    message(514, 120, 110);  // release over it
    EXPECT_EQ(listener.clicks, 1);
    HideGuiElement(&button);
    EXPECT_FALSE(button.IsVisible());
}

TEST_F(ButtonTest, AButtonAppearingUnderTheRestingPointerTakesTheClickWithoutAMove)
{
    auto message = [](unsigned kind, int x, int y) { HandleGuiMessage(nullptr, kind, 0, (y << 16) | x); };
    message(512, 120, 110);  // the pointer rests where the button will be
    ShowGuiElement(&button);
    // Showing the button is enough to hover it, which the press below needs in order to count.
    EXPECT_EQ(button.GetState(), BUTTON_HOVER);
    message(513, 120, 110);
    message(514, 120, 110);
    EXPECT_EQ(listener.clicks, 1);
    HideGuiElement(&button);
}
}
