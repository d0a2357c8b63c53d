/*
 * Keeps statistics by listening to the game's events, in one table for the whole game and one for
 * the level. Update drains the event stream: a handler registered for the event's name runs first,
 * then the amount goes into a running total and a maximum in both tables. The start of a level
 * clears the level table and its end merges it into the game table. Handlers read the map and
 * progress when the stream is drained, not when the event was raised.
 */
#include "Game/Rules/ZarunStats.h"

#include <climits>
#include <cstdint>

#include "Game/Globals/GameGlobals.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/HashTable.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
using StatTable = cHashTable<const char*, int>;
using StatsHandlerMap = cHashTable<const char*, const sEventHandlerRecord*>;

constexpr int kZarunBonus = 500;
constexpr int kJewelBonus = 1000;
constexpr int kVictoryBonus = 5000;
constexpr int kDifficultyBonusPerType = 5000;
constexpr std::int64_t kFixedOne = 65536;

// Program-wide: every service reads and writes the same two tables.
StatTable& GameTable()
{
    static StatTable table;
    return table;
}
StatTable& LevelTable()
{
    static StatTable table;
    return table;
}

StatsHandlerMap& StatsHandlers()
{
    // Built on first use, because g_statsHandlers already fills it during static initialisation.
    static StatsHandlerMap handlers;
    return handlers;
}

struct sStatNames
{
    sInternedName cities{"Cities"};
    sInternedName mines{"Mines"};
    sInternedName zarunTiles{"ZarunTiles"};
    sInternedName citiesFound{"CitiesFound"};
    sInternedName minesFound{"MinesFound"};
    sInternedName population{"Population"};
    sInternedName citiesSurvived{"CitiesSurvived"};
    sInternedName survivors{"Survivors"};
    sInternedName barbariansSlain{"BarbariansSlain"};
    sInternedName miners{"Miners"};
    sInternedName techLevels{"TechLevels"};
    sInternedName miningEfficiency{"MiningEfficiency"};
    sInternedName zarunBonus{"ZarunBonus"};
    sInternedName jewelBonus{"JewelBonus"};
    sInternedName scarabPower{"ScarabPower"};
    sInternedName scoreEfficiency{"ScoreEfficiency"};
    sInternedName advisors{"Advisors"};
    sInternedName victoryBonus{"VictoryBonus"};
    sInternedName difficultyBonus{"DifficultyBonus"};
};
const sStatNames& Names()
{
    static const sStatNames names;
    return names;
}

struct sEntryNames
{
    const char* total = nullptr;
    const char* max = nullptr;
};

// Formatting and interning once per name; events come every frame.
sEntryNames EntryNames(const char* name)
{
    static cHashTable<const char*, sEntryNames> cache;
    // Relies on the table giving an empty entry for an unknown name, so a null total means not
    // cached yet.
    const sEntryNames cached = cache.Get(name);
    if (cached.total)
        return cached;
    sInternedName total;
    sInternedName max;
    InternNameF(total, "TOTAL$%s", name);
    InternNameF(max, "MAX$%s", name);
    cache.Set(name, sEntryNames{total, max});
    return sEntryNames{total, max};
}

// Wraps instead of overflowing: the counts come from events that variants may change.
int WrappingAdd(int a, int b)
{
    // Goes through unsigned because signed overflow is undefined; INT_MAX plus 1 comes out as
    // INT_MIN.
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// INT_MIN has no positive counterpart, so it is mapped to INT_MAX.
int Magnitude(int value)
{
    return value == INT_MIN ? INT_MAX : (value < 0 ? -value : value);
}

// A name not yet in the table counts from zero.
void Add(StatTable& table, const char* name, int amount)
{
    table.Set(name, WrappingAdd(table.Get(name), amount));
}

// --- what the handlers count ------------------------------------------------

const IZarunGame& Game()
{
    return *GetGame();
}

const cTileMap& Map()
{
    return *Game().GetTileMap();
}

int CountRevealedCities()
{
    const cTileMap& map = Map();
    int count = 0;
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY))
        count += map.GetTile(city.x, city.y)->IsRevealed() ? 1 : 0;
    return count;
}

int CountZarunTiles(bool revealedOnly)
{
    const cTileMap& map = Map();
    int count = 0;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x) {
            const sTile* tile = map.GetTile(x, y);
            if (tile->type == TILE_ZARUN && (!revealedOnly || tile->IsRevealed()))
                ++count;
        }
    return count;
}

// The followers and the whole populations of all cities.
int CountPeople()
{
    const cTileMap& map = Map();
    int people = Game().GetLevelState()->followers;
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY))
        people = WrappingAdd(people, SaturatingInt(map.GetTile(city.x, city.y)->value));
    return people;
}

int ComputeMiningEfficiency()
{
    const StatTable& level = LevelTable();
    const std::int64_t miners = level.Get(Names().miners);
    if (miners == 0)
        return 0;
    // Techs per thousand miners: 3 techs with 40 miners give 75. The product is taken in 64 bits
    // before dividing, so no fraction is lost early.
    return static_cast<int>(static_cast<std::int64_t>(level.Get(Names().techLevels)) * 1000 / miners);
}

