/*
 * Finds the render devices, picks one and builds the DirectDraw surfaces, plus a Direct3D device
 * when the choice is a hardware one, then clears, blits and presents frames. InitWindowed and
 * InitFullScreen both drop the old objects, choose from the shared device list, which is filled on
 * first need, create everything through Initialize and set the device states last. Set-up failures
 * are thrown, while the frame methods return an HRESULT. Without a 3D device, Clear, BeginScene
 * and the render-state methods that test for 3D do nothing and report success, so callers can use
 * the same frame sequence in 2D.
 */
#include "Graphics/Display.h"

#include "Engine/EngineError.h"
#include "Engine/Log.h"
#include "Graphics/d3dtextr.h"
#include "Platform/SurfaceText.h"

#include <algorithm>
#include <string_view>
#include <tuple>

using namespace Platform;

// A macro rather than a function, so that __LINE__ names the place of the throw.
#define THROW_COM_ERROR(result, message) throw com_error(SourceUnitName(__FILE__).c_str(), __LINE__, (result), (message))

namespace
{
// 8 MB (8 x 1024 x 1024). CheckHardware wants more than this, so a card with exactly 8 MB is
// refused.
constexpr std::uint32_t kMinimumVideoMemoryFor3D = 8388608;
constexpr std::uint32_t kMinimumTextureSideFor3D = 1024;

// GetDisplayDevices and SelectDisplayDevice hand out pointers into this vector. They become
// invalid when the list is cleared or grows, so copy an entry that has to last.
std::vector<sDisplayDeviceInfo> g_displayDevices;

// Decides between 3D and 2D: CreateObjects makes a Direct3D device for these two kinds alone.
bool IsHardwareDeviceGuid(const sGuid& guid)
{
    return SameGuid(guid, kHalDeviceGuid) || SameGuid(guid, kTnLHalDeviceGuid);
}

std::uint32_t RenderDepthBit(std::uint32_t bitCount)
{
    switch (bitCount) {
    case 32:
        return RENDERDEPTH_32;
    case 24:
        return RENDERDEPTH_24;
    case 16:
        return RENDERDEPTH_16;
    case 8:
        return RENDERDEPTH_8;
    default:
        // Zero matches no device's depth mask, which keeps modes of unknown depth out of
        // RenderableModes.
        return 0;
    }
}

bool ModeBefore(const sDisplayMode& a, const sDisplayMode& b)
{
    // Compares width, then height, then depth: 800x600x16 comes before 800x600x32, and both before
    // 1024x768x16. FindMode returns the first match, so when any depth will do it takes the lowest
    // one.
    return std::tie(a.width, a.height, a.format.bitCount) < std::tie(b.width, b.height, b.format.bitCount);
}

// The modes of a driver that a device can render into; depths other than 16, 24 and 32 never are.
std::vector<sDisplayMode> RenderableModes(const std::vector<sDisplayMode>& modes, const sRenderDeviceDesc& device)
{
    std::vector<sDisplayMode> kept;
    for (const auto& mode : modes) {
        const std::uint32_t bit = RenderDepthBit(mode.format.bitCount);
        // The explicit limit is needed because RenderDepthBit knows 8 bits too, and a device may
        // report that depth.
        if (mode.format.bitCount >= 16 && (device.renderBitDepths & bit))
            kept.push_back(mode);
    }
    return kept;
}

// Adds the usable devices of one driver; returns how many it reported.
int EnumerateDriverDevices(IDisplayBackend& backend, const sDisplayDriverEntry& entry, DisplayDeviceConfirm confirm)
{
    std::shared_ptr<IDisplayDriver> driver;
    std::shared_ptr<IRenderSystem> renderSystem;
    // A driver that fails here, or at the capabilities or the device list below, counts as having
    // reported no devices; the enumeration goes on with the next driver.
    if (Failed(backend.CreateDriver(entry.hasGuid ? &entry.guid : nullptr, driver)) ||
        Failed(driver->GetRenderSystem(renderSystem)))
        return 0;
    sDriverCaps caps;
    if (Failed(driver->GetCaps(caps)))
        return 0;
    // Only the driver entry without a GUID can serve a window. DeviceRank turns down all others,
    // so this flag decides what can be selected at all.
    const bool windowCapable = !entry.hasGuid && (caps.caps2 & DRIVERCAPS2_CANRENDERWINDOWED);
    std::vector<sDisplayMode> modes;
    // Without modes every device of the driver is dropped further down, yet the devices still
    // count as reported.
    if (Failed(driver->EnumDisplayModes(modes)))
        modes.clear();
    std::sort(modes.begin(), modes.end(), ModeBefore);
    std::vector<sRenderDeviceDesc> devices;
    if (Failed(renderSystem->EnumDevices(devices)))
        return 0;
    for (const auto& device : devices) {
        sDisplayDeviceInfo info;
        info.deviceGuid = device.deviceGuid;
        info.hardware = (device.deviceCaps & DEVICECAPS_HWRASTERIZATION) != 0;
        info.description = device;
        info.hasDriverGuid = entry.hasGuid;
        info.driverGuid = entry.guid;
        info.windowCapable = windowCapable;
        // Software devices are taken from the driver entry without a GUID and left out for the
        // rest.
        if (entry.hasGuid && !info.hardware)
            continue;
        // The caller's callback can turn a device down by returning a failure; a null callback
        // accepts them all.
        if (confirm && Failed(confirm(caps, device)))
            continue;
        info.modes = RenderableModes(modes, device);
        if (!info.modes.empty())
            g_displayDevices.push_back(std::move(info));
    }
    // Counts the dropped devices as well. EnumerateDisplayDevices needs this to tell "none usable"
    // from "none reported".
    return static_cast<int>(devices.size());
}

// Preference of a device kind, lower is better; -1 when it does not qualify.
int DeviceRank(const sDisplayDeviceInfo& device, std::uint32_t flags)
{
    // Applies to full screen too, since both set-ups choose through this ranking.
    if (!device.windowCapable)
        return -1;
    const bool softwareOnly = (flags & kSelectSoftwareOnly) != 0;
    // Has to come before the general hardware test, which would give this device rank 1 instead of
    // 0. The order is transform-and-lighting hardware, other hardware, software, then the
    // reference device; a software-only request leaves the last two.
    if (SameGuid(device.deviceGuid, kTnLHalDeviceGuid))
        return softwareOnly ? -1 : 0;
    if (device.hardware)
        return softwareOnly ? -1 : 1;
    if (SameGuid(device.deviceGuid, kRefDeviceGuid))
        return 3;
    return 2;
}

// A negative bitDepth accepts any depth. The result points into the device passed in and lives no
// longer than that object's mode list; null means no match.
const sDisplayMode* FindMode(const sDisplayDeviceInfo& device, int width, int height, int bitDepth)
{
    for (const auto& mode : device.modes)
        if (mode.width == static_cast<std::uint32_t>(width) && mode.height == static_cast<std::uint32_t>(height) &&
            (bitDepth < 0 || mode.format.bitCount == static_cast<std::uint32_t>(bitDepth)))
            return &mode;
    return nullptr;
}
}

