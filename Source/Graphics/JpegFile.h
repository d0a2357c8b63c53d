#pragma once
// JPEG pictures through libjpeg: RGB and greyscale files become opaque 32-bit ARGB pixels.

#include <cstdint>
#include <cstdio>
#include <memory>

// Reads from the stream's position; width x height pixels 0xFFRRGGBB, or null. A fatal decoding error
// shows the "JPEG Fatal Error" box with libjpeg's message and gives up the picture.
std::unique_ptr<std::uint32_t[]> JpegFile(std::FILE* stream, int& width, int& height);
