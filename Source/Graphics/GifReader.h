#pragma once
// The engine's own GIF reader (GIF87a and GIF89a): the first image of a file as 32-bit ARGB pixels with
// its transparent colour as alpha 0, or as one grey byte per pixel for alpha masks.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

struct sGifFrame
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // the palette holds 2^bits entries
    std::vector<std::uint8_t> indices;  // width x height, row-major, top row first
    std::uint32_t palette[256] = {};  // 0x00RRGGBB
    int left = 0;
    int top = 0;
    int transparentIndex = -1;
    int delayMs = 0;
    bool disposal = false;  // the disposal method is not 0
};

class cGifReader
{
public:
    // Both read from the stream's position. The result covers the logical screen (width x height), the
    // image placed at its position and clipped to the screen, pixels it leaves uncovered 0. Null when the
    // data hold no decodable image.
    std::unique_ptr<std::uint32_t[]> Read(std::FILE* stream, int& width, int& height, bool& hasTransparency,
                                          int& frameCount);
    std::unique_ptr<std::uint8_t[]> ReadMask(std::FILE* stream, int& width, int& height, int& frameCount);

    const std::vector<sGifFrame>& GetFrames() const { return m_frames; }

private:
    bool ReadFirstFrame(std::FILE* stream);
    template <class Pixel, class Convert>
    std::unique_ptr<Pixel[]> Compose(Convert convert) const;

    int m_screenWidth = 0;
    int m_screenHeight = 0;
    std::vector<sGifFrame> m_frames;
};

// Decodes GIF LZW data (the code stream of all sub-blocks, followed by at least 4 readable spare bytes)
// into count bytes. Returns how many bytes were written: fewer when the stream ends, breaks or is corrupt.
// The minimum code size must be 1 to 8.
std::size_t DecodeGifLzw(const std::uint8_t* data, std::size_t size, int minimumCodeSize, std::uint8_t* out,
                         std::size_t count);
