/*
 * Keeps the shown widgets in depth order and routes input to them. One global record holds the
 * current layout, the hovered element, the queued removals and a nesting count. Showing takes
 * effect at once, while hiding is queued and carried out by FlushGuiRemovals when the outermost
 * call ends. HandleGuiMessage turns window messages into events, which DispatchGuiEvent offers to
 * the focus or modal front and to elements under the pointer. UpdateGuiHover sends enter and leave
 * events. Elements are not owned here; their destructors take them out.
 */
#include "Gui/GuiLayout.h"

#include <algorithm>
#include <cfloat>

namespace
{
bool Contains(const std::vector<IGuiElement*>& list, IGuiElement* element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}

void EraseAll(std::vector<IGuiElement*>& list, IGuiElement* element)
{
    list.erase(std::remove(list.begin(), list.end(), element), list.end());
}

// The one global GUI record, built during static initialisation.
struct sGuiState
{
    // Number of layout calls and flushes now running; queued removals wait until it is 0.
    int nesting = 0;
    cGuiLayout defaultLayout;
    IGuiLayout* layout = &defaultLayout;
    IGuiElement* hovered = nullptr;
    // Elements waiting to be hidden. An entry turns null when its element is destroyed first.
    std::vector<IGuiElement*> removals;
    // Where the hover tracking last saw the pointer, once it has seen it.
    bool pointerSeen = false;
    int pointerX = 0;
    int pointerY = 0;
    // Elements came, went or the modal front changed since the hover was worked out.
    bool hoverStale = false;
};

// Never destroyed: static elements leave the layout from their destructors at exit.
sGuiState& State()
{
    static sGuiState* state = new sGuiState;
    return *state;
}

// Raises the nesting count for a layout call; the outermost call flushes the removals when it ends.
class cNestedCall
{
public:
    cNestedCall() { ++State().nesting; }
    ~cNestedCall()
    {
        // The count must drop before the flush, which does nothing while it is above 0.
        if (--State().nesting == 0)
            FlushGuiRemovals();
    }
    cNestedCall(const cNestedCall&) = delete;
    cNestedCall& operator=(const cNestedCall&) = delete;
};

// Copies the front-to-back order, so event handlers may show or hide elements without disturbing
// the caller's loop. An entry can go stale meanwhile, so callers check ContainsElement before
// using it.
std::vector<IGuiElement*> SnapshotFromFront(IGuiLayout* layout)
{
    std::vector<IGuiElement*> snapshot;
    sGuiCursor cursor;
    for (IGuiElement* e = layout->FirstFromFront(&cursor); e; e = layout->NextFromFront(&cursor))
        snapshot.push_back(e);
    return snapshot;
}

float ListFrontDepth(IGuiLayout* layout, eGuiList list)
{
    IGuiElement* front = layout->GetListFront(list);
    // An empty list gives the lowest float, so used as a threshold it shuts out no ordinary depth.
    return front ? front->GetDepth() : -FLT_MAX;
}

// An element that enters the layout under a resting pointer is hovered at once, so that a click acts
// without the pointer moving first; likewise the one uncovered when another leaves.
void RefreshStaleHover()
{
    sGuiState& state = State();
    if (!state.hoverStale || state.nesting != 0)
        return;
    state.hoverStale = false;
    if (state.pointerSeen)
        UpdateGuiHover(state.pointerX, state.pointerY);
}

bool Hits(IGuiElement* element, int x, int y)
{
    sFloatRect bounds;
    element->GetRect(&bounds);
    return RectContains(bounds, static_cast<float>(x), static_cast<float>(y)) && element->HitTest(x, y);
}
}

// --- cGuiLayout -------------------------------------------------------------------------------------------

int cGuiLayout::AddElement(IGuiElement* element)
{
    if (!Contains(m_shown, element))
        m_shown.push_back(element);
    return 0;
}

int cGuiLayout::RemoveElement(IGuiElement* element)
{
    // Leaving the layout drops the element from every list, the cover list too, so none keeps a stale entry.
    for (auto& list : m_lists)
        EraseAll(list, element);
    EraseAll(m_shown, element);
    // A walk in progress keeps its place: the entry is blanked, not erased, and the cursors skip it.
    std::replace(m_depthOrder.begin(), m_depthOrder.end(), element, static_cast<IGuiElement*>(nullptr));
    return 0;
}

