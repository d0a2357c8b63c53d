#pragma once
// The engine's exceptions: each carries the source file and line of the code that threw.

#include <stdexcept>
#include <string>

#include "Platform/ResultCode.h"

class engine_error : public std::runtime_error
{
public:
    engine_error(const char* file, int line, const std::string& message);
    std::string file;
    int line;
};

// A failed display or COM-style call; the message adds the code in hex and its description.
class com_error : public engine_error
{
public:
    com_error(const char* file, int line, HRESULT result, const std::string& text);
    HRESULT result;
    static std::string Describe(HRESULT result, const std::string& text);
};

// A failed system call; the code (an errno value here) is kept only in the message.
class win32_error : public engine_error
{
public:
    win32_error(const char* file, int line, int code, const std::string& text);
    static std::string Describe(int code, const std::string& text);
};

// An XML reader failure: "file: parser text". The XML line is accepted but not part of the message.
class xml_error : public engine_error
{
public:
    xml_error(const char* file, int line, const std::string& xmlFile, int xmlLine, const std::string& parserText);
};

// The unit of a source file as the system names it in its error texts: ".\Source\Infrastructure\XMLParser"
// for ".../Source/Infrastructure/XMLParser.cpp", never the build machine's folders. A path without a
// "Source" folder gives its file name without the extension.
std::string SourceUnitName(const char* sourcePath);

#define THROW_ENGINE_ERROR(message) throw engine_error(SourceUnitName(__FILE__).c_str(), __LINE__, (message))
