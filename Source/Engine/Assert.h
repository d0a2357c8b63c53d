#pragma once
// Engine asserts: a failed condition shows the assert box; Retry breaks into the debugger, Ignore goes on,
// Abort ends the process.

// Shows the box; true means the caller should break into the debugger.
bool AssertFailed(const char* file, int line, const char* condition);

// The text of the assert box for the given failure.
const char* FormatAssertText(char* buffer, int size, const char* file, int line, const char* condition);

#define ENGINE_ASSERT(condition)                                       \
    do {                                                               \
        if (!(condition) && AssertFailed(SourceUnitName(__FILE__).c_str(), __LINE__, #condition)) \
            ::Platform::DebugBreak();                                  \
    } while (0)

#include "Engine/EngineError.h"
#include "Platform/DebugOutput.h"
