/*
 * Owns objects by id and takes each from creation through commit to purge. Creation holds a lock
 * that only the commit gives back, and until then LockObject refuses the object. Deleting merely
 * queues the id; PurgeObjects later frees the object, unless the database is busy. Updates, draws
 * and messages walk all entries, queued ones included. Two databases exist, and the global
 * functions work on the selected one, except for clearing, which goes through both.
 */
#include "Objects/ObjectDB.h"

#include "Objects/ObjectComponent.h"
#include "Objects/ObjectSpecies.h"

#include <utility>
#include <vector>

namespace
{
// Keeps a walk counted while it runs, however it ends.
class cWalkScope
{
public:
    explicit cWalkScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~cWalkScope() { --m_depth; }
    cWalkScope(const cWalkScope&) = delete;
    cWalkScope& operator=(const cWalkScope&) = delete;

private:
    int& m_depth;
};
}

// Frees the objects without asking Busy(), unlike DeleteAllObjects.
cObjectDB::~cObjectDB()
{
    DeleteEverything();
}

cObjectDB::sEntry* cObjectDB::EntryOf(int id)
{
    int slot;
    if (m_entries.FindBucket(id, slot) < 0)
        return nullptr;
    return &m_entries.ItemAt(slot).value;
}

// The entry under the object's id must point back to the object, so one from the other database is
// refused even when its id is in use here. The pointer is dereferenced for the id and must still
// be valid.
cObjectDB::sEntry* cObjectDB::EntryOf(IObject* object)
{
    if (object == nullptr)
        return nullptr;
    int id = 0;
    sEntry* entry = EntryOf(*object->GetId(&id));
    return entry != nullptr && static_cast<IObject*>(entry->object) == object ? entry : nullptr;
}

cObject* cObjectDB::NewObject()
{
    sEntry entry;
    entry.object = new cObject(m_nextId++);
    // The creation's lock. The entry's count and the database's total always change together.
    entry.lockCount = 1;
    ++m_locks;
    m_entries.Set(entry.object->Id(), entry);
    return entry.object;
}

IObject* cObjectDB::CreateObjectFromSpecies(IObjectSpecies* species)
{
    if (species == nullptr)
        return nullptr;
    cObject* object = NewObject();
    species->InitObject(object);
    return object;
}

IObject* cObjectDB::CreateObject(const char* speciesName)
{
    return CreateObjectFromSpecies(GetObjectSpeciesDB()->FindSpecies(speciesName));
}

// Copies only the components; the name, agents and tasks stay behind. A component without a
// registered factory yields null, which AddComponent ignores.
IObject* cObjectDB::CloneObject(int id)
{
    sEntry* entry = EntryOf(id);
    if (entry == nullptr)
        return nullptr;
    // Taken out of the entry first, so nothing depends on the entry staying in place while
    // NewObject adds another.
    cObject* source = entry->object;
    cObject* clone = NewObject();
    int cursor;
    for (IObjectComponent* component = source->FirstComponent(&cursor); component != nullptr;
         component = source->NextComponent(&cursor))
        clone->AddComponent(CloneComponentOf(component));
    return clone;
}

int* cObjectDB::CommitObject(int* id, IObject* object)
{
    *id = 0;
    sEntry* entry = EntryOf(object);
    if (entry == nullptr)
        return id;
    // A second commit only returns the id, so the creation's lock is given back once. An object
    // deleted before its commit stays queued, as only a new one becomes alive.
    if (!entry->committed) {
        entry->committed = true;
        --entry->lockCount;
        --m_locks;
        if (entry->state == ENTRY_NEW)
            entry->state = ENTRY_ALIVE;
    }
    *id = entry->object->Id();
    return id;
}

// Returns 1 for an unknown id or one already queued, so an id cannot enter the queue twice. The
// object stays in the table and can still be locked until the purge.
int cObjectDB::DeleteObject(int id)
{
    sEntry* entry = EntryOf(id);
    if (entry == nullptr || entry->state == ENTRY_QUEUED)
        return 1;
    entry->state = ENTRY_QUEUED;
    m_deletionQueue.push_back(id);
    return 0;
}

bool cObjectDB::IsObjectAlive(int id)
{
    const sEntry* entry = EntryOf(id);
    return entry != nullptr && entry->state == ENTRY_ALIVE;
}

// Returns 0 when the name changed, 1 when the object already holds this very pointer, and -1 for
// an unknown id or a name in use. All checks come before the first change, so a refused call
// alters nothing. The object keeps the pointer, so the text must outlive its use.
int cObjectDB::SetObjectName(int id, const char* name)
{
    sEntry* entry = EntryOf(id);
    if (entry == nullptr)
        return -1;
    cObject* object = entry->object;
    if (object->Name() == name)
        return 1;
    if (name != nullptr && m_names.Contains(name))
        return -1;
    if (object->Name() != nullptr)
        m_names.Remove(object->Name());
    if (name != nullptr)
        m_names.Set(name, id);
    object->SetName(name);
    return 0;
}

