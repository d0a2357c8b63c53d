/*
 * Gives each test a data folder and library folder of its own, and a second way to reach what the
 * library stores. The helpers create score objects with the test key, write the server override,
 * and read or plant local hiscore files through a cipher built from that same key. The free
 * functions log scores, poll a request to its end, and pull guids out of documents so that two
 * runs can be compared.
 */
#include "kvhiscore/HiscoreFixture.h"

#include "kvhiscore/HiscoreFile.h"
#include "kvhiscore/HttpRequest.h"
#include "kvhiscore/LibraryPaths.h"
#include "kvhiscore/base64.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

const char kTestKey[] = "QSB0ZXN0IGtleSBmb3IgdGhlIGxvb3BiYWNrIHNjb3JlIHNlcnZlciEh";
const char kTestGame[] = "zarun";
const char kTestVersion[] = "1.0.31";

void HiscoreTest::SetUp()
{
    setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
    // SetServerOverride writes into this folder, so it has to exist first. The data folder is not
    // made here, and WriteLocalDocument creates the parents it needs.
    std::filesystem::create_directory(home.Path() + "/lib");
    SetLibraryFolder((home.Path() + "/lib/").c_str());
}

void HiscoreTest::TearDown()
{
    // The count is static, so a worker left over from this test would upset a later one that
    // expects exactly one.
    EXPECT_TRUE(WaitUntil([] { return THttpWorker::LiveCount() == 0; }));
}

std::unique_ptr<TKvHiscores> HiscoreTest::NewHiscores(const char* gameId)
{
    return std::make_unique<TKvHiscores>(gameId, kTestKey, kTestVersion);
}

void HiscoreTest::SetServerOverride(const std::string& text)
{
    WriteFile(home.Path() + "/lib/hiscoreserver.txt", text);
}

std::string HiscoreTest::LocalFilePath(const char* gameId) const
{
    return home.Path() + "/data/Kelvarin/" + gameId + "/hiscore.dat";
}

std::string HiscoreTest::ReadLocalDocument(const char* gameId) const
{
    const std::string bytes = ReadFile(LocalFilePath(gameId));
    TRefString document;
    if (!DecipherHiscoreFile(TestCipher(), std::vector<unsigned char>(bytes.begin(), bytes.end()), &document))
        return std::string();
    return document.c_str();
}

void HiscoreTest::WriteLocalDocument(const std::string& document, const char* gameId) const
{
    std::filesystem::create_directories(std::filesystem::path(LocalFilePath(gameId)).parent_path());
    const std::vector<unsigned char> bytes = EncipherHiscoreFile(TestCipher(), document.c_str());
    WriteFile(LocalFilePath(gameId), std::string(bytes.begin(), bytes.end()));
}

TBlowfish HiscoreTest::TestCipher()
{
    // sizeof counts the terminator, hence the - 1: 56 characters decode to 56 / 4 * 3 = 42 bytes.
    std::vector<unsigned char> key(Base64DecodedLength(sizeof(kTestKey) - 1));
    const size_t length = Base64Decode(key.data(), kTestKey, sizeof(kTestKey) - 1);
    EXPECT_EQ(length, 42u);
    TBlowfish cipher;
    cipher.SetKey(key.data(), length);
    return cipher;
}

void LogFor(TKvHiscores& hiscores, const char* player, const char* mode, int score, const char* data)
{
    // LogScore takes neither player nor mode, so both are set first, and they stay set afterwards.
    hiscores.SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, player);
    hiscores.SetProperty(TKvHiscores::PROPERTY_GAME_MODE, mode);
    hiscores.LogScore(score, data);
}

TKvHiscores::EStatus WaitForReply(TKvHiscores& hiscores, std::string* message, bool* gotScore)
{
    char buffer[260] = "untouched";
    TKvHiscores::EStatus status = TKvHiscores::STATUS_PENDING;
    WaitUntil([&] { return (status = hiscores.GetServerRequestStatus(buffer, sizeof(buffer), gotScore)) !=
                           TKvHiscores::STATUS_PENDING; });
    if (message)
        *message = buffer;
    return status;
}

std::vector<std::string> Guids(const std::string& document)
{
    const std::string start = "guid=\"";
    std::vector<std::string> guids;
    for (size_t at = document.find(start); at != std::string::npos; at = document.find(start, at + 1)) {
        // Takes 32 digits and the closing quote. A short value such as "g1" has its quote at index
        // 2 instead of 32 and is passed over.
        const std::string value = document.substr(at + start.size(), 33);
        if (value.size() == 33 && value.back() == '"' &&
            value.find_first_not_of("0123456789abcdef") == 32)
            guids.push_back(value.substr(0, 32));
    }
    return guids;
}

std::string WithoutGuids(const std::string& document)
{
    std::string replaced = document;
    for (const std::string& guid : Guids(document))
        replaced.replace(replaced.find(guid), guid.size(), "GUID");
    return replaced;
}
