/*
 * Builds the options dialog from small tables and moves values between its controls, the sound
 * layer and the user's option flags. Initialize registers the models and then sets up the
 * controls, which know those models only by name. Open loads the controls and keeps a copy of the
 * profile; Close applies the controls and saves only if the profile now differs from that copy. In
 * between, the listener callbacks pass mute and volume changes straight to the sound layer. Table
 * rows and controls are matched by index, so the tables must keep the order of the enums in the
 * header.
 */
#include "Game/OptionsPanel.h"

#include "Engine/AppMode.h"
#include "Engine/ResourceManager.h"
#include "Game/FrontEnd.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/UserProfile.h"
#include "Graphics/ImageManager.h"
#include "Gui/GuiLayout.h"
#include "Gui/ImageModels.h"
#include "Gui/TextModels.h"
#include "Sound/Sound.h"
#include "Util/InternedName.h"

namespace
{
constexpr float kPanelDepth = 1000.0f;
constexpr float kControlDepth = 1001.0f;
constexpr int kCheckBoxClickSound = 77;
constexpr int kVolumeSampleSound = 61;  // "grid_follower_1"
const sFloatRect kWholeScreen{0.0f, 0.0f, 800.0f, 600.0f};

// The function-local static is built on first use, so the colour does not depend on the order in
// which source files initialise their globals.
const sColorARGB& Brown()
{
    static const sColorARGB brown = sColorARGB::FromBytes(255, 71, 27, 0);
    return brown;
}

struct sButtonRow
{
    int x, y, width, height;
    const char* base;
    const char* label;
};
// Rows follow eOptionsButton. The base is a prefix to which Initialize adds a state suffix, so
// "button_ok" leads to "button_ok_up", "button_ok_over" and so on.
const sButtonRow kButtons[] = {{333, 482, 141, 42, "button_ok", "OK"},
                               {333, 432, 141, 42, "button_credits", "Credits"}};

struct sCheckBoxRow
{
    const char* name;
    const char* caption;
    std::uint32_t option;  // 0: the sound service's mute switch
};
// Rows follow eOptionsCheckBox. The name serves twice: Initialize registers the caption's text
// model under it, and CheckBoxSettings asks for the caption by it. Only the mute row may have
// option 0, because the loops over the flags start at OPTIONS_FULLSCREEN.
const sCheckBoxRow kCheckBoxes[OPTIONS_CHECK_BOX_COUNT] = {
    {"mute", "Mute sound and music.", 0},
    {"fullscreen", "Fullscreen mode.", OPTION_FULLSCREEN},
    {"custom_cursors", "Use hardware cursors.", OPTION_CUSTOM_CURSORS},
    {"tooltips", "Enable rollover help text.", OPTION_TOOLTIPS},
    {"Hardware_3d", "Use 3D Graphics Hardware", OPTION_HARDWARE_3D},
};
constexpr int kFirstCheckBoxY = 235;
constexpr int kCheckBoxStep = 40;

struct sSliderRow
{
    float labelX;
    const char* label;
    int y;
};
const sSliderRow kSliders[] = {{250.0f, "Sound", 135}, {250.0f, "Music", 175}};

sCheckBoxSettings CheckBoxSettings(int index)
{
    sCheckBoxSettings settings;
    settings.x = 250;
    // Boxes run down the panel 40 pixels apart: index 0 is at 235 and index 4 at 235 + 4 * 40 =
    // 395.
    settings.y = kFirstCheckBoxY + kCheckBoxStep * index;
    settings.width = 25;
    settings.height = 25;
    settings.gap = 10;
    settings.captionColor = Brown();
    settings.baseName = "checkbox";
    settings.modelNames[cCheckBox::CAPTION] = kCheckBoxes[index].name;
    settings.modelNames[cCheckBox::FRAME] = "checkbox:0";
    settings.modelNames[cCheckBox::CHECK] = "checkbox:1";
    settings.clickSound = kCheckBoxClickSound;
    return settings;
}

sSliderSettings SliderSettings(int index)
{
    sSliderSettings settings;
    settings.x = 350;
    settings.y = kSliders[index].y;
    settings.width = 200;
    settings.height = 46;
    // Must match the name that RegisterSliderFrame gives its model.
    settings.frameModelName = "SliderFrame";
    settings.thumbModelName = "slider_thumb";
    return settings;
}

// Takes over the caller's reference: after registration it is released, so the pointer must not be
// used again. Null is accepted, which lets a failed creation be passed straight in.
void RegisterModel(IGraphicsModel* model)
{
    if (model) {
        RegisterGraphicsModel(model);
        model->Release();
    }
}

// The slider's frame: the whole of its image as one piece.
void RegisterSliderFrame()
{
    IResourceManager* resources = GetResourceManager();
    Image* image = resources ? resources->GetImage(InternName("slider_frame")) : nullptr;
    if (image == nullptr)
        return;
    const sRect whole{0, 0, image->getWidth(), image->getHeight()};
    RegisterModel(CreateChoppedImageModel(image, &whole, 1, "SliderFrame"));
}

// Sets one volume and then refreshes the sound layer, in that order, so that the refresh works
// with the new value. The setter is a parameter because both volumes need the same pair of steps.
void Refreshed(void (*set)(float), float value)
{
    set(value);
    RefreshSoundVolumes();
}
} // namespace

