/*
 * Small steps for an object's task queue: waiting, changing the model or depth, and pulsing. Each
 * works through Update, where AGENT_FINISHED ends the task; the pulse never returns it.
 */
#include "Objects/Tasks.h"

#include "Objects/GameClock.h"
#include "Objects/ObjectRender.h"

#include <algorithm>
#include <cmath>

cTimeDelayedSemaphoreTask::cTimeDelayedSemaphoreTask(unsigned* sharedClock, float delaySeconds)
{
    const unsigned now = GetGameTimeMs();
    // The delay holds back the next task on this clock, not this one. With the clock at 1000, now
    // 1500 and a delay of 0.25, this task wakes at 1500 and the clock moves to 1750.
    m_wakeUpTime = std::max(*sharedClock, now);
    // Whole milliseconds, truncated; the clock wraps like the game clock itself.
    *sharedClock = m_wakeUpTime + static_cast<unsigned>(static_cast<int>(delaySeconds * 1000.0f));
}

int cTimeDelayedSemaphoreTask::Update(IObject*, float)
{
    return GetGameTimeMs() < m_wakeUpTime ? 0 : AGENT_FINISHED;
}

cSetModelTask::cSetModelTask(const char* modelName, int stateFlags, float animationRate)
    : m_modelName(modelName), m_stateFlags(stateFlags), m_animationRate(animationRate)
{
}

int cSetModelTask::Update(IObject* object, float)
{
    cObjectRender* render = GetRenderComponent(object);
    if (render == nullptr)
        return AGENT_FINISHED;
    const char* currentName = nullptr;
    if (IGraphicsModel* current = render->Model())
        current->GetName(&currentName);
    // Interned names can be compared as pointers. A model already shown keeps its flags, time and
    // rate, so its animation does not restart.
    if (currentName != nullptr && currentName == m_modelName)
        return AGENT_FINISHED;
    render->SetModel(GetGraphicsModel(m_modelName));
    render->MarkDirty();
    if (m_stateFlags != SET_MODEL_KEEP_STATE) {
        sObjectRenderState& state = render->State();
        state.modelState.flags = static_cast<unsigned>(m_stateFlags);
        state.modelState.time = 0.0f;
        state.animationRate = m_animationRate;
    }
    return AGENT_FINISHED;
}

int cSetLayerTask::Update(IObject* object, float)
{
    if (cObjectRender* render = GetRenderComponent(object)) {
        render->ModelState().depth = m_depth;
        render->MarkDirty();
    }
    return AGENT_FINISHED;
}

int cPulseTask::Update(IObject* object, float dt)
{
    cObjectRender* render = GetRenderComponent(object);
    if (render == nullptr)
        return 0;
    m_phase += dt * m_rate;
    // Alpha is overwritten, not scaled: phase 0 gives 1, pi gives 0. A rate of pi makes one pulse
    // in two seconds.
    render->ModelState().color.a = (std::cos(m_phase) + 1.0f) * 0.5f;
    render->MarkDirty();
    return 0;
}
