// MP3 sound files through libmpg123, and the choice of decoder by content.

#include "FuzzSupport.h"

#include "Platform/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const auto& sound : {Platform::DecodeMp3(data, size), Platform::DecodeSoundFile(data, size)})
        if (sound)
            Fuzz::Touch(sound->samples.data(), sound->samples.size() * sizeof sound->samples[0]);
    return 0;
}
