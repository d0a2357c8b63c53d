#pragma once
// The display driver on SDL. One driver (the primary display) offers two render devices: the
// accelerated device (the 3D path: primitives drawn with SDL_RenderGeometry into a render-target back
// buffer) and the software device (the 2D path: the back buffer stays in memory and is presented
// through one streaming texture). Both present into the window's client area at the logical size,
// scaled; full screen is the desktop's full screen. Render-target and device resets of SDL turn the
// primary surface and a render-target back buffer into lost surfaces. Textures keep their pixels in
// memory and are uploaded again by the driver after a reset.

#include "Platform/DisplayDriver.h"

namespace Platform
{
IDisplayBackend& GetSdlDisplayBackend();

// The side the SDL renderer takes for textures when it reports no limit.
constexpr std::uint32_t kSdlUnlimitedTextureSide = 16384;
// Video memory is managed by the renderer; the driver reports this amount as total and free.
constexpr std::uint32_t kSdlReportedVideoMemory = 256u * 1024u * 1024u;
}