// glyphs_needed x 5 / (levels x 4 + 4) in 16.16 fixed point, less one, once the last glyph is won.
int ComputeScoreEfficiency()
{
    const std::int64_t needed = Game().GetSettings()->glyphsNeeded;
    const sGameProgress& progress = *Game().GetProgress();
    const std::int64_t levels = static_cast<std::int64_t>(progress.levelsCompleted) * 4 + 4;
    // A damaged save may hold a negative level count.
    if (progress.glyphs != needed || levels <= 0)
        return 0;
    // With 5 glyphs needed and 4 levels completed this is 25 / 20 - 1 = 0.25, stored as 16384.
    return static_cast<int>(needed * 5 * kFixedOne / levels - kFixedOne);
}

// Every entry of the level grows the game's total of it and may set the game's maximum.
void MergeLevelIntoGame()
{
    StatTable& game = GameTable();
    for (const auto& entry : LevelTable()) {
        // Level entries that already carry a prefix get a second one, so they don't mix with the
        // totals Update keeps directly in the game table.
        const sEntryNames names = EntryNames(entry.key);
        Add(game, names.total, entry.value);
        // Compared by size but stored with its sign: a level's -7 replaces a maximum of 5 and is
        // kept as -7.
        if (Magnitude(game.Get(names.max)) < Magnitude(entry.value))
            game.Set(names.max, entry.value);
    }
}

// --- the handlers -----------------------------------------------------------

int OnNewGame(const sGameEvent*)
{
    GameTable().Clear();
    return 0;
}

int OnBeginLevel(const sGameEvent*)
{
    const sStatNames& n = Names();
    StatTable& level = LevelTable();
    // Cleared inside the handler, before Update books the BeginLevel event itself, so that entry
    // belongs to the new level.
    level.Clear();
    level.Set(n.cities, static_cast<int>(Map().GetLandmarks(LANDMARK_CITY).size()));
    level.Set(n.mines, static_cast<int>(Map().GetLandmarks(LANDMARK_MINE).size()));
    level.Set(n.zarunTiles, CountZarunTiles(false));
    level.Set(n.citiesFound, CountRevealedCities());
    // Starts the total with the zarun tiles already revealed; later FoundZarun events add to it.
    level.Set(EntryNames(GetGameEventNames().FoundZarun).total, CountZarunTiles(true));
    return 0;
}

int OnEndLevel(const sGameEvent*)
{
    const sStatNames& n = Names();
    StatTable& level = LevelTable();
    const sLevelState& state = *Game().GetLevelState();
    level.Set(n.survivors, CountPeople());
    const int horde = SaturatingInt(Game().GetBattle()->barbarians.health);
    // The total less those still alive: of 100 barbarians, 20 in the current horde and 30 yet to
    // come leave 50 slain.
    level.Set(n.barbariansSlain, WrappingAdd(state.barbariansTotal, -WrappingAdd(horde, state.barbariansLeft)));
    GameTable().Set(n.scarabPower, Game().GetProgress()->scarabPower);
    // Uses the techs and miners gathered during the level, so it must come before the merge that
    // carries it into the game.
    level.Set(n.miningEfficiency, ComputeMiningEfficiency());
    GameTable().Set(n.scoreEfficiency, ComputeScoreEfficiency());
    MergeLevelIntoGame();
    return 0;
}

int OnRevealTile(const sGameEvent* event)
{
    const int landmark = Map().GetTile(event->x, event->y)->landmark;
    // Cities are recounted, so a repeated event can't count one twice; mines are counted per
    // event.
    if (landmark == LANDMARK_CITY)
        LevelTable().Set(Names().citiesFound, CountRevealedCities());
    else if (landmark == LANDMARK_MINE)
        Add(LevelTable(), Names().minesFound, 1);
    return 0;
}

int OnSmiteBarbariansWithScarab(const sGameEvent* event)
{
    // Booked under another event's name: the amount joins the level's GainScarabPower total, while
    // the game's total of that name is left alone.
    Add(LevelTable(), EntryNames(GetGameEventNames().GainScarabPower).total, event->amount);
    return 0;
}

// The first horde of the level counts the people and the cities standing.
int OnStartBarbarianAssault(const sGameEvent*)
{
    const sStatNames& n = Names();
    StatTable& level = LevelTable();
    // The entry itself marks that the first horde has come; clearing the table at the next level
    // resets it.
    if (level.Contains(n.population))
        return 0;
    level.Set(n.population, CountPeople());
    // Starts at the cities found, and OnSackCity takes one off for each sacking: 6 found and 2
    // sacked leave 4.
    level.Set(n.citiesSurvived, level.Get(n.citiesFound));
    return 0;
}

int OnGainAdvisor(const sGameEvent*)
{
    Add(GameTable(), Names().advisors, 1);
    return 0;
}

int OnSackCity(const sGameEvent*)
{
    Add(LevelTable(), Names().citiesSurvived, -1);
    return 0;
}

// The obelisk's tile counts as a zarun tile.
int OnFoundObelisk(const sGameEvent*)
{
    Add(LevelTable(), EntryNames(GetGameEventNames().FoundZarun).total, 1);
    return 0;
}

