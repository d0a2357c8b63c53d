#pragma once
// A clock that only moves when told to or when the program sleeps; installed for the life of the object.

#include "Platform/Clock.h"

#include <vector>

class cFakeClock : public Platform::IClock
{
public:
    explicit cFakeClock(std::uint32_t startMs = 1000) : m_nowMs(startMs) { Platform::SetClock(this); }
    ~cFakeClock() override { Platform::SetClock(nullptr); }
    cFakeClock(const cFakeClock&) = delete;
    cFakeClock& operator=(const cFakeClock&) = delete;

    std::uint32_t Milliseconds() override { return m_nowMs; }
    void Sleep(std::uint32_t ms) override
    {
        sleeps.push_back(ms);
        m_nowMs += ms;
    }
    std::int64_t PerformanceCounter() override { return static_cast<std::int64_t>(m_nowMs) * 1000; }
    std::int64_t PerformanceFrequency() override { return 1000000; }

    void Advance(std::uint32_t ms) { m_nowMs += ms; }
    void Set(std::uint32_t ms) { m_nowMs = ms; }

    std::vector<std::uint32_t> sleeps;

private:
    std::uint32_t m_nowMs;
};
