#include "Game/Dialogs.h"

#include <cctype>
#include <cstring>

#include "Game/ButtonPanel.h"
#include "Game/FrontEnd.h"
#include "Game/Globals/GameGlobals.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Gui/TextModels.h"
#include "Platform/WindowSystem.h"
#include "Util/InternedName.h"

namespace
{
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
sOkDialogDesc QuitDesc(const char* text, float textWidth)
{
    sOkDialogDesc desc;
    desc.text = text;
    desc.textWidth = textWidth;
    return desc;
}

cQuitDialog g_quitDialogs[3] = {
    cQuitDialog(QuitDesc("Are you sure you want to quit?  You will be able to continue this game from the start "
                         "of the level.",
                         0.0f)),
    cQuitDialog(QuitDesc("Are you sure you want to quit?  The next time you play, you will be able to continue "
                         "this tutorial where you left off.",
                         0.0f)),
    cQuitDialog(QuitDesc("Are you sure you want to quit?", 300.0f)),
};
int g_quitDialogKind = QUIT_DIALOG_FRONT_END;
bool g_quitDialogsBuilt = false;

sOkDialogDesc CreateUserDesc(const char* text)
{
    sOkDialogDesc desc;
    desc.text = text ? text : "Enter your name:";
    desc.buttonMask = 3;
    desc.buttonLabels[0] = "OK";
    desc.buttonLabels[1] = "Cancel";
    desc.bottomMargin = 40.0f;
    return desc;
}

// Characters a folder name cannot hold.
bool IsRefusedNameCharacter(char c)
{
    return c != '\0' && std::strchr("\"&*/:<>?\\|", c) != nullptr;
}
constexpr std::size_t kMaxNameLength = 20;
} // namespace

// --- sOkDialogDesc --------------------------------------------------------------------------------------
void sOkDialogDesc::ApplyDefaults()
{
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
    if (centerX == 0 && centerY == 0) {
        centerX = defaults.centerX;
        centerY = defaults.centerY;
    }
}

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
    if (m_frameModel) {
        sGraphicsModelState state;
        state.scaleX = m_frameWidth;
        state.scaleY = m_frameHeight;
        m_frameModel->GetSize(&width, &boundsHeight, &state);
    }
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
cCreateUserDialog::cCreateUserDialog(const char* text) : cOkDialog(CreateUserDesc(text))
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
    if (std::strlen(m_editor.GetText()) > 1)
        OnClick(GetButton(0));
}

bool cCreateUserDialog::FilterChar(cTextEditor*, char character)
{
    return !IsRefusedNameCharacter(character) && std::strlen(m_editor.GetText()) < kMaxNameLength;
}
