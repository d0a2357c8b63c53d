/*
 * Generates MT19937 numbers and turns random floats into table indexes. The constructor fills the
 * state from the seed, NextRaw renews it once its words are used up, and NextInt and NextFloat
 * each consume one raw word of the same sequence.
 */
#include "Util/RandomNumberStream.h"

#include <cmath>
#include <limits>

cMTRandomNumberStream::cMTRandomNumberStream(std::uint32_t seed)
{
    m_state[0] = seed;
    for (int i = 1; i < 624; ++i)
        m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    // Marks the state as used up, so the first NextRaw renews it before returning a word.
    m_index = 624;
}

std::uint32_t cMTRandomNumberStream::NextRaw()
{
    if (m_index >= 624) {
        for (int i = 0; i < 624; ++i) {
            const std::uint32_t y = (m_state[i] & 0x80000000u) | (m_state[(i + 1) % 624] & 0x7FFFFFFFu);
            // From i = 227 on, the index wraps to words already renewed in this pass, so the order
            // matters.
            m_state[i] = m_state[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
        }
        m_index = 0;
    }
    std::uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

int cMTRandomNumberStream::NextInt() { return static_cast<int>(NextRaw() >> 1); }

float cMTRandomNumberStream::NextFloat() { return static_cast<float>(NextRaw()) * 2.3283064e-10f; }

std::unique_ptr<IRandomNumberStream> CreateMTRandomNumberStream(std::uint32_t seed)
{
    return std::make_unique<cMTRandomNumberStream>(seed);
}

int SaturatingInt(float value)
{
    if (std::isnan(value))
        return 0;
    // The constant rounds to 2147483648.0f, so any float below it fits.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int RandomIndex(float random, int count)
{
    if (count < 1)
        return 0;
    // With count 10, 0.57 gives 5, while 1.0 gives 10 and is clamped to 9.
    const int index = SaturatingInt(random * static_cast<float>(count));
    return index < 0 ? 0 : index >= count ? count - 1 : index;
}
