/*
 * Turns a description of a GIF into its bytes. Encode writes the header and palettes, then for
 * each image puts the rows into pass order if interlaced, compresses them with EncodeLzw and cuts
 * the result into blocks. EncodeLzw and PackCodes both write through cBitWriter; a test that needs
 * a broken stream puts packed codes into rawData, which bypasses the compressor. Few values are
 * checked, so that tests can write files a reader should refuse.
 */
#pragma once
// A small GIF writer for tests: LZW with the code-size growth of the format, optional clears, palettes,
// transparency, interlace and several images. Also a raw code packer for hand-made (broken) streams.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace GifTest
{
// Packs codes lowest bit first, running across byte borders. Code 4 and then code 1, at 3 bits
// each, give the byte 0x0C; unused bits of the last byte stay 0.
class cBitWriter
{
public:
    void Write(int code, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            // m_bit is 0 just when the last byte is full or none exists yet, so a new byte is
            // started only when a bit needs it.
            if (m_bit == 0)
                m_bytes.push_back(0);
            if (code >> i & 1)
                m_bytes.back() = static_cast<std::uint8_t>(m_bytes.back() | 1 << m_bit);
            m_bit = (m_bit + 1) & 7;
        }
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    int m_bit = 0;
};

// Codes written at the sizes given.
inline std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codesAndSizes)
{
    cBitWriter writer;
    for (const auto& [code, size] : codesAndSizes)
        writer.Write(code, size);
    return writer.Bytes();
}

struct sLzwOptions
{
    int clearAfterCodes = 0;     // emit a clear after this many codes (0: never on count)
    bool clearWhenFull = true;   // else keep coding at 12 bits with a full table
    bool leadingClear = true;
};

// Tracks the code size exactly as a decoder does, so the writer uses the size the reader expects.
inline std::vector<std::uint8_t> EncodeLzw(const std::vector<std::uint8_t>& indices, int minimumCodeSize,
                                           sLzwOptions options = {})
{
    const int clear = 1 << minimumCodeSize;
    cBitWriter writer;
    // Maps a string's code and the index that follows it to the code of the longer string.
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2;
    // The reader makes an entry one code later than the writer, because it must first see how the
    // next string begins. Sizes therefore follow readerNext and not next.
    int readerNext = clear + 2;
    int readerSize = minimumCodeSize + 1;
    bool readerHasPrevious = false;
    int codesSinceClear = 0;
    auto emit = [&](int code) {
        writer.Write(code, readerSize);
        ++codesSinceClear;
        // With a minimum size of 2, the first code after a clear adds nothing, the second moves
        // readerNext from 6 to 7 and the third to 8, so the fourth code is written with 4 bits. At
        // 4096 entries both the count and the size of 12 stay put.
        if (readerHasPrevious && readerNext < 4096) {
            ++readerNext;
            if (readerNext == (1 << readerSize) && readerSize < 12)
                ++readerSize;
        }
        readerHasPrevious = true;
    };
    auto emitClear = [&] {
        // The clear is written at the old size; only the codes after it use the reset one.
        writer.Write(clear, readerSize);
        table.clear();
        next = clear + 2;
        readerNext = clear + 2;
        readerSize = minimumCodeSize + 1;
        readerHasPrevious = false;
        codesSinceClear = 0;
    };
    if (options.leadingClear)
        emitClear();
    if (!indices.empty()) {
        int prefix = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const int k = indices[i];
            const auto found = table.find({prefix, k});
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            emit(prefix);
            if (next < 4096)
                table[{prefix, k}] = next++;
            // The pending prefix is now a plain literal, so it stays valid if the table is cleared
            // just below.
            prefix = k;
            const bool full = next == 4096 && options.clearWhenFull;
            const bool counted = options.clearAfterCodes > 0 && codesSinceClear >= options.clearAfterCodes;
            if (full || counted)
                emitClear();
        }
        // The loop leaves the last string unwritten. Empty input skips this and gives only the
        // optional clear and the end code.
        emit(prefix);
    }
    // The last emit may have raised readerSize, so the end code can be one bit wider than the code
    // before it.
    writer.Write(clear + 1, readerSize);
    return writer.Bytes();
}

