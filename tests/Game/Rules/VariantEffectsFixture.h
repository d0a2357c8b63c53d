#pragma once
// Tests of the variants that stage effects: a renderer with 32-pixel cells that records the cells it is
// asked to draw again, a sound service that records what plays, the info panels the rules dismissed, a
// second random stream, and the current object database emptied around each test.

#include <string>
#include <vector>

#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Rules/ScriptedScenario.h"
#include "Objects/Object.h"
#include "Objects/ObjectDB.h"
#include "RulesFixture.h"

// The subjects given to DismissInfoPanel, in order.
std::vector<int>& DismissedInfoPanels();

class cRecordingRenderer : public IZarunGameRenderer
{
public:
    static constexpr float kCell = 32.0f;

    int Initialize() override { return 0; }
    int Release() override { return 0; }
    int AttachGame(IZarunGame*) override { return 0; }
    int Update(float) override { return 0; }
    const sFloatRect* GetScreenRegion(int) override { return &m_region; }
    void ScreenToCell(sPoint* cell, const sVector2& point) override
    {
        *cell = {static_cast<int>(point.x / kCell), static_cast<int>(point.y / kCell)};
    }
    void GetCellRect(int x, int y, sFloatRect* rect) override
    {
        *rect = {static_cast<float>(x) * kCell, static_cast<float>(y) * kCell, kCell, kCell};
    }
    int HoldHudValue(int) override { return 0; }
    int ReleaseHudValue(int) override { return 0; }
    int AddToHudValue(int, int) override { return 0; }
    int GetHudValue(int) override { return 0; }
    int ClearHighlights() override { return 0; }
    int InvalidateCell(int x, int y) override
    {
        invalidated.push_back({x, y});
        return 0;
    }
    ILevelOverDisplay* GetLevelOverDisplay() override { return nullptr; }
    int DrawMap(Graphics2d::ICanvas*, int) override { return 0; }
    int ShowLayers() override { return 0; }
    int HideLayers() override { return 0; }
    int Reset() override { return 0; }

    std::vector<sPoint> invalidated;

private:
    sFloatRect m_region{0.0f, 0.0f, 800.0f, 600.0f};
};

class cRecordingSound : public IZarunSound
{
public:
    int Initialize(void*) override { return 0; }
    int Play(const char* name) override
    {
        played.emplace_back(name);
        return 0;
    }
    int PlayByIndex(int soundId) override
    {
        played.push_back("#" + std::to_string(soundId));
        return 0;
    }
    int PlayMusic(const char*) override { return 0; }
    int Stop(const char*) override { return 0; }
    int StopByIndex(int) override { return 0; }
    int StopAll() override { return 0; }
    int StopEffects() override { return 0; }
    int Mute() override { return 0; }
    int Unmute() override { return 0; }
    bool IsMuted() override { return false; }
    int SetVolume(float) override { return 0; }
    float GetVolume() override { return 1.0f; }

    std::vector<std::string> played;
};

class VariantEffectsTest : public RulesTest
{
protected:
    VariantEffectsTest() : presentationRandom(77)
    {
        sGameGlobals& globals = GetGameGlobals();
        globals.renderer = &renderer;
        globals.sound = &sound;
        globals.randomStreams[1] = &presentationRandom;
        DismissedInfoPanels().clear();
        ClearObjects();
    }
    ~VariantEffectsTest() override { ClearObjects(); }

    static void ClearObjects()
    {
        GetObjectDB()->DeleteAllObjects();
        GetObjectDB()->PurgeObjects(nullptr);
    }

    // The registered variant takes the level's events and questions from now on.
    IZarunGameVariant* UseLevelVariant(const char* name)
    {
        IZarunGameVariant* variant = FindGameVariant(InternName(name));
        EXPECT_NE(variant, nullptr) << name;
        Level().levelVariant = variant;
        return variant;
    }

    // The level becomes a scripted one with these attributes.
    void UseScriptLevel(std::initializer_list<std::pair<const char*, int>> attributes)
    {
        for (const auto& [name, value] : attributes)
            scriptLevel.attributes.Set(InternName(name), value);
        Level().scriptLevel = &scriptLevel;
    }

    void AddCity(int x, int y, float population)
    {
        Map().PlaceLandmark(x, y, LANDMARK_CITY);
        Tile(x, y).value = population;
        Tile(x, y).flags |= TILE_ROAD;
    }

    void RevealAll()
    {
        for (int y = 0; y < Map().GetHeight(); ++y)
            for (int x = 0; x < Map().GetWidth(); ++x)
                Tile(x, y).flags |= TILE_REVEALED;
    }

    // The overlay's image name, or "" when the layer has none.
    std::string Overlay(int x, int y, int layer) const
    {
        const char* name = nullptr;
        return game->GetTileMap()->GetOverlay(x, y, layer, &name) ? name : "";
    }

    // Runs the current object database for that many ticks, purging after each.
    static void RunObjects(int ticks, float dt)
    {
        for (int i = 0; i < ticks; ++i) {
            GetObjectDB()->UpdateObjects(dt);
            GetObjectDB()->PurgeObjects(nullptr);
        }
    }

    // Visits every object of the current database, locked while it is visited.
    template <class Visit> static void ForEachObject(Visit visit)
    {
        int id = 0;
        int cursor = 0;
        for (GetObjectDB()->FirstObjectId(&id, &cursor); id != 0; GetObjectDB()->NextObjectId(&id, &cursor)) {
            cObjectRef object(id);
            if (object)
                visit(object.Get());
        }
    }

    cRecordingRenderer renderer;
    cRecordingSound sound;
    cMTRandomNumberStream presentationRandom;
    sScriptLevel scriptLevel;
};
