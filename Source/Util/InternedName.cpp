#include "Util/InternedName.h"

#include "Util/HashTable.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

const char* cStringArena::Copy(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    if (m_block == nullptr && size <= kBlockSize) {
        m_block = new char[kBlockSize];
        m_used = 0;
    }
    char* copy;
    if (m_block != nullptr && m_used + size <= kBlockSize) {
        copy = m_block + m_used;
        m_used += size;
    } else {
        copy = new char[size];  // does not fit what is left: a block of its own
    }
    std::memcpy(copy, text, size);
    return copy;
}

namespace
{
class cNamePool
{
public:
    const char* Intern(const char* text)
    {
        std::lock_guard lock(m_mutex);
        if (const char* found = m_names.Get(text))
            return found;
        const char* copy = m_arena.Copy(text);
        m_names.Set(copy, copy);
        return copy;
    }

private:
    std::mutex m_mutex;
    cHashTable<const char*, const char*, cNoCaseStringKeyTraits> m_names{16, 16, nullptr};
    cStringArena m_arena;
};

// Made on first use so static initialisers of any unit can intern names; never destroyed, because
// interned pointers must outlive every other static.
cNamePool& Pool()
{
    static cNamePool* pool = new cNamePool;
    return *pool;
}
}

const char* InternName(const char* text)
{
    if (text == nullptr)
        return nullptr;
    return Pool().Intern(text);
}

void InternNameF(sInternedName& out, const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    out.name = InternName(buffer);
}
