/*
 * Builds the level maps of four rule variants and handles the game events that go with them.
 * GenerateMap hands RunAttempts a function that makes one attempt: it resets the map, lays the
 * zarun land, places the obelisk and goes on through PlaceRangesCitiesAndWayIn, which all four
 * share. An attempt answers false when a placement fails, and as every attempt begins with Reset,
 * nothing has to be undone. Neighbour masks must be refreshed with UpdateNeighbourInfo before code
 * that reads them, so the order of the calls matters. The variants and their event handlers are
 * global objects, set up during static initialization.
 */
#include "Game/Rules/MapShapingVariants.h"

#include <vector>

#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/RulesServices.h"
#include "Game/Rules/TileMap.h"
#include "Game/Rules/VariantLevelData.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
const sGameEventNames& Events()
{
    return GetGameEventNames();
}

// A null stream falls back to the shared rules generator, so callers pass GetRandom() on without
// testing it.
float NextFloat(IRandomNumberStream* random)
{
    return random ? random->NextFloat() : NextRulesRandom();
}

// Coordinates outside the map are skipped, which lets CarveNile write the second tile of an arm
// without testing it against the edge first.
void MakeZarunLand(cTileMap& map, int x, int y)
{
    if (map.Contains(x, y))
        ChangeTileType(map.GetTile(x, y), TILE_ZARUN);
}

// One bit for each orthogonal side on which a neighbour of the type lies: 1 north, 2 south, 4
// east, 8 west, the same bits as eNileDirection. A mask of 5 means such neighbours to the north
// and the east.
std::uint8_t TypeMask(const sTile& tile, int type)
{
    return tile.neighbourTypeMasks[type];
}

// Water drawn on zarun land reaches to the map's border.
void TreatBorderAsWater(cTileMap& map)
{
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x) {
            sTile* tile = map.GetTile(x, y);
            // Bits are added and none removed, so a second run changes nothing, and the impassable
            // mask itself stays as it was.
            tile->neighbourTypeMasks[TILE_ZARUN] |= tile->neighbourTypeMasks[TILE_IMPASSABLE];
        }
}

// "EnforceMapInvariants" of the island and the Nile.
template <class V> class cBorderAsWaterHandler final : public Variant::cGameEventHandler
{
public:
    // The handler is tied to V's own event map, so each variant that wants this rule needs its own
    // instantiation and its own global object.
    cBorderAsWaterHandler() : cGameEventHandler("EnforceMapInvariants", V::EventMap()) {}
    void Handle() override { TreatBorderAsWater(*game->GetTileMap()); }
};

// The rest of an attempt once the zarun land and the obelisk stand: the ranges, the cities (and what a
// variant adds to them) with their treasures and values, the cairn and the entrance, then the hints.
// False when a range or the way in finds no place.
template <class AfterCities = void (*)()>
bool PlaceRangesCitiesAndWayIn(cMapGenerator& generator, AfterCities afterCities = [] {})
{
    // The default type for AfterCities is needed because a template parameter is not deduced from
    // a default argument; the empty lambda then converts to that plain function pointer.
    cTileMap& map = *generator.GetMap();
    map.UpdateNeighbourInfo();
    if (!generator.PlaceMountainPasses())
        return false;
    generator.PlaceCities();
    // The hook runs before treasures and tile values are handed out, so those steps already see
    // the cities it adds.
    afterCities();
    generator.PlaceTreasures();
    generator.AssignTileValues();
    // An entrance filter such as the island's reads neighbour masks, so they are refreshed before
    // the way in is sought.
    map.UpdateNeighbourInfo();
    if (!generator.PlaceCairnAndEntrance())
        return false;
    map.UpdateNeighbourInfo();
    generator.PlaceHints();
    return true;
}

// --- the island ---

bool IslandAttempt(cMapGenerator& generator)
{
    // Static because the generator is given the filter's address and goes on using it after this
    // attempt has returned.
    static const cIslandEntranceFilter entranceFilter;
    cTileMap& map = *generator.GetMap();
    map.Reset();
    // The loop below finds the ring from the impassable masks, which have to describe the freshly
    // reset map.
    map.UpdateNeighbourInfo();
    // The ring just inside the map's impassable border.
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (TypeMask(*map.GetTile(x, y), TILE_IMPASSABLE) != 0)
                MakeZarunLand(map, x, y);
    generator.PlaceObelisk();
    // Has to be set before the shared placement, which is where the entrance is chosen.
    generator.SetEntranceFilter(&entranceFilter);
    if (!PlaceRangesCitiesAndWayIn(generator))
        return false;
    generator.PlaceForests();
    return generator.ValidateMap();
}

