#pragma once
// The modal dialog of the front end and the game: a framed, word-wrapped text with one or two buttons that
// reports the pressed button to a listener. On it: the quit confirmations, the dialog that asks for a new
// player name, and the player list of the main menu.

#include "Gui/Button.h"
#include "Gui/GuiElement.h"
#include "Gui/ListBox.h"
#include "Gui/TextEditor.h"
#include "Gui/WrapText.h"

#include <string>

class IGraphicsFont;

struct sOkDialogDesc
{
    const char* text = nullptr;
    int buttonMask = 0;  // bit 0 the first button, bit 1 the second
    const char* buttonLabels[2] = {nullptr, nullptr};
    float bottomMargin = 0.0f;  // below the text, above the buttons
    float textWidth = 0.0f;
    const char* frameModelName = nullptr;
    int centerX = 0;
    int centerY = 0;

    // Fields left 0 take the defaults; the centre only when both coordinates are 0. The text has none.
    void ApplyDefaults();
};

// A description with the given fields and the others left to the defaults.
sOkDialogDesc MakeOkDialogDesc(const char* text, int buttonMask = 0, const char* firstLabel = nullptr,
                               const char* secondLabel = nullptr, float bottomMargin = 0.0f, float textWidth = 0.0f);

class cOkDialog;

class IOkDialogListener
{
public:
    virtual ~IOkDialogListener() = default;
    // 0 the first button, 1 the second button or Escape.
    virtual void OnDialogClosed(cOkDialog* dialog, int button) = 0;
};

// "button_" and the label, each white-space character made "_".
std::string MakeButtonName(const char* label);

class cOkDialog : public cBaseGuiElement, public IButtonListener
{
public:
    explicit cOkDialog(const sOkDialogDesc& desc);

    int Draw() override;
    void Show() override;
    void Hide() override;
    int HandleEvent(const sGuiEvent* event) override;

    // Applies the defaults and lays the dialog out; after loading.
    virtual int Build();
    virtual int Release();

    void OnClick(cButton* button) override;

    void SetListener(IOkDialogListener* listener) { m_listener = listener; }
    const sOkDialogDesc& GetDesc() const { return m_desc; }
    cButton* GetButton(int index) { return &m_buttons[index]; }
    bool HasButton(int index) const { return (m_desc.buttonMask & (1 << index)) != 0; }
    float GetFrameWidth() const { return m_frameWidth; }
    float GetFrameHeight() const { return m_frameHeight; }
    const sWrappedText& GetWrappedText() const { return m_wrapped; }

protected:
    // Tells the listener and hides the dialog.
    void Close(int button);

private:
    void LayOutButton(int index, float top);

    sOkDialogDesc m_desc;
    cButton m_buttons[2];
    IOkDialogListener* m_listener = nullptr;
    sWrappedText m_wrapped;
    IGraphicsFont* m_font = nullptr;
    cRefPtr<IGraphicsModel> m_frameModel;
    float m_frameWidth = 0.0f;
    float m_frameHeight = 0.0f;
};

// Shows the dialog; callers make it modal as far as its Show does not.
void ShowOkDialog(cOkDialog* dialog);

// --- quit confirmations ---------------------------------------------------------------------------------
enum eQuitDialogKind
{
    QUIT_DIALOG_GAME = 0,
    QUIT_DIALOG_TUTORIAL = 1,
    QUIT_DIALOG_FRONT_END = 2,
};

// Its own listener: OK ends the program.
class cQuitDialog : public cOkDialog, public IOkDialogListener
{
public:
    explicit cQuitDialog(const sOkDialogDesc& desc) : cOkDialog(desc) { SetListener(this); }
    void OnDialogClosed(cOkDialog* dialog, int button) override;
};

// Which confirmation the close request opens; the game screen sets it.
void SetQuitDialogKind(int kind);
int GetQuitDialogKind();
bool AreQuitDialogsBuilt();
cQuitDialog* GetQuitDialog(int kind);

// --- a new player's name --------------------------------------------------------------------------------
class cCreateUserDialog : public cOkDialog, public ITextEditorListener
{
public:
    // A text replaces the question.
    explicit cCreateUserDialog(const char* text = nullptr);

    int Build() override;
    void Show() override;
    void Hide() override;

    void OnEnter(cTextEditor* editor) override;
    // Refuses what a folder name cannot hold, and everything after 20 characters.
    bool FilterChar(cTextEditor* editor, char character) override;

    cTextEditor* GetEditor() { return &m_editor; }
    const char* GetName() const { return m_editor.GetText(); }

private:
    cTextEditor m_editor;
};

// --- the player list ------------------------------------------------------------------------------------
enum eUserButton
{
    USER_NEW = 0,
    USER_RENAME = 1,
    USER_COPY = 2,
    USER_DELETE = 3,
};

enum ePendingUserAction
{
    USER_ACTION_CREATE = 0,
    USER_ACTION_COPY = 1,
    USER_ACTION_RENAME = 2,
};

// The players, with which players are made, copied, renamed, deleted and switched to. OK switches to the
// selected player; the dialog's listener is told after that.
class cSelectUserDialog : public cOkDialog, public IOkDialogListener, public IListBoxListener
{
public:
    cSelectUserDialog();

    int Build() override;
    int Release() override;
    // Saves the current user, then lists the players with the current one selected.
    void Show() override;
    void Hide() override;
    // Once the list is full, the "(Create a New User)" row scrolls out of view.
    int Update(float dt) override;

    void OnClick(cButton* button) override;
    void OnSelect(cListBox* box, int newIndex, int oldIndex) override;
    void OnDialogClosed(cOkDialog* dialog, int button) override;
    void UpdateButtons();

    cListBox* GetList() { return &m_list; }
    cButton* GetUserButton(int index) { return &m_userButtons[index]; }
    cCreateUserDialog* GetCreateUserDialog() { return &m_createUser; }
    cOkDialog* GetDeleteConfirmation() { return &m_confirmDelete; }

private:
    const char* SelectedName() const { return m_list.GetItem(m_list.GetSelection()); }
    void FillList();
    // The new player from the name dialog; nothing when one of that name exists.
    void AddTypedUser();
    // After the confirmation; deleting the current player switches to the one then selected.
    void DeleteSelectedUser();

    cListBox m_list;
    cButton m_userButtons[4];
    cCreateUserDialog m_createUser;
    int m_pendingAction = USER_ACTION_CREATE;
    cOkDialog m_confirmDelete;
};
