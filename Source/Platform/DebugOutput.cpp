/*
 * Writes debug text to standard error and breaks into a debugger found through the Linux process
 * status.
 */
#include "Platform/DebugOutput.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace Platform
{
void DebugOutput(const char* text)
{
    if (text)
        std::fputs(text, stderr);
}

bool IsDebuggerAttached()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            int pid = 0;
            // The process id is 0 when nothing traces this process.
            attached = std::sscanf(line + 10, "%d", &pid) == 1 && pid != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

void DebugBreak()
{
    // Without a debugger, SIGTRAP would by default end the process.
    if (IsDebuggerAttached())
        std::raise(SIGTRAP);
}
}
