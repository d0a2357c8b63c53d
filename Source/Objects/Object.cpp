/*
 * Runs an object's agents and its front task on every update, draw and message, and owns them
 * along with the components. The three calls share one walk, which counts its depth because a
 * handler may call back into the object. While a walk runs, a removed agent leaves a null slot in
 * the map and waits in the discard list; the end of the outermost walk erases the slots and
 * deletes the agents. Agent names are map keys compared by pointer, so equal text at another
 * address is another name.
 */
#include "Objects/Object.h"

#include "Objects/ObjectAgent.h"
#include "Util/InternedName.h"

const char* GetParallelTaskName()
{
    static const char* const name = InternName("cObject$ParallelTask");
    return name;
}

cObject::cObject(int id) : m_id(id) {}

cObject::~cObject()
{
    // Components are detached while the agents still exist, so OnDetach can still reach them
    // through the object.
    for (int i = m_components.Count() - 1; i >= 0; --i) {
        IObjectComponent* component = m_components.ItemAt(i).value;
        component->OnDetach(this);
        delete component;
    }
    m_components.Clear();
    // Out of the containers first: a destructor with side effects must not find its siblings.
    AgentMap agents;
    agents.swap(m_agents);
    std::list<IObjectAgent*> tasks;
    tasks.swap(m_tasks);
    for (auto& slot : agents)
        delete slot.second;
    for (IObjectAgent* task : tasks)
        delete task;
    for (IObjectAgent* agent : m_discarded)
        delete agent;
}

// Returns the out pointer itself, so that a caller can dereference the call in place.
int* cObject::GetId(int* id)
{
    *id = m_id;
    return id;
}

const char** cObject::GetName(const char** name)
{
    *name = m_name;
    return name;
}

// Agents in map order, then the front task. A finished agent leaves at once; the next task runs on the
// next walk.
template <class Call>
void cObject::Walk(Call call)
{
    ++m_walkDepth;
    // Slots are only emptied during a walk, never erased, so the iterator stays valid. An agent
    // added by a handler is visited in this same walk if its key sorts after the current slot or
    // equals it.
    for (auto slot = m_agents.begin(); slot != m_agents.end(); ++slot) {
        IObjectAgent* agent = slot->second;
        // The slot is compared again after the call because the agent may have removed itself; the
        // slot is then null and the agent already waits in the discard list.
        if (agent != nullptr && call(agent) == AGENT_FINISHED && slot->second == agent)
            TakeOutAgent(slot);
    }
    if (!m_tasks.empty()) {
        IObjectAgent* task = m_tasks.front();
        // The task may have cleared or refilled the queue itself.
        if (call(task) == AGENT_FINISHED && !m_tasks.empty() && m_tasks.front() == task) {
            m_tasks.pop_front();
            Discard(task);
        }
    }
    EndWalk();
}

void cObject::EndWalk()
{
    // An inner walk leaves the cleaning to the outer one, which may still stand on an emptied slot
    // or be inside an agent's call.
    if (--m_walkDepth > 0)
        return;
    if (m_hasEmptySlots) {
        std::erase_if(m_agents, [](const auto& slot) { return slot.second == nullptr; });
        m_hasEmptySlots = false;
    }
    // The list is swapped out first, so a destructor that starts another walk fills a fresh list
    // and does not disturb the loop.
    while (!m_discarded.empty()) {
        std::vector<IObjectAgent*> discarded;
        discarded.swap(m_discarded);
        for (IObjectAgent* agent : discarded)
            delete agent;
    }
}

void cObject::Update(float dt)
{
    Walk([&](IObjectAgent* agent) { return agent->Update(this, dt); });
}

void cObject::Draw()
{
    Walk([&](IObjectAgent* agent) { return agent->Draw(this); });
}

void cObject::HandleMessage(const sObjectMessage* message)
{
    Walk([&](IObjectAgent* agent) { return agent->HandleMessage(this, message); });
}

