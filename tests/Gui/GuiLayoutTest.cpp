/*
 * Checks which elements a layout sends events to, in what order, and what happens when elements
 * come and go meanwhile. The fixture installs a fresh layout for each of its tests, and recording
 * elements append their name and the call to one shared log, so the order across elements can be
 * compared. A greater depth is nearer the front; mouse events go front to back, updates back to
 * front. The modal list changes who gets mouse events, the focus list who gets keys.
 */
#include "Gui/GuiLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_log;

class cRecordingElement : public cBaseGuiElement
{
public:
    cRecordingElement(std::string name, sFloatRect bounds, float depth) : m_name(std::move(name))
    {
        SetRect(&bounds);
        SetDepth(depth);
    }
    int Update(float) override
    {
        g_log.push_back(m_name + ".update");
        if (onUpdate)
            onUpdate();
        return 0;
    }
    void Show() override { g_log.push_back(m_name + ".show"); }
    void Hide() override { g_log.push_back(m_name + ".hide"); }
    // Ignores the point, so as long as hits stays true, the rectangle alone settles whether an
    // element lies under the pointer.
    bool HitTest(int, int) override { return hits; }
    int HandleEvent(const sGuiEvent* event) override
    {
        // Indexed by the event type, so the order must match the values of the GUI_ event
        // constants.
        static const char* kNames[] = {"enter", "leave", "move", "down", "up", "keydown", "keyup"};
        g_log.push_back(m_name + "." + kNames[event->type]);
        if (onEvent)
            onEvent();
        return 0;
    }
    std::function<void()> onUpdate;
    std::function<void()> onEvent;
    bool hits = true;

private:
    std::string m_name;
};

class GuiLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The old layout is kept for TearDown to put back, as the new one is a member and ends
        // with the fixture. Elements local to a test are destroyed earlier, while this layout is
        // still installed.
        previous = SetGuiLayout(&layout);
        g_log.clear();
    }
    void TearDown() override { SetGuiLayout(previous); }
    void Click(int x, int y) { HandleGuiMessage(nullptr, 513, 0, (y << 16) | x); }
    cGuiLayout layout;
    IGuiLayout* previous = nullptr;
};

TEST_F(GuiLayoutTest, ClickReachesEveryElementUnderThePointerFrontToBack)
{
    cRecordingElement back("back", {0, 0, 100, 100}, 1), front("front", {50, 50, 100, 100}, 2);
    ShowGuiElement(&back);
    ShowGuiElement(&front);
    g_log.clear();
    Click(60, 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"front.down", "back.down"}));
    g_log.clear();
    Click(10, 10);
    EXPECT_EQ(g_log, (std::vector<std::string>{"back.down"}));
}

TEST_F(GuiLayoutTest, ModalFrontTakesEveryMouseEventAndShieldsWhatIsBehind)
{
    cRecordingElement back("back", {0, 0, 100, 100}, 1), dialog("dialog", {200, 200, 10, 10}, 5),
        top("top", {0, 0, 100, 100}, 9);
    for (auto* e : {&back, &dialog, &top})
        ShowGuiElement(e);
    PushGuiElement(&dialog, GUI_LIST_MODAL);
    g_log.clear();
    Click(10, 10);  // outside the dialog: it still gets it first
    // The dialog comes first by its place on the modal list. After it, elements under the point
    // get the event only down to the dialog's depth of 5: top at 9 does, back at 1 does not.
    EXPECT_EQ(g_log, (std::vector<std::string>{"dialog.down", "top.down"}));
    g_log.clear();
    Click(205, 205);  // inside: the modal front is at the threshold and gets a second copy
    EXPECT_EQ(g_log, (std::vector<std::string>{"dialog.down", "dialog.down"}));
}

TEST_F(GuiLayoutTest, KeysGoToTheFocusFrontElseToElementsCoveringTheOrigin)
{
    cRecordingElement map("map", {0, 0, 800, 600}, 1), button("button", {10, 10, 5, 5}, 2),
        editor("editor", {300, 300, 10, 10}, 3);
    for (auto* e : {&map, &button, &editor})
        ShowGuiElement(e);
    g_log.clear();
    HandleGuiMessage(nullptr, 256, 0x41, 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"map.keydown"}));
    PushGuiElement(&editor, GUI_LIST_FOCUS);
    g_log.clear();
    HandleGuiMessage(nullptr, 257, 0x41, 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"editor.keyup"}));
}