bool cGuiLayout::ContainsElement(IGuiElement* element) { return Contains(m_shown, element); }

void cGuiLayout::RebuildDepthOrder()
{
    m_depthOrder = m_shown;
    // Ascending depth puts the front element last. The sort is stable, so of two elements at equal
    // depth the one shown later is in front.
    std::stable_sort(m_depthOrder.begin(), m_depthOrder.end(),
                     [](IGuiElement* a, IGuiElement* b) { return a->GetDepth() < b->GetDepth(); });
}

IGuiElement* cGuiLayout::FirstFromFront(sGuiCursor* cursor)
{
    RebuildDepthOrder();
    // The index stands one past the next element to visit, which is why NextFromFront decrements
    // before reading.
    cursor->index = m_depthOrder.size();
    return NextFromFront(cursor);
}

IGuiElement* cGuiLayout::NextFromFront(sGuiCursor* cursor)
{
    // Another walk may have rebuilt a shorter order since this cursor was set; the walk then ends
    // instead of reading past the end.
    if (cursor->index > m_depthOrder.size())
        return nullptr;
    while (cursor->index > 0) {
        if (IGuiElement* element = m_depthOrder[--cursor->index])
            return element;
    }
    return nullptr;
}

IGuiElement* cGuiLayout::FirstFromBack(sGuiCursor* cursor)
{
    RebuildDepthOrder();
    cursor->index = 0;
    return NextFromBack(cursor);
}

IGuiElement* cGuiLayout::NextFromBack(sGuiCursor* cursor)
{
    while (cursor->index < m_depthOrder.size()) {
        if (IGuiElement* element = m_depthOrder[cursor->index++])
            return element;
    }
    return nullptr;
}

int cGuiLayout::PushToList(IGuiElement* element, eGuiList list)
{
    // Duplicates are kept: an element pushed twice stays in the list until it is removed twice.
    m_lists[list].push_back(element);
    return 0;
}

// Takes out the most recent entry of the element, from one list or, for a number outside the lists
// such as -1, one entry from each list. Gives 0 when something was removed, else 1.
int cGuiLayout::RemoveFromList(IGuiElement* element, int list)
{
    auto removeOne = [element](std::vector<IGuiElement*>& entries) {
        const auto found = std::find(entries.rbegin(), entries.rend(), element);
        if (found == entries.rend())
            return false;
        // A reverse iterator's base is one past its element, hence the step before converting.
        // Removing A from A, B, A erases the last and leaves A, B.
        entries.erase(std::next(found).base());
        return true;
    };
    if (list >= GUI_LIST_FOCUS && list <= GUI_LIST_COVER)
        return removeOne(m_lists[list]) ? 0 : 1;
    bool any = false;
    // removeOne stands first so that it still runs for the later lists once one has matched.
    for (auto& entries : m_lists)
        any = removeOne(entries) || any;
    return any ? 0 : 1;
}

IGuiElement* cGuiLayout::GetListFront(eGuiList list)
{
    return m_lists[list].empty() ? nullptr : m_lists[list].back();
}

// --- global functions -------------------------------------------------------------------------------------

IGuiLayout* GetGuiLayout() { return State().layout; }

// Gives back the previous layout so the caller can restore it. A null layout is accepted: showing,
// hiding, pushing, popping and updating then return 1.
IGuiLayout* SetGuiLayout(IGuiLayout* layout)
{
    IGuiLayout* previous = State().layout;
    State().layout = layout;
    return previous;
}

bool IsGuiElementShown(IGuiElement* element)
{
    IGuiLayout* layout = GetGuiLayout();
    return layout && layout->ContainsElement(element);
}

bool IsGuiListFront(IGuiElement* element, eGuiList list)
{
    IGuiLayout* layout = GetGuiLayout();
    return layout && element && layout->GetListFront(list) == element;
}

int ShowGuiElement(IGuiElement* element)
{
    IGuiLayout* layout = GetGuiLayout();
    if (!layout)
        return 1;
    cNestedCall call;
    if (!layout->ContainsElement(element)) {
        // Added before Show runs, so the element already counts as shown inside its own Show.
        layout->AddElement(element);
        element->Show();
        element->Invalidate();
        State().hoverStale = true;
    }
    return 0;
}

