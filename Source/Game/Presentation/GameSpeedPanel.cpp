/*
 * Runs a panel of three buttons that pause the game, play it or set the fast speed. A click goes
 * through OnClick to SetSpeed, which latches the matching button and pauses or resumes the game on
 * entering or leaving pause. The fast speed is only stored here, for callers of GetVCRSpeed to
 * read. The free functions all work on the one panel in GetVCR, and InitializeVCR has to set up
 * its buttons and background before it is shown.
 */
#include "Game/Presentation/GameSpeedPanel.h"

#include "Game/Globals/GameGlobals.h"
#include "Game/Rules/IZarunGame.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Util/InternedName.h"

namespace
{
constexpr sFloatRect kPanelRect{44.0f, 295.0f, 159.0f, 58.0f};
constexpr float kPanelDepth = 26.0f;
constexpr float kButtonDepth = 27.0f;

struct sVCRButtonLayout
{
    int x;
    int y;
    int width;
    int height;
    const char* models[4];  // up, over, down, disabled
};

// In button order: pause, play, fast.
constexpr sVCRButtonLayout kButtonLayouts[cVCR::kButtonCount] = {
    {153, 305, 37, 36, {"vcr_pause_up", "vcr_pause_over", "vcr_pause_down", "vcr_pause_down"}},
    {57, 305, 55, 36, {"vcr_play_up", "vcr_play_over", "vcr_play_down", "vcr_play_down"}},
    {112, 305, 41, 36, {"vcr_ff_up", "vcr_ff_over", "vcr_ff_down", "vcr_ff_down"}},
};

void PauseGameObject()
{
    if (IZarunGame* game = GetGame())
        game->Pause();
}

void ResumeGameObject()
{
    if (IZarunGame* game = GetGame())
        game->Resume();
}
} // namespace

int cVCR::SetSpeed(int index)
{
    // Choosing the current speed again must not pause the game a second time, because leaving
    // pause resumes it only once.
    if (index == m_speed)
        return 1;
    // Must run before m_speed is overwritten, as the old speed tells whether there is a pause to
    // release. Going from pause to fast resumes the game and latches the third button.
    if (m_speed == VCR_PAUSE)
        ResumeGameObject();
    m_speed = index;
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].SetMode(i == m_speed ? BUTTON_LATCHED : BUTTON_ENABLED);
    if (m_speed == VCR_PAUSE)
        PauseGameObject();
    return 0;
}

int cVCR::SetVisible(bool visible)
{
    // The game mode asks for the panel on each tick, so an unchanged state returns before any
    // element is shown or hidden again.
    if (visible == m_shown)
        return 1;
    m_shown = visible;
    auto change = visible ? ShowGuiElement : HideGuiElement;
    change(this);
    for (cButton& button : m_buttons)
        change(&button);
    return 0;
}

void cVCR::Initialize()
{
    SetRect(&kPanelRect);
    SetDepth(kPanelDepth);
    for (int i = 0; i < kButtonCount; ++i) {
        const sVCRButtonLayout& layout = kButtonLayouts[i];
        cButton& button = m_buttons[i];
        button.Setup(true, layout.x, layout.y, layout.width, layout.height, kRandomHoverSound, layout.models[0],
                     layout.models[1], layout.models[2], layout.models[3]);
        button.SetBaseDepth(kButtonDepth);
        button.SetListener(this);
    }
    m_back.Reset(GetGraphicsModel(InternName("vcr_back")));
}

void cVCR::Shutdown()
{
    // Hides the buttons before their models are released.
    SetVisible(false);
    for (cButton& button : m_buttons)
        button.ReleaseModels();
    m_back.Reset();
}

int cVCR::Draw()
{
    // There is no background before Initialize, after Shutdown or when its model was not found.
    if (!m_back)
        return 1;
    const float centre[2] = {m_bounds.x + 0.5f * m_bounds.width, m_bounds.y + 0.5f * m_bounds.height};
    const sGraphicsModelState state;
    return m_back->Draw(centre, 0.0f, &state);
}

void cVCR::OnClick(cButton* button)
{
    for (int i = 0; i < kButtonCount; ++i)
        if (button == &m_buttons[i])
            SetSpeed(i);
}

cVCR& GetVCR()
{
    static cVCR panel;
    return panel;
}

void ShowVCR(bool visible)
{
    GetVCR().SetVisible(visible);
}

void SetVCRSpeed(int index)
{
    GetVCR().SetSpeed(index);
}

int GetVCRSpeed()
{
    cVCR& panel = GetVCR();
    // A hidden panel reports play whatever speed it has stored.
    return panel.IsShown() ? panel.GetSpeed() : VCR_PLAY;
}

void InitializeVCR()
{
    GetVCR().Initialize();
}

void ShutdownVCR()
{
    GetVCR().Shutdown();
}
