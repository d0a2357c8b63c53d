/*
 * Decodes the first image of a GIF stream and lays it onto a canvas of the logical screen's size,
 * either as 32-bit colour pixels or as an 8-bit brightness mask. Both public reads first parse the
 * stream up to the end of that image, which is stored in m_frames together with its palette,
 * position and timing. The image data is gathered from its sub-blocks into one buffer and unpacked
 * by the LZW decoder into palette indices. The compose step then turns indices into pixels through
 * a converter supplied by the caller. Later images in the stream are not read.
 */
#include "Graphics/GifReader.h"

#include "Graphics/DecodeLimits.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kTableSize = 4096;
constexpr int kMaximumCodeBits = 12;
constexpr std::size_t kSpareBytes = 4;  // the bit reader always loads 32 bits

int ReadByte(std::FILE* stream)
{
    return std::fgetc(stream);
}

// A short read counts as failure, so callers never parse a partly filled buffer.
bool ReadBytes(std::FILE* stream, std::uint8_t* buffer, std::size_t count)
{
    return std::fread(buffer, 1, count, stream) == count;
}

// GIF stores 16-bit values low byte first: 0x40 0x01 gives 320. The result lies in 0 to 65535 and
// is never negative.
int Word(const std::uint8_t* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

// Reads 2^bits RGB triples and packs each as 0x00RRGGBB. Bits must be 1 to 8 for the local buffer
// to hold them; callers get that range from a 3-bit field plus one. Entries past 2^bits are left
// untouched.
bool ReadPalette(std::FILE* stream, int bits, std::uint32_t* palette)
{
    std::uint8_t rgb[3 * 256];
    const int entries = 1 << bits;
    if (!ReadBytes(stream, rgb, 3 * static_cast<std::size_t>(entries)))
        return false;
    for (int i = 0; i < entries; ++i)
        palette[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return true;
}

// Skips sub-blocks up to and including the zero length; false when the stream ends first.
bool SkipSubBlocks(std::FILE* stream)
{
    for (;;) {
        const int length = ReadByte(stream);
        // End of stream arrives as -1 and the terminator as 0, so one test catches both and the
        // return value tells them apart.
        if (length <= 0)
            return length == 0;
        if (std::fseek(stream, length, SEEK_CUR) != 0)
            return false;
    }
}

// All data sub-blocks of an image; a stream that ends early keeps what was read.
std::vector<std::uint8_t> ReadSubBlocks(std::FILE* stream)
{
    std::vector<std::uint8_t> data;
    std::uint8_t block[255];
    for (;;) {
        const int length = ReadByte(stream);
        if (length <= 0)
            break;
        const std::size_t got = std::fread(block, 1, static_cast<std::size_t>(length), stream);
        data.insert(data.end(), block, block + got);
        if (got != static_cast<std::size_t>(length))
            break;
    }
    // Padding lets the decoder load four bytes at the last data byte without leaving the buffer.
    // The caller subtracts it again, so it is not decoded as codes.
    data.resize(data.size() + kSpareBytes, 0);
    return data;
}

// Image rows in the order an interlaced image stores them.
std::vector<int> InterlacedRowOrder(int height)
{
    // Start row and step of each pass. For height 10 the order is 0, 8, then 4, then 2, 6, then 1,
    // 3, 5, 7, 9, so each row appears exactly once.
    static const int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    for (const auto& pass : kPasses)
        for (int row = pass[0]; row < height; row += pass[1])
            rows.push_back(row);
    return rows;
}

struct sGraphicControl
{
    bool present = false;
    int transparentIndex = -1;
    int delayMs = 0;
    bool disposal = false;
};

bool ReadGraphicControl(std::FILE* stream, sGraphicControl& control)
{
    std::uint8_t block[6];  // size, packed, delay (2), transparent index, terminator
    if (!ReadBytes(stream, block, sizeof block))
        return false;
    control.present = true;
    control.transparentIndex = (block[1] & 1) ? block[4] : -1;
    // The stream counts delay in hundredths of a second, so 5 becomes 50 ms.
    control.delayMs = Word(block + 2) * 10;
    // Bits 2 to 4 hold the disposal method; only whether it is non-zero is kept.
    control.disposal = (block[1] & 0x1C) != 0;
    return true;
}
}

// Unpacks LZW codes into at most count palette indices and returns how many were written. Each
// table entry is a string stored as its last byte plus a link to the entry for the rest, with its
// first byte and length cached. The buffer must stay readable for three bytes beyond size, because
// four bytes are loaded at a time. Damaged or short data just ends decoding early.
std::size_t DecodeGifLzw(const std::uint8_t* data, std::size_t size, int minimumCodeSize, std::uint8_t* out,
                         std::size_t count)
{
    std::uint16_t prefix[kTableSize];
    std::uint8_t suffix[kTableSize];
    std::uint8_t first[kTableSize];
    std::uint16_t length[kTableSize];
    // The two codes after the literals are reserved. With a minimum code size of 2, literals are 0
    // to 3, clear is 4, end is 5, and new strings start at 6.
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    for (int code = 0; code < clear; ++code) {
        prefix[code] = 0;
        suffix[code] = first[code] = static_cast<std::uint8_t>(code);
        length[code] = 1;
    }

    int codeSize = minimumCodeSize + 1;
    int nextFree = clear + 2;
    int previous = -1;
    const std::size_t totalBits = size * 8;
    std::size_t bitPosition = 0;
    std::size_t written = 0;
    while (written < count && bitPosition + static_cast<std::size_t>(codeSize) <= totalBits) {
        const std::uint8_t* at = data + (bitPosition >> 3);
        const std::uint32_t word = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                                   std::uint32_t{at[3]} << 24;
        // Codes are packed from the low bit up. A shift of at most 7 plus a code of at most 12
        // bits needs 19 bits, so the 32-bit load covers any code.
        const int code = static_cast<int>((word >> (bitPosition & 7)) & ((1u << codeSize) - 1));
        bitPosition += static_cast<std::size_t>(codeSize);

        if (code == clear) {
            codeSize = minimumCodeSize + 1;
            nextFree = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            break;
        // The first code after a clear has no predecessor to extend, so it adds no table entry.
        if (previous < 0) {
            if (code > clear)
                break;  // a string can only follow a literal
            out[written++] = static_cast<std::uint8_t>(code);
            previous = code;
            continue;
        }
        if (code > nextFree)
            break;  // not in the table and not the one being made
        if (nextFree < kTableSize) {
            // A code not yet in the table stands for the previous string plus its own first byte.
            prefix[nextFree] = static_cast<std::uint16_t>(previous);
            suffix[nextFree] = code < nextFree ? first[code] : first[previous];
            first[nextFree] = first[previous];
            length[nextFree] = static_cast<std::uint16_t>(length[previous] + 1);
            ++nextFree;
            // Width grows once the next free code no longer fits: with 3-bit codes, adding entry 7
            // makes nextFree 8 and the next code is read with 4 bits. At 12 bits the width stays,
            // and a full table is used unchanged until a clear code.
            if (nextFree == (1 << codeSize) && codeSize < kMaximumCodeBits)
                ++codeSize;
        }
        // The string goes out back to front; a tail beyond the last pixel is dropped.
        const std::size_t available = count - written;
        int position = length[code] - 1;
        int walk = code;
        // Following the links drops bytes from the end of the string. With length 5 and 3 pixels
        // left, position goes from 4 to 2 and three bytes are written. At least one pixel is free
        // here, so position stays non-negative.
        for (; static_cast<std::size_t>(position) >= available; --position)
            walk = prefix[walk];
        const std::size_t produced = static_cast<std::size_t>(position) + 1;
        for (; position >= 0; --position) {
            out[written + static_cast<std::size_t>(position)] = suffix[walk];
            walk = prefix[walk];
        }
        written += produced;
        previous = code;
    }
    return written;
}

// Parses header, screen descriptor and blocks up to the first image, and appends that image to
// m_frames. It returns false if the stream ends or reaches its trailer before an image, or if a
// size is out of range. The screen size may already be set by then. The composing step uses the
// front frame, so one reader serves one stream.
bool cGifReader::ReadFirstFrame(std::FILE* stream)
{
    std::uint8_t header[6];
    if (!ReadBytes(stream, header, sizeof header) || header[0] != 'G' || header[1] != 'I')
        return false;
    std::uint8_t screen[7];
    if (!ReadBytes(stream, screen, sizeof screen))
        return false;
    m_screenWidth = Word(screen);
    m_screenHeight = Word(screen + 2);
    const int globalBits = (screen[4] & 7) + 1;
    std::uint32_t globalPalette[256] = {};
    if (screen[4] & 0x80) {
        if (!ReadPalette(stream, globalBits, globalPalette))
            return false;
    } else {
        // Without a global palette the indices become grey levels: index 128 gives 0x808080.
        for (int i = 0; i < (1 << globalBits); ++i)
            globalPalette[i] = static_cast<std::uint32_t>(i) * 0x010101u;
    }

    sGraphicControl control;
    for (;;) {
        const int introducer = ReadByte(stream);
        if (introducer == EOF || introducer == 0x3B)
            return false;
        if (introducer == 0x21) {
            const int label = ReadByte(stream);
            // A graphic control applies to the image after it, so it is held until then; a later
            // one replaces it. Other extensions are skipped.
            const bool ok = label == 0xF9 ? ReadGraphicControl(stream, control) : SkipSubBlocks(stream);
            if (!ok)
                return false;
            continue;
        }
        if (introducer != 0x2C)
            continue;

        std::uint8_t descriptor[9];
        if (!ReadBytes(stream, descriptor, sizeof descriptor))
            return false;
        sGifFrame frame;
        frame.left = Word(descriptor);
        frame.top = Word(descriptor + 2);
        frame.width = Word(descriptor + 4);
        frame.height = Word(descriptor + 6);
        const int packed = descriptor[8];
        if (packed & 0x80) {
            frame.bitsPerPixel = (packed & 7) + 1;
            if (!ReadPalette(stream, frame.bitsPerPixel, frame.palette))
                return false;
        } else {
            frame.bitsPerPixel = globalBits;
            std::memcpy(frame.palette, globalPalette, sizeof globalPalette);
        }
        if (control.present) {
            frame.transparentIndex = control.transparentIndex;
            frame.delayMs = control.delayMs;
            frame.disposal = control.disposal;
        }
        const int minimumCodeSize = ReadByte(stream);
        if (minimumCodeSize < 1 || minimumCodeSize > 8)
            return false;
        // Both sides are at most 65535, so the product fits even a 32-bit size_t. The limit is
        // tested before any pixel memory is allocated.
        const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
        if (pixels > kMaximumDecodedPixels)
            return false;

        const std::vector<std::uint8_t> data = ReadSubBlocks(stream);
        // Pixels the decoder does not reach keep index 0, so a truncated image still yields a
        // full-sized frame.
        std::vector<std::uint8_t> decoded(pixels, 0);
        DecodeGifLzw(data.data(), data.size() - kSpareBytes, minimumCodeSize, decoded.data(), pixels);
        // An image without pixels (width or height 0) has no rows to reorder.
        if ((packed & 0x40) && pixels != 0) {
            frame.indices.assign(pixels, 0);
            const std::vector<int> rows = InterlacedRowOrder(frame.height);
            const std::size_t width = static_cast<std::size_t>(frame.width);
            for (std::size_t stored = 0; stored < rows.size(); ++stored)
                std::memcpy(&frame.indices[static_cast<std::size_t>(rows[stored]) * width], &decoded[stored * width],
                            width);
        } else {
            frame.indices = std::move(decoded);
        }
        m_frames.push_back(std::move(frame));
        return true;
    }
}

// Builds a screen-sized canvas from the front frame, converting each palette entry once into a
// lookup table. Returns null when there is no frame, or the screen is empty or above the pixel
// limit.
template <class Pixel, class Convert>
std::unique_ptr<Pixel[]> cGifReader::Compose(Convert convert) const
{
    const std::size_t screenPixels = static_cast<std::size_t>(m_screenWidth) * static_cast<std::size_t>(m_screenHeight);
    if (m_frames.empty() || screenPixels == 0 || screenPixels > kMaximumDecodedPixels)
        return nullptr;
    const sGifFrame& frame = m_frames.front();
    Pixel lookup[256];
    const int paletteMask = (1 << frame.bitsPerPixel) - 1;
    // Indices beyond the palette wrap: with 2 bits, index 5 takes colour 1. Transparency compares
    // the unwrapped index.
    for (int index = 0; index < 256; ++index)
        lookup[index] = convert(frame.palette[index & paletteMask], index == frame.transparentIndex);

    // The trailing parentheses zero the canvas, so areas outside the frame are transparent black,
    // or 0 in a mask.
    std::unique_ptr<Pixel[]> pixels(new Pixel[screenPixels]());
    const int left = std::max(frame.left, 0);
    // The frame is clipped to the screen: left 10 and width 30 on a screen 32 wide fills columns
    // 10 to 31.
    const int right = std::min(frame.left + frame.width, m_screenWidth);
    const int top = std::max(frame.top, 0);
    const int bottom = std::min(frame.top + frame.height, m_screenHeight);
    // This also catches a frame of width 0, whose index array is empty and must not be addressed.
    if (left >= right)
        return pixels;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* source = &frame.indices[static_cast<std::size_t>(y - frame.top) * frame.width];
        Pixel* target = &pixels[static_cast<std::size_t>(y) * m_screenWidth];
        for (int x = left; x < right; ++x)
            target[x] = lookup[source[x - frame.left]];
    }
    return pixels;
}

std::unique_ptr<std::uint32_t[]> cGifReader::Read(std::FILE* stream, int& width, int& height, bool& hasTransparency,
                                                  int& frameCount)
{
    const bool decoded = ReadFirstFrame(stream);
    width = m_screenWidth;
    height = m_screenHeight;
    frameCount = static_cast<int>(m_frames.size());
    hasTransparency = decoded && m_frames.front().transparentIndex >= 0;
    if (!decoded)
        return nullptr;
    return Compose<std::uint32_t>([](std::uint32_t rgb, bool transparent) {
        // Transparent pixels keep their palette colour with alpha 0; the others get alpha 255.
        return transparent ? rgb : rgb | 0xFF000000u;
    });
}

std::unique_ptr<std::uint8_t[]> cGifReader::ReadMask(std::FILE* stream, int& width, int& height, int& frameCount)
{
    const bool decoded = ReadFirstFrame(stream);
    width = m_screenWidth;
    height = m_screenHeight;
    frameCount = static_cast<int>(m_frames.size());
    if (!decoded)
        return nullptr;
    return Compose<std::uint8_t>([](std::uint32_t rgb, bool) {
        // The mask value is the truncated mean of the channels: 200, 100, 50 gives 116.
        // Transparency is ignored.
        return static_cast<std::uint8_t>(((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3);
    });
}
