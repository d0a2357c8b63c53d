#include "Tour.h"

#include "Engine/AppMode.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/MainMenu.h"
#include "Game/OptionsPanel.h"
#include "Game/PopupMenu.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Rules/RandomPolicy.h"  // the tests' careless player
#include "Game/Rules/ZarunGame.h"
#include "Game/StoryScreens.h"
#include "Gui/GuiLayout.h"
#include "Util/RandomNumberStream.h"

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

namespace Gallery
{
namespace
{
constexpr int kLessonCount = 11;
constexpr int kScenarioCount = 9;  // the classic game and the eight of the campaign
constexpr int kGameTypeCount = 5;
constexpr int kDrawnFrames = 8;
// Later than the loading can take at the driver's pace (four minutes at most, in frames of 2 ms or more).
constexpr std::uint32_t kMenuClockMs = 10'000'000;
constexpr std::uint32_t kRandomSeed = 19;
constexpr const char* kGameTypeNames[kGameTypeCount] = {"tutorial", "easy", "normal", "hard", "insane"};
constexpr const char* kMenuButtonNames[] = {"classic", "campaign", "high_scores", "options", "quit"};
// Centres of the main menu's buttons 0-4 on the screen while the menu is at rest.
constexpr int kMenuButtonCentres[][2] = {{657, 115}, {658, 220}, {655, 328}, {658, 423}, {658, 506}};
constexpr int kOptionsOk[2] = {398, 505};
constexpr int kLevelOverOk[2] = {515, 494};  // the OK button's rectangle is centred there

class cTour
{
public:
    cTour(cScreenDriver& driver, const std::function<void(const std::string&, const sFrame&)>& shoot)
        : m_driver(driver), m_shoot(shoot)
    {
    }

    void Run()
    {
        Splashes();
        OpenEverything();
        MenuAtRest();
        Dialogs();
        Options();
        HighScores();
        Parchments();
        Lessons();
        ClassicGame();
        ContinueParchment();
    }

private:
    // The frames before a picture are drawn, so it shows what a player sees after a moment on the screen.
    void Shoot(const std::string& name)
    {
        m_driver.SetDrawing(true);
        m_driver.Frames(kDrawnFrames);
        m_shoot(name, m_driver.Capture());
        m_driver.SetDrawing(false);
    }

    void Require(bool reached, const char* what)
    {
        if (!reached)
            throw std::runtime_error(std::string("the tour did not reach ") + what);
    }

    bool InMode(AppModeId mode) { return GetCurrentAppMode() == GetAppMode(mode); }

    void Splashes()
    {
        m_driver.Seconds(1.0f);
        Shoot("splash_publisher");
        m_driver.Seconds(4.0f);
        Shoot("splash_developer");
        m_driver.Seconds(4.0f);
        Shoot("splash_vendor");
        Require(m_driver.AwaitThreads([&] { return InMode(MODE_MAIN_MENU); }, 240.0f), "the main menu");
        m_driver.Seconds(1.0f);
    }

    // Both runs go on from the same moment with the same random numbers (the program seeds them from
    // the date), and the player has been through everything, so every choice of the menu is open.
    void OpenEverything()
    {
        m_driver.MoveClockTo(kMenuClockMs);
        for (IRandomNumberStream*& stream : GetGameGlobals().randomStreams) {
            delete stream;
            stream = CreateMTRandomNumberStream(kRandomSeed).release();
        }
        for (int scenario = 0; scenario < kScenarioCount; ++scenario)
            for (int type = 0; type < kGameTypeCount; ++type)
                GetUserProgress()->Unlock(scenario, type);
        MainMenu().RefreshButtons();
    }

    cMainMenu& MainMenu() { return *GetMainMenu(); }

    void MenuAtRest()
    {
        m_driver.MoveMouse(400, 590);
        m_driver.Seconds(0.5f);
        Shoot("menu_rest");
        for (int i = 0; i < static_cast<int>(std::size(kMenuButtonNames)); ++i) {
            m_driver.MoveMouse(kMenuButtonCentres[i][0], kMenuButtonCentres[i][1]);
            m_driver.Seconds(0.3f);
            Shoot(std::string("menu_describe_") + kMenuButtonNames[i]);
        }
        m_driver.MoveMouse(400, 590);
    }

    void Dialogs()
    {
        MainMenu().OnButtonClicked(&MainMenu(), MENU_SELECT_USER);
        m_driver.Seconds(0.5f);
        Shoot("dialog_select_user");
        m_driver.PressKey(SDLK_ESCAPE);
        m_driver.Seconds(0.3f);
        m_driver.Close();
        m_driver.Seconds(0.5f);
        Shoot("dialog_quit");
        m_driver.PressKey(SDLK_ESCAPE);
        m_driver.Seconds(0.3f);
    }

