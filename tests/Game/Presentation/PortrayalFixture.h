#pragma once
// Shared pieces of the presentation tests: a renderer with a fixed screen layout and HUD values that count
// their holds, a sound service that records what it plays, a game with the default settings, scripted
// random streams, a registry of stand-in models, and the in-game object database emptied around each test.

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Rules/GameSettings.h"
#include "Game/Rules/ZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Objects/SpriteObject.h"
#include "Util/InternedName.h"
#include "Game/Rules/RulesFixture.h"

// The map area is region 0 at (100, 50), 32 x 32 cells of 16 pixels; every other region n is a 20 x 10
// box at (10 n, 400 + 10 n).
class cHudRenderer : public IZarunGameRenderer
{
public:
    static constexpr float kMapX = 100.0f;
    static constexpr float kMapY = 50.0f;
    static constexpr float kCell = 16.0f;

    cHudRenderer()
    {
        regions[0] = {kMapX, kMapY, 32 * kCell, 32 * kCell};
        for (int n = 1; n < 23; ++n)
            regions[n] = {10.0f * n, 400.0f + 10.0f * n, 20.0f, 10.0f};
    }

    int Initialize() override { return 0; }
    int Release() override { return 0; }
    int AttachGame(IZarunGame*) override { return 0; }
    int Update(float) override { return 0; }
    const sFloatRect* GetScreenRegion(int index) override
    {
        return index >= 0 && index < 23 ? &regions[index] : nullptr;
    }
    void ScreenToCell(sPoint* cell, const sVector2& point) override
    {
        cell->x = static_cast<int>(std::floor((point.x - kMapX) / kCell));
        cell->y = static_cast<int>(std::floor((point.y - kMapY) / kCell));
    }
    void GetCellRect(int x, int y, sFloatRect* rect) override
    {
        *rect = {kMapX + kCell * x, kMapY + kCell * y, kCell, kCell};
    }
    int HoldHudValue(int index) override
    {
        ++hud[index].holds;
        return 0;
    }
    int ReleaseHudValue(int index) override
    {
        sHud& value = hud[index];
        if (value.holds == 0)
            return 1;
        if (--value.holds == 0)
            value.shown = value.live;
        return 0;
    }
    int AddToHudValue(int index, int delta) override
    {
        if (hud[index].holds > 0)
            hud[index].shown += delta;
        return 0;
    }
    int GetHudValue(int index) override { return hud[index].shown; }
    int ClearHighlights() override
    {
        ++highlightClears;
        return 0;
    }
    int InvalidateCell(int, int) override { return 0; }
    ILevelOverDisplay* GetLevelOverDisplay() override { return nullptr; }
    int DrawMap(Graphics2d::ICanvas*, int) override { return 0; }
    int ShowLayers() override { return 0; }
    int HideLayers() override { return 0; }
    int Reset() override { return 0; }

    // Live and shown at once, as an update with no hold would leave it.
    void SetHud(int index, int value)
    {
        hud[index].live = value;
        if (hud[index].holds == 0)
            hud[index].shown = value;
    }
    sVector2 CellCenter(int x, int y) const { return {kMapX + kCell * (x + 0.5f), kMapY + kCell * (y + 0.5f)}; }

    struct sHud
    {
        int shown = 0;
        int live = 0;
        int holds = 0;
    };
    sFloatRect regions[23];
    sHud hud[6];
    int highlightClears = 0;
};

class cRecordingSound : public IZarunSound
{
public:
    int Initialize(void*) override { return 0; }
    int Play(const char* name) override
    {
        if (name == nullptr || missing.count(name) != 0)
            return 1;
        played.emplace_back(name);
        return 0;
    }
    int PlayByIndex(int soundId) override
    {
        playedIds.push_back(soundId);
        return 0;
    }
    int PlayMusic(const char* name) override
    {
        music.emplace_back(name);
        return 0;
    }
    int Stop(const char*) override { return 0; }
    int StopByIndex(int) override { return 0; }
    int StopAll() override
    {
        ++stopAlls;
        return 0;
    }
    int StopEffects() override
    {
        ++stopEffects;
        return 0;
    }
    int Mute() override { return 0; }
    int Unmute() override { return 0; }
    bool IsMuted() override { return false; }
    int SetVolume(float) override { return 0; }
    float GetVolume() override { return 0.5f; }

    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& sound : played)
            count += sound == name ? 1 : 0;
        return count;
    }
    void Clear()
    {
        played.clear();
        playedIds.clear();
    }

    std::set<std::string> missing;  // names that have no sound
    std::vector<std::string> played;
    std::vector<int> playedIds;
    std::vector<std::string> music;
    int stopAlls = 0;
    int stopEffects = 0;
};

// A still model of a fixed size that counts its references and records where it was drawn.
class cStandInModel : public IGraphicsModel
{
public:
    cStandInModel(const char* name, float width, float height)
        : m_name(InternName(name)), m_width(width), m_height(height)
    {
    }
    void AddRef() override { ++references; }
    void Release() override
    {
        if (--references == 0)
            delete this;
    }
    const char* GetName(const char** name) override
    {
        if (name != nullptr)
            *name = m_name;
        return m_name;
    }
    void GetSize(float* width, float* height, const sGraphicsModelState*) override
    {
        *width = m_width;
        *height = m_height;
    }
    float GetProgress(const sGraphicsModelState* state) override
    {
        return playTime > 0.0f ? std::min(state->time / playTime, 1.0f) : 1.0f;
    }
    int Draw(const float position[2], float, const sGraphicsModelState* state) override
    {
        draws.push_back({position[0], position[1]});
        drawnStates.push_back(*state);
        return 0;
    }

