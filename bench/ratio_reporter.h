#pragma once
// A console reporter that keeps each benchmark's real time per iteration, so that a program can print how
// its own code compares with a library's on the same work in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class cRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "<label> <theirs> time / <ours> time = ratio" when both ran; above 1 means ours is faster.
    void PrintRatio(const std::string& label, const std::string& ours, const std::string& theirs) const
    {
        const auto a = m_times.find(ours);
        const auto b = m_times.find(theirs);
        if (a != m_times.end() && b != m_times.end())
            std::printf("%s %s time / %s time = %.2f\n", label.c_str(), theirs.c_str(), ours.c_str(),
                        b->second / a->second);
    }

private:
    std::map<std::string, double> m_times;
};
