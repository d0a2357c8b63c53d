/*
 * Turns mining events into queued animation on one object, whose tasks run one after another, so
 * the order of the AddTask calls is the order on screen: count the bar, drop rubble, count again.
 * The rubble then acts by itself, comparing its place with the bar value currently shown. Miners
 * hear the same events but queue walks and digs on their own objects, with places taken from the
 * level state instead of the shown value. Both convert mining left into an x along the bar, and
 * both treat a missing level or a zero requirement as nothing mined.
 */
#include "Game/Presentation/MiningBar.h"

#include <algorithm>
#include <cstdio>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Presentation/PortrayalHandlers.h"
#include "Game/Presentation/StreetWalkers.h"
#include "Game/Presentation/TechSprites.h"
#include "Game/Presentation/ZarunPortrayal.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Objects/Object.h"
#include "Objects/SpriteObject.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kTechBarRegion = 6;
// Pieces of rubble for each pixel of width; the product is cut to a whole number, so 100 pixels
// give 45 pieces and anything under about 2.2 pixels gives none.
constexpr float kRubblePerPixel = 0.45045045f;
constexpr float kBarDepth = 26.0f;
constexpr float kStatTimer = 0.01f;
constexpr float kLeavingSeconds = 0.5f;
const sInternedName kSinkName{"tech_message_sink"};
// First index is the miner kind, second is 0 for idle and 1 for digging.
const sInternedName kMinerModels[2][2] = {
    {sInternedName{"miner_idle"}, sInternedName{"miner_dig"}},
    {sInternedName{"foreman_idle"}, sInternedName{"foreman_dig"}},
};
// Running number per kind, handed to each new miner as its index; foremen use it to stand apart.
int g_minersMade[2] = {0, 0};

const sLevelState* Level()
{
    const IZarunGame* game = GetGame();
    return game != nullptr ? game->GetLevelState() : nullptr;
}

float MiningRequirement(const sLevelState& level)
{
    return static_cast<float>(level.settings.miningRequirement);
}

// Turns of mining still to come: the turns left and those of the gathering clock.
int TurnsOfMining(const sLevelState& level)
{
    // Two units of the gathering clock count as one turn, an odd one as a full turn: a clock of 5
    // with 10 turns left gives 3 + 10 = 13.
    return (static_cast<int>(level.settings.gatherTroopsTime) + 1) / 2 + level.turnsLeft;
}

// Counts the bar's shown value towards the target, holding it meanwhile.
void AddSmooth(IObject* sink, int target, int step)
{
    sink->AddTask(new cSmoothUpdateGameStatTask(HUD_MINING_LEFT, kStatTimer, kStatTimer, target, step));
}

void AddRubbleTask(IObject* sink, const sFloatRect& rect)
{
    sink->AddTask(new cCreateRubbleTask(rect, static_cast<int>(kRubblePerPixel * rect.width)));
}

// Runs the bar past its end and then refills it. Counting to -10 makes the mined share larger than
// 1, so rubble at the very right end is passed too: with a requirement of 200 the share reaches
// 1.05. Clearing first drops counts still queued from earlier events.
void OnAcquireTech(IObject* sink, const sLevelState& level)
{
    sink->ClearTasks();
    AddSmooth(sink, -10, 5);
    sink->AddTask(CreateTimeDelayTask(0.1f));
    AddSmooth(sink, level.settings.miningRequirement, 10);
}

// Shows the full requirement first, lays one turn's worth of rubble at the front, then counts down
// to what is really left. The rubble has to be queued before that last count.
void OnStartMining(IObject* sink, const sLevelState& level, int technology)
{
    const float required = MiningRequirement(level);
    const sFloatRect bar = GetScreenRegion(kTechBarRegion);
    AddSmooth(sink, level.settings.miningRequirement, 1000);
    // Rubble is only laid when some mining is still to come; the test on the requirement also
    // guards the division below.
    if (required > 0.0f && TurnsOfMining(level) * level.miningRate > 0) {
        const float segment = bar.width * static_cast<float>(level.miningRate) / required;
        AddRubbleTask(sink, {GetMiningFrontX(static_cast<float>(level.miningLeft)), bar.y, segment, bar.height});
    }
    AddSmooth(sink, level.miningLeft, 20);
    CreateTechSprite(technology);
}

