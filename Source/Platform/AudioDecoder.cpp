/*
 * Turns the bytes of a sound file into interleaved 16-bit samples. DecodeSoundFile looks at the
 * first twelve bytes: a RIFF/WAVE header leads to a walk over the chunks and a direct conversion,
 * and anything else goes to libmpg123 through its feed interface. Both paths fill an sPcmSound and
 * return nothing on failure. Nothing is kept between calls except the one-time start of libmpg123.
 */
#include "Platform/AudioDecoder.h"

#include <cstring>
#include <memory>
#include <mutex>

#include <mpg123.h>

namespace Platform
{
namespace
{
constexpr int kMaximumRate = 384000;

std::uint16_t ReadU16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Built byte by byte, lowest first, so neither the alignment of p nor the host's byte order
// matters: 44 AC 00 00 (hex) gives 44100.
std::uint32_t ReadU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool IsWav(const unsigned char* data, std::size_t size)
{
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

struct sWavFormat
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

bool ReadWavFormat(const unsigned char* chunk, std::size_t size, sWavFormat& format)
{
    // Format tag 1 is uncompressed PCM. The size test comes first because the fields read below
    // reach up to byte 15 of the chunk.
    if (size < 16 || ReadU16(chunk) != 1)
        return false;
    format.channels = ReadU16(chunk + 2);
    // A stored rate of 0x80000000 or more turns negative here and then fails the test for a rate
    // above 0.
    format.rate = static_cast<int>(ReadU32(chunk + 4));
    format.bits = ReadU16(chunk + 14);
    return (format.channels == 1 || format.channels == 2) && format.rate > 0 && format.rate <= kMaximumRate &&
           (format.bits == 8 || format.bits == 16);
}

sPcmSound ConvertWavSamples(const sWavFormat& format, const unsigned char* data, std::size_t size)
{
    sPcmSound pcm;
    pcm.rate = format.rate;
    pcm.channels = format.channels;
    const std::size_t bytesPerSample = static_cast<std::size_t>(format.bits / 8);
    const std::size_t frameBytes = bytesPerSample * static_cast<std::size_t>(format.channels);
    // Whole frames only: 10 bytes of 16-bit stereo hold two 4-byte frames, so count is 4 and the
    // last 2 bytes are dropped. ReadWavFormat has admitted only formats whose frameBytes is not 0.
    const std::size_t count = size / frameBytes * static_cast<std::size_t>(format.channels);
    pcm.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * bytesPerSample;
        // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        pcm.samples[i] = format.bits == 8 ? static_cast<std::int16_t>((p[0] - 128) * 256)
                                          : static_cast<std::int16_t>(ReadU16(p));
    }
    return pcm;
}

void InitMpg123()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// Allows 16-bit output at every rate the library knows, in mono and stereo, so nothing is resampled here.
bool AcceptSigned16(mpg123_handle* handle)
{
    if (mpg123_format_none(handle) != MPG123_OK)
        return false;
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return true;
}

// Expects a handle that has already been fed the whole input. It reads until the library reports
// anything but success or a new format, which includes asking for more input at the end of the
// data.
void DecodeFedStream(mpg123_handle* handle, sPcmSound& pcm)
{
    std::vector<unsigned char> buffer(32768);
    for (;;) {
        std::size_t done = 0;
        const int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            // A stream that changes its format midway keeps what came before the change.
            if (!pcm.samples.empty() && (rate != pcm.rate || channels != pcm.channels))
                return;
            pcm.rate = static_cast<int>(rate);
            pcm.channels = channels;
        }
        // Samples can arrive together with the result that ends the loop, so they are appended
        // before that result is tested.
        const std::size_t samples = done / sizeof(std::int16_t);
        if (samples > 0) {
            const std::size_t old = pcm.samples.size();
            pcm.samples.resize(old + samples);
            std::memcpy(pcm.samples.data() + old, buffer.data(), samples * sizeof(std::int16_t));
        }
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            return;
    }
}
}

std::optional<sPcmSound> DecodeWav(const unsigned char* data, std::size_t size)
{
    if (!IsWav(data, size))
        return std::nullopt;
    sWavFormat format;
    bool haveFormat = false;
    // The first chunk follows the 12-byte RIFF header.
    std::size_t position = 12;
    while (position + 8 <= size) {
        const unsigned char* chunk = data + position;
        const std::size_t declared = ReadU32(chunk + 4);
        const std::size_t available = size - position - 8;
        // A chunk that declares more than the file holds is cut to what is there: 1000 declared
        // with 600 left gives 600. The loop condition keeps the subtraction for available from
        // going below zero.
        const std::size_t length = declared < available ? declared : available;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            haveFormat = ReadWavFormat(chunk + 8, length, format);
            if (!haveFormat)
                return std::nullopt;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Samples cannot be interpreted before the format is known, so a data chunk ahead of
            // the format chunk fails the file.
            if (!haveFormat)
                return std::nullopt;
            return ConvertWavSamples(format, chunk + 8, length);
        }
        // Chunks are padded to an even length.
        position += 8 + length + (length & 1);
    }
    return std::nullopt;
}

std::optional<sPcmSound> DecodeMp3(const unsigned char* data, std::size_t size)
{
    InitMpg123();
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &error), mpg123_delete);
    if (!handle)
        return std::nullopt;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // The output formats are set before the stream is opened and fed, so they already hold when
    // the first frame is decoded.
    if (!AcceptSigned16(handle.get()) || mpg123_open_feed(handle.get()) != MPG123_OK ||
        mpg123_feed(handle.get(), data, size) != MPG123_OK)
        return std::nullopt;
    sPcmSound pcm;
    DecodeFedStream(handle.get(), pcm);
    if (pcm.samples.empty() || pcm.rate <= 0 || (pcm.channels != 1 && pcm.channels != 2))
        return std::nullopt;
    // Cuts a trailing partial frame, so the sample count is a multiple of the channel count.
    pcm.samples.resize(pcm.Frames() * static_cast<std::size_t>(pcm.channels));
    return pcm;
}

std::optional<sPcmSound> DecodeSoundFile(const unsigned char* data, std::size_t size)
{
    if (IsWav(data, size))
        return DecodeWav(data, size);
    return DecodeMp3(data, size);
}
}