TEST_F(GuiLayoutTest, HideDuringUpdateWaitsForTheWalkAndHidesOnce)
{
    cRecordingElement a("a", {}, 1), b("b", {}, 2);
    ShowGuiElement(&a);
    ShowGuiElement(&b);
    a.onUpdate = [&] { HideGuiElement(&a); ShowGuiElement(&a); };  // hidden and re-shown in one update
    g_log.clear();
    UpdateGuiElements(0.1f);
    // The hide is put off to the end of the walk, so b is updated first. The show made in between
    // is not logged and does not cancel the waiting hide, so a ends hidden.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update", "b.update", "a.hide"}));
    EXPECT_FALSE(IsGuiElementShown(&a));
    EXPECT_TRUE(IsGuiElementShown(&b));
}

TEST_F(GuiLayoutTest, HideAndShowInsideAnEventHandlerEndsShown)
{
    cRecordingElement a("a", {0, 0, 10, 10}, 1);
    ShowGuiElement(&a);
    // Outside the update walk the hide does not wait, so the show that follows it counts.
    a.onEvent = [&] { HideGuiElement(&a); ShowGuiElement(&a); };
    Click(1, 1);
    EXPECT_TRUE(IsGuiElementShown(&a));
}

TEST_F(GuiLayoutTest, HoverSendsLeaveAndEnterOnlyOnChange)
{
    cRecordingElement back("back", {0, 0, 100, 100}, 1), front("front", {50, 50, 100, 100}, 2);
    ShowGuiElement(&back);
    ShowGuiElement(&front);
    g_log.clear();
    HandleGuiMessage(nullptr, 512, 0, (10 << 16) | 10);
    HandleGuiMessage(nullptr, 512, 0, (20 << 16) | 20);
    HandleGuiMessage(nullptr, 512, 0, (60 << 16) | 60);
    // Only the frontmost element under the pointer is hovered, so back is left at 60, 60, yet it
    // still gets the move because it also covers that point.
    EXPECT_EQ(g_log, (std::vector<std::string>{"back.enter", "back.move", "back.move", "back.leave", "front.enter",
                                               "front.move", "back.move"}));
}

TEST_F(GuiLayoutTest, TheLayoutChangingUnderARestingPointerMovesTheHoverAtOnce)
{
    cRecordingElement back("back", {0, 0, 100, 100}, 1), front("front", {50, 50, 20, 20}, 2),
        dialog("dialog", {300, 300, 10, 10}, 5);
    ShowGuiElement(&back);
    HandleGuiMessage(nullptr, 512, 0, (60 << 16) | 60);  // the pointer comes to rest over "back"
    struct Step
    {
        std::function<void()> change;
        std::vector<std::string> log;
    };
    const Step steps[] = {
        {[&] { ShowGuiElement(&front); }, {"front.show", "back.leave", "front.enter"}},
        {[&] { HideGuiElement(&front); }, {"front.hide", "front.leave", "back.enter"}},
        // A modal front shields what is behind it from the pointer, and gives it back when it goes.
        {[&] { ShowGuiElement(&dialog); PushGuiElement(&dialog, GUI_LIST_MODAL); }, {"dialog.show", "back.leave"}},
        {[&] { PopGuiElement(&dialog, GUI_LIST_MODAL); }, {"back.enter"}},
    };
    for (const Step& step : steps) {
        g_log.clear();
        step.change();
        EXPECT_EQ(g_log, step.log);
    }
    HideGuiElement(&dialog);
}

TEST_F(GuiLayoutTest, ListsAreStacks)
{
    cRecordingElement a("a", {}, 1), b("b", {}, 2);
    EXPECT_EQ(PopGuiElement(&a, -1), 1);
    PushGuiElement(&a, GUI_LIST_FOCUS);
    PushGuiElement(&b, GUI_LIST_FOCUS);
    // Now a is on the list twice, and a pop takes one entry: first the front a goes, then b, which
    // brings the older a forward.
    PushGuiElement(&a, GUI_LIST_FOCUS);
    EXPECT_TRUE(IsGuiListFront(&a, GUI_LIST_FOCUS));
    EXPECT_EQ(PopGuiElement(&a, GUI_LIST_FOCUS), 0);
    EXPECT_TRUE(IsGuiListFront(&b, GUI_LIST_FOCUS));
    EXPECT_EQ(PopGuiElement(&b, -1), 0);
    EXPECT_TRUE(IsGuiListFront(&a, GUI_LIST_FOCUS));
}

