// GIF pictures, in colour and as alpha masks.

#include "FuzzSupport.h"

#include "Graphics/GifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int width = 0;
    int height = 0;
    int frames = 0;
    bool transparent = false;
    {
        std::FILE* stream = Fuzz::OpenMemory(data, size);
        cGifReader reader;
        if (auto pixels = reader.Read(stream, width, height, transparent, frames))
            Fuzz::Touch(pixels.get(), std::size_t(width) * height * sizeof pixels[0]);
        std::fclose(stream);
    }
    std::FILE* stream = Fuzz::OpenMemory(data, size);
    cGifReader reader;
    if (auto mask = reader.ReadMask(stream, width, height, frames))
        Fuzz::Touch(mask.get(), std::size_t(width) * height);
    std::fclose(stream);
    return 0;
}
