/*
 * Builds random identifiers by filling 16 bytes, stamping the version and variant bits over them
 * and packing the result into the four fields.
 */
#include "Platform/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace Platform
{
namespace
{
void FillRandom(std::uint8_t* bytes, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        // The call may deliver fewer bytes than asked or be interrupted by a signal; the loop then
        // continues from what is already filled.
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            // No kernel source: fall back to the library's device so an id is still made.
            std::random_device device;
            for (; filled < size; ++filled)
                bytes[filled] = static_cast<std::uint8_t>(device());
        }
    }
}
}

sGuid NewGuid()
{
    std::uint8_t bytes[16];
    FillRandom(bytes, sizeof bytes);
    // Version 4, variant 1, like any other random identifier.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Only the top two bits are fixed, so 0xFF becomes 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    sGuid guid;
    // Bytes are joined high byte first, which puts the version digit at the top of data3: a
    // stamped byte 6 of 0x4B gives 0x4Bxx.
    guid.data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                 static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    guid.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid.data4.data(), bytes + 8, 8);
    return guid;
}
}
