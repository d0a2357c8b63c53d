#pragma once
// GUI elements: every on-screen widget is an object with bounds, a depth (larger is in front) and a small
// set of operations the layout and the frame's render call.

#include "Util/Geometry.h"

enum eGuiEventType
{
    GUI_MOUSE_ENTER = 0,
    GUI_MOUSE_LEAVE = 1,
    GUI_MOUSE_MOVE = 2,
    GUI_BUTTON_DOWN = 3,
    GUI_BUTTON_UP = 4,
    GUI_KEY_DOWN = 5,
    GUI_KEY_UP = 6,
};

inline bool IsMouseEvent(int type) { return type >= GUI_MOUSE_ENTER && type <= GUI_BUTTON_UP; }

struct sGuiEvent
{
    int type = 0;
    int code = 0;   // mouse button (0 left, 1 right, 2 middle) or virtual-key code
    int x = 0;
    int y = 0;
    int count = 0;  // 1 press/release, 2 double click, key repeat count, 0 for moves
};

class IGuiElement
{
public:
    virtual ~IGuiElement() = default;
    virtual int Update(float dt) = 0;
    virtual int Draw() = 0;
    virtual sFloatRect* GetRect(sFloatRect* out) = 0;
    virtual int SetRect(const sFloatRect* rect) = 0;
    // Whether a point already known to be inside the bounds really hits the element.
    virtual bool HitTest(int x, int y) = 0;
    virtual int SetDepth(float depth) = 0;
    virtual float GetDepth() = 0;
    virtual bool IsDirty() = 0;
    virtual void Invalidate() = 0;
    virtual void ClearDirty() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual int HandleEvent(const sGuiEvent* event) = 0;
};

class cBaseGuiElement : public IGuiElement
{
public:
    cBaseGuiElement() = default;
    // An element that is destroyed leaves the layout, its lists and the hover state, so none dangles.
    ~cBaseGuiElement() override;
    cBaseGuiElement(const cBaseGuiElement&) = delete;
    cBaseGuiElement& operator=(const cBaseGuiElement&) = delete;

    int Update(float) override { return 0; }
    int Draw() override { return 0; }
    sFloatRect* GetRect(sFloatRect* out) override
    {
        *out = m_bounds;
        return out;
    }
    int SetRect(const sFloatRect* rect) override
    {
        m_bounds = *rect;
        Invalidate();
        return 0;
    }
    bool HitTest(int, int) override { return true; }
    int SetDepth(float depth) override
    {
        m_depth = depth;
        Invalidate();
        return 0;
    }
    float GetDepth() override { return m_depth; }
    bool IsDirty() override { return m_dirty; }
    void Invalidate() override { m_dirty = true; }
    void ClearDirty() override { m_dirty = false; }
    void Show() override {}
    void Hide() override {}
    int HandleEvent(const sGuiEvent*) override { return 0; }

protected:
    sFloatRect m_bounds;
    float m_depth = 0.0f;
    bool m_dirty = false;
};

inline bool RectContains(const sFloatRect& rect, float px, float py)
{
    return rect.x <= px && px < rect.x + rect.width && rect.y <= py && py < rect.y + rect.height;
}

// The rectangle truncated to whole pixels.
inline sRect ToWholePixels(const sFloatRect& rect)
{
    return {static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width), static_cast<int>(rect.height)};
}
