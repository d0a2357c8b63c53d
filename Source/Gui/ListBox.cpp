/*
 * Keeps a list of text rows, draws the part that starts at the top row and turns a left click into
 * a selection. Drawing and click handling both use LineHeight, kListMargin and m_top to relate
 * rows to pixels, so a change to one must be made in the other. Changes to the rows, selection or
 * top row call Invalidate. Setup supplies the font and bounds; without a font no rows are drawn.
 */
#include "Gui/ListBox.h"

#include "Fonts/FontManager.h"
#include "Gui/WidgetBox.h"

#include <algorithm>

// Rows, selection, top row and listener are left as they were.
void cListBox::Setup(const sListBoxSettings* settings)
{
    m_settings = *settings;
    m_font = GetResourceFont(settings->fontName);
    const sFloatRect bounds{static_cast<float>(settings->x), static_cast<float>(settings->y),
                            static_cast<float>(settings->width), static_cast<float>(settings->height)};
    SetRect(&bounds);
    SetDepth(0.0f);
}

int cListBox::AddItem(const char* text)
{
    m_rows.emplace_back(text ? text : "");
    Invalidate();
    return GetItemCount() - 1;
}

void cListBox::RemoveItem(int index)
{
    if (!IsIndex(index))
        return;
    m_rows.erase(m_rows.begin() + index);
    // If the selection was past the new end it moves to the last row, and to -1, meaning none,
    // once the list is empty.
    if (m_selected >= GetItemCount())
        m_selected = GetItemCount() - 1;
    Invalidate();
}

const char* cListBox::GetItem(int index) const
{
    return IsIndex(index) ? m_rows[static_cast<std::size_t>(index)].c_str() : nullptr;
}

// The listener is not told; only a click reports to it.
void cListBox::SetSelection(int index)
{
    if (!IsIndex(index))
        return;
    m_selected = index;
    Invalidate();
}

void cListBox::SetTopIndex(int index)
{
    if (!IsIndex(index))
        return;
    m_top = index;
    Invalidate();
}

int cListBox::LineHeight() const
{
    return m_font ? m_font->letterHeight : 1;
}

int cListBox::GetVisibleLineCount() const
{
    const int lineHeight = LineHeight();
    if (m_font == nullptr || lineHeight <= 0)
        return 0;
    // Adding half a line rounds the count, so a last row that fits only about half is still
    // included: height 90 with lines of 16 gives (90 + 8 - 2) / 16 = 6.
    return (static_cast<int>(m_bounds.height) + lineHeight / 2 - 2 * kListMargin) / lineHeight;
}

int cListBox::Draw()
{
    cWidgetBox box(m_bounds, m_settings.colors[LISTBOX_BACKGROUND], m_settings.colors[LISTBOX_BORDER]);
    if (m_font == nullptr)
        return 0;
    box.Params().font = m_font;
    const int lineHeight = LineHeight();
    // Near the end fewer rows remain than fit: with 10 rows, m_top at 8 and room for 6, two are
    // drawn.
    const int shown = std::min(GetVisibleLineCount(), GetItemCount() - m_top);
    for (int k = 0; k < shown; ++k) {
        const int row = m_top + k;
        const float y = m_bounds.y + static_cast<float>(kListMargin + k * lineHeight);
        const bool selected = row == m_selected;
        // The selection bar is filled first so that the text lies on top of it.
        if (selected)
            box.Fill({box.Bounds().x, static_cast<int>(y), box.Bounds().width, lineHeight}, m_settings.colors[LISTBOX_SELECTION]);
        box.Text(GetItem(row), m_bounds.x + kListMargin, y, m_settings.colors[selected ? LISTBOX_SELECTED_TEXT : LISTBOX_TEXT]);
    }
    return 0;
}

int cListBox::HandleEvent(const sGuiEvent* event)
{
    if (event->type != GUI_BUTTON_DOWN || event->code != 0)
        return 0;
    const int lineHeight = LineHeight();
    if (lineHeight <= 0)
        return 0;
    // With the bounds at y = 20 and lines of 16, a click at y = 55 gives 34 / 16 = row 2 on
    // screen; m_top = 3 makes it index 5.
    const int row = static_cast<int>(static_cast<float>(event->y) - kListMargin - m_bounds.y) / lineHeight;
    const int index = row + m_top;
    if (!IsIndex(index))
        return 0;
    const int previous = m_selected;
    m_selected = index;
    Invalidate();
    // The selection is already updated when the listener runs. Clicking the selected row reports
    // too, with equal new and old indexes.
    if (m_listener != nullptr)
        m_listener->OnSelect(this, index, previous);
    return 0;
}
