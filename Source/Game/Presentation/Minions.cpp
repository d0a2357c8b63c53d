/*
 * Moves the crowds of small figures that stand for followers, barbarians and soldiers. Each update
 * picks a target, adds an offset from the formation and pulls the sprite there with a damped
 * spring; the target comes first because choosing it can set the state that the offset depends on.
 * All minions share one state holding crowd sizes, taken places and fighting pairs, and
 * BeginMinionFrame has to reset its per-frame counters before the minions of a frame update. A
 * minion's count is its rank in the crowd: when the crowd shrinks to that number, the sprite
 * leaves. Events end the steering and queue a walk or a fade instead.
 */
#include "Game/Presentation/Minions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Presentation/PortrayalHandlers.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Game/Rules/Battle.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/TileMap.h"
#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Objects/SpriteObject.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr float kFormationDistance = 25.0f;
constexpr float kRowSpacing = 10.0f;
constexpr float kRowWidth = 30.0f;
constexpr int kPlacesPerRow = 16;
// Three full rows of kPlacesPerRow.
constexpr int kSideLimit = 48;
constexpr float kStiffness = 25.0f;
constexpr float kDamping = 10.0f;  // 2 sqrt(stiffness) x damping ratio 1
constexpr float kSpeedCap = 1000.0f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kMinionDepth = 7.0f;
constexpr float kNearDistance = 100.0f;
// Far outside the screen, so the distance test against kNearDistance fails and no battle formation
// starts.
constexpr sVector2 kNoHome{-10000.0f, -10000.0f};
// Indexed by side: smaller y, larger y, larger x, smaller x. GetFormationOffset relies on this
// order and on the first two being the vertical ones.
constexpr sVector2 kSideDirections[kFormationSides] = {{0.0f, -1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};

sInternedName g_minionAgentName{"Minion"};
sInternedName g_followerModelName{"minion"};
sInternedName g_barbarianModelName{"Barbarian"};

// Followers gather round the scarab king; barbarians and soldiers both use the barbarian king.
const char* AnchorName(int type)
{
    return type == MINION_FOLLOWER ? PortrayalNames().scarabKing : PortrayalNames().barbarianKing;
}

const char* DefaultModelName(int type)
{
    return type == MINION_BARBARIAN ? g_barbarianModelName : g_followerModelName;
}

int ObjectId(IObject* object)
{
    int id = 0;
    object->GetId(&id);
    return id;
}

float NextRandom()
{
    IRandomNumberStream* stream = GetRandomStream(1);
    // Without a stream each draw is 0, so angles and radii become fixed values instead of failing.
    return stream != nullptr ? stream->NextFloat() : 0.0f;
}

const sGameEventMessage* AsGameEvent(const sObjectMessage* message)
{
    return message->type == GetZarunGameEventType() ? static_cast<const sGameEventMessage*>(message) : nullptr;
}

void AddFadeOut(IObject* object)
{
    object->AddTask(CreateAlphaColorGoal(&kInvisibleWhite, kFadeSeconds, EASE_SMOOTHSTEP));
}

void AddWalkTo(IObject* object, const sVector2& point, float speed)
{
    const float target[2] = {point.x, point.y};
    object->AddTask(CreateLocationGoalAtSpeed(target, speed, EASE_SMOOTHSTEP));
}

bool IsValidType(int type)
{
    return type >= 0 && type < kMinionTypes;
}
} // namespace

// One state for all minions, built at the first call.
sMinionState& GetMinionState()
{
    static sMinionState state;
    return state;
}

int GetOpposingMinionType(int type)
{
    return type == MINION_BARBARIAN ? MINION_SOLDIER : MINION_BARBARIAN;
}

int cMinionAgent::Update(IObject* object, float dt)
{
    return UpdateInFormation(object, dt);
}

// The frame count goes up after steering, so while a minion steers it tells how many of its type
// have already updated this frame. Soldiers read their rank from that.
int cMinionAgent::UpdateInFormation(IObject* object, float dt)
{
    if (cObjectPosition* position = GetPositionComponent(object))
        Steer(object, position->State(), dt);
    if (cObjectRender* render = GetRenderComponent(object))
        UpdateRenderState(*render);
    ++GetMinionState().frameCounts[m_type];
    return 0;
}

