/*
 * Lets meteors ruin revealed tiles, at the end of turns in one variant and on new technologies in
 * the other. Both event handlers work out a count and pass it to StrikeMeteors, which picks and
 * strikes one target after another. StrikeMeteor changes the tile, the roads and the neighbour
 * masks at once, while SpawnMeteor queues tasks on a falling sprite that bring the ruin's image
 * and the landing sound later. The plague mark set by a strike keeps a tile from being picked
 * twice, so it must be set before the next pick.
 */
#include "Game/Rules/MeteorVariants.h"

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Game/Rules/UnionFindGrid.h"
#include "Game/Rules/VariantLevelData.h"
#include "Objects/Goals.h"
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

constexpr int kMeteorTurnInterval = 10;
constexpr int kRuinLayer = 2;
// At an acceleration of 500 this drop lasts one second, as 500 * 1 * 1 / 2 = 250, which equals
// kMeteorScaleTime. Changing one of the three alone makes the shrinking end before or after the
// landing.
constexpr float kMeteorDrop = 250.0f;
constexpr float kMeteorDepth = 9.0f;
constexpr float kMeteorLifetime = 0.0f;
constexpr float kMeteorEndScale = 0.3f;
constexpr float kMeteorScaleTime = 1.0f;
constexpr std::int32_t kRuinedMountainProperties = TILE_PROPERTY_OPEN | TILE_PROPERTY_ROAD;

bool IsMeteorCandidate(const sTile& tile)
{
    return tile.IsRevealed() && !tile.HasFlag(TILE_PLAGUE_MARK) && tile.type != TILE_ZARUN;
}

// A mountain opens and takes roads; any other tile can no longer take a road. The image of the ruin.
const char* RuinTile(sTile& tile)
{
    // The flag bits hold differences from the type's defaults: a property is on when its default
    // and its flag differ.
    const std::int32_t defaults = GetTileTypeProperties(tile.type);
    if (tile.type == TILE_MOUNTAIN) {
        // Sets a bit where the default lacks the property and clears it where the default has it,
        // so both properties end up on. If the defaults hold the road property alone, only the
        // open bit is set, whatever the flags said before.
        tile.flags = (tile.flags & ~kRuinedMountainProperties) | ((defaults ^ kRuinedMountainProperties) & kRuinedMountainProperties);
        return InternName("tile_mountain_ruined");
    }
    // The reverse case: the bit is set when the type allows roads by default, which switches them
    // off, and cleared when the default already forbids them.
    tile.flags = (tile.flags & ~TILE_INVERT_ROAD) | (defaults & TILE_INVERT_ROAD);
    return InternName("tile_crater");
}

// Road tiles joined with each road neighbour, as if every road were built again.
void RebuildRoadConnectivity(const cTileMap& map, cUnionFindGrid& grid)
{
    // A union-find grid can join groups but not split them, so taking one road tile away means
    // starting again from single tiles.
    grid.Reset();
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x) {
            if (!map.GetTile(x, y)->HasFlag(TILE_ROAD))
                continue;
            // The first entries of kNeighbourOffsets are taken as the orthogonal steps. A pair of
            // roads is met from both sides, and the second Union finds them already joined.
            for (int k = 0; k < kOrthogonalDirections; ++k) {
                const int nx = x + kNeighbourOffsets[k].x;
                const int ny = y + kNeighbourOffsets[k].y;
                if (map.Contains(nx, ny) && map.GetTile(nx, ny)->HasFlag(TILE_ROAD))
                    grid.Union(x, y, nx, ny);
            }
        }
}

void SetRuinImage(IMutableZarunGame* game, int x, int y, int layer, const char* imageName)
{
    // The map is written before the renderer is asked for, so the ruin is kept even when there is
    // nothing to redraw it.
    game->GetTileMap()->SetOverlay(x, y, layer, imageName);
    IZarunGameRenderer* renderer = GetGameRenderer();
    if (renderer == nullptr)
        return;
    renderer->InvalidateCell(x, y);
    for (const sPoint& offset : kNeighbourOffsets)
        renderer->InvalidateCell(x + offset.x, y + offset.y);
}

