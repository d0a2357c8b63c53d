#include "Game/GameServices.h"

#include "Engine/AppMode.h"
#include "Game/Presentation/LevelOverDisplay.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Rules/ZarunGame.h"
#include "Game/UserProfile.h"
#include "Gui/GuiLayout.h"
#include "Platform/SettingsStore.h"
#include "Platform/VirtualKeys.h"
#include "Game/Rules/GameBounds.h"
#include "Game/Rules/RandomPolicy.h"
#include "Game/Rules/ZarunStats.h"
#include "ShellCoreSupport.h"
#include "ShellGame.h"
#include "Util/FileStream.h"
#include "Util/InternedName.h"
#include "common/Reproducer.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Keeps each tick it receives, so both the number of updates in a step and their length can be
// checked.
class cRecordingMode : public IAppMode
{
public:
    int Update(float dt) override
    {
        updates.push_back(dt);
        return result;
    }
    int Draw() override { return 0; }
    void Enter() override {}
    void Leave() override {}

    std::vector<float> updates;
    // Any value other than 0 would do; it shows that StepFrame hands back what the mode returned.
    int result = 7;
};

class cRecordingElement : public cBaseGuiElement
{
public:
    int Update(float dt) override
    {
        updates.push_back(dt);
        return 0;
    }
    std::vector<float> updates;
};

// The game's saved body is a fixed text; either part can be made to fail.
class cScriptedGame : public cZarunGame
{
public:
    cScriptedGame() : cZarunGame(GetDefaultGameSettings()) {}
    int Save(IOutputStream& stream) override
    {
        // Fails before a byte is written, like a game that cannot be saved.
        if (saveResult < 0)
            return saveResult;
        stream.Write(body.data(), body.size());
        return 0;
    }
    int CheckLoad(IInputStream& stream) override
    {
        // Reads exactly the length of the body and so leaves the stream at the block that follows.
        // Nothing is stored, because a check must not change the game.
        std::string read(body.size(), '\0');
        return stream.Read(read.data(), read.size()) == read.size() && read == body ? 0 : -1;
    }
    int Load(IInputStream& stream) override
    {
        // Keeps what was read even when it is wrong or short, so a test can look at it.
        loaded.assign(body.size(), '\0');
        if (stream.Read(loaded.data(), loaded.size()) != loaded.size())
            return -1;
        return loaded == body ? 0 : -1;
    }

    std::string body = "game body";
    std::string loaded;
    int saveResult = 0;
};

class cBlockDisplay : public ILevelOverDisplay
{
public:
    int Initialize() override { return 0; }
    int Release() override { return 0; }
    int Begin() override { return 0; }
    int Update(float) override { return 0; }
    int Draw() override { return 0; }
    int Save(IOutputStream& stream) override
    {
        // Counts attempts, including those that fail to write, so a test can prove that the block
        // was not even begun.
        ++saves;
        return stream.Write("BLOCK", 5) == 5 ? 0 : -1;
    }
    // Nothing is kept from the block, so restoring it is the same as checking it.
    int Restore(IInputStream& stream) override { return CheckRestore(stream); }
    int CheckRestore(IInputStream& stream) override
    {
        char block[5] = {};
        return stream.Read(block, 5) == 5 && std::string(block, 5) == "BLOCK" ? 0 : -1;
    }
    int saves = 0;
};

class cBlockRenderer : public IZarunGameRenderer
{
public:
    int Initialize() override { return 0; }
    int Release() override { return 0; }
    int AttachGame(IZarunGame*) override { return 0; }
    int Update(float) override { return 0; }
    const sFloatRect* GetScreenRegion(int) override { return &m_region; }
    void ScreenToCell(sPoint*, const sVector2&) override {}
    void GetCellRect(int, int, sFloatRect*) override {}
    int HoldHudValue(int) override { return 0; }
    int ReleaseHudValue(int) override { return 0; }
    int AddToHudValue(int, int) override { return 0; }
    int GetHudValue(int) override { return 0; }
    int ClearHighlights() override { return 0; }
    int InvalidateCell(int, int) override { return 0; }
    // Returns whatever the fixture has set: the simple display by default, the real one in the
    // content tests.
    ILevelOverDisplay* GetLevelOverDisplay() override { return shown; }
    int DrawMap(Graphics2d::ICanvas*, int) override { return 0; }
    int ShowLayers() override { return 0; }
    int HideLayers() override { return 0; }
    int Reset() override { return 0; }