// Spring and damper towards the goal. From rest, 10 pixels away and with a dt of 0.02, the
// acceleration is 250, the new velocity 5 and the move (0 + 5) * 0.02 * 0.5 = 0.05 pixels. Without
// a target the minion stays where it is.
void cMinionAgent::Steer(IObject* object, sObjectPositionState& position, float dt)
{
    sVector2 target;
    if (!GetTargetPosition(object, &target))
        return;
    const sVector2 here{position.x, position.y};
    const sVector2 goal = Plus(target, GetFormationOffset(Minus(here, target)));
    const sVector2 pull = Scaled(Minus(here, goal), kStiffness);
    const sVector2 acceleration = Scaled(Plus(pull, Scaled(m_velocity, kDamping)), -1.0f);
    const sVector2 old = m_velocity;
    m_velocity = Plus(m_velocity, Scaled(acceleration, dt));
    const float speed = Length(m_velocity);
    // Scales both parts alike, so the cap slows the minion without turning it.
    if (speed > kSpeedCap)
        m_velocity = Scaled(m_velocity, kSpeedCap / speed);
    // Moves by the mean of the old and the new velocity.
    position.x += (old.x + m_velocity.x) * dt * 0.5f;
    position.y += (old.y + m_velocity.y) * dt * 0.5f;
}

// Hands out places round the target in the order in which minions ask, on the side they are
// already on. Place 20 on the right side is row 1, column 260 % 16 = 4, which gives 35 pixels
// outwards and 30 * (4 / 16 - 0.5) = -7.5 across.
sVector2 cMinionAgent::GetFormationOffset(const sVector2& d)
{
    int* sides = GetMinionState().sideCounts;
    int side;
    // A tie counts as horizontal, and a minion exactly on the target goes to side 3.
    if (std::fabs(d.y) > std::fabs(d.x))
        side = d.y < 0.0f ? 0 : 1;
    else
        side = d.x > 0.0f ? 2 : 3;
    // Once a side has given out 49 places, further minions go to the side with the fewest.
    if (sides[side] > kSideLimit)
        side = static_cast<int>(std::min_element(sides, sides + kFormationSides) - sides);
    const int place = sides[side]++;
    const int row = place / kPlacesPerRow;
    // 13 and 16 share no factor, so sixteen places in a row fill sixteen different columns, and a
    // row that is only partly filled still looks spread out.
    const int column = (13 * place) % kPlacesPerRow;
    const float along = kFormationDistance + kRowSpacing * static_cast<float>(row);
    const float across = kRowWidth * (static_cast<float>(column) / kPlacesPerRow - 0.5f);
    const sVector2& direction = kSideDirections[side];
    if (side < 2)
        return {across, along * direction.y};
    return {along * direction.x, across};
}

bool cMinionAgent::GetTargetPosition(IObject*, sVector2* target)
{
    return GetAnchorPosition(target);
}

// Looks the king up by name at each call, so no reference is kept to an object that may be gone;
// false when it isn't there or has no position.
bool cMinionAgent::GetAnchorPosition(sVector2* anchor) const
{
    int id = 0;
    GetObjectDB()->FindObjectByName(&id, AnchorName(m_type));
    cObjectRef object(id);
    cObjectPosition* position = object ? GetPositionComponent(object.Get()) : nullptr;
    if (position == nullptr)
        return false;
    *anchor = {position->State().x, position->State().y};
    return true;
}

void cMinionAgent::UpdateRenderState(cObjectRender& render)
{
    // Last frame's count, because this frame's is still growing while the minions update.
    const float crowd = static_cast<float>(GetMinionState().lastFrameCounts[m_type]);
    // Figures shrink as the crowd grows: half size at 35, and the floor of 0.2 from 140 on.
    const float scale = std::max(0.2f, 35.0f / (35.0f + crowd));
    sGraphicsModelState& state = render.ModelState();
    // Small changes are left out, so the sprite isn't marked dirty each time a single follower
    // comes or goes.
    if (std::fabs(state.scaleX - scale) > 0.1f) {
        state.scaleX = state.scaleY = scale;
        render.MarkDirty();
    }
}

