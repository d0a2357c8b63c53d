// Base64 text and the Blowfish buffers behind the library's EncryptData and DecryptData. Whatever the
// text, decoding must stay inside its buffers; whatever the data, DecryptData must give back what
// EncryptData made of it.

#include "FuzzSupport.h"
#include "HiscoreKey.h"

#include "kvhiscore/KvHiscores.h"

#include <cstdlib>
#include <memory>

namespace
{
TKvHiscores& Hiscores()
{
    // Built at the first call, hence after LLVMFuzzerInitialize has set XDG_DATA_HOME, and then
    // kept for all inputs.
    static TKvHiscores hiscores(Fuzz::kHiscoreGame, Fuzz::kHiscoreKey, "1.0");
    return hiscores;
}

void DecodeText(const std::string& text)
{
    std::vector<unsigned char> decoded(Base64DecodedLength(text.size()) + 1);
    Fuzz::Touch(decoded.data(), Base64Decode(decoded.data(), text.c_str(), text.size()));

    unsigned char small[8];
    // A positive result is taken as the size needed. The second call gets a heap buffer of exactly
    // that size, so a write past it shows up.
    const int needed = Hiscores().DecryptData(text.c_str(), small, sizeof small);
    if (needed > 0) {
        std::vector<unsigned char> out(static_cast<std::size_t>(needed));
        Hiscores().DecryptData(text.c_str(), out.data(), needed);
        Fuzz::Touch(out.data(), out.size());
    }
}

void RoundTrip(const std::uint8_t* data, std::size_t size)
{
    const int length = static_cast<int>(size);
    char probe[4];
    // With a capacity of 0 this call only asks for the text size; the next one must then succeed
    // with exactly that much room.
    const int textSize = Hiscores().EncryptData(data, length, probe, 0);
    std::vector<char> text(static_cast<std::size_t>(textSize > 0 ? textSize : 1));
    if (Hiscores().EncryptData(data, length, text.data(), static_cast<int>(text.size())) != 0)
        std::abort();
    // The 8 spare bytes leave room for padding to whole cipher blocks; only the first size bytes
    // are compared.
    std::vector<unsigned char> back(size + 8);
    const int backSize = static_cast<int>(back.size());
    if (Hiscores().DecryptData(text.data(), back.data(), backSize) != 0 ||
        !std::equal(data, data + size, back.begin()))
        std::abort();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("XDG_DATA_HOME", (Fuzz::ScratchFolder() / "data").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DecodeText(Fuzz::AsText(data, size));
    const TBlowfish cipher = Fuzz::HiscoreCipher();
    // Rounds up to whole 8-byte Blowfish blocks: 13 bytes give 20 / 8 * 8 = 16, and 0 stays 0.
    Fuzz::Touch(cipher.DecryptBuffer(data, size).data(), (size + 7) / 8 * 8);
    RoundTrip(data, size);
    return 0;
}
