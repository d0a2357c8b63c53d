#pragma once
// The main menu: one wide button panel that slides across the screen. At rest its right part shows the
// classic game, the campaign, the high scores, the options and quitting; choosing a game slides it right
// to reveal the game types and slides up a parchment (the difficulty, the campaign's scenarios, or first
// the question whether to continue a saved game) whose buttons start a game.

#include <memory>
#include <string>
#include <vector>

#include "Game/ButtonPanel.h"
#include "Game/Dialogs.h"
#include "Game/Globals/GameGlobals.h"
#include "Objects/ObjectAgent.h"

class cMainMenu;

enum eMainMenuButton
{
    MENU_CLASSIC = 0,
    MENU_CAMPAIGN = 1,
    MENU_HIGH_SCORES = 2,
    MENU_OPTIONS = 3,
    MENU_QUIT = 4,
    MENU_TUTORIAL = 5,  // the game types follow: 5 + game type
    MENU_BACK = 10,
    MENU_SELECT_USER = 11,
};

enum eMenuSlide
{
    SLIDE_NONE = -1,
    SLIDE_REST = 0,
    SLIDE_PARCHMENT = 1,
    SLIDE_HIGH_SCORES = 2,
};

// A smaller panel over the menu that slides up from below the screen. This class is the difficulty
// parchment; the continue and campaign parchments derive from it.
class cParchment : public cButtonPanel, public IButtonPanelListener
{
public:
    struct sTextButton
    {
        const char* name;
        const char* label;
    };

    // The parchment's text buttons are made at Build from their labels.
    cParchment(cMainMenu* menu, const sButtonPanelLayout* layout, const char* title, const char* titleModelName,
               const sTextButton* textButtons, int textButtonCount);

    // 1 once a slide out is complete.
    int Update(float dt) override;
    int Draw() override;
    void Enter() override;
    int Build() override;
    int Release() override;
    virtual void Refresh();
    // The picture below the title; the offset from the centre line and the pen may be changed.
    virtual cRefPtr<IGraphicsModel> GetIllustration(float* dx, float* dy);
    int OnButtonClicked(IButtonPanel* panel, int index) override;

    // Waits half a second below the screen, then slides up in half a second.
    void SlideIn();
    void SlideOut();
    bool IsSlidingOut() const { return m_targetY > m_restY; }

    const std::string& GetText() const { return m_text; }
    int GetSelected() const { return m_selected; }
    float GetY() const;
    float GetRestY() const { return static_cast<float>(m_restY); }

protected:
    void SetText(std::string text, int minimumLines, unsigned centredLines);
    cMainMenu* Menu() const { return m_menu; }
    void Place(float y);
    // The centre of the x-th button.
    sVector2 ButtonCentre(int index);

    int m_selected = -1;
    float m_progress = 1.0f;

private:
    void DrawText(const sFloatRect& bounds);

    cMainMenu* m_menu;
    const sTextButton* m_textButtons;
    int m_textButtonCount;
    const char* m_titleText;
    const char* m_titleModelName;
    cRefPtr<IGraphicsModel> m_titleModel;
    std::string m_text;
    sColorARGB m_textColor;
    int m_minimumLines = 0;
    int m_startY = 0;
    int m_targetY = 0;
    int m_restY = 0;
    unsigned m_centredLines = 0;
};

class cContinueParchment : public cParchment
{
public:
    explicit cContinueParchment(cMainMenu* menu);
    int Update(float dt) override;
    void Enter() override;
    int Build() override;
    void Refresh() override {}
    cRefPtr<IGraphicsModel> GetIllustration(float*, float*) override { return {}; }
    int OnButtonClicked(IButtonPanel* panel, int index) override;

private:
    bool m_newGameChosen = false;
};

class cCampaignParchment : public cParchment
{
public:
    // Draws a flag on every scenario won at the selected game type.
    class cFlagElement : public cBaseGuiElement
    {
    public:
        explicit cFlagElement(cCampaignParchment* owner) : m_owner(owner) {}
        int Draw() override;

