/*
 * Runs the tutorial against a fake game and a small text table. A test logs game entries or lets
 * time pass, calls Frame so that the tutorial reads them, then looks at the popup text, the goal
 * popup, the sparkles or the changed level rules. Which row is shown depends on the current lesson
 * and on the marks of messages already shown. Popups and marks are shared through global
 * accessors, so tests close popups between steps and TearDown clears what is left.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Presentation/InfoPanels.h"
#include "Game/Presentation/ZarunPortrayal.h"
#include "Game/Presentation/ZarunTutorial.h"
#include "Graphics/ImageManager.h"
#include "PresentationFixture.h"

namespace
{
class ZarunTutorialTest : public cPresentationTest
{
protected:
    void SetUp() override
    {
        cPresentationTest::SetUp();
        // A row may carry a lesson's name as suffix: Intro_Roads stands in for Intro in the roads
        // lesson, and Goal_Storm for Goal in the storm lesson. The last column sends a row to the
        // goal popup or gives it a picture of the event's tile.
        WriteTable("Text/Tutorial.csv",
                   {
                       {"PreIntro", "Welcome", true},
                       {"Intro_Roads", "Connect the cities"},
                       {"Intro", "Explore the desert"},
                       {"FirstTurn", "Your first turn"},
                       {"Goal", "Connect every city"},
                       {"Goal_Storm", "Find the cairn", false, false, "goal"},
                       {"Turn05", "Five turns left"},
                       {"CityPop", "Cities grow"},
                       {"Cairn", "A cairn"},
                       {"InvalidMove", "Not there", false, true},
                       {"ExplorePhaseInactivity", "Try a glowing cell"},
                       {"GatherPhaseInactivity", "Gather your troops"},
                       {"BarbariansApproach", "They come"},
                       {"Battle", "They attack", true},
                       {"GatherTroops", "Click the cities"},
                       {"EarlyDefeat", "Too late", true},
                       {"Victory", "Well done"},
                       {"Defeat", "Try again"},
                       {"FindTreasureSword", "A sword"},
                       {"HasTreasure", "Search this city", false, false, "event"},
                       {"FirstCity", "Your first city", true},
                       {"RevealMountain", "Mountains"},
                       {"RevealMine", "A mine"},
                       {"AcquireTechBow", "Bows"},
                       {"AcquireTechSmallTrap", "Small traps"},
                       {"AcquireTechSword", "Swords"},
                   });
        GetGameGlobals().tutorial = &tutorial;
        tutorial.LoadTexts(nullptr);
        tutorial.SetMode(TUTORIAL_GAME);
        tutorial.AttachGame(&game);
        game.level->phase = PHASE_EXPLORE;
        Frame();  // the first frame of a tutorial game
        RegisterSizedModel(InternName("panel_small"), 120.0f, 40.0f);
        ResetInfoPanels();
    }
    void TearDown() override
    {
        // A message still waiting is brought up first, so that closing the popups removes it too
        // and it cannot appear in the next test.
        GetTutorialMessages().ShowPending();
        CloseAllPopups();
        ResetInfoPanels();
        cPresentationTest::TearDown();
    }

    // The default step is far below the idle delay, so plain calls do not bring up the inactivity
    // hint; tests of the hint pass long steps.
    void Frame(float dt = 0.1f) { tutorial.Update(dt); }
    // Covers the message popup only. A goal popup does not count as open here and has to be
    // checked through IsGuiElementShown.
    static const char* Shown() { return IsPopupOpen() ? GetMessagePopup().GetText() : ""; }
    static bool WasShown(const char* name) { return GetTutorialMessages().WasShown(name); }
    void City(int x, int y, float population = 0.0f)
    {
        game.Place(x, y, LANDMARK_CITY);
        // The tile's value holds the population of a city, which decides later whether a lesson is
        // won.
        game.Tile(x, y)->value = population;
    }
    // Reaches objects in the object database at once, such as the sparkles, while game.Log leaves
    // an entry that the tutorial reads on its next Frame.
    void Broadcast(const char* eventName)
    {
        sGameEventMessage message;
        message.type = GetZarunGameEventType();
        message.name = InternName(eventName);
        GetObjectDB()->BroadcastMessage(&message);
    }
    // Runs the objects long enough for fading sprites to go.
    static void RunObjects()
    {
        // Ten steps of 0.1 add up to one second of object time; the tutorial's own clock does not
        // move.
        for (int i = 0; i < 10; ++i)
            GetObjectDB()->UpdateObjects(0.1f);
        GetObjectDB()->PurgeObjects(nullptr);
    }

    cZarunTutorial tutorial;
};

// The step follows the mode: the lesson in a tutorial game, 13 for hints and 14 when off.
TEST_F(ZarunTutorialTest, StepsByModeAndLesson)
{
    EXPECT_EQ(tutorial.GetStep(), LESSON_ROADS);
    tutorial.SetMode(TUTORIAL_HINTS);
    EXPECT_EQ(tutorial.GetStep(), 13);
    tutorial.SetMode(TUTORIAL_OFF);
    EXPECT_EQ(tutorial.GetStep(), 14);
    EXPECT_EQ(tutorial.Update(0.1f), 1);
    // With the tutorial off, even a name without a row counts as done, so a caller waiting for a
    // message is not held up.
    EXPECT_TRUE(tutorial.IsMessageDone("Anything"));

    tutorial.SetMode(TUTORIAL_GAME);
    // The saved step alone changes nothing yet; Restart is what makes it the current lesson.
    tutorial.SetSavedStep(LESSON_GRADUATION);
    tutorial.Restart();
    EXPECT_EQ(tutorial.GetStep(), LESSON_GRADUATION);
    tutorial.AdvanceStep();
    EXPECT_EQ(tutorial.GetStep(), LESSON_HINTS);
    tutorial.AdvanceStep();
    EXPECT_EQ(tutorial.GetStep(), LESSON_HINTS) << "winning the hints lesson keeps it";
    EXPECT_STREQ(GetLessonName(LESSON_HINTS), "Hints");
    EXPECT_EQ(GetLessonName(LESSON_COUNT), nullptr);
}

// Lookup tries the row with the lesson's suffix first and falls back to the plain name. CityPop
// has no roads row, so its plain text is found.
TEST_F(ZarunTutorialTest, TheLessonsRowIsPreferredAndEitherMarkCounts)
{
    EXPECT_STREQ(FindTutorialMessage("Intro")->message, "Connect the cities");
    EXPECT_STREQ(FindTutorialMessage("CityPop")->message, "Cities grow");
    EXPECT_EQ(FindTutorialMessage("Nothing"), nullptr);
    EXPECT_FALSE(IsTutorialMessageDone("Intro"));
    // A mark on either the suffixed or the plain row makes the message done for the tutorial,
    // while the member function checks just the name it is given.
    GetTutorialMessages().SetShown("Intro_Roads", true);
    EXPECT_TRUE(IsTutorialMessageDone("Intro"));
    EXPECT_FALSE(tutorial.IsMessageDone("Intro")) << "the interface asks for exactly that name";
    GetTutorialMessages().SetShown("Intro_Roads", false);
    GetTutorialMessages().SetShown("Intro", true);
    EXPECT_TRUE(IsTutorialMessageDone("Intro"));
    // A result of 1 means nothing was shown, here because the message is already done and below
    // because no row exists.
    EXPECT_EQ(ShowTutorialMessageByName("Intro"), 1);
    EXPECT_EQ(ShowTutorialMessageByName("Nothing"), 1);
}

TEST_F(ZarunTutorialTest, TwoMessagesOfOneFrameShowOnSuccessiveFrames)
{
    // With Intro out of the way, FirstTurn and Goal both become due in the same frame.
    GetTutorialMessages().SetShown("Intro", true);
    Frame();
    EXPECT_STREQ(Shown(), "Your first turn");
    // Only an accepted message is marked. Since Goal was refused without a mark, it is still due
    // when the next frame runs.
    EXPECT_FALSE(WasShown("Goal")) << "refused while the first was pending";
    CloseAllPopups();
    Frame();
    EXPECT_STREQ(Shown(), "Connect every city");
}

TEST_F(ZarunTutorialTest, GoalRowsOpenTheGoalPopupAtOnce)
{
    // The storm lesson is needed because its row is the one marked "goal"; in the roads lesson the
    // plain Goal row would go to the message popup.
    tutorial.SetSavedStep(LESSON_STORM);
    tutorial.Restart();
    EXPECT_EQ(ShowTutorialMessageByName("Goal"), 0);
    EXPECT_TRUE(IsTutorialMessageDone("Goal"));
    EXPECT_FALSE(IsPopupOpen()) << "goal rows do not use the message popup";
    cModalPopup& goal = GetTutorialGoalPopup();
    ASSERT_TRUE(IsGuiElementShown(&goal));
    EXPECT_STREQ(goal.GetText(), "Find the cairn");
    EXPECT_EQ(goal.GetRequest().modal, 0);
    EXPECT_EQ(goal.GetRequest().font, InternName("Papyrus10"));
    EXPECT_FLOAT_EQ(goal.GetRequest().rect.x, 0.0f) << "at the left panel";
    // The goal stays beside the running game: it is not modal and must not pause play.
    EXPECT_EQ(game.pauseCount, 0);

    game.Log("StartGatherPhase", -1, -1, 1, 1);
    Frame();
    EXPECT_FALSE(IsGuiElementShown(&goal)) << "the gather phase closes it";
    // Opened directly, because Goal is marked as done by now and asking for it by name would be
    // turned down.
    ShowTutorialGoal(FindTutorialMessage("Goal"));
    game.Log("StartBarbarianAssault", 1, 1, 0, 30);
    Frame();
    EXPECT_FALSE(IsGuiElementShown(&goal)) << "the assault ends the gathering and its goal";
    CloseAllPopups();  // "They attack"
    ShowTutorialGoal(FindTutorialMessage("Goal"));
    game.Log("EndLevel");
    Frame();
    EXPECT_FALSE(IsGuiElementShown(&goal)) << "no goal stays into the level's results";
}

TEST_F(ZarunTutorialTest, BeginLevelSetsUpTheFirstLesson)
{
    // Seen from the cairn at (0, 0), the city at (8, 9) is farther than (5, 5) and (1, 1), so it
    // is the one given a population of 100.
    game.Place(0, 0, LANDMARK_CAIRN);
    City(1, 1);
    City(8, 9);
    City(5, 5);
    game.Log("BeginLevel", -1, -1, 1, 1);
    Frame();
    EXPECT_STREQ(Shown(), "Welcome");
    EXPECT_EQ(GetMessagePopup().GetRequest().picture, nullptr) << "no vizier_portrait image in this test";
    EXPECT_EQ(game.level->barbariansTotal, 75);
    EXPECT_EQ(game.level->barbariansLeft, 75);
    EXPECT_EQ(game.level->followers, 200);
    // The field is a bit mask. Comparing the whole value also proves that no other technology is
    // present.
    EXPECT_EQ(game.level->techs, 1 << TECH_HELMET);
    EXPECT_EQ(game.progress.scarabPower, 100);
    EXPECT_FLOAT_EQ(game.level->settings.gatherTroopsTime, 600.0f);
    EXPECT_FLOAT_EQ(game.Tile(8, 9)->value, 100.0f) << "the city farthest from the cairn";
    EXPECT_FLOAT_EQ(game.Tile(5, 5)->value, 0.0f);

    cInfoPanel& vizier = GetInfoPanel(2);
    EXPECT_EQ(vizier.GetSubject(), INFO_PANEL_VIZIER);
    EXPECT_EQ(vizier.GetPanelText(), "Click here for help");
    // The panel already offers the Intro text while the title card is still open and Intro itself
    // has not been shown.
    EXPECT_EQ(vizier.GetPopupText(), "Connect the cities");

    CloseAllPopups();
    Frame();
    EXPECT_STREQ(Shown(), "Connect the cities") << "Intro waited for the closed popup";
}

TEST_F(ZarunTutorialTest, LaterLessonsBendOtherRules)
{
    // Each game starts with 30 barbarians, 40 scarab power and 60 seconds, so a value that differs
    // from these was set by the lesson. The advisors lesson, for example, changes only the
    // candidate among these four.
    struct sCase
    {
        int lesson;
        int barbarians;
        int scarab;
        float gatherTime;
        int candidate;
    } cases[] = {
        {LESSON_FOLLOWERS, 30, 200, 60.0f, 0},
        {LESSON_ADVISORS, 30, 40, 60.0f, ADVISOR_ENGINEER},
        {LESSON_SCARAB_POWER, 120, 40, 0.9999f, 0},
        {LESSON_MULTI_HORDE, 101, 40, 60.0f, 0},
    };
    for (const sCase& c : cases) {
        // A new game for each case keeps the rules bent by one lesson out of the next one.
        cFakeGame fresh;
        fresh.level->barbariansTotal = 30;
        fresh.level->settings.gatherTroopsTime = 60.0f;
        fresh.progress.scarabPower = 40;
        GetGameGlobals().game = &fresh;
        tutorial.AttachGame(&fresh);
        tutorial.SetSavedStep(c.lesson);
        tutorial.Restart();
        fresh.Log("BeginLevel", -1, -1, 1, 1);
        Frame();
        EXPECT_EQ(fresh.level->barbariansTotal, c.barbarians) << c.lesson;
        EXPECT_EQ(fresh.progress.scarabPower, c.scarab) << c.lesson;
        EXPECT_FLOAT_EQ(fresh.level->settings.gatherTroopsTime, c.gatherTime) << c.lesson;
        EXPECT_EQ(fresh.level->advisorCandidate, c.candidate) << c.lesson;
        if (c.lesson == LESSON_MULTI_HORDE) {
            // The 101 barbarians of this case are one more than the threshold.
            EXPECT_EQ(fresh.level->settings.multiHordeThreshold, 100);
        }
        // The level's opening messages are cleared away here, or they would still be waiting when
        // the next lesson begins.
        GetTutorialMessages().ShowPending();
        CloseAllPopups();
        // The fresh game is destroyed at the end of this pass, so the tutorial must not stay
        // attached to it.
        tutorial.AttachGame(&game);
    }
    GetGameGlobals().game = &game;
}

TEST_F(ZarunTutorialTest, ConnectingEveryCityEndsTheFirstLessonsExploration)
{
    City(1, 1);
    City(3, 1);
    // Starting above zero makes the loss of the followers visible at the end.
    game.level->followers = 40;
    // The last number is the count of turns left; 5 selects the Turn05 row.
    game.Log("EndTurn", 1, 1, -1, 5);
    Frame();
    EXPECT_TRUE(game.requestedPhases.empty()) << "the cities are not connected yet";
    EXPECT_STREQ(Shown(), "Five turns left");

    // Joins the two cities in the connectivity data, the only thing that differs from the first
    // EndTurn apart from the turn count.
    game.level->connectivity.Union(3, 1, 1, 1);
    game.Log("EndTurn", 1, 1, -1, 4);
    Frame();
    // One request in total, so the first EndTurn added none and the second added exactly one.
    EXPECT_EQ(game.requestedPhases, std::vector<int>{-1});
    EXPECT_EQ(game.level->followers, 0);
}

TEST_F(ZarunTutorialTest, TheFirstLessonsRefillFollowersAndTurns)
{
    // Both values are low enough to be refilled at the end of a turn: followers go from 4 to 200
    // and turns from 3 to 85.
    game.level->followers = 4;
    game.level->turnsLeft = 3;
    game.Log("EndTurn", 1, 1, -1, 3);
    Frame();
    EXPECT_EQ(game.level->followers, 200);
    EXPECT_EQ(game.level->turnsLeft, 85);
}

TEST_F(ZarunTutorialTest, AnAcceptedTreasureMessageStopsTheReadingForTheFrame)
{
    City(2, 2);
    game.level->tileMap.AddCityItem(2, 2, ITEM_SWORD);
    game.Log("FindTreasure", 2, 2, 1, 1);
    // If this entry were read in the same frame, its message would be refused while the sword
    // message was pending, and the player would miss it. Leaving it in the log saves it for the
    // next frame.
    game.Log("EndTurn", 2, 2, -1, 5);
    Frame();
    EXPECT_STREQ(Shown(), "A sword");
    // The sword popup was not closed, so the second message replaces the text of the open one.
    Frame();
    EXPECT_STREQ(Shown(), "Five turns left") << "the EndTurn was read on the next frame";
}

TEST_F(ZarunTutorialTest, TechnologiesByIndex)
{
    // The numbers are technology indexes as logged. Indexes 10 and 42 must simply show nothing.
    struct sCase
    {
        int tech;
        const char* shown;
    } cases[] = {{0, "Bows"}, {2, "Small traps"}, {11, "Swords"}, {10, ""}, {42, ""}};
    for (const sCase& c : cases) {
        // Needed for the empty cases: the text of the previous technology would otherwise still be
        // on show and be compared with "".
        CloseAllPopups();
        game.Log("AcquireTech", -1, -1, c.tech, 0);
        Frame();
        EXPECT_STREQ(Shown(), c.shown) << c.tech;
    }
}

TEST_F(ZarunTutorialTest, RevealedTilesExplainThemselves)
{
    City(2, 2);
    game.Log("RevealTile", 2, 2);
    Frame();
    EXPECT_STREQ(Shown(), "Your first city");
    // The FirstCity row is flagged in the table, and that flag makes its popup modal.
    EXPECT_EQ(GetPopupModalState(), 1);
    CloseAllPopups();

    game.Tile(6, 6)->type = TILE_MOUNTAIN;
    game.Place(7, 7, LANDMARK_MINE);
    // This tile is both a mountain and a mine, and the mine has to win when it is explained.
    game.Tile(7, 7)->type = TILE_MOUNTAIN;
    game.Log("RevealTile", 6, 6);
    // Two reveals in one frame still give one message, and the mountain comes first. The mine
    // appears after the popup is closed and its tile is logged again.
    game.Log("RevealTile", 7, 7);
    Frame();
    EXPECT_STREQ(Shown(), "Mountains");
    CloseAllPopups();
    game.Log("RevealTile", 7, 7);
    Frame();
    EXPECT_STREQ(Shown(), "A mine");
}

TEST_F(ZarunTutorialTest, EventPicturesSnapTheEventsTile)
{
    tutorial.SetSavedStep(LESSON_TREASURES);
    tutorial.Restart();
    City(2, 2);
    game.level->tileMap.AddCityItem(2, 2, ITEM_SPEAR);
    game.Log("RevealTile", 2, 2);
    Frame();
    CloseAllPopups();  // "Your first city"
    // The first reveal was used up by the FirstCity message, so the same tile is revealed again to
    // reach the treasure text.
    game.Log("RevealTile", 2, 2);
    Frame();
    EXPECT_STREQ(Shown(), "Search this city");
    Image* picture = GetMessagePopup().GetRequest().picture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetName(), "Badge");
    EXPECT_EQ(GetLiveSparkleCount(), 4) << "the city sparkles until the next turn";
    // The sparkles wait for the game's own event. Time alone does not remove them, so the
    // broadcast comes before the objects are run.
    Broadcast("EndTurn");
    RunObjects();
    EXPECT_EQ(GetLiveSparkleCount(), 0);
    // Counts all objects and not just sparkles, so anything else left behind by the picture or the
    // hint would show up here.
    EXPECT_EQ(GetObjectDB()->GetObjectCount(), 0);
}

TEST_F(ZarunTutorialTest, AnIdlePlayerGetsAHintAndSparklesOnEveryPlayableCell)
{
    // Each marked cell gets four sparkles. The explore and road cells make 8, so the free cell
    // gets none.
    game.SetMoveType(2, 2, MOVE_EXPLORE);
    game.SetMoveType(3, 3, MOVE_BUILD_ROAD);
    game.SetMoveType(4, 4, MOVE_FREE);
    // After 14 seconds there is no hint, and after 15.5 there is one, so the delay lies between
    // the two.
    Frame(14.0f);
    EXPECT_FALSE(IsPopupOpen());
    Frame(1.5f);
    EXPECT_STREQ(Shown(), "Try a glowing cell");
    EXPECT_EQ(GetLiveSparkleCount(), 8);

    // Long enough for another hint, but the open popup holds it back.
    Frame(16.0f);
    EXPECT_EQ(GetLiveSparkleCount(), 8) << "no hint while the popup is open";
    CloseAllPopups();
    // The hint is already marked, so the lesson's Intro text comes up instead, and the eight
    // living sparkles are not doubled.
    Frame(16.0f);
    EXPECT_STREQ(Shown(), "Connect the cities") << "the hint was shown before, so Intro";
    EXPECT_EQ(GetLiveSparkleCount(), 8) << "none while sparkles are alive";

    // One second without an EndTurn must leave them in place; the same second after the broadcast
    // removes them.
    RunObjects();
    EXPECT_EQ(GetLiveSparkleCount(), 8) << "they wait for the game and the delay";
    Broadcast("EndTurn");
    RunObjects();
    EXPECT_EQ(GetLiveSparkleCount(), 0);
}

TEST_F(ZarunTutorialTest, EventsResetTheIdleClockAndPausesStopIt)
{
    game.SetMoveType(2, 2, MOVE_EXPLORE);
    Frame(10.0f);
    // Without the reset by this entry the clock would stand at 20 seconds after the next frame and
    // the hint would appear.
    game.Log("WinLevel");
    Frame(10.0f);
    EXPECT_FALSE(IsPopupOpen());
    game.Pause();
    Frame(10.0f);
    EXPECT_FALSE(IsPopupOpen());
    game.Resume();
    // The clock reads 6 here. Had the paused 10 seconds counted, or the time of the frame that
    // read WinLevel, it would be 16 and the hint would be up. The last frame then brings it to 16.
    Frame(6.0f);
    EXPECT_FALSE(IsPopupOpen()) << "the clock stood still while the game was paused";
    Frame(10.0f);
    EXPECT_STREQ(Shown(), "Try a glowing cell");
}

TEST_F(ZarunTutorialTest, InvalidMovesInTheEarlyLessons)
{
    game.SetMoveType(2, 2, MOVE_EXPLORE);
    game.Log("InvalidMove", 5, 5);
    Frame();
    EXPECT_STREQ(Shown(), "Not there");
    // The four sparkles belong to the playable cell at (2, 2); the cell of the invalid move is not
    // playable.
    EXPECT_EQ(GetLiveSparkleCount(), 4);
    // Clears the sparkles in the order they need: time for their delay, then the event, then time
    // to fade.
    RunObjects();
    Broadcast("EndTurn");
    RunObjects();
    CloseAllPopups();

    tutorial.SetSavedStep(LESSON_ADVISORS);
    tutorial.Restart();
    game.Log("InvalidMove", 5, 5);
    Frame();
    EXPECT_FALSE(IsPopupOpen()) << "from the advisors lesson on, only moves the game explains";
    // The cursor tells why the move is refused. The same log entry that was ignored a moment ago
    // now gets its message.
    game.tileCursor = CURSOR_EXHAUSTED_CITY;
    game.Log("InvalidMove", 5, 5);
    Frame();
    EXPECT_STREQ(Shown(), "Not there");
}

TEST_F(ZarunTutorialTest, AWonLessonAdvancesAndStartsANewSequence)
{
    // A city with population 3 wins the lesson at EndLevel; the lost lesson below uses 0.5.
    City(1, 1, 3.0f);
    GetTutorialMessages().SetShown("CityPop", true);
    game.Log("EndLevel");
    Frame();
    EXPECT_STREQ(Shown(), "Well done");
    EXPECT_EQ(tutorial.GetStep(), LESSON_STORM);
    // The step advances as soon as the win is read, but the saved step follows only when the next
    // Update notices the change.
    EXPECT_EQ(tutorial.GetSavedStep(), LESSON_ROADS);
    const int sequence = GetTutorialMessages().GetSequence();
    Frame();
    EXPECT_EQ(tutorial.GetSavedStep(), LESSON_STORM) << "saved when Update saw the new lesson";
    EXPECT_EQ(GetTutorialMessages().GetSequence(), sequence + 1);
    EXPECT_TRUE(WasShown("CityPop")) << "marks of the earlier lesson stay";
}

TEST_F(ZarunTutorialTest, ALessonCarriedOnAfterAWinShowsItsOwnTitleTextBattleAndWin)
{
    City(1, 1, 3.0f);
    // Marks the rows as the first lesson would have left them. The title card and the battle text
    // must still appear in the new lesson, although such marks are not erased by a win.
    for (const char* row : {"PreIntro", "Intro_Roads", "BarbariansApproach", "GatherTroops", "Battle"})
        GetTutorialMessages().SetShown(row, true);
    game.Log("EndLevel");
    Frame();
    EXPECT_STREQ(Shown(), "Well done");
    CloseAllPopups();
    Frame();  // the tutorial sees the next lesson
    ASSERT_EQ(tutorial.GetLesson(), LESSON_STORM);

    game.Log("BeginLevel", -1, -1, 1, 2);
    Frame();
    EXPECT_STREQ(Shown(), "Welcome") << "the title card";
    CloseAllPopups();
    Frame();
    // The storm lesson has no Intro row of its own, so the plain one is used, and the mark on
    // Intro_Roads does not hold it back.
    EXPECT_STREQ(Shown(), "Explore the desert") << "then the lesson's own text";
    game.Log("StartBarbarianAssault", 1, 1, 0, 75);
    Frame();
    EXPECT_STREQ(Shown(), "They attack");
    CloseAllPopups();
    // Victory was shown for the first lesson already, and has to be shown again for this one.
    game.Log("EndLevel");
    Frame();
    EXPECT_STREQ(Shown(), "Well done");
}

TEST_F(ZarunTutorialTest, ARetryKeepsTheTitleCardShownAndAStartFromTheMenuShowsItAgain)
{
    tutorial.SetSavedStep(LESSON_FIELDS);
    tutorial.Restart();
    Frame();
    game.Log("BeginLevel", -1, -1, 1, 1);
    Frame();
    EXPECT_STREQ(Shown(), "Welcome");
    CloseAllPopups();
    Frame();
    EXPECT_STREQ(Shown(), "Explore the desert");
    CloseAllPopups();

    // A ruin standing when the gather phase starts loses this lesson early.
    game.Place(3, 3, LANDMARK_RUIN);
    game.Log("StartGatherPhase", -1, -1, 1, 1);
    Frame();
    EXPECT_STREQ(Shown(), "Too late") << "lost before any EndLevel";
    CloseAllPopups();
    // The loss cleared the mark of Intro but not that of PreIntro, so the retry skips the title
    // card.
    game.Log("BeginLevel", -1, -1, 1, 2);
    Frame();
    EXPECT_STREQ(Shown(), "Explore the desert") << "the retry goes straight to the lesson's text";
    CloseAllPopups();

    // Unlike a retry, Restart makes the title card due again even though the lesson is the same.
    tutorial.Restart();
    game.Log("BeginLevel", -1, -1, 1, 1);
    Frame();
    EXPECT_STREQ(Shown(), "Welcome") << "a new game from the picker is a first attempt";
}

TEST_F(ZarunTutorialTest, ALostLessonForgetsItsMessages)
{
    City(1, 1, 0.5f);
    Frame();
    // Set by hand so that the check after the loss can prove the mark was erased, not merely never
    // made.
    GetTutorialMessages().SetShown("CityPop", true);
    game.Log("EndLevel");
    Frame();
    EXPECT_STREQ(Shown(), "Try again");
    EXPECT_EQ(tutorial.GetStep(), LESSON_ROADS);
    EXPECT_FALSE(WasShown("CityPop"));
    EXPECT_FALSE(WasShown("Defeat")) << "shown again at the next attempt";

    CloseAllPopups();
    // With the game already lost there is no further attempt to prepare for, so the same entry
    // gives no message.
    game.gameOverState = GAME_LOST;
    game.Log("EndLevel");
    Frame();
    EXPECT_FALSE(IsPopupOpen()) << "nothing once the game is over";
}

TEST_F(ZarunTutorialTest, ALessonLostAtTheGatherPhaseEndsTheLevelAtOnce)
{
    tutorial.SetSavedStep(LESSON_FIELDS);
    tutorial.Restart();
    // Set so that the test can see the candidate being withdrawn when the level ends.
    game.level->advisorCandidate = ADVISOR_SCOUT;
    game.Place(3, 3, LANDMARK_RUIN);
    ShowTutorialGoal(FindTutorialMessage("Goal"));
    game.Log("StartGatherPhase", -1, -1, 1, 1);
    Frame();
    EXPECT_STREQ(Shown(), "Too late");
    EXPECT_FALSE(IsGuiElementShown(&GetTutorialGoalPopup())) << "the lost level's goal goes with it";
    EXPECT_FLOAT_EQ(GetMessagePopup().GetRequest().rect.width, 320.0f);
    // The level counts as won although the lesson was lost, which lets play go on to another level
    // with the same lesson.
    EXPECT_EQ(game.level->outcome, OUTCOME_WON) << "the next level repeats the lesson";
    EXPECT_EQ(game.level->advisorCandidate, ADVISOR_NONE);
    // The tutorial asks for the end of the level itself; no EndLevel entry is logged here.
    EXPECT_EQ(game.requestedPhases, std::vector<int>{PHASE_LEVEL_OVER});
}

TEST_F(ZarunTutorialTest, TheGatherPhaseOfAGoodLesson)
{
    tutorial.SetSavedStep(LESSON_SCARAB_POWER);
    tutorial.Restart();
    game.level->phase = PHASE_GATHER_TROOPS;
    game.Log("StartGatherPhase", -1, -1, 1, 1);
    Frame();
    EXPECT_STREQ(Shown(), "They come");
    // The point (-1, -1) names no tile, so the move starts the clock without touching the board.
    EXPECT_EQ(game.tilesPlayed, (std::vector<sPoint>{{-1, -1}})) << "the scarab lesson starts the clock at once";
    EXPECT_EQ(GetInfoPanel(2).GetPopupText(), "They come");

    // Raised to 600 first, so the 10 seconds checked below can only come from reading
    // ReceiveTroops.
    game.level->settings.gatherTroopsTime = 600.0f;
    game.Log("ReceiveTroops", 1, 1, 40, 400);
    Frame();
    EXPECT_FLOAT_EQ(game.level->settings.gatherTroopsTime, 10.0f);
    CloseAllPopups();
    Frame();
    EXPECT_STREQ(Shown(), "Click the cities");
}
} // namespace
