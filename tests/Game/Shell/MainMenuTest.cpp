/*
 * Drives the main menu through a simulated shell: a button is clicked, time is advanced in ticks,
 * and the menu's state is then compared with what a player should see. The fixture registers the
 * images and fonts the menu measures, points the game globals at recording fakes and creates the
 * user "Pharaoh". Most tests prepare that user's progress or an autosave first, then call
 * BuildAndEnter, because the menu takes its button states from them on entry. Slides, story
 * screens and mode changes complete only as time passes, so checks before and after a Run look at
 * different stages of one action.
 */
#include <fstream>

#include "Engine/AppMode.h"
#include "Game/MainMenu.h"
#include "Game/Presentation/GameMode.h"
#include "Game/Rules/ZarunStats.h"
#include "Game/StoryScreens.h"
#include "Game/UserProfile.h"
#include "Gui/RecordingCanvas.h"
#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "ShellFixture.h"
#include "ShellGame.h"

namespace
{
// Takes the place of the gameplay mode. Its address is what tests compare with GetCurrentAppMode
// to see that a new or continued game took over from the menu.
class cFakeGameMode : public IZarunGameMode
{
public:
    int Update(float) override { return 0; }
    int Draw() override { return 0; }
    void Enter() override { ++entered; }
    void Leave() override {}
    int Init() override { return 0; }
    int Shutdown() override { return 0; }
    int entered = 0;
};

// Base names of the menu's button pictures. SetUp registers three cells for each, ":0" to ":2",
// and no fourth for the disabled state, which is why a disabled button has to reuse its normal
// picture.
const char* const kMenuImages[] = {"button_classic", "button_campaign", "button_high_scores", "button_options",
                                   "button_quit", "button_tutorial", "button_easy", "button_normal",
                                   "button_hard", "button_insane", "button_back"};

class MainMenuTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Characters 10 wide and 20 high make text widths easy to compute, which the wrapping
        // check of the hover description relies on.
        for (const char* font : {"Papyrus14", "Papyrus18", "Abaddon27"})
            AddFont(font, 10, 20);
        // Wider than the 800 pixel screen, so the resting panel hangs 262 pixels over the left
        // edge.
        AddImage("main_menu", 1062, 600);
        for (const char* image : kMenuImages)
            for (const char* cell : {":0", ":1", ":2"})
                RegisterSizedModel((std::string(image) + cell).c_str(), 100.0f, 60.0f);
        // Eleven tutorial lessons and eight campaign scenarios, each with four state pictures. The
        // lesson number is padded to two digits and the scenario number is not, as in
        // "tutorial03_up" and "campaign3_up".
        for (int i = 0; i < 11; ++i)
            for (const char* state : {"_up", "_over", "_down", "_disabled"}) {
                char name[32];
                std::snprintf(name, sizeof(name), "tutorial%02d%s", i, state);
                RegisterSizedModel(name, 50.0f, 50.0f);
                if (i < 8) {
                    std::snprintf(name, sizeof(name), "campaign%d%s", i, state);
                    RegisterSizedModel(name, 100.0f, 50.0f);
                }
            }
        // The globals hold plain pointers to fixture members, and they are set here so that they
        // are in place before a test builds the menu.
        GetGameGlobals().game = &game;
        GetGameGlobals().tutorial = &tutorial;
        GetGameGlobals().gameMode = &gameMode;
        GetGameGlobals().currentUserName = "Pharaoh";
        ASSERT_EQ(CreateUser("Pharaoh", nullptr), 0);
        SelectObjectDB(1);
    }
    void TearDown() override
    {
        // The modes are left while the menu and the fake game mode still exist, since the mode
        // system refers to both by pointer.
        ExitAllAppModes();
        // Null in a test that never called BuildAndEnter, such as the one that calls StartGame
        // directly.
        if (menu) {
            menu->Leave();
            menu->Release();
        }
        ClearObjectDBs();
        // The pending story is global state; left set, it would carry over into the next test.
        SetStoryPending(0);
        ShellFixture::TearDown();
    }
    // Makes the menu the current mode. The transition is only requested at first and takes effect
    // in UpdateAppModes, which gets zero seconds so that no slide has advanced when the test
    // begins. Progress unlocked after this call needs RefreshButtons to show.
    void BuildAndEnter()
    {
        menu = std::make_unique<cMainMenu>();
        GetGameGlobals().mainMenu = menu.get();
        menu->Build();
        RequestAppModeTransition(MODE_TRANSITION_REPLACE, menu.get());
        UpdateAppModes(0.0f);
    }
    // Game ticks: the GUI, then the modes with their objects.
    void Run(float seconds)
    {
        // Ticks last a tenth of a second. Adding 0.5 rounds to the nearest count, so 0.3 seconds
        // gives 3 ticks even if the float product falls slightly short of 3.
        for (int tick = static_cast<int>(seconds * 10.0f + 0.5f); tick > 0; --tick) {
            UpdateGuiElements(0.1f);
            UpdateAppModes(0.1f);
            // Drops the objects deleted during the tick, so that SparklesAt does not count
            // sparkles that are already finished.
            GetObjectDB()->PurgeObjects(nullptr);
        }
    }
    void Press(int index) { Click(menu->GetButton(index)); }
    // The modes of the five game type buttons. They are consecutive from MENU_TUTORIAL, and the
    // offset is the game type itself: 0 is the tutorial, 1 easy, 2 normal, 3 hard.
    std::vector<int> GameTypeModes()
    {
        std::vector<int> modes;
        for (int t = 0; t < 5; ++t)
            modes.push_back(menu->GetButton(MENU_TUTORIAL + t)->GetMode());
        return modes;
    }
    // Writes three raw bytes, since unsigned char goes into the stream as a character and not as
    // digits. The level counts from zero: level 2, type 2 and one glyph are later shown as "Level
    // 3", "Normal" and "One Glyph Earned".
    void WriteAutosave(GameKind kind, unsigned char level, unsigned char gameType, unsigned char glyphs)
    {
        std::ofstream file(GetAutosavePath("Pharaoh", kind), std::ios::binary);
        file << level << gameType << glyphs;
    }
    // Counts the sparkle objects placed on a button by walking the object database until it
    // returns id 0.
    int SparklesAt(int button)
    {
        const sFloatRect& rect = menu->GetButton(button)->GetButtonRect();
        int count = 0;
        int id = 0;
        int cursor = 0;
        IObjectDB* database = GetObjectDB();
        for (database->FirstObjectId(&id, &cursor); id != 0; database->NextObjectId(&id, &cursor)) {
            cObjectRef object(id);
            cObjectPosition* position = object ? GetPositionComponent(object.Get()) : nullptr;
            // The position must equal the button's centre exactly. For the resting Classic button,
            // 100 by 60 with its corner at (607, 85.5), that is (657, 115.5).
            if (object->GetAgent(InternName("sparkle")) && position &&
                position->State().x == rect.x + rect.width / 2 && position->State().y == rect.y + rect.height / 2)
                ++count;
        }
        return count;
    }

    cRecordingGame game;
    cShellTutorial tutorial;
    cFakeGameMode gameMode;
    // Declared last and therefore destroyed first, before the game, tutorial and mode that the
    // globals point to.
    std::unique_ptr<cMainMenu> menu;
};