    int references = 1;
    float playTime = 0.0f;  // seconds an animation takes; 0 for a still
    std::vector<sVector2> draws;
    std::vector<sGraphicsModelState> drawnStates;

private:
    const char* m_name;
    float m_width;
    float m_height;
};

// Services installed in the record, the in-game database selected and emptied, the model registry fresh.
class PortrayalTest : public testing::Test
{
protected:
    PortrayalTest()
    {
        sGameGlobals& globals = GetGameGlobals();
        m_saved = globals;
        globals.randomStreams[0] = &rulesRandom;
        globals.randomStreams[1] = &random;
        globals.tutorial = &tutorial;
        globals.renderer = &renderer;
        globals.sound = &sound;
        globals.gameClockMs = 100000;
        game = std::make_unique<cZarunGame>(GetDefaultGameSettings());
        globals.game = game.get();
        SelectObjectDB(0);
        GetObjectDB()->DeleteAllObjects();
        InitGraphicsModels();
    }
    ~PortrayalTest() override
    {
        // Objects and popups first: their resumes reach the game as they go.
        GetObjectDB()->DeleteAllObjects();
        CloseAllPopups();
        FlushGuiRemovals();
        SelectObjectDB(1);
        ReleaseGraphicsModels();
        GetGameGlobals() = m_saved;
    }

    // Registers a stand-in model under the name; the registry holds it until the test ends.
    cStandInModel* AddModel(const char* name, float width = 20.0f, float height = 10.0f)
    {
        auto* model = new cStandInModel(name, width, height);
        RegisterGraphicsModel(model);
        model->Release();
        return model;
    }

    // A committed sprite at the point; its id.
    int MakeSprite(float x, float y, const char* objectName = nullptr)
    {
        sSpriteDesc desc;
        desc.flags = SPRITE_DESC_POSITION | (objectName != nullptr ? SPRITE_DESC_NAME : 0u);
        desc.x = x;
        desc.y = y;
        desc.objectName = InternName(objectName);
        int id = 0;
        CommitNewObject(&id, CreateSprite(&desc));
        return id;
    }

    // One tick of the in-game database: updates, then the purge; the game clock moves with it.
    void Tick(float dt)
    {
        GetObjectDB()->UpdateObjects(dt);
        GetObjectDB()->PurgeObjects(nullptr);
        GetGameGlobals().gameClockMs += static_cast<std::uint32_t>(dt * 1000.0f + 0.5f);
    }

    // Ticks until the object is gone or the time runs out; the seconds it took.
    float TickUntilGone(int id, float dt, float limit)
    {
        float elapsed = 0.0f;
        while (elapsed < limit && GetObjectDB()->IsObjectAlive(id)) {
            Tick(dt);
            elapsed += dt;
        }
        return elapsed;
    }

    sVector2 PositionOf(int id)
    {
        cObjectRef object(id);
        const sObjectPositionState& state = GetPositionComponent(object.Get())->State();
        return {state.x, state.y};
    }
    sGraphicsModelState RenderStateOf(int id)
    {
        cObjectRef object(id);
        return GetRenderComponent(object.Get())->ModelState();
    }
    int PauseCount() const
    {
        int pauses = 0;
        while (game->IsPaused()) {
            game->Resume();
            ++pauses;
        }
        for (int i = 0; i < pauses; ++i)
            game->Pause();
        return pauses;
    }

    cScriptedRandom rulesRandom;
    cScriptedRandom random{77};
    cFakeTutorial tutorial;
    cHudRenderer renderer;
    cRecordingSound sound;
    std::unique_ptr<cZarunGame> game;

private:
    sGameGlobals m_saved;
};

// The portrayal attached to the game: events raised by a test are read by its next update.
class PortrayalHandlersTest : public PortrayalTest
{
protected:
    PortrayalHandlersTest()
    {
        portrayal.AttachGame(game.get());
        sPortrayalState& state = GetPortrayalState();
        state.messageTable.ResetShown();
        state.zoomStart = state.zoomCurrent = state.zoomTarget = state.zoomClock = state.zoomDuration = 1.0f;
        state.zoomFocusObject = 0;
        *GetAnimationSemaphoreClock() = 0;
        std::fill(std::begin(state.cellTextClocks), std::end(state.cellTextClocks), 0u);
    }

    // Raises the event and runs one portrayal frame.
    void Portray(const char* name, int x, int y, int amount, int value)
    {
        game->RaiseEvent(InternName(name), x, y, amount, value);
        portrayal.Update(0.0f);
    }

    // Portrayal frames and object ticks for the seconds.
    void Run(float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0.0f; t < seconds; t += dt) {
            portrayal.Update(dt);
            Tick(dt);
        }
    }

    std::vector<int> AllObjects()
    {
        std::vector<int> ids;
        int cursor = 0;
        int id = 0;
        for (GetObjectDB()->FirstObjectId(&id, &cursor); id != 0; GetObjectDB()->NextObjectId(&id, &cursor))
            ids.push_back(id);
        return ids;
    }

    // The sprites whose model has the name.
    std::vector<int> SpritesWithModel(const char* name)
    {
        std::vector<int> found;
        for (int id : AllObjects()) {
            cObjectRef object(id);
            cObjectRender* render = object ? GetRenderComponent(object.Get()) : nullptr;
            const char* model = nullptr;
            if (render != nullptr && render->Model() != nullptr)
                render->Model()->GetName(&model);
            if (model != nullptr && model == InternName(name))
                found.push_back(id);
        }
        return found;
    }

    int Named(const char* name)
    {
        int id = 0;
        GetObjectDB()->FindObjectByName(&id, InternName(name));
        return id;
    }

    bool HasTasks(int id)
    {
        cObjectRef object(id);
        return object && object->HasTasks();
    }

    cZarunPortrayal portrayal;
};
