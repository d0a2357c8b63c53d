/*
 * Builds the message texts of the engine's exceptions. The static Describe functions run before
 * the base class is constructed, so what() holds the code and its description from the start.
 * SourceUnitName shortens a source path for the file field.
 */
#include "Engine/EngineError.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::string SourceUnitName(const char* sourcePath)
{
    std::string path = sourcePath ? sourcePath : "";
    std::replace(path.begin(), path.end(), '/', '\\');
    // The added backslash lets a path that begins with "Source" match, and shifts positions by
    // one, so the result is the index of the S in path. The last such folder wins.
    const std::size_t source = ("\\" + path).rfind("\\Source\\");
    const std::size_t nameStart = path.find_last_of('\\') + 1;  // 0 without a folder
    const std::size_t start = source == std::string::npos ? nameStart : source;
    // Searched from the file name on, so dots in folder names do not cut the path.
    const std::size_t dot = path.find('.', nameStart);
    return ".\\" + path.substr(start, (dot == std::string::npos ? path.size() : dot) - start);
}

engine_error::engine_error(const char* sourceFile, int sourceLine, const std::string& message)
    : std::runtime_error(message), file(sourceFile ? sourceFile : ""), line(sourceLine)
{
}

std::string com_error::Describe(HRESULT code, const std::string& text)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    const char* system = Platform::ResultCodeSystemText(code);
    return text + " (HRESULT 0x" + hex + ")\n" + (system ? system : Platform::ResultCodeName(code));
}

com_error::com_error(const char* sourceFile, int sourceLine, HRESULT code, const std::string& text)
    : engine_error(sourceFile, sourceLine, Describe(code, text)), result(code)
{
}

std::string win32_error::Describe(int code, const std::string& text)
{
    std::string message = text + " (Win32 Error " + std::to_string(code) + ")";
    // Code 2 adds "No such file or directory"; zero, negative and unknown codes add nothing after
    // the number.
    if (const char* system = code > 0 ? strerrordesc_np(code) : nullptr)
        message += std::string("\n") + system;
    return message;
}

win32_error::win32_error(const char* sourceFile, int sourceLine, int code, const std::string& text)
    : engine_error(sourceFile, sourceLine, Describe(code, text))
{
}

xml_error::xml_error(const char* sourceFile, int sourceLine, const std::string& xmlFile, int, const std::string& parserText)
    : engine_error(sourceFile, sourceLine, xmlFile + ": " + parserText)
{
}
