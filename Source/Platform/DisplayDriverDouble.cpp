/*
 * Runs the display interfaces in memory for tests: surfaces are pixel buffers, and what is asked
 * of them is logged. Control goes from the backend to a driver, then to surfaces and a render
 * system, then to a render device. These objects hold a plain reference to the one cDisplayDouble,
 * so it must outlive them. Where a call can be made to fail, Fault decides that before the real
 * work, and a logged call is recorded ahead of that, so failed attempts show up too. A present
 * copies the source's bytes into the backend, where the test can read them.
 */
#include "Platform/DisplayDriverDouble.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Platform
{
namespace
{
// The format must hold exactly one conversion that takes an unsigned. "Clear 0x%08X" with 255
// gives "Clear 0x000000FF"; a result longer than 63 characters is cut, not overrun.
std::string Format(const char* format, unsigned value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

sRenderDeviceDesc FakeDevice(const sGuid& guid, bool hardware)
{
    sRenderDeviceDesc device;
    device.deviceGuid = guid;
    device.description = hardware ? "fake hardware" : "fake software";
    device.deviceCaps = hardware ? DEVICECAPS_HWRASTERIZATION : 0;
    device.renderBitDepths = RENDERDEPTH_16 | RENDERDEPTH_24 | RENDERDEPTH_32;
    device.maxTextureWidth = device.maxTextureHeight = 2048;
    return device;
}

// Adds the fault points, the log and presentation to a memory surface; the pixel work itself stays
// in cMemorySurface. Rows are padded by the extraPitch in force when the surface is made, so
// changing that value later does not touch existing surfaces.
class cFakeSurface : public cMemorySurface
{
public:
    cFakeSurface(cDisplayDouble& backend, const sSurfaceDesc& desc)
        : cMemorySurface(desc, backend.extraPitch), m_backend(backend)
    {
    }

    // Not logged, but it can fail on demand. Present and FillTarget lock their surfaces through
    // the virtual Lock, so a fault set for Lock can also show up as a failed present or a failed
    // clear, and uses up one of its counts there.
    HRESULT Lock(sLockedPixels& out, bool wait) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::Lock); Failed(hr))
            return hr;
        return cMemorySurface::Lock(out, wait);
    }

    HRESULT BltFast(int x, int y, IDisplaySurface& source, const sDisplayRect* sourceRect) override
    {
        m_backend.Record("BltFast");
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::BltFast); Failed(hr))
            return hr;
        return cMemorySurface::BltFast(x, y, source, sourceRect);
    }

    HRESULT Blt(const sDisplayRect* destRect, IDisplaySurface& source, const sDisplayRect* sourceRect) override
    {
        // Off the primary this is an ordinary memory copy that is neither logged nor counted as a
        // present. On the primary both rectangles are ignored and the whole source is recorded.
        if (!(Desc().caps & SURFACECAPS_PRIMARYSURFACE))
            return cMemorySurface::Blt(destRect, source, sourceRect);
        m_backend.Record("Blt onto primary");
        return Present(source);
    }

    HRESULT Flip() override
    {
        // Logged before the back buffer is looked for, so a flip on a surface without one still
        // appears in calls. The buffers do not change places: the back buffer keeps its picture
        // after the flip.
        m_backend.Record("Flip");
        if (!AttachedBackBuffer())
            return DDERR_NOTFLIPPABLE;
        return Present(*AttachedBackBuffer());
    }

    HRESULT GetAttachedSurface(std::uint32_t caps, std::shared_ptr<IDisplaySurface>& out) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::GetAttachedSurface); Failed(hr))
            return hr;
        return cMemorySurface::GetAttachedSurface(caps, out);
    }

private:
    // Shared end of Blt and Flip. The Present fault comes first, then the lost check on both
    // surfaces, then the lock of the source; if one of them fails, the picture and the count of
    // the previous present stay as they were.
    HRESULT Present(IDisplaySurface& source)
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::Present); Failed(hr))
            return hr;
        if (Failed(IsLost()) || Failed(source.IsLost()))
            return DDERR_SURFACELOST;
        sSurfaceDesc desc;
        source.GetDesc(desc);
        sLockedPixels locked;
        if (const HRESULT hr = source.Lock(locked, true); Failed(hr))
            return hr;
        // Whole rows are copied, padding included, so a reader must step by the pitch in
        // presentedDesc and not by width times pixel size. With a pitch of 1616 and 600 rows this
        // takes 969600 bytes.
        m_backend.presented.assign(locked.bits, locked.bits + static_cast<std::size_t>(locked.pitch) * desc.height);
        m_backend.presentedDesc = desc;
        ++m_backend.presents;
        return source.Unlock();
    }

    cDisplayDouble& m_backend;
};

