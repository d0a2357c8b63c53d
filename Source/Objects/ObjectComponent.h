#pragma once
// Components and their factories. A standard component shares its properties block with every clone of
// it and copies its state, so a species' prototypes hand their properties to all their objects.

#include "Objects/Object.h"
#include "Util/HashTable.h"

template <class P, class S>
class cStandardObjectComponent : public IObjectComponent
{
public:
    struct sPropertiesBlock
    {
        P properties{};
        int referenceCount = 1;
    };

    ~cStandardObjectComponent() override
    {
        if (--m_block->referenceCount == 0)
            delete m_block;
    }
    cStandardObjectComponent& operator=(const cStandardObjectComponent&) = delete;

    P& Properties() { return m_block->properties; }
    const P& Properties() const { return m_block->properties; }
    S& State() { return m_state; }
    const S& State() const { return m_state; }

protected:
    cStandardObjectComponent() : m_block(new sPropertiesBlock) {}
    cStandardObjectComponent(const cStandardObjectComponent& other) : m_block(other.m_block), m_state(other.m_state)
    {
        ++m_block->referenceCount;
    }

private:
    sPropertiesBlock* m_block;
    S m_state{};
};

class IObjectComponentFactory
{
public:
    virtual const char* GetTypeName(const char** name) const = 0;
    virtual IObjectComponent* CreateComponent() = 0;
    // Null when the prototype is not of this factory's kind.
    virtual IObjectComponent* CloneComponent(const IObjectComponent* prototype) = 0;

protected:
    ~IObjectComponentFactory() = default;
};

class IObjectComponentDB
{
public:
    // Filed under the factory's type name; a later factory of the same name replaces the earlier one.
    virtual void RegisterFactory(IObjectComponentFactory* factory) = 0;
    virtual IObjectComponentFactory* FindFactory(const char* typeName) = 0;

protected:
    ~IObjectComponentDB() = default;
};

class cObjectComponentDB : public IObjectComponentDB
{
public:
    void RegisterFactory(IObjectComponentFactory* factory) override;
    IObjectComponentFactory* FindFactory(const char* typeName) override;

private:
    cHashTable<const char*, IObjectComponentFactory*> m_factories{16, 16, nullptr};
};

// The one component database, made on first use.
IObjectComponentDB* GetObjectComponentDB();

// A new component of the prototype's kind through the registered factory, or null.
IObjectComponent* CloneComponentOf(const IObjectComponent* prototype);

// One static instance per component kind registers itself. C provides a static TypeName().
template <class C>
class cStandardObjectComponentFactory final : public IObjectComponentFactory
{
public:
    cStandardObjectComponentFactory() { GetObjectComponentDB()->RegisterFactory(this); }

    const char* GetTypeName(const char** name) const override
    {
        const char* type = C::TypeName();
        if (name != nullptr)
            *name = type;
        return type;
    }
    IObjectComponent* CreateComponent() override { return new C; }
    IObjectComponent* CloneComponent(const IObjectComponent* prototype) override
    {
        const C* component = dynamic_cast<const C*>(prototype);
        return component == nullptr ? nullptr : new C(*component);
    }
};
