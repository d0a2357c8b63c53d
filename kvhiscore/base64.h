#pragma once

#include <cstddef>

// Base64 with the standard alphabet and "=" padding.

size_t Base64EncodedLength(size_t n);
size_t Base64DecodedLength(size_t n);

// Writes Base64EncodedLength(n) characters, no terminator; returns their count.
size_t Base64Encode(char* out, const unsigned char* data, size_t n);

// Needs room for Base64DecodedLength(n) bytes; returns the bytes that the text stands for.
// A text whose length is not a non-zero multiple of 4, or with a character outside the
// alphabet, decodes to nothing.
size_t Base64Decode(unsigned char* out, const char* text, size_t n);