int cMinionAgent::HandleMessage(IObject* object, const sObjectMessage* message)
{
    const sGameEventMessage* event = AsGameEvent(message);
    if (event == nullptr || event->name != GetGameEventNames().SpendFollowers || m_count < event->value)
        return 0;
    // The followers this sprite stands for are spent: it walks off to the tile and vanishes.
    AddWalkTo(object, GetCrowdSpawnPoint(m_count, event->x, event->y), 200.0f);
    AddFadeOut(object);
    object->AddTask(CreateSelfDestructTask());
    // Ending the agent stops the steering, which would otherwise pull the sprite back into
    // formation during its walk.
    return AGENT_FINISHED;
}

// Picks a lasting place within sqrt(count) + 25 pixels of the crowd's middle, so later members may
// stand further out: up to 35 pixels for count 100. Count 0 is the banner, which keeps no offset.
cBarbarianMinionAgent::cBarbarianMinionAgent(int count, int type) : cMinionAgent(type, count)
{
    if (count == 0)
        return;
    const float radius = NextRandom() * (std::sqrt(static_cast<float>(count)) + 25.0f);
    const float angle = NextRandom() * 2.0f * GetPi();
    m_homeOffset = {radius * std::cos(angle), radius * std::sin(angle)};
}

// Stays while the shown number of barbarians is above its own count: with 40 shown, counts 0 to 39
// stay and 40 leaves. Without a renderer the number is 0 and all of them leave.
int cBarbarianMinionAgent::Update(IObject* object, float dt)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    const int shown = renderer != nullptr ? renderer->GetHudValue(HUD_BARBARIANS) : 0;
    if (shown > m_count) {
        // Its own id, under which FindOpponent stores its pair; it has to be set before the
        // steering below asks for an opponent.
        m_fightingId = ObjectId(object);
        m_near = false;
        const sVector2 home = GetHomePosition();
        sVector2 anchor;
        if (GetAnchorPosition(&anchor)) {
            m_direction = Minus(home, anchor);
            // Near means that the king has come within 100 pixels of home; only then do the
            // minions look for opponents.
            m_near = Length(m_direction) < kNearDistance;
        }
        if (!m_near)
            m_state = MINION_GATHER;
        return UpdateInFormation(object, dt);
    }
    // The crowd has fallen to this sprite's count: it leaves.
    if (m_count != 0)
        AddEphemeralAgent(object, kFadeSeconds);
    else
        GetObjectDB()->DeleteObject(ObjectId(object));
    return AGENT_FINISHED;
}

void cBarbarianMinionAgent::UpdateRenderState(cObjectRender& render)
{
    sGraphicsModelState& state = render.ModelState();
    if (m_count != 0) {
        const float crowd = static_cast<float>(GetMinionState().lastFrameCounts[m_type]);
        // Shrinks less than the followers do: the floor of half size is reached at a crowd of 50.
        state.scaleX = state.scaleY = std::max(0.5f, 50.0f / (50.0f + crowd));
        state.depth = 18.0f;
    } else {
        // The crowd's banner stands in front of it.
        state.depth = 19.0f;
    }
    render.MarkDirty();
}

// The centre of the city under attack; a battle on any other tile gives kNoHome, so the crowd just
// keeps to its king.
sVector2 cBarbarianMinionAgent::GetHomePosition()
{
    IZarunGame* game = GetGame();
    if (game == nullptr)
        return kNoHome;
    const sBattle* battle = game->GetBattle();
    const sTile* tile = game->GetTileMap()->GetTile(battle->tileX, battle->tileY);
    if (tile == nullptr || tile->landmark != LANDMARK_CITY)
        return kNoHome;
    return GetCellCenter(battle->tileX, battle->tileY);
}

