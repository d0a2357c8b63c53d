/*
 * Files component factories by type name and clones a component through the factory filed under
 * its type.
 */
#include "Objects/ObjectComponent.h"

void cObjectComponentDB::RegisterFactory(IObjectComponentFactory* factory)
{
    if (factory != nullptr)
        m_factories.Set(factory->GetTypeName(nullptr), factory);
}

IObjectComponentFactory* cObjectComponentDB::FindFactory(const char* typeName)
{
    return m_factories.Get(typeName);
}

IObjectComponentDB* GetObjectComponentDB()
{
    // Built on the first call, so static factories can register during start-up whatever their
    // order of construction.
    static cObjectComponentDB database;
    return &database;
}

IObjectComponent* CloneComponentOf(const IObjectComponent* prototype)
{
    IObjectComponentFactory* factory = GetObjectComponentDB()->FindFactory(prototype->GetTypeName(nullptr));
    return factory == nullptr ? nullptr : factory->CloneComponent(prototype);
}
