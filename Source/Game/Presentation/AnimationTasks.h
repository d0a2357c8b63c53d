#pragma once
// The tasks and agents that the portrayal's animations put on their sprites: waiting, sounds, adding a
// task later, deleting the object, holding and counting HUD values, resuming the paused game, falling and
// bouncing, a second model beside a sprite, and texts that show live numbers. The factories at the end
// also make the engine's goals and tasks for the presentation.

#include "Game/Presentation/IZarunGameRenderer.h"
#include "Gui/GraphicsModel.h"
#include "Objects/Goals.h"
#include "Objects/ObjectAgent.h"
#include "Objects/Tasks.h"
#include "Util/Geometry.h"

// Queues the deletion of its object; the object goes at the next purge.
class cSelfDestructTask final : public IObjectAgent
{
public:
    int Update(IObject* object, float dt) override;
};

// Finishes at once. The resume is in the destructor, so the game's pause is released however the task
// goes: reached in the queue, cleared with the object's tasks, or deleted with the object.
class cResumeGameTask final : public IObjectAgent
{
public:
    ~cResumeGameTask() override;
    int Update(IObject* object, float dt) override;
};

class cTimeDelayTask final : public IObjectAgent
{
public:
    explicit cTimeDelayTask(float seconds) : m_seconds(seconds) {}
    int Update(IObject* object, float dt) override;

private:
    float m_seconds;
};

// Holds the HUD value from construction to destruction, so the counter freezes while the sprite travels.
// Waits while the delta would take the shown value below 0; the destructor adds the delta and releases.
class cUpdateGameStatTask final : public IObjectAgent
{
public:
    cUpdateGameStatTask(int hudIndex, int delta);
    ~cUpdateGameStatTask() override;
    int Update(IObject* object, float dt) override;

private:
    int m_hudIndex;
    int m_delta;
};

// Counts the shown HUD value towards a target by a step every interval; holds the value from
// construction to destruction.
class cSmoothUpdateGameStatTask final : public IObjectAgent
{
public:
    cSmoothUpdateGameStatTask(int hudIndex, float timer, float interval, int target, int step);
    ~cSmoothUpdateGameStatTask() override;
    int Update(IObject* object, float dt) override;

private:
    int m_hudIndex;
    float m_timer;     // seconds
    float m_interval;  // seconds
    int m_target;
    int m_step;
};

// Plays a sound by id (when not negative) or else by name, and finishes.
class cPlaySoundTask final : public IObjectAgent
{
public:
    cPlaySoundTask(const char* name, int soundId) : m_name(name), m_soundId(soundId) {}
    int Update(IObject* object, float dt) override;

private:
    const char* m_name;  // interned or null
    int m_soundId;       // -1 for none
};

enum eAddTaskKind : int
{
    ADD_TASK_QUEUED = 0,
    ADD_TASK_PARALLEL = 1,
};

// Hands its agent to the object after a delay, as a queued or a parallel task. Owns the agent until then.
class cAddTaskTask final : public IObjectAgent
{
public:
    cAddTaskTask(IObjectAgent* agent, int kind, float delay) : m_agent(agent), m_kind(kind), m_delay(delay) {}
    ~cAddTaskTask() override;
    cAddTaskTask(const cAddTaskTask&) = delete;
    cAddTaskTask& operator=(const cAddTaskTask&) = delete;
    int Update(IObject* object, float dt) override;

private:
    IObjectAgent* m_agent;
    int m_kind;
    float m_delay;  // seconds
};

// Waits until the object's animation has played through.
class cWaitForAnimTask final : public IObjectAgent
{
public:
    int Update(IObject* object, float dt) override;
};

// Waits until the portrayal's zoom is exactly back at the whole map.
class cWaitForZoomTask final : public IObjectAgent
{
public:
    int Update(IObject* object, float dt) override;
};

// Waits for the passed-on game event of its name.
class cWaitForEventTask final : public IObjectAgent
{
public:
    explicit cWaitForEventTask(const char* eventName) : m_eventName(eventName) {}
    int Update(IObject* object, float dt) override;
    int HandleMessage(IObject* object, const sObjectMessage* message) override;

private:
    const char* m_eventName;  // interned
};

// Calls its function once and finishes.
class cVoidFunctionTask final : public IObjectAgent
{
public:
    explicit cVoidFunctionTask(void (*function)()) : m_function(function) {}
    int Update(IObject* object, float dt) override;

private:
    void (*m_function)();
};

// Falls under gravity and bounces on a floor at half the speed; the third bounce lands it.
class cFallingGlyphAgent final : public IObjectAgent
{
public:
    cFallingGlyphAgent(float velocityX, float velocityY, float floorY)
        : m_velocity{velocityX, velocityY}, m_floorY(floorY)
    {
    }
    int Update(IObject* object, float dt) override;

private:
    sVector2 m_velocity;  // pixels per second
    float m_floorY;
    int m_bounces = 0;
};

// Falls under gravity for ever; its object's ephemeral agent removes it.
class cFallingRockAgent final : public IObjectAgent
{
public:
    cFallingRockAgent(float velocityX, float velocityY) : m_velocity{velocityX, velocityY} {}
    int Update(IObject* object, float dt) override;

private:
    sVector2 m_velocity;  // pixels per second
};

// Draws a second model at an offset from its object, scaled and turned with it.
class cSatelliteModelAgent final : public IObjectAgent
{
public:
    cSatelliteModelAgent(IGraphicsModel* model, float offsetX, float offsetY);
    ~cSatelliteModelAgent() override;
    cSatelliteModelAgent(const cSatelliteModelAgent&) = delete;
    cSatelliteModelAgent& operator=(const cSatelliteModelAgent&) = delete;
    int Draw(IObject* object) override;

private:
    float m_offsetX;
    float m_offsetY;
    IGraphicsModel* m_model;  // one reference held
};

// The barbarians' strength as shown (HUD value 5), empty at 0.
class cBarbarianText final : public IGraphicsText
{
public:
    const char* GetText() override;

private:
    char m_buffer[32] = {};
};

// The barbarians' weapon bonus over the default damage, as "+n"; empty without one.
class cBarbarianBonusText final : public IGraphicsText
{
public:
    const char* GetText() override;

private:
    char m_buffer[32] = {};
};

// The damped spring that carries the barbarian king to a point.
class cBarbarianLocationGoal final : public IObjectAgent
{
public:
    explicit cBarbarianLocationGoal(const sVector2& point);
    int Update(IObject* object, float dt) override;

private:
    cSpringLoadedLocationGoal m_spring;
};

IObjectAgent* CreateSelfDestructTask();
IObjectAgent* CreateTimeDelayTask(float seconds);
IObjectAgent* CreateAddTaskTask(IObjectAgent* agent, int kind, float delay);
// stateFlags SET_MODEL_KEEP_STATE leaves the render state alone.
IObjectAgent* CreateSetModelTask(const char* modelName, int stateFlags, float animationRate);
IObjectAgent* CreateSpringLoadedLocationGoal(const sFloatRect& target, float velocityX, float velocityY,
                                             float stiffness, float dampingRatio);
IObjectAgent* CreateTimeDelayedSemaphoreTask(unsigned* sharedClock, float delaySeconds);
IObjectAgent* CreateVoidFunctionTask(void (*function)());
