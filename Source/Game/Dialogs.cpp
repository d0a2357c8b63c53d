/*
 * Puts up modal dialogs: wrapped text in a frame with one or two buttons at the bottom, and built
 * on that a quit confirmation, a name entry and a player list. Build fills in defaults, measures
 * the text and derives positions from it; derived dialogs call it first and fit their controls
 * into the bottom margin. An answer by button or Escape ends in Close, which reports 0 for the
 * first button or 1 otherwise, then hides the dialog. The player list listens to the name entry
 * and delete confirmation it owns, and its pending action decides what a typed name is for.
 */
#include "Game/Dialogs.h"

#include <cctype>
#include <cstring>

#include "Game/ButtonPanel.h"
#include "Game/FrontEnd.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/UserProfile.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Gui/TextModels.h"
#include "Platform/WindowSystem.h"
#include "Util/InternedName.h"

namespace
{
// Buttons and controls go at this depth + 1 and dialogs opened from the player list at + 10, so
// the ranges do not meet.
constexpr float kDialogDepth = 100000.0f;
constexpr float kButtonHeight = 40.0f;
constexpr int kEscapeKey = 27;
const char* const kDialogFont = "Papyrus14";
const char* const kButtonFrame = "button_frame";

const sColorARGB& DialogBrown()
{
    static const sColorARGB brown = sColorARGB::FromBytes(255, 71, 27, 0);
    return brown;
}

const sOkDialogDesc& DefaultDesc()
{
    static const sOkDialogDesc defaults = {"", 3, {"OK", "Cancel"}, 5.0f, 400.0f, "DialogFrame", 400, 300};
    return defaults;
}

std::string StateModelName(const std::string& base, const char* suffix)
{
    return base + "_" + suffix;
}

// The button's width, from its "_up" model, made first when missing.
float ButtonWidth(const std::string& name, const char* label)
{
    const std::string up = StateModelName(name, "up");
    cRefPtr<IGraphicsModel> model(GetGraphicsModel(InternName(up.c_str())));
    if (!model) {
        RegisterTextButtonModels(kButtonFrame, label, name.c_str());
        model.Reset(GetGraphicsModel(InternName(up.c_str())));
    }
    float width = 0.0f;
    float height = 0.0f;
    GetDefaultModelSize(model.Get(), &width, &height);
    return width;
}

void SetUpNamedButton(cButton& button, const std::string& name, int x, int y, int width, int height)
{
    button.Setup(true, x, y, width, height, kRandomHoverSound, StateModelName(name, "up").c_str(),
                 StateModelName(name, "over").c_str(), StateModelName(name, "down").c_str(),
                 StateModelName(name, "disabled").c_str());
}

// --- quit confirmations ---------------------------------------------------------------------------------
cQuitDialog g_quitDialogs[3] = {
    cQuitDialog(MakeOkDialogDesc("Are you sure you want to quit?  You will be able to continue this game from "
                                 "the start of the level.")),
    cQuitDialog(MakeOkDialogDesc("Are you sure you want to quit?  The next time you play, you will be able to "
                                 "continue this tutorial where you left off.")),
    cQuitDialog(MakeOkDialogDesc("Are you sure you want to quit?", 0, nullptr, nullptr, 0.0f, 300.0f)),
};
// Index into g_quitDialogs, used unchecked, so it must be 0 to 2.
int g_quitDialogKind = QUIT_DIALOG_FRONT_END;
// While false, ShowQuitDialog posts WM_DESTROY without asking.
bool g_quitDialogsBuilt = false;

// Characters a folder name cannot hold.
bool IsRefusedNameCharacter(char c)
{
    // strchr also finds the terminating zero, so '\0' is excluded by hand.
    return c != '\0' && std::strchr("\"&*/:<>?\\|", c) != nullptr;
}
constexpr std::size_t kMaxNameLength = 20;

// --- the player list ------------------------------------------------------------------------------------
const char* const kCreateRow = "(Create a New User)";
// In the order of the USER_ constants, which index the buttons.
const char* const kUserButtonLabels[4] = {"New", "Rename", "Copy", "Delete"};

sListBoxSettings UserListSettings(int x, int y, int width)
{
    sListBoxSettings settings;
    settings.x = x;
    settings.y = y;
    settings.width = width;
    // cSelectUserDialog::Build subtracts the same 200 to place the list; change both together.
    settings.height = 200;
    settings.fontName = InternName(kDialogFont);
    settings.colors[LISTBOX_TEXT] = DialogBrown();
    settings.colors[LISTBOX_BACKGROUND] = sColorARGB::FromBytes(0, 0, 0, 0);
    settings.colors[LISTBOX_BORDER] = DialogBrown();
    settings.colors[LISTBOX_SELECTED_TEXT] = sColorARGB::FromBytes(255, 193, 174, 115);
    settings.colors[LISTBOX_SELECTION] = DialogBrown();
    return settings;
}
} // namespace