// --- the Nile ---

struct sNileAttribute
{
    const char* name;
    int bit;
};
constexpr sNileAttribute kNileAttributes[] = {
    {"north", NILE_NORTH}, {"south", NILE_SOUTH}, {"east", NILE_EAST}, {"west", NILE_WEST}};
constexpr int kNileDefaultDirections = NILE_NORTH | NILE_SOUTH;

// The arms in carving order, with the partner that makes each arm two tiles wide.
struct sNileArm
{
    int bit;
    sPoint step;
    sPoint partner;
};
// The partner lies across the direction of flow: a vertical arm also takes the tile to its east, a
// horizontal arm the tile to its south. All arms therefore meet in the 2 x 2 block whose
// north-west tile is the centre.
constexpr sNileArm kNileArms[] = {
    {NILE_NORTH, {0, -1}, {1, 0}},
    {NILE_SOUTH, {0, 1}, {1, 0}},
    {NILE_EAST, {1, 0}, {0, 1}},
    {NILE_WEST, {-1, 0}, {0, 1}},
};

bool NileAttempt(cMapGenerator& generator, int directions)
{
    cTileMap& map = *generator.GetMap();
    map.Reset();
    // x is drawn before y, with two draws for each; swapping the lines would give other maps from
    // the same random stream.
    const int cx = DrawNileCoordinate(generator.GetRandom(), map.GetWidth());
    const int cy = DrawNileCoordinate(generator.GetRandom(), map.GetHeight());
    CarveNile(map, {cx, cy}, directions);
    generator.PlaceObelisk();
    // The Nile's map has no forests and needs no validation.
    return PlaceRangesCitiesAndWayIn(generator);
}

// The corners of a tile surrounded by water, with the two orthogonal directions that meet there.
struct sNileCorner
{
    sPoint offset;
    int bits;
};
constexpr sNileCorner kNileCorners[] = {
    {{1, -1}, NILE_NORTH | NILE_EAST},
    {{1, 1}, NILE_EAST | NILE_SOUTH},
    {{-1, 1}, NILE_SOUTH | NILE_WEST},
    {{-1, -1}, NILE_WEST | NILE_NORTH},
};
constexpr int kAllDirections = 15;
constexpr int kLandLayer = 2;
constexpr int kObeliskLayer = 4;
constexpr int kGlowLayer = 7;
constexpr int kDesertLayer = 1;

bool IsWaterOrBorder(const cTileMap& map, int x, int y)
{
    const int type = map.GetTile(x, y)->type;
    return type == TILE_ZARUN || type == TILE_IMPASSABLE;
}

// Builds the image names from the sides where land touches the water. Water and border count
// alike: with water to the north and south the mask is 3, and 3 ^ 15 = 12 names the land sides
// east and west. The glow image uses the same corner and suffix on its own layer, so that the two
// match.
void SetNileImagesOfTile(cTileMap& map, int x, int y)
{
    const sTile& tile = *map.GetTile(x, y);
    const bool obelisk = tile.landmark == LANDMARK_OBELISK;
    const int layer = obelisk ? kObeliskLayer : kLandLayer;
    const char* prefix = obelisk ? "obelisk_" : "";
    const char* corner = "";
    int mask = TypeMask(tile, TILE_ZARUN) | TypeMask(tile, TILE_IMPASSABLE);
    // Water on all four sides leaves no land side to name, so the diagonal neighbours decide
    // whether a corner image is needed.
    if (mask == kAllDirections)
        for (const sNileCorner& c : kNileCorners)
            if (!IsWaterOrBorder(map, x + c.offset.x, y + c.offset.y)) {
                corner = "corner_";
                // With land only at the north-east, c.bits is 1 | 4 = 5, so the mask becomes (15 &
                // 10) ^ 15 = 5 and the suffix is that of 5 ^ 15 = 10, south and west. Without a
                // land corner the mask stays 15 and the suffix is that of 0.
                mask = (mask & ~c.bits) ^ kAllDirections;
            }
    const char* suffix = ConnectionMaskName(mask ^ kAllDirections);
    sInternedName image;
    InternNameF(image, "tile_nile_%s%s%s", prefix, corner, suffix);
    map.SetOverlay(x, y, layer, image);
    InternNameF(image, "tile_nile_%sglow_%s%s", prefix, corner, suffix);
    map.SetOverlay(x, y, kGlowLayer, image);
}

