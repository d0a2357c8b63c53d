/*
 * Takes objects through creation, commit, locking, deletion and purge, and checks what the
 * database allows at each stage. A new object counts as locked and cannot be found by id until its
 * commit; a deletion only queues it, and a purge removes it. Purges return -1 while a creation, a
 * lock or a walk is open. Most tests use the fixture's own database, while species, interned names
 * and graphics models are found through program-wide functions.
 */
#include "FakeModel.h"
#include "ProbeAgent.h"

#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "Objects/ObjectRender.h"
#include "Objects/ObjectSpecies.h"
#include "Util/InternedName.h"

#include <gtest/gtest.h>

namespace
{
using Calls = std::vector<std::string>;
using Ids = std::vector<int>;

// A species whose components serve as patterns: objects created from it get a position and a
// render with the same state.
class cPlainSpecies final : public cObjectSpecies
{
public:
    // The base class enters the species in the species database under this name, which is how
    // CreateObject finds it.
    cPlainSpecies() : cObjectSpecies("ObjectDBTest.Plain")
    {
        AddComponent(new cObjectPosition);
        auto* render = new cObjectRender;
        // CreateObjectFindsTheSpeciesByName looks for this value to see that the state reaches a
        // created object.
        render->ModelState().depth = 3.0f;
        AddComponent(render);
    }
};

// Records the ids in the order in which they are purged, and can delete one more object from
// inside the purge.
class cRecordingPurgeHandler final : public IObjectPurgeHandler
{
public:
    explicit cRecordingPurgeHandler(IObjectDB& database) : m_database(database) {}
    void OnPurgeObject(IObject* object) override
    {
        int id = 0;
        purged.push_back(*object->GetId(&id));
        if (alsoDelete != 0)
            m_database.DeleteObject(alsoDelete);
    }
    Ids purged;
    // Zero means no extra deletion; ids start at 1.
    int alsoDelete = 0;

private:
    IObjectDB& m_database;
};

class ObjectDBTest : public testing::Test
{
protected:
    IObject* Create() { return db.CreateObjectFromSpecies(&species); }
    int Commit(IObject* object)
    {
        int id = 0;
        return *db.CommitObject(&id, object);
    }
    int Make() { return Commit(Create()); }
    // Collects the ids in walk order. An id of 0 ends the walk, and the cursor carries the place
    // from one call to the next.
    Ids WalkIds()
    {
        Ids ids;
        int id = 0;
        int cursor = 0;
        for (db.FirstObjectId(&id, &cursor); id != 0; db.NextObjectId(&id, &cursor))
            ids.push_back(id);
        return ids;
    }
    // Gives the lock back before returning, since a lock still held would make purges return -1.
    // The pointer is therefore good only until a purge removes the object.
    cObject* Object(int id)
    {
        IObject* object = db.LockObject(id);
        db.UnlockObject(object);
        return static_cast<cObject*>(object);
    }

