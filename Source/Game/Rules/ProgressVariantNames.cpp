/*
 * Keeps the scenario names as interned pointers, so that a name is found by interning the argument
 * and comparing addresses. The table is built on the first call, even one from another unit's
 * static initialiser. Slot 0 and the slots past the listed names stay null.
 */
#include "Game/Rules/ProgressVariantNames.h"

#include "Util/InternedName.h"

namespace
{
struct sProgressVariantNames
{
    sProgressVariantNames()
    {
        const char* const campaign[] = {"high_mountains", "cities", "up_the_nile", "jungle",
                                        "heretic",        "cursed", "plagues",     "random"};
        int index = 1;
        for (const char* name : campaign)
            slots[index++] = InternName(name);
    }
    const char* slots[kProgressVariantSlots] = {};
};

const sProgressVariantNames& ProgressVariantNames()
{
    static const sProgressVariantNames names;
    return names;
}

// Built at start-up, with the other static tables.
[[maybe_unused]] const bool g_built = (ProgressVariantNames(), true);
} // namespace

const char* GetProgressVariantName(int index)
{
    if (index < 0 || index >= kProgressVariantSlots)
        return nullptr;
    return ProgressVariantNames().slots[index];
}

int FindProgressVariantIndex(const char* name)
{
    const char* interned = InternName(name);
    // A null would match the empty slots, slot 0 first, so it gets its answer here.
    if (interned == nullptr)
        return 0;
    for (int index = 0; index < kProgressVariantSlots; ++index)
        if (ProgressVariantNames().slots[index] == interned)
            return index;
    return 0;
}