bool cBarbarianMinionAgent::GetObjectPosition(int id, sVector2* where) const
{
    cObjectRef object(id);
    cObjectPosition* position = object ? GetPositionComponent(object.Get()) : nullptr;
    if (position == nullptr)
        return false;
    *where = {position->State().x, position->State().y};
    return true;
}

// Keeps the present partner while it lives, else takes the first living one from the other side's
// queue, else joins its own side's queue and returns 0. The banner never fights.
int cBarbarianMinionAgent::FindOpponent()
{
    if (m_count == 0 || m_fightingId == 0)
        return 0;
    sMinionState& state = GetMinionState();
    IObjectDB* database = GetObjectDB();
    const int partner = state.pairs.Get(m_fightingId);
    if (partner != 0 && database->IsObjectAlive(partner))
        return partner;
    std::deque<int>& opponents = state.waiting[GetOpposingMinionType(m_type)];
    // Queued minions may have been deleted since, so dead ids are thrown away until a living one
    // turns up.
    while (!opponents.empty()) {
        const int id = opponents.front();
        opponents.pop_front();
        if (database->IsObjectAlive(id)) {
            state.pairs.SetPair(m_fightingId, id);
            return id;
        }
    }
    // Waits once: a minion that asks every frame must not fill the queue with copies of itself.
    std::deque<int>& own = state.waiting[m_type];
    if (std::find(own.begin(), own.end(), m_fightingId) == own.end())
        own.push_back(m_fightingId);
    return 0;
}

// Goes for its opponent, else to the city as surplus, else to the king.
bool cBarbarianMinionAgent::GetTargetPosition(IObject*, sVector2* target)
{
    if (m_near && m_count != 0) {
        if (GetObjectPosition(FindOpponent(), target)) {
            m_state = MINION_FIGHT;
            return true;
        }
        // Only a minion that was already fighting or surplus may go on to the city; one that is
        // still gathering waits with the king until it finds an opponent.
        if (m_state == MINION_FIGHT || m_state == MINION_SURPLUS) {
            sMinionState& state = GetMinionState();
            const int surplus = state.surplusCounts[m_type]++;
            const int lead = state.lastFrameCounts[m_type] - state.lastFrameCounts[GetOpposingMinionType(m_type)];
            // Only as many as the side is ahead by may go: with 30 barbarians against 20 soldiers
            // last frame, the first ten that ask in this frame walk to the city and the rest
            // gather again.
            if (surplus < lead) {
                m_state = MINION_SURPLUS;
                *target = GetHomePosition();
                return true;
            }
            m_state = MINION_GATHER;
        }
    }
    return GetAnchorPosition(target);
}

// The jitter is drawn anew at each call, which keeps the crowd milling about. Fighters drop their
// home offset and crowd within 5 pixels of the opponent.
sVector2 cBarbarianMinionAgent::GetFormationOffset(const sVector2&)
{
    if (m_count == 0)
        return {0.0f, 0.0f};
    switch (m_state) {
    case MINION_FIGHT:
        return RandomJitter(0.5f, 0.0f, 0.0f);
    case MINION_SURPLUS:
        return RandomJitter(0.7f, m_homeOffset.x, m_homeOffset.y);
    default:
        return RandomJitter(m_near ? 0.8f : 1.0f, m_homeOffset.x, m_homeOffset.y);
    }
}

int cBarbarianMinionAgent::HandleMessage(IObject* object, const sObjectMessage* message)
{
    const sGameEventMessage* event = AsGameEvent(message);
    if (event == nullptr || event->name != GetGameEventNames().RetreatBarbarians)
        return 1;
    // One pause, released by the one resume task queued here.
    if (IZarunGame* game = GetGame())
        game->Pause();
    if (m_count != 0) {
        sVector2 anchor;
        if (GetAnchorPosition(&anchor))
            AddWalkTo(object, anchor, 50.0f);
        // Queued behind the walk, so the pause lasts until the sprite has reached the king;
        // without a king it is released at once.
        object->AddTask(new cResumeGameTask);
        AddEphemeralAgent(object, kFadeSeconds);
    } else {
        object->AddTask(CreateTimeDelayTask(0.5f));
        AddFadeOut(object);
        object->AddTask(CreateTimeDelayTask(0.5f));
        // The counter drops to 0 only after the banner has waited, faded and waited again, half a
        // second each.
        object->AddTask(new cUpdateGameStatTask(HUD_BARBARIANS, 0));
        // Has to come before the self-destruct, since a sprite that is gone can't release its
        // pause.
        object->AddTask(new cResumeGameTask);
        object->AddTask(CreateSelfDestructTask());
    }
    return AGENT_FINISHED;
}