// Lays the rubble for the next turn ahead of the new front, then counts the bar to it. The event
// carries the mining left after the work in value and the work itself as a negative amount.
void OnWorkInMines(IObject* sink, const sLevelState& level, const sGameEventMessage& event)
{
    const float required = MiningRequirement(level);
    if (level.miningRate <= 0 || TurnsOfMining(level) <= 0 || required <= 0.0f)
        return;
    const sFloatRect bar = GetScreenRegion(kTechBarRegion);
    const int left = std::max(event.value, 0);
    // The next stretch can't be longer than what is left. With a requirement of 100, value 5 and
    // amount -10, the rubble covers the last 5 % of the bar instead of running 5 % past its end.
    const int work = std::min(left, -event.amount);
    const float x = GetMiningFrontX(static_cast<float>(left));
    AddRubbleTask(sink, {x, bar.y, bar.width * static_cast<float>(work) / required, bar.height});
    // Ten pieces in a single column one pixel past the new front, so they are still waiting when
    // the counter comes to rest there.
    sink->AddTask(new cCreateRubbleTask({x + 1.0f, bar.y, 0.0f, bar.height}, 10));
    AddSmooth(sink, event.value, 5);
}

// A point of the middle 60 % of the cell.
sVector2 PointInCell(int x, int y)
{
    const sFloatRect cell = GetCellRect(x, y);
    const float px = cell.x + cell.width * (0.2f + 0.6f * NextPortrayalRandom());
    const float py = cell.y + cell.height * (0.2f + 0.6f * NextPortrayalRandom());
    return {px, py};
}

// Adds one miner for every ten begun, not one per unit. Going from 5 to 15 gives 24 / 10 - 14 / 10
// = 1 new sprite, and going from 12 to 18 gives none.
void OnAddMiners(const sGameEventMessage& event)
{
    // Not tested for null: the caller has already got a level, which needs a game.
    const IZarunGame* game = GetGame();
    const int before = event.value - event.amount;
    // A foreman comes only with the first miners of a mine tile, when the count rises from zero.
    if (before == 0 && game->GetTileMap()->GetTile(event.x, event.y)->landmark == LANDMARK_MINE)
        CreateMiner(PointInCell(event.x, event.y), FOREMAN);
    for (int n = (event.value + 9) / 10 - (before + 9) / 10; n > 0; --n)
        CreateMiner(PointInCell(event.x, event.y), MINER);
}

const sGameEventMessage* AsGameEvent(const sObjectMessage* message)
{
    return message->type == GetZarunGameEventType() ? static_cast<const sGameEventMessage*>(message) : nullptr;
}
}

// Maps a full requirement to the bar's left end and zero to its right end: with 150 of 200 left,
// the front is a quarter of the way along. The value isn't clamped, so a negative one lands beyond
// the right end.
float GetMiningFrontX(float miningLeft)
{
    const sLevelState* level = Level();
    const float required = level != nullptr ? MiningRequirement(*level) : 0.0f;
    const sFloatRect bar = GetScreenRegion(kTechBarRegion);
    return required > 0.0f ? bar.x + bar.width * (1.0f - miningLeft / required) : bar.x;
}

int CreateTechMessageSink()
{
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_NAME;
    desc.objectName = kSinkName;
    IObject* sink = CreateSprite(&desc);
    if (sink == nullptr)
        return 0;
    sink->AddAgent(new cTechSpriteMessageSinkAgent());
    return CommitSprite(sink);
}

// Gives 1 for a message that isn't a game event and 0 otherwise, also when the event is of no
// interest here or there is no level.
int cTechSpriteMessageSinkAgent::HandleMessage(IObject* object, const sObjectMessage* message)
{
    const sGameEventMessage* event = AsGameEvent(message);
    if (event == nullptr)
        return 1;
    const sLevelState* level = Level();
    if (level == nullptr)
        return 0;
    const sGameEventNames& names = GetGameEventNames();
    if (event->name == names.AcquireTech)
        OnAcquireTech(object, *level);
    else if (event->name == names.StartMining)
        OnStartMining(object, *level, event->value);
    else if (event->name == names.WorkInMines)
        OnWorkInMines(object, *level, *event);
    else if (event->name == names.AddMiners)
        OnAddMiners(*event);
    else if (event->name == names.EndBattleRoundDefenders)
        ShowTechBattleEffects();
    else if (event->name == names.RevealMapTechTile)
        ShowMapTechTile({event->x, event->y});
    return 0;
}