// --- the central block ---

constexpr int kCentralBlockSize = 4;

bool CentralZarunAttempt(cMapGenerator& generator)
{
    cTileMap& map = *generator.GetMap();
    map.Reset();
    // x0 runs from 1 to width - 5, so the block ends at width - 2 at the latest and at least one
    // column stays free at either edge. On a map 12 tiles wide x0 is 1 to 7 and the last column
    // used is 10. The side has to be longer than 5 tiles.
    const int x0 = RandomIndex(NextFloat(generator.GetRandom()), map.GetWidth() - 5) + 1;
    const int y0 = RandomIndex(NextFloat(generator.GetRandom()), map.GetHeight() - 5) + 1;
    for (int y = y0; y < y0 + kCentralBlockSize; ++y)
        for (int x = x0; x < x0 + kCentralBlockSize; ++x)
            MakeZarunLand(map, x, y);
    generator.PlaceObelisk();
    if (!PlaceRangesCitiesAndWayIn(generator))
        return false;
    generator.PlaceForests();
    return generator.ValidateMap();
}

// --- the mountain cities ---

constexpr float kMountainCityPopulation = 10.0f;
// Values of the mountain mask: north and south give 1 | 2 = 3, east and west give 4 | 8 = 12.
constexpr int kRidgeNorthSouth = 3;
constexpr int kRidgeEastWest = 12;

bool MountainCityAttempt(cMapGenerator& generator, int mountainCities)
{
    cTileMap& map = *generator.GetMap();
    map.Reset();
    generator.PlaceZarunBand();
    generator.PlaceObelisk();
    // Capturing by reference is enough, since the hook runs before PlaceRangesCitiesAndWayIn
    // returns.
    if (!PlaceRangesCitiesAndWayIn(generator, [&] { PlaceMountainCities(generator, mountainCities); }))
        return false;
    generator.PlaceForests();
    return generator.ValidateMap();
}

// Landmark and tile type together mark such a city. No separate list is kept, so the event
// handlers ask the tile itself.
bool IsMountainCity(const cTileMap& map, int x, int y)
{
    const sTile* tile = map.GetTile(x, y);
    return tile->landmark == LANDMARK_CITY && tile->type == TILE_MOUNTAIN;
}

IslandVariant g_island;
NileVariant g_nile;
CentralZarunVariant g_centralZarun;
MountainCityVariant g_mountainCity;
// The initializer does the registering. The four objects are declared above it and so are
// constructed first, as static initialization follows the order within a source file. The && stops
// at the first registration that does not answer 0.
[[maybe_unused]] const bool g_registered =
    RegisterGameVariant(&g_island) == 0 && RegisterGameVariant(&g_nile) == 0 &&
    RegisterGameVariant(&g_centralZarun) == 0 && RegisterGameVariant(&g_mountainCity) == 0;
} // namespace

// --- Island ---

bool cIslandEntranceFilter::Accept(const cTileMap& map, int x, int y) const
{
    const sTile* tile = map.GetTile(x, y);
    return tile->type == TILE_DESERT && tile->cityCount == 0 && TypeMask(*tile, TILE_ZARUN) != 0 &&
           tile->landmark == LANDMARK_NONE;
}

int IslandVariant::GenerateMap(IMutableZarunGame*, cMapGenerator* generator)
{
    // The entrance filter stays for the cairns the level adds later.
    generator->RunAttempts([generator] { return IslandAttempt(*generator); });
    return 0;
}

namespace IslandVariant_EventMap
{
class cGameEventHandler_ReadyToStartExplorePhase final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_ReadyToStartExplorePhase()
        : cGameEventHandler("ReadyToStartExplorePhase", IslandVariant::EventMap())
    {
    }
    // The island's GenerateMap sets no water images, so they are chosen here by the Nile's code,
    // which counts the border as water on its own.
    void Handle() override { SetNileTileImages(*game->GetTileMap()); }
};
cGameEventHandler_ReadyToStartExplorePhase g_readyToStartExplorePhase;

