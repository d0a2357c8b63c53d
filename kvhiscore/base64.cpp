/*
 * Converts between bytes and base64 text, three bytes to four characters, through a 24-bit group.
 * The caller provides the output and can size it with the two length functions.
 */
#include "kvhiscore/base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const unsigned char kInvalid = 0xff;

unsigned char SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // Padding counts as zero bits, so a padded group decodes like a full one and Base64Decode
    // drops the surplus bytes afterwards.
    if (c == '=')
        return 0;
    return kInvalid;
}

bool IsAlphabetText(const char* text, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (SextetOf(text[i]) == kInvalid)
            return false;
    return true;
}

} // namespace

size_t Base64EncodedLength(size_t n)
{
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    return (n + 2) / 3 * 4;
}

size_t Base64DecodedLength(size_t n)
{
    return (n + 3) / 4 * 3;
}

size_t Base64Encode(char* out, const unsigned char* data, size_t n)
{
    size_t written = 0;
    for (size_t i = 0; i < n; i += 3) {
        const size_t left = n - i;
        // Bytes past the end count as zero and are not read. The two bytes "Ma" give 0x4d6100 and
        // the text "TWE=".
        const unsigned group = (data[i] << 16) | (left > 1 ? data[i + 1] << 8 : 0) | (left > 2 ? data[i + 2] : 0);
        out[written++] = kAlphabet[(group >> 18) & 0x3f];
        out[written++] = kAlphabet[(group >> 12) & 0x3f];
        out[written++] = left > 1 ? kAlphabet[(group >> 6) & 0x3f] : '=';
        out[written++] = left > 2 ? kAlphabet[group & 0x3f] : '=';
    }
    return written;
}

size_t Base64Decode(unsigned char* out, const char* text, size_t n)
{
    // The check for zero also protects the look at the last two characters below.
    if (n == 0 || n % 4 != 0 || !IsAlphabetText(text, n))
        return 0;
    size_t produced = 0;
    for (size_t i = 0; i < n; i += 4) {
        const unsigned group = (SextetOf(text[i]) << 18) | (SextetOf(text[i + 1]) << 12) |
                               (SextetOf(text[i + 2]) << 6) | SextetOf(text[i + 3]);
        out[produced++] = static_cast<unsigned char>(group >> 16);
        out[produced++] = static_cast<unsigned char>(group >> 8);
        out[produced++] = static_cast<unsigned char>(group);
    }
    // "TWE=" has produced three bytes, the last one zero; one "=" brings the count back to 2. The
    // output still needs room for all three.
    if (text[n - 1] == '=')
        --produced;
    if (text[n - 2] == '=')
        --produced;
    return produced;
}
