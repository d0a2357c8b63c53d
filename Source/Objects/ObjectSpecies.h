#pragma once
// Species: named templates of objects holding prototype components, which the component factories clone
// into each new object.

#include "Objects/Object.h"
#include "Util/HashTable.h"

class IObjectSpecies
{
public:
    virtual const char* GetName(const char** name) = 0;
    // Takes ownership; filed under the prototype's type name (an earlier prototype of that type is deleted).
    virtual void AddComponent(IObjectComponent* prototype) = 0;
    virtual void InitObject(IObject* object) = 0;
    virtual ~IObjectSpecies() = default;
};

// Registers itself in the species database for its lifetime.
class cObjectSpecies : public IObjectSpecies
{
public:
    explicit cObjectSpecies(const char* name);
    ~cObjectSpecies() override;
    cObjectSpecies(const cObjectSpecies&) = delete;
    cObjectSpecies& operator=(const cObjectSpecies&) = delete;

    const char* GetName(const char** name) override;
    void AddComponent(IObjectComponent* prototype) override;
    void InitObject(IObject* object) override;

private:
    const char* m_name;
    cHashTable<const char*, IObjectComponent*> m_prototypes{16, 16, nullptr};
};

class IObjectSpeciesDB
{
public:
    // Filed under the species' name, replacing an earlier species of that name.
    virtual void RegisterSpecies(IObjectSpecies* species) = 0;
    virtual IObjectSpecies* FindSpecies(const char* name) = 0;
    // Forgets the species if it is the one filed under its name.
    virtual void UnregisterSpecies(IObjectSpecies* species) = 0;

protected:
    ~IObjectSpeciesDB() = default;
};

class cObjectSpeciesDB : public IObjectSpeciesDB
{
public:
    void RegisterSpecies(IObjectSpecies* species) override;
    IObjectSpecies* FindSpecies(const char* name) override;
    void UnregisterSpecies(IObjectSpecies* species) override;

private:
    cHashTable<const char*, IObjectSpecies*> m_species{16, 16, nullptr};
};

// The one species database, made on first use.
IObjectSpeciesDB* GetObjectSpeciesDB();