// Visits the buttons, then the check boxes, then the sliders. The cast to the common base lets one
// lambda serve three unrelated control classes.
template <class Visit>
void cOptionsPanel::ForEachControl(Visit visit)
{
    for (cButton& button : m_buttons)
        visit(static_cast<IGuiElement*>(&button));
    for (cCheckBox& box : m_checkBoxes)
        visit(static_cast<IGuiElement*>(&box));
    for (cSlider& slider : m_sliders)
        visit(static_cast<IGuiElement*>(&slider));
}

int cOptionsPanel::Initialize()
{
    SetRect(&kWholeScreen);
    SetDepth(kPanelDepth);
    for (const sButtonRow& row : kButtons)
        RegisterTextButtonModels("button_frame", row.label, row.base);
    RegisterSliderFrame();
    for (const sCheckBoxRow& row : kCheckBoxes)
        RegisterModel(CreateTextModel("Papyrus14", row.caption, TEXT_CENTER_X | TEXT_CENTER_Y, row.name));
    m_frameModel.Reset(GetGraphicsModel(InternName("DialogFrame")));
    // The panel keeps this model for Draw, so it is registered directly; RegisterModel would
    // release the reference.
    m_titleModel.Reset(CreateTextButtonModel("parchment_title_frame", "Options", 0, "options_title"));
    if (m_titleModel)
        RegisterGraphicsModel(m_titleModel.Get());
    for (int i = 0; i < 2; ++i) {
        const sButtonRow& row = kButtons[i];
        const std::string base = row.base;
        // The joined strings are temporaries that live only until this call returns.
        m_buttons[i].Setup(true, row.x, row.y, row.width, row.height, kRandomHoverSound, (base + "_up").c_str(),
                           (base + "_over").c_str(), (base + "_down").c_str(), (base + "_disabled").c_str());
        m_buttons[i].SetListener(this);
        m_buttons[i].SetBaseDepth(kControlDepth);
    }
    for (int i = 0; i < OPTIONS_CHECK_BOX_COUNT; ++i) {
        const sCheckBoxSettings settings = CheckBoxSettings(i);
        m_checkBoxes[i].Setup(&settings);
        m_checkBoxes[i].SetListener(this);
        m_checkBoxes[i].SetDepth(kControlDepth);
    }
    for (int i = 0; i < 2; ++i) {
        const sSliderSettings settings = SliderSettings(i);
        m_sliders[i].Setup(&settings);
        m_sliders[i].SetListener(this);
        m_sliders[i].SetDepth(kControlDepth);
    }
    return 0;
}

// Drops the panel's model references and empties the controls. Initialize has to run again before
// the panel can be opened with its models.
int cOptionsPanel::Release()
{
    m_frameModel.Reset();
    m_titleModel.Reset();
    for (cButton& button : m_buttons)
        button.ReleaseModels();
    // A set-up of nothing leaves a check box or a slider without models.
    for (cCheckBox& box : m_checkBoxes) {
        const sCheckBoxSettings none;
        box.Setup(&none);
    }
    for (cSlider& slider : m_sliders) {
        const sSliderSettings none;
        slider.Setup(&none);
    }
    return 0;
}

int cOptionsPanel::Open()
{
    SetRect(&kWholeScreen);
    ShowGuiElement(this);
    ForEachControl([](IGuiElement* control) { ShowGuiElement(control); });
    LoadValues();
    // Kept by value, so later changes to the current profile leave it alone and Close has
    // something to compare with.
    m_openedWith = GetCurrentUserProfile();
    PushGuiElement(this, GUI_LIST_MODAL);
    PushGuiElement(this, GUI_LIST_FOCUS);
    return 0;
}

