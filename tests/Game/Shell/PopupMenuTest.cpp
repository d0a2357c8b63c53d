/*
 * Drives the popup menu with made-up GUI events and checks what reaches the layout, the pause
 * count, the sound service and the app modes. The fixture points the global services at its own
 * recording game, options panel and bare main menu, so an entry's effect shows in an object the
 * test can read. Events go straight to the menu's handler and pending removals are flushed after
 * each one, so a test may ask at once whether the menu is still shown. The menu itself comes from
 * GetPopupMenu and is not owned here, so TearDown has to take it out of the fixture's layout.
 */
#include "Engine/AppMode.h"
#include "Game/ButtonPanel.h"
#include "Game/OptionsPanel.h"
#include "Game/PopupMenu.h"
#include "Gui/RecordingCanvas.h"
#include "ShellFixture.h"
#include "ShellGame.h"

namespace
{
// Counts calls to Open, so that a test can tell that the Options entry was followed without
// building a real panel.
class cOpenedOptions : public IOptionsPanel
{
public:
    int Initialize() override { return 0; }
    int Release() override { return 0; }
    int Open() override
    {
        ++opened;
        return 0;
    }
    int opened = 0;
};

class PopupMenuTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Ten pixels a character and 20 a row: every position and width expected below is worked
        // out from these two numbers.
        AddFont("Papyrus14", 10, 20);
        GetGameGlobals().game = &game;
        GetGameGlobals().optionsPanel = &options;
        GetGameGlobals().mainMenu = &mainMenu;
    }
    // Undoes things in reverse: the menu and its confirmation leave the layout and the app modes
    // are exited while the fixture's game, panels and layout still exist. The base TearDown comes
    // last because it puts back the previous layout and services.
    void TearDown() override
    {
        HideGuiElement(menu);
        HideGuiElement(menu->GetConfirmation());
        menu->GetConfirmation()->Release();
        ExitAllAppModes();
        ShellFixture::TearDown();
    }
    void Send(int type, int x, int y, int code = 0)
    {
        // The last field is the button number: 1 for a press or a release, 0 for moves and keys.
        // The code carries the key, as in 27 for Escape.
        const sGuiEvent event{type, code, x, y, type == GUI_BUTTON_DOWN || type == GUI_BUTTON_UP ? 1 : 0};
        menu->HandleEvent(&event);
        FlushGuiRemovals();
    }
    // A point inside the entry's row.
    std::pair<int, int> PointOf(int entry)
    {
        const sFloatRect& rect = menu->GetEntryRect(entry);
        // The rect's x is where the text starts, 20 pixels inside the hit area, so it is a hit as
        // it stands. One pixel is added to y to stay clear of the row's upper edge.
        return {static_cast<int>(rect.x), static_cast<int>(rect.y + 1)};
    }
    // The move comes first so that the entry is hovered before the press, as with a real mouse.
    void ClickEntry(int entry)
    {
        const auto [x, y] = PointOf(entry);
        Send(GUI_MOUSE_MOVE, x, y);
        Send(GUI_BUTTON_DOWN, x, y);
        Send(GUI_BUTTON_UP, x, y);
    }

    cPopupMenu* menu = GetPopupMenu();
    cRecordingGame game;
    cOpenedOptions options;
    cButtonPanel mainMenu{&kBareLayout, nullptr};
};

