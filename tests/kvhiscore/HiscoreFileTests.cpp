/*
 * Tests the local score file from its bytes up to the tables read from it. The first tests cover
 * the checksum, the enciphered layout with its check block, the server override and the replacing
 * of files. The others use a fixture: they write a document or log scores, create the score object
 * anew so that it has to read the file, and look at rows or at the saved text. Local scores are
 * read from the table of the current game mode, so the mode must be set before any rows are read.
 */
#include "kvhiscore/HiscoreFile.h"
#include "kvhiscore/HiscoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Holds the parts of a score row that the tests compare. The defaulted comparison lets whole
// tables be checked with one EXPECT_EQ.
struct TRowView
{
    int rank;
    int score;
    std::string name;

    bool operator==(const TRowView&) const = default;
};

// Lets the test library print rows readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TRowView& row)
{
    return out << "{" << row.rank << ", " << row.score << ", " << row.name << "}";
}

// Reads the local table of the current game mode by position. The index is not the rank, as a
// damaged file can hold ranks that don't match the order. Outputs that aren't wanted are passed as
// null with size 0.
std::vector<TRowView> LocalRows(TKvHiscores& hiscores)
{
    std::vector<TRowView> rows;
    for (int i = 0; i < hiscores.GetScoreCount(true); ++i) {
        TRowView row{};
        char name[64] = "";
        EXPECT_TRUE(hiscores.GetScore(true, i, &row.rank, name, sizeof(name), nullptr, &row.score, nullptr, 0));
        row.name = name;
        rows.push_back(row);
    }
    return rows;
}

// A table of the given scores, ranked 1, 2, 3 and so on, as the library writes it.
std::string TableDocument(const char* mode, const std::vector<int>& scores)
{
    std::string document = "<?xml version=\"1.0\"?><score name=\"" + std::string(mode) + "\">\n";
    for (size_t i = 0; i < scores.size(); ++i)
        document += "<row rank=\"" + std::to_string(i + 1) + "\" score=\"" + std::to_string(scores[i]) +
                    "\" submit=\"0\" name=\"p" + std::to_string(i) + "\" />\n";
    return document + "</score>\n";
}

} // namespace

TEST(HiscoreFile, XorFoldsBytesIntoALittleEndianWord)
{
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0xf0};
    EXPECT_EQ(XorFold32(bytes, 0), 0u);
    EXPECT_EQ(XorFold32(bytes, 4), 0x04030201u);
    // The fifth and sixth bytes wrap round to the lowest two: 0x01 ^ 0x05 is 0x04 and 0x02 ^ 0xf0
    // is 0xf2.
    EXPECT_EQ(XorFold32(bytes, 6), 0x0403f204u);
}

TEST(HiscoreFile, GuidsAre32DistinctLowerCaseHexDigits)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = NewGuidString().c_str();
        ASSERT_EQ(guid.size(), 32u);
        EXPECT_EQ(guid.find_first_not_of("0123456789abcdef"), std::string::npos) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(HiscoreFile, IsTheEncipheredDocumentAndItsCheckBlock)
{
    const TBlowfish cipher;
    const char document[] = "<?xml version=\"1.0\"?>";
    const std::vector<unsigned char> file = EncipherHiscoreFile(cipher, document);
    // The document has 21 characters and its closing zero is enciphered too. Two bytes of padding
    // make that 24, and the check block adds 8.
    ASSERT_EQ(file.size(), 24u + 8u);
    const std::vector<unsigned char> body = cipher.DecryptBuffer(file.data(), 24);
    EXPECT_EQ(std::string(body.begin(), body.begin() + 21), document);
    EXPECT_EQ(std::vector<unsigned char>(body.begin() + 21, body.end()), std::vector<unsigned char>({0, 2, 2}));
    const std::vector<unsigned char> check = cipher.DecryptBuffer(file.data() + 24, 8);
    // The checksum covers the enciphered bytes, not the document. Its four bytes are stored lowest
    // first and padded with four bytes of value 4.
    const uint32_t folded = XorFold32(file.data(), 24);
    EXPECT_EQ(check, std::vector<unsigned char>({static_cast<unsigned char>(folded), static_cast<unsigned char>(folded >> 8),
                                                 static_cast<unsigned char>(folded >> 16),
                                                 static_cast<unsigned char>(folded >> 24), 4, 4, 4, 4}));
    TRefString read;
    EXPECT_TRUE(DecipherHiscoreFile(cipher, file, &read));
    EXPECT_STREQ(read.c_str(), document);
}

