/*
 * Tests Base64 and the Blowfish cipher, first apart and then joined in the helper that enciphers a
 * buffer and returns it as text. The small helpers wrap the raw pointer calls in strings and
 * vectors, sizing each output buffer with the length functions before the call. Cipher results are
 * compared with published vectors for single blocks, and with the padding rule for whole buffers.
 */
#include "kvhiscore/Blowfish.h"
#include "kvhiscore/RefString.h"
#include "kvhiscore/base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    // Two digits make one byte, so "4EF9" gives 0x4E and 0xF9. A single digit left at the end is
    // ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string Encode(const std::string& data)
{
    std::string text(Base64EncodedLength(data.size()), '?');
    const size_t written = Base64Encode(text.data(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // The length function must be exact, not just an upper bound, or the text would keep some of
    // its question marks.
    EXPECT_EQ(written, text.size());
    return text;
}

std::string Decode(const std::string& text)
{
    // The extra byte keeps the buffer from being empty when the text is. Only the bytes counted by
    // the decoder are returned, so refused text comes out as an empty string.
    std::vector<unsigned char> bytes(Base64DecodedLength(text.size()) + 1);
    const size_t count = Base64Decode(bytes.data(), text.c_str(), text.size());
    return std::string(bytes.begin(), bytes.begin() + count);
}

} // namespace

TEST(Base64, EncodesAndDecodesTheRfcExamples)
{
    const struct {
        const char* data;
        const char* text;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.data), c.text) << c.data;
        if (c.text[0]) {
            EXPECT_EQ(Decode(c.text), c.data) << c.text;
        }
    }
}

TEST(Base64, LengthsRoundUpToWholeGroups)
{
    EXPECT_EQ(Base64EncodedLength(0), 0u);
    // Four bytes need two groups of three, and each group becomes four characters, which gives 8.
    // In the other direction, five characters are counted as two groups, or 6 bytes.
    EXPECT_EQ(Base64EncodedLength(4), 8u);
    EXPECT_EQ(Base64EncodedLength(42), 56u);
    EXPECT_EQ(Base64DecodedLength(5), 6u);
    EXPECT_EQ(Base64DecodedLength(56), 42u);
}

TEST(Base64, RoundTripsEveryByte)
{
    std::string data;
    for (int i = 0; i < 256; ++i)
        data.push_back(static_cast<char>(i));
    EXPECT_EQ(Decode(Encode(data)), data);
}

TEST(Base64, RefusesTextThatIsNotWholeGroupsOfTheAlphabet)
{
    // Some of these begin with the valid group "Zm9v". The result must still be empty, so one bad
    // character or an incomplete group discards what was decoded before it.
    for (const char* text : {"Zm9vY", "Zm9", "", "Zm9v!A==", "Zm 9v"})
        EXPECT_EQ(Decode(text), "") << text;
}

TEST(Blowfish, MatchesPublishedVectors)
{
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
    };
    for (const auto& v : vectors) {
        const std::vector<unsigned char> key = FromHex(v.key);
        const std::vector<unsigned char> plain = FromHex(v.plain);
        TBlowfish cipher;
        cipher.SetKey(key.data(), key.size());
        const std::vector<unsigned char> enciphered = cipher.EncryptBuffer(plain.data(), plain.size());
        // A plain text of exactly one block gains a whole block of padding, hence 16 bytes. Only
        // the first 8 can be compared with the vector.
        ASSERT_EQ(enciphered.size(), 16u);
        EXPECT_EQ(std::vector<unsigned char>(enciphered.begin(), enciphered.begin() + 8), FromHex(v.cipher)) << v.key;

        uint32_t left = 0, right = 0;
        for (int i = 0; i < 4; ++i) {
            // The first byte goes into the highest bits, so each half of the block is read as a
            // big-endian word.
            left = left << 8 | enciphered[i];
            right = right << 8 | enciphered[4 + i];
        }
        cipher.DecryptBlock(left, right);
        EXPECT_EQ(left, uint32_t(plain[0]) << 24 | plain[1] << 16 | plain[2] << 8 | plain[3]) << v.key;
    }
}

TEST(Blowfish, PadsWithOneToEightBytesOfThePadCount)
{
    TBlowfish cipher;
    const unsigned char key[] = {1, 2, 3, 4, 5, 6, 7};
    cipher.SetKey(key, sizeof(key));
    const std::vector<unsigned char> eight = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    const struct {
        size_t length;
        // A length of 7 needs one byte of padding, while 8 already fills a block and gets eight
        // more. There is thus at least one pad byte to read the count from.
        size_t enciphered;
    } cases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 16}};
    for (const auto& c : cases) {
        const std::vector<unsigned char> out = cipher.EncryptBuffer(eight.data(), c.length);
        ASSERT_EQ(out.size(), c.enciphered) << c.length;
        // DecryptBuffer leaves the padding in its result, which is why the loop below can check
        // those bytes too.
        const std::vector<unsigned char> plain = cipher.DecryptBuffer(out.data(), out.size());
        const unsigned char pad = static_cast<unsigned char>(c.enciphered - c.length);
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(plain[i], i < c.length ? eight[i] : pad) << c.length << " byte " << i;
    }
}

TEST(Blowfish, DecryptBufferRoundsUpWithZeros)
{
    TBlowfish cipher;
    const unsigned char key[] = {9};
    cipher.SetKey(key, 1);
    // Enciphering nothing still gives one block, made of padding alone.
    const std::vector<unsigned char> block = cipher.EncryptBuffer(nullptr, 0);
    // Five bytes of that block followed by three zeros must decipher to the same result as the
    // five bytes passed alone.
    std::vector<unsigned char> padded = {block.begin(), block.begin() + 5};
    padded.resize(8, 0);
    EXPECT_EQ(cipher.DecryptBuffer(block.data(), 5), cipher.DecryptBuffer(padded.data(), 8));
}

TEST(Blowfish, EncryptToBase64IsTheEncipheredBufferInBase64)
{
    TBlowfish cipher;
    const unsigned char data[] = "some data";
    // The length 9 leaves out the literal's closing zero. Padding brings it to 16 bytes, which
    // take 24 Base64 characters.
    const std::vector<unsigned char> enciphered = cipher.EncryptBuffer(data, 9);
    std::string expected(Base64EncodedLength(enciphered.size()), '?');
    Base64Encode(expected.data(), enciphered.data(), enciphered.size());
    EXPECT_EQ(std::string(EncryptToBase64(cipher, data, 9).c_str()), expected);
}
