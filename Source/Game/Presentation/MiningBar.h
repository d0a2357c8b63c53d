#pragma once
// The mining bar (screen region 6): its counter animations on one message sink object, the miners who
// dig at its front, and the rubble that flies off as the mining work advances.

#include "Objects/ObjectAgent.h"
#include "Util/Geometry.h"

// At every level's start: the object whose tasks animate the mining bar, one after another; its id.
int CreateTechMessageSink();
// The x where the mined part of the bar ends, for the given mining left.
float GetMiningFrontX(float miningLeft);
// Rubble sprites spread along the rectangle, each waiting for the front to reach it.
void CreateRubble(const sFloatRect& rect, int count);
// A miner (kind 0) or a foreman (kind 1) at the point; its object id.
int CreateMiner(const sVector2& point, int kind);

enum eMinerKind : int
{
    MINER = 0,
    FOREMAN = 1,
};

// Turns the passed-on game events into the mining bar's animations.
class cTechSpriteMessageSinkAgent final : public IObjectAgent
{
public:
    int HandleMessage(IObject* object, const sObjectMessage* message) override;
};

class cCreateRubbleTask final : public IObjectAgent
{
public:
    cCreateRubbleTask(const sFloatRect& rect, int count) : m_rect(rect), m_count(count) {}
    int Update(IObject* object, float dt) override;

private:
    sFloatRect m_rect;
    int m_count;
};

// Waits until the shown mining front passes it, then falls off the bar.
class cRubbleAgent final : public IObjectAgent
{
public:
    int Update(IObject* object, float dt) override;

private:
    float m_timer = 0.1f;
};

class cMinerAgent final : public IObjectAgent
{
public:
    enum eState : int
    {
        STATE_NEW = 0,
        STATE_WALKING = 1,
        STATE_WORKING = 2,
    };

    cMinerAgent(const char* digModel, const char* idleModel, int kind, int index)
        : m_digModel(digModel), m_idleModel(idleModel), m_kind(kind), m_index(index)
    {
    }
    int Update(IObject* object, float dt) override;
    int HandleMessage(IObject* object, const sObjectMessage* message) override;

    int GetState() const { return m_state; }
    int GetIndex() const { return m_index; }
    // The miner's place at the front (atWork 1) or at the bar's left end (0).
    float WorkX(int atWork) const;

private:
    void MoveToWork(IObject* object, int atWork);
    void StartDig(IObject* object);
    void SetIdleModel(IObject* object);

    int m_state = STATE_NEW;
    const char* m_digModel;
    const char* m_idleModel;
    int m_kind;
    int m_index;
};
