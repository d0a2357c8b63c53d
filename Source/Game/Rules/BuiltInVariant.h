#pragma once
// The base of a built-in rule variant: its name, interned on first use, and its own event map, a
// function-local static made on first use, so that the handlers' static objects can enter themselves
// whatever the order of static initialisation.

#include "Game/Rules/GameVariant.h"
#include "Util/InternedName.h"

namespace Variant
{
// V gives its registered name as `static constexpr const char* kName`.
template <class V> class cBuiltInVariant : public cBaseGameVariant
{
public:
    const char* GetName() override
    {
        static const sInternedName name(V::kName);
        return name;
    }
    GameEventMap& GetEventMap() override { return EventMap(); }
    static GameEventMap& EventMap()
    {
        static GameEventMap map;
        return map;
    }

protected:
    ~cBuiltInVariant() = default;
};
} // namespace Variant
