/*
 * Tests the score object from outside: the requests it sends, how replies become categories,
 * scores and messages, and what it keeps in its local file. Server tests set a canned reply, start
 * a request and poll until it is no longer pending, then look at the request line, the object or
 * the saved document. An object follows one request at a time, and a new request replaces the one
 * before. Rows logged locally are what a submit sends, and they stay eligible until the server
 * accepts one. The last tests need no server and cover buffer limits, encryption and the
 * remembered user.
 */
#include "kvhiscore/HiscoreFixture.h"
#include "kvhiscore/HttpRequest.h"
#include "kvhiscore/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kConnectMessage[] = "Unable to connect to server. Please try again later.";
const char kNoCategoriesMessage[] = "Score request failed because no category information has been received yet";
// The two tables sit in differently named elements, so finding them cannot depend on the element
// name. The space in the second id shows up as "%20" when a scores request carries it.
const char kCategoriesReply[] = "<?xml version=\"1.0\"?><hiscore><tables>"
                                "<table table=\"t_easy\" name=\"Zarun Easy\" />"
                                "<other table=\"t hard\" name=\"Zarun Hard\" />"
                                "</tables></hiscore>";

// Undoes the encoding of a query value. A "+" is copied as it stands and not turned into a space,
// because the library sends spaces as "%20".
std::string PercentDecode(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must be present: for "%2B" at index 0, 0 + 2 < 3 holds. A cut-off "%2" at
        // the end is copied as plain text.
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Puts a score object for Bob in front of a local server. The helpers run one request to its end
// each, so a test can state a reply and check the outcome on a single line.
class ServerTest : public HiscoreTest
{
protected:
    void SetUp() override
    {
        HiscoreTest::SetUp();
        // Written before the object is created, so the address is in place whenever the library
        // reads it. The newline stands for a file saved by an editor and must not end up in the
        // URL.
        SetServerOverride(server.Address() + "\n");
        hiscores = NewHiscores();
        hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
        hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "zarun_classic_easy");
    }

    void TearDown() override
    {
        // The object has to go first: a finished worker lives as long as its owner, so the base
        // class would otherwise wait in vain for the count to reach zero.
        hiscores.reset();
        HiscoreTest::TearDown();
    }

    TKvHiscores::EStatus Categories(const std::string& reply, std::string* message = nullptr)
    {
        // The reply is set before the request starts, since the worker may reach the server at
        // once.
        server.Reply(reply);
        hiscores->RequestCategoryInformation();
        return WaitForReply(*hiscores, message);
    }

    // A category is an index into the list from the last categories reply; -1 asks for scores
    // without naming a table.
    TKvHiscores::EStatus Scores(const std::string& reply, int category = -1, std::string* message = nullptr)
    {
        server.Reply(reply);
        hiscores->RequestScores(category);
        return WaitForReply(*hiscores, message);
    }

    TKvHiscores::EStatus Submit(const std::string& reply, const char* name, const char* password, bool remember,
                                std::string* message = nullptr, bool* gotScore = nullptr)
    {
        server.Reply(reply);
        // Needs an eligible row of the current player, otherwise nothing is sent and the status
        // belongs to an earlier request. EXPECT is used because ASSERT cannot return from a
        // function that has a result.
        EXPECT_TRUE(hiscores->SubmitScore(name, password, remember));
        return WaitForReply(*hiscores, message, gotScore);
    }

    std::string LastRequest() const
    {
        const std::vector<std::string> requests = server.Requests();
        return requests.empty() ? std::string() : requests.back();
    }

    // The document of the last submit, deciphered.
    std::string LastSubmittedDocument() const
    {
        const std::string request = LastRequest();
        // "&score=" is 7 characters long. Everything behind it is taken as the document, so score
        // has to stay the last parameter of a submit.
        const std::string text = PercentDecode(request.substr(request.find("&score=") + 7));
        std::vector<unsigned char> bytes(Base64DecodedLength(text.size()));
        // The buffer is sized from the text length and then cut to the number of bytes really
        // decoded, so that no surplus bytes reach the cipher.
        bytes.resize(Base64Decode(bytes.data(), text.c_str(), text.size()));
        const std::vector<unsigned char> plain = TestCipher().DecryptBuffer(bytes.data(), bytes.size());
        EXPECT_FALSE(plain.empty());
        // The last plain byte tells how many padding bytes to strip, from 1 to 8. An 18-byte text
        // fills 24 bytes, so its last byte is 6 and 24 - 6 = 18 bytes remain.
        const size_t pad = plain.empty() ? 0 : plain.back();
        EXPECT_TRUE(pad >= 1 && pad <= 8 && pad <= plain.size());
        return std::string(plain.begin(), plain.end() - pad);
    }

    // Declared before the score object, so it is destroyed after it and outlives any request in
    // flight.
    TScoreServer server;
    std::unique_ptr<TKvHiscores> hiscores;
};

} // namespace

