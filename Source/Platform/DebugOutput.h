#pragma once
// Debugger output and breaks. Output goes to standard error.

namespace Platform
{
void DebugOutput(const char* text);
bool IsDebuggerAttached();
// Breaks into an attached debugger; does nothing without one.
void DebugBreak();
}
