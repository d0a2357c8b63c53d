#include "Engine/Log.h"

#include "Platform/DebugOutput.h"

#include <cstdarg>
#include <mutex>

// One stream for the whole run. Writes from the main and the loading thread are serialised so that
// messages never interleave; each message reaches the file before the call returns, so that a crash or a
// kill loses nothing already logged.
class cLogStream
{
public:
    explicit cLogStream(const char* path) { Open(path); }
    ~cLogStream() { Close(); }

    void Open(const char* path)
    {
        std::lock_guard lock(m_mutex);
        if (m_file)
            std::fclose(m_file);
        m_file = std::fopen(path, "w");
    }

    void Close()
    {
        std::lock_guard lock(m_mutex);
        if (m_file)
            std::fclose(m_file);
        m_file = nullptr;
    }

    void Write(const char* text, std::size_t length)
    {
        std::lock_guard lock(m_mutex);
        if (m_file) {
            std::fwrite(text, 1, length, m_file);
            std::fflush(m_file);
        }
        Platform::DebugOutput(text);
    }

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
};

namespace
{
cLogStream& TheLog()
{
    static cLogStream log("LOG.TXT");
    return log;
}

// The log is emptied at start, before the entry point runs.
[[maybe_unused]] const bool g_logOpenedAtStart = (TheLog(), true);
}

cLogStream& GetLogStream(const char*, int, int) { return TheLog(); }

void LogPrintf(cLogStream& stream, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0 || length > 1023)
        return;
    stream.Write(buffer, static_cast<std::size_t>(length));
}

void CloseLog() { TheLog().Close(); }

void ReopenLogForTest(const char* path) { TheLog().Open(path); }