TEST_F(ServerTest, CategoriesRequestAndReply)
{
    ASSERT_EQ(Categories(kCategoriesReply), TKvHiscores::STATUS_DONE);
    // The request carries "1.0" as its version, while kTestVersion, "1.0.31", appears only inside
    // submitted documents.
    EXPECT_EQ(LastRequest(), "/hiscore?lang=en&ver=1.0&action=tables&game=zarun");
    ASSERT_EQ(hiscores->GetCategoryCount(), 2);
    char name[64];
    ASSERT_TRUE(hiscores->GetCategoryName(1, name, sizeof(name)));
    EXPECT_STREQ(name, "Zarun Hard");
    // With two categories the valid indexes are 0 and 1, so 2 and -1 are refused, as is a null
    // buffer.
    EXPECT_FALSE(hiscores->GetCategoryName(2, name, sizeof(name)));
    EXPECT_FALSE(hiscores->GetCategoryName(-1, name, sizeof(name)));
    EXPECT_FALSE(hiscores->GetCategoryName(0, nullptr, 10));
    EXPECT_EQ(server.Agents().back(), "kvlib");
}

TEST_F(ServerTest, ScoresRequestCarriesTableAndAccountOnlyWhenKnown)
{
    const std::string base = "/hiscore?lang=de&ver=1.0&action=get&game=zarun&type=zarun_classic_easy";
    hiscores->SetProperty(TKvHiscores::PROPERTY_LANGUAGE, "de");
    // An empty reply fails, but only the request line matters here, so the status is ignored. The
    // request goes out even though no categories are known yet.
    Scores("", -1);
    EXPECT_EQ(LastRequest(), base + "&numScores=500");
    ASSERT_EQ(Categories(kCategoriesReply), TKvHiscores::STATUS_DONE);
    const struct {
        int category;
        const char* table;
    } cases[] = {{-1, ""}, {0, "&table=t_easy"}, {1, "&table=t%20hard"}, {2, ""}, {99, ""}};
    // Indexes outside the two known categories, here -1, 2 and 99, drop the table parameter and do
    // not stop the request.
    for (const auto& c : cases) {
        Scores("", c.category);
        EXPECT_EQ(LastRequest(), base + c.table + "&numScores=500") << c.category;
    }

    LogFor(*hiscores, "Bob", "zarun_classic_easy", 10);
    // A submit makes its account name known to the object, and later scores requests carry it as
    // username.
    Submit("<hiscore />", "bob+account", "secret", false);
    Scores("", 0);
    EXPECT_EQ(LastRequest(), base + "&table=t_easy&numScores=500&username=bob%2Baccount");
    // Setting the player name drops the account, even when the name is the same as before.
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
    Scores("", 0);
    EXPECT_EQ(LastRequest(), base + "&table=t_easy&numScores=500");
}

