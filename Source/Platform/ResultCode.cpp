/*
 * Turns numeric result codes into text by a linear search of one constant table. Both lookups
 * share the table and differ in the column they return and in what an unlisted code gives. The
 * returned pointers refer to string literals, so callers must not free them and may keep them
 * while the program runs.
 */
#include "Platform/ResultCode.h"

#include <cstdint>

namespace Platform
{
namespace
{
struct sResultCodeEntry
{
    // Unsigned, so that codes from 0x80000000 up can be listed as written although HRESULT is
    // signed.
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
    {0x81000002u, "DISPLAYERR_NODEVICESREPORTED", nullptr},
    {0x81000003u, "DISPLAYERR_NODEVICESKEPT", nullptr},
    {0x81000004u, "DISPLAYERR_NOCOMPATIBLEDEVICE", nullptr},
    {0x8200000Cu, "DISPLAYERR_STILLREFERENCED", nullptr},
    {0x82000010u, "DISPLAYERR_NOTINSCENE", nullptr},
    {0x82000011u, "DISPLAYERR_ALREADYINSCENE", nullptr},
    {0x88760078u, "DDERR_INVALIDMODE", nullptr},
    {0x88760082u, "DDERR_INVALIDOBJECT", nullptr},
    {0x88760091u, "DDERR_INVALIDPIXELFORMAT", nullptr},
    {0x88760096u, "DDERR_INVALIDRECT", nullptr},
    {0x887600D4u, "DDERR_NOCOOPERATIVELEVELSET", nullptr},
    {0x887600E1u, "DDERR_NOEXCLUSIVEMODE", nullptr},
    {0x887600FFu, "DDERR_NOTFOUND", nullptr},
    {0x8876017Cu, "DDERR_OUTOFVIDEOMEMORY", nullptr},
    {0x887601AEu, "DDERR_SURFACEBUSY", nullptr},
    {0x887601C2u, "DDERR_SURFACELOST", nullptr},
    {0x8876021Cu, "DDERR_WASSTILLDRAWING", nullptr},
    {0x8876023Cu, "DDERR_NOPALETTEATTACHED", nullptr},
    {0x88760245u, "DDERR_EXCLUSIVEMODEALREADYSET", nullptr},
    {0x88760246u, "DDERR_NOTFLIPPABLE", nullptr},
    {0x88760248u, "DDERR_NOTLOCKED", nullptr},
    {0x88760249u, "DDERR_CANTCREATEDC", nullptr},
    {0x8876024Bu, "DDERR_WRONGMODE", nullptr},
};
}

const char* ResultCodeName(HRESULT hr)
{
    // The cast brings a signed code to the table's form: E_FAIL is negative as an HRESULT but
    // compares as 0x80004005.
    for (const auto& entry : kResultCodes)
        if (entry.code == static_cast<std::uint32_t>(hr))
            return entry.name;
    return "Unknown";
}

// Null has two meanings: the code is listed without a system text, as S_OK is, or it is not listed
// at all. ResultCodeName tells the two apart.
const char* ResultCodeSystemText(HRESULT hr)
{
    for (const auto& entry : kResultCodes)
        if (entry.code == static_cast<std::uint32_t>(hr))
            return entry.systemText;
    return nullptr;
}
}
