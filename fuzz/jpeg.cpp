// JPEG pictures through libjpeg.

#include "FuzzSupport.h"

#include "Graphics/JpegFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceDialogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* stream = Fuzz::OpenMemory(data, size);
    int width = 0;
    int height = 0;
    // The cast comes first so that the product is not computed in int: 50000 by 50000 pixels would
    // already overflow it.
    if (auto pixels = JpegFile(stream, width, height))
        Fuzz::Touch(pixels.get(), std::size_t(width) * height * sizeof pixels[0]);
    std::fclose(stream);
    return 0;
}