TEST_F(ServerTest, SubmitSendsTheEncipheredDocument)
{
    // The name in the document is the account passed to SubmitScore. A null or empty name,
    // password, data or game id leaves its whole attribute out, as the second and third cases
    // show; markup characters in values are escaped.
    const struct {
        const char* gameId;
        const char* name;
        const char* password;
        const char* data;
        const char* document;
    } cases[] = {
        {"zarun", "Bob & \"Co\"", "p<w>'", "2,10,12,99",
         "<?xml version=\"1.0\"?><score  guid=\"GUID\" name=\"Bob &amp; &quot;Co&quot;\" "
         "password=\"p&lt;w&gt;&apos;\" type=\"zarun_classic_easy\" game=\"zarun\"  score =\"1234\" "
         "data=\"2,10,12,99\" ver=\"1.0.31\"  />"},
        {"zarun", "Bob", nullptr, "", "<?xml version=\"1.0\"?><score  guid=\"GUID\" name=\"Bob\" "
                                      "type=\"zarun_classic_easy\" game=\"zarun\"  score =\"1234\" ver=\"1.0.31\"  />"},
        {"", nullptr, "", "x", "<?xml version=\"1.0\"?><score  guid=\"GUID\" type=\"zarun_classic_easy\"  "
                               "score =\"1234\" data=\"x\" ver=\"1.0.31\"  />"},
    };
    for (const auto& c : cases) {
        // A fresh object per case is needed because the game id is fixed at construction.
        hiscores = NewHiscores(c.gameId);
        LogFor(*hiscores, "Bob", "zarun_classic_easy", 1234, c.data);
        Submit("<hiscore />", c.name, c.password, false);
        const std::string request = LastRequest();
        EXPECT_EQ(request.substr(0, request.find("&score=")),
                  "/hiscore?lang=en&ver=1.0&game=" + std::string(c.gameId) + "&action=submit");
        const std::string score = request.substr(request.find("&score=") + 7);
        // "/" and "=" pass through percent encoding, while "+" is the one base64 character that
        // has to be encoded.
        EXPECT_EQ(score.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/=%"),
                  std::string::npos)
            << request;
        EXPECT_EQ(request.find('+'), std::string::npos) << "\"+\" travels as %2B";
        // The guid differs from row to row, so it is masked before the comparison.
        EXPECT_EQ(WithoutGuids(LastSubmittedDocument()), c.document);
    }
}

TEST_F(ServerTest, SubmitNeedsAnEligibleRow)
{
    EXPECT_FALSE(hiscores->SubmitScore("Bob", nullptr, false));
    // Ann's row does not count for Bob, so the second submit is refused just like the first one,
    // which had no rows at all. Neither refusal contacts the server.
    LogFor(*hiscores, "Ann", "zarun_classic_easy", 10);
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
    EXPECT_FALSE(hiscores->SubmitScore("Bob", nullptr, false));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ServerTest, AcceptedSubmitMarksThePlayersRowsAndSaves)
{
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 300);
    LogFor(*hiscores, "Ann", "zarun_classic_easy", 200);
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 100);
    int score = 0, rank = 0;
    char data[16] = "";
    ASSERT_TRUE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, &score, &rank, data, sizeof(data)));
    EXPECT_EQ(score, 300);
    EXPECT_EQ(rank, 1);
    EXPECT_STREQ(data, "d");

    const struct {
        const char* reply;
        bool gotScore;
    } cases[] = {
        {"<hiscore><score rank=\"3\" /></hiscore>", true},
        {"<hiscore><accepted /></hiscore>", false},
    };
    // Both replies are accepted and mark Bob's rows as submitted. They differ only in gotScore,
    // which is true when the reply holds a score element.
    for (const auto& c : cases) {
        // The round before used up every eligible row of Bob's, so each round logs a new one to
        // have something to submit.
        LogFor(*hiscores, "Bob", "zarun_classic_easy", 50);
        // Starts as the opposite of the expected value, so the check fails unless the call really
        // writes it.
        bool gotScore = !c.gotScore;
        ASSERT_EQ(Submit(c.reply, "Bob", nullptr, false, nullptr, &gotScore), TKvHiscores::STATUS_DONE);
        EXPECT_EQ(gotScore, c.gotScore) << c.reply;
        EXPECT_FALSE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, nullptr, nullptr, nullptr, 0));
        std::istringstream document(ReadLocalDocument());
        // Relies on the saved document having one row per line. All of Bob's rows must be marked,
        // including those that were not his best, and Ann's must not be.
        for (std::string line; std::getline(document, line);) {
            const bool bob = line.find("name=\"Bob\"") != std::string::npos;
            const bool ann = line.find("name=\"Ann\"") != std::string::npos;
            if (bob || ann) {
                EXPECT_NE(line.find(bob ? "submit=\"1\"" : "submit=\"0\""), std::string::npos) << line;
            }
        }
    }
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Ann");
    EXPECT_TRUE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, &score, nullptr, nullptr, 0));
    EXPECT_EQ(score, 200);
}

