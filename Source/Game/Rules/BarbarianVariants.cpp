/*
 * Four rule variants for the barbarians: chosen equipment, cairns turned into forts, a capital
 * city, and fort and capital combined. Each is a global object registered at start-up, and its
 * handlers are globals too, which hand their event name and the variant's event map to the base
 * constructor. Handlers change the game's level state, tile map and horde path, and raise further
 * events. The capital is kept in the game's variant data: one handler stores it, and the path and
 * sack code reads it back. The combined variant holds no rules itself but passes calls on to the
 * other two.
 */
#include "Game/Rules/BarbarianVariants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/RulesServices.h"
#include "Game/Rules/ScriptedScenario.h"
#include "Game/Rules/TileMap.h"
#include "Objects/Goals.h"
#include "Objects/SpriteObject.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
const sGameEventNames& Events()
{
    return GetGameEventNames();
}

// --- armed barbarians ---

struct sEquipment
{
    sInternedName name;
    // A bit number, not a mask: users shift 1 by it.
    int bit;
};
// Must match the rows of EquipmentTable, since the loops over the table run up to it.
constexpr int kEquipmentCount = 9;
constexpr std::int32_t kDefaultEquipment = (1 << TECH_BOW) | (1 << TECH_HELMET);

// Built on the first call, so it is ready even for code that runs during static initialisation.
const sEquipment* EquipmentTable()
{
    static const sEquipment table[kEquipmentCount] = {
        {sInternedName("bow"), TECH_BOW},         {sInternedName("helmet"), TECH_HELMET},
        {sInternedName("spike"), TECH_SPIKE},     {sInternedName("catapult"), TECH_CATAPULT},
        {sInternedName("armor"), TECH_ARMOR},     {sInternedName("crossbow"), TECH_CROSSBOW},
        {sInternedName("ballista"), TECH_BALLISTA}, {sInternedName("trap"), TECH_TRAP},
        {sInternedName("pike"), TECH_PIKE},
    };
    return table;
}

// --- the fort ---

// Reinforcements of a horde that sacked a city: 10 plus a draw of 0 to 15.
constexpr int kFortReinforcementsBase = 10;
constexpr int kFortReinforcementsRange = 16;
// Differs from kCapitalOverlayLayer, so fort and capital do not write to the same layer when both
// are played together.
constexpr int kFortOverlayLayer = 4;

// Static because the generator is still holding the pointer after GenerateMap has returned.
const cBarbarianFortEntranceFilter& FortFilter()
{
    static const cBarbarianFortEntranceFilter filter;
    return filter;
}

// The barbarians' cairn stands where a fort fits, the player's entrance where any entrance may.
bool FortMapAttempt(cMapGenerator& generator)
{
    cTileMap& map = *generator.GetMap();
    // The early returns below undo nothing, so every attempt has to begin with a reset.
    map.Reset();
    generator.PlaceZarunBand();
    generator.PlaceObelisk();
    if (!generator.PlaceMountainPasses())
        return false;
    generator.PlaceCities();
    generator.PlaceTreasures();
    generator.AssignTileValues();
    // Refreshed once the cities stand and before the cairn is placed, because the fort filter
    // looks at cityCount.
    map.UpdateNeighbourInfo();
    generator.SetEntranceFilter(&FortFilter());
    if (!generator.PlaceEntranceLandmark(LANDMARK_CAIRN))
        return false;
    generator.SetEntranceFilter(nullptr);
    // The result is kept so that the fort filter can be put back before a failure returns.
    // Returning at once would leave the generator without a filter.
    const bool entrance = generator.PlaceEntranceLandmark(LANDMARK_ENTRANCE);
    generator.SetEntranceFilter(&FortFilter());
    if (!entrance)
        return false;
    map.UpdateNeighbourInfo();
    generator.PlaceHints();
    generator.PlaceForests();
    return generator.ValidateMap();
}

// --- the capital ---

