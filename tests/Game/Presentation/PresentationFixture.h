#pragma once
// Shared pieces of the presentation tests: a game whose level, moves and event log the test sets, a
// renderer with a fixed screen layout (a 10 x 10 map of 40-pixel cells), a portrayal with a message table,
// fixed-width fonts and sized models, all put into the services record for one test and taken out again.

#include <map>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Fonts/FontManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGamePortrayal.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Rules/EventLog.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/RulesFixture.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShellForTests.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Gui/SizedModel.h"
#include "Objects/ObjectDB.h"
#include "Platform/VirtualKeys.h"
#include "Util/InternedName.h"
#include "NeighbourStandIns.h"
#include "common/TempFolder.h"

class cFakeGame : public IMutableZarunGame
{
public:
    // The settings are filled in before the level is made, because the level is built from them.
    explicit cFakeGame(int width = 10, int height = 10)
    {
        settings.mapWidth = width;
        settings.mapHeight = height;
        settings.turnsPerLevel = 50;
        level = std::make_unique<sLevelState>(settings);
    }

    // The event as the rules would log it.
    void Log(const char* name, int x = -1, int y = -1, int amount = 0, int value = 0)
    {
        // The name is interned here, so a test can pass a plain literal. RaiseEvent comes through
        // here as well, so events from tests and from code under test share one log in order.
        log.Append(sGameEvent{InternName(name), x, y, amount, value});
    }
    // Sets the answer of GetMoveType for one cell; a second call for the same cell replaces the
    // first.
    void SetMoveType(int x, int y, int type) { moveTypes[{x, y}] = type; }
    sTile* Tile(int x, int y) { return level->tileMap.GetTile(x, y); }
    // A landmark on a tile, revealed or not.
    void Place(int x, int y, int landmark, bool revealed = true)
    {
        // With revealed false the flag is left as it was, so a tile that was revealed earlier
        // stays revealed.
        level->tileMap.PlaceLandmark(x, y, landmark);
        if (revealed)
            Tile(x, y)->flags |= TILE_REVEALED;
    }

    int NewGame(int, const char*) override { return 0; }
    int Save(IOutputStream&) override { return 0; }
    int Load(IInputStream&) override { return 0; }
    int CheckLoad(IInputStream&) override { return 0; }
    const sGameSettings* GetSettings() const override { return &settings; }
    const sGameProgress* GetProgress() const override { return &progress; }
    const sLevelState* GetLevelState() const override { return level.get(); }
    const sBattle* GetBattle() const override { return nullptr; }
    const cTileMap* GetTileMap() const override { return &level->tileMap; }
    const cUnionFindGrid* GetConnectivityGrid() const override { return &level->connectivity; }
    sPoint GetLastMove() const override { return level->lastMove; }
    // The advisors' progress is the same object as the game's, so a change made through one getter
    // is seen through the other.
    const sGameProgress* GetAdvisorProgress() const override { return &progress; }
    // Cells without a type set by the test answer MOVE_NONE.
    int GetMoveType(int x, int y) const override
    {
        const auto found = moveTypes.find({x, y});
        return found == moveTypes.end() ? MOVE_NONE : found->second;
    }
    // One cursor serves the whole map, whichever tile is asked for.
    int GetTileCursor(int, int) const override { return tileCursor; }
    // Notes the cell and reports success, but leaves the level untouched. A test that needs the
    // effect of a move must set it up itself.
    int PlayTile(int x, int y) override
    {
        tilesPlayed.push_back({x, y});
        return 0;
    }
    // The attempt is recorded even when freeMoveResult is set to report a refusal.
    int PlayFreeMove(int x, int y) override
    {
        freeMoves.push_back({x, y});
        return freeMoveResult;
    }
    int GetGameOverState() const override { return gameOverState; }
    // The time step is kept, so tests can check both how often the game was updated and by how
    // much.
    int Update(float dt) override
    {
        updates.push_back(dt);
        if (calls)
            calls->push_back("game");
        return 0;
    }
    // pauseCount is the current nesting depth, while pauseCalls is a running total that Resume
    // does not lower.
    int Pause() override
    {
        ++pauseCount;
        ++pauseCalls;
        return 0;
    }
    // Counts the call even when nothing is paused, and then returns -1 without taking the depth
    // below zero. After one Pause and two Resume calls, pauseCount is 0, resumeCalls is 2 and the
    // second call returned -1.
    int Resume() override
    {
        ++resumeCalls;
        if (pauseCount == 0)
            return -1;
        --pauseCount;
        return 0;
    }
    bool IsPaused() const override { return pauseCount > 0; }
    int AdvanceLevel() override { return 0; }
    float GetCityWeaponBonus(int, int) const override { return 0.0f; }
    int GetInitialScarabPower() const override { return 0; }
    bool IsAdvisorRetiring() const override { return false; }
    const char* GetVariantName() const override { return nullptr; }
    int SetDefaultVariantName(const char*) override { return 0; }
    IZarunGameEventStream* NewEventStream() const override { return log.NewStream(); }
    int GetVariantTitle(const char** title, const char** abstract) const override
    {
        *title = variantTitle;
        *abstract = nullptr;
        // Both outputs are written in either case; the result 1 tells the caller that there is no
        // title.
        return variantTitle ? 0 : 1;
    }
    int GetLevelText(sLevelText* text) override
    {
        *text = levelText;
        // The condition is the whole "title or message", so either one alone is enough for 0. With
        // both null the result is 1.
        return levelText.title || levelText.message ? 0 : 1;
    }