// ---- device list --------------------------------------------------------------------------------

HRESULT EnumerateDisplayDevices(DisplayDeviceConfirm confirm)
{
    IDisplayBackend& backend = GetDisplayBackend();
    std::vector<sDisplayDriverEntry> drivers;
    // A failed enumeration is treated as an empty one, so it ends in the "none reported" code.
    if (Failed(backend.EnumerateDrivers(drivers)))
        drivers.clear();
    int reported = 0;
    for (const auto& entry : drivers)
        reported += EnumerateDriverDevices(backend, entry, confirm);
    // Devices are appended to what the list already holds, and success means that the list is not
    // empty. For a fresh enumeration ForgetDisplayDevices has to come first.
    if (!g_displayDevices.empty())
        return S_OK;
    return reported ? DISPLAYERR_NODEVICESKEPT : DISPLAYERR_NODEVICESREPORTED;
}

void GetDisplayDevices(const sDisplayDeviceInfo*& devices, int& count)
{
    // The caller gets a view and not a copy; it holds until the list next changes.
    devices = g_displayDevices.data();
    count = static_cast<int>(g_displayDevices.size());
}

HRESULT SelectDisplayDevice(const sDisplayDeviceInfo** device, std::uint32_t flags)
{
    if (!device)
        return E_INVALIDARG;
    const sDisplayDeviceInfo* best = nullptr;
    int bestRank = 0;
    for (const auto& candidate : g_displayDevices) {
        const int rank = DeviceRank(candidate, flags);
        // The comparison includes equality, so among devices of the same rank the last one listed
        // wins: of two with rank 1, the second replaces the first.
        if (rank >= 0 && (!best || rank <= bestRank)) {
            best = &candidate;
            bestRank = rank;
        }
    }
    *device = best;
    // On failure the caller's pointer has been set to null, not left as it was.
    return best ? S_OK : DISPLAYERR_NOCOMPATIBLEDEVICE;
}

