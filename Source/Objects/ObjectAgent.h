#pragma once
// Agents: small behaviours attached to an object, called on every update, draw and message of it. The same
// interface serves for tasks (run one after another from the object's queue) and parallel tasks.

class IObject;
struct sObjectMessage;

// Each operation returns 2 when the agent is finished (its object then deletes it), 0 or 1 to go on.
class IObjectAgent
{
public:
    virtual ~IObjectAgent() = default;
    virtual int Update(IObject* object, float dt);
    virtual int Draw(IObject* object);
    virtual int HandleMessage(IObject* object, const sObjectMessage* message);
};

constexpr int AGENT_FINISHED = 2;