    private:
        cCampaignParchment* m_owner;
    };

    explicit cCampaignParchment(cMainMenu* menu);
    void Enter() override;
    void Leave() override;
    int Build() override;
    void Refresh() override;
    cRefPtr<IGraphicsModel> GetIllustration(float* dx, float* dy) override;
    int OnButtonClicked(IButtonPanel* panel, int index) override;
    cFlagElement* GetFlagElement() { return &m_flags; }

private:
    cFlagElement m_flags{this};
};

// Keeps its object on the centre of a button.
class cButtonTrackAgent : public IObjectAgent
{
public:
    explicit cButtonTrackAgent(cButton* button) : m_button(button) {}
    int Update(IObject* object, float dt) override;

private:
    cButton* m_button;
};

class cMainMenu : public cButtonPanel, public IButtonPanelListener, public IOkDialogListener
{
public:
    cMainMenu();
    ~cMainMenu() override;

    int Update(float dt) override;
    int Draw() override;
    void Enter() override;
    void Leave() override;
    IObjectDB* GetObjectDB() override;
    int Build() override;
    int Release() override;
    int OnButtonClicked(IButtonPanel* panel, int index) override;
    void OnDialogClosed(cOkDialog* dialog, int button) override;

    void SlideTo(int kind);
    void RefreshButtons();
    void UpdateSparkles();
    // Leaves the parchment shown (if any) and enters the new one.
    void ShowParchment(cParchment* parchment);
    // The parchment that follows the continue question's "Start New Game", slid in with the menu.
    void ShowFollowingParchment();

    int GetSelectedGameType() const { return m_selectedGameType; }
    void SetSelectedGameType(int gameType) { m_selectedGameType = gameType; }
    sVector2 GetPosition() const { return m_position; }
    int GetSlideKind() const { return m_slideKind; }
    bool IsAtRest() const;
    int GetHoveredButton() const { return m_hoveredButton; }
    float GetPanelWidth() const;
    cParchment* GetCurrentParchment() const { return m_current; }
    cParchment* GetDifficultyParchment() const { return m_difficulty.get(); }
    cCampaignParchment* GetCampaignParchment() const { return m_campaign.get(); }
    cContinueParchment* GetContinueParchment() const { return m_continue.get(); }
    cSelectUserDialog* GetUserDialog() { return &m_userDialog; }

private:
    sVector2 SlideTarget(int kind) const;
    void StepSlide(float dt);
    void UpdateHoveredButton();
    void ShowSelectUserWhileAtRest();
    void AddSparkle(int button);
    void ChooseGame(GameKind kind, cParchment* parchment);
    void DrawWelcome();
    void DrawDescription();

    sVector2 m_position;
    sVector2 m_slideStart;
    sVector2 m_slideTarget;
    int m_slideKind = SLIDE_NONE;
    float m_slideTime = 1.0f;
    float m_slideRate = 0.0f;
    int m_selectedGameType = 0;
    int m_hoveredButton = -1;
    std::unique_ptr<cParchment> m_difficulty;
    std::unique_ptr<cCampaignParchment> m_campaign;
    std::unique_ptr<cContinueParchment> m_continue;
    cParchment* m_current = nullptr;
    cParchment* m_following = nullptr;
    cRefPtr<IGraphicsModel> m_editionModel;
    cSelectUserDialog m_userDialog;
};

IButtonPanel* CreateMainMenu();
// The one main menu; null before it is made.
cMainMenu* GetMainMenu();

// Starts a new game of the type (0 the tutorial) and shows the game screen.
void StartGame(int gameType, const char* variantName);
// 0 when the autosave of the current game kind exists and loads.
int LoadCurrentAutosave();
// The intro picture fades in, then the menu's selected game type starts with the story first.
void PlayIntroThenStart();
// The alias by which a new game takes the variant given on the command line.
const char* GetDefaultVariantName();
