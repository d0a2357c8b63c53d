/*
 * Moves an object's position, colour or scale a little on each update until a target is reached.
 * The timed goals ask the base class which share of the gap still open to close in this step and
 * apply it to the current value, so they keep no starting value. The spring goal has no clock and
 * carries a velocity from update to update instead. A goal also finishes when its object lacks the
 * component it moves.
 */
#include "Objects/Goals.h"

#include "Objects/Object.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"

#include <algorithm>
#include <cmath>

// Turns curve values before and after the step into a share of what is left. With a linear curve
// over 1 s, a step from 0.25 to 0.5 gives (0.5 - 0.25) / (1 - 0.25) = 1/3: a value at 25 on its
// way from 0 to 100 moves a third of 75, to 50.
float cBaseGoal::Advance(float dt)
{
    if (dt <= 0.0f)
        return 0.0f;
    m_remaining -= dt;
    m_elapsed += dt;
    // Exactly 0 left still goes through the curve. The exponential curve then gives less than 1,
    // so such a goal ends on the next positive step.
    if (m_remaining < 0.0f)
        return 1.0f;
    const float duration = m_elapsed + m_remaining;
    const float e0 = Ease((m_elapsed - dt) / duration, m_curve);
    const float e1 = Ease(m_elapsed / duration, m_curve);
    // The step curve is already 1 before its time is up, and the division below would be by zero.
    if (e0 == 1.0f)
        return 1.0f;
    return std::clamp((e1 - e0) / (1.0f - e0), 0.0f, 1.0f);
}

cLocationGoal::cLocationGoal(float targetX, float targetY, float duration, float speed, eEaseCurve curve)
    : cBaseGoal(duration, curve), m_targetX(targetX), m_targetY(targetY), m_speed(speed)
{
}

int cLocationGoal::Update(IObject* object, float dt)
{
    cObjectPosition* position = GetPositionComponent(object);
    if (position == nullptr)
        return AGENT_FINISHED;
    sObjectPositionState& place = position->State();
    const float dx = m_targetX - place.x;
    const float dy = m_targetY - place.y;
    // The clock stands at 0 until the first positive step, so the distance is measured before any
    // movement: 300 pixels at a speed of 150 give 2 seconds.
    if (m_speed > 0.0f && Elapsed() <= 0.0f)
        SetRemaining(std::sqrt(dx * dx + dy * dy) / m_speed);
    // Tested before the move, so a goal that arrives in this step finishes on the next update.
    // Time alone does not end it: if something pushes the object away afterwards, Advance keeps
    // returning 1 and the object jumps back.
    if (dx * dx + dy * dy < 1.0f) {
        place.x = m_targetX;
        place.y = m_targetY;
        return AGENT_FINISHED;
    }
    const float fraction = Advance(dt);
    place.x += dx * fraction;
    place.y += dy * fraction;
    return 0;
}

namespace
{
sColorARGB Clamped(const sColorARGB& c)
{
    return {std::clamp(c.a, 0.0f, 1.0f), std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
            std::clamp(c.b, 0.0f, 1.0f)};
}

float Towards(float current, float target, float fraction)
{
    return current + (target - current) * fraction;
}
}

cAlphaColorGoal::cAlphaColorGoal(const sColorARGB& target, float duration, eEaseCurve curve)
    : cBaseGoal(duration, curve), m_target(Clamped(target))
{
}

int cAlphaColorGoal::Update(IObject* object, float dt)
{
    cObjectRender* render = GetRenderComponent(object);
    if (render == nullptr)
        return AGENT_FINISHED;
    const float fraction = Advance(dt);
    sColorARGB& color = render->ModelState().color;
    render->MarkDirty();
    if (fraction >= 1.0f) {
        // Assigned rather than interpolated, so that rounding cannot leave the colour slightly off
        // the target.
        color = m_target;
        return AGENT_FINISHED;
    }
    color = Clamped({Towards(color.a, m_target.a, fraction), Towards(color.r, m_target.r, fraction),
                     Towards(color.g, m_target.g, fraction), Towards(color.b, m_target.b, fraction)});
    return 0;
}

