/*
 * Supplies the small agents that animate game objects, along with two texts for the display. An
 * agent's Update gets the time step and returns 0 to keep running or AGENT_FINISHED when its work
 * is done. Several agents also act in their constructors and destructors, holding a HUD value or
 * resuming the game, so when they are created and destroyed matters as much as their updates. The
 * functions at the end create agents for callers that need only the IObjectAgent interface.
 */
#include "Game/Presentation/AnimationTasks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/ZarunGamePortrayal.h"
#include "Game/Rules/Battle.h"
#include "Game/Rules/IZarunGame.h"
#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Util/InternedName.h"

namespace
{
// Screen y grows downwards, so a positive value pulls objects down.
constexpr sVector2 kGravity{0.0f, 500.0f};  // pixels per second squared
constexpr float kDefaultWeaponDamage = 3.0f;

int ObjectId(IObject* object)
{
    int id = 0;
    object->GetId(&id);
    return id;
}

// One trapezoid step under gravity; returns the velocity after it.
sVector2 Fall(sObjectPositionState& position, const sVector2& velocity, float dt)
{
    const sVector2 next{velocity.x + kGravity.x * dt, velocity.y + kGravity.y * dt};
    // Using the mean of the old and new velocity is exact for constant acceleration. From rest
    // with dt 0.1, the speed becomes 50 and y grows by 50 * 0.1 * 0.5 = 2.5 pixels.
    position.x += (velocity.x + next.x) * dt * 0.5f;
    position.y += (velocity.y + next.y) * dt * 0.5f;
    return next;
}

void PlaySoundNamed(const char* name)
{
    if (IZarunSound* sound = GetGameSound())
        sound->Play(name);
}
} // namespace

int cSelfDestructTask::Update(IObject* object, float)
{
    // Neither the object nor this task is touched after the delete call; keep it the last use of
    // both.
    GetObjectDB()->DeleteObject(ObjectId(object));
    return 0;
}

// Resuming in the destructor means the game also goes on when the task is discarded before its
// turn comes.
cResumeGameTask::~cResumeGameTask()
{
    if (IZarunGame* game = GetGame())
        game->Resume();
}

int cResumeGameTask::Update(IObject*, float)
{
    return AGENT_FINISHED;
}

// A delay of zero or less finishes on the first update.
int cTimeDelayTask::Update(IObject*, float dt)
{
    m_seconds -= dt;
    return m_seconds > 0.0f ? 0 : AGENT_FINISHED;
}

// The value is held from construction, before the task first runs, until the destructor releases
// it.
cUpdateGameStatTask::cUpdateGameStatTask(int hudIndex, int delta) : m_hudIndex(hudIndex), m_delta(delta)
{
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->HoldHudValue(m_hudIndex);
}

cUpdateGameStatTask::~cUpdateGameStatTask()
{
    if (IZarunGameRenderer* renderer = GetGameRenderer()) {
        // The change is added before the hold is released, so the value already includes it when
        // the hold ends. This happens on destruction, even if Update never finished.
        renderer->AddToHudValue(m_hudIndex, m_delta);
        renderer->ReleaseHudValue(m_hudIndex);
    }
}

int cUpdateGameStatTask::Update(IObject*, float)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    if (renderer == nullptr)
        return AGENT_FINISHED;
    const int shown = renderer->GetHudValue(m_hudIndex);
    // A loss larger than the shown value waits until other sprites have brought enough.
    return shown < 0 || shown + m_delta >= 0 ? AGENT_FINISHED : 0;
}

cSmoothUpdateGameStatTask::cSmoothUpdateGameStatTask(int hudIndex, float timer, float interval, int target,
                                                     int step)
    : m_hudIndex(hudIndex), m_timer(timer), m_interval(interval), m_target(target), m_step(step)
{
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->HoldHudValue(m_hudIndex);
}

cSmoothUpdateGameStatTask::~cSmoothUpdateGameStatTask()
{
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->ReleaseHudValue(m_hudIndex);
}

// A long frame is made up with several steps: with the timer at 0 and an interval of 0.1, a frame
// of 0.25 gives three. The step should be positive, as with 0 the task ends only when the value
// already equals the target.
int cSmoothUpdateGameStatTask::Update(IObject*, float dt)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    if (renderer == nullptr)
        return AGENT_FINISHED;
    m_timer -= dt;
    while (m_timer < 0.0f) {
        // An interval of 0 would never bring the timer back: one step a frame then.
        m_timer += m_interval > 0.0f ? m_interval : -m_timer;
        // Read anew for each step, so changes made by other tasks are taken into account.
        const int difference = m_target - renderer->GetHudValue(m_hudIndex);
        // The last step is cut to fit: with target 10, 7 shown and a step of 5, only 3 is added.
        if (m_step >= std::abs(difference)) {
            renderer->AddToHudValue(m_hudIndex, difference);
            return AGENT_FINISHED;
        }
        renderer->AddToHudValue(m_hudIndex, difference > 0 ? m_step : -m_step);
    }
    return 0;
}