TEST_F(GuiLayoutTest, LeavingTheLayoutOrBeingDestroyedDropsEveryReference)
{
    cRecordingElement cover("cover", {0, 0, 800, 600}, 10);
    ShowGuiElement(&cover);
    PushGuiElement(&cover, GUI_LIST_COVER);
    EXPECT_EQ(GetGuiCoverDepth(), 10.0f);
    // Hiding also takes the element off the cover list, without a pop.
    HideGuiElement(&cover);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_COVER), nullptr);
    {
        cRecordingElement hovered("hovered", {0, 0, 10, 10}, 1);
        ShowGuiElement(&hovered);
        PushGuiElement(&hovered, GUI_LIST_MODAL);
        UpdateGuiHover(1, 1);
        EXPECT_EQ(GetHoveredGuiElement(), &hovered);
    }
    // The element was destroyed without being hidden. Its destruction alone must clear the hover,
    // the modal entry and the place in the layout, or they would point to a dead object.
    EXPECT_EQ(GetHoveredGuiElement(), nullptr);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), nullptr);
    sGuiCursor cursor;
    EXPECT_EQ(layout.FirstFromFront(&cursor), nullptr);
}

TEST_F(GuiLayoutTest, RemovingDuringAWalkNeitherSkipsNorRepeats)
{
    cRecordingElement a("a", {}, 1), b("b", {}, 2), c("c", {}, 3);
    for (auto* e : {&a, &b, &c})
        layout.AddElement(e);
    sGuiCursor cursor;
    EXPECT_EQ(layout.FirstFromBack(&cursor), &a);
    // Removes the element the cursor stands on, and the walk must go on with b. The later removal
    // of c takes away the element still ahead, so the walk ends.
    layout.RemoveElement(&a);
    EXPECT_EQ(layout.NextFromBack(&cursor), &b);
    layout.RemoveElement(&c);
    EXPECT_EQ(layout.NextFromBack(&cursor), nullptr);
    EXPECT_EQ(layout.FirstFromFront(&cursor), &b);
    EXPECT_EQ(layout.NextFromFront(&cursor), nullptr);
}

TEST_F(GuiLayoutTest, AnElementDestroyedDuringTheUpdateWalkIsNotUpdated)
{
    cRecordingElement a("a", {}, 1);
    auto* b = new cRecordingElement("b", {}, 2);
    ShowGuiElement(&a);
    ShowGuiElement(b);
    // Being further back, a is updated first, so b is gone before its turn and the walk must not
    // call it.
    a.onUpdate = [&] { delete b; };
    g_log.clear();
    UpdateGuiElements(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update"}));
}

TEST_F(GuiLayoutTest, KeysWithoutAFocusGoToTheOriginWhateverTheEventCarries)
{
    cRecordingElement map("map", {0, 0, 10, 10}, 1), other("other", {40, 40, 10, 10}, 2);
    ShowGuiElement(&map);
    ShowGuiElement(&other);
    g_log.clear();
    // The point 45, 45 lies in other, but the key ignores it and goes to map, which covers 0, 0.
    PostGuiEvent(GUI_KEY_DOWN, 0x41, 45, 45, 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"map.keydown"}));
}

TEST(GuiLayoutWithoutALayout, EveryFunctionGivesOne)
{
    IGuiLayout* previous = SetGuiLayout(nullptr);
    cBaseGuiElement element;
    // Without a layout each call reports 1, the value PopGuiElement also gives when there is
    // nothing to take.
    EXPECT_EQ(ShowGuiElement(&element), 1);
    EXPECT_EQ(HideGuiElement(&element), 1);
    EXPECT_EQ(PushGuiElement(&element, GUI_LIST_FOCUS), 1);
    EXPECT_EQ(PopGuiElement(&element, -1), 1);
    EXPECT_EQ(UpdateGuiElements(0.1f), 1);
    SetGuiLayout(previous);
}
}
