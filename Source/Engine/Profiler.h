#pragma once
// Named timing counters: one per profiled function, reported into the log at exit.

#include <cstdint>
#include <limits>
#include <mutex>
#include <string>

class cProfileCounter
{
public:
    explicit cProfileCounter(const char* name);  // registers Report to run at exit
    ~cProfileCounter();                           // a counter that goes away is not reported
    // A counter that lives to the end of the process, so that its report at exit always finds it.
    static cProfileCounter& MakeLasting(const char* name);
    cProfileCounter(const cProfileCounter&) = delete;
    cProfileCounter& operator=(const cProfileCounter&) = delete;

    void AddSample(std::int64_t ticks);
    // The report line for the given counter frequency (ticks per second).
    std::string FormatReport(std::int64_t frequency) const;
    void Report() const;

    const char* name;
    int calls = 0;
    std::int64_t total = 0;
    // Starts at the largest value so the first sample always becomes the minimum.
    std::int64_t minimum = std::numeric_limits<std::int64_t>::max();
    std::int64_t maximum = 0;

private:
    // Profiled code also runs on the loading thread.
    mutable std::mutex m_mutex;
};

class cProfileScope
{
public:
    explicit cProfileScope(cProfileCounter& counter);
    ~cProfileScope();
    cProfileScope(const cProfileScope&) = delete;
    cProfileScope& operator=(const cProfileScope&) = delete;

private:
    cProfileCounter& m_counter;
    std::int64_t m_start;
};

#define PROFILE_CONCAT2(a, b) a##b
#define PROFILE_CONCAT(a, b) PROFILE_CONCAT2(a, b)
#define PROFILE_SCOPE(label)                                             \
    static cProfileCounter& PROFILE_CONCAT(s_profileCounter, __LINE__) = cProfileCounter::MakeLasting(label); \
    cProfileScope PROFILE_CONCAT(profileScope, __LINE__){PROFILE_CONCAT(s_profileCounter, __LINE__)}
