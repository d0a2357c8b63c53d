#pragma once
// Time sources: the wrapping millisecond timer, sleeping and the performance counter.
// Tests install a fake clock whose Sleep advances its own time.

#include <cstdint>

namespace Platform
{
class IClock
{
public:
    virtual ~IClock() = default;
    virtual std::uint32_t Milliseconds() = 0;  // wraps like a 32-bit tick count
    virtual void Sleep(std::uint32_t ms) = 0;
    virtual std::int64_t PerformanceCounter() = 0;
    virtual std::int64_t PerformanceFrequency() = 0;  // ticks per second
};

// The clock in use: the steady system clock unless a test installed another.
IClock& GetClock();
// Installs a clock (null restores the system clock). The caller keeps ownership.
void SetClock(IClock* clock);

inline std::uint32_t TimeMs() { return GetClock().Milliseconds(); }
inline void SleepMs(std::uint32_t ms) { GetClock().Sleep(ms); }
inline std::int64_t PerformanceCounter() { return GetClock().PerformanceCounter(); }
inline std::int64_t PerformanceFrequency() { return GetClock().PerformanceFrequency(); }
}
