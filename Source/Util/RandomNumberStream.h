#pragma once
// Random number streams: MT19937 behind a small interface.

#include <cstdint>
#include <memory>

class IRandomNumberStream
{
public:
    virtual ~IRandomNumberStream() = default;
    virtual int NextInt() = 0;       // 0 to 2147483647
    virtual float NextFloat() = 0;   // [0, 1]; the largest outputs round to exactly 1.0
};

class cMTRandomNumberStream : public IRandomNumberStream
{
public:
    explicit cMTRandomNumberStream(std::uint32_t seed);
    int NextInt() override;
    float NextFloat() override;
    std::uint32_t NextRaw();

private:
    std::uint32_t m_state[624];
    int m_index;
};

std::unique_ptr<IRandomNumberStream> CreateMTRandomNumberStream(std::uint32_t seed);

// int(random * count) for a random float in [0, 1], clamped to count - 1 so that 1.0 never indexes past
// a table of count entries. Gives 0 for a count below 1.
int RandomIndex(float random, int count);

// A float to int conversion that saturates out-of-range values and maps NaN to 0, truncating toward zero.
int SaturatingInt(float value);