// Soldiers whose count is at or above the event's value fade out: with a value of 12, counts 0 to
// 11 remain.
int cSoldierMinionAgent::HandleMessage(IObject* object, const sObjectMessage* message)
{
    const sGameEventMessage* event = AsGameEvent(message);
    if (event == nullptr)
        return 1;
    const sGameEventNames& names = GetGameEventNames();
    const bool losing = event->name == names.EndBattleRoundDefenders || event->name == names.DefeatBarbarianHorde;
    if (!losing || m_count < event->value)
        return 0;
    AddFadeOut(object);
    object->AddTask(CreateSelfDestructTask());
    return AGENT_FINISHED;
}

sVector2 cSoldierMinionAgent::GetHomePosition()
{
    sVector2 king;
    return GetAnchorPosition(&king) ? king : kNoHome;
}

// A fighting soldier doesn't run to its opponent but takes a place in a line near the city; the
// opponent only decides whether it fights at all.
bool cSoldierMinionAgent::GetTargetPosition(IObject*, sVector2* target)
{
    IZarunGame* game = GetGame();
    if (game == nullptr)
        return false;
    const sBattle* battle = game->GetBattle();
    const sVector2 city = GetCellCenter(battle->tileX, battle->tileY);
    if (m_near) {
        sMinionState& state = GetMinionState();
        // From the 65th soldier of a frame on, a soldier keeps a partner it already has but
        // neither looks for a new one nor joins the queue.
        const int partner = state.frameCounts[MINION_SOLDIER] / 32 > 1 ? state.pairs.Get(m_fightingId) : FindOpponent();
        sVector2 opponent;
        if (partner != 0 && GetObjectPosition(partner, &opponent)) {
            m_direction = Normalized(m_direction);
            m_state = MINION_FIGHT;
            const float soldiers = static_cast<float>(state.lastFrameCounts[MINION_SOLDIER]);
            const float barbarians = static_cast<float>(state.lastFrameCounts[MINION_BARBARIAN]);
            // The line moves out as the soldiers' share grows: 30 soldiers against 20 barbarians
            // give 30, so the direction is scaled by 35. The test avoids dividing by zero before
            // any counts exist.
            const float share = soldiers + barbarians > 0.0f ? 50.0f * soldiers / (soldiers + barbarians) : 0.0f;
            *target = Plus(city, Scaled(m_direction, 5.0f + share));
            return true;
        }
    }
    m_state = MINION_GATHER;
    *target = city;
    return true;
}

sVector2 cSoldierMinionAgent::GetFormationOffset(const sVector2&)
{
    switch (m_state) {
    case MINION_FIGHT: {
        // A line across the direction of the barbarians, in two ranks.
        const int rank = (GetMinionState().frameCounts[MINION_SOLDIER] / 32) % 2;
        const sVector2 u = Normalized(m_direction);
        // 13 and 32 share no factor, so 32 consecutive counts get 32 different places: count 5
        // gives 21 * 13 % 32 = 17, or 5.625 pixels across. The wider type keeps the product from
        // overflowing.
        const int place = static_cast<int>(((static_cast<std::int64_t>(m_count) + 16) * 13) % 32);
        const float across = 180.0f * (static_cast<float>(place) / 32.0f - 0.5f);
        const float back = 20.0f * static_cast<float>(rank);
        // (-u.y, u.x) is at right angles to u, and the back part points against u. The jitter's
        // scale halves both, so the line is about 90 pixels long with the ranks 10 apart.
        return RandomJitter(0.5f, -u.y * across - u.x * back, u.x * across - u.y * back);
    }
    case MINION_SURPLUS:
        return RandomJitter(0.2f, m_homeOffset.x, m_homeOffset.y);
    default:
        return RandomJitter(m_near ? 0.7f : 1.0f, m_homeOffset.x, m_homeOffset.y);
    }
}