// --- sOkDialogDesc --------------------------------------------------------------------------------------
void sOkDialogDesc::ApplyDefaults()
{
    // Zero and null mean unset, so a margin or text width of exactly 0 cannot be asked for. The
    // text itself gets no default.
    const sOkDialogDesc& defaults = DefaultDesc();
    if (buttonMask == 0)
        buttonMask = defaults.buttonMask;
    for (int i = 0; i < 2; ++i) {
        if (buttonLabels[i] == nullptr)
            buttonLabels[i] = defaults.buttonLabels[i];
    }
    if (bottomMargin == 0.0f)
        bottomMargin = defaults.bottomMargin;
    if (textWidth == 0.0f)
        textWidth = defaults.textWidth;
    if (frameModelName == nullptr)
        frameModelName = defaults.frameModelName;
    // Both have to be 0 for the centre to count as unset: (0, 300) is kept.
    if (centerX == 0 && centerY == 0) {
        centerX = defaults.centerX;
        centerY = defaults.centerY;
    }
}

// The labels are kept as pointers and must outlive the description. Frame and centre stay as the
// struct initialises them.
sOkDialogDesc MakeOkDialogDesc(const char* text, int buttonMask, const char* firstLabel, const char* secondLabel,
                               float bottomMargin, float textWidth)
{
    sOkDialogDesc desc;
    desc.text = text;
    desc.buttonMask = buttonMask;
    desc.buttonLabels[0] = firstLabel;
    desc.buttonLabels[1] = secondLabel;
    desc.bottomMargin = bottomMargin;
    desc.textWidth = textWidth;
    return desc;
}