    void Options()
    {
        GetOptionsPanel()->Open();
        m_driver.Seconds(0.5f);
        Shoot("options");
        m_driver.Click(kOptionsOk[0], kOptionsOk[1]);
        m_driver.Seconds(0.3f);
        RequestAppModeTransition(MODE_TRANSITION_PUSH, GetAppMode(MODE_CREDITS));
        Require(m_driver.Until([&] { return InMode(MODE_CREDITS); }, 5.0f), "the credits");
        m_driver.Seconds(1.0f);
        Shoot("credits");
        RequestPreviousAppMode();
        Require(m_driver.Until([&] { return InMode(MODE_MAIN_MENU); }, 5.0f), "the menu after the credits");
        m_driver.Seconds(0.5f);
    }

    void HighScores()
    {
        MainMenu().OnButtonClicked(&MainMenu(), MENU_HIGH_SCORES);
        Require(m_driver.Until([&] { return InMode(MODE_HIGH_SCORES); }, 5.0f), "the high scores");
        m_driver.Seconds(1.5f);
        Shoot("high_scores");
        RequestAppModeTransition(MODE_TRANSITION_POP_TO, GetAppMode(MODE_MAIN_MENU));
        Require(m_driver.Until([&] { return InMode(MODE_MAIN_MENU) && MainMenu().IsAtRest(); }, 5.0f),
                "the menu after the high scores");
        m_driver.Seconds(0.5f);
    }

    void Parchments()
    {
        MainMenu().OnButtonClicked(&MainMenu(), MENU_CLASSIC);
        m_driver.Seconds(1.5f);
        for (int type = 0; type < kGameTypeCount; ++type) {
            MainMenu().OnButtonClicked(&MainMenu(), MENU_TUTORIAL + type);
            m_driver.Seconds(0.3f);
            Shoot(std::string("parchment_difficulty_") + kGameTypeNames[type]);
        }
        MainMenu().OnButtonClicked(&MainMenu(), MENU_BACK);
        m_driver.Seconds(1.5f);
        MainMenu().OnButtonClicked(&MainMenu(), MENU_CAMPAIGN);
        m_driver.Seconds(1.5f);
        Shoot("parchment_campaign");
        MainMenu().OnButtonClicked(&MainMenu(), MENU_BACK);
        m_driver.Seconds(1.5f);
    }

    // Starts lesson `lesson` from the difficulty parchment, as its lesson button and "Start Game" do.
    void StartLesson(int lesson)
    {
        MainMenu().OnButtonClicked(&MainMenu(), MENU_CLASSIC);
        m_driver.Seconds(1.5f);
        MainMenu().OnButtonClicked(&MainMenu(), MENU_TUTORIAL);
        cParchment* parchment = MainMenu().GetDifficultyParchment();
        parchment->OnButtonClicked(parchment, lesson);
        parchment->OnButtonClicked(parchment, kLessonCount);
    }

    void BackToMenu()
    {
        RequestAppModeTransition(MODE_TRANSITION_POP_TO, GetAppMode(MODE_MAIN_MENU));
        Require(m_driver.Until([&] { return InMode(MODE_MAIN_MENU); }, 10.0f), "the menu after a game");
        m_driver.Seconds(1.0f);
    }

    void Lessons()
    {
        StartLesson(0);
        m_driver.Seconds(1.2f);
        Shoot("story_intro");
        Require(m_driver.Until([&] { return InMode(MODE_GAME); }, 10.0f), "the first lesson");
        // The tutorial's story has all its panels; a click starts each one's fade.
        for (int panel = 1; panel <= kStoryPanelCount; ++panel) {
            m_driver.Seconds(1.0f);
            Require(StoryShown(), "a story panel");
            Shoot("story_panel_" + std::to_string(panel));
            m_driver.Click(400, 300);
        }
        Require(m_driver.Until([&] { return !StoryShown(); }, 10.0f), "the first lesson after its story");
        m_driver.Seconds(3.0f);
        Shoot("lesson_00");
        BackToMenu();
        for (int lesson = 1; lesson < kLessonCount; ++lesson) {
            StartLesson(lesson);
            Require(m_driver.Until([&] { return InMode(MODE_GAME); }, 10.0f), "a lesson");
            m_driver.Seconds(4.0f);
            Shoot((lesson < 10 ? "lesson_0" : "lesson_") + std::to_string(lesson));
            BackToMenu();
        }
    }