void FindDisplayDevice(const sDisplayDeviceInfo*& device, bool softwareOnly)
{
    // Enumerates only when the list is empty, so later set-ups reuse the first result until
    // ForgetDisplayDevices is called.
    if (g_displayDevices.empty())
        if (const HRESULT hr = EnumerateDisplayDevices(nullptr); Failed(hr))
            THROW_COM_ERROR(hr, "Direct3D device enumeration failed.");
    if (const HRESULT hr = SelectDisplayDevice(&device, softwareOnly ? kSelectSoftwareOnly : 0); Failed(hr))
        THROW_COM_ERROR(hr, "Direct3D device could not be found.");
}

void ForgetDisplayDevices() { g_displayDevices.clear(); }

// ---- CSurface -----------------------------------------------------------------------------------

HRESULT CSurface::Create(IDisplayDriver& driver, const sSurfaceDesc& desc)
{
    if (const HRESULT hr = driver.CreateSurface(desc, m_pSurface); Failed(hr))
        return hr;
    // Reads the description back, so that m_ddsd holds what was really created and not just what
    // was asked for.
    return m_pSurface->GetDesc(m_ddsd);
}

void CSurface::Destroy() { m_pSurface.reset(); }

std::uint8_t* CSurface::Lock(int* pitch, HRESULT* result)
{
    sLockedPixels locked;
    // On failure the function returns null, leaves pitch untouched and reports the reason through
    // result if given. After a success the caller must call Unlock when done with the pixels.
    const HRESULT hr = m_pSurface ? m_pSurface->Lock(locked, true) : E_POINTER;
    if (result)
        *result = hr;
    if (Failed(hr))
        return nullptr;
    if (pitch)
        *pitch = locked.pitch;
    return locked.bits;
}

HRESULT CSurface::Unlock() { return m_pSurface ? m_pSurface->Unlock() : E_POINTER; }

HRESULT CSurface::DrawText(const char* text, int x, int y, std::uint32_t background, std::uint32_t color)
{
    if (!m_pSurface || !text)
        return E_INVALIDARG;
    // A lost surface cannot be drawn on, so it is restored before the text is written.
    if (const HRESULT hr = m_pSurface->Restore(); Failed(hr))
        return hr;
    return DrawSurfaceText(*m_pSurface, text, x, y, background, color);
}

// ---- CDisplay: set-up ---------------------------------------------------------------------------

CDisplay::~CDisplay() { DestroyObjects(); }

void CDisplay::InitWindowed(IDisplayWindow* window, int width, int height, bool softwareOnly)
{
    DestroyObjects();
    const sDisplayDeviceInfo* device = nullptr;
    FindDisplayDevice(device, softwareOnly);
    // A copy, because the driver GUID, device GUID and mode passed to Initialize are pointers;
    // they point into this local object and stay valid whatever happens to the shared list.
    const sDisplayDeviceInfo chosen = *device;
    // Any depth will do, and a null mode is accepted: the windowed path keeps the desktop's mode
    // and doesn't read this one.
    Initialize(window, chosen.hasDriverGuid ? &chosen.driverGuid : nullptr, &chosen.deviceGuid,
               FindMode(chosen, width, height, -1), 0);
    SetDeviceStates();
}

void CDisplay::InitFullScreen(IDisplayWindow* window, int width, int height, int bitDepth, bool softwareOnly)
{
    DestroyObjects();
    const sDisplayDeviceInfo* device = nullptr;
    FindDisplayDevice(device, softwareOnly);
    const sDisplayDeviceInfo chosen = *device;
    const std::uint32_t depthBit = RenderDepthBit(static_cast<std::uint32_t>(bitDepth));
    // Just a known depth that the device lacks fails here. An unknown positive depth such as 15
    // gets past and fails at FindMode, because RenderableModes never keeps such a mode.
    if (depthBit && !(chosen.description.renderBitDepths & depthBit))
        THROW_ENGINE_ERROR("Unexpected bit depth in full screen.");
    const sDisplayMode* mode = FindMode(chosen, width, height, bitDepth);
    if (!mode)
        THROW_ENGINE_ERROR("Could not find a compatible full screen display mode.");
    Initialize(window, chosen.hasDriverGuid ? &chosen.driverGuid : nullptr, &chosen.deviceGuid, mode,
               kInitFullScreen);
    SetDeviceStates();
    // Replaces the rectangle taken from the mode with the screen size that the window reports.
    UpdateBounds();
}