    cBlockDisplay display;
    ILevelOverDisplay* shown = &display;

private:
    sFloatRect m_region;
};
}

class GameStepTest : public ShellCoreTest
{
protected:
    void SetUp() override
    {
        ShellCoreTest::SetUp();
        // Clears what an earlier test may have left in the globals: a game to be stepped or a
        // pause that would hold the modes.
        GetGameGlobals().game = nullptr;
        GetGameGlobals().pauseCount = 0;
        // The test uses a layout of its own; the previous one is kept and put back in TearDown.
        m_savedLayout = SetGuiLayout(&layout);
        ShowGuiElement(&element);
        // Only asks for the mode. It is entered during the first StepFrame, which already updates
        // it.
        RequestAppModeTransition(MODE_TRANSITION_REPLACE, &mode);
    }
    void TearDown() override
    {
        // A key left down would give later tests three sub-steps per frame.
        Platform::SetAsyncKeyDown(VK_CONTROL, false);
        ExitAllAppModes();
        HideGuiElement(&element);
        // The element must be gone from this layout before the old one is put back, as both are
        // destroyed with the fixture.
        FlushGuiRemovals();
        SetGuiLayout(m_savedLayout);
        ShellCoreTest::TearDown();
    }

    std::uint32_t Clock() const { return GetGameTimeMs(); }

    cGuiLayout layout;
    cRecordingElement element;
    cRecordingMode mode;

private:
    IGuiLayout* m_savedLayout = nullptr;
};