TEST_F(MainMenuTest, EnteringPutsTheWidePanelAtRestWithOnlyItsRightPartOnTheScreen)
{
    BuildAndEnter();
    EXPECT_EQ(GetMainMenu(), menu.get());
    EXPECT_EQ(menu->GetPanelWidth(), 1062.0f);
    // The panel's right edge lines up with the screen's: 800 - 1062 = -262.
    EXPECT_EQ(menu->GetPosition().x, 800.0f - 1062.0f);
    EXPECT_EQ(menu->GetSlideKind(), SLIDE_REST);
    EXPECT_EQ(sound.music, std::vector<std::string>{"music_intro"});
    const sFloatRect& classic = menu->GetButton(MENU_CLASSIC)->GetButtonRect();
    // The button is centred on the point (919, 115.5) of the panel. The resting offset of -262
    // moves its centre to x = 657, and half its height of 60 puts its top at 85.5.
    EXPECT_EQ(classic.x + classic.width / 2, 844.0f + 75.0f - 262.0f);
    EXPECT_EQ(classic.y, 68.0f + 47.5f - 30.0f);
    EXPECT_EQ(menu->GetBackgroundElement()->GetDepth(), 1.0f);
    EXPECT_EQ(menu->GetButton(MENU_QUIT)->GetBaseDepth(), 5.0f);
    Run(0.1f);
    EXPECT_TRUE(IsShown(menu->GetButton(MENU_SELECT_USER)));
}

