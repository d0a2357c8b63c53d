#pragma once
// The run's log: "LOG.TXT" in the working folder, emptied at start, plus the debugger output.

#include <cstdio>

class cLogStream;

// The arguments exist for the call sites; the log does not record them.
cLogStream& GetLogStream(const char* file, int line, int level);

// Formats into a 1024-character buffer and writes the text in one piece; a message that needs more
// than 1023 characters is dropped. The format carries its own line end.
void LogPrintf(cLogStream& stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Closes the log file; later messages go to the debugger output only.
void CloseLog();

// Re-opens (and empties) the log at another path; for tests that must not write into the working folder.
void ReopenLogForTest(const char* path);

enum eLogLevel { LOG_INFO = 0, LOG_ERROR = 2 };

#define ENGINE_LOG(level, ...) LogPrintf(GetLogStream(__FILE__, __LINE__, (level)), __VA_ARGS__)
#define LOG_INFO_F(...) ENGINE_LOG(LOG_INFO, __VA_ARGS__)
#define LOG_ERROR_F(...) ENGINE_LOG(LOG_ERROR, __VA_ARGS__)
