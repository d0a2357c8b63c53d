/*
 * Keeps the one services record and hands out its members one at a time. Each service accessor
 * returns what the record holds at that moment, null included, so a caller that may run before
 * start-up or after shutdown has to check. Pausing is a count kept beside the game's own pause:
 * PauseGame and ResumeGame move both together, and the count alone decides IsGamePaused.
 */
#include "Game/Globals/GameGlobals.h"

#include "Engine/AppMode.h"
#include "Game/ButtonPanel.h"
#include "Game/Presentation/GameMode.h"
#include "Game/Presentation/ShellServices.h"
#include "Game/Rules/IZarunGame.h"

namespace
{
sGameGlobals g_globals;
const float kScreenSize[2] = {800.0f, 600.0f};
} // namespace

sGameGlobals& GetGameGlobals()
{
    return g_globals;
}

IZarunGame* GetGame()
{
    return g_globals.game;
}

IZarunGameRenderer* GetGameRenderer()
{
    return g_globals.renderer;
}

IZarunGamePortrayal* GetGamePortrayal()
{
    return g_globals.portrayal;
}

IZarunSound* GetGameSound()
{
    return g_globals.sound;
}

IZarunTutorial* GetTutorial()
{
    return g_globals.tutorial;
}

IZarunStats* GetGameStats()
{
    return g_globals.stats;
}

IHighScores* GetHighScores()
{
    return g_globals.highScores;
}

IOptionsPanel* GetOptionsPanel()
{
    return g_globals.optionsPanel;
}

IResourceManager* GetResourceManager()
{
    return g_globals.resourceManager;
}

IRandomNumberStream* GetRandomStream(int index)
{
    return g_globals.randomStreams[index];
}

std::uint32_t GetGameTimeMs()
{
    return g_globals.gameClockMs;
}

int PauseGame()
{
    ++g_globals.pauseCount;
    if (g_globals.game)
        g_globals.game->Pause();
    return 0;
}

// Must be paired with an earlier PauseGame, since the count is lowered without a check: from 0 it
// would reach -1, and the next PauseGame would only bring it back to 0, which reads as not paused.
int ResumeGame()
{
    if (g_globals.game)
        g_globals.game->Resume();
    --g_globals.pauseCount;
    return 0;
}

bool IsGamePaused()
{
    return g_globals.pauseCount > 0;
}

// Goes through ResumeGame instead of zeroing the count, so the game receives one Resume for each
// outstanding Pause: a count of 3 gives three.
int ResumeAllPauses()
{
    while (g_globals.pauseCount > 0)
        ResumeGame();
    return 0;
}

sUserProgress* GetUserProgress()
{
    return &g_globals.userProgress;
}

void SetGameKind(GameKind kind)
{
    g_globals.gameKind = kind;
}

GameKind GetGameKind()
{
    return static_cast<GameKind>(g_globals.gameKind);
}

const char* GetCurrentUserName()
{
    return g_globals.currentUserName.c_str();
}

const float* GetScreenSize()
{
    return kScreenSize;
}

bool IsWindows9x()
{
    return false;
}

IAppMode* GetAppMode(AppModeId id)
{
    switch (id) {
    case MODE_MAIN_MENU: return g_globals.mainMenu;
    case MODE_CREDITS: return g_globals.credits;
    case MODE_GAME: return g_globals.gameMode;
    case MODE_HIGH_SCORES: return g_globals.highScores ? g_globals.highScores->GetButtonPanel() : nullptr;
    case MODE_LOADING: return g_globals.loadingScreen;
    default: return nullptr;
    }
}