cScaleGoal::cScaleGoal(float targetX, float targetY, float duration, eEaseCurve curve)
    : cBaseGoal(duration, curve), m_targetX(targetX), m_targetY(targetY)
{
}

int cScaleGoal::Update(IObject* object, float dt)
{
    cObjectRender* render = GetRenderComponent(object);
    if (render == nullptr)
        return AGENT_FINISHED;
    const float fraction = Advance(dt);
    sGraphicsModelState& state = render->ModelState();
    render->MarkDirty();
    if (fraction >= 1.0f) {
        state.scaleX = m_targetX;
        state.scaleY = m_targetY;
        return AGENT_FINISHED;
    }
    state.scaleX = Towards(state.scaleX, m_targetX, fraction);
    state.scaleY = Towards(state.scaleY, m_targetY, fraction);
    return 0;
}

namespace
{
// An empty side could never contain the position and the goal would never end (holding a paused game
// for good): it becomes two pixels wide around its centre.
void OpenEmptySide(float& start, float& length)
{
    if (length > 0.0f)
        return;
    // Works for negative lengths too: start 10 with length -4 has its centre at 8 and becomes 7 to
    // 9.
    start += length / 2.0f - 1.0f;
    length = 2.0f;
}
}

// The rectangle is copied, so the pointer must be valid only during this call. k must not be
// negative because of the square root; k = 100 with a ratio of 1 gives a damping of 20, the
// critical value at which the spring does not oscillate.
cSpringLoadedLocationGoal::cSpringLoadedLocationGoal(const sFloatRect* target, float velocityX, float velocityY,
                                                     float k, float dampingRatio)
    : m_target(*target), m_velocityX(velocityX), m_velocityY(velocityY), m_k(k),
      m_damping(2.0f * std::sqrt(k) * dampingRatio)
{
    OpenEmptySide(m_target.x, m_target.width);
    OpenEmptySide(m_target.y, m_target.height);
}

bool cSpringLoadedLocationGoal::Contains(float x, float y) const
{
    return m_target.x <= x && x < m_target.x + m_target.width && m_target.y <= y && y < m_target.y + m_target.height;
}

int cSpringLoadedLocationGoal::Update(IObject* object, float dt)
{
    cObjectPosition* position = GetPositionComponent(object);
    if (position == nullptr)
        return AGENT_FINISHED;
    sObjectPositionState& place = position->State();
    // Being inside is enough, whatever the velocity: the object stops where it is found, not at
    // the centre.
    if (Contains(place.x, place.y))
        return AGENT_FINISHED;
    // Moves by the mean of the old and new velocity. From rest, 10 pixels from the centre with k =
    // 100 and dt = 0.01, the acceleration is 1000, the new velocity 10 and the move 0.05 pixels.
    auto step = [&](float& p, float& v, float centre) {
        const float a = m_k * (centre - p) - m_damping * v;
        const float next = v + a * dt;
        p += (v + next) * 0.5f * dt;
        v = next;
    };
    step(place.x, m_velocityX, m_target.x + m_target.width / 2.0f);
    step(place.y, m_velocityY, m_target.y + m_target.height / 2.0f);
    return 0;
}

cLocationGoal* CreateLocationGoal(const float target[2], float duration, eEaseCurve curve)
{
    return new cLocationGoal(target[0], target[1], duration, 0.0f, curve);
}

// The duration of 0 is a placeholder that the first update replaces when the speed is above 0.
cLocationGoal* CreateLocationGoalAtSpeed(const float target[2], float speed, eEaseCurve curve)
{
    return new cLocationGoal(target[0], target[1], 0.0f, speed, curve);
}

cAlphaColorGoal* CreateAlphaColorGoal(const sColorARGB* target, float duration, eEaseCurve curve)
{
    return new cAlphaColorGoal(*target, duration, curve);
}

cScaleGoal* CreateScaleGoal(float targetScale, float duration, eEaseCurve curve)
{
    return new cScaleGoal(targetScale, targetScale, duration, curve);
}
