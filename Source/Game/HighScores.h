#pragma once
// The high-score screen: the local table of one score category (the four classic difficulties and one per
// campaign scenario), the global tables of the score server, and the submit of the best unsubmitted local
// score. It owns the game's score client, logs the score of every finished game and polls the server
// requests every frame; nothing here waits for the server.

#include <cstdint>
#include <memory>
#include <string>

#include "Game/ButtonPanel.h"
#include "Game/Dialogs.h"
#include "Game/Presentation/ShellServices.h"

class TKvHiscores;

struct sHighScoreCategory
{
    char id[64];  // sent as the game mode
    char label[64];
    bool available;
    bool global;            // a global table is offered
    bool difficultyColumn;
};

inline constexpr int kHighScoreCategoryCount = 35;

enum HighScoresViewState
{
    HS_LOCAL = 0,
    HS_SUBMITTING = 1,
    HS_REQUESTING_CATEGORIES = 2,
    HS_REQUESTING_SCORES = 3,
    HS_GLOBAL = 4,
    HS_MESSAGE = 5,
};

enum eHighScoresButton
{
    HS_BUTTON_OK = 0,
    HS_BUTTON_RESET = 1,
    HS_BUTTON_PREVIOUS = 2,
    HS_BUTTON_NEXT = 3,
    HS_BUTTON_SCROLL_UP = 4,
    HS_BUTTON_SCROLL_DOWN = 5,
    HS_BUTTON_GLOBAL = 6,
    HS_BUTTON_LOCAL = 7,
    HS_BUTTON_PREVIOUS_GLOBAL = 8,
    HS_BUTTON_NEXT_GLOBAL = 9,
    HS_BUTTON_SUBMIT = 10,
};

// Asks for the name under which the best score is sent.
class cSubmitHighScoreDialog : public cOkDialog, public ITextEditorListener
{
public:
    cSubmitHighScoreDialog();

    int Build() override;
    int Draw() override;
    void Show() override;
    void Hide() override;

    void OnEnter(cTextEditor*) override {}
    // Refuses what the score file and the server's documents cannot hold, and everything after 20 characters.
    bool FilterChar(cTextEditor* editor, char character) override;

    cTextEditor* GetEditor() { return &m_editor; }
    const char* GetPlayerName() const { return m_editor.GetText(); }

private:
    cTextEditor m_editor;
};

class cHighScores : public IHighScores, public IButtonPanelListener, public IOkDialogListener
{
public:
    // The app mode: a button panel whose update, draw, entry, build and release are the screen's.
    class cPanel : public cButtonPanel
    {
    public:
        explicit cPanel(cHighScores* owner);
        int Update(float dt) override;
        int Draw() override;
        void Enter() override;
        int Build() override;
        int Release() override;

    private:
        cHighScores* m_owner;
    };

    cHighScores();
    ~cHighScores() override;

    IButtonPanel* GetButtonPanel() override { return &m_panel; }
    int GetScoreCount() override;
    sHighScoreEntry GetScore(int index) override;
    int LogGameScore(const sLevelScoreRecord& record) override;
    int ResetLocalScores() override;
    bool HasBestScore();
    int GetBestScore();

    int OnButtonClicked(IButtonPanel* panel, int index) override;
    void OnDialogClosed(cOkDialog* dialog, int button) override;

    // 1 for a score below 1, which is not logged.
    int LogScore(const char* name, int gameType, int level, int score, int glyphs, std::uint32_t time);
    void SelectCategory(int index);
    void ShowMessage(const char* text);

    int GetViewState() const { return m_state; }
    int GetCategoryIndex() const { return m_category; }
    int GetGlobalCategoryIndex() const { return m_globalCategory; }
    int GetScrollOffset() const { return m_scrollOffset; }
    int GetRowsPerPage() const { return m_rowsPerPage; }
    int GetHighlightedRow() const { return m_highlightedRow; }
    const std::string& GetMessage() const { return m_message; }
    const sHighScoreCategory& GetCategory(int index) const { return m_categories[index]; }
    cSubmitHighScoreDialog* GetSubmitDialog() { return &m_submitDialog; }
    TKvHiscores* GetClient() { return m_client.get(); }

private:
    void PanelEnter();
    int PanelBuild();
    int PanelRelease();
    void Poll();
    void Draw();

    void FillCategories();
    void RefreshScenarioCategories();
    void SeedEmptyTable();
    void ShowLocalView();
    void ShowGlobalView();
    void RequestGlobalScores(int category);
    void UpdateScrollArrows();
    void Scroll(int rows);
    int PreviousLocalCategory() const;
    int NextLocalCategory() const;
    void OpenSubmitDialog();
    void SetButtonShown(int index, bool shown);
    bool IsButtonShown(int index);

    void DrawCategoryNames();
    void DrawInformation();
    void DrawTable();

    cPanel m_panel;
    std::unique_ptr<TKvHiscores> m_client;
    int m_state = HS_LOCAL;
    int m_category = 0;
    int m_globalCategory = -1;
    int m_scrollOffset = 0;
    int m_rowsPerPage = 1;
    std::string m_message;
    cSubmitHighScoreDialog m_submitDialog;
    int m_highlightedRow = -1;
    sHighScoreCategory m_categories[kHighScoreCategoryCount] = {};
};

IHighScores* CreateHighScores();

// The game's key, shared with the score server: the stored setting "HiscoreKey", else the built-in one.
std::string GetHiscoreKey();
// Thousands separated by ",", as in "12,345".
std::string FormatScore(int score);
