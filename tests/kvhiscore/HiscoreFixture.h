#pragma once

#include "kvhiscore/Blowfish.h"
#include "kvhiscore/KvHiscores.h"
#include "kvhiscore/ScoreServerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The game's key as the score server shares it: 56 base64 characters, 42 key bytes.
extern const char kTestKey[];
extern const char kTestGame[];
extern const char kTestVersion[];

// Keeps each test's local files in a folder of its own: the user's data folder and the
// library's folder (where "hiscoreserver.txt" is read) both point into it.
class HiscoreTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TKvHiscores> NewHiscores(const char* gameId = kTestGame);
    // Writes "hiscoreserver.txt" beside the library.
    void SetServerOverride(const std::string& text);

    std::string LocalFilePath(const char* gameId = kTestGame) const;
    // The plain document of the local file; empty when it fails its check.
    std::string ReadLocalDocument(const char* gameId = kTestGame) const;
    void WriteLocalDocument(const std::string& document, const char* gameId = kTestGame) const;
    static TBlowfish TestCipher();

    TTempFolder home;
};

// Logs a score for the player into the game mode.
void LogFor(TKvHiscores& hiscores, const char* player, const char* mode, int score, const char* data = "d");

// Polls until the request leaves STATUS_PENDING.
TKvHiscores::EStatus WaitForReply(TKvHiscores& hiscores, std::string* message = nullptr, bool* gotScore = nullptr);

// The values of the guid attributes that hold 32 lower-case hexadecimal digits, in order.
std::vector<std::string> Guids(const std::string& document);
// The document with each of those values replaced by "GUID".
std::string WithoutGuids(const std::string& document);
