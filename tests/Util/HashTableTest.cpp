/*
 * Exercises an open-addressing hash table through its visible state: capacity, mask, deleted
 * count, the slot that a lookup ends on and the order of iteration. Items are iterated in the
 * order they were added, apart from the slots that the hash picks, until a removal disturbs that
 * order. Fixed cases pin the probing and resizing arithmetic, and a long random run compares the
 * table with a standard map.
 */
#include "Util/HashTable.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace
{
using IntTable = cHashTable<int, int>;

std::vector<int> Keys(const IntTable& table)
{
    std::vector<int> keys;
    for (const auto& item : table)
        keys.push_back(item.key);
    return keys;
}

TEST(HashStringNoCase, KnownValues)
{
    struct Case { const char* text; std::uint32_t hash; };
    // The values follow from multiplying the hash by 31 and xoring in the upper-cased character.
    // For "ab" that is 65 * 31 = 2015, and 2015 ^ 66 = 1949.
    const Case cases[] = {
        {nullptr, 0}, {"", 0}, {"A", 65}, {"a", 65}, {"ab", 1949},
        {"Render", 2287732436u}, {"RENDER", 2287732436u},
        {"\xe9", 4294967273u},            // characters are signed bytes
        {"x\xe9y", 4294881926u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashStringNoCase(c.text), c.hash) << (c.text ? c.text : "(null)");
}

TEST(HashTable, GrowsOnTheInsertThatReachesThreeQuarters)
{
    IntTable table(16, 16, 0);
    for (int i = 0; i < 11; ++i)
        table.Set(i, i);
    // Three quarters of 16 is 12, so eleven items still fit and the twelfth doubles the capacity.
    EXPECT_EQ(table.Capacity(), 16);
    table.Set(11, 11);
    EXPECT_EQ(table.Capacity(), 32);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(table.Get(i), i);
    EXPECT_EQ(Keys(table), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(HashTable, ProbeSequenceFollowsTheMultiplier)
{
    IntTable table(16, 16, 0);
    table.Set(5, 50);
    table.Set(21, 210);  // 21 & 15 == 5 is taken; next h = (21 * 1987) ^ ~(21 >> 8), & 15 == 0
    EXPECT_EQ(table.Find(5), 5);
    EXPECT_EQ(table.Find(21), 0);
    // 37 also starts at slot 5, and 37 * 1987 = 73519 leads to slot 0 as well, so the search
    // passes both taken slots before it fails.
    EXPECT_EQ(table.Find(37), -1);
}

TEST(HashTable, CapacityThatIsNotAPowerOfTwoWrapsMaskedIndices)
{
    IntTable table(24, 24, 0);
    EXPECT_EQ(table.Mask(), 31);
    table.Set(30, 1);
    // 30 & 31 is 30, which lies past the 24 slots, so 24 is taken off and slot 6 remains.
    EXPECT_EQ(table.Find(30), 6);
}

TEST(HashTable, RemovalMovesTheLastItemIntoTheHole)
{
    IntTable table(16, 16, -1);
    for (int key : {10, 20, 30, 40})
        table.Set(key, key * 2);
    EXPECT_EQ(table.Remove(40), 80);  // the last item: nothing moves
    EXPECT_EQ(Keys(table), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(table.Remove(10), 20);
    EXPECT_EQ(Keys(table), (std::vector<int>{30, 20}));
    // 30 was moved to the front, so this lookup fails if its slot still points to the old
    // position.
    EXPECT_EQ(table.Get(30), 60);
    EXPECT_EQ(table.Remove(99), -1);
    EXPECT_EQ(table.Get(10), -1);
}

TEST(HashTable, RemovalRebuildsAtTwiceTheItems)
{
    IntTable table(16, 16, 0);
    for (int i = 0; i < 11; ++i)
        table.Set(i, i);
    table.Remove(3);  // (10 + 2 * 1) * 128 >= 16 * 96
    // Ten items are left, so the rebuild picks 20 slots and drops the deleted marker.
    EXPECT_EQ(table.Capacity(), 20);
    EXPECT_EQ(table.DeletedCount(), 0);
    EXPECT_EQ(table.Mask(), 31);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(table.Get(i), i == 3 ? 0 : i);
}

TEST(HashTable, SetPairUnlinksOldPartners)
{
    IntTable pairs(16, 16, 0);
    pairs.SetPair(1, 2);
    // 1 leaves its partner 2, and the entry from 2 back to 1 has to go with it.
    pairs.SetPair(3, 1);
    EXPECT_EQ(pairs.Get(1), 3);
    EXPECT_EQ(pairs.Get(3), 1);
    EXPECT_FALSE(pairs.Contains(2));
}

TEST(HashTable, NullPointerKeyGivesTheDefault)
{
    int value = 7;
    cHashTable<const void*, int*> table(16, 16, nullptr);
    table.Set(&value, &value);
    EXPECT_EQ(table.Get(&value), &value);
    EXPECT_EQ(table.Get(nullptr), nullptr);
}

TEST(HashTable, MatchesUnorderedMapUnderRandomOperations)
{
    std::mt19937 random(1234);
    IntTable table(16, 16, -1);
    std::unordered_map<int, int> reference;
    for (int step = 0; step < 20000; ++step) {
        const int key = static_cast<int>(random() % 300);
        switch (random() % 3) {
        case 0:
        case 1:
            table.Set(key, step);
            reference[key] = step;
            break;
        default: {
            const auto found = reference.find(key);
            EXPECT_EQ(table.Remove(key), found == reference.end() ? -1 : found->second);
            if (found != reference.end())
                reference.erase(found);
        }
        }
        ASSERT_EQ(table.Count(), static_cast<int>(reference.size()));
        // Deleted slots count as used here, since they lengthen probing too. The extra 128 leaves
        // room for less than one entry above three quarters.
        ASSERT_LT((table.Count() + table.DeletedCount()) * 128, table.Capacity() * 96 + 128);
    }
    // This loop finds lost or stale entries; the next one finds items that the table should no
    // longer hold.
    for (const auto& [key, value] : reference)
        EXPECT_EQ(table.Get(key), value);
    for (const auto& item : table)
        EXPECT_EQ(reference.at(item.key), item.value);
}

TEST(HashTable, TextKeysIgnoreCase)
{
    cHashTable<const char*, int, cNoCaseStringKeyTraits> table(16, 16, 0);
    table.Set("Desert", 1);
    EXPECT_EQ(table.Get("DESERT"), 1);
    EXPECT_EQ(table.Get("desert"), 1);
    EXPECT_EQ(table.Get("deserts"), 0);
}
}
