/*
 * Runs HTTP GETs with libcurl on detached threads that the owner polls. A request collects a URL
 * with its encoded query and hands it to a worker, whose thread puts the received bytes in memory
 * or a file and then publishes a final status. Two atomics connect the sides: the status goes from
 * worker to owner, the abandoned flag from owner to worker. After publishing, the worker lingers
 * until it is abandoned, because the owner may still be reading its reply, and then deletes
 * itself.
 */
#include "kvhiscore/HttpRequest.h"

#include <curl/curl.h>

#include <chrono>
#include <system_error>
#include <thread>

namespace {

const char kUserAgent[] = "kvlib";
const long kReadChunkSize = 32768;
const long kConnectTimeoutSeconds = 10;
const long kMaximumRedirects = 5;
// A reply beyond this is taken for a broken server, not kept in memory.
const size_t kMaximumReplySize = 4 * 1024 * 1024;
const int kTransferPollMs = 1;
const auto kAbandonPoll = std::chrono::milliseconds(100);

std::atomic<int> sLiveWorkers{0};

// The process-wide transport session, opened on first use and kept until the process ends.
bool OpenSession()
{
    // The initialiser runs once even when several threads arrive together. A failure is remembered
    // too, and later transfers then end in WORKER_NETWORK_ERROR.
    static const bool open = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return open;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/' || c == '=';
}

} // namespace

TRefString PercentEncode(const char* value)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    TRefString encoded;
    for (const char* p = value ? value : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (IsUnreserved(c)) {
            encoded.Append(p, 1);
        } else {
            // The byte '+' (0x2B) becomes "%2B": its high four bits pick '2', its low four 'B'.
            // The unsigned c keeps bytes from 0x80 up from giving a negative index.
            const char escape[3] = {'%', kHexDigits[c >> 4], kHexDigits[c & 0xf]};
            encoded.Append(escape, 3);
        }
    }
    return encoded;
}

int THttpWorker::LiveCount()
{
    return sLiveWorkers.load();
}

THttpWorker* THttpWorker::Start(const char* url, const char* outputFile)
{
    THttpWorker* worker = new THttpWorker(url, outputFile);
    try {
        std::thread([worker] { worker->Run(); }).detach();
    } catch (const std::system_error&) {
        // No thread runs, so nothing else would free the worker; its destructor also takes back
        // the live count.
        delete worker;
        return nullptr;
    }
    return worker;
}

// The texts are copied: the owner's strings are not shared across threads.
THttpWorker::THttpWorker(const char* url, const char* outputFile) : m_url(url), m_outputFile(outputFile)
{
    ++sLiveWorkers;
}

THttpWorker::~THttpWorker()
{
    --sLiveWorkers;
}

const char* THttpWorker::GetReply() const
{
    return GetStatus() == WORKER_DONE ? m_reply.c_str() : nullptr;
}

void THttpWorker::Run()
{
    // The reply is complete before the release store below, so an owner that loads WORKER_DONE
    // also sees all of it. A transfer cut short by abandonment returns WORKER_RUNNING, which is
    // not stored.
    const int status = Transfer();
    if (!IsAbandoned())
        m_status.store(status, std::memory_order_release);
    while (!IsAbandoned())
        std::this_thread::sleep_for(kAbandonPoll);
    delete this;
}