void CDisplay::Initialize(IDisplayWindow* window, const sGuid* driverGuid, const sGuid* deviceGuid,
                          const sDisplayMode* mode, std::uint32_t flags)
{
    // After any failure the objects made so far are released and the same exception goes on to the
    // caller, so no half-built display is left behind.
    try {
        // Set before anything is created, since the cooperative level and the kind of surfaces
        // depend on it.
        m_bFullScreen = (flags & kInitFullScreen) != 0;
        if (!window || !deviceGuid || (m_bFullScreen && !mode))
            THROW_ENGINE_ERROR("Invalid arguments passed to CDisplay::Initialize");
        m_pWindow = window;
        CreateObjects(driverGuid, *deviceGuid, mode);
    } catch (...) {
        DestroyObjects();
        throw;
    }
}

void CDisplay::CreateObjects(const sGuid* driverGuid, const sGuid& deviceGuid, const sDisplayMode* mode)
{
    // The order matters: the surfaces need the driver, the device renders into the back buffer,
    // and CheckHardware queries the device. A software device stops after the surfaces and draws
    // by blitting alone.
    m_bIs3D = IsHardwareDeviceGuid(deviceGuid);
    CreateDirectDraw(driverGuid);
    if (m_bFullScreen)
        CreateFullScreenSurfaces(*mode);
    else
        CreateWindowedSurfaces();
    if (!m_bIs3D)
        return;
    CreateDevice(deviceGuid);
    CheckHardware();
}

void CDisplay::CreateDirectDraw(const sGuid* driverGuid)
{
    if (const HRESULT hr = GetDisplayBackend().CreateDriver(driverGuid, m_pDirectDraw); Failed(hr))
        THROW_COM_ERROR(hr, "Could not create DirectDraw");
    const std::uint32_t exclusive = COOPERATIVE_FULLSCREEN | COOPERATIVE_ALLOWREBOOT | COOPERATIVE_EXCLUSIVE;
    // Full screen needs the exclusive level before DirectDraw lets the display mode be changed.
    // The FPU flag is set in both cases, so that Direct3D leaves the floating-point state as the
    // program has it.
    const std::uint32_t level = (m_bFullScreen ? exclusive : COOPERATIVE_NORMAL) | COOPERATIVE_FPUPRESERVE;
    if (const HRESULT hr = m_pDirectDraw->SetCooperativeLevel(m_pWindow, level); Failed(hr))
        THROW_COM_ERROR(hr, "Could not set cooperative level");
    sDisplayMode current;
    if (const HRESULT hr = m_pDirectDraw->GetDisplayMode(current); Failed(hr))
        THROW_COM_ERROR(hr, "Could not get the display mode");
    // This tests the mode in force before CreateFullScreenSurfaces switches it, so a 256-colour
    // desktop is refused for full screen as well.
    if (current.format.bitCount <= 8)
        THROW_COM_ERROR(DDERR_NOPALETTEATTACHED, "Screen is in 256 color or less mode.");
}

std::shared_ptr<IDisplaySurface> CDisplay::CreateSetUpSurface(const sSurfaceDesc& desc, const char* outOfMemoryMessage,
                                                               const char* failureMessage)
{
    std::shared_ptr<IDisplaySurface> surface;
    const HRESULT hr = m_pDirectDraw->CreateSurface(desc, surface);
    // Running out of video memory gets a message of its own; the other failures share the second
    // one.
    if (hr == DDERR_OUTOFVIDEOMEMORY)
        THROW_COM_ERROR(hr, outOfMemoryMessage);
    if (Failed(hr))
        THROW_COM_ERROR(hr, failureMessage);
    return surface;
}

void CDisplay::CreateFullScreenSurfaces(const sDisplayMode& mode)
{
    m_rcWindow = {0, 0, static_cast<int>(mode.width), static_cast<int>(mode.height)};
    m_dwWidth = m_rcWindow.Width();
    m_dwHeight = m_rcWindow.Height();
    // Comes before the primary surface is created, because that surface is given no size and takes
    // the display mode's.
    if (const HRESULT hr = m_pDirectDraw->SetDisplayMode(mode.width, mode.height, mode.format.bitCount); Failed(hr))
        THROW_COM_ERROR(hr, "Could not set display mode.");
    sSurfaceDesc desc;
    // One back buffer makes a flipping pair. It belongs to the primary surface, so it is fetched
    // from there below and not created separately.
    desc.backBufferCount = 1;
    desc.caps = SURFACECAPS_PRIMARYSURFACE | SURFACECAPS_FLIP | SURFACECAPS_COMPLEX | SURFACECAPS_3DDEVICE;
    m_pPrimary = CreateSetUpSurface(desc, "Out of video memory creating primary fullscreen surface",
                                    "Could not create primary fullscreen surface");
    if (const HRESULT hr = m_pPrimary->GetAttachedSurface(SURFACECAPS_BACKBUFFER, m_pBackBuffer); Failed(hr))
        THROW_COM_ERROR(hr, "Could not get the fullscreen backbuffer");
}