TEST_F(ServerTest, ASubmitOutlivesItsTableBeingClearedOrReplaced)
{
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 100);
    // Holds the first submit open while its row is cleared from the table and replaced, so that
    // submit must not depend on the row still being there.
    server.Reply("<hiscore />", "stall");
    ASSERT_TRUE(hiscores->SubmitScore("Bob", nullptr, false));
    // Makes sure the first request has met the stalling server; the second Reply call would
    // otherwise answer it.
    ASSERT_TRUE(server.WaitForRequests(1));
    hiscores->LogScore(200, "later");
    hiscores->ClearScores();
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 300);
    server.Reply("<hiscore />");
    ASSERT_TRUE(hiscores->SubmitScore("Bob", nullptr, false));
    ASSERT_EQ(WaitForReply(*hiscores), TKvHiscores::STATUS_DONE);
    // Only the 300 row is left after the clear, and the second submit was accepted, so nothing
    // remains eligible.
    EXPECT_FALSE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, nullptr, nullptr, nullptr, 0));
}

TEST_F(ServerTest, RemembersTheAccountOnlyWhenAsked)
{
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 100);
    char account[64], password[64];
    ASSERT_EQ(Submit("<hiscore />", "acct", "pw", true), TKvHiscores::STATUS_DONE);
    ASSERT_TRUE(hiscores->GetRememberedUserInfo(account, sizeof(account), password, sizeof(password)));
    EXPECT_STREQ(account, "acct");
    EXPECT_STREQ(password, "pw");
    // A new object shows that the user was saved to disk. Setting the player is enough to find it
    // again, as the game mode is set only further down.
    hiscores = NewHiscores();
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
    ASSERT_TRUE(hiscores->GetRememberedUserInfo(nullptr, 0, password, sizeof(password)));
    EXPECT_STREQ(password, "pw");

    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "zarun_classic_easy");
    // The earlier row is already submitted, so another is needed before SubmitScore can start.
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 100);
    // Submitting without the remember flag also erases the user stored by the earlier submit.
    ASSERT_EQ(Submit("<hiscore />", "acct", "pw", false), TKvHiscores::STATUS_DONE);
    EXPECT_FALSE(hiscores->GetRememberedUserInfo(account, sizeof(account), password, sizeof(password)));
}

TEST_F(ServerTest, AnInvalidLoginForgetsTheRememberedUser)
{
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 100);
    std::string message;
    ASSERT_EQ(Submit("<hiscore><message>hiscore.error.invalidUsernameOrPassword</message></hiscore>", "acct", "bad",
                     true, &message),
              TKvHiscores::STATUS_FAILED);
    EXPECT_EQ(message, "hiscore.error.invalidUsernameOrPassword");
    // The user was to be remembered, but this particular message removes it again. With null
    // buffers the call only tells whether a user is stored.
    EXPECT_FALSE(hiscores->GetRememberedUserInfo(nullptr, 0, nullptr, 0));
    EXPECT_TRUE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, nullptr, nullptr, nullptr, 0))
        << "the row stays eligible";
}

