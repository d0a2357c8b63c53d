#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The Blowfish block cipher in ECB mode, with padding of 1 to 8 bytes that each hold the
// pad count. Blocks are read and written as two big-endian 32-bit halves.
class TBlowfish
{
public:
    // Starts from the initial tables; without SetKey the cipher runs unkeyed on them.
    TBlowfish();

    void SetKey(const unsigned char* key, size_t length);

    void EncryptBlock(uint32_t& left, uint32_t& right) const;
    void DecryptBlock(uint32_t& left, uint32_t& right) const;

    // The data plus its padding, enciphered; the size is a multiple of 8.
    std::vector<unsigned char> EncryptBuffer(const unsigned char* data, size_t length) const;
    // Rounds the length up to whole blocks (missing bytes read as zero); padding is kept.
    std::vector<unsigned char> DecryptBuffer(const unsigned char* data, size_t length) const;

private:
    static const uint32_t kInitialP[18];
    static const uint32_t kInitialS[4][256];

    uint32_t Feistel(uint32_t x) const;

    uint32_t m_p[18];
    uint32_t m_s[4][256];
};

class TRefString;

// The data padded and enciphered, as base64 text.
TRefString EncryptToBase64(const TBlowfish& cipher, const unsigned char* data, size_t length);