// Keeps the state it is given and records draws instead of rasterizing them; Clear is the one call
// here that changes the target's pixels. The target and the bound textures are held by shared
// pointers, so they live at least as long as the device refers to them.
class cFakeRenderDevice : public IRenderDevice
{
public:
    cFakeRenderDevice(cDisplayDouble& backend, const sRenderDeviceDesc& desc, std::vector<sPixelFormat> formats,
                      const std::shared_ptr<IDisplaySurface>& target)
        : m_backend(backend), m_desc(desc), m_formats(std::move(formats)), m_target(target)
    {
        // The viewport starts out covering the whole target with the full depth range, so a test
        // can draw without setting one.
        sSurfaceDesc targetDesc;
        target->GetDesc(targetDesc);
        m_viewport = {0, 0, targetDesc.width, targetDesc.height, 0.0f, 1.0f};
        m_stageStates.fill({});
    }

    HRESULT GetCaps(sRenderDeviceDesc& out) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::GetDeviceCaps); Failed(hr))
            return hr;
        out = m_desc;
        return S_OK;
    }

    HRESULT EnumTextureFormats(std::vector<sPixelFormat>& out) override
    {
        out = m_formats;
        return S_OK;
    }

    HRESULT SetViewport(const sViewport& viewport) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::SetViewport); Failed(hr))
            return hr;
        m_viewport = viewport;
        return S_OK;
    }

    HRESULT GetViewport(sViewport& out) override
    {
        out = m_viewport;
        return S_OK;
    }

    // Depth and stencil are ignored. The fill covers the whole target whatever the viewport is,
    // and it works outside a scene.
    HRESULT Clear(std::uint32_t color, float, std::uint32_t) override
    {
        m_backend.Record(Format("Clear 0x%08X", color));
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::Clear); Failed(hr))
            return hr;
        return FillTarget(color);
    }

    HRESULT BeginScene() override
    {
        m_backend.Record("BeginScene");
        // The fault is checked before the scene flag, so a BeginScene made to fail leaves the
        // scene closed and the next attempt can succeed. EndScene works the same way and leaves
        // the scene open.
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::BeginScene); Failed(hr))
            return hr;
        if (m_inScene)
            return DISPLAYERR_ALREADYINSCENE;
        m_inScene = true;
        return S_OK;
    }

    HRESULT EndScene() override
    {
        m_backend.Record("EndScene");
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::EndScene); Failed(hr))
            return hr;
        if (!m_inScene)
            return DISPLAYERR_NOTINSCENE;
        m_inScene = false;
        return S_OK;
    }

    HRESULT SetMaterial(const sMaterial& material) override
    {
        m_backend.Record("SetMaterial");
        m_material = material;
        return S_OK;
    }

    HRESULT SetRenderState(eRenderState state, std::uint32_t value) override
    {
        // Two records are kept: the backend's list holds the sets in order, repeats included,
        // while the array holds the latest value for GetRenderState.
        m_backend.renderStates.emplace_back(state, value);
        m_renderStates[static_cast<int>(state)] = value;
        return S_OK;
    }

    HRESULT GetRenderState(eRenderState state, std::uint32_t& out) override
    {
        out = m_renderStates[static_cast<int>(state)];
        return S_OK;
    }

    HRESULT SetTextureStageState(std::uint32_t stage, eTextureStageState state, std::uint32_t value) override
    {
        // A stage of 8 or above is refused before it is recorded, so stageStates holds accepted
        // sets only.
        if (stage >= m_stageStates.size())
            return E_INVALIDARG;
        m_backend.stageStates.emplace_back(stage, state, value);
        m_stageStates[stage][static_cast<int>(state)] = value;
        return S_OK;
    }

    HRESULT GetTextureStageState(std::uint32_t stage, eTextureStageState state, std::uint32_t& out) override
    {
        if (stage >= m_stageStates.size())
            return E_INVALIDARG;
        out = m_stageStates[stage][static_cast<int>(state)];
        return S_OK;
    }

    HRESULT SetTransform(eTransformState state, const sMatrix4& matrix) override
    {
        m_transforms[static_cast<int>(state)] = matrix;
        return S_OK;
    }

    HRESULT GetTransform(eTransformState state, sMatrix4& out) override
    {
        out = m_transforms[static_cast<int>(state)];
        return S_OK;
    }

    HRESULT SetTexture(std::uint32_t stage, const std::shared_ptr<IDisplaySurface>& texture) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::SetTexture); Failed(hr))
            return hr;
        if (stage >= m_textures.size())
            return E_INVALIDARG;
        m_textures[stage] = texture;
        return S_OK;
    }

    HRESULT DrawPrimitive(ePrimitiveType type, const sVertex* vertices, std::uint32_t count) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::DrawPrimitive); Failed(hr))
            return hr;
        // A draw needs an open scene. Neither a faulted draw nor one outside a scene is added to
        // draws.
        if (!m_inScene)
            return DISPLAYERR_NOTINSCENE;
        // The vertices, the stage 0 states and the world matrix are copied as they are now, so
        // later changes do not alter the record. The texture is kept as a bare pointer, null when
        // none is bound: compare it, but do not follow it once the surface may be gone.
        m_backend.draws.push_back({type, std::vector<sVertex>(vertices, vertices + count), m_textures[0].get(),
                                   m_stageStates[0][static_cast<int>(eTextureStageState::Address)],
                                   m_stageStates[0][static_cast<int>(eTextureStageState::MagFilter)],
                                   m_transforms[static_cast<int>(eTransformState::World)]});
        return S_OK;
    }

