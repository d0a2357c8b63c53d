#pragma once
// The small menu that the game screen opens with its menu button or Escape. While it is open the whole game
// is paused through the game-wide pause; "Main Menu" first asks for confirmation.

#include <vector>

#include "Game/Dialogs.h"
#include "Gui/GuiElement.h"

class IGraphicsFont;

enum ePopupAction
{
    POPUP_MAIN_MENU = 0,   // confirmation, then back to the main menu
    POPUP_MUTE = 2,        // sound on or off (marked while muted)
    POPUP_OPTIONS = 3,
    POPUP_QUIT = 4,        // the program's close request
    POPUP_RESUME = 5,
};

struct sPopupMenuEntry
{
    const char* text;
    int action;
};

class cPopupMenu : public cBaseGuiElement, public IOkDialogListener
{
public:
    cPopupMenu(const char* fontName, float x, float y, const sPopupMenuEntry* entries, int entryCount,
               const sOkDialogDesc& confirmation);

    // Lays the entries out from the bottom up; nothing without the font.
    void Layout();
    // The first entry whose rectangle, moved 20 pixels left, holds the point; -1 for none.
    int HitTestEntry(int x, int y) const;

    int Draw() override;
    // Takes the keys and the mouse and pauses the game; Hide gives both back.
    void Show() override;
    void Hide() override;
    int HandleEvent(const sGuiEvent* event) override;

    void OnDialogClosed(cOkDialog* dialog, int button) override;

    int GetHoveredEntry() const { return m_hovered; }
    bool IsPressed() const { return m_pressed; }
    const sFloatRect& GetEntryRect(int index) const { return m_entryRects[static_cast<std::size_t>(index)]; }
    cOkDialog* GetConfirmation() { return &m_confirmation; }

private:
    void SetPressed(bool pressed);
    void SetHovered(int entry);
    void RunAction(int action, bool marked);
    bool IsMarked(int entry) const { return (m_markedBits >> m_entries[entry].action) & 1u; }

    const char* m_fontName;
    float m_x;
    float m_y;
    const sPopupMenuEntry* m_entries;
    int m_entryCount;
    IGraphicsFont* m_font = nullptr;
    sFloatRect m_menuRect;
    std::vector<sFloatRect> m_entryRects;
    int m_hovered = -1;
    unsigned m_markedBits = 0;
    bool m_pressed = false;
    cOkDialog m_confirmation;
};

void OpenPopupMenu();
cPopupMenu* GetPopupMenu();
