/*
 * Creates the game's services, connects them, steps them frame by frame, saves and loads games,
 * and takes everything down again. The functions share one globals structure that owns the
 * services through raw pointers. InitGameGlobals comes first and InitGameAfterLoad follows once
 * loading is done; StepFrame then drives the frames. At the end ShutdownGameGlobals saves the user
 * and releases what the services hold, and DestroyGameGlobals deletes the objects. The initialised
 * flag, set at the end of the post-load set-up, decides whether shutdown writes user data.
 */
#include "Game/GameServices.h"

#include "Engine/AppMode.h"
#include "Engine/Log.h"
#include "Engine/ResourceManager.h"
#include "Game/ButtonPanel.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/OptionsPanel.h"
#include "Game/Presentation/GameMode.h"
#include "Game/Presentation/GameSpeedPanel.h"
#include "Game/Presentation/IZarunGamePortrayal.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Presentation/LevelOverDisplay.h"
#include "Game/Presentation/ShellServices.h"
#include "Game/Rules/GameSettings.h"
#include "Game/Rules/IZarunStats.h"
#include "Game/Rules/ZarunGame.h"
#include "Game/UserProfile.h"
#include "Gui/GuiLayout.h"
#include "Objects/ObjectDB.h"
#include "Objects/SpriteObject.h"
#include "Platform/VirtualKeys.h"
#include "Util/FileStream.h"
#include "Util/RandomNumberStream.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
constexpr float kLongestTick = 0.1f;
constexpr int kFastSubSteps = 3;
constexpr int kSpeedPause = VCR_PAUSE;
constexpr int kSpeedFast = VCR_FAST;

// Takes the pointer by reference so that the global itself becomes null. Deleting null does
// nothing, so a service that was not created, or is already gone, needs no check.
template <class Service>
void DeleteService(Service*& service)
{
    delete service;
    service = nullptr;
}

void BuildPanel(IButtonPanel* panel)
{
    if (panel)
        panel->Build();
}

void ReleasePanel(IButtonPanel* panel)
{
    if (panel)
        panel->Release();
}

IButtonPanel* HighScoresPanel(IHighScores* highScores)
{
    return highScores ? highScores->GetButtonPanel() : nullptr;
}

std::uint32_t SecondsSince1970()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

// The level-over display's block follows the game's own data; without a renderer there is none.
ILevelOverDisplay* LevelOverDisplay()
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    return renderer ? renderer->GetLevelOverDisplay() : nullptr;
}

// A missing display counts as success and writes no block, so the file then ends with the game's
// own data.
int SaveLevelOverBlock(IOutputStream& stream)
{
    ILevelOverDisplay* display = LevelOverDisplay();
    return display ? display->Save(stream) : 0;
}

int LoadLevelOverBlock(IInputStream& stream)
{
    ILevelOverDisplay* display = LevelOverDisplay();
    return display ? display->Restore(stream) : 0;
}

void CreateServices(sGameGlobals& globals)
{
    globals.game = CreateZarunGame(GetDefaultGameSettings());
    globals.renderer = CreateZarunGameRenderer();
    globals.portrayal = CreateZarunPortrayal();
    globals.sound = CreateZarunSound();
    globals.mainMenu = CreateMainMenu();
    globals.credits = CreateZarunCredits();
    globals.tutorial = CreateZarunTutorial();
    globals.gameMode = CreateGameMode();
    globals.stats = CreateZarunStats();
    globals.highScores = CreateHighScores();
    globals.optionsPanel = CreateOptionsPanel();
    globals.loadingScreen = CreateLoadingScreen();
    globals.resourceManager = CreateResourceManager();
    const std::uint32_t seed = SecondsSince1970();
    // release() hands the stream over to the raw pointer in the globals, and DestroyGameGlobals
    // deletes it.
    for (IRandomNumberStream*& stream : globals.randomStreams)
        stream = CreateMTRandomNumberStream(seed).release();
}