int cPlaySoundTask::Update(IObject*, float)
{
    if (IZarunSound* sound = GetGameSound()) {
        // An index of 0 or more wins over the name. The task finishes even if nothing could be
        // played.
        if (m_soundId >= 0)
            sound->PlayByIndex(m_soundId);
        else if (m_name != nullptr)
            sound->Play(m_name);
    }
    return AGENT_FINISHED;
}

// Deletes the agent only if it was never handed over; Update clears the pointer once the object
// has it.
cAddTaskTask::~cAddTaskTask()
{
    delete m_agent;
}

int cAddTaskTask::Update(IObject* object, float dt)
{
    m_delay -= dt;
    if (m_delay > 0.0f)
        return 0;
    if (m_kind == ADD_TASK_QUEUED)
        object->AddTask(m_agent);
    else if (m_kind == ADD_TASK_PARALLEL)
        object->AddParallelTask(m_agent);
    else
        return AGENT_FINISHED;
    // Without this the destructor would delete an agent that the object now holds. An unknown kind
    // returns above with the pointer still set, so that agent is deleted with this task.
    m_agent = nullptr;
    return AGENT_FINISHED;
}

int cWaitForAnimTask::Update(IObject* object, float)
{
    cObjectRender* render = GetRenderComponent(object);
    // With no model there is no progress to wait for, so the task finishes rather than hold up its
    // object for good.
    if (render == nullptr || render->Model() == nullptr)
        return AGENT_FINISHED;
    return render->Model()->GetProgress(&render->ModelState()) >= 1.0f ? AGENT_FINISHED : 0;
}

int cWaitForZoomTask::Update(IObject*, float)
{
    // The test is for exact equality, so a zoom that only comes close to 1 keeps the task waiting.
    return GetPortrayalState().zoomCurrent == 1.0f ? AGENT_FINISHED : 0;
}

int cWaitForEventTask::Update(IObject*, float)
{
    // Time never ends this wait; only a matching message in HandleMessage does.
    return 0;
}

int cWaitForEventTask::HandleMessage(IObject*, const sObjectMessage* message)
{
    // The type has to be checked before the cast below, which is valid only for game event
    // messages.
    if (message->type != GetZarunGameEventType())
        return 1;
    return static_cast<const sGameEventMessage*>(message)->name == m_eventName ? AGENT_FINISHED : 1;
}

int cVoidFunctionTask::Update(IObject*, float)
{
    if (m_function != nullptr)
        m_function();
    return AGENT_FINISHED;
}

int cFallingGlyphAgent::Update(IObject* object, float dt)
{
    cObjectPosition* position = GetPositionComponent(object);
    if (position == nullptr)
        return AGENT_FINISHED;
    sObjectPositionState& state = position->State();
    const sVector2 next = Fall(state, m_velocity, dt);
    m_velocity = next;
    if (state.y <= m_floorY)
        return 0;
    state.y = m_floorY;
    // Both parts of the velocity are reversed and halved: landing at 200 sends the glyph up at
    // 100, about 10 pixels high under this gravity. It is first put back on the floor so that it
    // does not start the next fall below it.
    m_velocity = {next.x * -0.5f, next.y * -0.5f};
    ++m_bounces;
    // Landings that leave the count below 3 bounce; the one that brings it to 3 plays the thud and
    // ends the agent.
    if (m_bounces < 3) {
        PlaySoundNamed(InternName("glyph_bounce"));
        return 0;
    }
    PlaySoundNamed(InternName("glyph_thud"));
    return AGENT_FINISHED;
}

// Has no floor and never finishes by itself, so the rock falls until something else removes the
// agent or its object.
int cFallingRockAgent::Update(IObject* object, float dt)
{
    if (cObjectPosition* position = GetPositionComponent(object))
        m_velocity = Fall(position->State(), m_velocity, dt);
    return 0;
}

