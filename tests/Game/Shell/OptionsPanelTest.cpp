/*
 * Checks the options panel against the sound layer, the option flags, the display and the user
 * profile. Opening copies the current settings into the controls and pauses the game; closing
 * applies what the controls hold and resumes it. The mute box and the sliders' press and release
 * act at once, while the other boxes wait for the close. The fixture gives the volumes known
 * values before each test and puts the earlier ones back afterwards, because these settings are
 * shared by the whole process.
 */
#include <functional>

#include "Engine/AppMode.h"
#include "Game/ButtonPanel.h"
#include "Game/OptionsPanel.h"
#include "Game/UserProfile.h"
#include "Gui/RecordingCanvas.h"
#include "Gui/TextModels.h"
#include "ShellFixture.h"
#include "ShellGame.h"
#include "Sound/Sound.h"

namespace
{
// Holds an initialized but closed panel, so a test decides when the settings are read by choosing
// when to call Open.
class OptionsPanelTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        AddFont("Papyrus14", 10, 20);
        for (const char* name : {"button_ok", "button_credits"})
            for (const char* state : {"_up", "_over", "_down", "_disabled"})
                RegisterSizedModel((std::string(name) + state).c_str(), 141.0f, 42.0f);
        AddModels({"checkbox:0", "checkbox:1"}, 25.0f, 25.0f);
        // The thumb's width shortens the usable track, which the slider tests count on when they
        // turn positions into volumes.
        RegisterSizedModel("slider_thumb", 20.0f, 40.0f);
        GetGameGlobals().game = &game;
        GetGameGlobals().credits = &credits;
        // Taken before anything is changed, so TearDown can restore the values from before the
        // test.
        m_savedOptions = GetOptionFlags();
        m_savedVolumes = {GetEffectVolume(), GetMusicVolume()};
        // Two different values, so a mix-up of the sliders would show. Both are exact in binary,
        // which allows plain equality checks.
        SetEffectVolume(0.25f);
        SetMusicVolume(0.75f);
        panel.Initialize();
    }
    void TearDown() override
    {
        HideGuiElement(&panel);
        // Hiding leaves the removal from the GUI pending. It is completed here, before the panel
        // is released.
        FlushGuiRemovals();
        panel.Release();
        ExitAllAppModes();
        for (std::uint32_t bit : {OPTION_CUSTOM_CURSORS, OPTION_TOOLTIPS})
            SetOptionFlag(bit, (m_savedOptions & bit) != 0);
        SetEffectVolume(m_savedVolumes.first);
        SetMusicVolume(m_savedVolumes.second);
        ShellFixture::TearDown();
    }
    // Sends a mouse event directly to a slider. The height stays at 150 for either slider, as the
    // tests vary only the event type and x.
    void Slide(cSlider* slider, int type, int x)
    {
        const sGuiEvent event{type, 0, x, 150, 1};
        slider->HandleEvent(&event);
    }

    cRecordingGame game;
    // A bare panel that serves as the credits screen; only its address matters, as the mode
    // expected after the Credits button.
    cButtonPanel credits{&kBareLayout, nullptr};
    cOptionsPanel panel;

private:
    std::uint32_t m_savedOptions = 0;
    // The effect volume is first and the music volume second.
    std::pair<float, float> m_savedVolumes;
};