// Needs the finished services, so it runs after CreateServices. The statistics are attached to the
// game later, in InitGameAfterLoad.
void AttachServices(sGameGlobals& globals)
{
    if (globals.renderer)
        globals.renderer->AttachGame(globals.game);
    if (globals.portrayal) {
        globals.portrayal->AttachGame(globals.game);
        globals.portrayal->SetRenderer(globals.renderer);
    }
}

// Releases without deleting: the pointers stay valid until DestroyGameGlobals.
void ShutdownServices(sGameGlobals& globals)
{
    if (globals.renderer)
        globals.renderer->Release();
    ReleasePanel(globals.mainMenu);
    ReleasePanel(globals.credits);
    if (globals.tutorial)
        globals.tutorial->ResetMessages();
    if (globals.gameMode)
        globals.gameMode->Shutdown();
    ReleasePanel(HighScoresPanel(globals.highScores));  // the screen's score client goes with it
    if (globals.optionsPanel)
        globals.optionsPanel->Release();
}
}

void InitGameGlobals()
{
    sGameGlobals& globals = GetGameGlobals();
    globals.currentUserName = ReadCurrentUserSetting();
    CreateServices(globals);
    AttachServices(globals);
    // A failure is only logged, and start-up goes on.
    if (LoadCurrentUser() != 0)
        LOG_ERROR_F("The profile of %s can be neither read nor made.\n", globals.currentUserName.c_str());
}

void InitGameAfterLoad(HWND window)
{
    sGameGlobals& globals = GetGameGlobals();
    if (globals.portrayal)
        globals.portrayal->LoadTexts();
    if (globals.sound)
        globals.sound->Initialize(window);
    BuildPanel(globals.mainMenu);
    BuildPanel(globals.credits);
    if (globals.tutorial)
        globals.tutorial->LoadTexts(window);
    if (globals.gameMode)
        globals.gameMode->Init();
    if (globals.stats)
        globals.stats->AttachGame(globals.game);
    if (globals.optionsPanel)
        globals.optionsPanel->Initialize();
    BuildPanel(HighScoresPanel(globals.highScores));
    if (globals.renderer)
        globals.renderer->Initialize();
    PreloadSpriteModels();
    BuildQuitDialogs();
    globals.initialised = true;
}

// Runs one frame, with dt in seconds. A frame of 0.25 s is cut to 0.1 s; in fast mode it then runs
// three sub-steps of 0.1 s, and the game clock gains 300 ms. The result is that of the last
// sub-step.
int StepFrame(float dt)
{
    if (!(dt < kLongestTick))  // a NaN too
        dt = kLongestTick;
    const int speed = GetVCRSpeed();
    const bool fast = Platform::GetAsyncKeyState(VK_CONTROL) != 0 || speed == kSpeedFast;
    const bool paused = IsGamePaused() || speed == kSpeedPause;
    // The fraction is dropped: a tick of 0.0167 s counts as 16 ms.
    const std::uint32_t clockStep = static_cast<std::uint32_t>(dt * 1000.0f);

    sGameGlobals& globals = GetGameGlobals();
    int result = 0;
    for (int step = 0; step < (fast ? kFastSubSteps : 1); ++step) {
        UpdateGuiElements(dt);
        // A pause only reaches the modes, as a step of 0. The GUI elements and the game clock
        // still get the full step.
        result = UpdateAppModes(paused ? 0.0f : dt);
        globals.gameClockMs += clockStep;
    }
    LowerIdleCountdown(dt);
    SaveCurrentUserIfProgressChanged();
    return result;
}

// Returns a negative value on failure. For "a.sav" the data goes to "a.sav.tmp" in the same
// folder, which the rename then puts in place of the old file.
int SaveGameFile(const char* path)
{
    // The game lands under a temporary name first, so a failed save keeps the previous one.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::unique_ptr<cFileStream> stream = OpenFileOutputStream(temporary.c_str());
    if (!stream->IsOpen())
        return -1;
    int result = GetGame()->Save(*stream);
    if (result >= 0)
        result = SaveLevelOverBlock(*stream);
    // The stream is closed before the rename because Windows normally refuses to move an open
    // file. A failed close turns success into -1, but an earlier error code is kept.
    if (!stream->Close() && result >= 0)
        result = -1;
    std::error_code error;
    if (result >= 0) {
        std::filesystem::rename(temporary, path, error);
        if (error)
            result = -1;
    }
    if (result < 0)
        std::filesystem::remove(temporary, error);
    return result;
}

