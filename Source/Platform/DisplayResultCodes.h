#pragma once
// Result codes reported by the display driver. They keep the numeric values the engine has always
// seen from its display layer, so the frame loop's checks and the logged names stay the same.

#include "Platform/ResultCode.h"

constexpr HRESULT MakeDisplayResult(std::uint32_t code) { return MakeResult(0x88760000u | code); }

constexpr HRESULT DDERR_INVALIDMODE = MakeDisplayResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDisplayResult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDisplayResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDisplayResult(150);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDisplayResult(212);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDisplayResult(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDisplayResult(255);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDisplayResult(380);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDisplayResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDisplayResult(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDisplayResult(540);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MakeDisplayResult(572);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MakeDisplayResult(581);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDisplayResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDisplayResult(584);
constexpr HRESULT DDERR_CANTCREATEDC = MakeDisplayResult(585);
constexpr HRESULT DDERR_WRONGMODE = MakeDisplayResult(587);

// The engine's own codes of device enumeration, teardown and scenes.
constexpr HRESULT DISPLAYERR_NODEVICESREPORTED = MakeResult(0x81000002u);
constexpr HRESULT DISPLAYERR_NODEVICESKEPT = MakeResult(0x81000003u);
constexpr HRESULT DISPLAYERR_NOCOMPATIBLEDEVICE = MakeResult(0x81000004u);
constexpr HRESULT DISPLAYERR_STILLREFERENCED = MakeResult(0x8200000Cu);
// Drawing or ending a scene outside BeginScene/EndScene, or a scene begun twice.
constexpr HRESULT DISPLAYERR_NOTINSCENE = MakeResult(0x82000010u);
constexpr HRESULT DISPLAYERR_ALREADYINSCENE = MakeResult(0x82000011u);