int* cObjectDB::FindObjectByName(int* id, const char* name)
{
    *id = m_names.Get(name);
    return id;
}

IObject* cObjectDB::LockObject(int id)
{
    sEntry* entry = EntryOf(id);
    if (entry == nullptr || !entry->committed)
        return nullptr;
    ++entry->lockCount;
    ++m_locks;
    return entry->object;
}

int cObjectDB::UnlockObject(IObject* object)
{
    sEntry* entry = EntryOf(object);
    // The creation's lock is given back by the commit alone.
    const int heldLocks = entry == nullptr ? 0 : entry->lockCount - (entry->committed ? 0 : 1);
    // An uncommitted object with a count of 1 holds only the creation's lock, which gives 0 here
    // and is refused.
    if (heldLocks <= 0)
        return -1;
    --entry->lockCount;
    --m_locks;
    return 0;
}

int cObjectDB::GetObjectCount()
{
    return m_entries.Count();
}

int cObjectDB::PurgeObjects(IObjectPurgeHandler* handler)
{
    if (Busy())
        return -1;
    cWalkScope scope(m_walkDepth);
    // Swapped out, so ids queued by the handler or by a destructor wait for the next purge instead
    // of changing the list being read.
    std::list<int> queue;
    queue.swap(m_deletionQueue);
    for (const int id : queue) {
        sEntry* entry = EntryOf(id);
        if (entry == nullptr)
            continue;
        cObject* object = entry->object;
        // The handler sees the object whole, while its id and name can still be found.
        if (handler != nullptr)
            handler->OnPurgeObject(object);
        if (object->Name() != nullptr && m_names.Get(object->Name()) == id)
            m_names.Remove(object->Name());
        // The entry goes first, so that the object's destruction finds no trace of it.
        m_entries.Remove(id);
        delete object;
    }
    return 0;
}

int cObjectDB::DeleteAllObjects()
{
    if (Busy())
        return -1;
    cWalkScope scope(m_walkDepth);
    DeleteEverything();
    return 0;
}

void cObjectDB::DeleteEverything()
{
    // Emptied before the objects go, so that their destruction finds no trace of them.
    std::vector<cObject*> objects;
    for (const auto& item : m_entries)
        objects.push_back(item.value.object);
    m_entries.Clear();
    m_names.Clear();
    m_deletionQueue.clear();
    for (auto object = objects.rbegin(); object != objects.rend(); ++object)
        delete *object;
}

// Runs from the last index down. A handler may delete objects meanwhile, because DeleteObject only
// queues them and the indexes still to come stay valid.
template <class Visit>
void cObjectDB::Walk(Visit visit)
{
    cWalkScope scope(m_walkDepth);
    for (int i = m_entries.Count() - 1; i >= 0; --i)
        visit(m_entries.ItemAt(i).value.object);
}

int cObjectDB::UpdateObjects(float dt)
{
    Walk([dt](cObject* object) { object->Update(dt); });
    return 0;
}

int cObjectDB::DrawObjects()
{
    Walk([](cObject* object) { object->Draw(); });
    return 0;
}

int cObjectDB::BroadcastMessage(const sObjectMessage* message)
{
    Walk([message](cObject* object) { object->HandleMessage(message); });
    return 0;
}

int* cObjectDB::FirstObjectId(int* id, int* cursor)
{
    *cursor = m_entries.Count();
    return NextObjectId(id, cursor);
}

// Steps down and gives id 0 at the end: with 3 entries the cursor goes 2, 1, 0, then -1. It is cut
// back when the table has shrunk between calls.
int* cObjectDB::NextObjectId(int* id, int* cursor)
{
    *cursor = std::min(*cursor - 1, m_entries.Count() - 1);
    *id = *cursor < 0 ? 0 : m_entries.ItemAt(*cursor).key;
    return id;
}

namespace
{
struct sObjectDBs
{
    cObjectDB databases[2];
    int current = 1;
};

sObjectDBs& ObjectDBs()
{
    static sObjectDBs dbs;
    return dbs;
}
}

// An index other than 0 or 1 leaves the selection as it was.
void SelectObjectDB(int index)
{
    if (index == 0 || index == 1)
        ObjectDBs().current = index;
}

IObjectDB* GetObjectDB()
{
    sObjectDBs& dbs = ObjectDBs();
    return &dbs.databases[dbs.current];
}

// A busy database keeps its objects, since DeleteAllObjects then does nothing.
void ClearObjectDBs()
{
    for (cObjectDB& database : ObjectDBs().databases)
        database.DeleteAllObjects();
}

// Remembers the database that gave the lock, so the unlock reaches the same one even if another
// has been selected since.
cObjectRef::cObjectRef(int id) : m_database(GetObjectDB()), m_object(m_database->LockObject(id)) {}

cObjectRef::~cObjectRef()
{
    if (m_object != nullptr)
        m_database->UnlockObject(m_object);
}