private:
    HRESULT FillTarget(std::uint32_t color)
    {
        sSurfaceDesc desc;
        m_target->GetDesc(desc);
        // The colour is read as 0xAARRGGBB and the alpha byte is not passed on: 0x00FF8040 gives
        // red 0xFF, green 0x80 and blue 0x40, packed into the target's own format.
        const std::uint32_t pixel = PackRgb(desc.format, static_cast<std::uint8_t>(color >> 16),
                                            static_cast<std::uint8_t>(color >> 8), static_cast<std::uint8_t>(color));
        const int bytes = BytesPerPixel(desc.format);
        sLockedPixels locked;
        if (const HRESULT hr = m_target->Lock(locked, true); Failed(hr))
            return hr;
        // Rows are stepped by pitch, since they may be padded. With a pitch of 1600 and 2 bytes a
        // pixel, x 3 in row 2 lies at 2 * 1600 + 3 * 2 = 3206.
        for (std::uint32_t y = 0; y < desc.height; ++y)
            for (std::uint32_t x = 0; x < desc.width; ++x)
                WritePixel(locked.bits + static_cast<std::size_t>(y) * locked.pitch + x * bytes, bytes, pixel);
        return m_target->Unlock();
    }

    cDisplayDouble& m_backend;
    sRenderDeviceDesc m_desc;
    std::vector<sPixelFormat> m_formats;
    std::shared_ptr<IDisplaySurface> m_target;
    sViewport m_viewport;
    sMaterial m_material;
    std::array<std::uint32_t, static_cast<int>(eRenderState::Count)> m_renderStates{};
    std::array<std::array<std::uint32_t, static_cast<int>(eTextureStageState::Count)>, 8> m_stageStates;
    std::array<sMatrix4, 3> m_transforms;
    std::array<std::shared_ptr<IDisplaySurface>, 8> m_textures;
    bool m_inScene = false;
};

class cFakeRenderSystem : public IRenderSystem
{
public:
    cFakeRenderSystem(cDisplayDouble& backend, const sFakeDisplayDriver& driver) : m_backend(backend), m_driver(driver)
    {
    }

    HRESULT EnumDevices(std::vector<sRenderDeviceDesc>& out) override
    {
        out = m_driver.devices;
        return S_OK;
    }

    HRESULT CreateDevice(const sGuid& deviceGuid, const std::shared_ptr<IDisplaySurface>& target,
                         std::shared_ptr<IRenderDevice>& out) override
    {
        m_backend.Record("CreateDevice");
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::CreateDevice); Failed(hr))
            return hr;
        const auto found = std::find_if(m_driver.devices.begin(), m_driver.devices.end(),
                                        [&](const auto& device) { return SameGuid(device.deviceGuid, deviceGuid); });
        // An unknown guid and a null target both give E_INVALIDARG, and out is left alone.
        if (found == m_driver.devices.end() || !target)
            return E_INVALIDARG;
        auto device = std::make_shared<cFakeRenderDevice>(m_backend, *found, m_driver.textureFormats, target);
        // The backend holds this weakly, so lastDevice expires once the caller lets go of the
        // device; a test can use that to see whether it was released.
        m_backend.lastDevice = device;
        out = device;
        return S_OK;
    }

private:
    cDisplayDouble& m_backend;
    // A copy, like the one in cFakeDriver: changes the test makes to the backend's drivers list do
    // not reach drivers and render systems that already exist.
    sFakeDisplayDriver m_driver;
};