    static bool StoryShown()
    {
        for (int panel = 0; panel < kStoryPanelCount; ++panel)
            if (IsGuiElementShown(GetStoryScreen(panel)))
                return true;
        return false;
    }

    cZarunGame& Game() { return dynamic_cast<cZarunGame&>(*GetGame()); }

    // Plays a move whenever the game offers one, until the condition holds; a message that waits for its
    // OK gets it.
    bool PlayUntil(const std::function<bool()>& condition, float seconds)
    {
        return m_driver.Until(
            [&] {
                if (condition())
                    return true;
                if (GetPopupModalState() == 1 && GetMessagePopup().GetOkButton().GetMode() == BUTTON_ENABLED) {
                    const sFloatRect ok = GetMessagePopup().GetOkButton().GetButtonRect();
                    m_driver.Click(static_cast<int>(ok.x + ok.width / 2), static_cast<int>(ok.y + ok.height / 2));
                } else if (RandomPolicy::OffersMoves(Game()) && !IsGamePaused()) {
                    RandomPolicy::PlayMove(Game(), *m_player);
                }
                return false;
            },
            seconds);
    }

    void ClassicGame()
    {
        MainMenu().OnButtonClicked(&MainMenu(), MENU_CLASSIC);
        m_driver.Seconds(1.5f);
        MainMenu().OnButtonClicked(&MainMenu(), MENU_TUTORIAL + 1);
        cParchment* parchment = MainMenu().GetDifficultyParchment();
        parchment->OnButtonClicked(parchment, kLessonCount);
        Require(m_driver.Until([&] { return InMode(MODE_GAME); }, 10.0f), "the easy game");
        // The story before the game: a click starts each panel's fade.
        Require(m_driver.Until(
                    [&] {
                        if (!StoryShown())
                            return true;
                        m_driver.Click(400, 300);
                        m_driver.Seconds(0.5f);
                        return false;
                    },
                    30.0f),
                "the game after its story");
        m_driver.Seconds(2.0f);
        Shoot("game_start");
        OpenPopupMenu();
        m_driver.Seconds(0.5f);
        Shoot("popup_menu");
        m_driver.PressKey(SDLK_ESCAPE);
        m_driver.Seconds(0.5f);
        const int turnsAtStart = Game().GetLevelState()->turnsLeft;
        Require(PlayUntil([&] { return Game().GetLevelState()->turnsLeft <= turnsAtStart - 5; }, 60.0f), "five turns");
        // The counters are drawn before the next turn and again after it: on the 2D path the new values
        // land on the screen that still holds the old ones.
        m_driver.SetDrawing(true);
        m_driver.Frames(kDrawnFrames);
        m_driver.SetDrawing(false);
        Require(PlayUntil([&] { return Game().GetLevelState()->turnsLeft <= turnsAtStart - 6; }, 60.0f), "six turns");
        m_driver.Seconds(1.5f);
        Shoot("game_turns");
        Require(PlayUntil([&] { return Game().GetLevelState()->phase == PHASE_BATTLE; }, 240.0f), "a battle");
        m_driver.Seconds(1.0f);
        Shoot("game_battle");
        Require(PlayUntil([&] { return RandomPolicy::IsLevelOver(Game()); }, 600.0f), "the end of the level");
        m_driver.Seconds(6.0f);
        Shoot("level_over");
        // OK goes on to the next level, whose start is saved: the menu then offers to continue it.
        m_driver.Click(kLevelOverOk[0], kLevelOverOk[1]);
        Require(m_driver.Until([&] { return Game().GetLevelState()->phase != PHASE_LEVEL_OVER; }, 10.0f),
                "the next level");
        m_driver.Seconds(2.0f);
    }

    void ContinueParchment()
    {
        BackToMenu();
        MainMenu().OnButtonClicked(&MainMenu(), MENU_CLASSIC);
        m_driver.Seconds(1.5f);
        Require(MainMenu().GetCurrentParchment() == MainMenu().GetContinueParchment(), "the continue parchment");
        Shoot("parchment_continue");
    }

    cScreenDriver& m_driver;
    const std::function<void(const std::string&, const sFrame&)>& m_shoot;
    std::unique_ptr<IRandomNumberStream> m_player = CreateMTRandomNumberStream(7);
};
}

void TakeTour(cScreenDriver& driver, const std::function<void(const std::string&, const sFrame&)>& shoot)
{
    cTour(driver, shoot).Run();
}
}