void CDisplay::CreateWindowedSurfaces()
{
    // In screen coordinates, because the windowed primary surface is the whole desktop and Present
    // blits to this rectangle on it.
    m_rcWindow = m_pWindow->GetClientRectOnScreen();
    // The drawing area keeps its logical size; presentation scales it to the client area.
    m_dwWidth = m_pWindow->GetLogicalWidth();
    m_dwHeight = m_pWindow->GetLogicalHeight();
    sSurfaceDesc primary;
    primary.caps = SURFACECAPS_PRIMARYSURFACE;
    m_pPrimary = CreateSetUpSurface(primary, "Out of video memory creating primary windowed surface",
                                    "Could not create primary windowed surface");
    std::shared_ptr<IDisplayClipper> clipper;
    // The clipper keeps the blits to the desktop inside the visible part of the window; without it
    // they would paint over windows in front. Each step runs only if the one before succeeded, so
    // one test afterwards covers all three.
    HRESULT hr = m_pDirectDraw->CreateClipper(clipper);
    if (Succeeded(hr))
        hr = clipper->SetWindow(m_pWindow);
    if (Succeeded(hr))
        hr = m_pPrimary->SetClipper(clipper);
    if (Failed(hr))
        THROW_COM_ERROR(hr, "Could not create clipper");
    sSurfaceDesc back;
    // With a logical size of 800x600 and a client area of 1600x1200, drawing happens at 800x600
    // and the blit in Present doubles it.
    back.width = static_cast<std::uint32_t>(m_dwWidth);
    back.height = static_cast<std::uint32_t>(m_dwHeight);
    back.caps = SURFACECAPS_OFFSCREENPLAIN | SURFACECAPS_3DDEVICE;
    m_pBackBuffer = CreateSetUpSurface(back, "Out of video memory creating windowed backbuffer surface",
                                       "Could not create windowed backbuffer surface");
}

void CDisplay::CreateDevice(const sGuid& deviceGuid)
{
    if (const HRESULT hr = m_pDirectDraw->GetRenderSystem(m_pDirect3D); Failed(hr))
        THROW_COM_ERROR(hr, "Could not get the Direct3D interface");
    // The device is tied to this back buffer as its render target, so the buffer can't be replaced
    // without making the device again.
    if (const HRESULT hr = m_pDirect3D->CreateDevice(deviceGuid, m_pBackBuffer, m_pDevice); Failed(hr))
        THROW_COM_ERROR(hr, "Could not create the Direct3D device");
    // Covers the whole back buffer with depths 0 to 1; SetOrthoProjection reads these values back
    // to build its matrix.
    const sViewport viewport{0, 0, static_cast<std::uint32_t>(m_dwWidth), static_cast<std::uint32_t>(m_dwHeight), 0.0f,
                             1.0f};
    if (const HRESULT hr = m_pDevice->SetViewport(viewport); Failed(hr))
        THROW_COM_ERROR(hr, "Could not set current viewport to the device");
}

void CDisplay::CheckHardware()
{
    sDriverCaps caps;
    if (const HRESULT hr = m_pDirectDraw->GetCaps(caps); Failed(hr))
        THROW_COM_ERROR(hr, "Unable to determine amount of video memory available for textures.");
    LOG_INFO_F("Driver Video Memory: %d Total, %d Free\n", static_cast<int>(caps.videoMemoryTotal),
               static_cast<int>(caps.videoMemoryFree));
    if (caps.videoMemoryTotal <= kMinimumVideoMemoryFor3D)
        THROW_ENGINE_ERROR("Not enough free texture memory to run in 3D.");
    LOG_INFO_F("Texture Formats:\n");
    // Cleared first so that no format found on an earlier device survives into this set-up.
    m_textureFormat = {};
    m_alphaTextureFormat = {};
    std::vector<sPixelFormat> formats;
    if (Succeeded(m_pDevice->EnumTextureFormats(formats)))
        for (const auto& format : formats)
            TakeTextureFormat(format);
    // A bit count of 0 means that no format with alpha was taken. Only that one is required; the
    // format without alpha may stay empty.
    if (!m_alphaTextureFormat.bitCount)
        THROW_ENGINE_ERROR("Could not find acceptable texture format.");
    std::uint32_t width = 0, height = 0;
    // Asks what a 1024x1024 image would get. A smaller answer means the device cannot hold it, and
    // the zero start values make the test fail if no size is filled in.
    GetTextureSize(kMinimumTextureSideFor3D, kMinimumTextureSideFor3D, width, height);
    if (width < kMinimumTextureSideFor3D || height < kMinimumTextureSideFor3D)
        THROW_ENGINE_ERROR("3D Mode requires a minimum texture size of 1024x1024");
}

