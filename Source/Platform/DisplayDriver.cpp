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