TEST_F(PopupMenuTest, EntriesAreListedFromTheBottomUpWithTheHitAreaMovedLeft)
{
    OpenPopupMenu();
    // "Resume Game", the widest, is 110 pixels: the menu is 130 wide and five rows of 20 high.
    sFloatRect bounds;
    menu->GetRect(&bounds);
    EXPECT_EQ(bounds.x, 450.0f);
    EXPECT_EQ(bounds.y, 230.0f);
    EXPECT_EQ(bounds.width, 130.0f);
    EXPECT_EQ(bounds.height, 100.0f);
    EXPECT_EQ(menu->GetDepth(), 60.0f);
    // Entry 0 is the bottom row, so an entry's y is 230 + (4 - entry) * 20: 230 for entry 4 and
    // 310 for entry 0.
    const sFloatRect& top = menu->GetEntryRect(4);  // "Main Menu"
    EXPECT_EQ(top.x, 470.0f);
    EXPECT_EQ(top.y, 230.0f);
    EXPECT_EQ(top.width, 150.0f);
    EXPECT_EQ(menu->GetEntryRect(0).y, 310.0f);  // "Resume Game"

    struct sCase
    {
        int x, y, entry;
    };
    // The hit area is the entry's rect moved 20 pixels left: x from 450 up to but not including
    // 600, though the menu's own bounds end at 580. Rows are half open too: y 249 is still entry
    // 4, 250 is entry 3, and 330 lies below the last row.
    const sCase cases[] = {{450, 230, 4}, {449, 230, -1}, {599, 249, 4}, {600, 240, -1}, {460, 250, 3},
                           {460, 329, 0}, {460, 330, -1}};
    for (const sCase& c : cases)
        EXPECT_EQ(menu->HitTestEntry(c.x, c.y), c.entry) << c.x << "," << c.y;
}

TEST_F(PopupMenuTest, TheOpenMenuHoldsOnePauseAndTakesTheInputAndEscapeReleasesIt)
{
    OpenPopupMenu();
    EXPECT_TRUE(IsGamePaused());
    // The count is checked as well as the flag, since a second pause taken on opening would leave
    // the game paused after one close.
    EXPECT_EQ(GetGameGlobals().pauseCount, 1);
    EXPECT_TRUE(game.IsPaused());
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), menu);
    EXPECT_EQ(layout.GetListFront(GUI_LIST_FOCUS), menu);
    Send(GUI_KEY_DOWN, 0, 0, 27);
    EXPECT_FALSE(IsShown(menu));
    EXPECT_FALSE(IsGamePaused());
    EXPECT_FALSE(game.IsPaused());
    EXPECT_EQ(layout.GetListFront(GUI_LIST_MODAL), nullptr);
}

TEST_F(PopupMenuTest, EnterSpaceAndAClickOutsideCloseTheMenu)
{
    for (int key : {13, 32}) {
        OpenPopupMenu();
        Send(GUI_KEY_DOWN, 0, 0, key);
        EXPECT_FALSE(IsShown(menu)) << key;
    }
    OpenPopupMenu();
    Send(GUI_BUTTON_DOWN, 100, 100);
    EXPECT_FALSE(IsShown(menu));
    EXPECT_EQ(GetGameGlobals().pauseCount, 0);
}

TEST_F(PopupMenuTest, MuteActsOnlyWhenPressedAndReleasedOnIt)
{
    OpenPopupMenu();
    const auto [x, y] = PointOf(3);
    Send(GUI_BUTTON_DOWN, x, y);
    EXPECT_TRUE(menu->IsPressed());
    // The pointer leaves the menu with the button held, so the release lands on no entry: nothing
    // is muted and the menu stays open.
    Send(GUI_MOUSE_MOVE, 700, 500);
    Send(GUI_BUTTON_UP, 700, 500);
    EXPECT_FALSE(sound.muted);
    EXPECT_TRUE(IsShown(menu));

    ClickEntry(3);
    EXPECT_TRUE(sound.muted);
    EXPECT_FALSE(IsShown(menu));
    // Open again: the entry is marked and unmutes.
    OpenPopupMenu();
    // The second click goes through the same entry, which now has to unmute because the sound is
    // already muted.
    ClickEntry(3);
    EXPECT_FALSE(sound.muted);
    EXPECT_EQ(GetGameGlobals().pauseCount, 0);
}

