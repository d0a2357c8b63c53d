#pragma once
// The engine's tasks: waiting on the game clock, switching an object's model or layer, and pulsing its
// alpha.

#include "Objects/ObjectAgent.h"

// Finishes when the game clock reaches its wake-up time. Tasks made one after another on one shared clock
// wake one delay apart; a shared clock that lies in the past restarts from now.
class cTimeDelayedSemaphoreTask final : public IObjectAgent
{
public:
    cTimeDelayedSemaphoreTask(unsigned* sharedClock, float delaySeconds);
    int Update(IObject* object, float dt) override;

    unsigned WakeUpTime() const { return m_wakeUpTime; }

private:
    unsigned m_wakeUpTime;  // milliseconds of the game clock
};

// Leaves the render state's flags, time and rate alone.
constexpr int SET_MODEL_KEEP_STATE = static_cast<int>(0x80000000u);

// Switches the "Render" component to the named model; finishes at once.
class cSetModelTask final : public IObjectAgent
{
public:
    cSetModelTask(const char* modelName, int stateFlags, float animationRate);
    int Update(IObject* object, float dt) override;

private:
    const char* m_modelName;  // interned
    int m_stateFlags;
    float m_animationRate;
};

// Sets the render state's depth; finishes at once.
class cSetLayerTask final : public IObjectAgent
{
public:
    explicit cSetLayerTask(float depth) : m_depth(depth) {}
    int Update(IObject* object, float dt) override;

private:
    float m_depth;
};

// Pulses the render colour's alpha along (cos(phase) + 1) / 2; never ends by itself.
class cPulseTask final : public IObjectAgent
{
public:
    cPulseTask(float rate, float phase) : m_rate(rate), m_phase(phase) {}
    int Update(IObject* object, float dt) override;

private:
    float m_rate;   // radians per second
    float m_phase;  // radians
};
