#pragma once
// Small sound files for the tests, byte by byte: PCM WAV files and silent MPEG-1 Layer III frames.

#include <cstdint>
#include <string>
#include <vector>

namespace AudioTestFiles
{
inline void PutU16(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void PutU32(std::string& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// A RIFF/WAVE file of the given samples: 16-bit samples are written as they are, 8-bit ones as
// unsigned bytes (value + 128).
inline std::string Wav(int rate, int channels, int bits, const std::vector<int>& samples)
{
    std::string data;
    for (int s : samples) {
        if (bits == 8)
            data.push_back(static_cast<char>(s + 128));
        else
            PutU16(data, static_cast<unsigned>(s) & 0xFFFF);
    }
    std::string file = "RIFF";
    PutU32(file, static_cast<std::uint32_t>(36 + data.size()));
    file += "WAVEfmt ";
    PutU32(file, 16);
    PutU16(file, 1);
    PutU16(file, static_cast<unsigned>(channels));
    PutU32(file, static_cast<std::uint32_t>(rate));
    PutU32(file, static_cast<std::uint32_t>(rate * channels * bits / 8));
    PutU16(file, static_cast<unsigned>(channels * bits / 8));
    PutU16(file, static_cast<unsigned>(bits));
    file += "data";
    PutU32(file, static_cast<std::uint32_t>(data.size()));
    return file + data;
}

// A 16-bit mono WAV of `frames` frames of a constant value.
inline std::string ConstantWav(int rate, int frames, int value = 1000)
{
    return Wav(rate, 1, 16, std::vector<int>(static_cast<std::size_t>(frames), value));
}

// Silent MPEG-1 Layer III frames, 128 kbit/s, 44100 Hz, mono: a header and zero side information, so
// every frame decodes to 1152 frames of silence.
inline std::string SilentMp3(int frameCount)
{
    std::string frame(417, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(0xC0);
    std::string file;
    for (int i = 0; i < frameCount; ++i)
        file += frame;
    return file;
}
}
