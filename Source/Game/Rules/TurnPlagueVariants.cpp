/*
 * Runs three turn-driven level variants through handlers for the game's events: one darkens tiles
 * played ten moves earlier, one makes desert fields near cities decay at random, one infects a
 * city and those joined to it by road. For darkness and plague, StartExplorePhase writes the state
 * in the level's variant data that later handlers read, so it has to come first; the locusts keep
 * no state. Darkness and infection set the same tile mark, which nothing here clears and which
 * also raises path costs under the plague. Rule decisions draw from NextRulesRandom, the swarm's
 * looks from a separate stream.
 */
#include "Game/Rules/TurnPlagueVariants.h"

#include <cmath>

#include "Game/Globals/GameGlobals.h"
#include "Game/Rules/GameBounds.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/RulesServices.h"
#include "Game/Rules/TileMap.h"
#include "Game/Rules/UnionFindGrid.h"
#include "Game/Rules/VariantLevelData.h"
#include "Objects/Object.h"
#include "Objects/ObjectPosition.h"
#include "Objects/SpriteObject.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
const sGameEventNames& Events()
{
    return GetGameEventNames();
}

float DegreesToRadians(float degrees)
{
    return degrees * GetPi() / 180.0f;
}

// --- the darkness ---

// The ring of the last ten moves, its index and its full flag, in the level's variant data.
constexpr int kRingWord = 0;
constexpr int kRingIndexWord = 2 * kDarknessDelay;
// The slots fill words 0 to 19 and the index word 20, so this offset, in bytes and not words, is 4
// x 21 = 84.
constexpr int kRingFullByte = 4 * (kRingIndexWord + 1);

struct sDarknessRing
{
    explicit sDarknessRing(std::uint8_t* data) : data(data) {}

    // A damaged index from a saved game still names a slot.
    int Index() const { return ((GetVariantWord(data, kRingIndexWord) % kDarknessDelay) + kDarknessDelay) % kDarknessDelay; }
    sPoint Slot(int index) const { return GetVariantPoint(data, kRingWord + 2 * index); }
    bool IsFull() const { return data[kRingFullByte] != 0; }

    // Slots 1 to 9 may still hold old moves. Nothing reads them before the full flag is set, and
    // by then Push has overwritten them all.
    void Start(sPoint first)
    {
        SetVariantPoint(data, kRingWord, first);
        SetVariantWord(data, kRingIndexWord, 1);
        data[kRingFullByte] = 0;
    }
    // The move goes into the current slot and the index moves on; back at 0 the ring is full.
    void Push(sPoint move)
    {
        const int index = Index();
        SetVariantPoint(data, kRingWord + 2 * index, move);
        const int next = (index + 1) % kDarknessDelay;
        SetVariantWord(data, kRingIndexWord, next);
        if (next == 0)
            data[kRingFullByte] = 1;
    }

    std::uint8_t* data;
};

// Cities, mines and the obelisk stay in the light; a marked tile is not covered again.
bool CanDarken(const sTile& tile)
{
    // A range test, so it depends on the order of the landmark constants.
    if (tile.landmark >= LANDMARK_OBELISK && tile.landmark <= LANDMARK_CITY)
        return false;
    return !tile.HasFlag(TILE_PLAGUE_MARK);
}

void Darken(IMutableZarunGame* game, sPoint p)
{
    cTileMap& map = *game->GetTileMap();
    if (!map.Contains(p.x, p.y) || !CanDarken(*map.GetTile(p.x, p.y)))
        return;
    sTile* tile = map.GetTile(p.x, p.y);
    tile->flags = (tile->flags & ~TILE_REVEALED) | TILE_KNOWN | TILE_PLAGUE_MARK;
    game->RaiseEvent(Events().CoverTileWithDarkness, p.x, p.y, 0, 0);
}

// --- the locusts ---

constexpr int kLocustStartHalfLife = 2;
constexpr int kLocustTurnHalfLife = 40;
constexpr int kLocustLayer = 2;
constexpr float kDecayedFieldValue = 2.0f;

