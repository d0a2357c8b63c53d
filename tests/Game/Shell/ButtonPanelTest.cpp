/*
 * Checks how a panel of buttons is built from a constant layout table, shown, drawn, clicked,
 * updated and released. The fixture registers models of known size before a test calls Build, so
 * the expected rectangles follow from table and model sizes by plain arithmetic. Panel callbacks
 * land as strings in one list, which lets a test compare both their content and their order.
 * TearDown releases the panel before the shell beneath it goes away.
 */
#include "Game/ButtonPanel.h"
#include "Gui/RecordingCanvas.h"
#include "ShellFixture.h"

namespace
{
// The numbers are x, y, width and height of the slot. A model smaller than its slot is centred in
// it, and the leading flag decides whether the button starts visible.
const sButtonDesc kButtons[] = {
    {true, 100, 100, 0, 40, {"b0", "b0", "b0", "b0"}},
    {true, 200, 100, 50, 40, {"b1", "b1", "b1", "b1"}},
    {false, 300, 100, 0, 40, {"b2", "b2", "b2", "b2"}},
    {true, 400, 100, 0, 40, {"b3", "b3", "b3", "b3"}},
};

// The tint is alpha first, so this is half-transparent red. The overlay has its own flag, false
// here, and is placed by the last two numbers.
const sButtonPanelLayout kLayout = {"panel_back", true, {0.5f, 1.0f, 0.0f, 0.0f}, 4, kButtons,
                                    "panel_title", false, {1.0f, 1.0f, 1.0f, 1.0f}, 400.0f, 38.5f};

class cPanelListener : public IButtonPanelListener
{
public:
    int OnButtonClicked(IButtonPanel*, int index) override
    {
        calls.push_back("click " + std::to_string(index));
        return 0;
    }
    // std::to_string writes six decimals, so a tick of 0.25 is logged as "update 0.250000".
    void OnUpdate(IButtonPanel*, float dt) override { calls.push_back("update " + std::to_string(dt)); }
    void OnDraw(IButtonPanel*) override { calls.push_back("draw"); }
    void OnEnter(IButtonPanel*) override { calls.push_back("enter"); }
    // One list for the four callbacks, so that a missing, extra or misplaced call shows in a
    // single comparison.
    std::vector<std::string> calls;
};

class ButtonPanelTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Smaller than the slots (30 by 20 against a slot height of 40), so centring moves the
        // buttons by amounts the tests can see.
        AddModels({"b0", "b1", "b2", "b3"}, 30.0f, 20.0f);
        RegisterSizedModel("panel_back", 800.0f, 600.0f);
        RegisterSizedModel("panel_title", 300.0f, 64.0f);
    }
    void TearDown() override
    {
        // Also runs after the test that never calls Build, so Release has to accept a panel that
        // was not built.
        panel.Release();
        ShellFixture::TearDown();
    }

    cPanelListener listener;
    // Declared after the listener whose address it receives, so the listener is constructed first
    // and destroyed last.
    cButtonPanel panel{&kLayout, &listener};
};

TEST_F(ButtonPanelTest, BuildSetsUpTheButtonsFromTheTableAndTheBackgroundAtTheTopLeft)
{
    panel.Build();
    sFloatRect bounds;
    panel.GetBackgroundElement()->GetRect(&bounds);
    // The layout table holds no background size; 800 by 600 comes from the registered model.
    EXPECT_EQ(bounds.width, 800.0f);
    EXPECT_EQ(bounds.height, 600.0f);
    EXPECT_EQ(panel.GetBackgroundElement()->GetDepth(), 0.0f);
    // Centred on the slot: width 0 makes x the centre.
    EXPECT_EQ(panel.GetButton(0)->GetButtonRect().x, 85.0f);
    // The slot is 50 wide and the model 30: 200 + (50 - 30) / 2 = 210.
    EXPECT_EQ(panel.GetButton(1)->GetButtonRect().x, 210.0f);
    // The same rule downwards: 100 + (40 - 20) / 2 = 110.
    EXPECT_EQ(panel.GetButton(1)->GetButtonRect().y, 110.0f);
    EXPECT_FALSE(panel.GetButton(2)->IsVisible());
    EXPECT_EQ(panel.GetButton(3)->GetBaseDepth(), 50.0f);
}