TEST_F(PopupMenuTest, TheMarkStandsBesideMuteWhileTheSoundIsMuted)
{
    sound.muted = true;
    OpenPopupMenu();
    cRecordingCanvas canvas;
    menu->Draw();
    std::vector<std::string> texts;
    for (const auto& call : canvas.calls)
        texts.push_back(call.text);
    // Texts are drawn in entry order, from the bottom row up. The mark is a call of its own right
    // after "Mute", which makes it call 4 and moves "Main Menu" to call 5.
    EXPECT_EQ(texts, (std::vector<std::string>{"Resume Game", "Quit", "Options", "Mute", "x", "Main Menu"}));
    EXPECT_EQ(canvas.calls[4].x, 470.0f - 16.0f);
    EXPECT_EQ(canvas.calls[0].x, 470.0f);
    EXPECT_EQ(canvas.calls[0].params.color, (sColorRGBA{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(PopupMenuTest, TheHoveredEntryIsDrawnInTheHoverOrPressedColour)
{
    OpenPopupMenu();
    const auto [x, y] = PointOf(2);
    Send(GUI_MOUSE_MOVE, x, y);
    EXPECT_EQ(menu->GetHoveredEntry(), 2);
    {
        cRecordingCanvas canvas;
        menu->Draw();
        // With the sound on there is no mark among the calls, so call 2 is entry 2, "Options".
        EXPECT_EQ(canvas.calls[2].params.color, (sColorRGBA{100.0f / 255.0f, 0.0f, 1.0f, 1.0f}));
    }
    Send(GUI_BUTTON_DOWN, x, y);
    cRecordingCanvas canvas;
    menu->Draw();
    EXPECT_EQ(canvas.calls[2].params.color, (sColorRGBA{2.0f / 255.0f, 170.0f / 255.0f, 240.0f / 255.0f, 1.0f}));
}

TEST_F(PopupMenuTest, OptionsResumeAndQuitCloseTheMenu)
{
    OpenPopupMenu();
    ClickEntry(2);
    EXPECT_EQ(options.opened, 1);
    EXPECT_FALSE(IsShown(menu));
    for (int entry : {0, 1}) {
        OpenPopupMenu();
        ClickEntry(entry);
        EXPECT_FALSE(IsShown(menu)) << entry;
    }
    EXPECT_EQ(GetGameGlobals().pauseCount, 0);
}

TEST_F(PopupMenuTest, MainMenuAsksFirstAndLeaveReturnsToTheMainMenu)
{
    OpenPopupMenu();
    ClickEntry(4);
    cOkDialog* confirmation = menu->GetConfirmation();
    EXPECT_TRUE(IsShown(menu));
    EXPECT_TRUE(IsShown(confirmation));
    EXPECT_STREQ(confirmation->GetDesc().buttonLabels[1], "Keep Playing");
    Click(confirmation->GetButton(0));
    EXPECT_FALSE(IsShown(menu));
    EXPECT_FALSE(IsShown(confirmation));
    EXPECT_EQ(GetGameGlobals().pauseCount, 0);
    // The switch to the main menu is only asked for by the click; the current mode is read after
    // the modes have been updated.
    UpdateAppModes(0.0f);
    EXPECT_EQ(GetCurrentAppMode(), &mainMenu);
}

TEST_F(PopupMenuTest, KeepPlayingOrEscapeInTheConfirmationOnlyClosesTheMenu)
{
    // Both ways out run in one test, so the second round also shows that menu and confirmation can
    // be opened again after being closed.
    for (const bool escape : {false, true}) {
        OpenPopupMenu();
        ClickEntry(4);
        cOkDialog* confirmation = menu->GetConfirmation();
        if (escape)
            PressKey(confirmation, 27);
        else
            Click(confirmation->GetButton(1));
        EXPECT_FALSE(IsShown(menu)) << escape;
        UpdateAppModes(0.0f);
        EXPECT_EQ(GetCurrentAppMode(), nullptr) << escape;
    }
    EXPECT_EQ(GetGameGlobals().pauseCount, 0);
}
} // namespace
