/*
 * Interns names and compares the returned pointers, since equal names, whatever their case, must
 * give one and the same pointer. That lets the name type be compared with a name built from
 * differently cased text.
 */
#include "Util/InternedName.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(InternName, IgnoresCaseAndKeepsTheFirstSpelling)
{
    const char* first = InternName("RenderTestName");
    std::string other = "RENDERTESTNAME";
    // The text comes from another buffer, so equal pointers prove a lookup by content.
    EXPECT_EQ(InternName(other.c_str()), first);
    EXPECT_STREQ(InternName("rendertestname"), "RenderTestName");
    EXPECT_NE(InternName("RenderTestNames"), first);
}

TEST(InternName, NullStaysNull) { EXPECT_EQ(InternName(nullptr), nullptr); }

TEST(InternName, TextLongerThanTheArenaIsStillInterned)
{
    const std::string huge(70000, 'q');
    const char* interned = InternName(huge.c_str());
    EXPECT_EQ(std::string(interned), huge);
    EXPECT_EQ(InternName(huge.c_str()), interned);
}

TEST(InternName, FormattedNames)
{
    sInternedName name;
    InternNameF(name, "TOTAL$%s", "Glyphs");
    EXPECT_EQ(name.name, InternName("total$glyphs"));
    EXPECT_EQ(sInternedName("Total$Glyphs"), name);
}

TEST(InternName, IsSafeFromTwoThreads)
{
    // Each thread fills its own presized vector, so the name table is all they share. Equal
    // vectors mean that both got the same pointer for each name.
    std::vector<const char*> a(500), b(500);
    auto work = [](std::vector<const char*>& out) {
        for (int i = 0; i < 500; ++i)
            out[static_cast<std::size_t>(i)] = InternName(("thread_name_" + std::to_string(i)).c_str());
    };
    std::thread t1(work, std::ref(a)), t2(work, std::ref(b));
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
}
}
