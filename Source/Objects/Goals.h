#pragma once
// Goals: agents that move one value of an object (position, colour or scale) towards a target over a
// time, along an easing curve. A goal keeps its clock in itself, so its time runs only while its object
// is updated.

#include "Objects/Ease.h"
#include "Objects/ObjectAgent.h"
#include "Util/Color.h"
#include "Util/Geometry.h"

class cBaseGoal : public IObjectAgent
{
public:
    cBaseGoal(float duration, eEaseCurve curve) : m_remaining(duration), m_curve(curve) {}

    // The share (0..1) of the remaining way to cover in this step; 1 when the time is up. Moving the value
    // by that share of (target - current) follows the curve while nothing else moves the value.
    float Advance(float dt);

    float Elapsed() const { return m_elapsed; }
    float Remaining() const { return m_remaining; }

protected:
    void SetRemaining(float remaining) { m_remaining = remaining; }

private:
    float m_elapsed = 0.0f;
    float m_remaining;
    eEaseCurve m_curve;
};

// Finishes when the position is within a pixel of the target.
class cLocationGoal final : public cBaseGoal
{
public:
    // A speed above 0 sets the duration from the distance on the first update.
    cLocationGoal(float targetX, float targetY, float duration, float speed, eEaseCurve curve);
    int Update(IObject* object, float dt) override;

private:
    float m_targetX;
    float m_targetY;
    float m_speed;  // pixels per second
};

// Finishes when the time is up.
class cAlphaColorGoal final : public cBaseGoal
{
public:
    cAlphaColorGoal(const sColorARGB& target, float duration, eEaseCurve curve);
    int Update(IObject* object, float dt) override;

private:
    sColorARGB m_target;  // each channel clamped to 0..1
};

// Finishes when the time is up.
class cScaleGoal final : public cBaseGoal
{
public:
    cScaleGoal(float targetX, float targetY, float duration, eEaseCurve curve);
    int Update(IObject* object, float dt) override;

private:
    float m_targetX;
    float m_targetY;
};

// A damped spring pulling the position towards the centre of a rectangle; finishes inside it.
class cSpringLoadedLocationGoal final : public IObjectAgent
{
public:
    cSpringLoadedLocationGoal(const sFloatRect* target, float velocityX, float velocityY, float k,
                              float dampingRatio);
    int Update(IObject* object, float dt) override;

private:
    bool Contains(float x, float y) const;

    sFloatRect m_target;
    float m_velocityX;
    float m_velocityY;
    float m_k;
    float m_damping;  // 2 sqrt(k) x damping ratio
};

cLocationGoal* CreateLocationGoal(const float target[2], float duration, eEaseCurve curve);
cLocationGoal* CreateLocationGoalAtSpeed(const float target[2], float speed, eEaseCurve curve);
cAlphaColorGoal* CreateAlphaColorGoal(const sColorARGB* target, float duration, eEaseCurve curve);
cScaleGoal* CreateScaleGoal(float targetScale, float duration, eEaseCurve curve);