int OnAcquireTech(const sGameEvent*)
{
    // Counts each acquisition, so a tech mined repeatedly counts every time.
    Add(LevelTable(), Names().techLevels, 1);
    return 0;
}

int OnSpendFollowers(const sGameEvent* event)
{
    // Followers spent at a mine became miners. The event's amount is negative, so the sign is
    // turned back; spending on other tiles is ignored.
    if (Map().GetTile(event->x, event->y)->landmark == LANDMARK_MINE)
        Add(LevelTable(), Names().miners, -event->amount);
    return 0;
}

int OnGainZarunLetter(const sGameEvent*)
{
    // Set, not added, so several letters in one level earn the bonus once.
    LevelTable().Set(Names().zarunBonus, kZarunBonus);
    return 0;
}

int OnGainScoreBonus(const sGameEvent*)
{
    LevelTable().Set(Names().jewelBonus, kJewelBonus);
    return 0;
}

int OnWinGame(const sGameEvent*)
{
    GameTable().Set(Names().victoryBonus, kVictoryBonus);
    const int type = Game().GetProgress()->gameType;
    // Each type above the first is worth another 5000: type 3, if above easy, gives 10000.
    if (type > GAME_TYPE_EASY)
        GameTable().Set(Names().difficultyBonus, type * kDifficultyBonusPerType - kDifficultyBonusPerType);
    return 0;
}

struct sStatsHandlerRegistrar
{
    sStatsHandlerRegistrar()
    {
        const sGameEventNames& ev = GetGameEventNames();
        // Static because the handler table stores pointers to these records, which must outlive
        // this constructor.
        static const sEventHandlerRecord records[] = {
            {OnNewGame, ev.NewGame},
            {OnBeginLevel, ev.BeginLevel},
            {OnEndLevel, ev.EndLevel},
            {OnRevealTile, ev.RevealTile},
            {OnSmiteBarbariansWithScarab, ev.SmiteBarbariansWithScarab},
            {OnStartBarbarianAssault, ev.StartBarbarianAssault},
            {OnGainAdvisor, ev.GainAdvisor},
            {OnSackCity, ev.SackCity},
            {OnFoundObelisk, ev.FoundObelisk},
            {OnAcquireTech, ev.AcquireTech},
            {OnSpendFollowers, ev.SpendFollowers},
            {OnGainZarunLetter, ev.GainZarunLetter},
            {OnGainScoreBonus, ev.GainScoreBonus},
            {OnWinGame, ev.WinGame},
        };
        for (const sEventHandlerRecord& record : records)
            RegisterStatsHandler(&record);
    }
};
const sStatsHandlerRegistrar g_statsHandlers;
} // namespace

// The table holds one record per event name, so registering a second one for the same event
// replaces the first. The record must stay alive, since only its address is kept.
void RegisterStatsHandler(const sEventHandlerRecord* record)
{
    StatsHandlers().Set(record->eventName, record);
}

const char* GetStatTotalName(const char* name)
{
    // Interned first, so callers may pass any text and still reach the same cached names as the
    // events.
    return EntryNames(InternName(name)).total;
}

const char* GetStatMaxName(const char* name)
{
    return EntryNames(InternName(name)).max;
}

// The caller owns the new object. Its tables are shared with every other instance.
IZarunStats* CreateZarunStats()
{
    return new cZarunStats();
}

int cZarunStats::Update(float)
{
    if (!m_events)
        return 1;
    while (const sGameEvent* event = m_events->Next()) {
        if (event->name == nullptr)
            continue;
        // Runs before the generic totals below, so a handler that clears a table doesn't lose the
        // current event's entries.
        if (const sEventHandlerRecord* record = StatsHandlers().Get(event->name))
            record->handler(event);
        const sEntryNames names = EntryNames(event->name);
        // Totals keep the sign and maxima don't: spending 10 followers adds -10 to the total and
        // offers 10 as the maximum.
        const int magnitude = Magnitude(event->amount);
        for (StatTable* table : {&GameTable(), &LevelTable()}) {
            Add(*table, names.total, event->amount);
            if (magnitude > table->Get(names.max))
                table->Set(names.max, magnitude);
        }
    }
    return 0;
}

void cZarunStats::Clear()
{
    GameTable().Clear();
    LevelTable().Clear();
}

void cZarunStats::AttachGame(IZarunGame* game)
{
    // Replaces the old stream along with anything unread in it; a null game detaches, and Update
    // then returns 1. The tables keep their counts.
    m_events.reset(game ? game->NewEventStream() : nullptr);
}

int cZarunStats::GetGameStat(const char* name) const
{
    // The name is looked up as given, without interning it first; a stat that was never set reads
    // as 0.
    return GameTable().Get(name);
}

int cZarunStats::GetLevelStat(const char* name) const
{
    return LevelTable().Get(name);
}

void cZarunStats::SetGameStat(const char* name, int value)
{
    GameTable().Set(name, value);
}

void cZarunStats::SetLevelStat(const char* name, int value)
{
    LevelTable().Set(name, value);
}