TEST_F(OptionsPanelTest, InitializeLaysOutTheControlsAndMakesTheCaptionModels)
{
    EXPECT_EQ(panel.GetDepth(), 1000.0f);
    EXPECT_EQ(panel.GetButton(OPTIONS_OK)->GetButtonRect().y, 482.0f);
    EXPECT_EQ(panel.GetButton(OPTIONS_CREDITS)->GetButtonRect().y, 432.0f);
    EXPECT_EQ(panel.GetButton(OPTIONS_OK)->GetDepth(), 1001.0f);
    for (int i = 0; i < OPTIONS_CHECK_BOX_COUNT; ++i) {
        sFloatRect bounds;
        panel.GetCheckBox(i)->GetRect(&bounds);
        // The rows are 40 apart starting at 235, so box 3 is at 355.
        EXPECT_EQ(bounds.y, 235.0f + 40.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(bounds.x, 250.0f) << i;
        EXPECT_EQ(panel.GetCheckBox(i)->GetDepth(), 1001.0f);
    }
    for (const char* caption : {"mute", "fullscreen", "custom_cursors", "tooltips", "Hardware_3d"}) {
        cRefPtr<IGraphicsModel> model(GetGraphicsModel(InternName(caption)));
        // The cast yields null for a picture or a missing model, so the assertion also protects
        // the use of the pointer below.
        auto* text = dynamic_cast<cTextModel*>(model.Get());
        ASSERT_NE(text, nullptr) << caption;
        EXPECT_EQ(text->Flags(), TEXT_CENTER_X | TEXT_CENTER_Y);
    }
    cRefPtr<IGraphicsModel> title(GetGraphicsModel(InternName("options_title")));
    EXPECT_TRUE(title);
}

TEST_F(OptionsPanelTest, OpenShowsTheValuesOfTheSoundLayerAndTheOptionsAndPausesTheGame)
{
    // Set in the sound layer and not through the panel, to show where Open reads the mute state
    // from.
    sound.muted = true;
    panel.Open();
    EXPECT_TRUE(IsShown(&panel));
    EXPECT_TRUE(IsShown(panel.GetSlider(OPTIONS_MUSIC_VOLUME)));
    EXPECT_TRUE(IsShown(panel.GetCheckBox(OPTIONS_HARDWARE_3D)));
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), &panel);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_FOCUS), &panel);
    // Opening must add exactly one pause and closing must take it back, or the game would stay
    // stopped.
    EXPECT_EQ(GetGameGlobals().pauseCount, 1);
    EXPECT_EQ(panel.GetSlider(OPTIONS_SOUND_VOLUME)->GetValue(), 0.25f);
    EXPECT_EQ(panel.GetSlider(OPTIONS_MUSIC_VOLUME)->GetValue(), 0.75f);
    EXPECT_EQ(panel.GetCheckBox(OPTIONS_MUTE)->GetState(), 1);
    // A window in 2D with the game's cursor: the display bits read as clear.
    EXPECT_EQ(panel.GetCheckBox(OPTIONS_FULLSCREEN)->GetState(), 0);
    EXPECT_EQ(panel.GetCheckBox(OPTIONS_HARDWARE_3D)->GetState(), 0);
    EXPECT_EQ(panel.GetCheckBox(OPTIONS_TOOLTIPS)->GetState(), GetOptionFlag(OPTION_TOOLTIPS) ? 1 : 0);
    Click(panel.GetButton(OPTIONS_OK));
    EXPECT_FALSE(IsShown(&panel));
    EXPECT_FALSE(IsShown(panel.GetCheckBox(OPTIONS_MUTE)));
    EXPECT_EQ(GetGameGlobals().pauseCount, 0);
}

TEST_F(OptionsPanelTest, MuteActsAtOnceWhileTheOtherBoxesWaitForTheClose)
{
    // The two flags start out opposite, so the close is tested both setting and clearing a flag.
    SetOptionFlag(OPTION_TOOLTIPS, true);
    SetOptionFlag(OPTION_CUSTOM_CURSORS, false);
    panel.Open();
    Click(panel.GetCheckBox(OPTIONS_MUTE));
    EXPECT_TRUE(sound.muted);
    Click(panel.GetCheckBox(OPTIONS_TOOLTIPS));
    Click(panel.GetCheckBox(OPTIONS_CUSTOM_CURSORS));
    EXPECT_TRUE(GetOptionFlag(OPTION_TOOLTIPS));
    EXPECT_FALSE(GetOptionFlag(OPTION_CUSTOM_CURSORS));
    Click(panel.GetButton(OPTIONS_OK));
    EXPECT_TRUE(sound.muted);
    EXPECT_FALSE(GetOptionFlag(OPTION_TOOLTIPS));
    EXPECT_TRUE(GetOptionFlag(OPTION_CUSTOM_CURSORS));
    EXPECT_FALSE(GetOptionFlag(OPTION_FULLSCREEN));
    EXPECT_FALSE(GetOptionFlag(OPTION_HARDWARE_3D));
    // Unmuting is as immediate.
    panel.Open();
    Click(panel.GetCheckBox(OPTIONS_MUTE));
    EXPECT_FALSE(sound.muted);
}

TEST_F(OptionsPanelTest, TheDisplaySwitchesAreAppliedWhenThePanelCloses)
{
    panel.Open();
    Click(panel.GetCheckBox(OPTIONS_FULLSCREEN));
    Click(panel.GetCheckBox(OPTIONS_HARDWARE_3D));
    // Ticking the boxes alone must not touch the display.
    EXPECT_TRUE(display.modes.empty());
    Click(panel.GetButton(OPTIONS_OK));
    EXPECT_TRUE(GetOptionFlag(OPTION_FULLSCREEN));
    EXPECT_TRUE(GetOptionFlag(OPTION_HARDWARE_3D));
    ASSERT_FALSE(display.modes.empty());
    // The recorded value is true for a window, so false means the switch to full screen was made.
    EXPECT_FALSE(display.modes.back());  // full screen
    EXPECT_TRUE(display.is3D);

    // A display that cannot run in 3D leaves the switch clear.
    display.allow3D = false;
    SetOptionFlag(OPTION_HARDWARE_3D, false);
    panel.Open();
    EXPECT_EQ(panel.GetCheckBox(OPTIONS_HARDWARE_3D)->GetState(), 0);
    Click(panel.GetCheckBox(OPTIONS_HARDWARE_3D));
    // The box was ticked, but the flag follows what the display achieved and not what was asked
    // for.
    panel.Close();
    EXPECT_FALSE(GetOptionFlag(OPTION_HARDWARE_3D));
}

