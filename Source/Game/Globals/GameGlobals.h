#pragma once
// The game-wide services record: every long-lived service of the game, reached through the accessors
// below. The shell fills it at start-up; tests fill it with small fakes. Only interfaces are known here.

#include <cstdint>
#include <string>

#include "Game/Globals/UserProgress.h"

class IZarunGame;
class IZarunGameRenderer;
class IZarunGamePortrayal;
class IZarunSound;
class IZarunTutorial;
class IZarunGameMode;
class IZarunStats;
class IHighScores;
class IOptionsPanel;
class IButtonPanel;
class IAppMode;
class IResourceManager;
class IRandomNumberStream;
class cZarunGame;
class cResourceManager;
struct sGameSettings;

enum GameKind : std::int32_t
{
    GAME_KIND_CLASSIC = 0,
    GAME_KIND_CAMPAIGN = 1,
};

// The ids by which GetAppMode hands out the screens; no screen has the id 4.
enum AppModeId : std::int32_t
{
    MODE_MAIN_MENU = 0,
    MODE_CREDITS = 1,
    MODE_GAME = 2,
    MODE_HIGH_SCORES = 3,
    MODE_LOADING = 5,
};

struct sGameGlobals
{
    sGameGlobals() { userProgress.Reset(); }

    IZarunGame* game = nullptr;
    IZarunGameRenderer* renderer = nullptr;
    IZarunGamePortrayal* portrayal = nullptr;
    IZarunSound* sound = nullptr;
    IButtonPanel* mainMenu = nullptr;
    IButtonPanel* credits = nullptr;
    // Stream 0 serves the rules (maps, moves, battles, variants), stream 1 the presentation.
    IRandomNumberStream* randomStreams[2] = {nullptr, nullptr};
    IZarunTutorial* tutorial = nullptr;
    IZarunGameMode* gameMode = nullptr;
    IZarunStats* stats = nullptr;
    IHighScores* highScores = nullptr;
    IOptionsPanel* optionsPanel = nullptr;
    IAppMode* loadingScreen = nullptr;
    IResourceManager* resourceManager = nullptr;
    sUserProgress userProgress;
    std::int32_t pauseCount = 0;  // PauseGame calls not yet undone by ResumeGame
    std::int32_t gameKind = GAME_KIND_CLASSIC;
    std::string currentUserName;
    bool initialised = false;     // the post-load set-up has run
    std::uint32_t gameClockMs = 0;
};

// The one record, for the shell that fills and empties it and for tests.
sGameGlobals& GetGameGlobals();

IZarunGame* GetGame();
IZarunGameRenderer* GetGameRenderer();
IZarunGamePortrayal* GetGamePortrayal();
IZarunSound* GetGameSound();
IZarunTutorial* GetTutorial();
IZarunStats* GetGameStats();
IHighScores* GetHighScores();
IOptionsPanel* GetOptionsPanel();
IResourceManager* GetResourceManager();
// Only 0 and 1 are valid.
IRandomNumberStream* GetRandomStream(int index);
std::uint32_t GetGameTimeMs();

// The second pause level, held by the in-game popup menu and the options panel; each also pauses the game.
int PauseGame();
int ResumeGame();
bool IsGamePaused();
int ResumeAllPauses();

sUserProgress* GetUserProgress();
void SetGameKind(GameKind kind);
GameKind GetGameKind();
const char* GetCurrentUserName();
// The 800 x 600 screen as two floats.
const float* GetScreenSize();
// The screen of the id; null for an id that names none. The high-score screen is asked for its panel
// each time.
IAppMode* GetAppMode(AppModeId id);
// Windows 95, 98 and Me behaved differently; never here.
bool IsWindows9x();

// --- The services that start-up makes, in the order it makes them ------------------------------------------
// Each is defined by the unit that implements the service; the caller owns what it gets.
cZarunGame* CreateZarunGame(const sGameSettings& settings);
IZarunGameRenderer* CreateZarunGameRenderer();
IZarunGamePortrayal* CreateZarunPortrayal();
IZarunSound* CreateZarunSound();
IButtonPanel* CreateMainMenu();
IButtonPanel* CreateZarunCredits();
IZarunTutorial* CreateZarunTutorial();
IZarunGameMode* CreateGameMode();
IZarunStats* CreateZarunStats();
IHighScores* CreateHighScores();
IOptionsPanel* CreateOptionsPanel();
IAppMode* CreateLoadingScreen();
cResourceManager* CreateResourceManager();

// --- What the post-load set-up and the shutdown call besides the services' own operations ----------------
// The three quit confirmations are built after loading and released at shutdown.
void BuildQuitDialogs();
void ReleaseQuitDialogs();
// The close request: the quit confirmation of the situation, or the end at once while none is built.
void ShowQuitDialog();
// The frame-list models of the game's effects.
void PreloadSpriteModels();
// The game speed control: 0 pause, 1 play, 2 fast (1 while the control is hidden).
int GetVCRSpeed();