using cGameEventHandler_EnforceMapInvariants = cBorderAsWaterHandler<IslandVariant>;
cGameEventHandler_EnforceMapInvariants g_enforceMapInvariants;
} // namespace IslandVariant_EventMap

// --- Nile ---

int GetNileDirections(IMutableZarunGame* game)
{
    // Scripted attributes are read only when there is a scripted level. Non-zero "north" and
    // "east" give 1 | 4 = 5; a script that names no arm gives 0, which is replaced by the default
    // 1 | 2 = 3, so CarveNile has at least one arm to carve.
    if (game->GetMutableLevelState()->scriptLevel == nullptr)
        return kNileDefaultDirections;
    int directions = 0;
    for (const sNileAttribute& attribute : kNileAttributes)
        if (GetLevelAttributeOr(game, attribute.name, 0) != 0)
            directions |= attribute.bit;
    return directions != 0 ? directions : kNileDefaultDirections;
}

// The first draw gives k from 1 to a third of the side, the second decides whether to mirror it.
// The river also covers the next tile, so the pair is mirrored: on a side of 12, k = 2 means tiles
// 2 and 3, and 12 - 2 - 2 = 8 means tiles 8 and 9, with two tiles left beyond the river in both
// cases. The side needs at least 3 tiles, or sideLength / 3 is 0.
int DrawNileCoordinate(IRandomNumberStream* random, int sideLength)
{
    const int k = RandomIndex(NextFloat(random), sideLength / 3) + 1;
    return RandomIndex(NextFloat(random), 2) == 1 ? sideLength - k - 2 : k;
}

void CarveNile(cTileMap& map, sPoint centre, int directions)
{
    for (const sNileArm& arm : kNileArms) {
        if ((directions & arm.bit) == 0)
            continue;
        // The walk starts on the centre itself and ends when it leaves the map, so a centre
        // outside the map would carve no arm at all.
        for (sPoint p = centre; map.Contains(p.x, p.y); p = {p.x + arm.step.x, p.y + arm.step.y}) {
            MakeZarunLand(map, p.x, p.y);
            MakeZarunLand(map, p.x + arm.partner.x, p.y + arm.partner.y);
        }
    }
    // Completes the 2 x 2 block whatever arms were carved. With a north arm alone, the loop has
    // done the centre and the tile east of it, and these lines add the two tiles to the south.
    MakeZarunLand(map, centre.x + 1, centre.y);
    MakeZarunLand(map, centre.x, centre.y + 1);
    MakeZarunLand(map, centre.x + 1, centre.y + 1);
}

int NileVariant::GenerateMap(IMutableZarunGame* game, cMapGenerator* generator)
{
    // Read once, before the attempts, so that every attempt carves the same arms.
    const int directions = GetNileDirections(game);
    generator->RunAttempts([generator, directions] { return NileAttempt(*generator, directions); });
    // Done after the last attempt, because the images depend on the final neighbours and on where
    // the obelisk stands.
    SetNileTileImages(*generator->GetMap());
    return 0;
}

void SetNileTileImages(cTileMap& map)
{
    map.SetOverlay(-1, -1, kDesertLayer, InternName("desert_plain"));
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (map.GetTile(x, y)->type == TILE_ZARUN)
                SetNileImagesOfTile(map, x, y);
}

namespace NileVariant_EventMap
{
using cGameEventHandler_EnforceMapInvariants = cBorderAsWaterHandler<NileVariant>;
cGameEventHandler_EnforceMapInvariants g_enforceMapInvariants;
} // namespace NileVariant_EventMap

// --- CentralZarun ---

int CentralZarunVariant::GenerateMap(IMutableZarunGame*, cMapGenerator* generator)
{
    generator->RunAttempts([generator] { return CentralZarunAttempt(*generator); });
    return 0;
}

// --- MountainCity ---