    sLevelState* GetLevelState() override { return level.get(); }
    sGameProgress* GetProgress() override { return &progress; }
    cTileMap* GetTileMap() override { return &level->tileMap; }
    sGameSettings* GetSettings() override { return &settings; }
    // Records the request without entering the phase, so the level's phase stays as the test left
    // it.
    int RequestPhase(int phase) override
    {
        requestedPhases.push_back(phase);
        return 0;
    }
    sGameProgress* GetAdvisorProgress() override { return &progress; }
    std::uint8_t* GetVariantData() override { return level->variantData; }
    sBattle* GetBattle() override { return nullptr; }
    sLevelState* GetMutableLevelState() override { return level.get(); }
    void RaiseEvent(const char* name, int x, int y, int amount, int value) override { Log(name, x, y, amount, value); }
    // Sets the flag alone; no event is logged, so a test that wants the reveal portrayed must log
    // one.
    void RevealTile(int x, int y) override { Tile(x, y)->flags |= TILE_REVEALED; }
    const char* GetGameVariantName() const override { return nullptr; }

    sGameSettings settings;
    sGameProgress progress;
    // The getters hand out raw pointers into this level, so replacing it makes all pointers
    // fetched earlier invalid.
    std::unique_ptr<sLevelState> level;
    cZarunGameEventLog log;
    std::map<std::pair<int, int>, int> moveTypes;
    int tileCursor = 0;
    std::vector<sPoint> tilesPlayed;
    std::vector<sPoint> freeMoves;
    int freeMoveResult = 0;
    int gameOverState = GAME_RUNNING;
    std::vector<float> updates;
    std::vector<std::string>* calls = nullptr;  // the order of the services' updates
    int pauseCount = 0;
    int pauseCalls = 0;
    int resumeCalls = 0;
    const char* variantTitle = nullptr;
    sLevelText levelText;
    std::vector<int> requestedPhases;
};

// Screen layout: the map (region 0) at (200, 40), 10 x 10 cells of 40 pixels; HUD counters along the top;
// the info panels' column (5) and the left panel (22) at the left; twelve glyph slots at the right.
class cFakeRenderer : public IZarunGameRenderer
{
public:
    static constexpr float kMapX = 200.0f;
    static constexpr float kMapY = 40.0f;
    static constexpr float kCell = 40.0f;