// Returns the final status once the reply is complete and every handle and file is closed.
int THttpWorker::Transfer()
{
    CURL* easy = OpenSession() ? curl_easy_init() : nullptr;
    CURLM* multi = easy ? curl_multi_init() : nullptr;
    if (!multi) {
        // Here easy may be valid or null; curl_easy_cleanup accepts both.
        curl_easy_cleanup(easy);
        return WORKER_NETWORK_ERROR;
    }
    curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaximumRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReadChunkSize);
    // Without this libcurl may use signals for lookup timeouts, and those affect the whole
    // process, not just this thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteReceived);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_multi_add_handle(multi, easy);

    int status = WORKER_RUNNING;
    if (!m_outputFile.IsEmpty()) {
        m_file = std::fopen(m_outputFile.c_str(), "wb");
        if (!m_file)
            status = WORKER_FILE_ERROR;
    }
    while (status == WORKER_RUNNING && !IsAbandoned()) {
        int running = 0;
        // Waits at most 1 ms, so abandonment is noticed soon even when no data arrives.
        curl_multi_wait(multi, nullptr, 0, kTransferPollMs, nullptr);
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            status = WORKER_NETWORK_ERROR;
        } else if (running == 0) {
            int left = 0;
            CURLMsg* message = curl_multi_info_read(multi, &left);
            // CURLE_OK speaks for the transfer alone: an HTTP error page also ends as WORKER_DONE,
            // with that page as the reply.
            const bool completed = message && message->msg == CURLMSG_DONE && message->data.result == CURLE_OK;
            status = completed ? WORKER_DONE : WORKER_NETWORK_ERROR;
        }
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    // fclose writes out buffered bytes, so a full disk may show up here after the transfer itself
    // succeeded.
    if (m_file && std::fclose(m_file) != 0)
        m_writeFailed = true;
    m_file = nullptr;
    // A short fwrite makes curl report a failed transfer, so the network error is replaced by the
    // real cause. WORKER_RUNNING means abandoned and stays.
    if (m_writeFailed && status != WORKER_RUNNING)
        status = WORKER_FILE_ERROR;
    return status;
}

bool THttpWorker::Receive(const char* bytes, size_t count)
{
    if (IsAbandoned())
        return false;
    // Refusing the chunk ends the transfer. m_writeFailed stays false, so an oversized reply is
    // reported as WORKER_NETWORK_ERROR; the limit holds for file output too.
    if (m_received + count > kMaximumReplySize)
        return false;
    if (m_file) {
        if (std::fwrite(bytes, 1, count, m_file) != count) {
            m_writeFailed = true;
            return false;
        }
    } else {
        m_reply.Append(bytes, count);
    }
    m_received += count;
    return true;
}

size_t THttpWorker::WriteReceived(char* bytes, size_t size, size_t count, void* worker)
{
    const size_t total = size * count;
    // curl aborts when the returned count differs from the one it passed, so 0 signals the
    // refusal.
    return static_cast<THttpWorker*>(worker)->Receive(bytes, total) ? total : 0;
}

THttpRequest::~THttpRequest()
{
    AbandonWorker();
}

void THttpRequest::SetUrl(const char* url, const char* outputFile)
{
    OpenSession();
    m_url = url;
    m_outputFile = outputFile;
    m_firstParameter = true;
    // Comes last, so a url or file name that points into the old reply is still readable while it
    // is copied above.
    AbandonWorker();
}

void THttpRequest::AddParameter(const char* name, const char* value)
{
    // After SetUrl, adding "a" with "x y" and then "b" with "1" appends "?a=x%20y&b=1". Names are
    // appended unencoded, so they must already fit a query.
    m_url.Append(m_firstParameter ? "?" : "&");
    m_url.Append(name);
    m_url.Append("=");
    m_url.Append(PercentEncode(value).c_str());
    m_firstParameter = false;
}

void THttpRequest::AddIntParameter(const char* name, int value)
{
    AddParameter(name, TRefString::Format("%d", value).c_str());
}

void THttpRequest::Start(int /*flags: no cache is ever written*/)
{
    AbandonWorker();
    m_worker = THttpWorker::Start(m_url.c_str(), m_outputFile.c_str());
}

// Without a worker, before Start or when its thread could not be created, the request reads as a
// network error, so a polling caller does not wait forever.
int THttpRequest::GetStatus() const
{
    return m_worker ? m_worker->GetStatus() : WORKER_NETWORK_ERROR;
}

const char* THttpRequest::GetReply() const
{
    return m_worker ? m_worker->GetReply() : nullptr;
}

void THttpRequest::AbandonWorker()
{
    if (m_worker)
        m_worker->Abandon();
    m_worker = nullptr;
}