// ---- rubble -------------------------------------------------------------------------------------

int cCreateRubbleTask::Update(IObject*, float)
{
    // The sprites are made when the queue reaches this task, not when it was added, so they appear
    // between the two counts around it.
    CreateRubble(m_rect, m_count);
    return AGENT_FINISHED;
}

// Spaces the pieces evenly with one on each end: five over 100 pixels stand at 0, 25, 50, 75 and
// 100. Height, model and depth are random, the height within the middle 80 % of the rectangle.
void CreateRubble(const sFloatRect& rect, int count)
{
    char model[24];
    for (int i = 0; i < count; ++i) {
        // A single piece would divide by count - 1 = 0, so it goes to the left edge.
        const float x = count == 1 ? rect.x : rect.x + static_cast<float>(i) / static_cast<float>(count - 1) * rect.width;
        const float y = rect.y + (0.8f * NextPortrayalRandom() + 0.1f) * rect.height;
        std::snprintf(model, sizeof(model), "rubble_0%d", 1 + RandomIndex(NextPortrayalRandom(), 3));
        const float depth = kBarDepth + static_cast<float>(RandomIndex(NextPortrayalRandom(), 3));
        // The name is interned because the buffer is overwritten for the next piece.
        sSpriteDesc desc = ModelSpriteDesc(x, y, InternName(model), 1.0f, depth);
        if (IObject* rubble = CreateSprite(&desc)) {
            rubble->AddAgent(new cRubbleAgent());
            CommitSprite(rubble);
        }
    }
}

// Checks ten times a second whether the front has arrived; without a level, renderer or position
// it simply tries again at the next check.
int cRubbleAgent::Update(IObject* object, float dt)
{
    m_timer -= dt;
    if (m_timer > 0.0f)
        return 0;
    m_timer = 0.1f;
    const sLevelState* level = Level();
    IZarunGameRenderer* renderer = GetGameRenderer();
    sVector2 position;
    if (level == nullptr || renderer == nullptr || MiningRequirement(*level) <= 0.0f ||
        !GetObjectPosition(object, &position))
        return 0;
    // Measured on the shown counter, so pieces come loose as the bar visibly moves and not all at
    // once when the level changes.
    const float mined = 1.0f - static_cast<float>(renderer->GetHudValue(HUD_MINING_LEFT)) / MiningRequirement(*level);
    const sFloatRect bar = GetScreenRegion(kTechBarRegion);
    // The test for zero keeps a piece at the exact left end in place while the bar is shown full.
    if (mined == 0.0f || position.x > bar.x + mined * bar.width)
        return 0;
    const float vx = 10.0f * NextPortrayalRandom() - 5.0f;
    const float vy = -(100.0f * NextPortrayalRandom() + 50.0f);
    object->AddAgent(new cFallingRockAgent(vx, vy));
    object->AddTask(CreateTimeDelayTask(1.0f));
    AddEphemeralAgent(object, kLeavingSeconds);
    return AGENT_FINISHED;
}

// ---- miners -------------------------------------------------------------------------------------

int CreateMiner(const sVector2& point, int kind)
{
    // Any kind but FOREMAN becomes MINER, which keeps the index within both arrays.
    const int k = kind == FOREMAN ? FOREMAN : MINER;
    sSpriteDesc desc = ModelSpriteDesc(point.x, point.y, kMinerModels[k][0], 1.0f, kBarDepth);
    IObject* miner = CreateSprite(&desc);
    if (miner == nullptr)
        return 0;
    miner->AddAgent(new cMinerAgent(kMinerModels[k][1], kMinerModels[k][0], k, g_minersMade[k]++));
    return CommitSprite(miner);
}

