#pragma once
// Object databases: objects by id with the create, commit, lock, delete and purge protocol. Locks are
// counters, not thread locks: no object is deleted while someone holds its pointer.

#include "Objects/Object.h"
#include "Util/HashTable.h"

#include <list>

class IObjectSpecies;

class IObjectPurgeHandler
{
public:
    // Called for each object just before a purge deletes it.
    virtual void OnPurgeObject(IObject* object) = 0;

protected:
    ~IObjectPurgeHandler() = default;
};

class IObjectDB
{
public:
    virtual ~IObjectDB() = default;
    // New objects are locked until they are committed.
    virtual IObject* CloneObject(int id) = 0;
    virtual IObject* CreateObject(const char* speciesName) = 0;
    virtual IObject* CreateObjectFromSpecies(IObjectSpecies* species) = 0;
    // The out id is 0 when the object is not one of this database's.
    virtual int* CommitObject(int* id, IObject* object) = 0;
    // 0, or 1 for an unknown id or one already queued; the object goes at the next purge.
    virtual int DeleteObject(int id) = 0;
    virtual int BroadcastMessage(const sObjectMessage* message) = 0;
    virtual bool IsObjectAlive(int id) = 0;
    // 0 done, 1 when the object already has the name, -1 for an unknown id or a name another holds.
    virtual int SetObjectName(int id, const char* name) = 0;
    virtual int* FindObjectByName(int* id, const char* name) = 0;
    // Null for an unknown or uncommitted object.
    virtual IObject* LockObject(int id) = 0;
    // 0, or -1 when the object holds no lock of this database.
    virtual int UnlockObject(IObject* object) = 0;
    virtual int GetObjectCount() = 0;
    // -1 without doing anything while any object is locked or a walk runs.
    virtual int PurgeObjects(IObjectPurgeHandler* handler) = 0;
    virtual int UpdateObjects(float dt) = 0;
    virtual int DrawObjects() = 0;
    // -1 while any object is locked or a walk runs.
    virtual int DeleteAllObjects() = 0;
    // The ids in walk order; 0 at the end.
    virtual int* FirstObjectId(int* id, int* cursor) = 0;
    virtual int* NextObjectId(int* id, int* cursor) = 0;
};

class cObjectDB : public IObjectDB
{
public:
    cObjectDB() = default;
    ~cObjectDB() override;
    cObjectDB(const cObjectDB&) = delete;
    cObjectDB& operator=(const cObjectDB&) = delete;

    IObject* CloneObject(int id) override;
    IObject* CreateObject(const char* speciesName) override;
    IObject* CreateObjectFromSpecies(IObjectSpecies* species) override;
    int* CommitObject(int* id, IObject* object) override;
    int DeleteObject(int id) override;
    int BroadcastMessage(const sObjectMessage* message) override;
    bool IsObjectAlive(int id) override;
    int SetObjectName(int id, const char* name) override;
    int* FindObjectByName(int* id, const char* name) override;
    IObject* LockObject(int id) override;
    int UnlockObject(IObject* object) override;
    int GetObjectCount() override;
    int PurgeObjects(IObjectPurgeHandler* handler) override;
    int UpdateObjects(float dt) override;
    int DrawObjects() override;
    int DeleteAllObjects() override;
    int* FirstObjectId(int* id, int* cursor) override;
    int* NextObjectId(int* id, int* cursor) override;

private:
    enum eEntryState { ENTRY_NEW = 0, ENTRY_ALIVE = 1, ENTRY_QUEUED = 2 };
    struct sEntry
    {
        cObject* object = nullptr;
        int state = ENTRY_NEW;
        // Counts the creation's lock until the object is committed.
        int lockCount = 0;
        bool committed = false;
    };

    cObject* NewObject();
    // The entry of exactly this object, or null.
    sEntry* EntryOf(IObject* object);
    sEntry* EntryOf(int id);
    void DeleteEverything();
    bool Busy() const { return m_locks > 0 || m_walkDepth > 0; }
    // Entries from the last to the first; entries added meanwhile are not visited. Nothing removes
    // entries while a walk runs (purges and deletions refuse).
    template <class Visit>
    void Walk(Visit visit);

    cHashTable<int, sEntry> m_entries{16, 16, sEntry{}};
    std::list<int> m_deletionQueue;
    // Name to object id: ids stay valid when entries move inside the table.
    cHashTable<const char*, int> m_names{16, 16, 0};
    int m_nextId = 1;
    int m_locks = 0;
    int m_walkDepth = 0;
};

// The two databases: 0 for the in-game mode, 1 (current at start) for every other screen.
void SelectObjectDB(int index);
IObjectDB* GetObjectDB();
// Deletes the objects of both databases (at shutdown).
void ClearObjectDBs();

// Locks an object of the current database by id for its lifetime and gives it back to that same database.
class cObjectRef
{
public:
    explicit cObjectRef(int id);
    ~cObjectRef();
    cObjectRef(const cObjectRef&) = delete;
    cObjectRef& operator=(const cObjectRef&) = delete;

    IObject* Get() const { return m_object; }
    IObject* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    IObjectDB* m_database;
    IObject* m_object;
};