void cObject::AddComponent(IObjectComponent* component)
{
    if (component == nullptr)
        return;
    const char* type = component->GetTypeName(nullptr);
    IObjectComponent* old = m_components.Get(type);
    // Without this check, adding a component twice would delete the very component about to be
    // stored.
    if (old == component)
        return;
    if (old != nullptr)
        RemoveComponent(type);
    // Stored before OnAttach runs, so the component can already be found through the object.
    m_components.Set(type, component);
    component->OnAttach(this);
}

IObjectComponent* cObject::GetComponent(const char* typeName)
{
    return m_components.Get(typeName);
}

void cObject::RemoveComponent(const char* typeName)
{
    IObjectComponent* component = m_components.Get(typeName);
    if (component == nullptr)
        return;
    // OnDetach runs while the component is still in the table, and deletion comes only after it
    // has left.
    component->OnDetach(this);
    m_components.Remove(typeName);
    delete component;
}

IObjectComponent* cObject::FirstComponent(int* cursor)
{
    *cursor = m_components.Count();
    return NextComponent(cursor);
}

// The cursor is cut back to the table's end, so components may be removed between calls: a cursor
// of 5 on a table shrunk to 3 continues at 2.
IObjectComponent* cObject::NextComponent(int* cursor)
{
    *cursor = std::min(*cursor - 1, m_components.Count() - 1);
    if (*cursor < 0)
        return nullptr;
    return m_components.ItemAt(*cursor).value;
}

// Returns the first live agent under the name. Agents without a name share the null key and cannot
// be looked up.
cObject::AgentMap::iterator cObject::FindAgent(const char* name)
{
    if (name == nullptr)
        return m_agents.end();
    auto [first, last] = m_agents.equal_range(name);
    for (auto slot = first; slot != last; ++slot)
        if (slot->second != nullptr)
            return slot;
    return m_agents.end();
}

void cObject::TakeOutAgent(AgentMap::iterator slot)
{
    IObjectAgent* agent = slot->second;
    if (m_walkDepth > 0) {
        slot->second = nullptr;
        m_hasEmptySlots = true;
    } else {
        m_agents.erase(slot);
    }
    Discard(agent);
}

void cObject::Discard(IObjectAgent* agent)
{
    if (m_walkDepth > 0)
        m_discarded.push_back(agent);
    else
        delete agent;
}

// A null agent only removes the old one. Under a null name nothing is replaced, and the agent
// joins the unnamed ones.
void cObject::SetAgent(const char* name, IObjectAgent* agent)
{
    const auto old = FindAgent(name);
    if (old != m_agents.end()) {
        if (old->second == agent)
            return;
        TakeOutAgent(old);
    }
    if (agent != nullptr)
        m_agents.emplace(name, agent);
}

void cObject::AddAgent(IObjectAgent* agent)
{
    if (agent != nullptr)
        m_agents.emplace(nullptr, agent);
}

IObjectAgent* cObject::GetAgent(const char* name)
{
    const auto slot = FindAgent(name);
    return slot == m_agents.end() ? nullptr : slot->second;
}

void cObject::RemoveAgent(const char* name)
{
    const auto slot = FindAgent(name);
    if (slot != m_agents.end())
        TakeOutAgent(slot);
}

void cObject::AddTask(IObjectAgent* task)
{
    if (task != nullptr)
        m_tasks.push_back(task);
}

// Parallel tasks share one key of the multimap, so several can run side by side, each called on
// every walk like an ordinary agent.
void cObject::AddParallelTask(IObjectAgent* task)
{
    if (task != nullptr)
        m_agents.emplace(GetParallelTaskName(), task);
}

void cObject::ClearTasks()
{
    // Outside a walk Discard deletes at once; a task added by a destructor lands in the emptied
    // queue and survives this loop.
    std::list<IObjectAgent*> tasks;
    tasks.swap(m_tasks);
    for (IObjectAgent* task : tasks)
        Discard(task);
    // The search starts afresh each time because taking an agent out may erase its slot. During a
    // walk FindAgent skips emptied slots, so the loop still ends.
    for (auto slot = FindAgent(GetParallelTaskName()); slot != m_agents.end();
         slot = FindAgent(GetParallelTaskName()))
        TakeOutAgent(slot);
}

// Counts the queue only; running parallel tasks do not show here.
bool cObject::HasTasks()
{
    return !m_tasks.empty();
}
