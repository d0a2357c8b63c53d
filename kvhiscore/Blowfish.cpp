/*
 * Enciphers and deciphers buffers with Blowfish and can return the enciphered data as base64 text.
 * SetKey mixes the key into the subkeys and S-boxes by running the cipher on its own output; the
 * block methods afterwards only read those tables. The buffer methods pass each 8-byte block
 * through them independently of its neighbours.
 */
#include "kvhiscore/Blowfish.h"

#include "kvhiscore/RefString.h"
#include "kvhiscore/base64.h"

#include <cstring>
#include <utility>

namespace {

const int kRounds = 16;
const size_t kBlockSize = 8;

uint32_t ReadBigEndian(const unsigned char* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

void WriteBigEndian(unsigned char* bytes, uint32_t word)
{
    bytes[0] = static_cast<unsigned char>(word >> 24);
    bytes[1] = static_cast<unsigned char>(word >> 16);
    bytes[2] = static_cast<unsigned char>(word >> 8);
    bytes[3] = static_cast<unsigned char>(word);
}

// The buffer size must be a multiple of 8, because each step reads and writes a full block; both
// callers round it up first.
template <class BlockOperation>
void ForEachBlock(std::vector<unsigned char>& buffer, BlockOperation operation)
{
    for (size_t i = 0; i < buffer.size(); i += kBlockSize) {
        uint32_t left = ReadBigEndian(&buffer[i]);
        uint32_t right = ReadBigEndian(&buffer[i + 4]);
        operation(left, right);
        WriteBigEndian(&buffer[i], left);
        WriteBigEndian(&buffer[i + 4], right);
    }
}

} // namespace

TBlowfish::TBlowfish()
{
    std::memcpy(m_p, kInitialP, sizeof(m_p));
    std::memcpy(m_s, kInitialS, sizeof(m_s));
}

void TBlowfish::SetKey(const unsigned char* key, size_t length)
{
    // Starting from the initial tables again keeps an earlier key from affecting this one.
    std::memcpy(m_p, kInitialP, sizeof(m_p));
    std::memcpy(m_s, kInitialS, sizeof(m_s));
    // An empty key keeps the initial tables and avoids a modulo by zero below.
    if (length == 0)
        return;
    size_t next = 0;
    for (uint32_t& word : m_p) {
        uint32_t keyWord = 0;
        for (int i = 0; i < 4; ++i) {
            // The key repeats over all 18 words: a 5-byte key gives word 0 its bytes 0 to 3 and
            // word 1 its bytes 4, 0, 1, 2.
            keyWord = (keyWord << 8) | key[next];
            next = (next + 1) % length;
        }
        word ^= keyWord;
    }
    // Both halves carry over from call to call through the two loops, and each call already uses
    // the entries replaced so far, so the order matters.
    uint32_t left = 0;
    uint32_t right = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptBlock(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto& box : m_s) {
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

uint32_t TBlowfish::Feistel(uint32_t x) const
{
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xff]) ^ m_s[2][(x >> 8) & 0xff]) + m_s[3][x & 0xff];
}

void TBlowfish::EncryptBlock(uint32_t& left, uint32_t& right) const
{
    for (int i = 0; i < kRounds; ++i) {
        left ^= m_p[i];
        right ^= Feistel(left);
        std::swap(left, right);
    }
    // Undoes the swap of the last round before the two remaining subkeys go in.
    std::swap(left, right);
    right ^= m_p[kRounds];
    left ^= m_p[kRounds + 1];
}

void TBlowfish::DecryptBlock(uint32_t& left, uint32_t& right) const
{
    for (int i = kRounds + 1; i > 1; --i) {
        left ^= m_p[i];
        right ^= Feistel(left);
        std::swap(left, right);
    }
    std::swap(left, right);
    right ^= m_p[1];
    left ^= m_p[0];
}

std::vector<unsigned char> TBlowfish::EncryptBuffer(const unsigned char* data, size_t length) const
{
    // A length of 13 gives 3 bytes of padding, and 16 gives a whole block of 8, so padding is
    // always present.
    const size_t pad = kBlockSize - length % kBlockSize;
    std::vector<unsigned char> buffer(data, data + length);
    buffer.insert(buffer.end(), pad, static_cast<unsigned char>(pad));
    ForEachBlock(buffer, [this](uint32_t& left, uint32_t& right) { EncryptBlock(left, right); });
    return buffer;
}

std::vector<unsigned char> TBlowfish::DecryptBuffer(const unsigned char* data, size_t length) const
{
    std::vector<unsigned char> buffer(data, data + length);
    buffer.resize((length + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
    ForEachBlock(buffer, [this](uint32_t& left, uint32_t& right) { DecryptBlock(left, right); });
    return buffer;
}

TRefString EncryptToBase64(const TBlowfish& cipher, const unsigned char* data, size_t length)
{
    const std::vector<unsigned char> enciphered = cipher.EncryptBuffer(data, length);
    std::vector<char> text(Base64EncodedLength(enciphered.size()));
    const size_t written = Base64Encode(text.data(), enciphered.data(), enciphered.size());
    return TRefString(text.data(), written);
}