constexpr float kCapitalPopulationLimit = 200.0f;
constexpr int kCapitalOverlayLayer = 5;
// Added to a step that does not lead towards the capital, on top of its doubled cost. Large enough
// to make detours unattractive, yet such steps stay possible.
constexpr long long kAwayFromCapital = 5000;
constexpr float kFigureScale = 0.75f;
constexpr float kFigureDepth = 7.0f;
constexpr float kFigureLifetime = 0.5f;
// Farther than a figure gets before it has faded: at the top speed of 50, with a delay of 2
// seconds and a fade of 0.5, it covers about 125.
constexpr float kFigureDistance = 500.0f;
constexpr float kFigureMinSpeed = 20.0f;
constexpr float kFigureSpeedRange = 30.0f;
constexpr float kFigureMinDelay = 1.0f;

// Saturates instead of wrapping. Callers add in 64 bits first, so a count of 2147483647 plus 25
// stays at 2147483647.
int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// One figure of a city's people running into the desert.
struct sFleeingFigure
{
    // Of length 1, or (0, 0) when both draws hit the exact middle.
    sVector2 direction;
    float speed;
    float delay;
};

// Takes four draws from the rules' random numbers, in the order x, y, speed, delay. Changing their
// number or order changes what later draws return, and with it the course of the game.
sFleeingFigure DrawFleeingFigure()
{
    sFleeingFigure figure{};
    const float u = NextRulesRandom();
    const float v = NextRulesRandom();
    figure.direction = {2.0f * u - 1.0f, 2.0f * v - 1.0f};
    const float length = std::sqrt(figure.direction.x * figure.direction.x + figure.direction.y * figure.direction.y);
    // Draws of 0.65 and 0.7 give (0.3, 0.4) with length 0.5, which becomes (0.6, 0.8). Two draws
    // of 0.5 give length 0; the division is skipped and the figure stays where it is.
    if (length > 0.0f)
        figure.direction = {figure.direction.x / length, figure.direction.y / length};
    figure.speed = NextRulesRandom() * kFigureSpeedRange + kFigureMinSpeed;
    figure.delay = NextRulesRandom() + kFigureMinDelay;
    return figure;
}

// Waits out its seconds of the object's own time, which stands still while the game is paused.
class cFleeingDelayTask final : public IObjectAgent
{
public:
    explicit cFleeingDelayTask(float seconds) : m_seconds(seconds) {}
    int Update(IObject*, float dt) override
    {
        // A delay of 1.5 with steps of 0.5 ends on the third update, when exactly 0 is left.
        m_seconds -= dt;
        return m_seconds > 0.0f ? 0 : AGENT_FINISHED;
    }

private:
    float m_seconds;
};

// A sprite that runs off while it waits out its delay, then fades out.
void SpawnFleeingFigure(const sVector2& from, const sFleeingFigure& figure)
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE | SPRITE_DESC_LIFETIME;
    desc.x = from.x;
    desc.y = from.y;
    desc.modelName = InternName("minion");
    desc.state.scaleX = kFigureScale;
    desc.state.scaleY = kFigureScale;
    desc.state.depth = kFigureDepth;
    desc.lifetime = kFigureLifetime;
    IObject* sprite = CreateSprite(&desc);
    // Without a sprite the figure is simply not shown; its random draws have already been made.
    if (sprite == nullptr)
        return;
    const float target[2] = {from.x + figure.direction.x * kFigureDistance,
                             from.y + figure.direction.y * kFigureDistance};
    // The run goes on beside the delay; the lifetime's fade waits only for the delay.
    sprite->AddParallelTask(CreateLocationGoalAtSpeed(target, figure.speed, EASE_LINEAR));
    sprite->AddTask(new cFleeingDelayTask(figure.delay));
    int id = 0;
    CommitNewObject(&id, sprite);
}

