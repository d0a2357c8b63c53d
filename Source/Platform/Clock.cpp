/*
 * Supplies the time from the steady system clock or from a clock installed through SetClock, which
 * must live for as long as anyone may use it.
 */
#include "Platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Platform
{
namespace
{
class cSystemClock : public IClock
{
public:
    std::uint32_t Milliseconds() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The cast keeps the low 32 bits, so the value wraps after about 49.7 days.
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void Sleep(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::int64_t PerformanceCounter() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    }
    // Has to match the nanoseconds that PerformanceCounter returns.
    std::int64_t PerformanceFrequency() override { return 1000000000; }
};

cSystemClock g_systemClock;
std::atomic<IClock*> g_clock{nullptr};
}

IClock& GetClock()
{
    IClock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : g_systemClock;
}

void SetClock(IClock* clock) { g_clock.store(clock, std::memory_order_release); }
}
