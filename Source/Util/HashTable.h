#pragma once
// The engine's open-addressing hash table. Items live in a dense array in insertion order (a removal moves
// the last item into the hole); buckets point into it. The probe sequence, growth and rebuild rules are
// fixed: other code observes the item order (the resource load order follows it).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

// Case-insensitive hash of a text: letters a-z upper-cased, characters taken as signed bytes.
inline std::uint32_t HashStringNoCase(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    auto upper = [](char c) -> std::uint32_t {
        const signed char s = static_cast<signed char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(s));
    };
    std::uint32_t h = upper(*text);
    for (const char* p = text + 1; *p; ++p)
        h = upper(*p) ^ (h * 31u);
    return h;
}

// Compares the letters A-Z without regard to case, everything else exactly.
inline bool EqualNoCase(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    return *a == *b;
}

// Integer and pointer keys hash to their low 32 bits and compare whole.
template <class K>
struct cHashKeyTraits
{
    static std::uint32_t Hash(const K& key)
    {
        if constexpr (std::is_pointer_v<K>)
            return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key));
        else
            return static_cast<std::uint32_t>(key);
    }
    static bool Equal(const K& a, const K& b) { return a == b; }
    static bool IsNull(const K& key)
    {
        if constexpr (std::is_pointer_v<K>)
            return key == nullptr;
        else
            return false;
    }
};

// Text keys, hashed and compared without regard to case.
struct cNoCaseStringKeyTraits
{
    static std::uint32_t Hash(const char* key) { return HashStringNoCase(key); }
    static bool Equal(const char* a, const char* b) { return EqualNoCase(a, b); }
    static bool IsNull(const char* key) { return key == nullptr; }
};

template <class K, class V, class Traits = cHashKeyTraits<K>>
class cHashTable
{
public:
    struct sItem
    {
        K key{};
        V value{};
    };

    explicit cHashTable(int capacity = 16, int minimumCapacity = 16, V defaultValue = V{})
        : m_capacity(capacity), m_minimumCapacity(minimumCapacity), m_defaultValue(std::move(defaultValue))
    {
        Init();
    }

    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    int DeletedCount() const { return m_deletedCount; }
    int Mask() const { return static_cast<int>(m_mask); }

