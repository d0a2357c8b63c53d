#pragma once
// The story told in full-screen panels before a game started from the main menu: two picture panels, and
// in a tutorial game a third with a line of text. Each open panel pauses the game; the next panel is shown
// before the previous one hides, so the game stays paused through the hand-over.

#include "Gui/GraphicsModel.h"
#include "Gui/GuiElement.h"

inline constexpr int kStoryPanelCount = 3;

class cStoryScreen : public cBaseGuiElement
{
public:
    explicit cStoryScreen(int index) : m_index(index) {}

    // Takes the panel's picture and its time.
    void Setup();

    int Update(float dt) override;
    int Draw() override;
    // Pauses the game; Hide resumes it and hands the input to the next panel.
    void Show() override;
    void Hide() override;
    // A click or a key starts the fade at once.
    int HandleEvent(const sGuiEvent* event) override;

    float GetTimeLeft() const { return m_timeLeft; }
    float GetAlpha() const { return m_alpha; }
    IGraphicsModel* GetModel() const { return m_model.Get(); }

private:
    // Null for the last panel of this game's story.
    cStoryScreen* NextPanel() const;
    float FadeTime() const;

    int m_index;
    cRefPtr<IGraphicsModel> m_model;
    float m_timeLeft = 0.0f;
    float m_alpha = 1.0f;
    bool m_nextStarted = false;
};

// The third panel's picture: "Six Months Earlier..." over the map region.
class cTutorialPanelModel : public cBaseGraphicsModel
{
public:
    cTutorialPanelModel();
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;
};

// Asks for the story before the next game screen.
void SetStoryPending(int pending);
bool IsStoryPending();
// Shows the first panel when the story was asked for.
void ShowPendingStory();
cStoryScreen* GetStoryScreen(int index);
