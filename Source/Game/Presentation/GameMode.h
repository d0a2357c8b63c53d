#pragma once
// The in-game mode (app mode 2), the screen on which a level is played. Its full-screen game GUI turns mouse
// and keyboard input into moves of the game, marks the tile under the pointer with a reticule and picks the
// cursor by the move that tile offers; its menu button opens the popup menu. Each tick it drives the rules
// and every presentation service that reads the game's events, in a fixed order.

#include "Engine/AppMode.h"
#include "Gui/Button.h"
#include "Gui/GuiElement.h"
#include "Util/Geometry.h"

class IZarunGame;
class IZarunGameRenderer;

class IZarunGameMode : public IAppMode
{
public:
    int Draw() override { return 0; }
    void Enter() override {}
    void Leave() override {}
    // Once after loading.
    virtual int Init() = 0;
    virtual int Shutdown() = 0;
};

// Direction offsets: 0 up, 1 down, 2 right, 3 left.
inline constexpr sPoint kDirectionOffsets[4] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
// The cursor of each move type (0 to 8) that IZarunGame::GetMoveType gives.
extern const int kMoveCursors[9];

class cGameMode : public IZarunGameMode, public IButtonListener
{
public:
    class cGameGui : public cBaseGuiElement
    {
    public:
        cGameGui();

        int Update(float dt) override;
        int Draw() override;
        void Show() override;
        int HandleEvent(const sGuiEvent* event) override;

        void OnMapClick(int x, int y);
        void OnMouseMove(int x, int y);
        void OnKey(int virtualKey);
        void MoveSelection(int direction);
        // Ends a Shift selection with a free move on the selected cell.
        void EndKeyboardSelection();

        sPoint GetSelection() const { return m_selection; }
        sPoint GetHovered() const { return m_hovered; }
        bool IsKeyboardSelecting() const { return m_keyboardSelection; }

    private:
        void BeginKeyboardSelection();
        void StepSelection(int direction);
        void SelectCityInDirection(int direction);
        void DrawReticule();
        // Whether another element than this one holds the mouse, or the game is paused.
        bool IsInputHeld() const;
        int CursorFor(int x, int y, const sVector2& point) const;

        sPoint m_selection{-1, -1};
        sPoint m_hovered{-1, -1};
        bool m_keyboardSelection = false;
        IZarunGame* m_game = nullptr;
        IZarunGameRenderer* m_renderer = nullptr;
    };

    int Update(float dt) override;
    void Enter() override;
    void Leave() override;
    void Resume() override;
    IObjectDB* GetObjectDB() override;
    int Init() override;
    int Shutdown() override;
    void OnClick(cButton* button) override;

    void ShowGameScreen();
    cGameGui& GetGameGui() { return m_gui; }
    cButton& GetMenuButton() { return m_menuButton; }

private:
    cGameGui m_gui;
    cButton m_menuButton;
};

IZarunGameMode* CreateGameMode();

// A tile chosen with equal chance among those offering a move other than none or a free move, played with
// PlayTile; (-1, -1), which the game refuses, when there is none.
void PlayRandomMove(IZarunGame* game);
