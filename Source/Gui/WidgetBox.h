#pragma once
// The box of a text widget: while it lives the draw state is pushed, with the bounds filled in the
// background colour first and outlined in the border colour last.

#include "Graphics/Graphics2d.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiElement.h"

class cWidgetBox
{
public:
    cWidgetBox(const sFloatRect& bounds, const sColorARGB& background, const sColorARGB& border)
        : m_bounds(ToWholePixels(bounds)), m_border(border)
    {
        Graphics2d::PushDrawState(Graphics2d::GetDrawState());
        Fill(m_bounds, background);
    }
    ~cWidgetBox()
    {
        Params().color = ToDrawColor(m_border);
        Graphics2d::DrawRect(m_bounds, Params(), Canvas());
        Graphics2d::PopDrawState();
    }
    cWidgetBox(const cWidgetBox&) = delete;
    cWidgetBox& operator=(const cWidgetBox&) = delete;

    // The pushed state's parameters, changed freely until the box ends.
    Graphics2d::sDrawParams& Params() { return Graphics2d::GetDrawState().params; }
    Graphics2d::ICanvas* Canvas() { return Graphics2d::GetDrawState().canvas; }
    const sRect& Bounds() const { return m_bounds; }

    void Fill(const sRect& rect, const sColorARGB& color)
    {
        Params().color = ToDrawColor(color);
        Graphics2d::DrawFilledRect(rect, Params(), Canvas());
    }
    void Text(const char* text, float x, float y, const sColorARGB& color)
    {
        Params().color = ToDrawColor(color);
        Graphics2d::DrawText(text, x, y, Params(), Canvas());
    }

private:
    sRect m_bounds;
    sColorARGB m_border;
};
