#pragma once
// A captured screen: 8-bit RGBA pixels, row-major; read and written as PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace Gallery
{
struct sFrame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width x height x 4

    sFrame() = default;
    sFrame(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Both throw std::runtime_error with the path on failure.
void WritePng(const sFrame& frame, const std::string& path);
sFrame ReadPng(const std::string& path);

// Frames side by side in rows of `columns`, each shrunk by `shrink` (box filter), on a dark ground.
sFrame ContactSheet(const std::vector<sFrame>& frames, int columns, int shrink);
}