class cFakeDriver : public IDisplayDriver
{
public:
    // The mode starts as the desktop's and is copied, so a later change of desktop takes effect
    // when the windowed level is set again.
    cFakeDriver(cDisplayDouble& backend, const sFakeDisplayDriver& driver)
        : m_backend(backend), m_driver(driver), m_mode(backend.desktop)
    {
    }

    HRESULT GetCaps(sDriverCaps& out) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::GetDriverCaps); Failed(hr))
            return hr;
        out = m_driver.caps;
        return S_OK;
    }

    HRESULT EnumDisplayModes(std::vector<sDisplayMode>& out) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::EnumDisplayModes); Failed(hr))
            return hr;
        out = m_driver.modes;
        return S_OK;
    }

    HRESULT SetCooperativeLevel(IDisplayWindow*, std::uint32_t flags) override
    {
        m_backend.Record(Format("SetCooperativeLevel 0x%X", flags));
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::SetCooperativeLevel); Failed(hr))
            return hr;
        // Going windowed puts the desktop mode back. Going full screen keeps the current mode
        // until SetDisplayMode picks another.
        if (!(flags & COOPERATIVE_FULLSCREEN))
            m_mode = m_backend.desktop;
        return S_OK;
    }

    HRESULT GetDisplayMode(sDisplayMode& out) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::GetDisplayMode); Failed(hr))
            return hr;
        out = m_mode;
        return S_OK;
    }

    HRESULT SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitCount) override
    {
        m_backend.Record("SetDisplayMode " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                         std::to_string(bitCount));
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::SetDisplayMode); Failed(hr))
            return hr;
        // Width, height and bit count must all match a listed mode. With the default driver
        // 800x600x16 is found, while 640x480x16 gives DDERR_INVALIDMODE and leaves the mode
        // unchanged.
        const auto found = std::find_if(m_driver.modes.begin(), m_driver.modes.end(), [&](const sDisplayMode& mode) {
            return mode.width == width && mode.height == height && mode.format.bitCount == bitCount;
        });
        if (found == m_driver.modes.end())
            return DDERR_INVALIDMODE;
        m_mode = *found;
        return S_OK;
    }

    HRESULT CreateSurface(const sSurfaceDesc& desc, std::shared_ptr<IDisplaySurface>& out) override
    {
        const bool primary = (desc.caps & SURFACECAPS_PRIMARYSURFACE) != 0;
        m_backend.Record(Format("CreateSurface caps 0x%X", desc.caps));
        // The primary has its own fault point, so a test can fail it without touching other
        // surfaces, or the reverse.
        const eDisplayCall call = primary ? eDisplayCall::CreatePrimarySurface : eDisplayCall::CreateSurface;
        if (const HRESULT hr = m_backend.Fault(call); Failed(hr))
            return hr;
        sSurfaceDesc complete = desc;
        // The primary takes the size of the current mode whatever the caller asked for, and a
        // surface without a format takes the mode's. The zero check has to follow, as a primary is
        // normally described without a size.
        if (primary) {
            complete.width = m_mode.width;
            complete.height = m_mode.height;
        }
        if (!complete.format.bitCount)
            complete.format = m_mode.format;
        if (complete.width == 0 || complete.height == 0)
            return E_INVALIDARG;
        auto surface = MakeSurface(complete);
        // The back buffer copies the completed size and format but gets caps of its own and a
        // count of 0, so it does not claim a further buffer. After a switch to 800x600x16 both
        // surfaces are 800x600 in 565. The pair is made without a second pass through Fault.
        if (primary && desc.backBufferCount > 0) {
            sSurfaceDesc back = complete;
            back.caps = SURFACECAPS_BACKBUFFER | SURFACECAPS_3DDEVICE | SURFACECAPS_FLIP | SURFACECAPS_COMPLEX;
            back.backBufferCount = 0;
            surface->AttachBackBuffer(MakeSurface(back));
        }
        out = surface;
        return S_OK;
    }

    HRESULT CreateClipper(std::shared_ptr<IDisplayClipper>& out) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::CreateClipper); Failed(hr))
            return hr;
        out = std::make_shared<cWindowClipper>();
        return S_OK;
    }

    HRESULT TestCooperativeLevel() override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::TestCooperativeLevel); Failed(hr))
            return hr;
        // A planned fault answers first and is used up; after that the standing answer in
        // cooperativeLevel applies.
        return m_backend.cooperativeLevel;
    }

    HRESULT RestoreAllSurfaces() override
    {
        m_backend.Record("RestoreAllSurfaces");
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::RestoreAllSurfaces); Failed(hr))
            return hr;
        m_backend.RestoreAll();
        return S_OK;
    }

    HRESULT GetRenderSystem(std::shared_ptr<IRenderSystem>& out) override
    {
        if (const HRESULT hr = m_backend.Fault(eDisplayCall::GetRenderSystem); Failed(hr))
            return hr;
        if (!m_driver.offersRenderSystem)
            return E_NOINTERFACE;
        out = std::make_shared<cFakeRenderSystem>(m_backend, m_driver);
        return S_OK;
    }