// Takes its own reference, given back in the destructor, so the caller keeps and must still
// release its own.
cSatelliteModelAgent::cSatelliteModelAgent(IGraphicsModel* model, float offsetX, float offsetY)
    : m_offsetX(offsetX), m_offsetY(offsetY), m_model(model)
{
    if (m_model != nullptr)
        m_model->AddRef();
}

cSatelliteModelAgent::~cSatelliteModelAgent()
{
    if (m_model != nullptr)
        m_model->Release();
}

int cSatelliteModelAgent::Draw(IObject* object)
{
    cObjectRender* render = GetRenderComponent(object);
    cObjectPosition* position = GetPositionComponent(object);
    if (m_model == nullptr || render == nullptr || position == nullptr)
        return 1;
    const sGraphicsModelState state = render->ModelState();
    const sObjectPositionState& place = position->State();
    // The offset is scaled first and then turned with the object: (10, 0) at scale 2 and a quarter
    // turn becomes (0, 20).
    float dx = m_offsetX * state.scaleX;
    float dy = m_offsetY * state.scaleY;
    if (place.angle != 0.0f) {
        const float c = std::cos(place.angle);
        const float s = std::sin(place.angle);
        // Held in a separate variable because the next line still needs the old dx.
        const float x = c * dx - s * dy;
        dy = c * dy + s * dx;
        dx = x;
    }
    const float at[2] = {place.x + dx, place.y + dy};
    m_model->Draw(at, place.angle, &state);
    return 0;
}

// Zero gives an empty text instead of "0". The number is written into a member buffer, so the
// returned pointer is good only until the next call and while this object lives.
const char* cBarbarianText::GetText()
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    const int barbarians = renderer != nullptr ? renderer->GetHudValue(HUD_BARBARIANS) : 0;
    if (barbarians == 0)
        return "";
    std::snprintf(m_buffer, sizeof m_buffer, "%d", barbarians);
    return m_buffer;
}

const char* cBarbarianBonusText::GetText()
{
    IZarunGame* game = GetGame();
    const float damage = game != nullptr ? game->GetBattle()->barbarians.weaponDamage : kDefaultWeaponDamage;
    // Each half point of damage above 3 counts as one: 4.5 gives "+3". The cast drops fractions,
    // so 3.4 gives 0 and an empty text, as does having no game.
    const int bonus = static_cast<int>((damage - kDefaultWeaponDamage) * 2.0f);
    if (bonus == 0)
        return "";
    std::snprintf(m_buffer, sizeof m_buffer, "+%d", bonus);
    return m_buffer;
}

namespace
{
// The goal copies the rectangle, so a temporary serves.
const sFloatRect* AddressOf(const sFloatRect& rect)
{
    return &rect;
}
} // namespace

// Aims at a 10 by 10 box centred on the point, so (100, 50) gives a box from (95, 45), and starts
// with no velocity.
cBarbarianLocationGoal::cBarbarianLocationGoal(const sVector2& point)
    : m_spring(AddressOf({point.x - 5.0f, point.y - 5.0f, 10.0f, 10.0f}), 0.0f, 0.0f, 25.0f, 1.0f)
{
}

int cBarbarianLocationGoal::Update(IObject* object, float dt)
{
    return m_spring.Update(object, dt);
}

// Like the functions below, returns a new agent that the caller must hand to an object or delete.
IObjectAgent* CreateSelfDestructTask()
{
    return new cSelfDestructTask;
}

IObjectAgent* CreateTimeDelayTask(float seconds)
{
    return new cTimeDelayTask(seconds);
}

// The new task owns the given agent until it passes it on, so the caller must not delete it or add
// it elsewhere.
IObjectAgent* CreateAddTaskTask(IObjectAgent* agent, int kind, float delay)
{
    return new cAddTaskTask(agent, kind, delay);
}

IObjectAgent* CreateSetModelTask(const char* modelName, int stateFlags, float animationRate)
{
    return new cSetModelTask(modelName, stateFlags, animationRate);
}

IObjectAgent* CreateSpringLoadedLocationGoal(const sFloatRect& target, float velocityX, float velocityY,
                                             float stiffness, float dampingRatio)
{
    return new cSpringLoadedLocationGoal(&target, velocityX, velocityY, stiffness, dampingRatio);
}

IObjectAgent* CreateTimeDelayedSemaphoreTask(unsigned* sharedClock, float delaySeconds)
{
    return new cTimeDelayedSemaphoreTask(sharedClock, delaySeconds);
}

// A null function is allowed: the task then finishes without calling anything.
IObjectAgent* CreateVoidFunctionTask(void (*function)())
{
    return new cVoidFunctionTask(function);
}