TEST_F(ServerTest, FailedRepliesGiveTheirMessages)
{
    // Each failing reply is paired with the text the player gets. A message from the server is
    // passed on, except that the missing type parameter is reworded and a scores request without
    // categories always gives its own message. Protocol errors and replies of the wrong shape give
    // the connect message.
    const struct {
        const char* kind;
        const char* reply;
        bool categoriesFirst;
        const char* message;
    } cases[] = {
        {"tables", "<hiscore><message>Server is resting</message></hiscore>", false, "Server is resting"},
        {"tables", "<hiscore><protocolError>bad</protocolError></hiscore>", false, kConnectMessage},
        {"tables", "<hiscore><scores /></hiscore>", false, kConnectMessage},
        {"tables", "not xml at all", false, kConnectMessage},
        {"tables", "", false, kConnectMessage},
        {"get", "<hiscore><message>Missing required parameter: type</message></hiscore>", true,
         "Score request failed because game mode is not valid"},
        {"get", "<hiscore><tables /></hiscore>", false, kNoCategoriesMessage},
        {"get", "<hiscore><tables /></hiscore>", true, kConnectMessage},
        {"get", "<hiscore><message>Try later</message></hiscore>", true, "Try later"},
        {"get", "<hiscore><message>Try later</message></hiscore>", false, kNoCategoriesMessage},
        {"get", "<hiscore><protocolError /></hiscore>", true, kConnectMessage},
        {"submit", "<hiscore><message>Too slow</message></hiscore>", false, "Too slow"},
        {"submit", "<hiscore><protocolError /></hiscore>", false, kConnectMessage},
        {"submit", "<score />", false, kConnectMessage},
    };
    // Logged once for all cases. Each new object finds the row in the local file, and it is still
    // eligible for the submit cases because none of the replies here is an acceptance.
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 100);
    for (const auto& c : cases) {
        // Starts without categories, so those received in an earlier case cannot change which
        // message is chosen.
        hiscores = NewHiscores();
        hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
        hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "zarun_classic_easy");
        if (c.categoriesFirst) {
            ASSERT_EQ(Categories(kCategoriesReply), TKvHiscores::STATUS_DONE);
        }
        std::string message;
        TKvHiscores::EStatus status;
        if (std::strcmp(c.kind, "tables") == 0)
            status = Categories(c.reply, &message);
        else if (std::strcmp(c.kind, "get") == 0)
            status = Scores(c.reply, 0, &message);
        else
            status = Submit(c.reply, "Bob", nullptr, false, &message);
        EXPECT_EQ(status, TKvHiscores::STATUS_FAILED) << c.kind << " " << c.reply;
        EXPECT_EQ(message, c.message) << c.kind << " " << c.reply;
    }
}

TEST_F(ServerTest, TransportFailuresGiveTheConnectMessage)
{
    server.Reply("<hiscore><tables /></hiscore>", "truncate");
    hiscores->RequestCategoryInformation();
    std::string message;
    EXPECT_EQ(WaitForReply(*hiscores, &message), TKvHiscores::STATUS_FAILED);
    EXPECT_EQ(message, kConnectMessage);

    SetServerOverride(UnreachableAddress());
    hiscores = NewHiscores();
    // No categories are known here either, yet a failed transfer gives the connect message and not
    // the one about categories.
    hiscores->RequestScores(0);
    EXPECT_EQ(WaitForReply(*hiscores, &message), TKvHiscores::STATUS_FAILED);
    EXPECT_EQ(message, kConnectMessage);
}

TEST_F(ServerTest, NoRequestYetHasFailed)
{
    // Room for 7 characters and the terminator, which cuts the connect message to "Unable ". An
    // object that has made no request reports failure, not pending.
    char message[8] = "x";
    EXPECT_EQ(hiscores->GetServerRequestStatus(message, sizeof(message), nullptr), TKvHiscores::STATUS_FAILED);
    EXPECT_STREQ(message, "Unable ");
}

TEST_F(ServerTest, MessagesAreWrittenOnlyOnFailureAndCutToFit)
{
    Categories("<hiscore><message>A rather long message</message></hiscore>");
    const struct {
        int length;
        const char* expected;
    } cases[] = {{1, ""}, {2, "A"}, {7, "A rath"}, {0, "untouched"}, {-3, "untouched"}};
    // The length includes the terminator: 7 leaves 6 characters, "A rath", and 1 leaves an empty
    // string. Zero or a negative length writes nothing. Asking again does not use up the failure.
    for (const auto& c : cases) {
        char buffer[32] = "untouched";
        EXPECT_EQ(hiscores->GetServerRequestStatus(buffer, c.length, nullptr), TKvHiscores::STATUS_FAILED);
        EXPECT_STREQ(buffer, c.expected) << c.length;
    }
    EXPECT_EQ(hiscores->GetServerRequestStatus(nullptr, 10, nullptr), TKvHiscores::STATUS_FAILED);
    ASSERT_EQ(Categories(kCategoriesReply), TKvHiscores::STATUS_DONE);
    char buffer[32] = "untouched";
    EXPECT_EQ(hiscores->GetServerRequestStatus(buffer, sizeof(buffer), nullptr), TKvHiscores::STATUS_DONE);
    EXPECT_STREQ(buffer, "untouched");
}

