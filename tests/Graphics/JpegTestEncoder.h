/*
 * Encode runs one complete compression over the caller's samples and returns the finished file as
 * a string. Flat fills a picture with one colour and passes it to Encode, while WithClaimedSize
 * edits a finished file so that its header no longer agrees with its data.
 */
#pragma once
// JPEG files for tests, written by libjpeg's compressor into memory.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace JpegTest
{
// components 1 (grey), 3 (RGB) or 4 (CMYK); samples row-major, components per pixel.
inline std::string Encode(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                          int quality = 100, bool progressive = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // Must be set before jpeg_create_compress, which may already report errors. The standard
    // handler ends the process on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Given a null buffer, jpeg_mem_dest allocates one itself, and the caller has to free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // Reads in_color_space, so that is set first. It also resets the quality and the scan script,
    // so those calls come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[std::size_t(info.next_scanline) * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// A flat colour, which survives compression within a step or two.
inline std::string Flat(int width, int height, int components, std::vector<std::uint8_t> colour)
{
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < width * height; ++i)
        samples.insert(samples.end(), colour.begin(), colour.end());
    return Encode(width, height, components, samples);
}

// The file with the size in its frame header (baseline or progressive) replaced.
inline std::string WithClaimedSize(std::string bytes, int width, int height)
{
    // After the two marker bytes come two of length and one of precision, then height and width,
    // high byte first: 20000 is stored as 0x4E, 0x20.
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            bytes[i + 5] = static_cast<char>(height >> 8);
            bytes[i + 6] = static_cast<char>(height);
            bytes[i + 7] = static_cast<char>(width >> 8);
            bytes[i + 8] = static_cast<char>(width);
            break;
        }
    }
    return bytes;
}
}