TEST(HiscoreFile, RefusesShortOrDamagedFiles)
{
    const TBlowfish cipher;
    const std::vector<unsigned char> good = EncipherHiscoreFile(cipher, "<score name=\"m\">");
    std::vector<unsigned char> damagedBody = good;
    // One changed bit in the body no longer matches the checksum, while the next case damages the
    // check block instead.
    damagedBody[3] ^= 0x40;
    std::vector<unsigned char> damagedCheck = good;
    damagedCheck.back() ^= 0x01;
    // These eight bytes are a valid check block with no body in front of it.
    const std::vector<unsigned char> eight(good.end() - 8, good.end());
    for (const auto& file : {damagedBody, damagedCheck, eight, std::vector<unsigned char>()}) {
        TRefString document("unchanged");
        EXPECT_FALSE(DecipherHiscoreFile(cipher, file, &document));
        // A refused file must leave the caller's string as it was.
        EXPECT_STREQ(document.c_str(), "unchanged");
    }
}

TEST(HiscoreFile, ServerOverrideIsTheFirstLineUpTo511Characters)
{
    TTempFolder folder;
    const std::string path = folder.Path() + "/hiscoreserver.txt";
    const std::string longLine(600, 'h');
    const struct {
        std::string text;
        // The address ends at the first line break, without the carriage return, or at the end of
        // the file.
        std::string address;
    } cases[] = {
        {"http://scores.example/hi\r\nsecond line\n", "http://scores.example/hi"},
        {"http://scores.example/hi", "http://scores.example/hi"},
        {longLine + "\n", longLine.substr(0, 511)},
    };
    for (const auto& c : cases) {
        WriteFile(path, c.text);
        TRefString address("built-in");
        // The folder is passed with its closing slash, and the reader adds the file name itself.
        EXPECT_TRUE(ReadServerOverride((folder.Path() + "/").c_str(), &address));
        EXPECT_EQ(std::string(address.c_str()), c.address);
    }
    std::filesystem::remove(path);
    TRefString address("built-in");
    EXPECT_FALSE(ReadServerOverride((folder.Path() + "/").c_str(), &address));
    EXPECT_STREQ(address.c_str(), "built-in");
}

TEST(HiscoreFile, AFailedReplaceLeavesNoTemporaryFile)
{
    TTempFolder folder;
    const std::string target = folder.Path() + "/hiscore.dat";
    // A file can't replace a folder, so a folder at the target path makes the write fail.
    std::filesystem::create_directory(target);
    EXPECT_FALSE(WriteFileReplacing(target.c_str(), {1, 2, 3}));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    // The one entry is the folder itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    EXPECT_FALSE(WriteFileReplacing((folder.Path() + "/missing/hiscore.dat").c_str(), {1}));
}

