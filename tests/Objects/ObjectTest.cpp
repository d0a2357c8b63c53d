/*
 * Checks how an object keeps and runs its components, agents and tasks. Probes write their calls
 * and deletions to a shared log, and the tests compare whole logs, so both the order and the
 * number of calls count. An update runs nameless agents, then named ones, then the front task of
 * the queue, and one that returns 2 is removed in that same update. The object owns what it is
 * given and deletes it on removal, on replacement or with itself.
 */
#include "ProbeAgent.h"

#include "Objects/Object.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Util/InternedName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Calls = std::vector<std::string>;

// Component types and agent names are passed as interned pointers, so that the same text gives the
// same pointer on each call.
const char* Name(const char* text)
{
    return InternName(text);
}

// A component that records its attach and detach in the shared log.
class cProbeComponent final : public IObjectComponent
{
public:
    cProbeComponent(sProbeLog& log, const char* type, std::string tag) : m_log(log), m_type(Name(type)), m_tag(tag) {}
    ~cProbeComponent() override { m_log.deleted.push_back(m_tag); }
    const char* GetTypeName(const char** name) const override
    {
        // The output pointer may be null; the component walk below uses only the return value.
        if (name)
            *name = m_type;
        return m_type;
    }
    void OnAttach(IObject*) override { m_log.calls.push_back("attach " + m_tag); }
    void OnDetach(IObject*) override { m_log.calls.push_back("detach " + m_tag); }

private:
    // The destructor writes here, so the log has to outlive the component.
    sProbeLog& m_log;
    const char* m_type;
    std::string m_tag;
};

// An object with a log of its agents' calls and deletions.
struct sObjectRig
{
    // The new agent belongs to the object once it is added. Without a behaviour it goes on running
    // and does not finish.
    cProbeAgent* Probe(const std::string& name, cProbeAgent::Behaviour update = nullptr)
    {
        return new cProbeAgent(log, name, std::move(update));
    }
    // Clears only the calls, so deletions add up over several ticks.
    void Tick(float dt = 0.1f)
    {
        log.calls.clear();
        object.Update(dt);
    }

    // Declared before the object and so destroyed after it, because probes deleted with the object
    // still write to it.
    sProbeLog log;
    cObject object{7};
};

// Inherits the rig so that tests can use its members directly, while the table test can also build
// a new rig for each case.
class ObjectTest : public testing::Test, protected sObjectRig
{
};

TEST_F(ObjectTest, IdAndName)
{
    int id = 0;
    const char* name = Name("x");
    EXPECT_EQ(*object.GetId(&id), 7);
    EXPECT_EQ(*object.GetName(&name), nullptr);
}

TEST_F(ObjectTest, ComponentOfTheSameTypeReplacesAndDeletesTheOld)
{
    object.AddComponent(new cProbeComponent(log, "Probe", "first"));
    object.AddComponent(new cProbeComponent(log, "Probe", "second"));
    // The old component detaches before the new one attaches, so the two are not attached at the
    // same time.
    EXPECT_EQ(log.calls, (Calls{"attach first", "detach first", "attach second"}));
    EXPECT_EQ(log.deleted, (Calls{"first"}));
    object.RemoveComponent(Name("Probe"));
    EXPECT_EQ(object.GetComponent(Name("Probe")), nullptr);
    EXPECT_EQ(log.deleted, (Calls{"first", "second"}));
}

TEST_F(ObjectTest, ComponentsWalkFromTheLastAddedAndDetachOnDestruction)
{
    {
        cObject owner(1);
        owner.AddComponent(new cProbeComponent(log, "A", "a"));
        owner.AddComponent(new cProbeComponent(log, "B", "b"));
        owner.AddComponent(new cProbeComponent(log, "C", "c"));
        Calls walked;
        // Needs no starting value, as FirstComponent sets it.
        int cursor;
        for (IObjectComponent* c = owner.FirstComponent(&cursor); c; c = owner.NextComponent(&cursor))
            walked.push_back(c->GetTypeName(nullptr));
        EXPECT_EQ(walked, (Calls{"C", "B", "A"}));
        // Drops the attach entries, so the log below holds only what the destructor does.
        log.calls.clear();
    }
    EXPECT_EQ(log.calls, (Calls{"detach c", "detach b", "detach a"}));
    EXPECT_EQ(log.deleted, (Calls{"c", "b", "a"}));
}

