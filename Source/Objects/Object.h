#pragma once
// Objects of the object system: an id in an object database, components (its data), agents (behaviours
// that run every tick) and a queue of tasks (behaviours that run one after another).

#include "Util/HashTable.h"

#include <list>
#include <map>
#include <vector>

class IObject;
class IObjectAgent;

// A message broadcast to objects: the interned type (compared by pointer), then a payload that the type
// defines (message records derive from this one).
struct sObjectMessage
{
    const char* type = nullptr;
};

class IObjectComponent
{
public:
    // The interned type name, also written through the out pointer when it is given.
    virtual const char* GetTypeName(const char** name) const = 0;
    virtual void OnAttach(IObject* object) = 0;
    virtual void OnDetach(IObject* object) = 0;
    virtual ~IObjectComponent() = default;
};

class IObject
{
public:
    virtual int* GetId(int* id) = 0;
    // 0 when the object has no name.
    virtual const char** GetName(const char** name) = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    virtual void HandleMessage(const sObjectMessage* message) = 0;
    // Takes ownership; a component of the same type is detached and deleted.
    virtual void AddComponent(IObjectComponent* component) = 0;
    virtual IObjectComponent* GetComponent(const char* typeName) = 0;
    virtual void RemoveComponent(const char* typeName) = 0;
    // Walks the components from the last added to the first.
    virtual IObjectComponent* FirstComponent(int* cursor) = 0;
    virtual IObjectComponent* NextComponent(int* cursor) = 0;
    // Replaces (and deletes) an agent of that name; the object owns the agent.
    virtual void SetAgent(const char* name, IObjectAgent* agent) = 0;
    virtual void AddAgent(IObjectAgent* agent) = 0;
    virtual IObjectAgent* GetAgent(const char* name) = 0;
    virtual void RemoveAgent(const char* name) = 0;
    virtual void AddTask(IObjectAgent* task) = 0;
    virtual void AddParallelTask(IObjectAgent* task) = 0;
    virtual void ClearTasks() = 0;
    virtual bool HasTasks() = 0;
    virtual ~IObject() = default;
};

// The interned name under which parallel tasks are stored among the agents.
const char* GetParallelTaskName();

// Agents and tasks may be removed, replaced or cleared from inside their own walk (handlers do this):
// while a walk runs, agents leave their containers at once but are deleted when the outermost walk ends.
class cObject : public IObject
{
public:
    explicit cObject(int id);
    ~cObject() override;
    cObject(const cObject&) = delete;
    cObject& operator=(const cObject&) = delete;

    int* GetId(int* id) override;
    const char** GetName(const char** name) override;
    void Update(float dt) override;
    void Draw() override;
    void HandleMessage(const sObjectMessage* message) override;
    void AddComponent(IObjectComponent* component) override;
    IObjectComponent* GetComponent(const char* typeName) override;
    void RemoveComponent(const char* typeName) override;
    IObjectComponent* FirstComponent(int* cursor) override;
    IObjectComponent* NextComponent(int* cursor) override;
    void SetAgent(const char* name, IObjectAgent* agent) override;
    void AddAgent(IObjectAgent* agent) override;
    IObjectAgent* GetAgent(const char* name) override;
    void RemoveAgent(const char* name) override;
    void AddTask(IObjectAgent* task) override;
    void AddParallelTask(IObjectAgent* task) override;
    void ClearTasks() override;
    bool HasTasks() override;

    int Id() const { return m_id; }
    const char* Name() const { return m_name; }
    // Only the object database names objects: it keeps the name table.
    void SetName(const char* name) { m_name = name; }

private:
    // A null agent marks a slot emptied during a walk; it is erased when the walk ends.
    using AgentMap = std::multimap<const char*, IObjectAgent*>;

    template <class Call>
    void Walk(Call call);
    AgentMap::iterator FindAgent(const char* name);
    void TakeOutAgent(AgentMap::iterator slot);
    void Discard(IObjectAgent* agent);
    void EndWalk();

    int m_id;
    const char* m_name = nullptr;
    cHashTable<const char*, IObjectComponent*> m_components{16, 16, nullptr};
    AgentMap m_agents;
    std::list<IObjectAgent*> m_tasks;
    int m_walkDepth = 0;
    bool m_hasEmptySlots = false;
    std::vector<IObjectAgent*> m_discarded;
};
