/*
 * Runs the game screen's mode and its map element against the fixture's fakes, and checks what
 * arrives at the game, the renderer and the recorded system calls. Input comes in by three routes:
 * posted events pass through the GUI layout, Key and OnMouseMove call the element directly, and
 * Hold changes the polled key state. The element turns these into played tiles, free moves, a
 * selected cell and a cursor, depending on the level's phase, the last move and the move types on
 * offer. SetUp leaves the level exploring with its last move at (4, 4), and the expected cells are
 * counted from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Presentation/GameMode.h"
#include "Game/Presentation/GameSpeedPanel.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Presentation/InfoPanels.h"
#include "Game/Rules/IZarunStats.h"
#include "Platform/WindowMessages.h"
#include "PresentationFixture.h"

namespace
{
// Writes its name into a log shared with the other fakes, so that the order of updates can be
// compared; the remaining overrides do nothing. The log must be set before the first Update, which
// writes through the pointer without a test.
class cOrderedStats : public IZarunStats
{
public:
    int Update(float) override
    {
        calls->push_back("stats");
        return 0;
    }
    void Clear() override {}
    void AttachGame(IZarunGame*) override {}
    int GetGameStat(const char*) const override { return 0; }
    int GetLevelStat(const char*) const override { return 0; }
    void SetGameStat(const char*, int) override {}
    void SetLevelStat(const char*, int) override {}

    std::vector<std::string>* calls = nullptr;
};

// Installed for every test of the fixture, also those that update the mode without keeping a log,
// so a null log means that nothing is recorded.
class cOrderedTutorial : public cFakeTutorial
{
public:
    int Update(float) override
    {
        if (calls)
            calls->push_back("tutorial");
        return 0;
    }

    std::vector<std::string>* calls = nullptr;
};

class cEffectsSound : public cRecordingGameSound
{
public:
    int StopEffects() override
    {
        ++effectsStopped;
        return 0;
    }
    int effectsStopped = 0;
};

class GameModeTest : public cPresentationTest
{
protected:
    void SetUp() override
    {
        cPresentationTest::SetUp();
        GetGameGlobals().tutorial = &tutorial;
        GetGameGlobals().sound = &sound;
        // The 60 by 50 size matters: the menu button's rectangle is worked out from it.
        RegisterSizedModel(InternName("menu_button_up"), 60.0f, 50.0f);
        mode.Init();
        ResetInfoPanels();
        // Posted events reach the map element because it is shown here; the tests do this without
        // calling Enter, which has further effects.
        ShowGuiElement(&gui());
        game.level->phase = PHASE_EXPLORE;
        // Enter and Space play this cell, arrows step from it, and a keyboard selection starts on
        // it.
        game.level->lastMove = {4, 4};
    }
    void TearDown() override
    {
        // Going back to play returns a pause the speed panel may still hold, while the mode and
        // the game are both still there.
        SetVCRSpeed(VCR_PLAY);
        mode.Shutdown();
        cPresentationTest::TearDown();
    }

    cGameMode::cGameGui& gui() { return mode.GetGameGui(); }
    // A point 5 pixels inside the cell's left edge. With the map starting at 200 and cells of 40
    // pixels, cell 3 gives 200 + 120 + 5 = 325.
    static int Px(int cell) { return static_cast<int>(cFakeRenderer::kMapX + cFakeRenderer::kCell * cell + 5.0f); }
    static int Py(int cell) { return static_cast<int>(cFakeRenderer::kMapY + cFakeRenderer::kCell * cell + 5.0f); }
    // Changes the polled state and sends no key event, while Key sends the event and leaves the
    // polled state alone. A test of Shift may need both, since the two are looked at in different
    // places.
    static void Hold(int virtualKey, bool held) { Platform::SetAsyncKeyDown(virtualKey, held); }
    void Key(int virtualKey) { gui().OnKey(virtualKey); }

    cGameMode mode;
    cOrderedTutorial tutorial;
    cEffectsSound sound;
};

TEST_F(GameModeTest, ClicksOnTheMapPlayTheCellAndShiftMakesAFreeMove)
{
    PostGuiEvent(GUI_BUTTON_DOWN, 0, Px(3), Py(2), 1);
    ASSERT_EQ(game.tilesPlayed.size(), 1u);
    EXPECT_EQ(game.tilesPlayed[0], (sPoint{3, 2}));

    // Shift is held around the one click and let go after it, so that the clicks below count as
    // plain ones.
    Hold(VK_SHIFT, true);
    PostGuiEvent(GUI_BUTTON_DOWN, 1, Px(7), Py(9), 1);
    ASSERT_EQ(game.freeMoves.size(), 1u);
    EXPECT_EQ(game.freeMoves[0], (sPoint{7, 9}));
    Hold(VK_SHIFT, false);

    PostGuiEvent(GUI_BUTTON_DOWN, 0, 50, 10, 1);   // the HUD
    // The map begins at x = 200, so 199 is the last pixel outside it. Both counts must stay at
    // one: a click off the map is neither a play nor a free move.
    PostGuiEvent(GUI_BUTTON_DOWN, 0, 199, 100, 1);  // just left of the map
    EXPECT_EQ(game.tilesPlayed.size(), 1u);
    EXPECT_EQ(game.freeMoves.size(), 1u);
}

// The phase comes first and the move on offer second. Cell (3, 3) offers a road throughout, yet
// its cursor differs between exploring, the assault and the end of the level, while (1, 1) offers
// nothing and gets a cursor of its own.
TEST_F(GameModeTest, TheCursorFollowsThePhaseAndTheMoveOnOffer)
{
    game.SetMoveType(3, 3, MOVE_BUILD_ROAD);
    game.SetMoveType(5, 5, MOVE_SEND_TROOPS);
    struct sCase
    {
        int phase;
        int x;
        int y;
        int cursor;
    } cases[] = {
        {PHASE_EXPLORE, Px(3), Py(3), 158},      {PHASE_EXPLORE, Px(1), Py(1), 32648},
        {PHASE_GATHER_TROOPS, Px(5), Py(5), 153}, {PHASE_LEVEL_START, 50, 10, 32512},
        {PHASE_ASSAULT, Px(3), Py(3), 32650},    {PHASE_OBELISK_BATTLE, 50, 10, 32650},
        {PHASE_LEVEL_END, Px(3), Py(3), 32512},  {PHASE_LEVEL_OVER, Px(3), Py(3), 32512},
    };
    for (const sCase& c : cases) {
        game.level->phase = c.phase;
        // Emptied for each row, because the comparison is with the whole list: one mouse move must
        // set exactly one cursor.
        StandInCalls().cursors.clear();
        gui().OnMouseMove(c.x, c.y);
        EXPECT_EQ(StandInCalls().cursors, std::vector<int>{c.cursor}) << c.phase << " at " << c.x << ", " << c.y;
    }
}

// Selecting a cell and setting the cursor are separate steps. With a modal element open the mouse
// move still selects but sets no cursor, and the arrow comes from the next Update.
TEST_F(GameModeTest, UnderAModalElementOrWhilePausedTheCursorStaysTheArrow)
{
    game.SetMoveType(3, 3, MOVE_BUILD_ROAD);
    cBaseGuiElement dialog;
    PushGuiElement(&dialog, GUI_LIST_MODAL);
    gui().OnMouseMove(Px(3), Py(3));
    EXPECT_TRUE(StandInCalls().cursors.empty());
    EXPECT_EQ(gui().GetSelection(), (sPoint{3, 3})) << "the selection still follows";
    gui().Update(0.1f);
    EXPECT_EQ(StandInCalls().cursors, std::vector<int>{32512});
    PopGuiElement(&dialog, GUI_LIST_MODAL);

    StandInCalls().cursors.clear();
    // While paused, the mouse move and the update together set the arrow just once.
    game.Pause();
    gui().OnMouseMove(Px(3), Py(4));
    gui().Update(0.1f);
    EXPECT_EQ(StandInCalls().cursors, std::vector<int>{32512});
}

TEST_F(GameModeTest, TabPlaysARandomTileWhenAllowed)
{
    game.SetMoveType(1, 0, MOVE_EXPLORE);
    game.SetMoveType(2, 0, MOVE_FREE);
    game.SetMoveType(5, 1, MOVE_BUILD_ROAD);
    game.SetMoveType(0, 2, MOVE_USE_LANDMARK);
    // Three tiles qualify, since the free move does not count: (1, 0), (5, 1) and (0, 2) in row
    // order. The n-th replaces the choice when n times its draw is below 1: the first is taken
    // anyway, 2 x 0.4 = 0.8 replaces it, 3 x 0.9 = 2.7 does not.
    random.Queue({0.9f, 0.4f, 0.9f});
    Key(VK_TAB);
    ASSERT_EQ(game.tilesPlayed.size(), 1u);
    EXPECT_EQ(game.tilesPlayed[0], (sPoint{5, 1})) << "the second of three replaced the first, the third stayed out";
    EXPECT_EQ(random.draws, 3);

    Hold(VK_MENU, true);
    Key(VK_TAB);
    Hold(VK_MENU, false);
    EXPECT_EQ(game.tilesPlayed.size(), 1u) << "Alt+Tab is the window system's";

    game.level->phase = PHASE_GATHER_TROOPS;
    game.level->settings.gatherTroopsTime = 10.0f;
    Key(VK_TAB);
    EXPECT_EQ(game.tilesPlayed.size(), 1u) << "not before the gather clock runs below 10";
    // The limit is strict: exactly 10 seconds still refuses, 9.5 plays. Only the count is
    // compared, as the queued draws are used up by now.
    game.level->settings.gatherTroopsTime = 9.5f;
    Key(VK_TAB);
    EXPECT_EQ(game.tilesPlayed.size(), 2u);
}

// A free move is no candidate for the random choice, so the choice stays at (-1, -1). That cell is
// still handed to the game, which therefore has to cope with a cell off the map.
TEST_F(GameModeTest, TabWithNothingToPlayAsksForTheRefusedTile)
{
    game.SetMoveType(2, 2, MOVE_FREE);
    Key(VK_TAB);
    ASSERT_EQ(game.tilesPlayed.size(), 1u);
    EXPECT_EQ(game.tilesPlayed[0], (sPoint{-1, -1}));
}

TEST_F(GameModeTest, EnterSpaceAndEscape)
{
    Key(VK_RETURN);
    Key(VK_SPACE);
    EXPECT_EQ(game.tilesPlayed, (std::vector<sPoint>{{4, 4}, {4, 4}}));
    Key(VK_ESCAPE);
    EXPECT_EQ(StandInCalls().popupMenus, 1);
    // The menu button and Escape lead to the same popup menu.
    mode.OnClick(&mode.GetMenuButton());
    EXPECT_EQ(StandInCalls().popupMenus, 2);
    Key('Q');
    EXPECT_EQ(game.tilesPlayed.size(), 2u);
}

// Both arrows are counted from the last move (4, 4), not from each other: the fake game records a
// free move without changing the last move, so Left gives (3, 4) and Down gives (4, 5).
TEST_F(GameModeTest, ArrowsPlayTheNeighbourFreeMoveFirst)
{
    Key(VK_LEFT);
    Key(VK_DOWN);
    EXPECT_EQ(game.freeMoves, (std::vector<sPoint>{{3, 4}, {4, 5}}));
    EXPECT_TRUE(game.tilesPlayed.empty());
    game.freeMoveResult = -1;
    Key(VK_UP);
    EXPECT_EQ(game.tilesPlayed, (std::vector<sPoint>{{4, 3}})) << "a refused free move becomes a play";
}

// A city counts if it lies ahead in the arrow's direction, and the lowest cost wins: the squared
// distance along the arrow plus 20 times the squared distance across it. For Up, (5, 0) costs 16 +
// 20 = 36 and (6, 3) costs 1 + 80 = 81, so the farther but straighter city is taken. The city at
// (4, 4), where the last move was made, is never a target.
TEST_F(GameModeTest, ArrowsJumpBetweenCitiesWhileGathering)
{
    game.level->phase = PHASE_GATHER_TROOPS;
    for (sPoint city : {sPoint{4, 4}, sPoint{9, 5}, sPoint{7, 4}, sPoint{5, 0}, sPoint{6, 3}})
        game.Place(city.x, city.y, LANDMARK_CITY);
    struct sCase
    {
        int key;
        std::vector<sPoint> expected;
    } cases[] = {
        {VK_RIGHT, {{7, 4}}},  // cost 9 beats (6, 3) at 4 + 20 and (9, 5) at 25 + 20
        {VK_UP, {{5, 0}}},     // 16 + 20 beats (6, 3) at 1 + 20 x 4
        {VK_LEFT, {}},         // nothing lies to the left
        {VK_DOWN, {{9, 5}}},
    };
    for (const sCase& c : cases) {
        game.freeMoves.clear();
        Key(c.key);
        EXPECT_EQ(game.freeMoves, c.expected) << c.key;
    }
    EXPECT_TRUE(game.tilesPlayed.empty());
}

// The Shift key event starts the selection at the last move, and arrows then move the selection
// without touching the game. Update polls Shift and makes the free move once the key is up, so
// releasing it needs no event.
TEST_F(GameModeTest, ShiftSelectsWithTheArrowsAndReleasingItMakesTheFreeMove)
{
    Hold(VK_SHIFT, true);
    Key(VK_SHIFT);
    EXPECT_TRUE(gui().IsKeyboardSelecting());
    EXPECT_EQ(gui().GetSelection(), (sPoint{4, 4}));
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_UP);
    EXPECT_EQ(gui().GetSelection(), (sPoint{6, 3}));
    gui().OnMouseMove(Px(0), Py(0));
    EXPECT_EQ(gui().GetSelection(), (sPoint{6, 3})) << "the mouse does not move a keyboard selection";
    gui().Update(0.1f);
    EXPECT_TRUE(game.freeMoves.empty()) << "Shift is still held";

    Hold(VK_SHIFT, false);
    // The last move now equals the selected cell, and the release still makes its free move there.
    game.level->lastMove = {6, 3};
    gui().Update(0.1f);
    EXPECT_EQ(game.freeMoves, (std::vector<sPoint>{{6, 3}}));
    EXPECT_FALSE(gui().IsKeyboardSelecting());
    EXPECT_TRUE(game.tilesPlayed.empty());
}

// From the corner (0, 9) both arrows point off the map and leave the selection where it is. Shift
// is not held in the polled state, but no Update runs that would end the selection.
TEST_F(GameModeTest, AKeyboardSelectionStaysOnTheMap)
{
    game.level->lastMove = {0, 9};
    Key(VK_SHIFT);
    Key(VK_LEFT);
    Key(VK_DOWN);
    EXPECT_EQ(gui().GetSelection(), (sPoint{0, 9}));
}

// Each Draw shows one of three models for the selected cell: potent where a move is on offer,
// illegal where there is none, free on a revealed tile. The model is drawn at the cell's centre,
// which for cell 2 is 2 x 40 + 20 = 100 pixels from the map's corner.
TEST_F(GameModeTest, TheReticuleMarksTheSelectedCell)
{
    cSizedModel* illegal = RegisterSizedModel(InternName("reticule_illegal"), 40.0f, 40.0f);
    cSizedModel* free = RegisterSizedModel(InternName("reticule_free"), 40.0f, 40.0f);
    cSizedModel* potent = RegisterSizedModel(InternName("reticule_potent"), 40.0f, 40.0f);
    game.SetMoveType(2, 2, MOVE_EXPLORE);
    gui().OnMouseMove(Px(2), Py(2));
    gui().Draw();
    ASSERT_EQ(potent->draws.size(), 1u);
    EXPECT_FLOAT_EQ(potent->draws[0].x, 200.0f + 100.0f);
    EXPECT_FLOAT_EQ(potent->draws[0].y, 40.0f + 100.0f);

    gui().OnMouseMove(Px(1), Py(1));
    gui().Draw();
    EXPECT_EQ(illegal->draws.size(), 1u);

    // The keyboard selection below starts at the last move, which is this tile.
    game.RevealTile(4, 4);
    Key(VK_SHIFT);
    gui().Draw();
    EXPECT_EQ(free->draws.size(), 1u) << "a revealed tile under a keyboard selection";

    // In these phases, and in the pause after them, no reticule is drawn, so the total stays at
    // the three draws made so far.
    for (int phase : {PHASE_LEVEL_START, PHASE_ASSAULT, PHASE_LEVEL_END}) {
        game.level->phase = phase;
        gui().Draw();
    }
    game.level->phase = PHASE_EXPLORE;
    game.Pause();
    gui().Draw();
    EXPECT_EQ(illegal->draws.size() + free->draws.size() + potent->draws.size(), 3u);

    game.Resume();
    // This has to come before the mouse move: during a keyboard selection the mouse would leave
    // (4, 4) selected and its reticule visible.
    gui().Update(0.0f);  // Shift is up: the keyboard selection ends
    gui().OnMouseMove(50, 10);  // off the map
    gui().Draw();
    EXPECT_EQ(illegal->draws.size() + free->draws.size() + potent->draws.size(), 3u);
}

TEST_F(GameModeTest, KeysReachTheGameGuiThroughTheLayout)
{
    PostGuiEvent(GUI_KEY_DOWN, VK_RETURN, 0, 0, 1);
    EXPECT_EQ(game.tilesPlayed.size(), 1u);
}

// All five fakes append to the same list, so one comparison checks both that each is updated once
// and in which order.
TEST_F(GameModeTest, UpdateDrivesTheServicesInOrder)
{
    std::vector<std::string> calls;
    cOrderedStats stats;
    stats.calls = &calls;
    GetGameGlobals().stats = &stats;
    game.calls = &calls;
    portrayal.calls = &calls;
    renderer.calls = &calls;
    tutorial.calls = &calls;
    mode.Update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"game", "stats", "portrayal", "renderer", "tutorial"}));
    EXPECT_EQ(StandInCalls().idleResets, 1);
}

// Visibility is worked out again in each Update from the phase and the tutorial mode, so even an
// update of zero seconds brings the panel in line.
TEST_F(GameModeTest, TheSpeedPanelShowsOnlyInTheBattlePhasesOutsideTheTutorial)
{
    struct sCase
    {
        int phase;
        int tutorialMode;
        bool shown;
    } cases[] = {
        {PHASE_EXPLORE, TUTORIAL_OFF, false},     {PHASE_NEXT_HORDE, TUTORIAL_OFF, true},
        {PHASE_OBELISK_BATTLE, TUTORIAL_OFF, true}, {PHASE_LEVEL_END, TUTORIAL_OFF, false},
        {PHASE_BATTLE, TUTORIAL_GAME, false},
    };
    for (const sCase& c : cases) {
        game.level->phase = c.phase;
        tutorial.mode = c.tutorialMode;
        mode.Update(0.0f);
        EXPECT_EQ(GetVCR().IsShown(), c.shown) << c.phase << " " << c.tutorialMode;
    }

    game.level->phase = PHASE_BATTLE;
    tutorial.mode = TUTORIAL_OFF;
    mode.Update(0.0f);
    // The panel takes one pause on the game. When the phase change hides the panel, that pause
    // must be returned, or the player would have no button left to resume with.
    SetVCRSpeed(VCR_PAUSE);
    EXPECT_EQ(game.pauseCount, 1);
    game.level->phase = PHASE_LEVEL_END;
    mode.Update(0.0f);
    EXPECT_EQ(game.pauseCount, 0) << "leaving the battle phases while paused resumes the game";
    EXPECT_EQ(GetVCR().GetSpeed(), VCR_PLAY);
}

TEST_F(GameModeTest, EnterAndLeaveTheGameScreen)
{
    // The globals and the game count pauses separately. Both start at 2 to show that Enter sets
    // them to zero instead of taking one off.
    GetGameGlobals().pauseCount = 2;
    game.pauseCount = 2;
    tutorial.mode = TUTORIAL_GAME;
    mode.Enter();
    EXPECT_EQ(GetGameGlobals().pauseCount, 0);
    EXPECT_EQ(game.pauseCount, 0);
    EXPECT_TRUE(IsGuiElementShown(&mode.GetMenuButton()));
    EXPECT_TRUE(IsGuiElementShown(&GetInfoPanel(0)));
    EXPECT_EQ(renderer.layersShown, 1);
    EXPECT_EQ(StandInCalls().quitDialogKinds, std::vector<int>{1});
    EXPECT_EQ(StandInCalls().pendingStories, 1);

    cBaseGuiElement stray;
    ShowGuiElement(&stray);
    // An open popup holds one pause on the game, so Leave has to close it for the count to return
    // to zero.
    ShowPopup(sPopupRequest("modal"));
    EXPECT_EQ(game.pauseCount, 1);
    mode.Leave();
    EXPECT_FALSE(IsGuiElementShown(&gui()));
    EXPECT_FALSE(IsGuiElementShown(&stray)) << "every element leaves with the game screen";
    EXPECT_FALSE(IsPopupOpen());
    EXPECT_EQ(game.pauseCount, 0);
    EXPECT_EQ(renderer.layersHidden, 1);
    EXPECT_EQ(sound.effectsStopped, 1);
    EXPECT_EQ(StandInCalls().cursors.back(), 32512);
    EXPECT_EQ(StandInCalls().quitDialogKinds.back(), 2);

    tutorial.mode = TUTORIAL_OFF;
    // The quit dialog's kind follows the tutorial mode: 1 on entering with the tutorial, 2 after
    // leaving, 0 here with the tutorial off.
    mode.Resume();
    EXPECT_EQ(StandInCalls().quitDialogKinds.back(), 0);
    EXPECT_EQ(StandInCalls().pendingStories, 1) << "a resumed game tells no story";
}

// The rectangle is given by its top left corner: the centre (115.5, 573) less half of the 60 by 50
// model.
TEST_F(GameModeTest, TheMenuButtonStandsInItsRectangle)
{
    const sFloatRect& rect = mode.GetMenuButton().GetButtonRect();
    EXPECT_FLOAT_EQ(rect.x, 115.5f - 30.0f);
    EXPECT_FLOAT_EQ(rect.y, 573.0f - 25.0f);
    EXPECT_FLOAT_EQ(mode.GetMenuButton().GetBaseDepth(), 26.0f);
    EXPECT_FLOAT_EQ(gui().GetDepth(), 9.0f);
}
} // namespace
