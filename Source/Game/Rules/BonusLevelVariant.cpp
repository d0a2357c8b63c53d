/*
 * Sets the rules of the bonus level by shaping its map and rewriting game events. GenerateMap
 * fixes the city count before the generator runs. The handlers are static objects that enter
 * themselves in the variant's event map when constructed; each then edits the event in place,
 * updates the advisor's progress, or consumes the event.
 */
#include "Game/Rules/BonusLevelVariant.h"

#include <algorithm>

#include "Game/Rules/GameBounds.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/MapGenerator.h"
#include "Game/Rules/TileMap.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kBonusBarbarians = 10;
constexpr int kCitiesWithArchitect = 2;
constexpr int kCities = 1;
constexpr int kDifficultyPerScarab = 10;

BonusLevelVariant g_bonusLevel;
// Registration is the initialiser's side effect; g_bonusLevel stands above it so that it is
// constructed first.
[[maybe_unused]] const bool g_registered = RegisterGameVariant(&g_bonusLevel) == 0;
} // namespace

Variant::GameEventMap& BonusLevelVariant::EventMap()
{
    // Made on first use, so the map exists before the first handler below enters itself.
    static Variant::GameEventMap map;
    return map;
}

int BonusLevelVariant::GenerateMap(IMutableZarunGame* game, cMapGenerator* generator)
{
    sMapParams& params = generator->GetParams();
    params.citiesMin = game->GetProgress()->advisor == ADVISOR_ARCHITECT ? kCitiesWithArchitect : kCities;
    // With no range the minimum is the exact count. Both parameters must be set before the map is
    // generated.
    params.citiesRange = 0;
    generator->GenerateBonusLevelMap();
    return 0;
}

namespace BonusLevelVariant_EventMap
{
// No letter can be won in the bonus level.
class cGameEventHandler_GainZarunLetter final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_GainZarunLetter() : cGameEventHandler("GainZarunLetter", BonusLevelVariant::EventMap()) {}
    void Handle() override { result = EVENT_CONSUMED; }
};
cGameEventHandler_GainZarunLetter g_gainZarunLetter;

// Counts towards the advisor's retirement like a won level with a glyph.
class cGameEventHandler_WinObelisk final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_WinObelisk() : cGameEventHandler("WinObelisk", BonusLevelVariant::EventMap()) {}
    void Handle() override
    {
        sGameProgress* advisor = game->GetAdvisorProgress();
        ++advisor->glyphs;
        ++advisor->levelsCompleted;
    }
};
cGameEventHandler_WinObelisk g_winObelisk;

// Forces the starting count to ten and moves the amount by the same difference, so the two stay
// consistent: value 6 with amount 2 becomes value 10 with amount 6.
class cGameEventHandler_ComputeStartingBarbarians final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_ComputeStartingBarbarians()
        : cGameEventHandler("ComputeStartingBarbarians", BonusLevelVariant::EventMap())
    {
    }
    void Handle() override
    {
        event->amount += kBonusBarbarians - event->value;
        event->value = kBonusBarbarians;
    }
};
cGameEventHandler_ComputeStartingBarbarians g_computeStartingBarbarians;

// Every zarun tile but the last gives a flat amount by difficulty; the last keeps the game's own reward
// with its completion bonus.
class cGameEventHandler_GainScarabPower final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_GainScarabPower() : cGameEventHandler("GainScarabPower", BonusLevelVariant::EventMap()) {}
    void Handle() override
    {
        const sLevelState* level = game->GetLevelState();
        // Events on other kinds of tile also keep the game's own reward.
        if (game->GetTileMap()->GetTile(event->x, event->y)->type != TILE_ZARUN || level->zarunFound >= level->zarunTotal)
            return;
        // Difficulty 35 gives 3; below 10 the division gives 0, which is raised to 1.
        const int amount = std::max(1, SaturatingInt(level->difficulty) / kDifficultyPerScarab);
        // The value takes out the old amount and adds the new one, so this must run before the
        // amount is overwritten: value 110 with amount 10 becomes 103 when the new amount is 3.
        // The sum is made in 64 bits and then saturated.
        event->value = SaturateToInt(std::int64_t{event->value} + amount - event->amount);
        event->amount = amount;
    }
};
cGameEventHandler_GainScarabPower g_gainScarabPower;

// Handled, with no effect of its own.
class cGameEventHandler_EnforceMapInvariants final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_EnforceMapInvariants()
        : cGameEventHandler("EnforceMapInvariants", BonusLevelVariant::EventMap())
    {
    }
    void Handle() override {}
};
cGameEventHandler_EnforceMapInvariants g_enforceMapInvariants;
} // namespace BonusLevelVariant_EventMap