// The label "Play Again" gives "button_Play_Again", a null one "button_". Equal labels give equal
// names and so the same models.
std::string MakeButtonName(const char* label)
{
    std::string name = std::string("button_") + (label ? label : "");
    for (char& c : name) {
        if (std::isspace(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// --- cOkDialog ------------------------------------------------------------------------------------------
cOkDialog::cOkDialog(const sOkDialogDesc& desc) : m_desc(desc)
{
    m_depth = kDialogDepth;
    Invalidate();
}

int cOkDialog::Build()
{
    // Must come first: what follows reads text width, centre, margin and frame name from the
    // description.
    m_desc.ApplyDefaults();
    m_font = GetFrontEndFont(kDialogFont);
    WrapText(&m_wrapped, m_desc.text, static_cast<int>(m_desc.textWidth), m_font, nullptr);
    const float lineHeight = static_cast<float>(GetLineHeight(m_font));
    const float height = static_cast<float>(GetLineCount(m_wrapped)) * lineHeight + m_desc.bottomMargin + kButtonHeight;
    const float top = static_cast<float>(m_desc.centerY) - height / 2 + height - kButtonHeight;
    for (int i = 0; i < 2; ++i) {
        if (HasButton(i))
            LayOutButton(i, top);
    }
    m_frameModel.Reset(GetGraphicsModel(InternName(m_desc.frameModelName)));
    m_frameWidth = m_desc.textWidth;
    m_frameHeight = height;
    float width = m_frameWidth;
    float boundsHeight = m_frameHeight;
    // The scale carries the frame's size in pixels, and the model answers how large it is at that
    // scale. Without a model the bounds are the plain text area.
    if (m_frameModel) {
        sGraphicsModelState state;
        state.scaleX = m_frameWidth;
        state.scaleY = m_frameHeight;
        m_frameModel->GetSize(&width, &boundsHeight, &state);
    }
    // The bounds are centred on the description's centre, which lets Draw recover that centre from
    // them.
    const sFloatRect bounds{static_cast<float>(m_desc.centerX) - width / 2,
                            static_cast<float>(m_desc.centerY) - boundsHeight / 2, width, boundsHeight};
    SetRect(&bounds);
    return 0;
}

void cOkDialog::LayOutButton(int index, float top)
{
    const char* label = m_desc.buttonLabels[index];
    const std::string name = MakeButtonName(label);
    const float width = ButtonWidth(name, label);
    float x = static_cast<float>(m_desc.centerX);
    // With both buttons x is moved so that their outer edges meet the text's sides: around 400,
    // with text width 400 and buttons 80 wide, the centres are 240 and 560. A lone button stays in
    // the middle.
    if (m_desc.buttonMask == 3)
        x += (index == 0 ? -1.0f : 1.0f) * (m_desc.textWidth - width) / 2;
    SetUpNamedButton(m_buttons[index], name, static_cast<int>(x), static_cast<int>(top), 0,
                     static_cast<int>(kButtonHeight));
    m_buttons[index].SetListener(this);
}

int cOkDialog::Release()
{
    m_frameModel.Reset();
    for (int i = 0; i < 2; ++i) {
        if (HasButton(i))
            m_buttons[i].ReleaseModels();
    }
    return 0;
}

void cOkDialog::Show()
{
    for (int i = 0; i < 2; ++i) {
        if (!HasButton(i))
            continue;
        // The depth is read at showing, so SetDepth has to come before.
        m_buttons[i].SetBaseDepth(m_depth + 1.0f);
        ShowGuiElement(&m_buttons[i]);
    }
    PushGuiElement(this, GUI_LIST_MODAL);
    PushGuiElement(this, GUI_LIST_FOCUS);
}

void cOkDialog::Hide()
{
    for (int i = 0; i < 2; ++i) {
        if (HasButton(i))
            HideGuiElement(&m_buttons[i]);
    }
}

int cOkDialog::HandleEvent(const sGuiEvent* event)
{
    if (IsMouseEvent(event->type))
        return 0;  // the buttons take the mouse
    // Escape calls Close directly, past OnClick, so the player list closes without switching the
    // player. Other events go to the first button.
    if (event->type == GUI_KEY_DOWN && event->code == kEscapeKey)
        Close(1);
    else
        m_buttons[0].HandleEvent(event);
    return 0;
}

void cOkDialog::OnClick(cButton* button)
{
    Close(button == &m_buttons[0] ? 0 : 1);
}

void cOkDialog::Close(int button)
{
    // The listener runs while the dialog is still up; the player list reads the typed name at this
    // point.
    if (m_listener)
        m_listener->OnDialogClosed(this, button);
    HideGuiElement(this);
}

int cOkDialog::Draw()
{
    const float centre[2] = {m_bounds.x + m_bounds.width / 2, m_bounds.y + m_bounds.height / 2};
    if (m_frameModel) {
        sGraphicsModelState state;
        state.scaleX = m_frameWidth;
        state.scaleY = m_frameHeight;
        m_frameModel->Draw(centre, 0.0f, &state);
    }
    // The block is centred by its widest line and the lines share its left edge: centre 400 and
    // widest 300 start at 250.
    const float x = centre[0] - static_cast<float>(m_wrapped.widest) / 2;
    const float lineHeight = static_cast<float>(GetLineHeight(m_font));
    float y = centre[1] - m_frameHeight / 2;
    for (int i = 0; i < GetLineCount(m_wrapped); ++i, y += lineHeight)
        DrawFontText(m_font, GetWrappedLine(m_desc.text, m_wrapped, i).c_str(), x, y, DialogBrown(), 0);
    return 0;
}

void ShowOkDialog(cOkDialog* dialog)
{
    ShowGuiElement(dialog);
}

// --- quit confirmations ---------------------------------------------------------------------------------
void cQuitDialog::OnDialogClosed(cOkDialog*, int button)
{
    // The second button and Escape report 1 and leave the program running.
    if (button == 0)
        PostMainWindowMessage(WM_DESTROY);
}

void SetQuitDialogKind(int kind)
{
    g_quitDialogKind = kind;
}

int GetQuitDialogKind()
{
    return g_quitDialogKind;
}

bool AreQuitDialogsBuilt()
{
    return g_quitDialogsBuilt;
}

cQuitDialog* GetQuitDialog(int kind)
{
    return &g_quitDialogs[kind];
}

void BuildQuitDialogs()
{
    for (cQuitDialog& dialog : g_quitDialogs)
        dialog.Build();
    g_quitDialogsBuilt = true;
}

void ReleaseQuitDialogs()
{
    // Cleared first, so the flag does not stand over released models.
    g_quitDialogsBuilt = false;
    for (cQuitDialog& dialog : g_quitDialogs)
        dialog.Release();
}

void ShowQuitDialog()
{
    HWND window = GetMainWindowHandle();
    if (window && Platform::IsIconic(window))
        Platform::ShowWindow(window, SW_RESTORE);
    if (!g_quitDialogsBuilt) {
        PostMainWindowMessage(WM_DESTROY);
        return;
    }
    cQuitDialog* dialog = &g_quitDialogs[g_quitDialogKind];
    ShowOkDialog(dialog);
    PushGuiElement(dialog, GUI_LIST_MODAL);
}

// --- cCreateUserDialog ----------------------------------------------------------------------------------
cCreateUserDialog::cCreateUserDialog(const char* text)
    : cOkDialog(MakeOkDialogDesc(text ? text : "Enter your name:", 3, "OK", "Cancel", 40.0f))
{
    m_editor.SetListener(this);
}

int cCreateUserDialog::Build()
{
    cOkDialog::Build();
    const sOkDialogDesc& desc = GetDesc();
    sTextEditorSettings settings;
    settings.x = static_cast<int>(static_cast<float>(desc.centerX) - GetFrameWidth() / 2);
    settings.width = static_cast<int>(GetFrameWidth());
    // The editor takes the margin above the buttons less 5 pixels at either end: with margin 40
    // and buttons at 312 it runs from 277 to 307.
    settings.y = static_cast<int>(GetButton(0)->GetButtonRect().y - desc.bottomMargin + 5.0f);
    settings.height = static_cast<int>(desc.bottomMargin - 10.0f);
    settings.fontName = InternName(kDialogFont);
    settings.colors[TEXT_EDITOR_TEXT] = DialogBrown();
    m_editor.Setup(&settings);
    return 0;
}

void cCreateUserDialog::Show()
{
    cOkDialog::Show();
    m_editor.SetDepth(m_depth + 1.0f);
    // Clears what the last showing left; text to start with has to be set after the dialog is
    // shown.
    m_editor.SetText("");
    ShowGuiElement(&m_editor);
    PushGuiElement(&m_editor, GUI_LIST_FOCUS);
}

void cCreateUserDialog::Hide()
{
    cOkDialog::Hide();
    PopGuiElement(&m_editor, -1);
    HideGuiElement(&m_editor);
}

void cCreateUserDialog::OnEnter(cTextEditor*)
{
    // Enter counts as a click on the first button once the text has two characters or more.
    if (std::strlen(m_editor.GetText()) > 1)
        OnClick(GetButton(0));
}

bool cCreateUserDialog::FilterChar(cTextEditor*, char character)
{
    return !IsRefusedNameCharacter(character) && std::strlen(m_editor.GetText()) < kMaxNameLength;
}

// --- cSelectUserDialog ----------------------------------------------------------------------------------
cSelectUserDialog::cSelectUserDialog()
    : cOkDialog(MakeOkDialogDesc("Select Player", 1, nullptr, nullptr, 310.0f, 350.0f)),
      m_confirmDelete(MakeOkDialogDesc("Are you sure you want to delete this player?", 3, "Yes", "No", 40.0f))
{
    m_list.SetListener(this);
}

int cSelectUserDialog::Build()
{
    cOkDialog::Build();
    const float centreX = static_cast<float>(GetDesc().centerX);
    const float frameWidth = GetFrameWidth();
    const int okTop = static_cast<int>(GetButton(0)->GetButtonRect().y);
    // The list runs from 295 to 95 pixels above the OK button's top; the margin of 310 leaves 15
    // between it and the text. With okTop 500 it covers 205 to 405.
    const sListBoxSettings list =
        UserListSettings(static_cast<int>(centreX - frameWidth / 2), okTop - 100 - 200 + 5, static_cast<int>(frameWidth));
    m_list.Setup(&list);
    for (int i = 0; i < 4; ++i) {
        const std::string name = MakeButtonName(kUserButtonLabels[i]);
        const float width = ButtonWidth(name, kUserButtonLabels[i]);
        const bool left = i == USER_NEW || i == USER_COPY;
        const float x = centreX + (left ? -1.0f : 1.0f) * (frameWidth - width) / 2;
        const bool upperRow = i == USER_NEW || i == USER_RENAME;
        // A button is centred in its slot, so the slots 120 and 40 high, both ending at okTop, put
        // the rows 60 and 20 pixels above it: at 440 and 480 for okTop 500.
        SetUpNamedButton(m_userButtons[i], name, static_cast<int>(x), upperRow ? okTop - 120 : okTop - 40, 0,
                         upperRow ? 120 : 40);
        m_userButtons[i].SetListener(this);
    }
    m_createUser.SetListener(this);
    m_createUser.Build();
    m_confirmDelete.SetListener(this);
    m_confirmDelete.Build();
    return 0;
}

int cSelectUserDialog::Release()
{
    m_createUser.Release();
    m_confirmDelete.Release();
    for (cButton& button : m_userButtons)
        button.ReleaseModels();
    m_list.ClearFont();
    return cOkDialog::Release();
}

void cSelectUserDialog::Show()
{
    cOkDialog::Show();
    SaveCurrentUser();
    for (cButton& button : m_userButtons) {
        button.SetBaseDepth(m_depth + 1.0f);
        ShowGuiElement(&button);
    }
    // Set before either dialog can be shown, because their Show derives the button depths from it.
    m_createUser.SetDepth(m_depth + 10.0f);
    m_confirmDelete.SetDepth(m_depth + 10.0f);
    FillList();
    m_list.SetDepth(m_depth + 1.0f);
    ShowGuiElement(&m_list);
    UpdateButtons();
}

void cSelectUserDialog::FillList()
{
    while (m_list.GetItemCount() > 0)
        m_list.RemoveItem(0);
    m_list.AddItem(kCreateRow);
    const std::string current = GetCurrentUserName();
    // The current player is added ahead of the others and selected; the search below then skips
    // that name, or it would be listed twice.
    m_list.SetSelection(m_list.AddItem(current.c_str()));
    sUserFinder finder;
    for (const char* name = FindFirstUser(finder); name != nullptr; name = FindNextUser(finder)) {
        if (current != name)
            m_list.AddItem(name);
    }
}

void cSelectUserDialog::Hide()
{
    cOkDialog::Hide();
    for (cButton& button : m_userButtons)
        HideGuiElement(&button);
    HideGuiElement(&m_list);
}

int cSelectUserDialog::Update(float)
{
    // Once the players alone fill the visible lines the create row is scrolled out. With 8 lines,
    // 7 players show below it, while 8 players make 9 rows and start at row 1.
    m_list.SetTopIndex(m_list.GetItemCount() - 1 >= m_list.GetVisibleLineCount() ? 1 : 0);
    return 0;
}

void cSelectUserDialog::UpdateButtons()
{
    const int users = m_list.GetItemCount() - 1;
    const int visible = m_list.GetVisibleLineCount();
    m_userButtons[USER_DELETE].SetMode(users <= 1 ? BUTTON_DISABLED : BUTTON_ENABLED);
    // The same limit as in Update: New and Copy go off when the create row is scrolled out.
    const int roomMode = users >= visible ? BUTTON_DISABLED : BUTTON_ENABLED;
    m_userButtons[USER_COPY].SetMode(roomMode);
    m_userButtons[USER_NEW].SetMode(roomMode);
}

void cSelectUserDialog::OnClick(cButton* button)
{
    if (button == &m_userButtons[USER_NEW]) {
        // The action is noted before the name dialog opens, as AddTypedUser reads it when the
        // answer comes.
        m_pendingAction = USER_ACTION_CREATE;
        ShowOkDialog(&m_createUser);
    } else if (button == &m_userButtons[USER_RENAME]) {
        m_pendingAction = USER_ACTION_RENAME;
        ShowOkDialog(&m_createUser);
        // After showing, because Show empties the editor.
        m_createUser.GetEditor()->SetText(SelectedName());
    } else if (button == &m_userButtons[USER_COPY]) {
        m_pendingAction = USER_ACTION_COPY;
        ShowOkDialog(&m_createUser);
    } else if (button == &m_userButtons[USER_DELETE]) {
        // Row 0 is no player, and three rows mean two players: the sole player cannot be deleted.
        if (m_list.GetSelection() > 0 && m_list.GetItemCount() >= 3)
            ShowOkDialog(&m_confirmDelete);
    } else {
        // With nothing selected the current player stays, and the dialog closes all the same.
        if (const char* name = SelectedName())
            SwitchUser(name);
        cOkDialog::OnClick(button);
    }
}

void cSelectUserDialog::OnSelect(cListBox*, int newIndex, int oldIndex)
{
    if (newIndex != 0)
        return;
    m_pendingAction = USER_ACTION_CREATE;
    ShowOkDialog(&m_createUser);
    // The create row does not stay selected, so a cancelled dialog leaves the former player
    // chosen.
    m_list.SetSelection(oldIndex);
}

void cSelectUserDialog::OnDialogClosed(cOkDialog* dialog, int button)
{
    if (button != 0)
        return;
    if (dialog == &m_createUser) {
        AddTypedUser();
    } else if (dialog == &m_confirmDelete) {
        DeleteSelectedUser();
    }
    UpdateButtons();
}

void cSelectUserDialog::DeleteSelectedUser()
{
    // Copied, since it is still needed once the row is gone. The delete button has checked that a
    // player's row is selected.
    const std::string name = SelectedName();
    DeleteUser(name);
    if (UserExists(name))
        return;  // its profile could not be deleted: the player stays
    m_list.RemoveItem(m_list.GetSelection());
    // Deleting oneself makes the player that now holds the selection the current one (there is always
    // another: the only player cannot be deleted).
    if (name == GetCurrentUserName())
        SwitchUser(SelectedName());
}

void cSelectUserDialog::AddTypedUser()
{
    const std::string name = m_createUser.GetName();
    // A name already taken changes nothing, also when renaming to the same name.
    if (UserExists(name))
        return;
    const std::string selected = SelectedName() ? SelectedName() : "";
    const char* copyFrom = m_pendingAction == USER_ACTION_CREATE ? nullptr : selected.c_str();
    // A player that could not be made is not listed, and a rename then keeps the old player.
    if (CreateUser(name, copyFrom) != 0)
        return;
    // A rename is a copy under the new name followed by removing the old player and its row. The
    // row goes while it is still the selection, before the new one is selected.
    if (m_pendingAction == USER_ACTION_RENAME) {
        DeleteUser(selected);
        m_list.RemoveItem(m_list.GetSelection());
    }
    m_list.SetSelection(m_list.AddItem(name.c_str()));
    // Renaming oneself: the player goes on under the new name, however the dialog is left.
    if (m_pendingAction == USER_ACTION_RENAME && selected == GetCurrentUserName())
        SwitchUser(name);
}