TEST_F(ServerTest, ScoresReplyFillsTheGlobalList)
{
    // The rows cover the loose ends of a reply: an element not called "row", missing attributes
    // and a score that is not a number, which reads as 0.
    ASSERT_EQ(Scores("<?xml version=\"1.0\"?><hiscore><scores>"
                     "<row name=\"Ann\" data=\"1,2,3,4\" ver=\"1.0\" guid=\"g1\" anonymous=\"true\" score=\"900\" "
                     "rank=\"1\" />"
                     "<entry name=\"acct\" score=\"800\" rank=\"2\" account=\"true\" />"
                     "<row name=\"Cid\" score=\"junk\" rank=\"3\" account=\"true\" />"
                     "</scores></hiscore>"),
              TKvHiscores::STATUS_DONE);
    ASSERT_EQ(hiscores->GetScoreCount(false), 3);
    int rank = 0, score = 0;
    bool anonymous = false;
    char name[64] = "", data[64] = "";
    ASSERT_TRUE(hiscores->GetScore(false, 0, &rank, name, sizeof(name), &anonymous, &score, data, sizeof(data)));
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(score, 900);
    EXPECT_STREQ(name, "Ann");
    EXPECT_STREQ(data, "1,2,3,4");
    EXPECT_TRUE(anonymous);
    // Reuses the buffers of the first call on purpose, so a field that is left alone still shows
    // Ann's value.
    ASSERT_TRUE(hiscores->GetScore(false, 2, &rank, name, sizeof(name), &anonymous, &score, data, sizeof(data)));
    EXPECT_EQ(score, 0);
    EXPECT_STREQ(name, "Cid");
    EXPECT_STREQ(data, "1,2,3,4") << "an empty text leaves the buffer alone";
    EXPECT_FALSE(anonymous);
    // Ann's 900 is higher but not marked, so the account's 800 is chosen. Cid's row is marked too
    // but comes later.
    ASSERT_TRUE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_GLOBAL, &score, &rank, nullptr, 0));
    EXPECT_EQ(score, 800) << "the first row marked as the account's";
    EXPECT_EQ(rank, 2);

    // An empty list is a valid reply and replaces the three rows of the last one.
    ASSERT_EQ(Scores("<hiscore><scores></scores></hiscore>"), TKvHiscores::STATUS_DONE);
    EXPECT_EQ(hiscores->GetScoreCount(false), 0);
    EXPECT_FALSE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_GLOBAL, &score, &rank, nullptr, 0));
}

TEST_F(ServerTest, GlobalScoreIsFoundByNameAndGuid)
{
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 500);
    LogFor(*hiscores, "Bob", "zarun_classic_easy", 300);
    // The guids come in the order of the saved document: index 0 belongs to the 500 row and index
    // 1 to the 300 row.
    const std::vector<std::string> guid = Guids(ReadLocalDocument());
    ASSERT_EQ(guid.size(), 2u);
    const auto row = [](const char* name, int score, const std::string& id) {
        return "<row name=\"" + std::string(name) + "\" score=\"" + std::to_string(score) + "\" rank=\"" +
               std::to_string(1000 - score) + "\" guid=\"" + id + "\" />";
    };
    // A global row counts only if name, guid and score all match a local row. In the second case
    // Bob's 700 carries the guid of his 500 and is skipped, so the 300 is found. The last case
    // shows that the name is compared with case.
    const struct {
        std::string rows;
        int score;
    } cases[] = {
        {row("Ann", 900, guid[1]) + row("Bob", 300, guid[1]), 300},
        {row("Bob", 700, guid[0]) + row("Bob", 300, guid[1]), 300},
        {row("Bob", 500, "other") + row("Bob", 600, guid[0]), -1},
        {row("bob", 300, guid[1]), -1},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Scores("<hiscore><scores>" + c.rows + "</scores></hiscore>"), TKvHiscores::STATUS_DONE);
        // Set to a value no row has, so it also proves that a failed search leaves the score
        // untouched.
        int score = -1;
        const bool found = hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_GLOBAL, &score, nullptr, nullptr, 0);
        EXPECT_EQ(found, c.score >= 0) << c.rows;
        EXPECT_EQ(score, c.score) << c.rows;
    }

    // The account's name is looked for once it is known.
    Submit("<hiscore />", "acct", "pw", false);
    ASSERT_EQ(Scores("<hiscore><scores>" + row("acct", 500, guid[0]) + "</scores></hiscore>"), TKvHiscores::STATUS_DONE);
    int score = -1;
    EXPECT_TRUE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_GLOBAL, &score, nullptr, nullptr, 0));
    EXPECT_EQ(score, 500);
}

