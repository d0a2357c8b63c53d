#pragma once
// A list box: a scrolling column of text rows drawn with a resource font, reporting a click on a row.

#include <string>
#include <vector>

#include "Gui/GuiElement.h"
#include "Util/Color.h"

class Font;
class cListBox;

class IListBoxListener
{
public:
    virtual ~IListBoxListener() = default;
    // A left click selected a row.
    virtual void OnSelect(cListBox* box, int newIndex, int oldIndex) = 0;
};

enum eListBoxColor
{
    LISTBOX_TEXT = 0,
    LISTBOX_BACKGROUND = 1,
    LISTBOX_BORDER = 2,
    LISTBOX_SELECTED_TEXT = 3,
    LISTBOX_SELECTION = 4,
};

struct sListBoxSettings
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const char* fontName = nullptr;  // interned; a resource font
    int flags = 0;
    sColorARGB colors[5];
};

// Pixels between the bounds and the rows, and before each row's text.
constexpr int kListMargin = 1;

class cListBox : public cBaseGuiElement
{
public:
    void Setup(const sListBoxSettings* settings);
    // The new row's index.
    int AddItem(const char* text);
    void RemoveItem(int index);
    // Null out of range.
    const char* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // Out-of-range indexes are ignored.
    void SetSelection(int index);
    int GetSelection() const { return m_selected; }
    void SetTopIndex(int index);
    int GetTopIndex() const { return m_top; }
    // Rows that fit the height; 0 without a font.
    int GetVisibleLineCount() const;
    // Forgets the font (before the resource manager unloads fonts).
    void ClearFont() { m_font = nullptr; }
    void SetListener(IListBoxListener* listener) { m_listener = listener; }

    int Draw() override;
    int HandleEvent(const sGuiEvent* event) override;

private:
    int LineHeight() const;
    bool IsIndex(int index) const { return index >= 0 && index < GetItemCount(); }

    sListBoxSettings m_settings;
    IListBoxListener* m_listener = nullptr;
    Font* m_font = nullptr;
    std::vector<std::string> m_rows;
    int m_selected = -1;
    int m_top = 0;
};
