// GIF pictures, in colour and as alpha masks.

#include "FuzzSupport.h"

#include "Graphics/GifReader.h"

namespace
{
// The decoders' own limit lets pictures of 64 million pixels through; making one for many inputs would
// starve the search, so larger logical screens are left to the unit tests.
constexpr std::size_t kLargestScreen = std::size_t{1} << 20;

bool IsLargeScreen(const std::uint8_t* data, std::size_t size)
{
    if (size < 10)
        return false;
    const std::size_t width = data[6] | data[7] << 8;
    const std::size_t height = data[8] | data[9] << 8;
    return width * height > kLargestScreen;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (IsLargeScreen(data, size))
        return 0;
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