// Every city loses its people; up to 50 of them are seen fleeing. The figures are drawn whether or not
// there is a screen to show them on, so that a game plays the same either way.
void EmptyEveryCity(IMutableZarunGame* game)
{
    cTileMap* map = game->GetTileMap();
    IZarunGameRenderer* renderer = GetGameRenderer();
    const std::vector<sPoint> cities = map->GetLandmarks(LANDMARK_CITY);
    for (const sPoint& city : cities) {
        sTile* tile = map->GetTile(city.x, city.y);
        // The cap applies to each city separately: cities of 30 and 12 people give 42 figures. A
        // city without people gives none, as the loop below does not run.
        const int fleeing = std::min(SaturatingInt(tile->value), kMaxFleeingFigures);
        sVector2 centre;
        if (renderer != nullptr && fleeing >= 1) {
            sFloatRect cell;
            renderer->GetCellRect(city.x, city.y, &cell);
            centre = {cell.x + cell.width * 0.5f, cell.y + cell.height * 0.5f};
        }
        for (int i = 0; i < fleeing; ++i) {
            const sFleeingFigure figure = DrawFleeingFigure();
            if (renderer != nullptr)
                SpawnFleeingFigure(centre, figure);
        }
        // Cleared last, as the number of figures is taken from it.
        tile->value = 0.0f;
    }
}

// Tells whether a step leads towards the capital. If the capital lies diagonally, the step must
// stay inside the rectangle spanned by start and capital; if it lies straight along a row or
// column, that rectangle has no width and a cone is used instead.
bool IsCapitalStep(sPoint from, sPoint to, sPoint capital)
{
    const long long dx = to.x - from.x;
    const long long dy = to.y - from.y;
    const long long px = capital.x - from.x;
    const long long py = capital.y - from.y;
    // Refuses a step that moves away on either axis. It also keeps the dot product below from
    // being negative, which matters because squaring it would lose the sign.
    if (dx * px < 0 || dy * py < 0)
        return false;
    // From (2, 2) to a capital at (5, 4), a step to (3, 3) counts, while one to (3, 5) does not,
    // since it moves 3 rows where only 2 are needed.
    if (px * py != 0)
        return std::llabs(dx) <= std::llabs(px) && std::llabs(dy) <= std::llabs(py);
    // The capital lies on the row or column through the start: the step must not pass it and must keep
    // within 45 degrees of its direction.
    const long long along = dx * px + dy * py;
    // With the capital 4 cells to the right, a step of (1, 1) is just accepted (32 <= 32), (1, 2)
    // is too steep (80 > 32) and (5, 0) goes past (20 > 16). If the start is the capital itself,
    // all terms are 0 and every step counts.
    const long long capitalLength = px * px + py * py;
    return along <= capitalLength && (dx * dx + dy * dy) * capitalLength <= 2 * along * along;
}

ArmedBarbariansVariant g_armedBarbarians;
BarbarianFortVariant g_barbarianFort;
CapitalCityVariant g_capitalCity;
CapitalAndFortVariant g_capitalAndFort;
// Exists for its side effect. It has to stay below the four objects, as globals of one file are
// initialised in order. A non-zero result ends the chain, and the variants after it are not
// registered.
[[maybe_unused]] const bool g_registered = RegisterGameVariant(&g_armedBarbarians) == 0 &&
                                           RegisterGameVariant(&g_barbarianFort) == 0 &&
                                           RegisterGameVariant(&g_capitalCity) == 0 &&
                                           RegisterGameVariant(&g_capitalAndFort) == 0;
} // namespace

// --- ArmedBarbarians ---

const char* ArmedBarbariansVariant::GetName()
{
    static const sInternedName name("ArmedBarbarians");
    return name;
}

// A local static, because the global handlers ask for the map in their constructors; it is built
// on the first request, whatever the order of initialisation. The other variants' maps work the
// same way.
Variant::GameEventMap& ArmedBarbariansVariant::EventMap()
{
    static Variant::GameEventMap map;
    return map;
}

// Interns the name first, so the table is searched by interned name. Returns a bit number to shift
// by, or -1 for an unknown name, which callers must test before shifting.
int GetBarbarianEquipmentBit(const char* name)
{
    const char* interned = InternName(name);
    for (int i = 0; i < kEquipmentCount; ++i)
        if (EquipmentTable()[i].name == interned)
            return EquipmentTable()[i].bit;
    return -1;
}