    // Members are destroyed in reverse order, so the database goes first, while the log that its
    // agents write their deletion to still exists.
    cPlainSpecies species;
    sProbeLog log;
    cObjectDB db;
};

TEST_F(ObjectDBTest, UncommittedCreationBlocksPurgesUntilCommitted)
{
    IObject* object = Create();
    EXPECT_EQ(db.PurgeObjects(nullptr), -1);
    EXPECT_EQ(db.DeleteAllObjects(), -1);
    // The commit below returns this same id, but until then a lookup does not find it.
    EXPECT_EQ(db.LockObject(1), nullptr);
    EXPECT_FALSE(db.IsObjectAlive(1));
    EXPECT_EQ(db.UnlockObject(object), -1);  // the creation's lock goes with the commit only
    EXPECT_EQ(Commit(object), 1);
    EXPECT_TRUE(db.IsObjectAlive(1));
    EXPECT_EQ(db.PurgeObjects(nullptr), 0);
}

TEST_F(ObjectDBTest, CommitAndUnlockCheckTheObjectAndNeverGoBelowZero)
{
    cObjectDB other;
    IObject* stranger = other.CreateObjectFromSpecies(&species);  // id 1 in the other database
    const int id = Make();
    EXPECT_EQ(id, 1);
    // Both databases hold an object with id 1, so comparing ids alone would accept the stranger;
    // the object itself has to match.
    EXPECT_EQ(Commit(stranger), 0);
    EXPECT_EQ(db.UnlockObject(stranger), -1);
    EXPECT_EQ(db.UnlockObject(nullptr), -1);
    EXPECT_EQ(db.UnlockObject(Object(id)), -1);
    EXPECT_EQ(Commit(Object(id)), id);  // a second commit changes nothing
    // The purge goes through, so the refused unlocks and the second commit have left no lock
    // behind.
    EXPECT_EQ(db.PurgeObjects(nullptr), 0);
    int otherId = 0;
    // The refused commit above did not use up the creation: its own database still accepts it.
    EXPECT_EQ(*other.CommitObject(&otherId, stranger), 1);
}

TEST_F(ObjectDBTest, DeletedObjectLivesOnUntilThePurge)
{
    const int id = Make();
    Object(id)->AddAgent(new cProbeAgent(log, "a"));
    EXPECT_EQ(db.DeleteObject(id), 0);
    // A second deletion returns 1, the same as for an unknown id.
    EXPECT_EQ(db.DeleteObject(id), 1);
    EXPECT_EQ(db.DeleteObject(99), 1);
    EXPECT_FALSE(db.IsObjectAlive(id));
    // A deleted object is no longer alive by id, yet it is updated and drawn until the purge.
    db.UpdateObjects(0.1f);
    db.DrawObjects();
    EXPECT_EQ(log.calls, (Calls{"update a", "draw a"}));
    EXPECT_EQ(db.GetObjectCount(), 1);
    EXPECT_EQ(db.PurgeObjects(nullptr), 0);
    EXPECT_EQ(db.GetObjectCount(), 0);
    EXPECT_EQ(log.deleted, (Calls{"a"}));
}

TEST_F(ObjectDBTest, PurgeRefusedWhileAnObjectIsLocked)
{
    // The reference below is given only an id and works on the selected database, so this test
    // uses the selectable ones and not the fixture's own.
    SelectObjectDB(1);
    IObjectDB* current = GetObjectDB();
    // This database lives longer than one test, so it is emptied first.
    ASSERT_EQ(current->DeleteAllObjects(), 0);
    int id = 0;
    current->CommitObject(&id, current->CreateObjectFromSpecies(&species));
    current->DeleteObject(id);
    {
        cObjectRef ref(id);
        ASSERT_TRUE(ref);
        SelectObjectDB(0);  // the holder gives its lock back to the database it came from
        EXPECT_EQ(current->PurgeObjects(nullptr), -1);
        EXPECT_EQ(current->GetObjectCount(), 1);
    }
    SelectObjectDB(1);
    EXPECT_EQ(current->PurgeObjects(nullptr), 0);
    EXPECT_EQ(current->GetObjectCount(), 0);
    cObjectRef missing(id);
    EXPECT_FALSE(missing);
}

TEST_F(ObjectDBTest, PurgeHandlesTheQueueInOrderAndLeavesNewDeletionsForTheNext)
{
    const int first = Make();
    const int second = Make();
    const int third = Make();
    // Deleted in the opposite order to their ids, so that queue order and id order can be told
    // apart.
    db.DeleteObject(second);
    db.DeleteObject(first);
    cRecordingPurgeHandler handler(db);
    handler.alsoDelete = third;
    EXPECT_EQ(db.PurgeObjects(&handler), 0);
    EXPECT_EQ(handler.purged, (Ids{second, first}));
    // The third object was queued during the purge, so it is still in the table and still walked.
    EXPECT_EQ(WalkIds(), (Ids{third}));
    handler.alsoDelete = 0;
    EXPECT_EQ(db.PurgeObjects(&handler), 0);
    EXPECT_EQ(handler.purged, (Ids{second, first, third}));
}

TEST_F(ObjectDBTest, WalksGoFromTheLastEntryAndARemovalMovesTheLastIntoTheHole)
{
    for (int i = 0; i < 4; ++i)
        Make();
    EXPECT_EQ(WalkIds(), (Ids{4, 3, 2, 1}));
    db.DeleteObject(2);
    db.PurgeObjects(nullptr);
    // The entries 1, 2, 3, 4 became 1, 4, 3 when the last one took the place of 2, and the walk
    // reads them from the end.
    EXPECT_EQ(WalkIds(), (Ids{3, 4, 1}));
    for (const int id : WalkIds())
        Object(id)->AddAgent(new cProbeAgent(log, std::to_string(id)));
    db.BroadcastMessage(nullptr);
    EXPECT_EQ(log.calls, (Calls{"message 3", "message 4", "message 1"}));
}

TEST_F(ObjectDBTest, EntriesAddedDuringAWalkAreNotVisitedAndPurgesInsideAreRefused)
{
    const int id = Make();
    int purgeResult = 0;
    int deleteAllResult = 0;
    Object(id)->AddAgent(new cProbeAgent(log, "maker", [&](IObject*) {
        for (int i = 0; i < 20; ++i)  // enough to make the entry table grow
            Commit(Create());
        // A removal now could move an entry the walk has already passed into a place it has yet to
        // reach.
        purgeResult = db.PurgeObjects(nullptr);
        deleteAllResult = db.DeleteAllObjects();
        return 2;
    }));
    db.UpdateObjects(0.1f);
    EXPECT_EQ(log.calls, (Calls{"update maker"}));
    EXPECT_EQ(purgeResult, -1);
    EXPECT_EQ(deleteAllResult, -1);
    // The maker and the twenty objects it created.
    EXPECT_EQ(db.GetObjectCount(), 21);
}

TEST_F(ObjectDBTest, NamesAreUniqueAndFollowTheirObject)
{
    const char* hero = InternName("hero");
    const int a = Make();
    const int b = Make();
    int found = -1;
    // The result is 0 for a change, 1 if the object already has this name, and -1 if the name is
    // taken or the id is unknown.
    EXPECT_EQ(db.SetObjectName(a, hero), 0);
    EXPECT_EQ(db.SetObjectName(a, hero), 1);
    EXPECT_EQ(db.SetObjectName(b, hero), -1);
    EXPECT_EQ(db.SetObjectName(99, hero), -1);
    EXPECT_EQ(*db.FindObjectByName(&found, hero), a);
    // A null name takes the name away and frees it for another object.
    EXPECT_EQ(db.SetObjectName(a, nullptr), 0);
    EXPECT_EQ(*db.FindObjectByName(&found, hero), 0);
    EXPECT_EQ(db.SetObjectName(b, hero), 0);
    // Entries move in the table on removals; the name still finds its object.
    db.DeleteObject(a);
    db.PurgeObjects(nullptr);
    EXPECT_EQ(*db.FindObjectByName(&found, hero), b);
    const char* name = nullptr;
    EXPECT_EQ(*Object(b)->GetName(&name), hero);
    db.DeleteObject(b);
    db.PurgeObjects(nullptr);
    EXPECT_EQ(*db.FindObjectByName(&found, hero), 0);
}

TEST_F(ObjectDBTest, IdsKeepIncreasingAcrossDeleteAll)
{
    Make();
    Make();
    EXPECT_EQ(db.DeleteAllObjects(), 0);
    EXPECT_EQ(db.GetObjectCount(), 0);
    // Numbering goes on after 2, so an old id cannot lead to a newer object.
    EXPECT_EQ(Make(), 3);
}

TEST_F(ObjectDBTest, CreateObjectFindsTheSpeciesByName)
{
    EXPECT_EQ(db.CreateObject(InternName("ObjectDBTest.Missing")), nullptr);
    EXPECT_EQ(db.CreateObjectFromSpecies(nullptr), nullptr);
    IObject* object = db.CreateObject(InternName("ObjectDBTest.Plain"));
    ASSERT_NE(object, nullptr);
    ASSERT_NE(GetRenderComponent(object), nullptr);
    EXPECT_EQ(GetRenderComponent(object)->ModelState().depth, 3.0f);
    EXPECT_NE(object->GetAgent(GetRenderComponentName()), nullptr);
    // An object from CreateObject is uncommitted too and has to be committed like the others.
    Commit(object);
}

TEST_F(ObjectDBTest, ClonesShareThePropertiesAndCopyTheState)
{
    cFakeModel shared("shared", 4.0f, 4.0f);
    InitGraphicsModels();
    ASSERT_EQ(RegisterGraphicsModel(&shared), 0);
    const int id = Make();
    cObjectRender* render = GetRenderComponent(Object(id));
    // The name is set after the render was attached, and the model is looked up on attaching, so
    // the original stays without one.
    render->Properties().modelName = InternName("shared");
    GetPositionComponent(Object(id))->State().x = 12.0f;
    Object(id)->AddAgent(new cProbeAgent(log, "not cloned"));
    db.SetObjectName(id, InternName("original"));

    IObject* clone = db.CloneObject(id);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(db.CloneObject(99), nullptr);
    // Starts as a real name, so the null below must have been written by the call.
    const char* name = InternName("x");
    EXPECT_EQ(*clone->GetName(&name), nullptr);
    EXPECT_EQ(&GetRenderComponent(clone)->Properties(), &render->Properties());
    EXPECT_EQ(GetPositionComponent(clone)->State().x, 12.0f);
    GetPositionComponent(clone)->State().x = 30.0f;
    EXPECT_EQ(GetPositionComponent(Object(id))->State().x, 12.0f);
    // The clone takes its own reference to the model by the shared name; the original has none.
    EXPECT_EQ(GetRenderComponent(clone)->Model(), &shared);
    EXPECT_EQ(render->Model(), nullptr);
    EXPECT_EQ(db.PurgeObjects(nullptr), -1);
    Commit(clone);
    // The clone's render holds a reference to a local model, and the database outlives that model.
    // Deleting the objects here returns the reference in time and leaves only the creator's.
    db.DeleteAllObjects();
    ReleaseGraphicsModels();
    EXPECT_EQ(shared.references, 1);
}

TEST_F(ObjectDBTest, SpeciesLeavesTheDatabaseWithItsDestruction)
{
    const char* name = InternName("ObjectDBTest.Passing");
    {
        cObjectSpecies passing("ObjectDBTest.Passing");
        EXPECT_EQ(GetObjectSpeciesDB()->FindSpecies(name), &passing);
    }
    EXPECT_EQ(GetObjectSpeciesDB()->FindSpecies(name), nullptr);
}
}