void CDisplay::TakeTextureFormat(const sPixelFormat& format)
{
    LOG_INFO_F("%s", DescribeTextureFormat(format).c_str());
    if (!IsGoodTextureFormat(format)) {
        LOG_INFO_F("Skipped\n");
        return;
    }
    LOG_INFO_F("Good Format\n");
    // Formats are kept apart by alpha, and a later good one replaces an earlier one of its kind,
    // so the last in the device's order is used.
    if (format.flags & PIXELFORMAT_ALPHAPIXELS)
        m_alphaTextureFormat = format;
    else
        m_textureFormat = format;
}

void CDisplay::SetDeviceStates()
{
    if (!m_bIs3D || !m_pDevice)
        return;
    sMaterial material;
    material.diffuse = material.ambient = material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.power = 50.0f;
    m_pDevice->SetMaterial(material);
    m_pDevice->SetTextureStageState(0, eTextureStageState::ColorArg1, TEXTUREARG_TEXTURE);
    m_pDevice->SetTextureStageState(0, eTextureStageState::ColorArg2, TEXTUREARG_DIFFUSE);
    // Multiplies the texture by the vertex or material colour: white leaves the picture unchanged,
    // and 0.5 halves its brightness.
    m_pDevice->SetTextureStageState(0, eTextureStageState::ColorOp, TEXTUREOP_MODULATE);
    ApplyTextureFilter();
    m_pDevice->SetRenderState(eRenderState::AlphaBlendEnable, 1);
    m_pDevice->SetRenderState(eRenderState::SrcBlend, BLEND_SRCALPHA);
    // Adds the source, weighted by its alpha, to what is already there. SetDefaultRenderStates
    // replaces this with ordinary transparency.
    m_pDevice->SetRenderState(eRenderState::DestBlend, BLEND_ONE);
    m_pDevice->SetRenderState(eRenderState::DitherEnable, 1);
    m_pDevice->SetRenderState(eRenderState::SpecularEnable, 0);
    m_pDevice->SetRenderState(eRenderState::ZEnable, 1);
    m_pDevice->SetRenderState(eRenderState::ZWriteEnable, 1);
    m_pDevice->SetRenderState(eRenderState::NormalizeNormals, 1);
    // Needs the viewport that CreateDevice has set.
    SetOrthoProjection();
    m_pDevice->SetRenderState(eRenderState::Ambient, 0xFFFFFFFF);
}

HRESULT CDisplay::DestroyObjects()
{
    // Done first, while the device that the textures belong to still exists.
    InvalidateAllTextures();
    // Gives up exclusive control of the screen before the driver is released. m_pWindow was set
    // before the driver was created, so it is there when the driver is.
    if (m_pDirectDraw)
        m_pDirectDraw->SetCooperativeLevel(m_pWindow, COOPERATIVE_NORMAL);
    // Weak pointers see whether someone else still holds the object after our own reference is
    // gone. With nothing created they count as expired, so a repeated call gives S_OK.
    const std::weak_ptr<IRenderDevice> device = m_pDevice;
    m_pDevice.reset();
    m_pBackBuffer.reset();
    m_pPrimary.reset();
    m_pDirect3D.reset();
    const std::weak_ptr<IDisplayDriver> directDraw = m_pDirectDraw;
    m_pDirectDraw.reset();
    // A leftover reference is reported and not waited for; the destructor and the set-up methods
    // don't look at the result.
    return device.expired() && directDraw.expired() ? S_OK : DISPLAYERR_STILLREFERENCED;
}

// ---- CDisplay: frames ---------------------------------------------------------------------------