TEST_F(MainMenuTest, DisabledButtonsShowTheirNormalPictureDimmedButTheTutorialShowsNothing)
{
    BuildAndEnter();
    cButton* hard = menu->GetButton(MENU_TUTORIAL + 3);
    EXPECT_EQ(hard->GetModel(3), hard->GetModel(0));
    // Alpha comes first, so the picture keeps its colours at a quarter of its opacity.
    EXPECT_EQ(hard->ModelState(3).color, (sColorARGB{0.25f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(menu->GetButton(MENU_TUTORIAL)->GetModel(3), nullptr);
}

TEST_F(MainMenuTest, TheGameTypeButtonsFollowTheUnlockedClassicGames)
{
    GetUserProgress()->Unlock(0, 2);  // tutorial, easy and normal open
    GetUserProgress()->Unlock(0, 1);
    BuildAndEnter();
    // Easy was unlocked after normal, yet normal is selected: the highest open type counts, not
    // the latest one.
    EXPECT_EQ(menu->GetSelectedGameType(), 2);
    EXPECT_EQ(GameTypeModes(), (std::vector<int>{BUTTON_ENABLED, BUTTON_ENABLED, BUTTON_LATCHED, BUTTON_DISABLED,
                                                  BUTTON_DISABLED}));
    // The first argument of Unlock is 0 for classic games and a scenario number from 1 for the
    // campaign. No scenario is open here, so the campaign button stays disabled.
    EXPECT_EQ(menu->GetButton(MENU_CAMPAIGN)->GetMode(), BUTTON_DISABLED);
    // Choosing another type moves the latch: easy becomes latched and normal drops back to
    // enabled.
    Press(MENU_TUTORIAL + 1);
    EXPECT_EQ(menu->GetSelectedGameType(), 1);
    EXPECT_EQ(GameTypeModes(), (std::vector<int>{BUTTON_ENABLED, BUTTON_LATCHED, BUTTON_ENABLED, BUTTON_DISABLED,
                                                  BUTTON_DISABLED}));
}

TEST_F(MainMenuTest, ANewPlayersClassicButtonPlaysTheIntroThenStartsTheTutorial)
{
    BuildAndEnter();
    EXPECT_EQ(SparklesAt(MENU_CLASSIC), 1);  // the tutorial was never played
    Press(MENU_CLASSIC);
    EXPECT_TRUE(IsStoryPending());
    EXPECT_EQ(menu->GetSelectedGameType(), 0);
    EXPECT_EQ(tutorial.savedStep, 0);
    // The click only leaves the story pending. The game itself starts during the Run below, once
    // the intro has had its time.
    EXPECT_TRUE(game.newGames.empty());
    Run(1.5f);
    ASSERT_EQ(game.newGames.size(), 1u);
    EXPECT_EQ(game.newGames[0].gameType, 0);
    EXPECT_EQ(game.newGames[0].variantName, nullptr);
    EXPECT_EQ(tutorial.mode, TUTORIAL_GAME);
    // Searched for rather than compared as a whole, because the tutorial may record other calls
    // around the restart.
    EXPECT_NE(std::find(tutorial.calls.begin(), tutorial.calls.end(), "restart"), tutorial.calls.end());
    EXPECT_TRUE(GetUserProgress()->IsVariantUnlocked(0, 1));  // easy is open now
    EXPECT_EQ(GetCurrentAppMode(), &gameMode);
}

TEST_F(MainMenuTest, WithoutAnAutosaveTheClassicButtonSlidesTheDifficultyParchmentIn)
{
    GetUserProgress()->Unlock(0, 1);
    BuildAndEnter();
    // With easy unlocked the selected type is 1, so the click asks for a difficulty instead of
    // starting the tutorial.
    Press(MENU_CLASSIC);
    EXPECT_EQ(GetGameKind(), GAME_KIND_CLASSIC);
    cParchment* difficulty = menu->GetDifficultyParchment();
    ASSERT_EQ(menu->GetCurrentParchment(), difficulty);
    EXPECT_EQ(menu->GetSlideKind(), SLIDE_PARCHMENT);
    // One pixel below the 600 pixel high screen, where the parchment starts its slide.
    EXPECT_EQ(difficulty->GetY(), 601.0f);
    EXPECT_EQ(difficulty->GetText(), "Choose a difficulty level, then press Start Game.");
    Run(0.5f);
    EXPECT_GT(difficulty->GetY(), 600.0f);  // waits half a second below the screen
    Run(0.6f);
    EXPECT_EQ(difficulty->GetY(), difficulty->GetRestY());
    // The panel has slid from -262 to 0, bringing its left part into view and pushing its right
    // part off the screen.
    EXPECT_EQ(menu->GetPosition().x, 0.0f);
    EXPECT_FALSE(IsShown(menu->GetButton(MENU_SELECT_USER)));
    EXPECT_FALSE(IsShown(difficulty->GetButton(0)));  // no lessons outside the tutorial

    // Buttons 0 to 10 are the lessons, so the start button follows at index 11.
    Click(difficulty->GetButton(11));  // "Start Game"
    EXPECT_TRUE(IsStoryPending());
    Run(1.5f);
    ASSERT_EQ(game.newGames.size(), 1u);
    EXPECT_EQ(game.newGames[0].gameType, 1);
    EXPECT_EQ(game.newGames[0].variantName, GetDefaultVariantName());
    EXPECT_EQ(tutorial.mode, TUTORIAL_OFF);
}

// Runs StartGame without a menu and reads back the autosave file. A game outside the tutorial
// replaces the old file with its own first checkpoint, the tutorial leaves the old file alone, and
// a failed save leaves nothing to read.
TEST_F(MainMenuTest, ANewGameOutsideTheTutorialIsSavedAtItsFirstLevelOverAnOlderAutosave)
{
    std::unique_ptr<IZarunStats> stats(CreateZarunStats());
    GetGameGlobals().stats = stats.get();
    const struct
    {
        GameKind kind;
        int gameType;
        const char* variant;
        bool saved;
        bool saveFails;
    } cases[] = {
        {GAME_KIND_CLASSIC, GAME_TYPE_EASY, "*default*", true, false},
        {GAME_KIND_CAMPAIGN, GAME_TYPE_NORMAL, "high_mountains", true, false},
        {GAME_KIND_CLASSIC, GAME_TYPE_TUTORIAL, nullptr, false, false},
        // Without a checkpoint of its own the new game leaves none of the earlier one to continue.
        {GAME_KIND_CLASSIC, GAME_TYPE_HARD, "*default*", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gameType);
        // Three nines match no checkpoint that a new game would write, so an untouched file is
        // easy to tell from a replaced one.
        WriteAutosave(c.kind, 9, 9, 9);  // an earlier game's
        SetGameKind(c.kind);
        game.GetProgress()->gameType = c.gameType;  // as the new game sets it
        game.failSaves = c.saveFails;
        stats->SetGameStat(InternName("Score"), 5000);
        StartGame(c.gameType, c.variant ? InternName(c.variant) : nullptr);
        // The braces build a string from single characters, zeros included: an easy game gives the
        // bytes 0, 1, 0 for level, type and glyphs. The parentheses in the last branch mean
        // something else, three characters of value 9.
        const std::string expected = c.saveFails ? "" : c.saved ? std::string{0, static_cast<char>(c.gameType), 0}
                                                                : std::string(3, 9);
        EXPECT_EQ(ReadFile(GetAutosavePath("Pharaoh", c.kind)), expected);
        // The statistics have not read the new game yet; its checkpoint carries no old score.
        EXPECT_EQ(stats->GetGameStat(InternName("Score")), c.saved ? 0 : 5000);
    }
    // The global must not outlive the statistics object, which is destroyed when this test
    // returns.
    GetGameGlobals().stats = nullptr;
}

TEST_F(MainMenuTest, ALaterTutorialLessonStartsAtOnceWithoutTheIntro)
{
    GetUserProgress()->Unlock(0, 1);
    tutorial.savedStep = 9;
    BuildAndEnter();
    Press(MENU_CLASSIC);
    // Selecting the tutorial while the difficulty parchment is up turns it into the lesson list.
    Press(MENU_TUTORIAL);
    cParchment* difficulty = menu->GetDifficultyParchment();
    EXPECT_EQ(difficulty->GetSelected(), 8);  // the last lesson whose step is not beyond 9
    EXPECT_TRUE(IsShown(difficulty->GetButton(4)));
    EXPECT_EQ(difficulty->GetButton(8)->GetMode(), BUTTON_LATCHED);
    Click(difficulty->GetButton(4));
    EXPECT_EQ(difficulty->GetText(), "Learn about the Zarun, the Obelisk, and the Glyph.");
    // Set by hand so that the check after the click proves the start clears it. No Run follows,
    // because a later lesson starts within the click itself.
    SetStoryPending(1);
    Click(difficulty->GetButton(11));
    EXPECT_EQ(tutorial.savedStep, 4);
    EXPECT_FALSE(IsStoryPending());
    ASSERT_EQ(game.newGames.size(), 1u);
    EXPECT_EQ(game.newGames[0].gameType, 0);
}

TEST_F(MainMenuTest, TheCampaignOpensWithProgressAndOffersItsOpenScenarios)
{
    BuildAndEnter();
    EXPECT_EQ(menu->GetButton(MENU_CAMPAIGN)->GetMode(), BUTTON_DISABLED);
    GetUserProgress()->Unlock(0, 1);
    GetUserProgress()->Unlock(2, 1);  // scenarios 1 and 2 at easy
    // The menu was entered before the scenarios were unlocked, so its buttons have to be brought
    // up to date.
    menu->RefreshButtons();
    EXPECT_EQ(menu->GetButton(MENU_CAMPAIGN)->GetMode(), BUTTON_ENABLED);
    menu->SetSelectedGameType(0);
    Press(MENU_CAMPAIGN);
    EXPECT_EQ(GetGameKind(), GAME_KIND_CAMPAIGN);
    cCampaignParchment* campaign = menu->GetCampaignParchment();
    ASSERT_EQ(menu->GetCurrentParchment(), campaign);
    // Opened from the tutorial type, availability is taken at easy, which becomes the selection.
    EXPECT_EQ(menu->GetSelectedGameType(), 1);
    EXPECT_EQ(menu->GetButton(MENU_TUTORIAL)->GetMode(), BUTTON_DISABLED);
    // Scenarios count from 1 in the progress and from 0 among the buttons. Scenarios 1 and 2 are
    // open, and the later one, button 1, is preselected.
    EXPECT_EQ(campaign->GetSelected(), 1);
    EXPECT_EQ(campaign->GetButton(0)->GetMode(), BUTTON_ENABLED);
    EXPECT_EQ(campaign->GetButton(1)->GetMode(), BUTTON_LATCHED);
    EXPECT_EQ(campaign->GetButton(2)->GetMode(), BUTTON_DISABLED);
    EXPECT_TRUE(IsShown(campaign->GetFlagElement()));
    Click(campaign->GetButton(0));
    EXPECT_EQ(campaign->GetSelected(), 0);
    SetStoryPending(1);
    // The eight scenarios take buttons 0 to 7, which puts the accept button at index 8.
    Click(campaign->GetButton(8));  // "Accept Challenge"
    EXPECT_FALSE(IsStoryPending());
    ASSERT_EQ(game.newGames.size(), 1u);
    EXPECT_EQ(game.newGames[0].gameType, 1);
    // The first scenario button stands for this variant, started at the easy type chosen when the
    // parchment opened.
    EXPECT_EQ(game.newGames[0].variantName, InternName("high_mountains"));
}

TEST_F(MainMenuTest, AnAutosaveAsksFirstWhetherToContinue)
{
    GetUserProgress()->Unlock(0, 1);
    WriteAutosave(GAME_KIND_CLASSIC, 2, 2, 1);
    BuildAndEnter();
    Press(MENU_CLASSIC);
    cContinueParchment* question = menu->GetContinueParchment();
    ASSERT_EQ(menu->GetCurrentParchment(), question);
    // The autosave is loaded once to describe it in the question and a second time when the player
    // chooses to continue.
    EXPECT_EQ(game.loads, 1);
    EXPECT_EQ(menu->GetSlideKind(), SLIDE_REST);
    const std::string& text = question->GetText();
    const std::string ending = "?\n\nLevel 3\nNormal\nOne Glyph Earned";
    // Without this check a short text would make the unsigned subtraction below wrap, and substr
    // would throw instead of the test failing cleanly.
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    // Its buttons are centred on the parchment.
    sFloatRect bounds;
    question->GetBackgroundElement()->GetRect(&bounds);
    const sFloatRect& button = question->GetButton(0)->GetButtonRect();
    EXPECT_EQ(button.x + button.width / 2, bounds.x + bounds.width / 2);

    Click(question->GetButton(0));  // "Continue Saved Game"
    EXPECT_EQ(game.loads, 2);
    EXPECT_EQ(tutorial.mode, TUTORIAL_OFF);
    // Continuing only requests the mode change; this call carries it out.
    UpdateAppModes(0.0f);
    EXPECT_EQ(GetCurrentAppMode(), &gameMode);
}

TEST_F(MainMenuTest, StartNewGameSlidesTheQuestionOutThenTheCampaignParchmentIn)
{
    GetUserProgress()->Unlock(0, 1);
    GetUserProgress()->Unlock(1, 1);
    WriteAutosave(GAME_KIND_CAMPAIGN, 0, 1, 5);
    BuildAndEnter();
    Press(MENU_CAMPAIGN);
    cContinueParchment* question = menu->GetContinueParchment();
    ASSERT_EQ(menu->GetCurrentParchment(), question);
    EXPECT_NE(question->GetText().find("5 Glyphs Earned"), std::string::npos);
    // Gives the question time to arrive before it is answered.
    Run(1.1f);
    Click(question->GetButton(1));  // "Start New Game"
    // The question stays current while it slides out. It is still there after 0.3 seconds, and by
    // 0.6 the campaign parchment has replaced it.
    Run(0.3f);
    EXPECT_EQ(menu->GetCurrentParchment(), question);
    Run(0.3f);
    EXPECT_EQ(menu->GetCurrentParchment(), menu->GetCampaignParchment());
    EXPECT_EQ(menu->GetSlideKind(), SLIDE_PARCHMENT);
    EXPECT_GE(menu->GetCampaignParchment()->GetY(), 601.0f);  // waiting below the screen
    Run(1.1f);
    EXPECT_EQ(menu->GetCampaignParchment()->GetY(), menu->GetCampaignParchment()->GetRestY());
    EXPECT_FALSE(IsShown(question->GetBackgroundElement()));
}

TEST_F(MainMenuTest, BackSlidesTheParchmentOutAndTheMenuToRest)
{
    GetUserProgress()->Unlock(0, 1);
    BuildAndEnter();
    Press(MENU_CLASSIC);
    Run(1.5f);
    Press(MENU_BACK);
    // The direction changes at the click, while the parchment stays current until it has left the
    // screen.
    EXPECT_EQ(menu->GetSlideKind(), SLIDE_REST);
    Run(1.5f);
    EXPECT_EQ(menu->GetCurrentParchment(), nullptr);
    EXPECT_FALSE(IsShown(menu->GetDifficultyParchment()->GetBackgroundElement()));
    EXPECT_EQ(menu->GetPosition().x, 800.0f - 1062.0f);
    EXPECT_TRUE(IsShown(menu->GetButton(MENU_SELECT_USER)));
}

TEST_F(MainMenuTest, TheHighScoreButtonSlidesTheMenuDownAndComingBackSlidesItUp)
{
    BuildAndEnter();
    Press(MENU_HIGH_SCORES);
    Run(0.5f);
    EXPECT_GT(menu->GetPosition().y, 0.0f);
    EXPECT_LT(menu->GetPosition().y, 600.0f);
    Run(1.0f);
    EXPECT_EQ(menu->GetPosition().y, 600.0f);
    // Called directly to imitate coming back from another screen. The menu must begin where it
    // left, at 600, and not jump to its resting place.
    menu->Leave();
    menu->Enter();
    EXPECT_EQ(menu->GetPosition().y, 600.0f);  // slides back into view
    Run(0.5f);
    EXPECT_LT(menu->GetPosition().y, 600.0f);
    Run(1.0f);
    EXPECT_EQ(menu->GetPosition().y, 0.0f);
}

TEST_F(MainMenuTest, SparklesMarkTheNewlyOpenedChoicesUntilTheyArePlayed)
{
    GetUserProgress()->Unlock(0, 1);
    GetUserProgress()->Unlock(1, 1);
    // Removes the tutorial as a reason to sparkle, so the Classic button's mark can come only from
    // easy.
    GetUserProgress()->MarkPlayed(0, 0);
    BuildAndEnter();
    EXPECT_EQ(SparklesAt(MENU_CAMPAIGN), 1);
    EXPECT_EQ(SparklesAt(MENU_CLASSIC), 1);  // easy was never played
    // Playing scenario 1 at easy clears both marks, the Classic button's included.
    GetUserProgress()->MarkPlayed(1, 1);
    menu->UpdateSparkles();
    // UpdateSparkles leaves the old objects for the next purge, which Run would normally do.
    GetObjectDB()->PurgeObjects(nullptr);
    EXPECT_EQ(SparklesAt(MENU_CAMPAIGN), 0);
    EXPECT_EQ(SparklesAt(MENU_CLASSIC), 0);

    GetUserProgress()->Unlock(0, 2);
    Press(MENU_CLASSIC);
    Run(1.2f);  // the parchment's arrival updates the sparkles
    EXPECT_EQ(SparklesAt(MENU_TUTORIAL + 2), 1);
    EXPECT_EQ(SparklesAt(MENU_TUTORIAL + 1), 0);
}

TEST_F(MainMenuTest, AtRestTheWelcomeAndTheHoveredButtonsDescriptionAreDrawn)
{
    BuildAndEnter();
    Run(0.1f);
    // The event goes straight to the button, with no pointer position involved; the next tick lets
    // the menu notice the hover.
    const sGuiEvent enter{GUI_MOUSE_ENTER, 0, 0, 0, 0};
    menu->GetButton(MENU_OPTIONS)->HandleEvent(&enter);
    Run(0.1f);
    EXPECT_EQ(menu->GetHoveredButton(), MENU_OPTIONS);
    // The canvas is not passed to Draw, so it has to exist before the call in order to record it.
    cRecordingCanvas canvas;
    menu->Draw();
    std::vector<std::string> texts;
    for (const auto& call : canvas.calls)
        if (call.op == "text")
            texts.push_back(call.text);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Welcome to Zarun");
    EXPECT_EQ(texts[1], "Pharaoh");
    // These 23 characters take 230 pixels. With " and" the line would need 270, so the break comes
    // here.
    EXPECT_EQ(texts[2], "Change sound, graphics,");  // 240 pixels wide
    EXPECT_EQ(texts.back(), "and other options.");
}

TEST_F(MainMenuTest, NoDescriptionIsDrawnUnderAParchmentOverTheRestingMenu)
{
    BuildAndEnter();
    Run(0.1f);
    menu->ShowParchment(menu->GetContinueParchment());
    const sGuiEvent enter{GUI_MOUSE_ENTER, 0, 0, 0, 0};
    menu->GetButton(MENU_OPTIONS)->HandleEvent(&enter);
    Run(0.1f);
    // Both conditions for a description are confirmed first; otherwise its absence below would
    // prove nothing about the parchment.
    ASSERT_EQ(menu->GetHoveredButton(), MENU_OPTIONS);
    ASSERT_TRUE(menu->IsAtRest());
    cRecordingCanvas canvas;
    menu->Draw();
    for (const auto& call : canvas.calls) {
        if (call.op == "text") {
            EXPECT_EQ(call.text.find("options"), std::string::npos) << call.text;
        }
    }
}

TEST_F(MainMenuTest, TheUserDialogIsOpenedFromTheMenuAndRefreshesItWhenClosed)
{
    BuildAndEnter();
    Run(0.1f);
    Press(MENU_SELECT_USER);
    EXPECT_TRUE(IsShown(menu->GetUserDialog()));
    // Created after the dialog opened, so the name is added to the open list by hand further down.
    ASSERT_EQ(CreateUser("Ramses", nullptr), 0);
    sUserProfile ramses;
    ASSERT_TRUE(ReadUserProfile(ramses, "Ramses"));
    ramses.progress.Unlock(0, 3);
    menu->GetUserDialog()->GetList()->SetSelection(menu->GetUserDialog()->GetList()->AddItem("Ramses"));
    // Ramses's progress arrives with the switch.
    {
        sUserProfile saved = ramses;
        saved.magic = PROFILE_MAGIC;
        std::uint8_t bytes[kUserProfileBytes];
        saved.Encode(bytes);
        // The temporary stream is closed at the end of this statement, so the profile is complete
        // on disk before the click below reads it.
        std::ofstream(GetUserFilePath("Ramses"), std::ios::binary).write(reinterpret_cast<char*>(bytes), sizeof(bytes));
    }
    Click(menu->GetUserDialog()->GetButton(0));
    EXPECT_STREQ(GetCurrentUserName(), "Ramses");
    // Enabled and not latched: the refresh opens hard but does not make it the selection.
    EXPECT_EQ(menu->GetButton(MENU_TUTORIAL + 3)->GetMode(), BUTTON_ENABLED);
}
} // namespace