// --- the vermin ---

constexpr float kInfectedPopulationLimit = 10.0f;
constexpr long long kPlaguedStepCost = 5000;
// These are the same words as the darkness ring's first slot, so the two variants cannot both keep
// their state in one level's data.
constexpr int kPlagueCityWord = 0;
constexpr float kVerminDepth = 7.0f;
constexpr float kVerminMinRadius = 25.0f;
constexpr float kVerminRadiusRange = 10.0f;
constexpr float kVerminMinSpeed = 135.0f;  // degrees per second, before a draw of 1 to 90

struct sVerminKind
{
    const char* model;
    float scale;
};
constexpr sVerminKind kVerminKinds[] = {{"plague_fly", 1.0f}, {"plague_fly", 0.7f}, {"plague_frog", 1.0f}};
constexpr int kVerminKindCount = 3;

// The level's "sprite" attribute names the kind, taken modulo 3 as a non-negative index.
const sVerminKind& LevelVerminKind(IMutableZarunGame* game)
{
    // C++ remainders keep the sign: -1 gives -1, then 2 after adding 3, which picks the frog.
    // Without the second step a negative attribute would index before the table.
    const int attribute = GetLevelAttributeOr(game, "sprite", 0);
    return kVerminKinds[((attribute % kVerminKindCount) + kVerminKindCount) % kVerminKindCount];
}

// 1 to 360 degrees from one draw.
float DrawDegrees(IRandomNumberStream& random, float range)
{
    // With a range of 360, a draw of 0.5 gives 1 - (-180) = 181 and a draw of 0 gives 1.
    return static_cast<float>(1 - SaturatingInt(random.NextFloat() * -range));
}

// Places one sprite 25 to 35 units from the centre and sets it circling. Four draws are taken in a
// fixed order: radius, angle, speed, direction.
void SpawnVermin(sVector2 centre, const sVerminKind& kind, IRandomNumberStream& random)
{
    const float radius = random.NextFloat() * kVerminRadiusRange + kVerminMinRadius;
    const float angle = DegreesToRadians(DrawDegrees(random, 360.0f));
    const sVector2 offset{radius * std::cos(angle), radius * std::sin(angle)};
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE;
    desc.x = centre.x + offset.x;
    desc.y = centre.y + offset.y;
    desc.modelName = InternName(kind.model);
    desc.state.scaleX = kind.scale;
    desc.state.scaleY = kind.scale;
    desc.state.depth = kVerminDepth;
    IObject* sprite = CreateSprite(&desc);
    float speed = DegreesToRadians(DrawDegrees(random, 90.0f) + kVerminMinSpeed);
    if (RandomIndex(random.NextFloat(), 2) == 1)
        speed = -speed;
    // Tested after the last draw, so a failed sprite uses up as many draws as a created one.
    if (sprite == nullptr)
        return;
    sprite->AddTask(new cPlagueFlyTask(centre, offset, speed));
    int id = 0;
    CommitNewObject(&id, sprite);
}

// The swarm draws from the presentation's stream and needs a screen to be seen on.
void SpawnSwarm(IMutableZarunGame* game, int x, int y)
{
    IRandomNumberStream* random = GetRandomStream(1);
    sVector2 centre;
    // Without a stream or a renderer the city still counts as infected; only the vermin are left
    // out.
    if (random == nullptr || !GetCellCentre(x, y, &centre))
        return;
    const sVerminKind& kind = LevelVerminKind(game);
    for (int i = 0; i < kPlagueVerminCount; ++i)
        SpawnVermin(centre, kind, *random);
}

DarknessPlagueVariant g_darknessPlague;
LocustPlagueVariant g_locustPlague;
PlagueVariant g_plague;
// Defined after the three variants because objects in one file are initialised from top to bottom.
// The chain stops at the first registration that does not return 0, so the variants after it would
// stay unregistered.
[[maybe_unused]] const bool g_registered = RegisterGameVariant(&g_darknessPlague) == 0 &&
                                           RegisterGameVariant(&g_locustPlague) == 0 &&
                                           RegisterGameVariant(&g_plague) == 0;
} // namespace

