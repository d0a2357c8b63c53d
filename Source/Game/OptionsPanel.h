#pragma once
// The options dialog: sound and music on or off, full screen, the cursor kind, tooltips and 3D hardware,
// and the two volumes. Mute acts at once and the volumes while their sliders move; the display switches
// and tooltips are applied when the panel closes. While it is open the game is paused.

#include "Game/UserProfile.h"
#include "Gui/Button.h"
#include "Gui/CheckBox.h"
#include "Gui/GuiElement.h"
#include "Gui/Slider.h"
#include "Util/RefPtr.h"

class IOptionsPanel
{
public:
    virtual ~IOptionsPanel() = default;
    // After loading: the models and the controls.
    virtual int Initialize() = 0;
    virtual int Release() = 0;
    virtual int Open() = 0;
};

enum eOptionsCheckBox
{
    OPTIONS_MUTE = 0,
    OPTIONS_FULLSCREEN = 1,
    OPTIONS_CUSTOM_CURSORS = 2,
    OPTIONS_TOOLTIPS = 3,
    OPTIONS_HARDWARE_3D = 4,
    OPTIONS_CHECK_BOX_COUNT = 5,
};

enum eOptionsSlider
{
    OPTIONS_SOUND_VOLUME = 0,
    OPTIONS_MUSIC_VOLUME = 1,
};

enum eOptionsButton
{
    OPTIONS_OK = 0,
    OPTIONS_CREDITS = 1,
};

class cOptionsPanel : public IOptionsPanel,
                      public IButtonListener,
                      public ICheckBoxListener,
                      public ISliderListener,
                      public cBaseGuiElement
{
public:
    int Initialize() override;
    int Release() override;
    int Open() override;

    // The controls follow the sound layer and the user's options.
    void LoadValues();
    // The volumes and the option switches follow the controls.
    void ApplyValues();
    // Applies the controls; a profile whose options or volumes changed is written at once.
    void Close();

    int Draw() override;
    void Show() override;
    void Hide() override;

    void OnClick(cButton* button) override;
    void OnToggle(cCheckBox* box, int newState) override;
    void OnChange(cSlider* slider, float value) override;

    cButton* GetButton(int index) { return &m_buttons[index]; }
    cCheckBox* GetCheckBox(int index) { return &m_checkBoxes[index]; }
    cSlider* GetSlider(int index) { return &m_sliders[index]; }

private:
    template <class Visit>
    void ForEachControl(Visit visit);

    cRefPtr<IGraphicsModel> m_frameModel;
    cRefPtr<IGraphicsModel> m_titleModel;
    cButton m_buttons[2];
    cCheckBox m_checkBoxes[OPTIONS_CHECK_BOX_COUNT];
    cSlider m_sliders[2];
    sUserProfile m_openedWith;  // the options and volumes as the panel opened
};

IOptionsPanel* CreateOptionsPanel();