    cFakeRenderer()
    {
        regions[0] = {kMapX, kMapY, 400.0f, 400.0f};
        // Regions 1 to 4 stand side by side, 40 wide, starting at x = 0, 40, 80 and 120.
        for (int i = 1; i <= 4; ++i)
            regions[i] = {static_cast<float>(40 * (i - 1)), 0.0f, 40.0f, 30.0f};
        regions[5] = {10.0f, 100.0f, 180.0f, 300.0f};
        regions[6] = {0.0f, 460.0f, 190.0f, 30.0f};
        // The slots run down one column, 30 apart: region 10 is at y = 40 and region 21 at 40 + 30
        // x 11 = 370.
        for (int i = 10; i <= 21; ++i)
            regions[i] = {620.0f, 40.0f + 30.0f * static_cast<float>(i - 10), 30.0f, 30.0f};
        regions[22] = {0.0f, 100.0f, 190.0f, 400.0f};
    }

    int Initialize() override { return 0; }
    int Release() override { return 0; }
    int AttachGame(IZarunGame*) override { return 0; }
    int Update(float dt) override
    {
        updates.push_back(dt);
        if (calls)
            calls->push_back("renderer");
        return 0;
    }
    // Indices outside 0 to 22 give null. The pointer leads to the renderer's own array, so a later
    // change to regions shows through it.
    const sFloatRect* GetScreenRegion(int index) override { return index >= 0 && index < 23 ? &regions[index] : nullptr; }
    void ScreenToCell(sPoint* cell, const sVector2& point) override
    {
        // Rounds down instead of towards zero, so points left of the map do not fall into column
        // 0: x = 190 gives -10 / 40 = -0.25 and so cell -1. Nothing is clamped, and x = 600 gives
        // column 10, one past a ten-wide map.
        cell->x = static_cast<int>(std::floor((point.x - kMapX) / kCell));
        cell->y = static_cast<int>(std::floor((point.y - kMapY) / kCell));
    }
    // Undoes ScreenToCell: cell (2, 3) gives the corner (280, 160). Cells off the map get a
    // rectangle by the same formula.
    void GetCellRect(int x, int y, sFloatRect* rect) override
    {
        *rect = {kMapX + kCell * static_cast<float>(x), kMapY + kCell * static_cast<float>(y), kCell, kCell};
    }
    // The counters keep no state here: what is added is dropped and the value reads 0.
    int HoldHudValue(int) override { return 0; }
    int ReleaseHudValue(int) override { return 0; }
    int AddToHudValue(int, int) override { return 0; }
    int GetHudValue(int) override { return 0; }
    int ClearHighlights() override { return 0; }
    int InvalidateCell(int, int) override { return 0; }
    ILevelOverDisplay* GetLevelOverDisplay() override { return nullptr; }
    int DrawMap(Graphics2d::ICanvas*, int) override { return 0; }
    // Showing and hiding are counted separately, so a test can check that the two calls balance.
    int ShowLayers() override
    {
        ++layersShown;
        return 0;
    }
    int HideLayers() override
    {
        ++layersHidden;
        return 0;
    }
    int Reset() override { return 0; }

    // The screen point at the centre of a cell.
    static sVector2 CellCentre(int x, int y)
    {
        // Half a cell is added to reach the middle: (0, 0) gives (220, 60). As the point is well
        // inside its cell, ScreenToCell leads back to the same one, which suits simulated clicks.
        return {kMapX + kCell * (static_cast<float>(x) + 0.5f), kMapY + kCell * (static_cast<float>(y) + 0.5f)};
    }

    sFloatRect regions[23];
    std::vector<float> updates;
    std::vector<std::string>* calls = nullptr;
    int layersShown = 0;
    int layersHidden = 0;
};

// Does nothing with what it is given except note its updates. The message table is a real one, so
// code that queues messages through the portrayal can be checked by looking at the table.
class cFakePortrayal : public IZarunGamePortrayal
{
public:
    int AttachGame(IZarunGame*) override { return 0; }
    int SetRenderer(IZarunGameRenderer*) override { return 0; }
    int Update(float dt) override
    {
        updates.push_back(dt);
        if (calls)
            calls->push_back("portrayal");
        return 0;
    }
    // Reports that there is no focus and leaves the output unwritten, so callers must go by the
    // result.
    bool GetZoomFocus(sZoomFocus*) override { return false; }
    int LoadTexts() override { return 0; }
    int QueueMessage(const char*) override { return 0; }
    cMessageManager* GetMessageTable() override { return &table; }