TEST_F(GameStepTest, TheClockGrowsByTheTickInWholeMilliseconds)
{
    // A tick above 0.1 is cut to 0.1, and one that is not a number becomes 0.1 as well. The clock
    // drops fractions: a thirtieth of a second is 33.3 and counts 33, a sixtieth is 16.7 and
    // counts 16.
    const struct
    {
        float dt;
        std::uint32_t milliseconds;
        float stepped;
    } cases[] = {
        {0.25f, 100, 0.1f},
        {std::numeric_limits<float>::quiet_NaN(), 100, 0.1f},
        {0.1f, 100, 0.1f},
        {1.0f / 30.0f, 33, 1.0f / 30.0f},
        {1.0f / 60.0f, 16, 1.0f / 60.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        // The same mode and element serve all cases, so their records are emptied before each
        // step.
        mode.updates.clear();
        element.updates.clear();
        const std::uint32_t before = Clock();
        EXPECT_EQ(StepFrame(c.dt), 7) << "the mode's result";
        EXPECT_EQ(Clock() - before, c.milliseconds);
        ASSERT_EQ(mode.updates.size(), 1u);
        EXPECT_FLOAT_EQ(mode.updates[0], c.stepped);
        ASSERT_EQ(element.updates.size(), 1u);
        EXPECT_FLOAT_EQ(element.updates[0], c.stepped);
    }
}

TEST_F(GameStepTest, CtrlRunsThreeSubSteps)
{
    Platform::SetAsyncKeyDown(VK_CONTROL, true);
    // Starts the countdown at its full 60 seconds, so the amount taken off can be read directly.
    ResetIdleCountdown();
    const std::uint32_t before = Clock();
    StepFrame(1.0f / 60.0f);
    // Three times 16. One sum of 50 milliseconds would be wrong: the fraction is dropped in every
    // sub-step.
    EXPECT_EQ(Clock() - before, 48u);
    EXPECT_EQ(mode.updates.size(), 3u);
    EXPECT_EQ(element.updates.size(), 3u);
    EXPECT_FLOAT_EQ(GetIdleCountdown(), 60.0f - 1.0f / 60.0f) << "lowered once per call";
}

TEST_F(GameStepTest, WhilePausedTheModesStandButGuiAndClockGoOn)
{
    PauseGame();
    const std::uint32_t before = Clock();
    StepFrame(0.1f);
    // Resumes before the checks, so a failing one cannot leave the pause behind.
    ResumeGame();
    EXPECT_EQ(Clock() - before, 100u);
    // The mode is still called, but with a tick of 0, so it can go on without time passing.
    EXPECT_EQ(mode.updates, (std::vector<float>{0.0f}));
    EXPECT_EQ(element.updates, (std::vector<float>{0.1f}));
}

TEST_F(GameStepTest, AChangeOfProgressReachesTheProfileInTheSameStep)
{
    GetGameGlobals().currentUserName = "Imhotep";
    ASSERT_EQ(LoadCurrentUser(), 0);
    // Removes the profile, so that a file found later can only have been written by a step.
    fs::remove(GetUserFilePath("Imhotep"));
    StepFrame(0.1f);
    EXPECT_FALSE(UserExists("Imhotep")) << "nothing changed, nothing written";
    // The second argument is the difficulty, the one asked for below when the profile is read
    // back.
    GetUserProgress()->MarkPlayed(0, 1);  // a game started
    StepFrame(0.1f);
    sUserProfile profile;
    ASSERT_TRUE(ReadUserProfile(profile, "Imhotep"));
    EXPECT_TRUE(profile.progress.WasDifficultyPlayed(1));
    // A second change after the first was saved must be noticed again, not just the first one.
    GetUserProgress()->RecordGameResult(0, 1, 1);  // and won
    StepFrame(0.1f);
    ASSERT_TRUE(ReadUserProfile(profile, "Imhotep"));
    EXPECT_TRUE(profile.progress.IsVariantWon(0, 1));
}

TEST_F(GameStepTest, AModeChangeAskedForByAnElementHappensInTheSameStep)
{
    // Declared before the switcher that points to it, and taken off the mode stack at the end of
    // the test because it is a local.
    cRecordingMode next;
    struct cSwitcher : cBaseGuiElement
    {
        IAppMode* target = nullptr;
        int Update(float) override
        {
            // Asks in the middle of the GUI update. The change has to be carried out after the
            // elements and before the modes are updated.
            RequestAppModeTransition(MODE_TRANSITION_REPLACE, target);
            target = nullptr;
            return 0;
        }
    } switcher;
    StepFrame(0.1f);  // the first mode enters
    switcher.target = &next;
    ShowGuiElement(&switcher);
    StepFrame(0.1f);
    HideGuiElement(&switcher);
    FlushGuiRemovals();
    EXPECT_EQ(GetCurrentAppMode(), &next);
    // The new mode gets its first tick in the very step in which it was asked for.
    EXPECT_EQ(next.updates.size(), 1u);
    ExitAllAppModes();
}

TEST(AppModeIdTest, OnlyTheNamedIdsGiveModes)
{
    // This test has no fixture, so it copies the whole global state and puts it back at the end.
    sGameGlobals saved = GetGameGlobals();
    cRecordingMode loading;
    GetGameGlobals().loadingScreen = &loading;
    EXPECT_EQ(GetAppMode(MODE_LOADING), &loading);
    // Numbers without a mode, within the range and below it, must give null.
    EXPECT_EQ(GetAppMode(static_cast<AppModeId>(4)), nullptr);
    EXPECT_EQ(GetAppMode(static_cast<AppModeId>(6)), nullptr);
    EXPECT_EQ(GetAppMode(static_cast<AppModeId>(-1)), nullptr);
    GetGameGlobals() = saved;
}

class SavedGameFileTest : public ShellCoreTest
{
protected:
    void SetUp() override
    {
        ShellCoreTest::SetUp();
        // Saving does not make folders, as the case with a missing one below shows, so it has to
        // exist.
        fs::create_directories(UsersFolder());
        path = (UsersFolder() / "autosaveclassic.dat").string();
        // The file functions take no game or display as an argument; they find both through the
        // globals.
        GetGameGlobals().game = &game;
        GetGameGlobals().renderer = &renderer;
    }

    cScriptedGame game;
    cBlockRenderer renderer;
    std::string path;
};

TEST_F(SavedGameFileTest, TheGameBodyComesFirstThenTheLevelOverBlock)
{
    ASSERT_EQ(SaveGameFile(path.c_str()), 0);
    // Nine bytes and then five, with nothing in between.
    EXPECT_EQ(ReadFile(path), "game bodyBLOCK");
    // Saving goes through a second file beside the target, which must be gone once the save is
    // done.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(LoadGameFile(path.c_str()), 0);
    EXPECT_EQ(game.loaded, "game body");
}

TEST_F(SavedGameFileTest, AFailedGamePartKeepsThePreviousFileAndWritesNoBlock)
{
    ASSERT_EQ(SaveGameFile(path.c_str()), 0);
    // The new body differs from the one on disk, so any byte of it reaching the file would show.
    game.body = "another game";
    game.saveResult = -3;
    EXPECT_EQ(SaveGameFile(path.c_str()), -3);
    // Still the one from the first save: after a failed game part the display is not asked to
    // write.
    EXPECT_EQ(renderer.display.saves, 1);
    EXPECT_EQ(ReadFile(path), "game bodyBLOCK");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(SavedGameFileTest, FilesThatCannotBeOpenedOrAreCutShortFail)
{
    EXPECT_EQ(LoadGameFile((UsersFolder() / "missing.dat").c_str()), -1);
    EXPECT_EQ(SaveGameFile((UsersFolder() / "no folder" / "game.dat").c_str()), -1);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // load. Three of the five block bytes are there.
    std::ofstream(path, std::ios::binary) << "game bodyBLO";
    EXPECT_EQ(LoadGameFile(path.c_str()), -1);
    // Here the cut lies inside the game part, four bytes of nine.
    std::ofstream(path, std::ios::binary) << "game";
    EXPECT_EQ(LoadGameFile(path.c_str()), -1);
}

TEST_F(ShellCoreTest, ClosingBeforeLoadingFinishedWritesNeitherProfileNorSetting)
{
    GetGameGlobals() = sGameGlobals{};
    GetGameGlobals().currentUserName = "Imhotep";
    // As if the program were closed while still loading: the user name is set, but the state
    // behind it is not ready and must not replace a saved one.
    GetGameGlobals().initialised = false;
    ShutdownGameGlobals();
    EXPECT_FALSE(fs::exists(UsersFolder() / "Imhotep"));
    EXPECT_FALSE(Platform::cSettingsStore::ForCurrentUser().Read(kSettingsKeyPath, kCurrentUserValue));
}

TEST_F(ShellCoreTest, ShutdownAfterLoadingSavesTheUserAndTheSetting)
{
    GetGameGlobals() = sGameGlobals{};
    GetGameGlobals().currentUserName = "Imhotep";
    GetGameGlobals().initialised = true;
    // Unlocking index 1 means that 0 and 1 are open, so the count read back below is 2.
    GetUserProgress()->Unlock(1, 1);
    ShutdownGameGlobals();
    sUserProfile profile;
    ASSERT_TRUE(ReadUserProfile(profile, "Imhotep"));
    EXPECT_EQ(profile.progress.unlockedCounts[1], 2);
    EXPECT_EQ(ReadCurrentUserSetting(), "Imhotep");
}

// The real game, statistics and level-over display behind the file operations, with a saved game of
// theirs: the game part, then the block.
class SavedGameContentTest : public ShellCoreTest
{
protected:
    // Byte offsets in the saved file. The fields are four bytes wide, so field 19 of the settings
    // is at 8 + 76 = 84 and field 3 of the progress at 96 + 12 = 108.
    static constexpr std::size_t kSettings = 8;
    static constexpr std::size_t kProgress = kSettings + 88;
    // The block takes the last 48 bytes. It starts with magic, version, length and score, four
    // bytes each; 36 bytes follow the length.
    static constexpr std::size_t kBlock = 932;

    void SetUp() override
    {
        ShellCoreTest::SetUp();
        fs::create_directories(UsersFolder());
        path = (UsersFolder() / "autosaveclassic.dat").string();
        sGameGlobals& globals = GetGameGlobals();
        globals.randomStreams[0] = &random;
        globals.tutorial = &tutorial;
        globals.game = &game;
        stats.reset(CreateZarunStats());
        stats->Clear();  // the tables outlive the service
        globals.stats = stats.get();
        // Replaces the simple block by the real display, whose format the offsets above describe.
        renderer.shown = &display;
        globals.renderer = &renderer;
        // A hard game, so that loading it over the normal game of a later test could not go
        // unnoticed.
        game.NewGame(GAME_TYPE_HARD, nullptr);
        stats->SetGameStat(InternName("Score"), 4321);
        ASSERT_EQ(SaveGameFile(path.c_str()), 0);
        good = ReadFile(path);
        // Guards the offsets: if the format changes size, the test stops here instead of damaging
        // the wrong fields.
        ASSERT_EQ(good.size(), kBlock + 48);
    }
    void TearDown() override
    {
        // The tables would otherwise carry this score into the next test.
        stats->Clear();
        ShellCoreTest::TearDown();
    }

    static void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value)
    {
        // Lowest byte first, as the file stores numbers: 35 becomes 23 00 00 00 in hexadecimal.
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>(value >> (8 * i));
    }
    static void PutF32(std::string& bytes, std::size_t offset, float value)
    {
        // Takes the bits of the float as they are, so values such as not-a-number reach the file
        // unchanged.
        PutU32(bytes, offset, std::bit_cast<std::uint32_t>(value));
    }
    int Score() const { return stats->GetGameStat(InternName("Score")); }

    struct sFileCase
    {
        const char* name;  // also the reproducer's file name
        std::function<void(std::string&)> damage;
    };
    // The good file damaged, written where the loader reads it and kept as a reproducer.
    void WriteCase(const sFileCase& c)
    {
        // Starts from the good bytes again, so the damage of one case does not add to that of
        // another.
        std::string bytes = good;
        c.damage(bytes);
        ExpectReproducerFile(std::string("savedgame/") + c.name + ".dat", bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // A fixed seed gives the same saved file in every run, which the reproducer files rely on.
    cMTRandomNumberStream random{5};
    cShellTutorial tutorial;
    cZarunGame game{GetDefaultGameSettings()};
    std::unique_ptr<IZarunStats> stats;
    cLevelOverDisplay display;
    cBlockRenderer renderer;
    std::string path;
    std::string good;
};

TEST_F(SavedGameContentTest, ARefusedFileLeavesTheGameAsItWas)
{
    // The first three cut the block away whole, within its first twelve bytes and one byte before
    // its end. In the other block cases the game part is intact, so it must not be taken over
    // before the block has been checked. The remaining cases put numbers out of range into the
    // game part, where the file length is still right.
    const sFileCase cases[] = {
        {"no_level_over_block", [](auto& b) { b.resize(kBlock); }},
        {"block_cut_at_11", [](auto& b) { b.resize(kBlock + 11); }},
        {"block_cut_at_47", [](auto& b) { b.resize(kBlock + 47); }},
        {"block_magic", [](auto& b) { b[kBlock] ^= 1; }},
        {"block_version_1", [](auto& b) { PutU32(b, kBlock + 4, 1); }},
        {"block_length_35", [](auto& b) { PutU32(b, kBlock + 8, 35); }},
        {"block_length_7fffffff", [](auto& b) { PutU32(b, kBlock + 8, 0x7FFFFFFF); }},
        {"game_magic", [](auto& b) { b[0] ^= 1; }},
        {"population_growth_-1.7e38", [](auto& b) { PutF32(b, kSettings + 20 * 4, -1.7e38f); }},
        {"population_limit_7e31", [](auto& b) { PutF32(b, kSettings + 19 * 4, 7e31f); }},
        {"gather_time_nan", [](auto& b) { PutF32(b, kSettings + 18 * 4, std::numeric_limits<float>::quiet_NaN()); }},
        {"initial_scarab_power_2e9", [](auto& b) { PutU32(b, kSettings + 9 * 4, 2000000000); }},
        {"turns_per_level_2147483647", [](auto& b) { PutU32(b, kSettings + 5 * 4, INT_MAX); }},
        {"levels_completed_2147483647", [](auto& b) { PutU32(b, kProgress + 3 * 4, INT_MAX); }},
    };
    for (const sFileCase& c : cases) {
        WriteCase(c);
        // Type and score differ from those in the file, so even a partly loaded game would be seen
        // in the comparisons below.
        game.NewGame(GAME_TYPE_NORMAL, nullptr);
        stats->SetGameStat(InternName("Score"), 77);
        // Copies by value, since the pointers would show the changed state after the load.
        const sGameProgress progress = *game.GetProgress();
        const sGameProgress advisorProgress = *game.GetAdvisorProgress();
        const sGameSettings settings = *game.GetSettings();
        // Only the address is kept: a refused file must not exchange the level for another object.
        const sLevelState* level = game.GetLevelState();
        EXPECT_EQ(LoadGameFile(path.c_str()), -1) << c.name;
        EXPECT_EQ(std::memcmp(game.GetProgress(), &progress, sizeof progress), 0) << c.name;
        EXPECT_EQ(std::memcmp(game.GetAdvisorProgress(), &advisorProgress, sizeof advisorProgress), 0) << c.name;
        EXPECT_EQ(std::memcmp(game.GetSettings(), &settings, sizeof settings), 0) << c.name;
        EXPECT_EQ(game.GetLevelState(), level) << c.name;
        EXPECT_EQ(game.GetGameVariant(), nullptr) << c.name;
        EXPECT_EQ(Score(), 77) << c.name;
    }
}

// Numbers at the top of what a saved game may hold load, and the level is played, with its battles,
// and scored without an overflow (the sanitizers watch).
TEST_F(SavedGameContentTest, NumbersAtTheTopOfTheirRangesLoadAndPlay)
{
    // Counterparts of the refused values: an initial scarab power of 2000000000 fails, 1000000
    // loads. Score and scarab power may even be the largest int, so sums made with them must stop
    // there.
    const sFileCase cases[] = {
        {"score_2147483647", [](auto& b) { PutU32(b, kBlock + 12, INT_MAX); }},
        {"scarab_power_2147483647", [](auto& b) { PutU32(b, kProgress + 1 * 4, INT_MAX); }},
        {"initial_scarab_power_at_its_top",
         [](auto& b) {
             // Set together, so that the largest starting values meet the largest number of
             // completed levels in one game.
             PutU32(b, kSettings + 9 * 4, 1000000);
             PutU32(b, kSettings + 10 * 4, 1000000);
             PutU32(b, kProgress + 3 * 4, 1000000);
         }},
        {"population_at_its_top",
         [](auto& b) {
             PutF32(b, kSettings + 19 * 4, 1000000.0f);
             PutF32(b, kSettings + 20 * 4, 1.0f);
         }},
    };
    for (const sFileCase& c : cases) {
        WriteCase(c);
        ASSERT_EQ(LoadGameFile(path.c_str()), 0) << c.name;
        EXPECT_TRUE(IsInRange(*game.GetSettings())) << c.name;
        // A stream of its own with a fixed seed, so that the same moves are played in every run.
        cMTRandomNumberStream player(11);
        RandomPolicy::PlayLevel(game, player, 0.5f, 2000);
        display.ComputeLevelScore(*stats);
        // A sum that had wrapped round would most likely show as a negative score.
        EXPECT_GE(Score(), 0) << c.name;
    }
    // The stored score plus the bonuses of the game table holds at the top.
    WriteCase(cases[0]);
    // Loads again because the loop has played on; the score is now back at its top.
    ASSERT_EQ(LoadGameFile(path.c_str()), 0);
    // Adding 500 would pass the largest int, so the score has to stay at INT_MAX instead of
    // wrapping.
    stats->SetGameStat(InternName("DifficultyBonus"), 500);
    display.ComputeLevelScore(*stats);
    EXPECT_EQ(Score(), INT_MAX);
}