// Mute is read from the sound service and shows as off when there is none; the remaining boxes
// read their option flags.
void cOptionsPanel::LoadValues()
{
    m_sliders[OPTIONS_SOUND_VOLUME].SetValue(GetEffectVolume());
    m_sliders[OPTIONS_MUSIC_VOLUME].SetValue(GetMusicVolume());
    IZarunSound* sound = GetGameSound();
    m_checkBoxes[OPTIONS_MUTE].SetState(sound && sound->IsMuted() ? 1 : 0);
    for (int i = OPTIONS_FULLSCREEN; i < OPTIONS_CHECK_BOX_COUNT; ++i)
        m_checkBoxes[i].SetState(GetOptionFlag(kCheckBoxes[i].option) ? 1 : 0);
}

void cOptionsPanel::ApplyValues()
{
    Refreshed(SetEffectVolume, m_sliders[OPTIONS_SOUND_VOLUME].GetValue());
    Refreshed(SetMusicVolume, m_sliders[OPTIONS_MUSIC_VOLUME].GetValue());
    // Starts after mute, which OnToggle has already passed on. A box counts as on only in state 1.
    for (int i = OPTIONS_FULLSCREEN; i < OPTIONS_CHECK_BOX_COUNT; ++i)
        SetOptionFlag(kCheckBoxes[i].option, m_checkBoxes[i].GetState() == 1);
}

// The controls must be applied before the profile is read again, or the comparison would miss
// their changes. Ticking tooltips and unticking it again leaves equal flags, so nothing is
// written. Mute is not part of the comparison.
void cOptionsPanel::Close()
{
    PopGuiElement(this, -1);
    ApplyValues();
    const sUserProfile closedWith = GetCurrentUserProfile();
    if (closedWith.optionFlags != m_openedWith.optionFlags || closedWith.effectVolume != m_openedWith.effectVolume ||
        closedWith.musicVolume != m_openedWith.musicVolume)
        SaveCurrentUser();
    ForEachControl([](IGuiElement* control) { HideGuiElement(control); });
    HideGuiElement(this);
}

void cOptionsPanel::Show()
{
    PauseGame();
}

void cOptionsPanel::Hide()
{
    ResumeGame();
}

int cOptionsPanel::Draw()
{
    if (m_frameModel) {
        sGraphicsModelState state;
        state.scaleX = 280.0f;
        state.scaleY = 400.0f;
        const float centre[2] = {400.0f, 300.0f};
        m_frameModel->Draw(centre, 0.0f, &state);
    }
    if (m_titleModel) {
        const sGraphicsModelState state;
        const float position[2] = {400.0f, 105.0f};
        m_titleModel->Draw(position, 0.0f, &state);
    }
    IGraphicsFont* font = GetFrontEndFont("Papyrus14");
    for (int i = 0; i < 2; ++i) {
        sFloatRect bounds;
        m_sliders[i].GetRect(&bounds);
        // The label is centred on the slider's current rectangle: one at y 135 with height 46 puts
        // it at 158.
        DrawFontText(font, kSliders[i].label, kSliders[i].labelX, bounds.y + bounds.height / 2, Brown(), TEXT_CENTER_Y);
    }
    return 0;
}

// Both buttons close the panel, so Credits applies and saves the values just as OK does before the
// mode change is requested.
void cOptionsPanel::OnClick(cButton* button)
{
    Close();
    if (button == &m_buttons[OPTIONS_CREDITS])
        RequestAppModeTransition(MODE_TRANSITION_PUSH, GetAppMode(MODE_CREDITS));
}

void cOptionsPanel::OnToggle(cCheckBox* box, int newState)
{
    IZarunSound* sound = GetGameSound();
    if (box != &m_checkBoxes[OPTIONS_MUTE] || sound == nullptr)
        return;  // the other boxes take effect on close
    if (newState == 1)
        sound->Mute();
    else
        sound->Unmute();
}

void cOptionsPanel::OnChange(cSlider* slider, float value)
{
    if (slider == &m_sliders[OPTIONS_MUSIC_VOLUME]) {
        Refreshed(SetMusicVolume, value);
        return;
    }
    // The volume is set before the sample plays, so the sample is heard at the new level. The
    // music slider has returned by now and plays none.
    Refreshed(SetEffectVolume, value);
    // Heard only when the thumb is let go.
    if (slider->GetState() != cSlider::DRAGGING)
        PlayGameSoundByIndex(kVolumeSampleSound);
}

// The caller owns the panel and must call Initialize before the first Open.
IOptionsPanel* CreateOptionsPanel()
{
    return new cOptionsPanel;
}
