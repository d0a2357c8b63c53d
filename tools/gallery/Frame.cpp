/*
 * Moves RGBA frames to and from PNG files through libpng's simplified API, and tiles several
 * frames into one reduced overview picture. Failures in file access or coding surface as
 * std::runtime_error carrying the path. Frame buffers are tightly packed, four bytes per pixel,
 * which is the layout that both PNG directions rely on.
 */
#include "Frame.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace Gallery
{
namespace
{
struct sFileCloser
{
    // unique_ptr calls this only for a non-null file, so a failed fopen never reaches fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, sFileCloser>;

FilePtr Open(const std::string& path, const char* mode)
{
    FilePtr file(std::fopen(path.c_str(), mode));
    if (!file)
        throw std::runtime_error("cannot open " + path);
    return file;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path)
{
    throw std::runtime_error(what + " " + path);
}
}

void WritePng(const sFrame& frame, const std::string& path)
{
    FilePtr file = Open(path, "wb");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGBA;
    // The first 0 keeps the samples as they are, the second is the row stride and means tightly
    // packed rows.
    if (!png_image_write_to_stdio(&image, file.get(), 0, frame.rgba.data(), 0, nullptr))
        Fail(std::string("cannot write PNG (") + image.message + ")", path);
}

sFrame ReadPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        Fail(std::string("cannot read PNG (") + image.message + ")", path);
    // Must be set between the two read calls: libpng then converts any source format to four bytes
    // per pixel, exactly what sFrame allocates.
    image.format = PNG_FORMAT_RGBA;
    sFrame frame(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, frame.rgba.data(), 0, nullptr)) {
        // The message is an array inside image itself, so it can still be read after this call.
        png_image_free(&image);
        Fail(std::string("cannot decode PNG (") + image.message + ")", path);
    }
    return frame;
}

sFrame ContactSheet(const std::vector<sFrame>& frames, int columns, int shrink)
{
    if (frames.empty())
        return {};
    // The first frame sets the cell size for all, plus a margin of 2 pixels on each side: 640 wide
    // with shrink 4 gives 164. Both shrink and columns are divisors and must be positive.
    const int cellW = frames.front().width / shrink + 4;
    const int cellH = frames.front().height / shrink + 4;
    // Rounds up: 7 frames in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    sFrame sheet(columns * cellW, rows * cellH);
    // The index walks the alpha bytes, with the three colour bytes just before it.
    for (std::size_t i = 3; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i - 3] = sheet.rgba[i - 2] = sheet.rgba[i - 1] = 40;
        sheet.rgba[i] = 255;
    }
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const sFrame& frame = frames[k];
        const int left = static_cast<int>(k % columns) * cellW + 2;
        const int top = static_cast<int>(k / columns) * cellH + 2;
        // Whole blocks only: with width 10 and shrink 4, two blocks are read and the last two
        // pixel columns are dropped.
        for (int y = 0; y < frame.height / shrink; ++y)
            for (int x = 0; x < frame.width / shrink; ++x) {
                unsigned sum[4] = {};
                for (int dy = 0; dy < shrink; ++dy)
                    for (int dx = 0; dx < shrink; ++dx) {
                        const std::uint8_t* p = frame.At(x * shrink + dx, y * shrink + dy);
                        for (int c = 0; c < 4; ++c)
                            sum[c] += p[c];
                    }
                std::uint8_t* out = sheet.At(left + x, top + y);
                // The average of byte values fits a byte again; with shrink 2, a sum of 101 gives
                // 101 / 4 = 25.
                for (int c = 0; c < 4; ++c)
                    out[c] = static_cast<std::uint8_t>(sum[c] / static_cast<unsigned>(shrink * shrink));
            }
    }
    return sheet;
}
}
