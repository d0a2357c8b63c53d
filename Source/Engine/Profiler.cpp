#include "Engine/Profiler.h"

#include "Engine/Log.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
std::mutex g_countersMutex;
// Never destroyed: the report at exit runs after the static objects made before it are gone.
std::vector<const cProfileCounter*>& Counters()
{
    static auto* counters = new std::vector<const cProfileCounter*>;
    return *counters;
}

void ReportAll()
{
    std::lock_guard lock(g_countersMutex);
    for (const cProfileCounter* counter : Counters())
        counter->Report();
}
}

cProfileCounter::cProfileCounter(const char* label) : name(label)
{
    std::lock_guard lock(g_countersMutex);
    // Once only: the list may run empty and fill again, and the report must still run just once.
    [[maybe_unused]] static const bool reportRegistered = std::atexit(ReportAll) == 0;
    Counters().push_back(this);
}

cProfileCounter& cProfileCounter::MakeLasting(const char* label)
{
    // Deliberately never deleted: a counter destroyed at exit would leave the report before it ran.
    return *new cProfileCounter(label);
}

cProfileCounter::~cProfileCounter()
{
    std::lock_guard lock(g_countersMutex);
    auto& counters = Counters();
    counters.erase(std::remove(counters.begin(), counters.end(), this), counters.end());
}

void cProfileCounter::AddSample(std::int64_t ticks)
{
    std::lock_guard lock(m_mutex);
    ++calls;
    total += ticks;
    if (ticks <= minimum)
        minimum = ticks;
    if (ticks >= maximum)
        maximum = ticks;
}

std::string cProfileCounter::FormatReport(std::int64_t frequency) const
{
    std::lock_guard lock(m_mutex);
    const std::int64_t totalMs = total * 1000 / frequency;
    const double averageMs = calls > 0 ? static_cast<double>(totalMs) / calls : 0.0;
    const std::int64_t minimumMs = calls > 0 ? minimum * 1000 / frequency : 0;
    const std::int64_t maximumMs = maximum * 1000 / frequency;
    char line[512];
    std::snprintf(line, sizeof line,
                  "%s: %d calls, %" PRId64 "ms Total, %.2fms Avg, %" PRId64 "ms Min, %" PRId64 "ms Max\n", name,
                  calls, totalMs, averageMs, minimumMs, maximumMs);
    return line;
}

void cProfileCounter::Report() const
{
    LOG_INFO_F("%s", FormatReport(Platform::PerformanceFrequency()).c_str());
}

cProfileScope::cProfileScope(cProfileCounter& counter) : m_counter(counter), m_start(Platform::PerformanceCounter()) {}

cProfileScope::~cProfileScope() { m_counter.AddSample(Platform::PerformanceCounter() - m_start); }
