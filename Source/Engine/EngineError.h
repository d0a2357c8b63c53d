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

#define THROW_ENGINE_ERROR(message) throw engine_error(__FILE__, __LINE__, (message))
