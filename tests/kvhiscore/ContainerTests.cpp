/*
 * Tests the reference-counted string, the pointer list and the ordered string map. The containers
 * hold plain pointers and call a free function on those they drop, so the tests store small
 * numbers as pointers and record which ones are freed, and in what order. Both containers keep the
 * position of an iteration inside themselves: a start call has to come before the calls to Next.
 */
#include "kvhiscore/PtrList.h"
#include "kvhiscore/RefString.h"
#include "kvhiscore/StringMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Records what the containers free.
void RecordFreed(void* element, void* user)
{
    // The pointer is only a number in disguise and is never dereferenced. The cast needs a long at
    // least as wide as a pointer.
    static_cast<std::vector<long>*>(user)->push_back(reinterpret_cast<long>(element));
}

void* AsValue(long value)
{
    return reinterpret_cast<void*>(value);
}

// Collects the keys in the map's own order. The walk moves a position stored in the map, so the
// map can't be const and two walks can't overlap.
std::vector<std::string> Keys(TStringMap& map)
{
    std::vector<std::string> keys;
    const char* key = nullptr;
    void* value = nullptr;
    map.StartIteration();
    while (map.Next(&key, &value))
        keys.push_back(key);
    return keys;
}

} // namespace

TEST(RefString, CopiesShareUntilOneChanges)
{
    TRefString first("score");
    TRefString second = first;
    EXPECT_EQ(first.c_str(), second.c_str());
    // The characters are shared at this point, so the append has to give the second string its own
    // copy before it writes.
    second.Append(" table");
    EXPECT_STREQ(first.c_str(), "score");
    EXPECT_STREQ(second.c_str(), "score table");
    EXPECT_STREQ((first + "s").c_str(), "scores");
    EXPECT_STREQ(first.c_str(), "score");
}

TEST(RefString, NullReadsAsEmpty)
{
    const TRefString empty(nullptr);
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_EQ(empty.Length(), 0u);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_TRUE(empty == "");
    EXPECT_TRUE(empty == TRefString());
    EXPECT_FALSE(empty == "x");
}

TEST(RefString, AppendsItsOwnCharacters)
{
    TRefString text("abc");
    std::string expected = "abc";
    for (int i = 0; i < 6; ++i) {
        // The source lies in the buffer that is being extended, so it must stay readable until it
        // has been copied. Six doublings take the text from 3 to 192 characters, enough to make it
        // outgrow a small buffer.
        text.Append(text.c_str());
        expected += expected;
    }
    EXPECT_EQ(std::string(text.c_str()), expected);
}

TEST(RefString, FormattedTextHoldsAtMost4095Characters)
{
    const std::string longText(5000, 'x');
    EXPECT_EQ(TRefString::Format("%s", longText.c_str()).Length(), 4095u);
    EXPECT_STREQ(TRefString::Format("%d,%d", 7, -3).c_str(), "7,-3");
}

TEST(PtrList, IteratesFromEitherEndAndFreesOnClear)
{
    std::vector<long> freed;
    {
        TPtrList list(RecordFreed, &freed);
        list.AddTail(AsValue(2));
        list.AddTail(AsValue(3));
        list.AddHead(AsValue(1));
        EXPECT_EQ(list.Count(), 3);
        for (bool backward : {false, true}) {
            // The start call also fixes the direction, and Next follows it.
            backward ? list.StartIterationFromBack() : list.StartIteration();
            std::vector<long> seen;
            void* element = nullptr;
            while (list.Next(&element))
                seen.push_back(reinterpret_cast<long>(element));
            EXPECT_EQ(seen, backward ? std::vector<long>({3, 2, 1}) : std::vector<long>({1, 2, 3}));
        }
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(freed, std::vector<long>({1, 2, 3}));
        // A cleared list can be filled again. This element is left for the destructor, which frees
        // it at the end of the inner scope.
        list.AddTail(AsValue(4));
    }
    EXPECT_EQ(freed, std::vector<long>({1, 2, 3, 4}));
}

TEST(StringMap, IteratesInUnsignedByteOrder)
{
    TStringMap map;
    for (const char* key : {"zarun_classic_normal", "\xc3\xa9t\xc3\xa9", "Zarun", "", "zarun_classic_easy", "a"})
        map.Set(key, AsValue(1));
    // The byte 0xc3 is 195 when unsigned and sorts after "z"; as a signed char it would be -61 and
    // come before the letters.
    EXPECT_EQ(Keys(map), std::vector<std::string>({"", "Zarun", "a", "zarun_classic_easy", "zarun_classic_normal",
                                                   "\xc3\xa9t\xc3\xa9"}));
}

TEST(StringMap, FreesReplacedRemovedAndRemainingValues)
{
    std::vector<long> freed;
    {
        TStringMap map(RecordFreed, &freed);
        map.Set("a", AsValue(1));
        map.Set("b", AsValue(2));
        // Setting an existing key frees the old value 1 and keeps a single entry.
        map.Set("a", AsValue(3));
        EXPECT_EQ(freed, std::vector<long>({1}));
        EXPECT_EQ(map.Find("a"), AsValue(3));
        EXPECT_TRUE(map.Remove("b"));
        // The second removal finds nothing, so it must not free value 2 again.
        EXPECT_FALSE(map.Remove("b"));
        EXPECT_EQ(map.Find("b"), nullptr);
        EXPECT_EQ(freed, std::vector<long>({1, 2}));
        EXPECT_EQ(map.Count(), 1);
    }
    EXPECT_EQ(freed, std::vector<long>({1, 2, 3}));
}

TEST(StringMap, StaysBalancedAndAgreesWithAReferenceMap)
{
    TStringMap map;
    std::map<std::string, long> reference;
    std::mt19937 random(12345);
    // Ascending keys first: the case an unbalanced tree degrades on.
    for (long i = 0; i < 2000; ++i) {
        // Zeros pad the number to four digits so that text order equals number order: "k0009"
        // comes before "k0010".
        const std::string key = "k" + std::string(i < 10 ? "000" : i < 100 ? "00" : i < 1000 ? "0" : "") +
                                std::to_string(i);
        // Values start at 1, because 0 would be stored as a null pointer, which is what Find
        // returns for a missing key.
        map.Set(key.c_str(), AsValue(i + 1));
        reference[key] = i + 1;
    }
    ASSERT_TRUE(map.IsBalanced());
    for (int step = 0; step < 20000; ++step) {
        // These numbers aren't padded, so only those from 1000 to 1999 can meet keys of the first
        // batch, and the rest are new.
        const std::string key = "k" + std::to_string(random() % 3000);
        if (random() % 3 == 0) {
            EXPECT_EQ(map.Remove(key.c_str()), reference.erase(key) == 1) << key;
        } else {
            map.Set(key.c_str(), AsValue(step + 1));
            reference[key] = step + 1;
        }
        if (step % 1000 == 0) {
            ASSERT_TRUE(map.IsBalanced()) << "after step " << step;
        }
    }
    ASSERT_TRUE(map.IsBalanced());
    ASSERT_EQ(map.Count(), static_cast<int>(reference.size()));
    std::vector<std::string> expected;
    for (const auto& [key, value] : reference) {
        expected.push_back(key);
        EXPECT_EQ(map.Find(key.c_str()), AsValue(value)) << key;
    }
    // std::map orders strings by unsigned bytes too, so its keys are already in the expected
    // order.
    EXPECT_EQ(Keys(map), expected);
    for (const auto& [key, value] : reference)
        map.Remove(key.c_str());
    EXPECT_EQ(map.Count(), 0);
    EXPECT_TRUE(Keys(map).empty());
}