void PlaySound(const char* name)
{
    if (IZarunSound* sound = GetGameSound())
        sound->Play(name);
}

MeteorVariant g_meteor;
AngryGodsVariant g_angryGods;
[[maybe_unused]] const bool g_registered = RegisterGameVariant(&g_meteor) == 0 && RegisterGameVariant(&g_angryGods) == 0;
} // namespace

// --- strikes ---

sPoint PickMeteorTarget(IMutableZarunGame* game, IRandomNumberStream* random)
{
    const cTileMap& map = *game->GetTileMap();
    sPoint chosen{-1, -1};
    // Candidates met so far. The n-th one replaces the choice with chance 1/n: of three, the first
    // is taken, survives the second with 1/2 and the third with 2/3, which leaves it 1/3. The &&
    // below keeps other tiles from using up a draw or raising the count.
    int candidates = 0;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            if (IsMeteorCandidate(*map.GetTile(x, y)) && RandomIndex(random->NextFloat(), ++candidates) == 0)
                chosen = {x, y};
    return chosen;
}

void StrikeMeteor(IMutableZarunGame* game, int x, int y)
{
    cTileMap& map = *game->GetTileMap();
    if (!map.Contains(x, y))
        return;
    sTile& tile = *map.GetTile(x, y);
    // The tile's type is not changed, so a struck mountain still counts as a mountain.
    const char* ruin = RuinTile(tile);
    // The mark makes IsMeteorCandidate refuse this tile from now on. The road flag has to go
    // before the connectivity is rebuilt, or the road network would still run through the tile.
    tile.flags = (tile.flags & ~TILE_ROAD) | TILE_PLAGUE_MARK;
    tile.value = 0.0f;
    tile.limit = 0.0f;
    map.RemoveLandmark(x, y);
    RebuildRoadConnectivity(map, game->GetMutableLevelState()->connectivity);
    map.UpdateNeighbourInfo();
    // Raised once tile, roads and masks agree again, so handlers find the finished state although
    // the meteor has not landed yet.
    game->RaiseEvent(Events().MeteorStrike, x, y, 0, 0);
    SpawnMeteor(game, x, y, ruin);
}

void StrikeMeteors(IMutableZarunGame* game, int count)
{
    IRandomNumberStream* random = GetRandomStream(0);
    for (int i = 0; i < count; ++i) {
        const sPoint target = PickMeteorTarget(game, random);
        // Each strike marks its tile, so once no candidate is left every further strike would do nothing.
        if (target.x < 0)
            return;
        StrikeMeteor(game, target.x, target.y);
    }
}

void SpawnMeteor(IMutableZarunGame* game, int x, int y, const char* imageName)
{
    sVector2 landing;
    IObject* meteor = nullptr;
    if (GetCellCentre(x, y, &landing)) {
        sSpriteDesc desc;
        desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE | SPRITE_DESC_LIFETIME;
        desc.x = landing.x;
        // Screen y grows downwards, so subtracting the drop puts the meteor above its target.
        desc.y = landing.y - kMeteorDrop;
        desc.modelName = InternName("meteor");
        desc.state.depth = kMeteorDepth;
        desc.lifetime = kMeteorLifetime;
        meteor = CreateSprite(&desc);
    }
    // Reached when the cell has no position as well as when no sprite was created; in both cases
    // the ruin cannot wait for a landing.
    if (meteor == nullptr) {
        SetRuinImage(game, x, y, kRuinLayer, imageName);
        return;
    }
    PlaySound(InternName("meteor_fall"));
    // The meteor shrinks while it falls.
    meteor->AddParallelTask(CreateScaleGoal(kMeteorEndScale, kMeteorScaleTime, EASE_EXPONENTIAL));
    // Run one after the other in this order: fall, ruin image, sound. With the image task first,
    // the ruin would show while the meteor is still in the air.
    meteor->AddTask(new cFallingMeteorTask(landing.y));
    meteor->AddTask(new cSetCustomImageTask(game, x, y, kRuinLayer, imageName));
    meteor->AddTask(new cPlayGameSoundTask(InternName("meteor_hit"), -1));
    int id = 0;
    CommitNewObject(&id, meteor);
}

