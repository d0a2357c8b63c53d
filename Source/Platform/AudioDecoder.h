#pragma once
// Sound files decoded into 16-bit samples: WAV (8-bit unsigned or 16-bit, mono or stereo) by us, MP3
// through libmpg123.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Platform
{
struct sPcmSound
{
    int rate = 0;
    int channels = 0;                   // 1 or 2
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// A RIFF/WAVE file's samples; nothing for any other or damaged content.
std::optional<sPcmSound> DecodeWav(const unsigned char* data, std::size_t size);
// An MPEG audio stream's samples; nothing when no frame decodes.
std::optional<sPcmSound> DecodeMp3(const unsigned char* data, std::size_t size);
// Chooses the decoder by content: RIFF/WAVE, else MPEG audio.
std::optional<sPcmSound> DecodeSoundFile(const unsigned char* data, std::size_t size);
}