TEST_F(ObjectTest, NamelessAgentsRunFirstThenTheFrontTaskOnly)
{
    // Added first but run second: the order depends on the kind of agent and not on when it was
    // added.
    object.SetAgent(Name("Zeta"), Probe("named"));
    object.AddAgent(Probe("nameless"));
    object.AddTask(Probe("task 1"));
    object.AddTask(Probe("task 2"));
    // Null tasks and agents are ignored and leave no entry in the logs below.
    object.AddTask(nullptr);
    object.AddAgent(nullptr);
    Tick();
    EXPECT_EQ(log.calls, (Calls{"update nameless", "update named", "update task 1"}));
    // The log is not cleared between these calls, so the expected list begins with the updates
    // from the tick.
    object.Draw();
    object.HandleMessage(nullptr);
    EXPECT_EQ(log.calls, (Calls{"update nameless", "update named", "update task 1", "draw nameless", "draw named",
                                "draw task 1", "message nameless", "message named", "message task 1"}));
}

TEST_F(ObjectTest, FinishedAgentGoesInTheSameTickAndTheNextTaskStartsOnTheNextTick)
{
    object.AddAgent(Probe("once", [](IObject*) { return 2; }));
    object.AddTask(Probe("task 1", [](IObject*) { return 2; }));
    object.AddTask(Probe("task 2"));
    Tick();
    EXPECT_EQ(log.calls, (Calls{"update once", "update task 1"}));
    EXPECT_EQ(log.deleted, (Calls{"once", "task 1"}));
    Tick();
    // The second task was already waiting when the first finished, but an update runs only one
    // task from the queue.
    EXPECT_EQ(log.calls, (Calls{"update task 2"}));
    EXPECT_TRUE(object.HasTasks());
}

TEST_F(ObjectTest, SetAgentReplacesTheAgentOfThatName)
{
    const char* walk = Name("Walk");
    cProbeAgent* second = Probe("second");
    object.SetAgent(walk, Probe("first"));
    object.SetAgent(walk, second);
    EXPECT_EQ(log.deleted, (Calls{"first"}));
    EXPECT_EQ(object.GetAgent(walk), second);
    // Handled as an ordinary replacement, this would delete the agent and then keep a pointer to
    // it.
    object.SetAgent(walk, second);  // the same agent again stays
    EXPECT_EQ(object.GetAgent(walk), second);
    object.RemoveAgent(walk);
    EXPECT_EQ(object.GetAgent(walk), nullptr);
    EXPECT_EQ(log.deleted, (Calls{"first", "second"}));
    object.AddAgent(Probe("nameless"));
    // Null is not a name for nameless agents: it finds none, and the removal below deletes none.
    EXPECT_EQ(object.GetAgent(nullptr), nullptr);
    object.RemoveAgent(nullptr);
    EXPECT_EQ(log.deleted.size(), 2u);
}

TEST_F(ObjectTest, ClearTasksRemovesQueuedAndParallelTasksButKeepsAgents)
{
    object.SetAgent(Name("Keep"), Probe("named"));
    object.AddAgent(Probe("nameless"));
    object.AddParallelTask(Probe("parallel 1"));
    object.AddParallelTask(Probe("parallel 2"));
    object.AddTask(Probe("queued"));
    Tick();
    // One named agent, one nameless, two parallel tasks and the single queued one.
    EXPECT_EQ(log.calls.size(), 5u);
    object.ClearTasks();
    EXPECT_FALSE(object.HasTasks());
    // The queue is emptied first, then the parallel tasks in the order they were added.
    EXPECT_EQ(log.deleted, (Calls{"queued", "parallel 1", "parallel 2"}));
    Tick();
    EXPECT_EQ(log.calls, (Calls{"update nameless", "update named"}));
}

