#pragma once
// Decoders refuse pictures larger than this many pixels (a quarter of a gigabyte of ARGB), so a damaged
// or hostile size field cannot exhaust memory.

#include <cstddef>

constexpr std::size_t kMaximumDecodedPixels = std::size_t{1} << 26;