namespace
{
// A saved game is far smaller; what lies beyond is never read.
constexpr std::size_t kMaxSavedGameFile = 64 * 1024;

// Reads from a byte vector that it only refers to, so the vector must outlive it. Near the end a
// read is short: with 10 bytes, position 8 and a count of 4, it copies 2 and returns 2.
class cBytesInput : public IInputStream
{
public:
    explicit cBytesInput(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    std::size_t Read(void* buffer, std::size_t count) override
    {
        // The position grows by no more than what is left, so it cannot pass the size and this
        // unsigned subtraction cannot wrap.
        const std::size_t n = std::min(count, m_bytes.size() - m_position);
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position), n, static_cast<std::uint8_t*>(buffer));
        m_position += n;
        return n;
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_position = 0;
};

// The buffer starts at the full limit and shrinks to what was read: a file of 3000 bytes gives a
// vector of 3000.
std::vector<std::uint8_t> ReadSavedGameFile(cFileStream& stream)
{
    std::vector<std::uint8_t> bytes(kMaxSavedGameFile);
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}
} // namespace

int LoadGameFile(const char* path)
{
    std::unique_ptr<cFileStream> stream = OpenFileInputStream(path);
    if (!stream->IsOpen())
        return -1;
    const std::vector<std::uint8_t> bytes = ReadSavedGameFile(*stream);
    // The whole file is checked before anything is restored: a refused file leaves the game as it was.
    cBytesInput check(bytes);
    ILevelOverDisplay* display = LevelOverDisplay();
    // Both checks share one stream, so the display's check starts where the game's check stopped,
    // in the order in which SaveGameFile writes the blocks. Without a display only the game's part
    // is checked.
    if (GetGame()->CheckLoad(check) < 0 || (display && display->CheckRestore(check) < 0))
        return -1;
    // A second reader over the same bytes, because the first has already moved past them.
    cBytesInput in(bytes);
    const int result = GetGame()->Load(in);
    return result < 0 ? result : LoadLevelOverBlock(in);
}

void ShutdownGameGlobals()
{
    sGameGlobals& globals = GetGameGlobals();
    ClearObjectDBs();
    // Leaving the loading screen once everything is loaded runs the post-load set-up, even now: the
    // dialogs it builds are released after it.
    ExitAllAppModes();
    ReleaseQuitDialogs();
    // The flag is tested only after ExitAllAppModes, since leaving the loading screen can still
    // run InitGameAfterLoad and set it.
    if (!globals.initialised)
        return;  // closed during loading: nothing of this user was read in full, so nothing is written
    // The user is saved before ShutdownServices, while the services have not yet been released.
    SaveCurrentUser();
    WriteCurrentUserSetting(globals.currentUserName);
    GetObjectDB()->DeleteAllObjects();
    ShutdownServices(globals);
}

void DestroyGameGlobals()
{
    sGameGlobals& globals = GetGameGlobals();
    DeleteService(globals.game);
    DeleteService(globals.renderer);
    DeleteService(globals.portrayal);
    DeleteService(globals.mainMenu);
    DeleteService(globals.credits);
    DeleteService(globals.tutorial);
    DeleteService(globals.gameMode);
    DeleteService(globals.stats);
    DeleteService(globals.highScores);
    DeleteService(globals.optionsPanel);
    DeleteService(globals.loadingScreen);
    for (IRandomNumberStream*& stream : globals.randomStreams)
        DeleteService(stream);
    // The sound service and the resource manager, both emptied by now, go last.
    DeleteService(globals.sound);
    DeleteService(globals.resourceManager);
    // Resets the remaining fields, among them the user name, the clock and the initialised flag.
    // It has to follow the deletions, because assigning over a raw pointer frees nothing.
    globals = sGameGlobals{};
}