// Handlers remove, replace and clear agents and tasks from inside the walk that runs them.
TEST_F(ObjectTest, WalksSurviveChangesMadeFromInside)
{
    const char* a = Name("A");
    const char* b = Name("B");
    // Each case runs two ticks. The deletions are compared after the first, and the second shows
    // what is left on the object.
    struct Case
    {
        const char* what;
        std::function<void(sObjectRig&)> arrange;
        Calls firstTick;
        Calls deleted;
        Calls secondTick;
    };
    const Case cases[] = {
        {"agent removes itself and reports finished",
         [&](sObjectRig& t) {
             // Both the removal and the result 2 ask for the agent to go, yet it must be deleted
             // only once.
             t.object.SetAgent(a, t.Probe("a", [&](IObject* o) { o->RemoveAgent(a); return 2; }));
         },
         {"update a"}, {"a"}, {}},
        {"nameless agent removes a named one that runs after it",
         [&](sObjectRig& t) {
             // The named agent loses its turn in this very tick, so the walk must not call an
             // agent that was removed ahead of it.
             t.object.AddAgent(t.Probe("a", [&](IObject* o) { o->RemoveAgent(b); return 0; }));
             t.object.SetAgent(b, t.Probe("b"));
         },
         {"update a"}, {"b"}, {"update a"}},
        {"agent replaces itself",
         [&](sObjectRig& t) {
             // The result 2 belongs to the old agent and must not remove the new one that now has
             // its name. The new one already runs in the same tick.
             t.object.SetAgent(a, t.Probe("old", [&](IObject* o) { o->SetAgent(a, t.Probe("new")); return 2; }));
         },
         {"update old", "update new"}, {"old"}, {"update new"}},
        {"task clears its own queue and reports finished",
         [&](sObjectRig& t) {
             // The queue is empty by the time the 2 is handled, so there is no front task left to
             // remove.
             t.object.AddTask(t.Probe("task", [](IObject* o) { o->ClearTasks(); return 2; }));
             t.object.AddTask(t.Probe("next"));
         },
         {"update task"}, {"task", "next"}, {}},
        {"task clears the queue and queues a new one",
         [&](sObjectRig& t) {
             t.object.AddTask(t.Probe("task", [&](IObject* o) {
                 o->ClearTasks();
                 // This task is now at the front. Removing whatever is at the front after the 2
                 // would delete it before it ever ran.
                 o->AddTask(t.Probe("fresh"));
                 return 2;
             }));
         },
         {"update task"}, {"task"}, {"update fresh"}},
        {"parallel task clears every task",
         [&](sObjectRig& t) {
             // Parallel tasks run before the queue, so the queued task is deleted without being
             // called.
             t.object.AddParallelTask(t.Probe("parallel", [](IObject* o) { o->ClearTasks(); return 2; }));
             t.object.AddTask(t.Probe("queued"));
         },
         {"update parallel"}, {"queued", "parallel"}, {}},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps its logs apart from the others. The probes refer to it,
        // and it lives through both ticks.
        sObjectRig t;
        c.arrange(t);
        t.Tick();
        EXPECT_EQ(t.log.calls, c.firstTick) << c.what;
        EXPECT_EQ(t.log.deleted, c.deleted) << c.what;
        t.Tick();
        EXPECT_EQ(t.log.calls, c.secondTick) << c.what;
    }
}

TEST_F(ObjectTest, DestructionDeletesAgentsAndTasks)
{
    {
        cObject owner(2);
        owner.AddAgent(new cProbeAgent(log, "agent"));
        owner.AddTask(new cProbeAgent(log, "task"));
        owner.AddParallelTask(new cProbeAgent(log, "parallel"));
    }
    // Sorted because this test asks only that each one is deleted once, not in which order.
    std::sort(log.deleted.begin(), log.deleted.end());
    EXPECT_EQ(log.deleted, (Calls{"agent", "parallel", "task"}));
}
}
