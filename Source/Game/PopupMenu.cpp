/*
 * Runs the in-game menu as one global element. Show lays out the entries, takes the input and
 * pauses the game, and Hide reverses the last two. HandleEvent turns mouse events into a hovered
 * entry and a pressed flag, which Draw shows as colours, and a release over an entry goes to
 * RunAction. Each action ends by hiding the menu except "Main Menu", where the confirmation dialog
 * answers through OnDialogClosed and the menu is hidden there.
 */
#include "Game/PopupMenu.h"

#include <algorithm>

#include "Engine/AppMode.h"
#include "Game/FrontEnd.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/OptionsPanel.h"
#include "Game/Presentation/IZarunSound.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Util/InternedName.h"

namespace
{
constexpr float kMenuDepth = 60.0f;
constexpr float kFrameDepth = 25.0f;
constexpr float kEntryIndent = 20.0f;
constexpr int kEnterKey = 13;
constexpr int kSpaceKey = 32;
constexpr int kEscapeKey = 27;

// The first entry ends up lowest on the screen, so "Main Menu" is at the top.
const sPopupMenuEntry kEntries[] = {
    {"Resume Game", POPUP_RESUME}, {"Quit", POPUP_QUIT}, {"Options", POPUP_OPTIONS},
    {"Mute", POPUP_MUTE},          {"Main Menu", POPUP_MAIN_MENU},
};

cPopupMenu g_popupMenu("Papyrus14", 450.0f, 230.0f, kEntries, static_cast<int>(std::size(kEntries)),
                       MakeOkDialogDesc("Your game has been saved at the start of this level.  Do you want to "
                                        "return to the main menu?",
                                        3, "Leave", "Keep Playing"));

const sColorARGB kNormalColour{1.0f, 0.0f, 0.0f, 0.0f};
const sColorARGB kHoveredColour{1.0f, 100.0f / 255.0f, 0.0f, 1.0f};
const sColorARGB kPressedColour{1.0f, 2.0f / 255.0f, 170.0f / 255.0f, 240.0f / 255.0f};
} // namespace

// Keeps the pointer to the entries without copying them, so the array must outlive the menu. The
// font is only named here and is looked up in Layout, each time the menu is shown.
cPopupMenu::cPopupMenu(const char* fontName, float x, float y, const sPopupMenuEntry* entries, int entryCount,
                       const sOkDialogDesc& confirmation)
    : m_fontName(InternName(fontName)), m_x(x), m_y(y), m_entries(entries), m_entryCount(entryCount),
      m_confirmation(confirmation)
{
    m_confirmation.SetListener(this);
}

void cPopupMenu::Layout()
{
    m_font = GetGraphicsFont(m_fontName);
    if (m_font == nullptr)
        return;
    m_confirmation.Build();
    const float h = static_cast<float>(GetLineHeight(m_font));
    // The menu is as wide as its longest text plus the indent that holds the mark.
    float width = 0.0f;
    for (int i = 0; i < m_entryCount; ++i)
        width = std::max(width, kEntryIndent + GetTextWidth(m_font, m_entries[i].text));
    m_menuRect = {m_x, m_y, width, static_cast<float>(m_entryCount) * h};
    m_entryRects.assign(static_cast<std::size_t>(m_entryCount), sFloatRect{});
    // With five entries, a line height of 20 and m_y at 230, entry 0 gets y = 230 + 4 * 20 = 310
    // and entry 4 gets 230.
    for (int i = 0; i < m_entryCount; ++i)
        m_entryRects[static_cast<std::size_t>(i)] = {m_x + kEntryIndent,
                                                     m_y + static_cast<float>(m_entryCount - 1 - i) * h,
                                                     width + kEntryIndent, h};
    SetRect(&m_menuRect);
    SetDepth(kMenuDepth);
}

int cPopupMenu::HitTestEntry(int x, int y) const
{
    for (int i = 0; i < static_cast<int>(m_entryRects.size()); ++i) {
        sFloatRect rect = m_entryRects[static_cast<std::size_t>(i)];
        // The shift takes in the indent where Draw puts the "x", so a click on the mark counts for
        // its entry.
        rect.x -= kEntryIndent;
        if (RectContains(rect, static_cast<float>(x), static_cast<float>(y)))
            return i;
    }
    return -1;
}