// Miners get a random place within one turn's stretch behind the front, foremen a fixed one behind
// that stretch. With 150 of 200 left, a rate of 20 and a bar 400 wide, the front is at 100 and the
// stretch is 40: miners stand between 55 and 95, the foreman of index 6 at 100 - 40 - 5 - 10 = 45.
float cMinerAgent::WorkX(int atWork) const
{
    const sLevelState* level = Level();
    const float required = level != nullptr ? MiningRequirement(*level) : 0.0f;
    const sFloatRect bar = GetScreenRegion(kTechBarRegion);
    // Also covers a missing level, which is dereferenced below.
    if (required <= 0.0f)
        return bar.x;
    const float mined = 1.0f - static_cast<float>(level->miningLeft) / required;
    const float segment = static_cast<float>(level->miningRate) / required * bar.width;
    const float front = static_cast<float>(atWork) * mined * bar.width + bar.x;
    if (m_kind == FOREMAN)
        return front - segment - 5.0f - 5.0f * static_cast<float>(m_index % 4);
    return front - NextPortrayalRandom() * segment - 5.0f;
}

// The place is worked out when the task is queued, so a later change of the front doesn't move a
// walk already waiting.
void cMinerAgent::MoveToWork(IObject* object, int atWork)
{
    const sFloatRect bar = GetScreenRegion(kTechBarRegion);
    object->AddTask(CreateSpringLoadedLocationGoal({WorkX(atWork), bar.y + bar.height * 0.5f, 1.0f, 1.0f}, 0.0f,
                                                   0.0f, 50.0f, 1.0f));
}

void cMinerAgent::StartDig(IObject* object)
{
    // A random pause of up to a quarter second keeps the miners from swinging in step.
    object->AddTask(CreateTimeDelayTask(0.25f * NextPortrayalRandom()));
    object->AddTask(CreateSetModelTask(m_digModel, 0, 0.8f + 0.2f * NextPortrayalRandom()));
}

void cMinerAgent::SetIdleModel(IObject* object)
{
    object->AddTask(CreateSetModelTask(m_idleModel, SET_MODEL_KEEP_STATE, 0.0f));
}

// A new miner walks to the front, and starts working once its task queue is empty; until then
// HandleMessage ignores events.
int cMinerAgent::Update(IObject* object, float)
{
    switch (m_state) {
    case STATE_NEW:
        object->ClearTasks();
        MoveToWork(object, 1);
        m_state = STATE_WALKING;
        break;
    case STATE_WALKING:
        if (!object->HasTasks())
            m_state = STATE_WORKING;
        break;
    default: {
        const sLevelState* level = Level();
        sVector2 position;
        // WorkX puts miners left of the front, so this holds when the front has moved back past
        // them, as when a new technology starts. They then walk to their new place.
        if (!object->HasTasks() && level != nullptr && GetObjectPosition(object, &position) &&
            GetMiningFrontX(static_cast<float>(level->miningLeft)) <= position.x)
            MoveToWork(object, 1);
        break;
    }
    }
    return 0;
}

// Each reaction clears the queue first, so a new event cuts short the animation of the one before.
int cMinerAgent::HandleMessage(IObject* object, const sObjectMessage* message)
{
    const sGameEventMessage* event = AsGameEvent(message);
    if (m_state != STATE_WORKING || event == nullptr)
        return 1;
    const sGameEventNames& names = GetGameEventNames();
    if (event->name == names.WorkInMines) {
        object->ClearTasks();
        StartDig(object);
        MoveToWork(object, 1);
        SetIdleModel(object);
    } else if (event->name == names.AcquireTech) {
        // Walks back to the left end with the idle model, pauses, then digs its way to the front
        // and stands idle again.
        object->ClearTasks();
        SetIdleModel(object);
        MoveToWork(object, 0);
        object->AddTask(CreateTimeDelayTask(0.25f));
        StartDig(object);
        MoveToWork(object, 1);
        SetIdleModel(object);
    } else if (event->name == names.StartBarbarianAssault) {
        AddEphemeralAgent(object, kLeavingSeconds);
        return AGENT_FINISHED;
    }
    return 0;
}
