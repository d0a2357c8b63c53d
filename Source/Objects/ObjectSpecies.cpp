/*
 * Builds objects from prototypes: a species owns one prototype for each component type, and
 * InitObject gives the object a clone of each, so the prototypes stay unchanged. A species files
 * itself by name on construction and withdraws on destruction.
 */
#include "Objects/ObjectSpecies.h"

#include "Objects/ObjectComponent.h"
#include "Util/InternedName.h"

cObjectSpecies::cObjectSpecies(const char* name) : m_name(InternName(name))
{
    GetObjectSpeciesDB()->RegisterSpecies(this);
}

cObjectSpecies::~cObjectSpecies()
{
    GetObjectSpeciesDB()->UnregisterSpecies(this);
    for (const auto& item : m_prototypes)
        delete item.value;
}

const char* cObjectSpecies::GetName(const char** name)
{
    if (name != nullptr)
        *name = m_name;
    return m_name;
}

void cObjectSpecies::AddComponent(IObjectComponent* prototype)
{
    if (prototype == nullptr)
        return;
    const char* type = prototype->GetTypeName(nullptr);
    IObjectComponent* old = m_prototypes.Get(type);
    // Adding the same prototype again must stop here, or the delete below would destroy the one
    // being filed.
    if (old == prototype)
        return;
    delete old;
    m_prototypes.Set(type, prototype);
}

void cObjectSpecies::InitObject(IObject* object)
{
    for (int i = m_prototypes.Count() - 1; i >= 0; --i)
        object->AddComponent(CloneComponentOf(m_prototypes.ItemAt(i).value));
}

void cObjectSpeciesDB::RegisterSpecies(IObjectSpecies* species)
{
    if (species != nullptr)
        m_species.Set(species->GetName(nullptr), species);
}

IObjectSpecies* cObjectSpeciesDB::FindSpecies(const char* name)
{
    return m_species.Get(name);
}

void cObjectSpeciesDB::UnregisterSpecies(IObjectSpecies* species)
{
    const char* name = species->GetName(nullptr);
    // A later species may have taken the name; its entry must survive this one's end.
    if (m_species.Get(name) == species)
        m_species.Remove(name);
}

IObjectSpeciesDB* GetObjectSpeciesDB()
{
    // Built on first use, so species made during static initialisation find it ready.
    static cObjectSpeciesDB database;
    return &database;
}