TEST_F(HiscoreTest, WritesTheDocumentLineByLine)
{
    auto hiscores = NewHiscores();
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "zarun_classic_easy");
    hiscores->LogScore(10, "2,10,12,99");
    // Remembered on submit; the failed request leaves it to the next save.
    SetServerOverride(UnreachableAddress());
    // A new object is created after the override is written, and it also has to load the score
    // logged by the first one.
    hiscores = NewHiscores();
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "zarun_classic_easy");
    ASSERT_TRUE(hiscores->SubmitScore("bob_account", "", true));
    // Logging a score saves the whole document, and that writes the user remembered above.
    LogFor(*hiscores, "Al", "a_mode", 5, "");
    // User lines come before the tables, and the tables are sorted by name, so "a_mode" comes
    // first although it was logged last. Its row has no gameData because the data was empty. The
    // random ids are replaced by a fixed word to make the text comparable.
    EXPECT_EQ(WithoutGuids(ReadLocalDocument()),
              "<?xml version=\"1.0\"?>"
              "<user player=\"Bob\" name=\"bob_account\" pass=\"\" />\n"
              "<score name=\"a_mode\">\n"
              "<row rank=\"1\" score=\"5\" submit=\"0\" guid=\"GUID\" name=\"Al\" version=\"1.0.31\" />\n"
              "</score>\n"
              "<score name=\"zarun_classic_easy\">\n"
              "<row rank=\"1\" score=\"10\" submit=\"0\" guid=\"GUID\" name=\"Bob\" gameData=\"2,10,12,99\" "
              "version=\"1.0.31\" />\n"
              "</score>\n");
    hiscores = NewHiscores();
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
    // Both buffers start with "x", so an empty password proves that the call wrote to them.
    char account[64] = "x", password[64] = "x";
    ASSERT_TRUE(hiscores->GetRememberedUserInfo(account, sizeof(account), password, sizeof(password)));
    EXPECT_STREQ(account, "bob_account");
    EXPECT_STREQ(password, "");
}

TEST_F(HiscoreTest, TablesSurviveARestart)
{
    {
        auto hiscores = NewHiscores();
        LogFor(*hiscores, "Ann", "m", 300, "a");
        LogFor(*hiscores, "Ben", "m", 100, "b");
        LogFor(*hiscores, "Cid", "other", 7, "c");
    }
    auto hiscores = NewHiscores();
    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "m");
    EXPECT_EQ(LocalRows(*hiscores), std::vector<TRowView>({{1, 300, "Ann"}, {2, 100, "Ben"}}));
    char data[8] = "";
    bool flag = false;
    // Index 1 is the second row, Ben's. The name and the numbers are skipped by passing null.
    ASSERT_TRUE(hiscores->GetScore(true, 1, nullptr, nullptr, 0, &flag, nullptr, data, sizeof(data)));
    EXPECT_STREQ(data, "b");
    EXPECT_TRUE(flag);
    hiscores->ClearScores();
    EXPECT_EQ(hiscores->GetScoreCount(true), 0);
    // A third object shows that clearing reached the file and touched only the current mode.
    hiscores = NewHiscores();
    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "m");
    EXPECT_EQ(hiscores->GetScoreCount(true), 0);
    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "other");
    EXPECT_EQ(LocalRows(*hiscores), std::vector<TRowView>({{1, 7, "Cid"}}));
}

TEST_F(HiscoreTest, NewScoresAreRankedIntoTheTable)
{
    const struct {
        int score;
        // A tie goes below the row already there, so the new 100 gets rank 4. A score of 250 takes
        // rank 2 and moves the two rows below it down by one, and even a score of 0 is entered.
        std::vector<TRowView> rows;
    } cases[] = {
        {100, {{1, 300, "p0"}, {2, 200, "p1"}, {3, 100, "p2"}, {4, 100, "new"}}},
        {250, {{1, 300, "p0"}, {2, 250, "new"}, {3, 200, "p1"}, {4, 100, "p2"}}},
        {400, {{1, 400, "new"}, {2, 300, "p0"}, {3, 200, "p1"}, {4, 100, "p2"}}},
        {0, {{1, 300, "p0"}, {2, 200, "p1"}, {3, 100, "p2"}, {4, 0, "new"}}},
    };
    for (const auto& c : cases) {
        // Each case starts from a freshly written file, or the scores logged by earlier cases
        // would pile up.
        WriteLocalDocument(TableDocument("m", {300, 200, 100}));
        auto hiscores = NewHiscores();
        LogFor(*hiscores, "new", "m", c.score);
        EXPECT_EQ(LocalRows(*hiscores), c.rows) << c.score;
    }
}

