/*
 * Exercises percent encoding, query building and the worker behind a request, using a score server
 * that each test tells how to answer. A request is given its URL and parameters, started, and then
 * polled until it leaves WORKER_RUNNING; only then are its status and reply checked. Several tests
 * count live workers to pin down ownership: a worker stays while its request holds it, and ends by
 * itself once the request is destroyed or started again.
 */
#include "kvhiscore/HttpRequest.h"
#include "kvhiscore/ScoreServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

// Reads the status once more after the wait, so a wait that gave up shows as WORKER_RUNNING in the
// caller's check.
int WaitForEnd(const THttpRequest& request)
{
    WaitUntil([&] { return request.GetStatus() != WORKER_RUNNING; });
    return request.GetStatus();
}

class HttpWorkerTest : public ::testing::Test
{
protected:
    // Every worker frees itself once abandoned; none is left behind by a test.
    void TearDown() override { EXPECT_TRUE(WaitUntil([] { return THttpWorker::LiveCount() == 0; })); }

    // The order matters: SetUrl begins a fresh URL, so the parameter has to follow it and Start
    // comes last. Dropping the returned pointer abandons the worker, which TearDown relies on.
    std::unique_ptr<THttpRequest> StartRequest(const std::string& url, const char* outputFile = nullptr)
    {
        auto request = std::make_unique<THttpRequest>();
        request->SetUrl(url.c_str(), outputFile);
        request->AddParameter("q", "1");
        request->Start(HTTP_FLAG_NO_CACHE_WRITE);
        return request;
    }

    TScoreServer server;
};

} // namespace