int HideGuiElement(IGuiElement* element)
{
    if (!GetGuiLayout())
        return 1;
    // When this is the outermost call, its end flushes the queue and the element is gone on
    // return; inside another call it stays in the layout until that one ends.
    cNestedCall call;
    auto& removals = State().removals;
    if (!Contains(removals, element))
        removals.push_back(element);
    return 0;
}

int PushGuiElement(IGuiElement* element, eGuiList list)
{
    IGuiLayout* layout = GetGuiLayout();
    if (!layout)
        return 1;
    cNestedCall call;
    // The modal front sets the depth below which nothing is hovered. Marked before call goes out
    // of scope, because the flush at its end is what refreshes the hover.
    if (list == GUI_LIST_MODAL)
        State().hoverStale = true;
    return layout->PushToList(element, list);
}

int PopGuiElement(IGuiElement* element, int list)
{
    IGuiLayout* layout = GetGuiLayout();
    if (!layout)
        return 1;
    cNestedCall call;
    if (list == GUI_LIST_MODAL || list == -1)
        State().hoverStale = true;
    return layout->RemoveFromList(element, list);
}

int UpdateGuiElements(float dt)
{
    IGuiLayout* layout = GetGuiLayout();
    if (!layout)
        return 1;
    // Must precede the nested call, since a raised count would turn this flush into a no-op.
    FlushGuiRemovals();
    cNestedCall call;
    // Hidden elements stay in the layout until the flush, so this only skips elements destroyed meanwhile.
    for (IGuiElement* element : GuiElementsFromBack()) {
        if (layout->ContainsElement(element))
            element->Update(dt);
    }
    return 0;
}

void FlushGuiRemovals()
{
    sGuiState& state = State();
    if (!state.layout) {
        state.removals.clear();
        return;
    }
    if (state.nesting != 0)
        return;
    // Held up during the loop, so calls made from an element's Hide only queue their removals and
    // do not start a second flush.
    ++state.nesting;
    // Hide may queue more removals (a dialog hiding its buttons): they go in the same flush.
    for (std::size_t i = 0; i < state.removals.size(); ++i) {
        IGuiElement* element = state.removals[i];
        // Skips entries blanked by a destructor and elements that have already left the layout.
        if (element && state.layout->ContainsElement(element)) {
            // Hide runs while the element is still in the layout. If it was hovered, its leave
            // event comes later, from the hover refresh.
            element->Hide();
            state.layout->RemoveElement(element);
            state.hoverStale = true;
        }
    }
    state.removals.clear();
    // Lowered before the refresh, which returns early while a call is running.
    --state.nesting;
    RefreshStaleHover();
}

IGuiElement* GetHoveredGuiElement() { return State().hovered; }

std::vector<IGuiElement*> GuiElementsFromBack()
{
    std::vector<IGuiElement*> elements;
    IGuiLayout* layout = GetGuiLayout();
    if (!layout)
        return elements;
    sGuiCursor cursor;
    for (IGuiElement* e = layout->FirstFromBack(&cursor); e; e = layout->NextFromBack(&cursor))
        elements.push_back(e);
    return elements;
}

float GetGuiCoverDepth()
{
    IGuiLayout* layout = GetGuiLayout();
    return layout ? ListFrontDepth(layout, GUI_LIST_COVER) : -FLT_MAX;
}

// Key events stop at the focus front when there is one. A mouse event goes to the modal front
// first, then to every shown element under the pointer at that depth or in front of it, not just
// the topmost. With a modal front at depth 10, elements at 12 and 10 are tried and one at 3 is
// not.
void DispatchGuiEvent(const sGuiEvent* event)
{
    IGuiLayout* layout = GetGuiLayout();
    if (!layout)
        return;
    const bool mouse = IsMouseEvent(event->type);
    IGuiElement* front = layout->GetListFront(mouse ? GUI_LIST_MODAL : GUI_LIST_FOCUS);
    if (front) {
        front->HandleEvent(event);
        if (!mouse)
            return;
    }
    const float threshold = front ? front->GetDepth() : -FLT_MAX;
    // A key event without a focus element goes to the elements over the origin.
    const int x = mouse ? event->x : 0;
    const int y = mouse ? event->y : 0;
    for (IGuiElement* element : SnapshotFromFront(layout)) {
        // Tested before any call on the element: an earlier handler may have hidden or destroyed
        // it, and this test only compares pointers.
        if (!layout->ContainsElement(element))
            continue;
        // The snapshot runs from front to back, so the rest lie deeper still.
        if (element->GetDepth() < threshold)
            break;
        if (Hits(element, x, y))
            element->HandleEvent(event);
    }
}