// --- DarknessPlague ---

namespace DarknessPlagueVariant_EventMap
{
class cGameEventHandler_StartExplorePhase final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_StartExplorePhase() : cGameEventHandler("StartExplorePhase", DarknessPlagueVariant::EventMap()) {}
    void Handle() override { sDarknessRing(game->GetVariantData()).Start(game->GetLastMove()); }
};
cGameEventHandler_StartExplorePhase g_startExplorePhase;

// The tile played ten moves ago goes dark; this move takes its slot.
class cGameEventHandler_EndTurn final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_EndTurn() : cGameEventHandler("EndTurn", DarknessPlagueVariant::EventMap()) {}
    void Handle() override
    {
        // The old tile has to be read before Push overwrites its slot. The first nine turns fill
        // slots 1 to 9 and wrap the index to 0; the tenth darkens the tile in slot 0, the move
        // that started the ring, and stores its own move there.
        sDarknessRing ring(game->GetVariantData());
        if (ring.IsFull())
            Darken(game, ring.Slot(ring.Index()));
        ring.Push({event->x, event->y});
    }
};
cGameEventHandler_EndTurn g_endTurn;
} // namespace DarknessPlagueVariant_EventMap

// --- LocustPlague ---

bool IsLocustField(const cTileMap& map, int x, int y)
{
    const sTile* tile = map.GetTile(x, y);
    return tile->type == TILE_DESERT && tile->cityCount >= 1;
}

// The half-life has to be positive. For 2 the threshold is about 0.707, a 29% chance of decay per
// draw; for 40 it is about 0.983, a chance of 1.7%.
float GetLocustDecayThreshold(int halfLife)
{
    return std::pow(0.5f, 1.0f / static_cast<float>(halfLife));
}

void DecayLocustFields(IMutableZarunGame* game, int halfLife)
{
    const float threshold = GetLocustDecayThreshold(halfLife);
    const char* noImage = InternName("no_such_image");
    cTileMap& map = *game->GetTileMap();
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x) {
            // The order of the tests matters: tiles that are not fields take no draw, so swapping
            // them would shift the random sequence for everything after.
            if (!IsLocustField(map, x, y) || NextRulesRandom() < threshold)
                continue;
            map.SetOverlay(x, y, kLocustLayer, noImage);
            sTile* tile = map.GetTile(x, y);
            // A field with a landmark keeps its value but still gets the overlay change and the
            // event.
            if (tile->landmark == LANDMARK_NONE)
                tile->value = kDecayedFieldValue;
            game->RaiseEvent(Events().DecayField, x, y, 0, 0);
        }
}

namespace LocustPlagueVariant_EventMap
{
class cGameEventHandler_StartExplorePhase final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_StartExplorePhase() : cGameEventHandler("StartExplorePhase", LocustPlagueVariant::EventMap()) {}
    void Handle() override { DecayLocustFields(game, kLocustStartHalfLife); }
};
cGameEventHandler_StartExplorePhase g_startExplorePhase;

class cGameEventHandler_EndTurn final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_EndTurn() : cGameEventHandler("EndTurn", LocustPlagueVariant::EventMap()) {}
    void Handle() override { DecayLocustFields(game, kLocustTurnHalfLife); }
};
cGameEventHandler_EndTurn g_endTurn;
} // namespace LocustPlagueVariant_EventMap

// --- Plague ---

sPoint PlagueVariant::GetPlagueCity(IMutableZarunGame* game)
{
    return GetVariantPoint(game->GetVariantData(), kPlagueCityWord);
}

// Only the tile stepped onto counts; leaving a marked tile adds nothing. The saturating sum keeps
// a very large cost from wrapping round to a small one.
int PlagueVariant::AdjustPathCost(IMutableZarunGame* game, sPoint, sPoint to, int cost)
{
    if (!game->GetTileMap()->GetTile(to.x, to.y)->HasFlag(TILE_PLAGUE_MARK))
        return cost;
    return SaturatingSum(cost, kPlaguedStepCost);
}