TEST_F(ButtonPanelTest, EnterShowsEverythingAndTellsTheListenerLeaveHidesItAgain)
{
    panel.Build();
    panel.Enter();
    EXPECT_TRUE(IsShown(panel.GetBackgroundElement()));
    // Button 2 is included although its table flag makes IsVisible false after Build; Enter shows
    // it like the others.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(IsShown(panel.GetButton(i)));
    EXPECT_EQ(listener.calls, std::vector<std::string>{"enter"});
    panel.Leave();
    // Carries out pending removals first, since an element still waiting to be removed could count
    // as shown.
    FlushGuiRemovals();
    EXPECT_FALSE(IsShown(panel.GetBackgroundElement()));
    EXPECT_FALSE(IsShown(panel.GetButton(3)));
    // Still only the "enter" entry: leaving makes no callback.
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(ButtonPanelTest, AClickReachesTheListenerWithTheButtonsTableIndex)
{
    panel.Build();
    panel.Enter();
    // Moves button 0 to another depth than button 3, so an index taken from the depth order
    // instead of the table would be noticed.
    panel.GetButton(0)->SetBaseDepth(90.0f);
    Click(panel.GetButton(3));
    Click(panel.GetButton(0));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"enter", "click 3", "click 0"}));
}

TEST_F(ButtonPanelTest, DrawsTheTintedBackgroundThenTheOverlayAtItsOffsetThenTellsTheListener)
{
    panel.Build();
    // Drawing the element alone must produce background, overlay and callback, because the layout
    // draws elements, not the panel.
    panel.GetBackgroundElement()->Draw();
    cSizedModel* back = Model("panel_back");
    cSizedModel* title = Model("panel_title");
    ASSERT_EQ(back->draws.size(), 1u);
    // Models are drawn at their centre: half of 800 by 600 from a rectangle at the origin.
    EXPECT_EQ(back->draws[0].x, 400.0f);
    EXPECT_EQ(back->draws[0].y, 300.0f);
    EXPECT_EQ(back->draws[0].state.color, (sColorARGB{0.5f, 1.0f, 0.0f, 0.0f}));
    ASSERT_EQ(title->draws.size(), 1u);
    EXPECT_EQ(title->draws[0].x, 400.0f);
    EXPECT_EQ(title->draws[0].y, 38.5f);
    EXPECT_EQ(title->draws[0].state.color, sGraphicsModelState().color);  // not tinted
    EXPECT_EQ(listener.calls, std::vector<std::string>{"draw"});

    const sFloatRect moved{-200.0f, 0.0f, 800.0f, 600.0f};
    panel.GetBackgroundElement()->SetRect(&moved);
    panel.Draw();
    // The overlay offset counts from the left edge of the background: -200 + 400 = 200. The
    // background centre lands on the same value.
    EXPECT_EQ(title->draws[1].x, 200.0f);
    EXPECT_EQ(back->draws[1].x, 200.0f);
}

TEST_F(ButtonPanelTest, UpdatePassesTheTickToTheListener)
{
    panel.Update(0.25f);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"update 0.250000"});
}

