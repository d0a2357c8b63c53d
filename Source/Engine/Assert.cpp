/*
 * Builds the assert text, shows it in a box and turns the answer into what the caller does next:
 * true for Retry, false to go on, and no return at all for Abort.
 */
#include "Engine/Assert.h"

#include "Platform/MessageBox.h"

#include <unistd.h>

#include <cstdio>

const char* FormatAssertText(char* buffer, int size, const char* file, int line, const char* condition)
{
    // A text longer than the buffer is cut and still null-terminated, provided size is at least 1.
    std::snprintf(buffer, static_cast<std::size_t>(size),
                  "Assert Failed!\n\nFile:\t%s\nLine:\t%d\nCode:\tASSERT(%s);\n\n(Press Retry to debug the application)",
                  file, line, condition);
    return buffer;
}

bool AssertFailed(const char* file, int line, const char* condition)
{
    char text[2048];
    FormatAssertText(text, sizeof text, file, line, condition);
    const Platform::MessageBoxAnswer answer = Platform::ShowMessageBox(
        {"Pelorant 2DEngine Library", text, Platform::MessageBoxButtons::AbortRetryIgnore, Platform::MessageBoxIcon::Stop});
    switch (answer) {
    case Platform::MessageBoxAnswer::Retry:
        return true;
    case Platform::MessageBoxAnswer::Abort:
        std::fputs("abnormal program termination\n", stderr);
        // Ends the process at once, without running atexit handlers or static destructors.
        _exit(3);
    default:
        return false;
    }
}
