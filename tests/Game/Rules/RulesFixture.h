#pragma once
// Shared pieces of the rules tests: scripted services in the services record, a game on a hand-made
// map, variants whose answers the tests choose, and helpers to read the event log.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/RandomNumberStream.h"

// Hands out the floats a test queued, then those of a seeded MT stream.
class cScriptedRandom : public IRandomNumberStream
{
public:
    explicit cScriptedRandom(std::uint32_t seed = 5489) : m_fallback(seed) {}
    void Queue(std::initializer_list<float> values) { m_values.insert(m_values.end(), values); }
    int NextInt() override { return m_fallback.NextInt(); }
    float NextFloat() override
    {
        ++draws;
        if (m_values.empty())
            return m_fallback.NextFloat();
        const float value = m_values.front();
        m_values.pop_front();
        return value;
    }
    int draws = 0;

private:
    std::deque<float> m_values;
    cMTRandomNumberStream m_fallback;
};

class cFakeTutorial : public IZarunTutorial
{
public:
    int AttachGame(IZarunGame* game) override
    {
        attached = game;
        return 0;
    }
    int Update(float) override { return 0; }
    int LoadTexts(void*) override { return 0; }
    int ResetMessages() override { return 0; }
    int GetMode() override { return mode; }
    int SetMode(int newMode) override
    {
        mode = newMode;
        return 0;
    }
    int GetStep() override { return step; }
    int AdvanceStep() override { return 0; }
    int Restart() override { return 0; }
    int GetSavedStep() override { return 0; }
    int SetSavedStep(int) override { return 0; }
    bool IsMessageDone(const char*) override { return false; }

    int mode = TUTORIAL_OFF;
    int step = 14;
    IZarunGame* attached = nullptr;
};

// A variant whose event handling and map the test supplies.
class cTestVariant : public IZarunGameVariant
{
public:
    explicit cTestVariant(const char* name) : m_name(InternName(name)) {}
    const char* GetName() override { return m_name; }
    int HandleEvent(IMutableZarunGame* game, sGameEvent* event) override
    {
        handled.push_back(event->name);
        return onEvent ? onEvent(game, event) : EVENT_NO_HANDLER;
    }
    int GenerateMap(IMutableZarunGame* game, cMapGenerator*) override
    {
        if (!buildMap)
            return 1;
        buildMap(*game->GetTileMap());
        return 0;
    }

    std::function<int(IMutableZarunGame*, sGameEvent*)> onEvent;
    std::function<void(cTileMap&)> buildMap;
    std::vector<const char*> handled;

private:
    const char* m_name;
};

// Installs scripted services, makes a game with the default settings and restores the record after.
class RulesTest : public testing::Test
{
protected:
    RulesTest()
    {
        sGameGlobals& globals = GetGameGlobals();
        m_saved = globals;
        globals.randomStreams[0] = &random;
        globals.tutorial = &tutorial;
        game = std::make_unique<cZarunGame>(GetDefaultGameSettings());
        globals.game = game.get();
    }
    ~RulesTest() override { GetGameGlobals() = m_saved; }

    sLevelState& Level() { return *game->GetMutableLevelState(); }
    cTileMap& Map() { return Level().tileMap; }
    sTile& Tile(int x, int y) { return *Map().GetTile(x, y); }

    // Puts the level into the phase at once, as the next Update would.
    void EnterPhase(int phase)
    {
        game->RequestPhase(phase);
        game->Update(0.01f);
    }

    // The names of the events logged since the given log entry.
    std::vector<std::string> LoggedNames(int from = 1) const
    {
        std::vector<std::string> names;
        const cZarunGameEventLog& log = game->GetEventLog();
        for (int i = from; i < log.GetCount(); ++i)
            names.push_back(log.GetEntry(i).name ? log.GetEntry(i).name : "");
        return names;
    }
    std::vector<sGameEvent> Logged(const char* name, int from = 1) const
    {
        std::vector<sGameEvent> events;
        const cZarunGameEventLog& log = game->GetEventLog();
        for (int i = from; i < log.GetCount(); ++i)
            if (log.GetEntry(i).name == InternName(name))
                events.push_back(log.GetEntry(i));
        return events;
    }
    int LogSize() const { return game->GetEventLog().GetCount(); }

    cScriptedRandom random;
    cFakeTutorial tutorial;
    std::unique_ptr<cZarunGame> game;

private:
    sGameGlobals m_saved;
};