TEST_F(ButtonPanelTest, EnabledAndLatchedSettersTreatTheOtherModeAsTheirOwn)
{
    panel.Build();
    struct sCase
    {
        int startMode;
        bool latchCall;  // else SetButtonEnabled
        bool value;
        int result;
        int endMode;
    };
    // Result 1 means that nothing had to change, and only SetButtonEnabled gives it. A latched
    // button counts as enabled, so enabling it returns 1 and keeps the latch. SetButtonLatched
    // returns 0 even when the latch is already set, and clearing the latch of a disabled button
    // enables it.
    const sCase cases[] = {
        {BUTTON_ENABLED, false, false, 0, BUTTON_DISABLED},
        {BUTTON_DISABLED, false, false, 1, BUTTON_DISABLED},
        {BUTTON_DISABLED, false, true, 0, BUTTON_ENABLED},
        {BUTTON_LATCHED, false, true, 1, BUTTON_LATCHED},
        {BUTTON_LATCHED, false, false, 0, BUTTON_DISABLED},
        {BUTTON_DISABLED, true, false, 0, BUTTON_ENABLED},
        {BUTTON_ENABLED, true, true, 0, BUTTON_LATCHED},
        {BUTTON_LATCHED, true, true, 0, BUTTON_LATCHED},
    };
    for (const sCase& c : cases) {
        panel.GetButton(1)->SetMode(c.startMode);
        const int result = c.latchCall ? panel.SetButtonLatched(1, c.value) : panel.SetButtonEnabled(1, c.value);
        EXPECT_EQ(result, c.result) << c.startMode << " " << c.latchCall << " " << c.value;
        EXPECT_EQ(panel.GetButton(1)->GetMode(), c.endMode) << c.startMode << " " << c.latchCall << " " << c.value;
        EXPECT_EQ(panel.IsButtonEnabled(1), c.endMode != BUTTON_DISABLED);
        EXPECT_EQ(panel.IsButtonLatched(1), c.endMode == BUTTON_LATCHED);
    }
}

TEST_F(ButtonPanelTest, LatchingInvalidatesTheBackground)
{
    panel.Build();
    // Building may itself mark the background dirty, so the flag is cleared before the calls under
    // test.
    panel.GetBackgroundElement()->ClearDirty();
    panel.SetButtonLatched(2, false);
    EXPECT_FALSE(panel.GetBackgroundElement()->IsDirty());
    panel.SetButtonLatched(2, true);
    EXPECT_TRUE(panel.GetBackgroundElement()->IsDirty());
}

TEST_F(ButtonPanelTest, AMissingBackgroundIsOneTintedPixelAndAPanelWithoutButtonsStillWorks)
{
    // No button table, no overlay and no listener: the null pointers must survive Build, Enter,
    // Draw and Leave.
    const sButtonPanelLayout bare = {"no_such_back", true, {1.0f, 0.0f, 1.0f, 0.0f}, 0, nullptr,
                                     nullptr, false, {}, 0.0f, 0.0f};
    cButtonPanel empty(&bare, nullptr);
    empty.Build();
    sFloatRect bounds;
    empty.GetBackgroundElement()->GetRect(&bounds);
    EXPECT_EQ(bounds.width, 1.0f);
    EXPECT_EQ(bounds.height, 1.0f);
    empty.Enter();
    EXPECT_TRUE(IsShown(empty.GetBackgroundElement()));
    {
        cRecordingCanvas canvas;
        EXPECT_EQ(empty.GetBackgroundElement()->Draw(), 0);
        // Exactly one call, the fill: without an overlay name nothing else is drawn.
        ASSERT_EQ(canvas.calls.size(), 1u);
        EXPECT_EQ(canvas.calls[0].op, "fill");
        EXPECT_EQ(canvas.calls[0].rect, (sRect{0, 0, 1, 1}));
        // The layout colour is alpha first and the canvas colour alpha last, so {1, 0, 1, 0}
        // arrives as {0, 1, 0, 1}.
        EXPECT_EQ(canvas.calls[0].params.color, (sColorRGBA{0.0f, 1.0f, 0.0f, 1.0f}));
    }
    empty.Leave();
    FlushGuiRemovals();
    EXPECT_FALSE(IsShown(empty.GetBackgroundElement()));
    // TearDown only releases the member panel, so this local one is released here.
    empty.Release();
}

TEST_F(ButtonPanelTest, ReleaseDropsModelsAndButtonsAndBuildMayFollowAgain)
{
    panel.Build();
    EXPECT_TRUE(panel.IsBuilt());
    panel.Release();
    EXPECT_FALSE(panel.IsBuilt());
    EXPECT_EQ(panel.GetBackgroundModel(), nullptr);
    // The second Build is undone by the Release in TearDown.
    panel.Build();
    EXPECT_TRUE(panel.IsBuilt());
}
} // namespace
