#pragma once
// The key the high-score harnesses give the library: base64 text, as the game passes its own.

#include "kvhiscore/Blowfish.h"
#include "kvhiscore/base64.h"

#include <cstring>
#include <vector>

namespace Fuzz
{
inline constexpr char kHiscoreKey[] = "ZnV6eiBoYXJuZXNzIGtleSBmb3IgdGhlIHNjb3JlIGZpbGU=";
inline constexpr char kHiscoreGame[] = "fuzz";

inline TBlowfish HiscoreCipher()
{
    std::vector<unsigned char> key(Base64DecodedLength(std::strlen(kHiscoreKey)));
    TBlowfish cipher;
    cipher.SetKey(key.data(), Base64Decode(key.data(), kHiscoreKey, std::strlen(kHiscoreKey)));
    return cipher;
}
}