    cMessageManager table;
    std::vector<float> updates;
    std::vector<std::string>* calls = nullptr;
};

// Every character of these fonts is 10 pixels wide and 12 high.
inline Font* MakeFixedWidthFont()
{
    sFontMetrics metrics;
    metrics.letterHeight = 12;
    metrics.spacing = 10;
    // The caller owns the new font; SetUp puts it into a unique_ptr.
    return new Font(metrics, nullptr, nullptr);
}

// A CSV text table in the test's folder: a header and rows of name, message, modal, repeat, meta.
struct sTableRow
{
    // The row does not own its texts, so the strings must live until MakeTextTable has copied
    // them.
    const char* name;
    const char* message;
    bool modal = false;
    bool repeat = false;
    const char* meta = "";
};

inline std::string MakeTextTable(const std::vector<sTableRow>& rows)
{
    std::string csv = "Name,Message,Modal,Repeat,Meta\n";
    // The message is quoted, so it may contain commas and line breaks. Name and meta are not
    // quoted and must do without commas, and a message must do without double quotes. A false flag
    // becomes an empty cell: the row {"A", "Hi, you", true} turns into A,"Hi, you",yes,, in the
    // table.
    for (const sTableRow& row : rows)
        csv += std::string(row.name) + ",\"" + row.message + "\"," + (row.modal ? "yes" : "") + "," +
               (row.repeat ? "yes" : "") + "," + row.meta + "\n";
    return csv;
}

class cPresentationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        font.reset(MakeFixedWidthFont());
        // One font serves all three names, so text measures the same whichever is used. The
        // resource manager gets a plain pointer, and the fixture remains the owner.
        for (const char* name : {"Papyrus12", "Papyrus10", "arial10"})
            resources.fonts[InternName(name)] = font.get();
        sGameGlobals& globals = GetGameGlobals();
        globals.game = &game;
        globals.renderer = &renderer;
        globals.portrayal = &portrayal;
        globals.resourceManager = &resources;
        // Random stream 1 is scripted, so choices drawn from it can be set by the test.
        globals.randomStreams[1] = &random;
        // Comes after the resource manager has been entered in the record, so the fonts registered
        // above can be found.
        InitGraphicsModels();
        InitGraphicsFonts();
        SetTextTableRoot(folder.Path());
        SelectObjectDB(0);
        StandInCalls() = {};
    }

    // Goes from users to what they use: screen elements and objects are removed while models,
    // fonts and the services record still exist, and these are released afterwards.
    void TearDown() override
    {
        HideEverything();
        GetObjectDB()->DeleteAllObjects();
        ClearObjectDBs();
        SelectObjectDB(1);
        SetTextTableRoot({});
        ShutdownGraphicsFonts();
        ReleaseGraphicsModels();
        // The record holds addresses of this fixture's members, which are about to be destroyed,
        // so it is set back to its defaults.
        GetGameGlobals() = sGameGlobals();
        // Key state outlives a test, so keys that one may have left down are released here.
        Platform::SetAsyncKeyDown(16, false);
        Platform::SetAsyncKeyDown(18, false);
    }

    static void HideEverything()
    {
        sGuiCursor cursor;
        // Asks for hiding during the walk from front to back. The flush waits until the walk is
        // over, so the pending removals are carried out when the cursor is no longer in use.
        for (IGuiElement* element = GetGuiLayout()->FirstFromFront(&cursor); element;
             element = GetGuiLayout()->NextFromFront(&cursor))
            HideGuiElement(element);
        FlushGuiRemovals();
    }

    // Writes a text table into the test's folder and gives its path.
    std::string WriteTable(const char* name, const std::vector<sTableRow>& rows)
    {
        // SetUp made this folder the root for text tables, so a table written here can be loaded
        // by its relative name.
        return folder.Write(name, MakeTextTable(rows)).string();
    }

    // These members are destroyed after TearDown has run, when the global record no longer points
    // at them.
    cTempFolder folder;
    cFakeGame game;
    cFakeRenderer renderer;
    cFakePortrayal portrayal;
    cFakeResourceManager resources;
    cScriptedRandom random;
    std::unique_ptr<Font> font;
};
