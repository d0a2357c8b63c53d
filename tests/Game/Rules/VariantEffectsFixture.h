#pragma once
// Tests of the variants that stage effects: a renderer that records the cells it is asked to draw again, a
// sound service that records what plays, the info panels the rules dismissed, a second random stream, and
// scripted level attributes.

#include <string>
#include <vector>

#include "Game/Presentation/IZarunSound.h"
#include "Game/Rules/ScriptedScenario.h"
#include "Objects/Object.h"
#include "VariantFixture.h"

// The subjects given to DismissInfoPanel, in order.
std::vector<int>& DismissedInfoPanels();

// Records the cells it is asked to draw again.
class cRecordingRenderer : public cCellRenderer
{
public:
    int InvalidateCell(int x, int y) override
    {
        invalidated.push_back({x, y});
        return 0;
    }

    std::vector<sPoint> invalidated;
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

class VariantEffectsTest : public VariantTest
{
protected:
    VariantEffectsTest() : presentationRandom(77)
    {
        sGameGlobals& globals = GetGameGlobals();
        globals.renderer = &recorder;
        globals.sound = &sound;
        globals.randomStreams[1] = &presentationRandom;
        DismissedInfoPanels().clear();
    }

    // The level becomes a scripted one with these attributes only.
    void UseScriptLevel(std::initializer_list<std::pair<const char*, int>> attributes)
    {
        scriptLevel.attributes = cHashTable<const char*, int>(16, 16, 0);
        for (const auto& [name, value] : attributes)
            scriptLevel.attributes.Set(InternName(name), value);
        Level().scriptLevel = &scriptLevel;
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

    cRecordingRenderer recorder;
    cRecordingSound sound;
    cMTRandomNumberStream presentationRandom;
    sScriptLevel scriptLevel;
};