// --- tasks ---

int cFallingMeteorTask::Update(IObject* object, float dt)
{
    cObjectPosition* position = GetPositionComponent(object);
    // An object without a position cannot fall; finishing here lets the tasks queued behind this
    // one go ahead.
    if (position == nullptr)
        return AGENT_FINISHED;
    sObjectPositionState& place = position->State();
    const float velocityX = m_velocityX;
    const float velocityY = m_velocityY + kAcceleration * dt;
    // Uses the mean of the old and the new velocity, which is exact for constant acceleration
    // whatever the frame length. Two steps of 0.5 seconds cover 62.5 and 187.5 pixels, together
    // 250, the same as one step of a full second.
    place.x += (m_velocityX + velocityX) * dt * 0.5f;
    place.y += (m_velocityY + velocityY) * dt * 0.5f;
    m_velocityX = velocityX;
    m_velocityY = velocityY;
    // A long frame can overshoot, so the position is set back onto the landing point.
    if (place.y >= m_targetY) {
        place.y = m_targetY;
        return AGENT_FINISHED;
    }
    return 0;
}

int cSetCustomImageTask::Update(IObject*, float)
{
    SetRuinImage(m_game, m_x, m_y, m_layer, m_imageName);
    return AGENT_FINISHED;
}

int cPlayGameSoundTask::Update(IObject*, float)
{
    IZarunSound* sound = GetGameSound();
    if (sound == nullptr)
        return AGENT_FINISHED;
    // An id of 0 or more wins over the name; with neither, the task ends without a sound.
    if (m_soundId >= 0)
        sound->PlayByIndex(m_soundId);
    else if (m_soundName != nullptr)
        sound->Play(m_soundName);
    return AGENT_FINISHED;
}

// --- Meteor ---

namespace MeteorVariant_EventMap
{
// One strike every tenth turn, unless the level script names the count for these turns left.
class cGameEventHandler_EndTurn final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_EndTurn() : cGameEventHandler("EndTurn", MeteorVariant::EventMap()) {}
    void Handle() override
    {
        const int turnsLeft = game->GetMutableLevelState()->turnsLeft;
        // With 0 turns left this also gives 1, since 0 % 10 is 0.
        int strikes = turnsLeft % kMeteorTurnInterval == 0 ? 1 : 0;
        sInternedName attribute;
        InternNameF(attribute, "turn_%d", turnsLeft);
        // Overwrites the default when the script has the attribute. With 20 turns left the default
        // is 1, and a "turn_20" of 0 cancels it; with 17 left it is 0, and a "turn_17" of 3 asks
        // for three strikes.
        GetLevelAttribute(game, attribute, &strikes);
        StrikeMeteors(game, strikes);
    }
};
cGameEventHandler_EndTurn g_endTurn;
} // namespace MeteorVariant_EventMap

// --- AngryGods ---

namespace AngryGodsVariant_EventMap
{
class cGameEventHandler_AcquireTech final : public Variant::cGameEventHandler
{
public:
    cGameEventHandler_AcquireTech() : cGameEventHandler("AcquireTech", AngryGodsVariant::EventMap()) {}
    void Handle() override { StrikeMeteors(game, GetLevelAttributeOr(game, "meteors_per_tech", 1)); }
};
cGameEventHandler_AcquireTech g_acquireTech;
} // namespace AngryGodsVariant_EventMap
