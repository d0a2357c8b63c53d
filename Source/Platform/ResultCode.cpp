#include "Platform/ResultCode.h"

#include <cstdint>

namespace Platform
{
namespace
{
struct sResultCodeEntry
{
    std::uint32_t code;
    const char* name;
    const char* systemText;  // null when the system has no text for it
};

// Extended by the display driver with every code it reports.
const sResultCodeEntry kResultCodes[] = {
    {0x00000000u, "S_OK", nullptr},
    {0x00000001u, "S_FALSE", nullptr},
    {0x80004001u, "E_NOTIMPL", "Not implemented"},
    {0x80004002u, "E_NOINTERFACE", "No such interface supported"},
    {0x80004003u, "E_POINTER", "Invalid pointer"},
    {0x80004005u, "E_FAIL", "Unspecified error"},
    {0x8007000Eu, "E_OUTOFMEMORY", "Not enough storage is available to complete this operation."},
    {0x80070057u, "E_INVALIDARG", "The parameter is incorrect."},
};
}

const char* ResultCodeName(HRESULT hr)
{
    for (const auto& entry : kResultCodes)
        if (entry.code == static_cast<std::uint32_t>(hr))
            return entry.name;
    return "Unknown";
}

const char* ResultCodeSystemText(HRESULT hr)
{
    for (const auto& entry : kResultCodes)
        if (entry.code == static_cast<std::uint32_t>(hr))
            return entry.systemText;
    return nullptr;
}
}