int cPopupMenu::Draw()
{
    // A font also means that Layout has filled m_entryRects, which the loop below indexes without
    // checking.
    if (m_font == nullptr)
        return 1;
    if (cRefPtr<IGraphicsModel> frame(GetGraphicsModel(InternName("PopUpFrame"))); frame) {
        sGraphicsModelState state;
        state.scaleX = m_menuRect.width;
        state.scaleY = m_menuRect.height;
        state.depth = kFrameDepth;
        const float centre[2] = {m_menuRect.x + m_menuRect.width / 2, m_menuRect.y + m_menuRect.height / 2};
        frame->Draw(centre, 0.0f, &state);
    }
    const float h = static_cast<float>(GetLineHeight(m_font));
    for (int i = 0; i < m_entryCount; ++i) {
        const sFloatRect& rect = m_entryRects[static_cast<std::size_t>(i)];
        // The pressed colour shows only on the hovered entry, and follows the mouse while the
        // button is held.
        const sColorARGB& colour = i != m_hovered ? kNormalColour : m_pressed ? kPressedColour : kHoveredColour;
        DrawFontText(m_font, m_entries[i].text, rect.x, rect.y + 0.8f * h, colour, TEXT_BASELINE);
        if (IsMarked(i))
            DrawFontText(m_font, "x", rect.x - 16.0f, rect.y + 0.7f * h, colour, TEXT_BASELINE);
    }
    return 0;
}

void cPopupMenu::Show()
{
    Layout();
    // A click outside closes the menu with the flag set, so it is cleared here; otherwise a stray
    // button release could run an entry.
    m_pressed = false;
    IZarunSound* sound = GetGameSound();
    // Bits are numbered by action, not by entry index: mute is action 2, so its mark is the value
    // 4. The state is read only here, when the menu opens.
    m_markedBits = sound && sound->IsMuted() ? 1u << POPUP_MUTE : 0u;
    PushGuiElement(this, GUI_LIST_FOCUS);
    PushGuiElement(this, GUI_LIST_MODAL);
    PauseGame();
}

void cPopupMenu::Hide()
{
    PopGuiElement(this, -1);
    ResumeGame();
}

void cPopupMenu::SetPressed(bool pressed)
{
    if (pressed != m_pressed) {
        m_pressed = pressed;
        Invalidate();
    }
}

void cPopupMenu::SetHovered(int entry)
{
    if (entry != m_hovered) {
        m_hovered = entry;
        Invalidate();
    }
}

int cPopupMenu::HandleEvent(const sGuiEvent* event)
{
    switch (event->type) {
    case GUI_MOUSE_ENTER:
    // Crossing the menu's edge cancels a press, so a release after coming back runs nothing.
    case GUI_MOUSE_LEAVE: SetPressed(false); break;
    case GUI_MOUSE_MOVE: SetHovered(HitTestEntry(event->x, event->y)); break;
    case GUI_BUTTON_DOWN:
        SetHovered(HitTestEntry(event->x, event->y));
        if (m_hovered < 0)
            HideGuiElement(this);  // a click outside closes the menu
        SetPressed(true);
        break;
    case GUI_BUTTON_UP:
        // The entry under the mouse at release counts, even if the press began on another one.
        if (m_pressed && m_hovered >= 0)
            RunAction(m_entries[m_hovered].action, IsMarked(m_hovered));
        SetPressed(false);
        break;
    case GUI_KEY_DOWN:
        // All three keys just close the menu; none of them runs the hovered entry.
        if (event->code == kEnterKey || event->code == kSpaceKey || event->code == kEscapeKey)
            HideGuiElement(this);
        break;
    default: break;
    }
    return 0;
}

// The marked argument is the entry's state when clicked, so a marked "Mute" unmutes. "Resume Game"
// has no case of its own: hiding the menu already resumes the game.
void cPopupMenu::RunAction(int action, bool marked)
{
    IZarunSound* sound = GetGameSound();
    switch (action) {
    case POPUP_MAIN_MENU:
        ShowGuiElement(&m_confirmation);
        return;  // the menu stays until the dialog answers
    case POPUP_MUTE:
        if (sound)
            marked ? sound->Unmute() : sound->Mute();
        break;
    case POPUP_OPTIONS:
        // The panel is opened before the menu is hidden below, so its pause begins before the
        // menu's ends.
        if (IOptionsPanel* options = GetOptionsPanel())
            options->Open();
        break;
    case POPUP_QUIT: PostMainWindowMessage(WM_CLOSE); break;
    default: break;
    }
    HideGuiElement(this);
}

// Button 0 asks for the main menu; any other answer only closes the menu, and the game goes on.
void cPopupMenu::OnDialogClosed(cOkDialog*, int button)
{
    if (button == 0)
        RequestAppModeTransition(MODE_TRANSITION_POP_TO, GetAppMode(MODE_MAIN_MENU));
    HideGuiElement(this);
}

void OpenPopupMenu()
{
    ShowGuiElement(&g_popupMenu);
}

cPopupMenu* GetPopupMenu()
{
    return &g_popupMenu;
}
