#pragma once

#include "kvhiscore/RefString.h"

#include <atomic>
#include <cstddef>
#include <cstdio>

enum HttpWorkerStatus
{
    WORKER_RUNNING = 0,
    WORKER_DONE = 1,
    WORKER_NETWORK_ERROR = 2,
    WORKER_FILE_ERROR = 3,
};

// Start flag: the reply is not written to a cache. Our transport keeps no cache, so every
// request behaves so; the flag stays part of the interface for its callers.
const int HTTP_FLAG_NO_CACHE_WRITE = 1;

// Every byte of a query value but letters, digits and "-._~/=" as "%" and two upper-case
// hexadecimal digits.
TRefString PercentEncode(const char* value);

// One HTTP GET on a thread of its own. The owner polls the status and, once it is
// WORKER_DONE, reads the reply; the status is published after the reply is complete. The
// owner never frees a worker: it abandons it, and the worker frees itself once it has
// seen that.
class THttpWorker
{
public:
    // Workers that have not freed themselves yet.
    static int LiveCount();

    // Creates the worker and starts its thread; null when no thread could be started.
    static THttpWorker* Start(const char* url, const char* outputFile);

    int GetStatus() const { return m_status.load(std::memory_order_acquire); }
    // The reply text once the status is WORKER_DONE, else null.
    const char* GetReply() const;
    // After this call the owner must not touch the worker again.
    void Abandon() { m_abandoned.store(true, std::memory_order_release); }

private:
    THttpWorker(const char* url, const char* outputFile);
    ~THttpWorker();

    void Run();
    int Transfer();
    bool Receive(const char* bytes, size_t count);
    static size_t WriteReceived(char* bytes, size_t size, size_t count, void* worker);
    bool IsAbandoned() const { return m_abandoned.load(std::memory_order_acquire); }

    TRefString m_url;
    TRefString m_outputFile;
    std::FILE* m_file = nullptr;
    size_t m_received = 0;
    bool m_writeFailed = false;
    TRefString m_reply;
    std::atomic<bool> m_abandoned{false};
    std::atomic<int> m_status{WORKER_RUNNING};
};

// Builds a request URL with its query and runs it on a worker; one request at a time.
class THttpRequest
{
public:
    THttpRequest() = default;
    virtual ~THttpRequest();
    THttpRequest(const THttpRequest&) = delete;
    THttpRequest& operator=(const THttpRequest&) = delete;

    // Starts a new URL; the reply goes to the output file when one is named. A running
    // request is abandoned.
    void SetUrl(const char* url, const char* outputFile);
    void AddParameter(const char* name, const char* value);
    void AddIntParameter(const char* name, int value);
    // Abandons the running request and starts the URL built so far.
    void Start(int flags);

    const char* GetUrl() const { return m_url.c_str(); }
    int GetStatus() const;
    const char* GetReply() const;

private:
    void AbandonWorker();

    TRefString m_url;
    TRefString m_outputFile;
    bool m_firstParameter = true;
    THttpWorker* m_worker = nullptr;
};
