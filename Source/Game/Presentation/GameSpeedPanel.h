#pragma once
// The three-button speed panel of the game screen: pause, play and fast. The game step reads its speed
// every tick; at pause the panel holds one pause of the game object for as long as the speed stays 0.

#include "Gui/Button.h"
#include "Gui/GuiElement.h"
#include "Util/RefPtr.h"

class IGraphicsModel;

enum eVCRSpeed : int
{
    VCR_PAUSE = 0,
    VCR_PLAY = 1,
    VCR_FAST = 2,
};

class cVCR : public cBaseGuiElement, public IButtonListener
{
public:
    static constexpr int kButtonCount = 3;

    // 1 when the index is already the speed, else 0.
    int SetSpeed(int index);
    int GetSpeed() const { return m_speed; }
    // 1 when unchanged, else 0.
    int SetVisible(bool visible);
    bool IsShown() const { return m_shown; }
    void Initialize();
    void Shutdown();
    cButton& GetButton(int index) { return m_buttons[index]; }

    int Draw() override;
    void OnClick(cButton* button) override;

private:
    int m_speed = VCR_PLAY;
    cButton m_buttons[kButtonCount];  // pause, play, fast
    bool m_shown = false;
    cRefPtr<IGraphicsModel> m_back;
};

// The game screen's one panel.
cVCR& GetVCR();
void ShowVCR(bool visible);
void SetVCRSpeed(int index);
// The speed while the panel is shown, else play.
int GetVCRSpeed();
void InitializeVCR();
void ShutdownVCR();
