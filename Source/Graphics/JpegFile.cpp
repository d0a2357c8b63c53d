/*
 * Decodes a JPEG stream into opaque 32-bit ARGB pixels with libjpeg. JpegFile wraps the array that
 * Decode returns, and Decode turns samples into pixels one row at a time through StoreRow. A fatal
 * libjpeg error is shown by ExitOnError, which jumps back into Decode, where everything is freed
 * and null is returned.
 */
#include "Graphics/JpegFile.h"

#include "Engine/Log.h"
#include "Graphics/DecodeLimits.h"
#include "Platform/MessageBox.h"

#include <csetjmp>
#include <new>

#include <jpeglib.h>

namespace
{
const char kOutOfMemory[] = "JpegFile :\nOut of memory";

// libjpeg reaches this through its error manager pointer, so the manager comes first.
struct sJpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void ShowFatalError(const char* text)
{
    LOG_ERROR_F("JPEG Fatal Error: %s\n", text);
    Platform::ShowMessageBox({"JPEG Fatal Error", text, Platform::MessageBoxButtons::Ok,
                              Platform::MessageBoxIcon::Stop});
}

// libjpeg requires that error_exit does not return. The cast recovers the whole sJpegError from
// its first member, and the jump makes setjmp in Decode return 1.
[[noreturn]] void ExitOnError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    ShowFatalError(text);
    std::longjmp(reinterpret_cast<sJpegError*>(info->err)->jump, 1);
}

// One component is grey and is repeated, so a sample of 128 becomes 0xFF808080.
void StoreRow(const JSAMPLE* samples, int components, JDIMENSION width, std::uint32_t* row)
{
    for (JDIMENSION x = 0; x < width; ++x) {
        const JSAMPLE* pixel = samples + x * static_cast<JDIMENSION>(components);
        const std::uint32_t red = pixel[0];
        const std::uint32_t green = components == 3 ? pixel[1] : red;
        const std::uint32_t blue = components == 3 ? pixel[2] : red;
        row[x] = 0xFF000000u | red << 16 | green << 8 | blue;
    }
}

// The jump back from libjpeg lands here, so this frame holds nothing that needs destroying; what must
// survive the jump is volatile.
std::uint32_t* Decode(std::FILE* stream, int* width, int* height)
{
    // Zeroed so that jpeg_destroy_decompress can cope even if jpeg_create_decompress is what
    // fails.
    jpeg_decompress_struct info{};
    sJpegError error;
    std::uint32_t* volatile pixels = nullptr;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = ExitOnError;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        delete[] pixels;
        return nullptr;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaximumDecoderMemory;
    jpeg_stdio_src(&info, stream);
    jpeg_read_header(&info, TRUE);
    // Before decompressing: libjpeg sizes its own buffers (a whole image for progressive files) from
    // the header.
    if (std::size_t{info.image_width} * info.image_height > kMaximumDecodedPixels) {
        std::fputs(kOutOfMemory, stdout);
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    // CMYK files, for example, come out with four components, which StoreRow cannot convert.
    if (components != 1 && components != 3) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    const std::size_t count = std::size_t{info.output_width} * info.output_height;
    // Without an array, for size or lack of memory, the pointer stays null and the check below
    // handles both. Zeroing leaves rows that are never read transparent.
    if (count <= kMaximumDecodedPixels)
        pixels = new (std::nothrow) std::uint32_t[count]();
    if (pixels == nullptr) {
        std::fputs(kOutOfMemory, stdout);
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    JSAMPARRAY samples = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                    info.output_width * static_cast<JDIMENSION>(components), 1);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, which advances output_scanline.
        const JDIMENSION row = info.output_scanline;
        // No row read means no progress, so going on could loop forever.
        if (jpeg_read_scanlines(&info, samples, 1) != 1)
            break;
        StoreRow(samples[0], components, info.output_width, pixels + std::size_t{row} * info.output_width);
    }
    // Finishing before the last row is an error in libjpeg and would jump away, losing the rows
    // already decoded.
    if (info.output_scanline == info.output_height)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}
}

// Width and height are meaningful only when the result is not null. The stream stays open and
// belongs to the caller.
std::unique_ptr<std::uint32_t[]> JpegFile(std::FILE* stream, int& width, int& height)
{
    return std::unique_ptr<std::uint32_t[]>(Decode(stream, &width, &height));
}