cMinionAgent* CreateMinionAgent(int type, int count)
{
    switch (type) {
    case MINION_BARBARIAN:
        return new cBarbarianMinionAgent(count, MINION_BARBARIAN);
    case MINION_SOLDIER:
        return new cSoldierMinionAgent(count);
    default:
        // Counts are kept per known type; anything else gathers as a follower.
        return new cMinionAgent(IsValidType(type) ? type : MINION_FOLLOWER, count);
    }
}

// Makes the sprite invisible and fades it in at its spawn point. When no sprite can be made the id
// stays 0; the pointer passed in is returned either way.
int* CreateMinion(int* id, int count, int cellX, int cellY, int type, IGraphicsModel* model)
{
    *id = 0;
    const sVector2 spawn = GetCrowdSpawnPoint(count, cellX, cellY);
    sSpriteDesc desc;
    // The flags decide which of the two model fields counts, so a null model falls back to the
    // type's default name.
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_STATE | (model != nullptr ? SPRITE_DESC_MODEL : SPRITE_DESC_MODEL_NAME);
    desc.x = spawn.x;
    desc.y = spawn.y;
    desc.model = model;
    desc.modelName = DefaultModelName(type);
    desc.state.color = kInvisibleWhite;
    desc.state.depth = kMinionDepth;
    IObject* object = CreateSprite(&desc);
    if (object == nullptr)
        return id;
    object->SetAgent(g_minionAgentName, CreateMinionAgent(type, count));
    object->AddTask(CreateAlphaColorGoal(&kOpaqueWhite, kFadeSeconds, EASE_SMOOTHSTEP));
    return CommitNewObject(id, object);
}

// Scatters the crowd over the cell without random numbers, so the same count always gives the same
// point of the same cell. Count 5 gives 65, so k = 1 and m = 4 * 13 % 16 = 4, which is 0.28125 of
// the width and 0.375 of the height. Points stay between 0.25 and about 0.72 of each side; count 0
// takes the centre.
sVector2 GetCrowdSpawnPoint(int count, int cellX, int cellY)
{
    const sFloatRect cell = GetCellRect(cellX, cellY);
    if (count == 0)
        return RectCenter(cell);
    const std::int64_t spread = 13 * static_cast<std::int64_t>(count);
    const int k = static_cast<int>(spread % 16);
    const int m = static_cast<int>((spread / 16 * 13) % 16);
    return {cell.x + cell.width * (0.25f + static_cast<float>(k) / 32.0f),
            cell.y + cell.height * (0.25f + static_cast<float>(m) / 32.0f)};
}

void BeginMinionFrame(float)
{
    sMinionState& state = GetMinionState();
    // Has to happen before the counts are cleared below. Pairs and waiting queues aren't touched
    // and last from frame to frame.
    std::copy(std::begin(state.frameCounts), std::end(state.frameCounts), state.lastFrameCounts);
    std::fill(std::begin(state.sideCounts), std::end(state.sideCounts), 0);
    std::fill(std::begin(state.frameCounts), std::end(state.frameCounts), 0);
    std::fill(std::begin(state.surplusCounts), std::end(state.surplusCounts), 0);
}

// A random point on a circle of radius 10 * scale round the scaled offset: scale 0.5 with (20, 0)
// gives a circle of radius 5 round (10, 0).
sVector2 RandomJitter(float scale, float x, float y)
{
    const float angle = NextRandom() * 2.0f * GetPi();
    return {scale * x + 10.0f * scale * std::cos(angle), scale * y + 10.0f * scale * std::sin(angle)};
}
