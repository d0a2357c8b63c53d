#pragma once
// Globally unique identifiers: 128 random bits from the kernel.

#include <array>
#include <cstdint>

namespace Platform
{
struct sGuid
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};
};

sGuid NewGuid();
}
