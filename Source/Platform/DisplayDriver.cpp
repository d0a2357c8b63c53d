/*
 * Holds the backend-independent part of the display layer: device identities, a vertex helper, a
 * pixel read-back and the choice of backend. GetDisplayBackend returns the installed backend, or
 * SDL's when none is set. The pointer is atomic, but the installed object must outlive its use.
 */
#include "Platform/DisplayDriver.h"

#include "Platform/DisplayDriverSdl.h"

#include <atomic>

namespace Platform
{
const sGuid kTnLHalDeviceGuid{0x5A3F1C01, 0x7E21, 0x4B0D, {0x9A, 0x11, 0x3C, 0x52, 0x6D, 0x01, 0x00, 0x01}};
const sGuid kHalDeviceGuid{0x5A3F1C01, 0x7E21, 0x4B0D, {0x9A, 0x11, 0x3C, 0x52, 0x6D, 0x01, 0x00, 0x02}};
const sGuid kRgbDeviceGuid{0x5A3F1C01, 0x7E21, 0x4B0D, {0x9A, 0x11, 0x3C, 0x52, 0x6D, 0x01, 0x00, 0x03}};
const sGuid kRefDeviceGuid{0x5A3F1C01, 0x7E21, 0x4B0D, {0x9A, 0x11, 0x3C, 0x52, 0x6D, 0x01, 0x00, 0x04}};

bool SameGuid(const sGuid& a, const sGuid& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 && a.data4 == b.data4;
}

sVertex MakeScreenVertex(float x, float y, std::uint32_t diffuse, float u, float v)
{
    sVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = 1.0f;
    vertex.nz = 1.0f;
    vertex.diffuse = diffuse;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

HRESULT ReadSurfacePixel(IDisplaySurface& surface, int x, int y, std::uint32_t& pixel)
{
    sSurfaceDesc desc;
    if (const HRESULT hr = surface.GetDesc(desc); Failed(hr))
        return hr;
    // Tested before Lock, so this return leaves no surface locked.
    if (x < 0 || y < 0 || x >= static_cast<int>(desc.width) || y >= static_cast<int>(desc.height))
        return E_INVALIDARG;
    sLockedPixels locked;
    if (const HRESULT hr = surface.Lock(locked, true); Failed(hr))
        return hr;
    const int bytes = BytesPerPixel(desc.format);
    // Rows are pitch bytes apart, which may exceed the width: with pitch 2560 and 4 bytes a pixel,
    // (3, 2) lies at 5120 + 12 = 5132.
    pixel = ReadPixel(locked.bits + static_cast<std::size_t>(y) * locked.pitch + static_cast<std::size_t>(x) * bytes,
                      bytes);
    // The pixel is already stored here, even if Unlock reports a failure.
    return surface.Unlock();
}

namespace
{
std::atomic<IDisplayBackend*> g_backend{nullptr};
}

IDisplayBackend& GetDisplayBackend()
{
    IDisplayBackend* backend = g_backend.load(std::memory_order_acquire);
    return backend ? *backend : GetSdlDisplayBackend();
}

void SetDisplayBackend(IDisplayBackend* backend) { g_backend.store(backend, std::memory_order_release); }
}