    // Items in table order: insertion order, except where removals moved the last item into a hole.
    const sItem& ItemAt(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    sItem& ItemAt(int index) { return m_items[static_cast<std::size_t>(index)]; }
    const sItem* begin() const { return m_items.data(); }
    const sItem* end() const { return m_items.data() + m_count; }
    sItem* begin() { return m_items.data(); }
    sItem* end() { return m_items.data() + m_count; }

    // The bucket index holding the key, or -1. The hot path of every lookup, so the probe is written out.
    int Find(const K& key) const
    {
        int slot;
        return FindBucket(key, slot);
    }

    // The bucket holding the key (or -1), with the item's position in slot.
    int FindBucket(const K& key, int& slot) const
    {
        const int* buckets = m_buckets.data();
        const sItem* items = m_items.data();
        std::uint32_t h = Traits::Hash(key);
        for (int step = ProbeLimit(); step > 0; --step) {
            int index = static_cast<int>(h & m_mask);
            if (index >= m_capacity)
                index -= m_capacity;
            slot = buckets[index];
            if (slot == kFree)
                return -1;
            if (slot >= 0 && Traits::Equal(items[slot].key, key))
                return index;
            h = (h * 1987u) ^ ~(h >> 8);
        }
        for (int index = 0; index < m_capacity; ++index) {
            slot = buckets[index];
            if (slot >= 0 && Traits::Equal(items[slot].key, key))
                return index;
        }
        return -1;
    }

    // The first free or deleted bucket on the key's probe sequence.
    int FindFreeSlot(const K& key) const
    {
        int found = -1;
        Probe(key, [&](int bucket) {
            const int slot = m_buckets[static_cast<std::size_t>(bucket)];
            if (slot == kFree || slot == kDeleted) {
                found = bucket;
                return true;
            }
            return false;
        });
        return found;
    }

    bool Contains(const K& key) const { return Find(key) >= 0; }

    // The stored value, or the default value when the key is absent.
    const V* Lookup(const K& key) const
    {
        int slot;
        return FindBucket(key, slot) < 0 ? &m_defaultValue : &m_items[static_cast<std::size_t>(slot)].value;
    }
    V* Lookup(const K& key)
    {
        int slot;
        return FindBucket(key, slot) < 0 ? &m_defaultValue : &m_items[static_cast<std::size_t>(slot)].value;
    }

    V Get(const K& key) const
    {
        if (Traits::IsNull(key))
            return m_defaultValue;
        return *Lookup(key);
    }

    void InsertNew(const K& key, V value)
    {
        const int bucket = FindFreeSlot(key);
        if (m_buckets[static_cast<std::size_t>(bucket)] == kDeleted)
            --m_deletedCount;
        sItem& item = m_items[static_cast<std::size_t>(m_count)];
        item.key = key;
        item.value = std::move(value);
        m_buckets[static_cast<std::size_t>(bucket)] = m_count;
        ++m_count;
    }

    void Set(const K& key, V value)
    {
        int slot;
        if (FindBucket(key, slot) >= 0) {
            m_items[static_cast<std::size_t>(slot)].value = std::move(value);
            return;
        }
        if (static_cast<long long>(m_count + m_deletedCount + 1) * 128 >= static_cast<long long>(m_capacity) * 96)
            Rehash(m_capacity * 2);
        InsertNew(key, std::move(value));
    }

    V Remove(const K& key)
    {
        const int bucket = Find(key);
        if (bucket < 0)
            return m_defaultValue;
        const int slot = m_buckets[static_cast<std::size_t>(bucket)];
        m_buckets[static_cast<std::size_t>(bucket)] = kDeleted;
        ++m_deletedCount;
        --m_count;
        V removed = std::move(m_items[static_cast<std::size_t>(slot)].value);
        if (slot != m_count) {
            // Move the last item into the hole and re-point its bucket.
            const int movedBucket = Find(m_items[static_cast<std::size_t>(m_count)].key);
            m_items[static_cast<std::size_t>(slot)] = std::move(m_items[static_cast<std::size_t>(m_count)]);
            m_buckets[static_cast<std::size_t>(movedBucket)] = slot;
        }
        m_items[static_cast<std::size_t>(m_count)] = sItem{};
        if (static_cast<long long>(m_count + 2 * m_deletedCount) * 128 >= static_cast<long long>(m_capacity) * 96)
            Rehash(std::max(2 * m_count, m_minimumCapacity));
        return removed;
    }

    // Partners: a <-> b, after removing the entries keyed by the old partners of both.
    void SetPair(const K& a, const K& b)
    {
        const V partnerOfA = Get(a);
        const V partnerOfB = Get(b);
        Remove(static_cast<K>(partnerOfA));
        Remove(static_cast<K>(partnerOfB));
        Set(a, static_cast<V>(b));
        Set(b, static_cast<V>(a));
    }

    // Rebuilds at the given capacity (negative keeps it). Deleted buckets disappear.
    void Rehash(int capacity)
    {
        std::vector<sItem> old = std::move(m_items);
        const int oldCount = m_count;
        if (capacity >= 0)
            m_capacity = capacity;
        Init();
        for (int i = 0; i < oldCount; ++i)
            InsertNew(old[static_cast<std::size_t>(i)].key, std::move(old[static_cast<std::size_t>(i)].value));
    }

    void Clear()
    {
        m_capacity = m_minimumCapacity;
        Init();
    }

private:
    static constexpr int kFree = -1;
    static constexpr int kDeleted = -2;

    void Init()
    {
        if (m_capacity < 1)
            m_capacity = 1;
        m_buckets.assign(static_cast<std::size_t>(m_capacity), kFree);
        m_items.assign(static_cast<std::size_t>(m_capacity), sItem{});
        m_count = 0;
        m_deletedCount = 0;
        std::uint32_t mask = static_cast<std::uint32_t>(m_capacity - 1);
        for (int shift = 1; shift < 32; shift <<= 1)
            mask |= mask >> shift;
        m_mask = mask;
    }

    // Should a probe sequence ever cycle without reaching a free bucket, the buckets are then visited in
    // order so that every walk ends.
    int ProbeLimit() const { return 8 * m_capacity + 64; }

    // Walks the key's probe sequence until visit returns true.
    template <class Visit>
    void Probe(const K& key, Visit visit) const
    {
        std::uint32_t h = Traits::Hash(key);
        for (int step = ProbeLimit(); step > 0; --step) {
            int index = static_cast<int>(h & m_mask);
            if (index >= m_capacity)
                index -= m_capacity;
            if (visit(index))
                return;
            h = (h * 1987u) ^ ~(h >> 8);
        }
        for (int index = 0; index < m_capacity; ++index)
            if (visit(index))
                return;
    }

    int m_capacity;
    int m_minimumCapacity;
    int m_count = 0;
    int m_deletedCount = 0;
    V m_defaultValue;
    std::uint32_t m_mask = 0;
    std::vector<int> m_buckets;
    std::vector<sItem> m_items;
};