struct sImage
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // row-major, top row first
    std::vector<std::uint32_t> localPalette;  // 0xRRGGBB; empty: none
    bool interlaced = false;
    int transparentIndex = -1;  // >= 0 writes a graphic control extension
    int minimumCodeSize = -1;  // -1: from the palette size
    sLzwOptions lzw;
    std::vector<std::uint8_t> rawData;  // replaces the LZW data when not empty
};

struct sFile
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> globalPalette;  // empty: no global table
    int globalBits = 8;  // size field when there is no global table
    std::vector<sImage> images;
};

// Gives at least 1; 4 entries need 2 bits, 5 need 3 and 256 need 8. The size fields have three
// bits for this value less one, so palettes must not exceed 256 entries.
inline int BitsFor(std::size_t entries)
{
    int bits = 1;
    while ((std::size_t{1} << bits) < entries)
        ++bits;
    return bits;
}

// Low byte first: 300 becomes 0x2C, 0x01.
inline void PutWord(std::string& out, int value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

inline void PutPalette(std::string& out, const std::vector<std::uint32_t>& palette, int bits)
{
    // The table must have exactly 1 << bits entries, so a shorter palette is filled up with black.
    for (int i = 0; i < (1 << bits); ++i) {
        const std::uint32_t rgb = static_cast<std::size_t>(i) < palette.size() ? palette[static_cast<std::size_t>(i)] : 0;
        out += static_cast<char>(rgb >> 16 & 0xFF);
        out += static_cast<char>(rgb >> 8 & 0xFF);
        out += static_cast<char>(rgb & 0xFF);
    }
}

// Each pass gives its first row and its step. indices must hold height full rows.
inline std::vector<std::uint8_t> InterlaceRows(const sImage& image)
{
    static const int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    std::vector<std::uint8_t> stored;
    for (const auto& pass : kPasses)
        for (int row = pass[0]; row < image.height; row += pass[1])
            stored.insert(stored.end(), image.indices.begin() + row * image.width,
                          image.indices.begin() + (row + 1) * image.width);
    return stored;
}

inline std::string Encode(const sFile& file)
{
    std::string out = "GIF89a";
    PutWord(out, file.width);
    PutWord(out, file.height);
    const bool global = !file.globalPalette.empty();
    const int globalBits = global ? BitsFor(file.globalPalette.size()) : file.globalBits;
    // The top bit says a table follows and the low bits hold its size: 4 colours give 0x81.
    out += static_cast<char>((global ? 0x80 : 0) | (globalBits - 1));
    // Zero bytes are added as single characters, because appending a string literal would stop at
    // the first zero.
    out += '\0';
    out += '\0';
    if (global)
        PutPalette(out, file.globalPalette, globalBits);
    for (const sImage& image : file.images) {
        if (image.transparentIndex >= 0) {
            out += "\x21\xF9\x04\x01";
            PutWord(out, 7);
            out += static_cast<char>(image.transparentIndex);
            out += '\0';
        }
        out += ',';
        PutWord(out, image.left);
        PutWord(out, image.top);
        PutWord(out, image.width);
        PutWord(out, image.height);
        const bool local = !image.localPalette.empty();
        const int localBits = local ? BitsFor(image.localPalette.size()) : 0;
        out += static_cast<char>((local ? 0x80 | (localBits - 1) : 0) | (image.interlaced ? 0x40 : 0));
        if (local)
            PutPalette(out, image.localPalette, localBits);
        const int paletteBits = local ? localBits : globalBits;
        // The derived size is at least 2, even for two colours; a size set by the test goes out
        // unchanged.
        const int minimum = image.minimumCodeSize >= 0 ? image.minimumCodeSize : std::max(paletteBits, 2);
        out += static_cast<char>(minimum);
        const std::vector<std::uint8_t> data =
            !image.rawData.empty() ? image.rawData
                                   : EncodeLzw(image.interlaced ? InterlaceRows(image) : image.indices, minimum, image.lzw);
        // A block's length must fit in one byte: 600 bytes go out as 255, 255 and 90. The zero
        // written after the loop ends the data.
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, data.size() - at);
            out += static_cast<char>(length);
            out.append(reinterpret_cast<const char*>(data.data() + at), length);
        }
        out += '\0';
    }
    out += ';';
    return out;
}

// A read-only C stream over the bytes (kept alive by the caller).
inline std::FILE* OpenMemory(const std::string& bytes)
{
    // The cast only satisfies the signature, as mode "rb" does not write to the buffer. The caller
    // closes the stream.
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}
}