namespace ArmedBarbariansVariant_EventMap
{
// A scripted level names the equipment; any other level arms the barbarians with bows and helmets.
class cGameEventHandler_StartExplorePhase final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_StartExplorePhase()
        : cGameEventHandler("StartExplorePhase", ArmedBarbariansVariant::EventMap())
    {
    }
    void Handle() override
    {
        sLevelState* level = game->GetMutableLevelState();
        // Either branch only adds bits, so equipment the barbarians already have is kept.
        if (level->scriptLevel == nullptr) {
            level->barbarianTechs |= kDefaultEquipment;
            return;
        }
        // An attribute the script leaves out reads as 0. A scripted level that names no equipment
        // therefore adds none, not even the default bow and helmet.
        for (int i = 0; i < kEquipmentCount; ++i)
            if (level->scriptLevel->GetAttributeOr(EquipmentTable()[i].name, 0) != 0)
                level->barbarianTechs |= 1 << EquipmentTable()[i].bit;
    }
};
cGameEventHandler_StartExplorePhase g_startExplorePhase;
} // namespace ArmedBarbariansVariant_EventMap

// --- BarbarianFort ---

bool cBarbarianFortEntranceFilter::Accept(const cTileMap& map, int x, int y) const
{
    // Keeps the fort two cells away from every edge by testing opposite corners of the 5 by 5
    // square around it. This comes first so that GetTile is asked only for a cell on the map.
    if (!map.Contains(x - 2, y - 2) || !map.Contains(x + 2, y + 2))
        return false;
    const sTile* tile = map.GetTile(x, y);
    return tile->type == TILE_DESERT && tile->cityCount == 0 && tile->landmark == LANDMARK_NONE;
}

const char* BarbarianFortVariant::GetName()
{
    static const sInternedName name("BarbarianFort");
    return name;
}

Variant::GameEventMap& BarbarianFortVariant::EventMap()
{
    static Variant::GameEventMap map;
    return map;
}

int BarbarianFortVariant::GenerateMap(IMutableZarunGame*, cMapGenerator* generator)
{
    generator->RunAttempts([generator] { return FortMapAttempt(*generator); });
    // Cairns the level adds later are forts too.
    generator->SetEntranceFilter(&FortFilter());
    return 0;
}

namespace BarbarianFortVariant_EventMap
{
// Every cairn shows as a fort, on which no road can be built.
class cGameEventHandler_StartExplorePhase final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_StartExplorePhase() : cGameEventHandler("StartExplorePhase", BarbarianFortVariant::EventMap()) {}
    void Handle() override
    {
        cTileMap* map = game->GetTileMap();
        const char* fort = InternName("barb_fort");
        for (const sPoint& cairn : map->GetLandmarks(LANDMARK_CAIRN)) {
            map->SetOverlay(cairn.x, cairn.y, kFortOverlayLayer, fort);
            sTile* tile = map->GetTile(cairn.x, cairn.y);
            // Sets this one flag back to what the tile's type has by itself and leaves the other
            // flags alone.
            tile->flags = (tile->flags & ~TILE_INVERT_ROAD) | (GetTileTypeProperties(tile->type) & TILE_INVERT_ROAD);
        }
    }
};
cGameEventHandler_StartExplorePhase g_startExplorePhase;

// The horde goes home with its loot and comes back stronger.
class cGameEventHandler_SackCity final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_SackCity() : cGameEventHandler("SackCity", BarbarianFortVariant::EventMap()) {}
    void Handle() override
    {
        sLevelState* level = game->GetMutableLevelState();
        const int reinforcements = kFortReinforcementsBase + RandomIndex(NextRulesRandom(), kFortReinforcementsRange);
        // The horde already counts in the total, so only the reinforcements are added here, while
        // those left regain the horde as well. With 40 in total, 20 left, a horde of 15 and 15
        // reinforcements, the result is 55 in total and 50 left.
        level->barbariansTotal = ClampToInt(static_cast<long long>(level->barbariansTotal) + reinforcements);
        level->barbariansLeft =
            ClampToInt(static_cast<long long>(level->barbariansLeft) + level->hordeSize + reinforcements);
        // Cleared only after its men were added back above.
        level->hordeSize = 0;
        const int count = level->entryPoints.count;
        // The index wraps round the entry points: the fifth horde with 3 of them gives (5 - 1) % 3
        // = 1. Adding count and taking the remainder again turns the -1 of no started horde into
        // the last index. Without entry points the horde is not moved, but the retreat below still
        // follows.
        if (count > 0) {
            // The fort of the latest horde.
            const int latest = ((level->hordesStarted - 1) % count + count) % count;
            const sPoint fort = level->entryPoints.points[latest];
            game->RaiseEvent(Events().MoveBarbarianHorde, fort.x, fort.y, 0, 0);
        }
        // Raised after the counts are updated and the horde is moved, so whoever handles it finds
        // the new state.
        game->RaiseEvent(Events().RetreatBarbarians, -1, -1, 0, 0);
    }
};
cGameEventHandler_SackCity g_sackCity;