TEST_F(HiscoreTest, AFullTableKeeps500Rows)
{
    std::vector<int> scores;
    // The scores run from 1000 down to 501, so the player at index i has 1000 - i points.
    for (int i = 0; i < 500; ++i)
        scores.push_back(1000 - i);
    WriteLocalDocument(TableDocument("m", scores));
    auto hiscores = NewHiscores();
    // The table is already in memory, so a file found later must come from the save after logging.
    std::filesystem::remove(LocalFilePath());
    // 501 ties with the last row and ranks below it, at 501, which is outside the table. The row
    // for p499 therefore stays.
    LogFor(*hiscores, "low", "m", 501);
    std::vector<TRowView> rows = LocalRows(*hiscores);
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.back(), (TRowView{500, 501, "p499"}));
    EXPECT_TRUE(std::filesystem::exists(LocalFilePath())) << "saved even when nothing changed";

    LogFor(*hiscores, "high", "m", 2000);
    rows = LocalRows(*hiscores);
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.front(), (TRowView{1, 2000, "high"}));
    EXPECT_EQ(rows[1], (TRowView{2, 1000, "p0"}));
    // The new first row pushes p499 out and moves p498, with its 502 points, to rank 500.
    EXPECT_EQ(rows.back(), (TRowView{500, 502, "p498"}));
}

TEST_F(HiscoreTest, ReadsTablesWithRowsAndTheLastOfEachName)
{
    // A later table with the same name replaces the earlier one, and the names of the tags don't
    // matter. Text that isn't a number reads as 0, a score that is too large becomes the highest
    // int, and a missing name reads as empty.
    WriteLocalDocument("<?xml version=\"1.0\"?>"
                       "<score name=\"empty\">\n</score>\n"
                       "<score name=\"m\">\n<row rank=\"1\" score=\"5\" submit=\"0\" name=\"old\" />\n</score>\n"
                       "<table name=\"m\">\n<entry rank=\"7\" score=\"9\" submit=\"2\" name=\"Bob\" />\n"
                       "<row rank=\"x\" score=\"99999999999\" submit=\"-1\" />\n</table>\n");
    auto hiscores = NewHiscores();
    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "empty");
    EXPECT_EQ(hiscores->GetScoreCount(true), 0);
    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "m");
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
    EXPECT_EQ(LocalRows(*hiscores), std::vector<TRowView>({{7, 9, "Bob"}, {0, 2147483647, ""}}));
    EXPECT_FALSE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, nullptr, nullptr, nullptr, 0))
        << "submit=\"2\" marks the row as submitted";
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "");
    // The number of local rows doesn't depend on the player name.
    EXPECT_EQ(hiscores->GetScoreCount(true), 2);
}

TEST_F(HiscoreTest, StoredRanksAreHeldWithinTheTable)
{
    WriteLocalDocument("<?xml version=\"1.0\"?><score name=\"m\">\n"
                       "<row rank=\"4444444444\" score=\"100\" submit=\"0\" name=\"far\" />\n"
                       "<row rank=\"-3\" score=\"50\" submit=\"0\" name=\"below\" />\n</score>\n");
    auto hiscores = NewHiscores();
    LogFor(*hiscores, "new", "m", 200);
    // The huge rank is cut to 500 and -3 is raised to 0 on loading. The new score takes over rank
    // 500 from the row it displaces, and both rows below it move on by one, to 501 and 1.
    EXPECT_EQ(LocalRows(*hiscores), std::vector<TRowView>({{500, 200, "new"}, {501, 100, "far"}, {1, 50, "below"}}));
}

