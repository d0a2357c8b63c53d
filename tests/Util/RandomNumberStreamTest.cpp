/*
 * Compares the Mersenne Twister stream with known outputs for seed 5489, then checks the helpers
 * that turn random floats into table indices and floats into ints. Equal seeds give equal
 * sequences, which lets separate streams be checked against the same first output.
 */
#include "Util/RandomNumberStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(MTRandomNumberStream, ReferenceOutputsForTheDefaultSeed)
{
    cMTRandomNumberStream stream(5489);
    const std::uint32_t expected[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    for (std::uint32_t value : expected)
        EXPECT_EQ(stream.NextRaw(), value);
}

TEST(MTRandomNumberStream, IntsDropTheLowestBitAndFloatsScaleByTwoToTheMinus32)
{
    auto ints = CreateMTRandomNumberStream(5489);
    // The shift gives 1749605806, which fits a signed int and is never negative.
    EXPECT_EQ(ints->NextInt(), static_cast<int>(3499211612u >> 1));
    auto floats = CreateMTRandomNumberStream(5489);
    EXPECT_FLOAT_EQ(floats->NextFloat(), static_cast<float>(3499211612u) * 2.3283064e-10f);
}

TEST(MTRandomNumberStream, TenThousandthOutputOfTheStandardSeed)
{
    cMTRandomNumberStream stream(5489);
    std::uint32_t value = 0;
    for (int i = 0; i < 10000; ++i)
        value = stream.NextRaw();
    EXPECT_EQ(value, 4123659995u);
}

TEST(RandomIndex, ClampsToTheTable)
{
    struct Case { float random; int count; int index; };
    // A random value of 1.0 would give index 10 in a table of 10, so it is held at 9. Empty and
    // negative counts give 0.
    const Case cases[] = {{0.0f, 10, 0}, {0.05f, 10, 0}, {0.5f, 10, 5}, {0.999f, 10, 9},
                          {1.0f, 10, 9}, {1.0f, 1, 0}, {0.7f, 0, 0}, {0.7f, -3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RandomIndex(c.random, c.count), c.index) << c.random << " x " << c.count;
}

TEST(SaturatingInt, TruncatesAndSaturates)
{
    EXPECT_EQ(SaturatingInt(2.9f), 2);
    EXPECT_EQ(SaturatingInt(-2.9f), -2);
    EXPECT_EQ(SaturatingInt(std::nanf("")), 0);
    // Converting a float outside the int range is undefined in C++, so the limits are returned
    // instead.
    EXPECT_EQ(SaturatingInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(SaturatingInt(-1e20f), std::numeric_limits<int>::min());
}
}
