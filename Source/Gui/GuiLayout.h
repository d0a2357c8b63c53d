#pragma once
// The GUI layout: the shown elements in depth order and the focus, modal and cover lists; the global GUI
// state with its nesting count and deferred removals; input messages turned into events and dispatched.

#include "Gui/GuiElement.h"

#include <cstdint>
#include <vector>

enum eGuiList
{
    GUI_LIST_FOCUS = 0,  // its front gets the key events
    GUI_LIST_MODAL = 1,  // its front gets every mouse event first; nothing behind its depth gets any
    GUI_LIST_COVER = 2,  // nothing behind the depth of its front is drawn
};

struct sGuiCursor
{
    std::size_t index = 0;
};

class IGuiLayout
{
public:
    virtual ~IGuiLayout() = default;
    virtual int AddElement(IGuiElement* element) = 0;
    virtual int RemoveElement(IGuiElement* element) = 0;
    virtual bool ContainsElement(IGuiElement* element) = 0;
    virtual IGuiElement* FirstFromFront(sGuiCursor* cursor) = 0;
    virtual IGuiElement* NextFromFront(sGuiCursor* cursor) = 0;
    virtual IGuiElement* FirstFromBack(sGuiCursor* cursor) = 0;
    virtual IGuiElement* NextFromBack(sGuiCursor* cursor) = 0;
    virtual int PushToList(IGuiElement* element, eGuiList list) = 0;
    // 0 when an occurrence (the one nearest the front) was removed, 1 when there was none; -1 for every list.
    virtual int RemoveFromList(IGuiElement* element, int list) = 0;
    virtual IGuiElement* GetListFront(eGuiList list) = 0;
};

class cGuiLayout : public IGuiLayout
{
public:
    int AddElement(IGuiElement* element) override;
    int RemoveElement(IGuiElement* element) override;
    bool ContainsElement(IGuiElement* element) override;
    IGuiElement* FirstFromFront(sGuiCursor* cursor) override;
    IGuiElement* NextFromFront(sGuiCursor* cursor) override;
    IGuiElement* FirstFromBack(sGuiCursor* cursor) override;
    IGuiElement* NextFromBack(sGuiCursor* cursor) override;
    int PushToList(IGuiElement* element, eGuiList list) override;
    int RemoveFromList(IGuiElement* element, int list) override;
    IGuiElement* GetListFront(eGuiList list) override;

private:
    void RebuildDepthOrder();
    // Each list's front is its last entry.
    std::vector<IGuiElement*> m_lists[3];
    // In the order shown, so elements of equal depth keep a stable order.
    std::vector<IGuiElement*> m_shown;
    std::vector<IGuiElement*> m_depthOrder;  // back to front
};

IGuiLayout* GetGuiLayout();
// Replaces the current layout (null leaves none); the caller keeps ownership. Returns the previous one.
IGuiLayout* SetGuiLayout(IGuiLayout* layout);

bool IsGuiElementShown(IGuiElement* element);
bool IsGuiListFront(IGuiElement* element, eGuiList list);
int ShowGuiElement(IGuiElement* element);
int HideGuiElement(IGuiElement* element);
int PushGuiElement(IGuiElement* element, eGuiList list);
int PopGuiElement(IGuiElement* element, int list);
int UpdateGuiElements(float dt);
void FlushGuiRemovals();
IGuiElement* GetHoveredGuiElement();

// Win32-style input messages (message kinds and virtual-key codes as the window delivers them); 0 when the
// message was a GUI message.
int HandleGuiMessage(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
void DispatchGuiEvent(const sGuiEvent* event);
void PostGuiEvent(int type, int code, int x, int y, int count);
void UpdateGuiHover(int x, int y);

// The shown elements from back to front, and the depth below which the cover list hides them.
std::vector<IGuiElement*> GuiElementsFromBack();
float GetGuiCoverDepth();
