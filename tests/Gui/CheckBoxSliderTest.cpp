/*
 * Checks a check box and a slider, each in a fixture that registers models under a base name, sets
 * up the control and attaches a listener that records its reports. Check box events go straight to
 * the control. The slider's drag test sends window messages instead, because following the mouse
 * outside its bounds depends on the layout's modal list.
 */
#include "Gui/CheckBox.h"
#include "Gui/GuiLayout.h"
#include "Gui/Slider.h"
#include "ModelFixture.h"
#include "SizedModel.h"

namespace
{
class cToggles : public ICheckBoxListener, public ISliderListener
{
public:
    void OnToggle(cCheckBox*, int newState) override { toggles.push_back(newState); }
    void OnChange(cSlider*, float value) override { changes.push_back(value); }
    std::vector<int> toggles;
    std::vector<float> changes;
};

class CheckBoxTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        SetGameSoundForTests(&sound);
        caption = RegisterSizedModel("opt_caption", 50.0f, 10.0f);
        frame = RegisterSizedModel("opt_frame", 20.0f, 20.0f);
        check = RegisterSizedModel("opt_check", 20.0f, 20.0f);
        disabled = RegisterSizedModel("opt_disabled", 20.0f, 20.0f);
        settings.width = settings.height = 40;
        settings.captionColor = {1.0f, 0.2f, 0.4f, 0.6f};
        settings.gap = 5;
        settings.baseName = "opt";
        settings.clickSound = 9;
        box.Setup(&settings);
        box.SetListener(&listener);
    }
    void TearDown() override
    {
        SetGameSoundForTests(nullptr);
        ModelFixture::TearDown();
    }
    void Send(int type, int code = 0)
    {
        const sGuiEvent event{type, code, 0, 0, 1};
        box.HandleEvent(&event);
    }

    cRecordingGameSound sound;
    cToggles listener;
    sCheckBoxSettings settings;
    cCheckBox box;
    cSizedModel* caption = nullptr;
    cSizedModel* frame = nullptr;
    cSizedModel* check = nullptr;
    cSizedModel* disabled = nullptr;
};

TEST_F(CheckBoxTest, TheFrameTakesItsModelsSizeAndTheCaptionSitsBesideIt)
{
    sFloatRect bounds;
    // The 20 by 20 frame is centred in the 40 by 40 area, so it starts at 10. The caption starts
    // at 10 + 20 + the gap of 5 = 35, and its height of 10, centred on y 20, starts it at 15.
    EXPECT_EQ(*box.GetRect(&bounds), (sFloatRect{10, 10, 20, 20}));
    EXPECT_EQ(box.GetCaptionRect(), (sFloatRect{35, 15, 50, 10}));
    EXPECT_STREQ(cCheckBox::GetModelName(&settings, cCheckBox::CHECK), "opt_check");
    sCheckBoxSettings named;
    // A part's own name is used as it stands, with no base name set; a part with neither has no
    // model.
    named.modelNames[1] = "own_frame";
    EXPECT_STREQ(cCheckBox::GetModelName(&named, cCheckBox::FRAME), "own_frame");
    EXPECT_EQ(cCheckBox::GetModelName(&named, cCheckBox::CAPTION), nullptr);
}

TEST_F(CheckBoxTest, TogglesOnlyOnAReleaseAfterAPressOnIt)
{
    // None of these toggles: the first release has no press before it, and button 1 does not
    // count.
    Send(GUI_BUTTON_UP);
    Send(GUI_BUTTON_DOWN, 1);
    Send(GUI_BUTTON_UP, 1);
    EXPECT_TRUE(listener.toggles.empty());
    Send(GUI_MOUSE_ENTER);
    EXPECT_EQ(box.GetPointerState(), 1);
    Send(GUI_BUTTON_DOWN);
    Send(GUI_BUTTON_UP);
    EXPECT_EQ(box.GetPointerState(), 0);
    // This press follows no new enter, so a toggle needs the press and the release but not the
    // hover.
    Send(GUI_BUTTON_DOWN);
    Send(GUI_BUTTON_UP);
    EXPECT_EQ(listener.toggles, (std::vector<int>{1, 0}));
    EXPECT_EQ(sound.played, (std::vector<int>{9, 9}));
    box.SetFlags(CHECKBOX_DISABLED);
    Send(GUI_BUTTON_DOWN);
    Send(GUI_BUTTON_UP);
    EXPECT_EQ(listener.toggles.size(), 2u);
}

TEST_F(CheckBoxTest, DrawsFrameCheckAndDisabledPicturesAndTheCaptionInItsColour)
{
    box.SetState(1);
    box.SetFlags(CHECKBOX_DISABLED);
    EXPECT_EQ(box.Draw(), 0);
    ASSERT_EQ(frame->draws.size(), 1u);
    ASSERT_EQ(check->draws.size(), 1u);
    ASSERT_EQ(disabled->draws.size(), 1u);
    EXPECT_EQ(frame->draws[0].x, 20.0f);
    EXPECT_EQ(frame->draws[0].state.color, (sColorARGB{1.0f, 0.5f, 0.5f, 0.5f}));
    ASSERT_EQ(caption->draws.size(), 1u);
    // The caption's rectangle 35, 15, 50, 10 has its centre at 60, 20; it is drawn at that x but
    // one pixel lower.
    EXPECT_EQ(caption->draws[0].x, 60.0f);
    EXPECT_EQ(caption->draws[0].y, 21.0f);
    EXPECT_EQ(caption->draws[0].state.color, settings.captionColor);
    box.SetFlags(CHECKBOX_HIDDEN);
    EXPECT_EQ(box.Draw(), 1);
}

class SliderTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        frame = RegisterSizedModel("vol_frame", 1.0f, 1.0f);
        thumb = RegisterSizedModel("vol_thumb", 20.0f, 10.0f);
        sSliderSettings settings;
        settings.x = 100;
        settings.y = 50;
        settings.width = 200;
        settings.height = 20;
        settings.thumbOffset = 2;
        settings.baseName = "vol";
        settings.initialValue = 0.5f;
        slider.Setup(&settings);
        slider.SetListener(&listener);
        slider.SetDepth(10.0f);
    }
    void Message(unsigned kind, int x, int y) { HandleGuiMessage(nullptr, kind, 0, (y << 16) | x); }

    cToggles listener;
    cSlider slider;
    cSizedModel* frame = nullptr;
    cSizedModel* thumb = nullptr;
};

TEST_F(SliderTest, TheThumbsSizeNarrowsTheTrack)
{
    // The thumb's centre stays half its width away from both ends: 100 + 10 = 110, and 200 - 20 =
    // 180 wide. Vertically the thumb is centred, 50 + (20 - 10) / 2 = 55, then lifted by the
    // offset of 2 to 53.
    EXPECT_EQ(slider.GetTrack(), (sFloatRect{110, 53, 180, 10}));
    EXPECT_EQ(slider.Draw(), 0);
    ASSERT_EQ(frame->draws.size(), 1u);
    EXPECT_EQ(frame->draws[0].x, 200.0f);
    // The frame model is 1 by 1, so its scale is the slider's size in pixels.
    EXPECT_EQ(frame->draws[0].state.scaleX, 200.0f);
    EXPECT_EQ(frame->draws[0].state.scaleY, 20.0f);
    ASSERT_EQ(thumb->draws.size(), 1u);
    EXPECT_EQ(thumb->draws[0].x, 200.0f);
    EXPECT_EQ(thumb->draws[0].y, 58.0f);
}

TEST_F(SliderTest, DraggingHoldsTheMouseAndReportsOnPressAndRelease)
{
    ShowGuiElement(&slider);
    // 105 is left of the track's start at 110, so the value is held at 0.
    Message(513, 105, 60);  // press at the far left
    EXPECT_EQ(slider.GetState(), cSlider::DRAGGING);
    EXPECT_TRUE(IsGuiListFront(&slider, GUI_LIST_MODAL));
    Message(512, 500, 300);  // far outside its bounds: the modal front still gets it
    EXPECT_EQ(slider.GetValue(), 1.0f);
    // (200 - 110) / 180 = 0.5; the y of 300 plays no part.
    Message(512, 200, 300);
    EXPECT_EQ(slider.GetValue(), 0.5f);
    Message(512, 700, 10);
    Message(514, 700, 10);
    // Moves change the value but are not reported: 0.5 showed up in GetValue and is missing here.
    EXPECT_EQ(listener.changes, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(slider.GetReportedValue(), 1.0f);
    EXPECT_EQ(slider.GetState(), cSlider::NORMAL);
    EXPECT_EQ(GetGuiLayout()->GetListFront(GUI_LIST_MODAL), nullptr);
    EXPECT_FALSE(slider.GetFlags() & SLIDER_MODAL);
    HideGuiElement(&slider);
}

TEST_F(SliderTest, HoverComesAndGoesAndUpdateKeepsTheModalListInStep)
{
    const sGuiEvent enter{GUI_MOUSE_ENTER, 0, 0, 0, 0};
    const sGuiEvent leave{GUI_MOUSE_LEAVE, 0, 0, 0, 0};
    slider.HandleEvent(&enter);
    EXPECT_EQ(slider.GetState(), cSlider::HOVER);
    slider.HandleEvent(&leave);
    EXPECT_EQ(slider.GetState(), cSlider::NORMAL);
    const sGuiEvent press{GUI_BUTTON_DOWN, 0, 290, 0, 1};
    slider.HandleEvent(&press);
    EXPECT_TRUE(IsGuiListFront(&slider, GUI_LIST_MODAL));
    // Update finds the slider already on the modal list and must not push it again. The two pops
    // prove a single entry, as the second has nothing left to take.
    slider.Update(0.1f);
    EXPECT_EQ(PopGuiElement(&slider, GUI_LIST_MODAL), 0);
    EXPECT_EQ(PopGuiElement(&slider, GUI_LIST_MODAL), 1);  // pushed once
    slider.SetFlags(SLIDER_HIDDEN);
    EXPECT_EQ(slider.Draw(), 1);
}
}
