#pragma once
// A one-line text entry field (user names, passwords): keys typed through the keyboard layout, an optional
// character filter, a caret while it has the focus, and Tab moving the focus to the next editor.

#include <string>

#include "Gui/GuiElement.h"
#include "Util/Color.h"

class Font;
class cTextEditor;

class ITextEditorListener
{
public:
    virtual ~ITextEditorListener() = default;
    virtual void OnEnter(cTextEditor* editor) = 0;
    // False refuses a typed character.
    virtual bool FilterChar(cTextEditor* editor, char character) = 0;
};

constexpr unsigned TEXT_EDITOR_READ_ONLY = 4;
constexpr unsigned TEXT_EDITOR_CLICK_FOCUS = 8;
constexpr unsigned TEXT_EDITOR_PASSWORD = 16;
constexpr unsigned TEXT_EDITOR_TAB_FOCUS = 32;

enum eTextEditorColor
{
    TEXT_EDITOR_TEXT = 0,
    TEXT_EDITOR_BACKGROUND = 1,
    TEXT_EDITOR_BORDER = 2,
    TEXT_EDITOR_CARET = 3,
};

struct sTextEditorSettings
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const char* fontName = nullptr;  // interned; a resource font
    unsigned flags = 0;
    sColorARGB colors[4];
};

class cTextEditor : public cBaseGuiElement
{
public:
    void Setup(const sTextEditorSettings* settings);
    const char* GetText() const { return m_text.c_str(); }
    void SetText(const char* text) { m_text = text ? text : ""; }
    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = flags; }
    void SetListener(ITextEditorListener* listener) { m_listener = listener; }
    // The text as drawn: one '*' per character in password mode.
    std::string GetShownText() const;
    // It has the focus while it is the front of the focus list.
    bool HasFocus();
    void HandleKey(int virtualKey);

    int Draw() override;
    int HandleEvent(const sGuiEvent* event) override;

private:
    void TypeCharacter(int virtualKey);
    void MoveFocusToNextEditor();
    int CharacterWidth(char character) const;

    sTextEditorSettings m_settings;
    ITextEditorListener* m_listener = nullptr;
    unsigned m_flags = 0;
    std::string m_text;
    Font* m_font = nullptr;
};
