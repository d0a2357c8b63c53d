/*
 * Draws a one-line text field and edits its text from key events, at the end of the text only.
 * HandleEvent passes key presses to HandleKey, which deletes, reports Enter, moves the focus or
 * hands the key to TypeCharacter for translation, filtering and a width check. The font set in
 * Setup is needed for all of this: without it just the box is drawn and keys do nothing. The caret
 * is shown while the editor is at the front of the focus list.
 */
#include "Gui/TextEditor.h"

#include "Fonts/FontManager.h"
#include "Gui/GuiLayout.h"
#include "Gui/WidgetBox.h"
#include "Platform/VirtualKeys.h"

namespace
{
constexpr int kBackspaceKey = 8;
constexpr int kTabKey = 9;
constexpr int kEnterKey = 13;
constexpr int kTextInset = 1;  // pixels between the bounds and the text, and after the text to the caret
constexpr int kWidthReserve = 2;
}

void cTextEditor::Setup(const sTextEditorSettings* settings)
{
    m_settings = *settings;
    m_flags = settings->flags;
    m_font = GetResourceFont(settings->fontName);
    const sFloatRect bounds{static_cast<float>(settings->x), static_cast<float>(settings->y),
                            static_cast<float>(settings->width), static_cast<float>(settings->height)};
    SetRect(&bounds);
    SetDepth(0.0f);
}

bool cTextEditor::HasFocus()
{
    return IsGuiListFront(this, GUI_LIST_FOCUS);
}

std::string cTextEditor::GetShownText() const
{
    return (m_flags & TEXT_EDITOR_PASSWORD) ? std::string(m_text.size(), '*') : m_text;
}

int cTextEditor::Draw()
{
    // Fills the background now and outlines the border when it goes out of scope, so the early
    // return without a font still gives a complete box.
    cWidgetBox box(m_bounds, m_settings.colors[TEXT_EDITOR_BACKGROUND], m_settings.colors[TEXT_EDITOR_BORDER]);
    box.Params().font = m_font;
    if (m_font == nullptr)
        return 0;
    const std::string shown = GetShownText();
    const float x = m_bounds.x + kTextInset;
    // The inner cast drops the half pixel of the centring offset: a height of 21 with letters 12
    // high gives 4, not 4.5.
    const float y = m_bounds.y + static_cast<float>(static_cast<int>((m_bounds.height - static_cast<float>(m_font->letterHeight)) / 2));
    box.Text(shown.c_str(), x, y, m_settings.colors[TEXT_EDITOR_TEXT]);
    if (HasFocus()) {
        const float caretX = x + static_cast<float>(m_font->MeasureString(shown.c_str()) + kTextInset);
        box.Params().color = ToDrawColor(m_settings.colors[TEXT_EDITOR_CARET]);
        Graphics2d::DrawLine(caretX, y, caretX, y + static_cast<float>(m_font->letterHeight), box.Params(), box.Canvas());
    }
    return 0;
}

int cTextEditor::HandleEvent(const sGuiEvent* event)
{
    if (event->type == GUI_KEY_DOWN && !(m_flags & TEXT_EDITOR_READ_ONLY))
        HandleKey(event->code);
    // Pushed only when it lacks the focus, so clicks pile no copies onto the focus list.
    if (event->type == GUI_BUTTON_DOWN && event->code == 0 && (m_flags & TEXT_EDITOR_CLICK_FOCUS) && !HasFocus())
        PushGuiElement(this, GUI_LIST_FOCUS);
    return 0;
}

void cTextEditor::HandleKey(int virtualKey)
{
    if (m_font == nullptr)
        return;
    if (virtualKey == kBackspaceKey) {
        if (!m_text.empty())
            m_text.pop_back();
    } else if (virtualKey == kEnterKey) {
        if (m_listener != nullptr)
            m_listener->OnEnter(this);
    } else if (virtualKey == kTabKey && (m_flags & TEXT_EDITOR_TAB_FOCUS)) {
        MoveFocusToNextEditor();
    } else {
        TypeCharacter(virtualKey);
    }
}

void cTextEditor::MoveFocusToNextEditor()
{
    // The focus is given up before the search, so it isn't left on the list under the next editor.
    // With editors A, B and C in walking order, Tab in B picks C, and Tab in C finds none after it
    // and wraps to A. A lone editor gets the focus back.
    PopGuiElement(this, GUI_LIST_FOCUS);
    cTextEditor* first = nullptr;
    bool afterThis = false;
    for (IGuiElement* element : GuiElementsFromBack()) {
        auto* editor = dynamic_cast<cTextEditor*>(element);
        if (editor == nullptr)
            continue;
        if (afterThis) {
            PushGuiElement(editor, GUI_LIST_FOCUS);
            return;
        }
        if (first == nullptr)
            first = editor;
        // Other kinds of element are skipped above without touching this flag, so they may stand
        // between two editors.
        afterThis = editor == this;
    }
    if (first != nullptr)
        PushGuiElement(first, GUI_LIST_FOCUS);
}

int cTextEditor::CharacterWidth(char character) const
{
    if (character == ' ')
        return m_font->MeasureString(" ");
    Graphics2d::sGlyph glyph;
    // The cast keeps characters above 127 from turning negative where char is signed.
    m_font->GetGlyph(static_cast<unsigned char>(character), glyph);
    return glyph.width;
}

void cTextEditor::TypeCharacter(int virtualKey)
{
    char character = 0;
    // Keys that don't translate to exactly one character are ignored.
    if (Platform::ToAscii(virtualKey, Platform::GetKeyboardState(), &character) != 1)
        return;
    if (m_listener != nullptr && !m_listener->FilterChar(this, character))
        return;
    // A character without a width in this font is refused, as it would be stored but not seen.
    const int width = CharacterWidth(character);
    if (width <= 0)
        return;
    // The comparison is strict: text of 90 pixels, a character of 8 and the reserve of 2 make 100,
    // which is refused in a field 100 wide.
    if (static_cast<float>(m_font->MeasureString(m_text.c_str()) + width + kWidthReserve) < m_bounds.width)
        m_text += character;
}
