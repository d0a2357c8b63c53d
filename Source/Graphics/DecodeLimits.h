#pragma once
// Decoders refuse pictures larger than this many pixels (a quarter of a gigabyte of ARGB), so a damaged
// or hostile size field cannot exhaust memory.

#include <cstddef>

constexpr std::size_t kMaximumDecodedPixels = std::size_t{1} << 26;

// What libjpeg may allocate for one picture besides our pixels: as much again as the largest picture.
constexpr long kMaximumDecoderMemory = 4 * static_cast<long>(kMaximumDecodedPixels);