HRESULT CDisplay::Clear()
{
    if (!m_bIs3D || !m_pDevice)
        return S_OK;
    // Depth 1.0 is the far end of the viewport, so whatever is drawn next passes the depth test.
    return m_pDevice->Clear(0x000000FF, 1.0f, 0);
}

HRESULT CDisplay::BeginScene()
{
    if (!m_bIs3D || !m_pDevice)
        return S_OK;
    // Opens the scene that Present closes with EndScene; the two have to come in pairs, once per
    // frame.
    return m_pDevice->BeginScene();
}

HRESULT CDisplay::Present()
{
    if (!m_pPrimary || !m_pBackBuffer)
        return E_POINTER;
    // Rendering has to be finished before the back buffer is shown; if ending the scene fails,
    // nothing is presented.
    if (m_bIs3D && m_pDevice)
        if (const HRESULT hr = m_pDevice->EndScene(); Failed(hr))
            return hr;
    // Repeats for as long as the hardware is still busy with an earlier operation, so the call can
    // block.
    for (;;) {
        // Full screen swaps the two buffers, while a window gets the whole back buffer scaled into
        // its client rectangle.
        const HRESULT hr = m_bFullScreen ? m_pPrimary->Flip() : m_pPrimary->Blt(&m_rcWindow, *m_pBackBuffer, nullptr);
        if (hr == DDERR_SURFACELOST) {
            // Restoring brings back the memory but not the picture, so the frame is not retried
            // here; the caller gets the lost code and has to draw again.
            m_pPrimary->Restore();
            m_pBackBuffer->Restore();
            return hr;
        }
        if (hr != DDERR_WASSTILLDRAWING)
            return hr;
    }
}

HRESULT CDisplay::Blit(int x, int y, CSurface* surface, const sDisplayRect* source)
{
    if (!surface || !surface->GetSurface())
        return E_INVALIDARG;
    if (!m_pBackBuffer)
        return E_POINTER;
    // The position is in back-buffer pixels. In a window these are logical units, not screen
    // pixels.
    return m_pBackBuffer->BltFast(x, y, *surface->GetSurface(), source);
}

// Has to be called after the window moves or changes size, otherwise Present goes on drawing at
// the old place. The back buffer keeps its size.
HRESULT CDisplay::UpdateBounds()
{
    if (!m_pWindow)
        return S_OK;
    if (m_bFullScreen)
        m_rcWindow = {0, 0, m_pWindow->GetScreenWidth(), m_pWindow->GetScreenHeight()};
    else
        m_rcWindow = m_pWindow->GetClientRectOnScreen();
    return S_OK;
}

HRESULT CDisplay::CreateSurface(std::unique_ptr<CSurface>& out, int width, int height)
{
    if (!m_pDirectDraw)
        return E_POINTER;
    sSurfaceDesc desc;
    desc.width = static_cast<std::uint32_t>(width);
    desc.height = static_cast<std::uint32_t>(height);
    desc.caps = SURFACECAPS_OFFSCREENPLAIN;
    auto surface = std::make_unique<CSurface>();
    if (const HRESULT hr = surface->Create(*m_pDirectDraw, desc); Failed(hr))
        return hr;
    // The caller's pointer is replaced only after everything has succeeded, so on failure it keeps
    // its old surface.
    out = std::move(surface);
    return S_OK;
}

HRESULT CDisplay::CreateSurfaceFromText(std::unique_ptr<CSurface>& out, const char* text, std::uint32_t background,
                                        std::uint32_t color)
{
    if (!m_pDirectDraw || !text)
        return E_INVALIDARG;
    int width = 0, height = 0;
    // The surface is made exactly as large as the measured text, so the text can start at 0, 0.
    MeasureSurfaceText(text, width, height);
    std::unique_ptr<CSurface> surface;
    if (const HRESULT hr = CreateSurface(surface, width, height); Failed(hr))
        return hr;
    if (const HRESULT hr = surface->DrawText(text, 0, 0, background, color); Failed(hr))
        return hr;
    out = std::move(surface);
    return S_OK;
}