// One step out of the fort and back again.
class cGameEventHandler_ComputeBarbarianPath final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_ComputeBarbarianPath()
        : cGameEventHandler("ComputeBarbarianPath", BarbarianFortVariant::EventMap())
    {
    }
    void Handle() override
    {
        sPointList32& path = game->GetMutableLevelState()->hordePath;
        // A path without a single step has nothing to turn back from.
        if (path.count < 2)
            return;
        // Point 0 is the start and point 1 the first step. A path (4,4), (5,4), (6,4), (7,4)
        // becomes (4,4), (5,4), (4,4); a path of two points grows by one.
        path.points[2] = path.points[0];
        path.count = 3;
    }
};
cGameEventHandler_ComputeBarbarianPath g_computeBarbarianPath;
} // namespace BarbarianFortVariant_EventMap

// --- CapitalCity ---

const char* CapitalCityVariant::GetName()
{
    static const sInternedName name("CapitalCity");
    return name;
}

Variant::GameEventMap& CapitalCityVariant::EventMap()
{
    static Variant::GameEventMap map;
    return map;
}

// Reads x and then y from the start of the variant data, the layout SetCapital writes. Meaningful
// only after ReadyToStartExplorePhase has stored a capital.
sPoint CapitalCityVariant::GetCapital(IMutableZarunGame* game)
{
    std::int32_t words[2];
    std::memcpy(words, game->GetVariantData(), sizeof words);
    return {words[0], words[1]};
}

// The capital is stored with the game, not in the variant, which is a single global object.
// Copying the bytes avoids any demand on the alignment of the storage.
void CapitalCityVariant::SetCapital(IMutableZarunGame* game, sPoint capital)
{
    const std::int32_t words[2] = {capital.x, capital.y};
    std::memcpy(game->GetVariantData(), words, sizeof words);
}

// Costs are doubled to make room for a preference of 1. A cost of 7 becomes 13 into the capital,
// 14 towards it and 5014 elsewhere. The 13 beats an equal step but not a cheaper one of cost 6,
// which becomes 12.
int CapitalCityVariant::AdjustPathCost(IMutableZarunGame* game, sPoint from, sPoint to, int cost)
{
    const sPoint capital = GetCapital(game);
    const long long doubled = 2LL * cost;
    // Tested first, since a step onto the capital would also pass IsCapitalStep and lose its
    // bonus.
    if (to == capital)
        return ClampToInt(doubled - 1);
    if (IsCapitalStep(from, to, capital))
        return ClampToInt(doubled);
    return ClampToInt(doubled + kAwayFromCapital);
}

namespace CapitalCityVariant_EventMap
{
// The city added last becomes the capital: shown with its surroundings, and with room for more people.
class cGameEventHandler_ReadyToStartExplorePhase final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_ReadyToStartExplorePhase()
        : cGameEventHandler("ReadyToStartExplorePhase", CapitalCityVariant::EventMap())
    {
    }
    void Handle() override
    {
        cTileMap* map = game->GetTileMap();
        const std::vector<sPoint>& cities = map->GetLandmarks(LANDMARK_CITY);
        // Without a city no capital is stored and no event is raised.
        if (cities.empty())
            return;
        // A copy, so the changes to the map below cannot affect it.
        const sPoint capital = cities.back();
        CapitalCityVariant::SetCapital(game, capital);
        game->RevealTile(capital.x, capital.y);
        // Adds to the limit the tile already has, so handling this event twice would raise it
        // twice.
        map->GetTile(capital.x, capital.y)->limit += kCapitalPopulationLimit;
        // A capital at the edge of the map has fewer neighbours, hence the test before each tile
        // is touched.
        for (const sPoint& offset : kNeighbourOffsets)
            if (map->Contains(capital.x + offset.x, capital.y + offset.y))
                map->GetTile(capital.x + offset.x, capital.y + offset.y)->flags |= TILE_KNOWN;
        map->UpdateNeighbourInfo();
        map->SetOverlay(capital.x, capital.y, kCapitalOverlayLayer, InternName("capital"));
        // Raised last, when the capital is stored, revealed and marked.
        game->RaiseEvent(Events().ChooseCapitalCity, capital.x, capital.y, 0, 0);
    }
};
cGameEventHandler_ReadyToStartExplorePhase g_readyToStartExplorePhase;