TEST(HttpRequest, PercentEncodesAllButLettersDigitsAndSixMarks)
{
    // Bytes outside the allowed set become "%" and two upper-case digits, so 0x01 keeps its
    // leading zero as "%01". An unencoded "/" or "=" is intended.
    const struct {
        const char* value;
        const char* encoded;
    } cases[] = {
        {"AZaz09-._~/=", "AZaz09-._~/="},
        {"a+b", "a%2Bb"},
        {"two words", "two%20words"},
        {"&?#%", "%26%3F%23%25"},
        {"\xe9\x01", "%E9%01"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(PercentEncode(c.value).c_str(), c.encoded) << c.value;
}

TEST(HttpRequest, BuildsTheQueryParameterByParameter)
{
    THttpRequest request;
    request.SetUrl("http://127.0.0.1/hiscore", nullptr);
    EXPECT_STREQ(request.GetUrl(), "http://127.0.0.1/hiscore");
    request.AddParameter("lang", "en");
    request.AddParameter("name", "A B+C");
    request.AddIntParameter("numScores", -500);
    EXPECT_STREQ(request.GetUrl(), "http://127.0.0.1/hiscore?lang=en&name=A%20B%2BC&numScores=-500");
    // A new URL drops the old query, so the next parameter is introduced by "?" again and not by
    // "&".
    request.SetUrl("http://127.0.0.1/other", nullptr);
    request.AddParameter("a", "b");
    EXPECT_STREQ(request.GetUrl(), "http://127.0.0.1/other?a=b");
}

TEST(HttpRequest, WithoutAWorkerReportsANetworkError)
{
    // A request that was never started must not look like a running one, or a polling caller would
    // wait for nothing.
    THttpRequest request;
    EXPECT_EQ(request.GetStatus(), WORKER_NETWORK_ERROR);
    EXPECT_EQ(request.GetReply(), nullptr);
}

TEST_F(HttpWorkerTest, ReadsTheWholeReplyIntoMemory)
{
    std::string body;
    // Numbers the rows so that a lost, repeated or reordered piece of the long body breaks the
    // comparison.
    for (int i = 0; body.size() < 200000; ++i)
        body += "<row rank=\"" + std::to_string(i) + "\" />\n";
    server.Reply(body);
    auto request = StartRequest(server.Address());
    EXPECT_EQ(request->GetReply(), nullptr);
    ASSERT_EQ(WaitForEnd(*request), WORKER_DONE);
    EXPECT_EQ(std::string(request->GetReply()), body);
    EXPECT_EQ(server.Requests(), std::vector<std::string>({"/hiscore?q=1"}));
    EXPECT_EQ(server.Agents(), std::vector<std::string>({"kvlib"}));
}

TEST_F(HttpWorkerTest, AnEmptyReplyIsDone)
{
    server.Reply("");
    auto request = StartRequest(server.Address());
    ASSERT_EQ(WaitForEnd(*request), WORKER_DONE);
    // An empty reply is an empty string; null is kept for having no reply.
    EXPECT_STREQ(request->GetReply(), "");
}

TEST_F(HttpWorkerTest, WritesTheReplyToTheOutputFile)
{
    TTempFolder folder;
    const std::string path = folder.Path() + "/reply.xml";
    server.Reply("<hiscore />");
    auto request = StartRequest(server.Address(), path.c_str());
    ASSERT_EQ(WaitForEnd(*request), WORKER_DONE);
    EXPECT_EQ(ReadFile(path), "<hiscore />");
}

TEST_F(HttpWorkerTest, TransferFailuresEndInTheirStatus)
{
    TTempFolder folder;
    // The "missing" folder is never created, so the output file cannot be opened even though the
    // server answers properly. That gives a status of its own, apart from the network errors.
    const std::string unwritable = folder.Path() + "/missing/reply.xml";
    const struct {
        const char* mode;
        bool reachable;
        const char* outputFile;
        int status;
    } cases[] = {
        {"truncate", true, nullptr, WORKER_NETWORK_ERROR},
        {"endless", true, nullptr, WORKER_NETWORK_ERROR},
        {"reply", false, nullptr, WORKER_NETWORK_ERROR},
        {"reply", true, unwritable.c_str(), WORKER_FILE_ERROR},
    };
    for (const auto& c : cases) {
        server.Reply("<hiscore><scores /></hiscore>", c.mode);
        auto request = StartRequest(c.reachable ? server.Address() : UnreachableAddress(), c.outputFile);
        EXPECT_EQ(WaitForEnd(*request), c.status) << c.mode;
        EXPECT_EQ(request->GetReply(), nullptr) << c.mode;
    }
}

TEST_F(HttpWorkerTest, OnlyFetchesHttp)
{
    TTempFolder folder;
    WriteFile(folder.Path() + "/local.xml", "<hiscore />");
    auto request = StartRequest("file://" + folder.Path() + "/local.xml");
    EXPECT_EQ(WaitForEnd(*request), WORKER_NETWORK_ERROR);
}

TEST_F(HttpWorkerTest, AReplacedRequestIsAbandonedAndOnlyTheNewOneReports)
{
    server.Reply("first", "stall");
    THttpRequest request;
    request.SetUrl(server.Address("/first").c_str(), nullptr);
    request.Start(HTTP_FLAG_NO_CACHE_WRITE);
    // The first request must have reached the server before the reply is switched, or it could be
    // answered with "second".
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(request.GetStatus(), WORKER_RUNNING);

    server.Reply("second");
    request.SetUrl(server.Address("/second").c_str(), nullptr);
    request.Start(HTTP_FLAG_NO_CACHE_WRITE);
    ASSERT_EQ(WaitForEnd(request), WORKER_DONE);
    EXPECT_STREQ(request.GetReply(), "second");
    // The abandoned worker goes away, while the finished one is still held by the request.
    EXPECT_TRUE(WaitUntil([] { return THttpWorker::LiveCount() == 1; }));
}

TEST_F(HttpWorkerTest, AWorkerOutlivesItsDestroyedOwnerAndEndsOnItsOwn)
{
    server.Reply("", "stall");
    auto request = StartRequest(server.Address());
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(THttpWorker::LiveCount(), 1);
    // The server is still stalling, so the worker has to end without getting a reply.
    request.reset();
    EXPECT_TRUE(WaitUntil([] { return THttpWorker::LiveCount() == 0; }));
}

TEST_F(HttpWorkerTest, AFinishedWorkerWaitsForItsOwner)
{
    server.Reply("done");
    auto request = StartRequest(server.Address());
    ASSERT_EQ(WaitForEnd(*request), WORKER_DONE);
    // Leaves time for a worker that wrongly freed itself to disappear before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(THttpWorker::LiveCount(), 1);
    EXPECT_STREQ(request->GetReply(), "done");
}
