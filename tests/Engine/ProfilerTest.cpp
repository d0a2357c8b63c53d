#include "Engine/Profiler.h"

#include "Engine/Log.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

void ProfiledTwice()
{
    PROFILE_SCOPE("ProfilerTest::ProfiledTwice");
}

void ProfiledOnce()
{
    PROFILE_SCOPE("ProfilerTest::ProfiledOnce");
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The report runs at exit, after the static objects of the program are destroyed: it is seen only in a
// process that really ends. The child is forked, so that it writes where the parent reads.
TEST(ProfilerDeathTest, EveryCounterMadeReportsOnceAtANormalExit)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    cTempFolder folder;
    const std::string log = (folder / "LOG.TXT").string();
    EXPECT_EXIT(
        {
            ReopenLogForTest(log.c_str());
            {
                cProfileCounter gone("ProfilerTest::Gone");  // a counter that goes away is not reported
            }
            ProfiledTwice();
            ProfiledTwice();
            ProfiledOnce();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const std::string written = cTempFolder::Read(log);
    EXPECT_EQ(Occurrences(written, "ProfilerTest::ProfiledTwice: 2 calls, "), 1u) << written;
    EXPECT_EQ(Occurrences(written, "ProfilerTest::ProfiledOnce: 1 calls, "), 1u) << written;
    EXPECT_EQ(Occurrences(written, "ProfilerTest::Gone"), 0u) << written;
}
}
