#pragma once
// Result codes of the display and COM-style calls, with the numeric values the engine has always used,
// so logs and error texts read the same.

#include <cstdint>

using HRESULT = std::int32_t;

constexpr HRESULT MakeResult(std::uint32_t value) { return static_cast<HRESULT>(value); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeResult(0x80004003u);
constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

namespace Platform
{
// The symbolic name of a result code ("DDERR_SURFACELOST"), or "Unknown" when the table lacks it.
const char* ResultCodeName(HRESULT hr);

// The system's own description of a generic result code, or null when there is none.
const char* ResultCodeSystemText(HRESULT hr);
}
