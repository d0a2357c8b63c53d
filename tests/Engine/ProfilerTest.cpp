#include "Engine/Profiler.h"

#include <gtest/gtest.h>

namespace
{
TEST(Profiler, ReportLine)
{
    cProfileCounter counter("ProcessNextFrame");
    counter.AddSample(3);
    EXPECT_EQ(counter.FormatReport(1000), "ProcessNextFrame: 1 calls, 3ms Total, 3.00ms Avg, 3ms Min, 3ms Max\n");
}

TEST(Profiler, AverageDividesTheTruncatedTotal)
{
    cProfileCounter counter("c");
    for (std::int64_t ticks : {1500, 2600, 400})  // microsecond ticks
        counter.AddSample(ticks);
    EXPECT_EQ(counter.minimum, 400);
    EXPECT_EQ(counter.maximum, 2600);
    EXPECT_EQ(counter.FormatReport(1000000), "c: 3 calls, 4ms Total, 1.33ms Avg, 0ms Min, 2ms Max\n");
}

TEST(Profiler, FastCounterTicksBeyond32BitsStillSetTheMinimum)
{
    cProfileCounter counter("slow");
    counter.AddSample(5000000000LL);
    EXPECT_EQ(counter.minimum, 5000000000LL);
}
}
