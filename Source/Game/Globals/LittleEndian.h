/*
 * Shifts pick out the bytes, so the pointer needs no alignment, and a float travels as its bit
 * pattern; each call touches exactly four bytes.
 */
#pragma once
// Words of the game's stored records, little-endian whatever the machine.

#include <bit>
#include <cstdint>

inline void PutLittleEndian32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t GetLittleEndian32(const std::uint8_t* bytes)
{
    // Widened before the shift: a bare byte would promote to int, and 0x80 << 24 would run into
    // its sign bit.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

inline void PutLittleEndianFloat(std::uint8_t* bytes, float value)
{
    PutLittleEndian32(bytes, std::bit_cast<std::uint32_t>(value));
}

inline float GetLittleEndianFloat(const std::uint8_t* bytes)
{
    return std::bit_cast<float>(GetLittleEndian32(bytes));
}