TEST_F(OptionsPanelTest, TheSoundSliderSetsTheVolumeOnPressAndReleaseAndPlaysItsSampleOnRelease)
{
    panel.Open();
    cSlider* slider = panel.GetSlider(OPTIONS_SOUND_VOLUME);
    // The track runs from 360 to 540 (the thumb is 20 wide).
    Slide(slider, GUI_BUTTON_DOWN, 450);
    // (450 - 360) / (540 - 360) = 0.5.
    EXPECT_FLOAT_EQ(GetEffectVolume(), 0.5f);
    EXPECT_TRUE(sound.played.empty());
    Slide(slider, GUI_MOUSE_MOVE, 700);
    EXPECT_FLOAT_EQ(GetEffectVolume(), 0.5f);  // moves change no volume
    Slide(slider, GUI_BUTTON_UP, 700);
    // 700 lies beyond the end of the track and is clamped to 540, which gives full volume.
    EXPECT_FLOAT_EQ(GetEffectVolume(), 1.0f);
    // One entry in the list shows that the press and the move played nothing.
    EXPECT_EQ(sound.played, std::vector<int>{61});
}

TEST_F(OptionsPanelTest, TheMusicSliderSetsTheMusicVolumeWithoutASample)
{
    panel.Open();
    cSlider* slider = panel.GetSlider(OPTIONS_MUSIC_VOLUME);
    // 360 is the start of the track, which stands for silence.
    Slide(slider, GUI_BUTTON_DOWN, 360);
    Slide(slider, GUI_BUTTON_UP, 360);
    EXPECT_FLOAT_EQ(GetMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(GetEffectVolume(), 0.25f);
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(OptionsPanelTest, ClosingAppliesTheSlidersVolumes)
{
    panel.Open();
    // SetValue moves the slider without a mouse event, so the close is what has to carry the
    // volume over.
    panel.GetSlider(OPTIONS_SOUND_VOLUME)->SetValue(0.125f);
    panel.GetSlider(OPTIONS_MUSIC_VOLUME)->SetValue(0.375f);
    panel.Close();
    EXPECT_FLOAT_EQ(GetEffectVolume(), 0.125f);
    EXPECT_FLOAT_EQ(GetMusicVolume(), 0.375f);
}

// Shows that the profile is written on close only if a setting differs from what it was at
// opening. A box toggled twice counts as no change.
TEST_F(OptionsPanelTest, ClosingWithAChangeWritesTheProfileAtOnce)
{
    GetGameGlobals().currentUserName = "Pharaoh";
    const struct
    {
        const char* change;
        std::function<void()> act;
        bool written;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a box and back", [&] { for (int i = 0; i < 2; ++i) Click(panel.GetCheckBox(OPTIONS_TOOLTIPS)); }, false},
        {"tooltips", [&] { Click(panel.GetCheckBox(OPTIONS_TOOLTIPS)); }, true},
        {"music volume", [&] { panel.GetSlider(OPTIONS_MUSIC_VOLUME)->SetValue(0.375f); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_EQ(CreateUser("Pharaoh", nullptr), 0);
        panel.Open();
        // Creating the user already wrote a profile. With that file removed, one that can be read
        // after the close must have been written by the close.
        std::filesystem::remove(GetUserFilePath("Pharaoh"));
        c.act();
        Click(panel.GetButton(OPTIONS_OK));
        sUserProfile profile;
        ASSERT_EQ(ReadUserProfile(profile, "Pharaoh"), c.written);
        if (c.written) {
            // Compared with the live flag instead of a constant, since each case starts from the
            // settings the previous one left.
            EXPECT_EQ((profile.optionFlags & OPTION_TOOLTIPS) != 0, GetOptionFlag(OPTION_TOOLTIPS));
            EXPECT_EQ(profile.musicVolume, GetMusicVolume());
        }
        // Clears the name so that CreateUser succeeds again in the next case.
        DeleteUser("Pharaoh");
    }
}

TEST_F(OptionsPanelTest, CreditsClosesThePanelAndPushesTheCreditsScreen)
{
    panel.Open();
    Click(panel.GetButton(OPTIONS_CREDITS));
    FlushGuiRemovals();
    EXPECT_FALSE(IsShown(&panel));
    EXPECT_EQ(GetGameGlobals().pauseCount, 0);
    // The button only requests the credits mode; it becomes current here.
    UpdateAppModes(0.0f);
    EXPECT_EQ(GetCurrentAppMode(), &credits);
}

TEST_F(OptionsPanelTest, DrawsTheSliderLabelsAtTheSlidersMiddles)
{
    cRecordingCanvas canvas;
    // Drawn without being opened, as the labels do not depend on the panel being shown.
    panel.Draw();
    std::vector<cRecordingCanvas::sCall> texts;
    for (const auto& call : canvas.calls)
        if (call.op == "text")
            texts.push_back(call);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Sound");
    EXPECT_EQ(texts[0].x, 250.0f);
    // The slider's middle is at 135 + 23 = 158, and half the font's height of 20 comes off to
    // centre the label, giving 148. The music label sits 40 lower, at 188.
    EXPECT_EQ(texts[0].y, 135.0f + 23.0f - 10.0f);
    EXPECT_EQ(texts[1].text, "Music");
    EXPECT_EQ(texts[1].y, 175.0f + 23.0f - 10.0f);
}
} // namespace