void PostGuiEvent(int type, int code, int x, int y, int count)
{
    const sGuiEvent event{type, code, x, y, count};
    DispatchGuiEvent(&event);
}

// Finds the frontmost element under the pointer that is not behind the modal front, and sends
// events only when it differs from the last one. The pointer position is stored even without a
// change, for later refreshes.
void UpdateGuiHover(int x, int y)
{
    IGuiLayout* layout = GetGuiLayout();
    if (!layout)
        return;
    const float threshold = ListFrontDepth(layout, GUI_LIST_MODAL);
    IGuiElement* hovered = nullptr;
    for (IGuiElement* element : SnapshotFromFront(layout)) {
        if (!layout->ContainsElement(element) || element->GetDepth() < threshold)
            continue;
        if (Hits(element, x, y)) {
            hovered = element;
            break;
        }
    }
    sGuiState& state = State();
    // Stored before the handlers run, so a refresh they set off works from the new position.
    state.pointerSeen = true;
    state.pointerX = x;
    state.pointerY = y;
    state.hoverStale = false;
    if (hovered == state.hovered)
        return;
    const sGuiEvent leave{GUI_MOUSE_LEAVE, 0, x, y, 0};
    const sGuiEvent enter{GUI_MOUSE_ENTER, 0, x, y, 0};
    if (state.hovered)
        state.hovered->HandleEvent(&leave);
    // Switched between the two events, so the enter handler already sees itself as the hovered
    // element.
    state.hovered = hovered;
    if (hovered)
        hovered->HandleEvent(&enter);
}

// Gives 0 for a message turned into an event and 1 for the rest. Key events carry no position, and
// their count is the low 16 bits of lParam.
int HandleGuiMessage(void*, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The low half holds x and the high half y: 0x00640032 gives x 50 and y 100.
    const int x = static_cast<int>(static_cast<std::uint32_t>(lParam) & 0xFFFFu);
    const int y = static_cast<int>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFFu);
    struct sButtonMessage { unsigned message; int type; int code; int count; };
    // A double click arrives as a button-down with count 2, so handlers that ignore the count
    // treat it as another press.
    static const sButtonMessage kButtons[] = {
        {513, GUI_BUTTON_DOWN, 0, 1}, {514, GUI_BUTTON_UP, 0, 1}, {515, GUI_BUTTON_DOWN, 0, 2},
        {516, GUI_BUTTON_DOWN, 1, 1}, {517, GUI_BUTTON_UP, 1, 1}, {518, GUI_BUTTON_DOWN, 1, 2},
        {519, GUI_BUTTON_DOWN, 2, 1}, {520, GUI_BUTTON_UP, 2, 1},
    };
    switch (message) {
    case 256:  // key down
    case 260:  // system key down
        PostGuiEvent(GUI_KEY_DOWN, static_cast<int>(wParam), 0, 0, static_cast<int>(lParam & 0xFFFF));
        return 0;
    case 257:  // key up
    case 261:  // system key up
        PostGuiEvent(GUI_KEY_UP, static_cast<int>(wParam), 0, 0, static_cast<int>(lParam & 0xFFFF));
        return 0;
    case 512:  // mouse move
        // Hover first, so an element gets its enter event before the move.
        UpdateGuiHover(x, y);
        PostGuiEvent(GUI_MOUSE_MOVE, 0, x, y, 0);
        return 0;
    default:
        for (const auto& button : kButtons) {
            if (button.message == message) {
                PostGuiEvent(button.type, button.code, x, y, button.count);
                return 0;
            }
        }
        return 1;
    }
}

cBaseGuiElement::~cBaseGuiElement()
{
    sGuiState& state = State();
    if (state.hovered == this)
        state.hovered = nullptr;
    // Blanked rather than erased, so a flush in progress keeps its place.
    std::replace(state.removals.begin(), state.removals.end(), static_cast<IGuiElement*>(this),
                 static_cast<IGuiElement*>(nullptr));
    if (state.layout) {
        state.layout->RemoveElement(this);
        // Each pass takes at most one entry per list, so it repeats until nothing is found. With
        // cGuiLayout, RemoveElement has already emptied the lists of this element and the first
        // test ends the loop.
        while (state.layout->RemoveFromList(this, -1) == 0) {
        }
    }
}