// Prepares the device for flat pictures: no culling, lighting, fog or depth test, with
// transparency by alpha. It overrides several values from SetDeviceStates, so code that relies on
// those must set them again.
HRESULT CDisplay::SetDefaultRenderStates()
{
    if (!m_bIs3D || !m_pDevice)
        return S_OK;
    InvalidateAllTextures();
    IRenderDevice& device = *m_pDevice;
    device.SetRenderState(eRenderState::CullMode, CULL_NONE);
    device.SetRenderState(eRenderState::DitherEnable, 0);
    device.SetRenderState(eRenderState::Clipping, 1);
    device.SetRenderState(eRenderState::ShadeMode, SHADE_GOURAUD);
    device.SetRenderState(eRenderState::LastPixel, 0);
    device.SetRenderState(eRenderState::FogEnable, 0);
    device.SetRenderState(eRenderState::SpecularEnable, 0);
    device.SetRenderState(eRenderState::EdgeAntialias, 0);
    device.SetRenderState(eRenderState::ColorKeyEnable, 0);
    device.SetRenderState(eRenderState::StencilEnable, 0);
    device.SetRenderState(eRenderState::LocalViewer, 1);
    device.SetRenderState(eRenderState::NormalizeNormals, 1);
    device.SetRenderState(eRenderState::ColorKeyBlendEnable, 0);
    device.SetRenderState(eRenderState::ClipPlaneEnable, 0);
    device.SetRenderState(eRenderState::ColorVertex, 1);
    // With lighting off, the colours given with the vertices are used directly.
    device.SetRenderState(eRenderState::Lighting, 0);
    device.SetRenderState(eRenderState::Ambient, 0xFFFFFFFF);
    // Without a depth test, later drawing covers earlier drawing, so callers must draw from back
    // to front.
    device.SetRenderState(eRenderState::ZEnable, 0);
    // Keeps filtering at a picture's edge from mixing in pixels of the opposite edge.
    device.SetTextureStageState(0, eTextureStageState::Address, TEXTUREADDRESS_CLAMP);
    device.SetRenderState(eRenderState::AlphaBlendEnable, 1);
    device.SetRenderState(eRenderState::SrcBlend, BLEND_SRCALPHA);
    // A source alpha of 0.25 gives a quarter of the source and three quarters of what lies
    // beneath.
    device.SetRenderState(eRenderState::DestBlend, BLEND_INVSRCALPHA);
    // Texture alpha times vertex alpha, so a whole picture can be faded through its vertices: 0.5
    // in both gives 0.25.
    device.SetTextureStageState(0, eTextureStageState::AlphaOp, TEXTUREOP_MODULATE);
    device.SetTextureStageState(0, eTextureStageState::AlphaArg1, TEXTUREARG_TEXTURE);
    device.SetTextureStageState(0, eTextureStageState::AlphaArg2, TEXTUREARG_DIFFUSE);
    return ApplyTextureFilter();
}

HRESULT CDisplay::ApplyTextureFilter()
{
    if (m_nRequestedFilter == m_nAppliedFilter)
        return S_OK;
    std::uint32_t filter = 0;  // other values are only recorded
    if (m_nRequestedFilter == kTextureFilterLinear)
        filter = TEXTUREFILTER_LINEAR;
    else if (m_nRequestedFilter == kTextureFilterPoint)
        filter = TEXTUREFILTER_POINT;
    if (filter && m_pDevice) {
        // Set for both shrinking and enlarging, so a picture looks alike at either scale.
        m_pDevice->SetTextureStageState(0, eTextureStageState::MinFilter, filter);
        m_pDevice->SetTextureStageState(0, eTextureStageState::MagFilter, filter);
    }
    m_nAppliedFilter = m_nRequestedFilter;
    return S_OK;
}

HRESULT CDisplay::GetTextureSize(std::uint32_t width, std::uint32_t height, std::uint32_t& textureWidth,
                                 std::uint32_t& textureHeight)
{
    // Without a device the outputs are left untouched, so callers should initialise them. A failed
    // capability query throws instead of returning its code.
    if (!m_pDevice)
        return E_POINTER;
    sRenderDeviceDesc caps;
    if (const HRESULT hr = m_pDevice->GetCaps(caps); Failed(hr))
        THROW_COM_ERROR(hr, "Unable to determine required texture size for an image.");
    ComputeTextureSize(caps, width, height, textureWidth, textureHeight);
    return S_OK;
}

HRESULT CDisplay::SetOrthoProjection()
{
    if (!m_pDevice)
        return E_POINTER;
    sViewport viewport;
    if (const HRESULT hr = m_pDevice->GetViewport(viewport); Failed(hr))
        return hr;
    const sMatrix4 projection =
        OrthoOffCenterMatrix(0.0f, static_cast<float>(viewport.width), static_cast<float>(viewport.height), 0.0f,
                             viewport.minZ, viewport.maxZ);
    return m_pDevice->SetTransform(eTransformState::Projection, projection);
}