TEST_F(HiscoreTest, OnlyUserLinesGiveRememberedUsers)
{
    WriteLocalDocument("<?xml version=\"1.0\"?>"
                       "<user player=\"Ann\" name=\"first\" pass=\"p1\" />\n"
                       "<user player=\"Ann\" name=\"second\" pass=\"p2\" />\n"
                       "<score name=\"m\">\n<row rank=\"1\" score=\"5\" submit=\"0\" name=\"Ann\" />\n</score>\n");
    auto hiscores = NewHiscores();
    char account[64], password[64];
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "");
    // An empty player name matches no user line.
    EXPECT_FALSE(hiscores->GetRememberedUserInfo(account, sizeof(account), password, sizeof(password)));
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Ann");
    ASSERT_TRUE(hiscores->GetRememberedUserInfo(account, sizeof(account), password, sizeof(password)));
    // Two lines for one player leave only the later one. The score row named Ann gives no account.
    EXPECT_STREQ(account, "second");
    EXPECT_STREQ(password, "p2");
    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "m");
    hiscores->ClearScores();
    // A cleared table vanishes from the document, while the user line stays and is written once.
    EXPECT_EQ(ReadLocalDocument(), "<?xml version=\"1.0\"?><user player=\"Ann\" name=\"second\" pass=\"p2\" />\n");
}

TEST_F(HiscoreTest, IgnoresUnusableFilesAndReplacesThemOnSave)
{
    const std::string good = [&] {
        WriteLocalDocument(TableDocument("m", {50}));
        // This returns the raw enciphered bytes, not the document, so that they can be cut and
        // damaged below.
        return ReadFile(LocalFilePath());
    }();
    std::string damaged = good;
    damaged[5] ^= 0x10;
    // The three inputs are a check block alone, a body with one changed bit and plain text that
    // was never enciphered.
    for (const std::string& bytes : {good.substr(good.size() - 8), damaged, std::string("not a score file at all")}) {
        WriteFile(LocalFilePath(), bytes);
        auto hiscores = NewHiscores();
        hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "m");
        EXPECT_EQ(hiscores->GetScoreCount(true), 0);
        LogFor(*hiscores, "Ann", "m", 1);
        // Just the new row is saved: nothing of the unusable file is carried over.
        EXPECT_EQ(WithoutGuids(ReadLocalDocument()),
                  "<?xml version=\"1.0\"?><score name=\"m\">\n<row rank=\"1\" score=\"1\" submit=\"0\" guid=\"GUID\" "
                  "name=\"Ann\" gameData=\"d\" version=\"1.0.31\" />\n</score>\n");
    }
}

TEST_F(HiscoreTest, KeepsEachGamesFileInItsOwnFolder)
{
    LogFor(*NewHiscores("zarun"), "Ann", "m", 1);
    LogFor(*NewHiscores("other"), "Ann", "m", 2);
    LogFor(*NewHiscores(nullptr), "Ann", "m", 3);
    EXPECT_NE(ReadLocalDocument("zarun").find("score=\"1\""), std::string::npos);
    EXPECT_NE(ReadLocalDocument("other").find("score=\"2\""), std::string::npos);
    // Without a game name the file lies directly in the common folder.
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/data/Kelvarin/hiscore.dat"));
}

TEST_F(HiscoreTest, WorksWithoutADataFolder)
{
    unsetenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The value is copied first, because the pointer from getenv may no longer be valid once the
    // variable is unset.
    const std::string homeValue = savedHome ? savedHome : "";
    unsetenv("HOME");
    {
        auto hiscores = NewHiscores();
        LogFor(*hiscores, "Ann", "m", 1);
        // With neither variable set there is no place for a file, yet the score is still held in
        // memory.
        EXPECT_EQ(hiscores->GetScoreCount(true), 1);
    }
    // The environment belongs to the whole process, so HOME is put back for the tests that follow,
    // but only if it was set before.
    if (savedHome)
        setenv("HOME", homeValue.c_str(), 1);
}
