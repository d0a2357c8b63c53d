#pragma once
// The small framed panels beside the map: the level's title, the tutorial's vizier and the advisors. Each
// shows a portrait and a short text, slides in from the left when it gets a subject and out again when it
// loses it; a click on it opens the message popup with the longer text and a large portrait.

#include <string>

#include "Game/Presentation/IZarunInfoPanels.h"
#include "Gui/GuiElement.h"
#include "Gui/WrapText.h"
#include "Util/RefPtr.h"

class IGraphicsModel;

enum eInfoPanelState : int
{
    INFO_PANEL_IDLE = 0,
    INFO_PANEL_SLIDING_OUT = 1,
    INFO_PANEL_SLIDING_IN = 2,
    INFO_PANEL_SHOWN = 3,
};

// ShowInfoPanel's flag: the subject is shown afresh even when the panel already shows it.
constexpr int INFO_PANEL_REFRESH = 1;

class cInfoPanel : public cBaseGuiElement
{
public:
    static constexpr std::size_t kPanelTextLimit = 255;
    static constexpr std::size_t kPopupTextLimit = 1023;

    cInfoPanel();

    // A busy panel slides out first and keeps the subject as pending.
    void SetSubject(int subject);
    // Frame, portrait, texts and place for the subject.
    void Refresh();
    void SetText(const char* panelText, const char* popupText);
    // Idle, without subject.
    void Reset();
    void ForgetSubject() { m_subject = -1; }
    void SlideOut() { m_state = INFO_PANEL_SLIDING_OUT; }
    void DropPending() { m_pending = -1; }
    // Shows or is about to show the subject.
    bool Wants(int subject) const { return subject == m_subject || subject == m_pending; }
    bool HasAnySubject() const { return m_subject >= 0 || m_pending >= 0; }

    int GetSubject() const { return m_subject; }
    int GetState() const { return m_state; }
    int GetPending() const { return m_pending; }
    float GetSlide() const { return m_slide; }
    float GetTargetX() const { return m_targetX; }
    float GetTargetY() const { return m_targetY; }
    const std::string& GetPanelText() const { return m_panelText; }
    const std::string& GetPopupText() const { return m_popupText; }
    const sWrappedText& GetLines() const { return m_lines; }
    IGraphicsModel* GetFrame() const { return m_frame.Get(); }
    IGraphicsModel* GetPortrait() const { return m_portrait.Get(); }
    float FrameHeight() const;

    int Update(float dt) override;
    int Draw() override;
    int HandleEvent(const sGuiEvent* event) override;

private:
    // The portrait-less text width of a frame of that width.
    int WrapWidth(float frameWidth) const;
    void Wrap(int width);
    void TakeTexts(const char* panelText, const char* popupText);
    // False when the level has no title to show.
    bool TakeLevelTexts();
    void TakeAdvisorTexts();
    void Place();

    int m_subject = -1;
    int m_state = INFO_PANEL_IDLE;
    int m_pending = -1;
    std::string m_panelText;
    std::string m_popupText;
    cRefPtr<IGraphicsModel> m_portrait;
    cRefPtr<IGraphicsModel> m_frame;
    sWrappedText m_lines;
    float m_targetX = 0.0f;
    float m_targetY = 0.0f;
    float m_slide = 1.0f;  // 0 fully in, 1 fully out
};

// The active panel wanting the subject, else the free panel put there last, gets the subject; null when all
// three are busy (or the subject has nothing to show).
cInfoPanel* ShowInfoPanel(int subject, int flags);
// The panel of the old subject, or a free one, takes the new subject; a panel already wanting the new one
// is emptied first.
cInfoPanel* ReplaceInfoPanel(int oldSubject, int newSubject);
// The vizier's texts stay for the next time its panel is filled.
void SetInfoPanelText(int subject, const char* panelText, const char* popupText);
// Every panel idle and free; at a new game and a continued one.
void ResetInfoPanels();
// Into and out of the GUI layout with the game screen.
void ShowInfoPanels();
void HideInfoPanels();
// The panels in their fixed order, for tests.
cInfoPanel& GetInfoPanel(int index);