TEST_F(ServerTest, AReplacedRequestReportsOnlyTheNewOne)
{
    server.Reply("<hiscore><tables /></hiscore>", "stall");
    hiscores->RequestCategoryInformation();
    // Without this wait the stalled reply might be replaced before the first request is served.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(hiscores->GetServerRequestStatus(nullptr, 0, nullptr), TKvHiscores::STATUS_PENDING);
    ASSERT_EQ(Scores("<hiscore><scores><row score=\"5\" /></scores></hiscore>"), TKvHiscores::STATUS_DONE);
    EXPECT_EQ(hiscores->GetScoreCount(false), 1);
    // The replaced request must leave nothing behind, so only the scores reply has taken effect.
    EXPECT_EQ(hiscores->GetCategoryCount(), 0);
}

TEST_F(ServerTest, DestroyingTheObjectLeavesTheWorkerToEndOnItsOwn)
{
    server.Reply("", "stall");
    hiscores->RequestCategoryInformation();
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(THttpWorker::LiveCount(), 1);
    hiscores.reset();
    EXPECT_TRUE(WaitUntil([] { return THttpWorker::LiveCount() == 0; }));
}

TEST_F(HiscoreTest, CopiesRowsOnlyIntoRoomyEnoughBuffersThatExist)
{
    auto hiscores = NewHiscores();
    LogFor(*hiscores, "Pharaoh", "m", 42, "2,10,12,1700000000");
    const struct {
        int length;
        const char* name;
    } cases[] = {{1, ""}, {4, "Pha"}, {8, "Pharaoh"}, {64, "Pharaoh"}, {0, "keep"}, {-1, "keep"}};
    // A copy needs room for its terminator: "Pharaoh" has 7 characters, so 8 is the smallest
    // length that holds all of it and 4 gives "Pha". A length of zero or less leaves the buffer as
    // it was, yet the call succeeds.
    for (const auto& c : cases) {
        char name[64] = "keep";
        ASSERT_TRUE(hiscores->GetScore(true, 0, nullptr, name, c.length, nullptr, nullptr, nullptr, 0));
        EXPECT_STREQ(name, c.name) << c.length;
    }
    // Any odd value will do; it must survive the failing calls below, which may not touch their
    // outputs.
    int rank = -7;
    char name[8] = "keep";
    EXPECT_FALSE(hiscores->GetScore(true, 1, &rank, name, sizeof(name), nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(hiscores->GetScore(true, -1, &rank, name, sizeof(name), nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(hiscores->GetScore(false, 0, &rank, name, sizeof(name), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(rank, -7);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(hiscores->GetScoreCount(false), 0);
    // Local rows belong to a game mode, so an unknown mode shows an empty list although a row was
    // logged.
    hiscores->SetProperty(TKvHiscores::PROPERTY_GAME_MODE, "none");
    EXPECT_EQ(hiscores->GetScoreCount(true), 0);
    EXPECT_FALSE(hiscores->GetScore(true, 0, &rank, name, sizeof(name), nullptr, nullptr, nullptr, 0));
}

TEST_F(HiscoreTest, BestScoreSelectors)
{
    auto hiscores = NewHiscores();
    int score = -1;
    EXPECT_FALSE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, &score, nullptr, nullptr, 0));
    LogFor(*hiscores, "Pharaoh", "m", 42, "data");
    char data[3] = "";
    ASSERT_TRUE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_ELIGIBLE, &score, nullptr, data, sizeof(data)));
    EXPECT_EQ(score, 42);
    EXPECT_STREQ(data, "da");
    // 2 is neither of the two selectors, and the global search has no fetched list to look
    // through; both give false.
    EXPECT_FALSE(hiscores->GetUserBestScore(static_cast<TKvHiscores::EUserScore>(2), &score, nullptr, nullptr, 0));
    EXPECT_FALSE(hiscores->GetUserBestScore(TKvHiscores::USER_SCORE_GLOBAL, &score, nullptr, nullptr, 0));
    hiscores->SetProperty(static_cast<TKvHiscores::EProperty>(3), "ignored");
    // Had the unknown property changed the player or the mode, the row might no longer be listed.
    EXPECT_EQ(hiscores->GetScoreCount(true), 1);
}

TEST_F(HiscoreTest, EncryptAndDecryptDataRoundTrip)
{
    auto hiscores = NewHiscores();
    const char data[] = "2,10,12,1700000000";
    const int length = static_cast<int>(std::strlen(data));
    // The 18 bytes are padded to 24, the next multiple of 8, and 24 bytes make 24 / 3 * 4 = 32
    // characters. With a buffer that is too small the call returns the size it needs; success
    // returns 0.
    const int needed = hiscores->EncryptData(data, length, nullptr, 0);
    EXPECT_EQ(needed, 32 + 1) << "24 enciphered bytes as 32 characters and a terminator";
    std::vector<char> text(needed, '#');
    EXPECT_EQ(hiscores->EncryptData(data, length, text.data(), needed - 1), needed);
    EXPECT_EQ(text[0], '#') << "nothing is written into a small buffer";
    ASSERT_EQ(hiscores->EncryptData(data, length, text.data(), needed), 0);
    EXPECT_EQ(std::strlen(text.data()), 32u);

    unsigned char plain[24];
    // The size asked for is that of the padded text, so 23 bytes are refused although the data
    // itself has only 18.
    EXPECT_EQ(hiscores->DecryptData(text.data(), plain, 23), 24);
    ASSERT_EQ(hiscores->DecryptData(text.data(), plain, sizeof(plain)), 0);
    EXPECT_EQ(std::string(plain, plain + length), data);
    // Each of the 6 padding bytes holds the value 6. The caller has to know the true length, or
    // strip the padding itself.
    for (int i = length; i < 24; ++i)
        EXPECT_EQ(plain[i], 24 - length) << "padding is handed back";

    auto other = std::make_unique<TKvHiscores>(kTestGame, "b3RoZXIga2V5", kTestVersion);
    std::vector<char> otherText(needed);
    ASSERT_EQ(other->EncryptData(data, length, otherText.data(), needed), 0);
    EXPECT_STRNE(otherText.data(), text.data()) << "the key matters";
    // Text that cannot be decoded and null both return 0, as success does, so the result alone
    // does not prove that the text was valid.
    EXPECT_EQ(hiscores->DecryptData("not base64!", plain, sizeof(plain)), 0);
    EXPECT_EQ(hiscores->DecryptData(nullptr, plain, sizeof(plain)), 0);
}

TEST_F(HiscoreTest, WithoutAKeyTheCipherStillWorks)
{
    for (const char* key : {static_cast<const char*>(nullptr), "", "not base64"}) {
        TKvHiscores hiscores(nullptr, key, nullptr);
        char text[64];
        ASSERT_EQ(hiscores.EncryptData("abc", 3, text, sizeof(text)), 0);
        // Three bytes and five of padding fill exactly one 8-byte block, so this is the smallest
        // buffer that works.
        unsigned char plain[8];
        ASSERT_EQ(hiscores.DecryptData(text, plain, sizeof(plain)), 0);
        EXPECT_EQ(std::string(plain, plain + 3), "abc");
    }
}

TEST_F(HiscoreTest, SettingThePlayerForgetsTheAccountButNotTheRememberedUser)
{
    // With no server to reach, no reply can confirm or reject the login, so the user must have
    // been stored by SubmitScore itself.
    SetServerOverride(UnreachableAddress());
    auto hiscores = NewHiscores();
    LogFor(*hiscores, "Bob", "m", 1);
    ASSERT_TRUE(hiscores->SubmitScore("acct", "pw", true));
    // The same call that makes scores requests drop the username must leave the stored login in
    // place.
    hiscores->SetProperty(TKvHiscores::PROPERTY_PLAYER_NAME, "Bob");
    char account[16];
    EXPECT_TRUE(hiscores->GetRememberedUserInfo(account, sizeof(account), nullptr, 0));
    EXPECT_STREQ(account, "acct");
}
