// WAV sound files.

#include "FuzzSupport.h"

#include "Platform/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The sizeof operand is never evaluated, so samples[0] is fine even when no samples were
    // decoded.
    if (const auto sound = Platform::DecodeWav(data, size))
        Fuzz::Touch(sound->samples.data(), sound->samples.size() * sizeof sound->samples[0]);
    return 0;
}