// A path that reaches the capital ends there.
class cGameEventHandler_ComputeBarbarianPath final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_ComputeBarbarianPath()
        : cGameEventHandler("ComputeBarbarianPath", CapitalCityVariant::EventMap())
    {
    }
    void Handle() override
    {
        sPointList32& path = game->GetMutableLevelState()->hordePath;
        const sPoint capital = CapitalCityVariant::GetCapital(game);
        // Drops points from the end until the last one is the capital: six points with the capital
        // at index 3 become four. A path that misses the capital is cut down to its first two
        // points, a single step.
        while (path.count > 2 && !(path.points[path.count - 1] == capital))
            --path.count;
    }
};
cGameEventHandler_ComputeBarbarianPath g_computeBarbarianPath;

// Only the fall of the capital has this effect, and it empties the capital along with the others.
// The sack of another city changes nothing here.
class cGameEventHandler_SackCity final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_SackCity() : cGameEventHandler("SackCity", CapitalCityVariant::EventMap()) {}
    void Handle() override
    {
        if (sPoint{event->x, event->y} == CapitalCityVariant::GetCapital(game))
            EmptyEveryCity(game);
    }
};
cGameEventHandler_SackCity g_sackCity;
} // namespace CapitalCityVariant_EventMap

// --- CapitalAndFort ---

const char* CapitalAndFortVariant::GetName()
{
    static const sInternedName name("CapitalAndFort");
    return name;
}

Variant::GameEventMap& CapitalAndFortVariant::EventMap()
{
    static Variant::GameEventMap map;
    return map;
}

// Looked up on first use and then kept. If the name is not registered, the null variant takes its
// place, so callers need no null test and the search is not repeated.
IZarunGameVariant* CapitalAndFortVariant::Fort()
{
    if (m_fort == nullptr) {
        m_fort = FindGameVariant(InternName("BarbarianFort"));
        if (m_fort == nullptr)
            m_fort = cNullVariant::Get();
    }
    return m_fort;
}

// Works like Fort().
IZarunGameVariant* CapitalAndFortVariant::Capital()
{
    if (m_capital == nullptr) {
        m_capital = FindGameVariant(InternName("CapitalCity"));
        if (m_capital == nullptr)
            m_capital = cNullVariant::Get();
    }
    return m_capital;
}

// The map comes from the fort rules alone; the capital is picked from the finished map's cities
// when ReadyToStartExplorePhase is handled.
int CapitalAndFortVariant::GenerateMap(IMutableZarunGame* game, cMapGenerator* generator)
{
    return Fort()->GenerateMap(game, generator);
}

// Only the capital's rules are asked for the cost of a step.
int CapitalAndFortVariant::AdjustPathCost(IMutableZarunGame* game, sPoint from, sPoint to, int cost)
{
    return Capital()->AdjustPathCost(game, from, to, cost);
}

// Both parts get every event, even one the fort has consumed. The fort goes first, so on a sacked
// capital its reinforcements are drawn before the fleeing figures; swapping the calls would change
// the random results.
int CapitalAndFortVariant::HandleEvent(IMutableZarunGame* game, sGameEvent* event)
{
    const int fort = Fort()->HandleEvent(game, event);
    const int capital = Capital()->HandleEvent(game, event);
    // Consumed by either part means consumed. Otherwise the fort's answer counts, unless it had no
    // handler; then the capital's is returned, which may be EVENT_NO_HANDLER as well.
    if (fort == EVENT_CONSUMED || capital == EVENT_CONSUMED)
        return EVENT_CONSUMED;
    return fort != EVENT_NO_HANDLER ? fort : capital;
}
