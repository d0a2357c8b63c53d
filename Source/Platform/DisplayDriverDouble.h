#pragma once
// A display backend for tests: drivers, modes, devices, caps and texture formats are plain data the
// test sets; any call can be made to fail; surfaces are memory; what is set, drawn and presented is
// recorded. Install it with SetDisplayBackend.

#include "Platform/DisplayDriver.h"
#include "Platform/MemorySurface.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Platform
{
enum class eDisplayCall
{
    CreateDriver,
    GetRenderSystem,
    GetDriverCaps,
    EnumDisplayModes,
    SetCooperativeLevel,
    GetDisplayMode,
    SetDisplayMode,
    CreatePrimarySurface,
    CreateSurface,  // every surface but the primary
    GetAttachedSurface,
    CreateClipper,
    CreateDevice,
    SetViewport,
    GetDeviceCaps,
    Lock,
    BltFast,
    Present,  // a Blt onto the primary or a flip
    Clear,
    BeginScene,
    EndScene,
    DrawPrimitive,
    SetTexture,
    TestCooperativeLevel,
    RestoreAllSurfaces,
};

struct sFakeDisplayDriver
{
    sDisplayDriverEntry entry;
    bool offersRenderSystem = true;
    sDriverCaps caps;
    std::vector<sDisplayMode> modes;
    std::vector<sRenderDeviceDesc> devices;
    std::vector<sPixelFormat> textureFormats;
};

struct sRecordedDraw
{
    ePrimitiveType type;
    std::vector<sVertex> vertices;
    const IDisplaySurface* texture;
    std::uint32_t address;
    std::uint32_t magFilter;
    sMatrix4 world;
};

class cDisplayDouble : public IDisplayBackend
{
public:
    // One primary driver that can render windowed, 64 MB of video memory, 800x600 and 1024x768 modes at
    // 16 and 32 bits, a T&L hardware device and a software device (16, 24 and 32 bits, textures up to
    // 2048), texture formats 16-bit 565, 32-bit with and without alpha; a 32-bit desktop.
    cDisplayDouble();

    HRESULT EnumerateDrivers(std::vector<sDisplayDriverEntry>& out) override;
    HRESULT CreateDriver(const sGuid* driverGuid, std::shared_ptr<IDisplayDriver>& out) override;

    // ---- what the driver offers and how it behaves
    std::vector<sFakeDisplayDriver> drivers;
    sDisplayMode desktop;
    int extraPitch = 0;  // bytes each surface row is padded by
    HRESULT cooperativeLevel = S_OK;  // what TestCooperativeLevel answers
    // After `after` calls that work, the next `times` calls (every call for -1) answer the result.
    void Fail(eDisplayCall call, HRESULT result, int times = 1, int after = 0);
    void LoseAllSurfaces();

    // ---- what it saw
    std::vector<std::string> calls;  // the driver calls in order, with their main argument
    std::vector<sRecordedDraw> draws;
    std::vector<std::pair<eRenderState, std::uint32_t>> renderStates;  // every set, in order
    std::vector<std::tuple<std::uint32_t, eTextureStageState, std::uint32_t>> stageStates;
    int presents = 0;
    std::vector<std::uint8_t> presented;  // the picture of the last present, rows at its pitch
    sSurfaceDesc presentedDesc;
    std::weak_ptr<IDisplayDriver> lastDriver;
    std::weak_ptr<IRenderDevice> lastDevice;

    // Used by the fake objects.
    HRESULT Fault(eDisplayCall call);
    void Record(std::string call) { calls.push_back(std::move(call)); }
    void Track(const std::shared_ptr<cMemorySurface>& surface) { m_surfaces.push_back(surface); }
    void RestoreAll();

private:
    struct sFault
    {
        HRESULT result;
        int times;
        int after;
    };
    std::map<eDisplayCall, sFault> m_faults;
    std::vector<std::weak_ptr<cMemorySurface>> m_surfaces;
};
}