void InfectPlagueCity(IMutableZarunGame* game, int x, int y)
{
    cTileMap& map = *game->GetTileMap();
    // The mark lets callers repeat the call freely. EndTurn asks again every turn once the city is
    // revealed, and without this test each call would add 25 more vermin and another event.
    if (!map.Contains(x, y) || map.GetTile(x, y)->HasFlag(TILE_PLAGUE_MARK))
        return;
    sTile* tile = map.GetTile(x, y);
    tile->limit = kInfectedPopulationLimit;
    tile->flags |= TILE_PLAGUE_MARK;
    SpawnSwarm(game, x, y);
    game->RaiseEvent(Events().InfectCity, x, y, 0, 0);
}

int cPlagueFlyTask::Update(IObject* object, float dt)
{
    cObjectPosition* position = GetPositionComponent(object);
    if (position == nullptr)
        return 0;
    m_angle += dt * m_angularSpeed;
    // At angle 0 the formula gives the starting offset, so the sprite does not jump when it begins
    // to move. Scaling the sine by 0.3 flattens the circle: an offset of (30, 0) passes (0, 9)
    // after a quarter turn and (-30, 0) after a half, so the long axis follows the starting
    // direction.
    const float c = std::cos(m_angle);
    const float s = m_squash * std::sin(m_angle);
    position->State().x = m_offset.x * c - m_offset.y * s + m_centre.x;
    position->State().y = m_offset.y * c + m_offset.x * s + m_centre.y;
    return 0;
}

namespace PlagueVariant_EventMap
{
// One city of the map carries the plague; a map without cities has none.
class cGameEventHandler_StartExplorePhase final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_StartExplorePhase() : cGameEventHandler("StartExplorePhase", PlagueVariant::EventMap()) {}
    void Handle() override
    {
        const std::vector<sPoint>& cities = game->GetTileMap()->GetLandmarks(LANDMARK_CITY);
        // Written even when there is no city, so that older words in the data are not taken for
        // one. In that case no random draw is used.
        sPoint city{-1, -1};
        if (!cities.empty())
            city = cities[static_cast<std::size_t>(RandomIndex(NextRulesRandom(), static_cast<int>(cities.size())))];
        SetVariantPoint(game->GetVariantData(), kPlagueCityWord, city);
    }
};
cGameEventHandler_StartExplorePhase g_startExplorePhase;

class cGameEventHandler_EndTurn final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_EndTurn() : cGameEventHandler("EndTurn", PlagueVariant::EventMap()) {}
    void Handle() override
    {
        const sPoint city = PlagueVariant::GetPlagueCity(game);
        if (game->GetTileMap()->GetTile(city.x, city.y)->IsRevealed())
            InfectPlagueCity(game, city.x, city.y);
    }
};
cGameEventHandler_EndTurn g_endTurn;

// A road to the plague city's set carries the plague to the newly connected city.
class cGameEventHandler_NewCityConnection final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_NewCityConnection() : cGameEventHandler("NewCityConnection", PlagueVariant::EventMap()) {}
    void Handle() override
    {
        const sPoint city = PlagueVariant::GetPlagueCity(game);
        cUnionFindGrid& grid = game->GetMutableLevelState()->connectivity;
        // The grid has to hold the new road's union before the event arrives, or the new city
        // still counts as a separate set. Find gives -1 for (-1, -1), and without the test for >=
        // 0 an event position outside the grid would match it.
        const int plagueSet = grid.Find(city.x, city.y);
        if (plagueSet >= 0 && grid.Find(event->x, event->y) == plagueSet)
            InfectPlagueCity(game, event->x, event->y);
    }
};
cGameEventHandler_NewCityConnection g_newCityConnection;
} // namespace PlagueVariant_EventMap