bool MountainCityVariant::cMountainCityFilter::Accept(const cTileMap& map, int x, int y) const
{
    const sTile* tile = map.GetTile(x, y);
    if (tile->type != TILE_MOUNTAIN || tile->landmark != LANDMARK_NONE || tile->cityCount != 0)
        return false;
    // The whole mask is compared, not single bits: the end of a ridge (1), a bend (1 | 4 = 5) and
    // a fork (1 | 2 | 4 = 7) are all turned away.
    const int ridge = TypeMask(*tile, TILE_MOUNTAIN);
    return ridge == kRidgeNorthSouth || ridge == kRidgeEastWest;
}

void PlaceMountainCities(cMapGenerator& generator, int count)
{
    static const MountainCityVariant::cMountainCityFilter ridgeFilter;
    cTileMap& map = *generator.GetMap();
    // The filter reads the mountain masks, and ranges and cities have been placed since the last
    // refresh.
    map.UpdateNeighbourInfo();
    for (int i = 0; i < count; ++i) {
        // When no tile passes the filter the point lies outside the map, which the Contains test
        // picks up.
        const sPoint ridge = generator.PickRandomTile(ridgeFilter);
        // With no city tile left either, or no more cities allowed, the remaining cities of a large
        // scripted count would find none and draw nothing.
        if (!map.Contains(ridge.x, ridge.y)) {
            if (!generator.PlaceCity())
                return;
            continue;
        }
        if (!generator.PlaceCity(ridge.x, ridge.y))
            return;
        // Set once PlaceCity has accepted the tile; an ordinary city from the fallback above does
        // not get this population here.
        map.GetTile(ridge.x, ridge.y)->value = kMountainCityPopulation;
    }
}

int MountainCityVariant::GenerateMap(IMutableZarunGame* game, cMapGenerator* generator)
{
    // Without the attribute one city is added. A count of 0 or less adds none, as the loop in
    // PlaceMountainCities then does not run.
    const int mountainCities = GetLevelAttributeOr(game, "mountain_cities", 1);
    generator->RunAttempts([generator, mountainCities] { return MountainCityAttempt(*generator, mountainCities); });
    return 0;
}

namespace MountainCityVariant_EventMap
{
// The revealed mountain cities' people mine beside the miners.
class cGameEventHandler_ComputeMiningRate final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_ComputeMiningRate() : cGameEventHandler("ComputeMiningRate", MountainCityVariant::EventMap()) {}
    void Handle() override
    {
        const cTileMap& map = *game->GetTileMap();
        int rate = event->value;
        for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY)) {
            const sTile* tile = map.GetTile(city.x, city.y);
            if (tile->type == TILE_MOUNTAIN && tile->IsRevealed())
                rate = SaturatingInt(static_cast<float>(rate) + tile->value);
        }
        // The amount grows by the same step as the value. From value 20 and amount 5, two revealed
        // cities of 10 and 12 give value 42 and amount 27. This line must come first, since the
        // next one overwrites the old value.
        event->amount += rate - event->value;
        event->value = rate;
    }
};
cGameEventHandler_ComputeMiningRate g_computeMiningRate;

class cGameEventHandler_RevealTile final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_RevealTile() : cGameEventHandler("RevealTile", MountainCityVariant::EventMap()) {}
    void Handle() override
    {
        const cTileMap& map = *game->GetTileMap();
        if (!IsMountainCity(map, event->x, event->y))
            return;
        // ComputeMiningRate leaves a city out until it is revealed, so its whole population joins
        // at once: a city of 10 raises AddMiners with 10 both as the change and as the total.
        const int miners = SaturatingInt(map.GetTile(event->x, event->y)->value);
        game->RaiseEvent(Events().AddMiners, event->x, event->y, miners, miners);
    }
};
cGameEventHandler_RevealTile g_revealTile;

class cGameEventHandler_GrowCity final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_GrowCity() : cGameEventHandler("GrowCity", MountainCityVariant::EventMap()) {}
    void Handle() override
    {
        // Growth of 0 or less adds no miners. Amount and value are passed on as they came: growth
        // from 10 to 12 arrives as 2 and 12.
        if (event->amount > 0 && IsMountainCity(*game->GetTileMap(), event->x, event->y))
            game->RaiseEvent(Events().AddMiners, event->x, event->y, event->amount, event->value);
    }
};
cGameEventHandler_GrowCity g_growCity;
} // namespace MountainCityVariant_EventMap
