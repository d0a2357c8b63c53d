#pragma once
// A game variant that starts every level with one script level, as the script's own choice would when it
// picks that level: the level sweeps and the level-start benchmark start any level at will with it.

#include "Game/Rules/GameSettings.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/ScriptedScenario.h"
#include "Util/InternedName.h"

// Starts every level with one script level, as the script's own choice would when it picks that level.
class cPinnedScriptLevel final : public Variant::cBaseGameVariant
{
public:
    const char* GetName() override { return InternName("PinnedScriptLevel"); }
    int OnNewGame(IMutableZarunGame*, sGameSettings* settings) override
    {
        if (m_overrides)
            settings->ApplyOverrides(*m_overrides);
        return 0;
    }
    IZarunGameVariant* ChooseLevelVariant(IMutableZarunGame*, IZarunGameVariant* current,
                                          sScriptLevel** scriptLevel) override
    {
        if (current)
            return current;
        *scriptLevel = m_level;
        return m_level->variant ? FindGameVariant(m_level->variant) : nullptr;
    }
    Variant::GameEventMap& GetEventMap() override
    {
        static Variant::GameEventMap map;
        return map;
    }

    // The level and the script's game parameters; both must outlive the games started with them.
    void Pin(sScriptLevel* level, const sGameSettings* overrides)
    {
        m_level = level;
        m_overrides = overrides;
    }

private:
    sScriptLevel* m_level = nullptr;
    const sGameSettings* m_overrides = nullptr;
};

// The one registered instance.
inline cPinnedScriptLevel& PinnedScriptLevel()
{
    static cPinnedScriptLevel pinned;
    static const bool registered [[maybe_unused]] = RegisterGameVariant(&pinned) == 0;
    return pinned;
}