private:
    // Surfaces are tracked as they are made, back buffers included, so that LoseAllSurfaces and
    // RestoreAll reach them.
    std::shared_ptr<cFakeSurface> MakeSurface(const sSurfaceDesc& desc)
    {
        auto surface = std::make_shared<cFakeSurface>(m_backend, desc);
        m_backend.Track(surface);
        return surface;
    }

    cDisplayDouble& m_backend;
    sFakeDisplayDriver m_driver;
    sDisplayMode m_mode;
};
}

cDisplayDouble::cDisplayDouble()
{
    sFakeDisplayDriver primary;
    // No guid marks this as the driver that CreateDriver picks for a null guid.
    primary.entry = {false, {}, "fake display"};
    primary.caps = {DRIVERCAPS2_CANRENDERWINDOWED, 64u << 20, 32u << 20};
    // The order is 800x600 and 1024x768 at 16 bits, then both at 32 bits. Code under test that
    // takes the first match depends on it.
    for (std::uint32_t bits : {16u, 32u})
        for (const auto& size : {std::array<std::uint32_t, 2>{800, 600}, std::array<std::uint32_t, 2>{1024, 768}})
            primary.modes.push_back({size[0], size[1], bits == 16 ? kFormatRgb565 : kFormatXrgb8888});
    primary.devices = {FakeDevice(kRgbDeviceGuid, false), FakeDevice(kTnLHalDeviceGuid, true)};
    primary.textureFormats = {kFormatRgb565, kFormatArgb8888, kFormatXrgb8888};
    drivers.push_back(primary);
    desktop = {1024, 768, kFormatXrgb8888};
}

HRESULT cDisplayDouble::EnumerateDrivers(std::vector<sDisplayDriverEntry>& out)
{
    out.clear();
    for (const auto& driver : drivers)
        out.push_back(driver.entry);
    return S_OK;
}

HRESULT cDisplayDouble::CreateDriver(const sGuid* driverGuid, std::shared_ptr<IDisplayDriver>& out)
{
    if (const HRESULT hr = Fault(eDisplayCall::CreateDriver); Failed(hr))
        return hr;
    const auto found = std::find_if(drivers.begin(), drivers.end(), [&](const sFakeDisplayDriver& driver) {
        // A null guid matches the entry without a guid; any other guid matches only entries that
        // have one, so the empty guid of the primary entry is not compared.
        return driverGuid ? driver.entry.hasGuid && SameGuid(driver.entry.guid, *driverGuid) : !driver.entry.hasGuid;
    });
    if (found == drivers.end())
        return E_INVALIDARG;
    auto driver = std::make_shared<cFakeDriver>(*this, *found);
    lastDriver = driver;
    out = driver;
    return S_OK;
}

void cDisplayDouble::Fail(eDisplayCall call, HRESULT result, int times, int after)
{
    // One plan is kept for each call: a second Fail for the same call replaces the first, with
    // whatever counts were left in it.
    m_faults[call] = {result, times, after};
}

HRESULT cDisplayDouble::Fault(eDisplayCall call)
{
    const auto found = m_faults.find(call);
    if (found == m_faults.end())
        return S_OK;
    sFault& fault = found->second;
    // Fail(Lock, error, 2, 1) plays out like this: the first Lock passes and brings after to 0,
    // the second and third return the error, and the plan is then erased, so the fourth passes. A
    // times of -1 is not counted down and keeps failing.
    if (fault.after > 0) {
        --fault.after;
        return S_OK;
    }
    // Copied out first, because erasing the entry ends the life of what fault refers to.
    const HRESULT result = fault.result;
    if (fault.times > 0 && --fault.times == 0)
        m_faults.erase(found);
    return result;
}

void cDisplayDouble::LoseAllSurfaces()
{
    // Tracking is weak, so surfaces the program has released are skipped and not kept alive by the
    // backend.
    for (const auto& weak : m_surfaces)
        if (const auto surface = weak.lock())
            surface->MarkLost();
}

void cDisplayDouble::RestoreAll()
{
    for (const auto& weak : m_surfaces)
        if (const auto surface = weak.lock())
            surface->Restore();
}
}
