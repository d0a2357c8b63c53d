#pragma once
// Game events: the record every effect of the rules is announced with, the cursor that reads the log,
// and the names of every event the rules and the rule variants raise.

#include <cstdint>

#include "Util/InternedName.h"

struct sGameEvent
{
    const char* name = nullptr;  // interned; null only in the log's start marker
    std::int32_t x = -1;         // the tile concerned, (-1, -1) for none
    std::int32_t y = -1;
    std::int32_t amount = 0;     // the change the event brings
    std::int32_t value = 0;      // the resulting or computed value
};

// Results of a variant's event handling.
enum eEventResult : int
{
    EVENT_HANDLED = 0,
    EVENT_NO_HANDLER = 1,
    EVENT_CONSUMED = 2,
};

// A cursor over the game's event log; it restarts at the log's start when the log is cleared.
class IZarunGameEventStream
{
public:
    // The next event, valid until the log is cleared; null when none has been logged since.
    virtual const sGameEvent* Next() = 0;
    virtual ~IZarunGameEventStream() = default;
};

// Every event, with its fields: x, y | amount | value.
#define ZARUN_GAME_EVENTS(X) \
    /* Game and level flow */ \
    X(NewGame) /* -1, -1 | 0 | 0 */ \
    X(ContinueGame) /* -1, -1 | 0 | 0 */ \
    X(BeginLevel) /* -1, -1 | 1 | level number (levels completed + 1) */ \
    X(StartLevelVariant) /* -1, -1 | 0 | 0 */ \
    X(ReadyToStartExplorePhase) /* -1, -1 | 1 | level number */ \
    X(StartExplorePhase) /* -1, -1 | 0 | 0 */ \
    X(StartGatherPhase) /* -1, -1 | 1 | hordes started in this level */ \
    X(StartGatherTroopsClock) /* -1, -1 | 0 | 0 */ \
    X(TickGatherTroopsClock) /* -1, -1 | new minus old whole seconds | whole seconds left */ \
    X(EndLevel) /* -1, -1 | 0 | 0 */ \
    X(LoseGame) /* -1, -1 | 0 | 0 */ \
    X(LeaveAdvisor) /* -1, -1 | 0 | the advisor (1-6) */ \
    X(WinLevel) /* -1, -1 | 0 | 0 */ \
    X(GainAdvisor) /* -1, -1 | 0 | the candidate (1-6) */ \
    X(GainScoreBonus) /* city x, y | 1 | 1 */ \
    X(WinObelisk) /* -1, -1 | 0 | 0 */ \
    X(WinGame) /* -1, -1 | 0 | 0 */ \
    X(DefeatBarbariansWithObelisk) /* -1, -1 | 0 | 0 */ \
    X(DefeatBarbariansWithoutObelisk) /* -1, -1 | 0 | 0 */ \
    X(AdvanceLevel) /* -1, -1 | 1 | levels completed */ \
    /* Turns and moves */ \
    X(BeginTurn) /* tile | 0 | move type offered (0-8) */ \
    X(InvalidMove) /* tile | 0 | 0 */ \
    X(FreeMove) /* tile | 0 | 0 */ \
    X(BuildRoad) /* tile | 0 | 0 */ \
    X(ClearForest) /* tile | 0 | 0 */ \
    X(AddMiners) /* tile | followers added | miners now on the mine (whole) */ \
    X(EnforceMapInvariants) /* -1, -1 | 0 | 0 */ \
    X(EndTurn) /* last move | -1 | turns left */ \
    /* Map and discoveries */ \
    X(RevealTile) /* tile | 0 | 0 */ \
    X(FindLandmark) /* tile | 0 | 0 */ \
    X(FindEntryPoint) /* tile | 0 | 0 */ \
    X(RevealMapTechTile) /* tile | 0 | 0 */ \
    X(FoundZarun) /* tile | 1 | zarun tiles found in this level */ \
    X(FoundObelisk) /* tile | 1 | glyphs won + 1 */ \
    X(GainZarunLetter) /* tile | 1 | letters + 1 */ \
    X(GainBonusTurns) /* obelisk | turns given | turns left + given */ \
    X(GainBonusTech) /* obelisk | minus the work given | mining left minus the work */ \
    /* Followers, scarab power, treasures */ \
    X(GainFollowers) /* tile | followers gained | followers now */ \
    X(GainSepabeeFollowers) /* -1, -1 | 20 | followers now */ \
    X(SpendFollowers) /* tile | minus followers spent | followers now */ \
    X(GainScarabPower) /* tile or -1, -1 | power gained | power + gained */ \
    X(FindTreasure) /* city | 1 | the item's sequence + 1 */ \
    X(ThwartSaboteur) /* city | 0 | the item's number */ \
    X(FindSaboteurTooLate) /* city | 0 | the item's number */ \
    X(SabotageCity) /* city | 0 | 0 */ \
    /* Mining and technology */ \
    X(ComputeMiningRate) /* -1, -1 | 0 | the rate computed */ \
    X(WorkInMines) /* -1, -1 | minus the rate | mining left */ \
    X(AcquireTech) /* -1, -1 | the technology (0-10) | technology bits */ \
    X(StartMining) /* -1, -1 | 0 | the technology */ \
    /* Cities */ \
    X(NewCityConnection) /* city | increase | new count */ \
    X(CityConnectionDestroyed) /* city | decrease (negative) | new count */ \
    X(CreateCityConnection) /* road tile | 0 | 0 */ \
    X(PermitCityGrowth) /* city | 0 | connected cities */ \
    X(GrowCity) /* city | new whole population minus old | new whole population */ \
    X(SendTroops) /* source city | minus troops moved (whole) | troops left (whole) */ \
    X(ReceiveTroops) /* target city | troops received (whole) | population now (whole) */ \
    /* Barbarians and battles */ \
    X(ComputeStartingBarbarians) /* -1, -1 | barbarians computed | barbarians computed */ \
    X(ForceMultiHorde) /* -1, -1 | 0 | 0 */ \
    X(ComputeBarbarianPath) /* -1, -1 | 0 | 0 */ \
    X(StartBarbarianAssault) /* entry point | 0 | horde size */ \
    X(RevealCairn) /* entry point | 0 | 0 */ \
    X(StartBattle) /* battle tile | 0 | 0 */ \
    X(FirstStrike) /* battle tile | 0 | 0 */ \
    X(EndBattleRoundBarbarians) /* battle tile | change of the barbarians' whole health | their whole health */ \
    X(EndBattleRoundDefenders) /* battle tile | change of the defenders' whole health | their whole health */ \
    X(SackCity) /* battle tile | minus the whole of the defenders' health at the battle's start | 0 */ \
    X(LoseNextAdvisor) /* battle tile | 0 | 0 */ \
    X(DefeatBarbarianHorde) /* battle tile | 0 | 0 */ \
    X(StartObeliskBattle) /* obelisk | 0 | 0 */ \
    X(SmiteBarbariansWithObelisk) /* obelisk | minus barbarians destroyed | horde size left */ \
    X(SmiteBarbariansWithScarab) /* obelisk | minus barbarians destroyed | horde size left */ \
    X(ContinueObeliskBattle) /* obelisk | 0 | 0 */ \
    /* Raised by rule variants only */ \
    X(MoveBarbarianHorde) /* the horde's entry point | 0 | 0 */ \
    X(RetreatBarbarians) /* -1, -1 | 0 | 0 */ \
    X(LoseScarabPower) /* tile | loss (negative) | power now */ \
    X(ChooseCapitalCity) /* the capital | 0 | 0 */ \
    X(CoverTileWithDarkness) /* tile | 0 | 0 */ \
    X(FirstBornGrowCity) /* city | the growth, then -1 (0 in the livestock plague) | the population reached, then one less (0 in the livestock plague) */ \
    X(DecayField) /* tile | 0 | 0 */ \
    X(MeteorStrike) /* tile | 0 | 0 */ \
    X(InfectCity) /* city | 0 | 0 */

// The interned names, made on first use so that static registrations elsewhere may use them.
struct sGameEventNames
{
#define ZARUN_DECLARE_EVENT_NAME(name) sInternedName name{#name};
    ZARUN_GAME_EVENTS(ZARUN_DECLARE_EVENT_NAME)
#undef ZARUN_DECLARE_EVENT_NAME
};
const sGameEventNames& GetGameEventNames();
