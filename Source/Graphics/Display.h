#pragma once
// The display device: the driver, its surfaces and, in 3D, its render device. It enumerates the
// drivers' devices and modes once, chooses a device, sets up a window-sized back buffer presented into
// the window or a full-screen flipping chain, checks that hardware can carry the 3D path, sets the
// fixed render states of the engine's 2D-on-3D drawing, and presents each frame.
//
// The display runs one of two ways, fixed at set-up: 3D (a hardware device; canvases draw through
// GetDevice) or 2D (no render device; everything is drawn into the screen buffer). Set-up failures
// throw com_error or engine_error.

#include "Platform/DisplayDriver.h"

#include <cstdint>
#include <memory>
#include <vector>

// One off-screen surface with its description (size, pitch, format and masks).
class CSurface
{
public:
    HRESULT Create(Platform::IDisplayDriver& driver, const Platform::sSurfaceDesc& desc);
    void Destroy();
    // Locks the whole surface, waiting while it is busy. Null (with the result) when it failed.
    std::uint8_t* Lock(int* pitch, HRESULT* result);
    HRESULT Unlock();
    // Draws the text at (x, y) in the screen font after restoring the surface; colours are 0x00BBGGRR.
    HRESULT DrawText(const char* text, int x, int y, std::uint32_t background, std::uint32_t color);

    const Platform::sSurfaceDesc& GetDesc() const { return m_ddsd; }
    Platform::IDisplaySurface* GetSurface() const { return m_pSurface.get(); }

private:
    std::shared_ptr<Platform::IDisplaySurface> m_pSurface;
    Platform::sSurfaceDesc m_ddsd;
};

// One usable render device of one driver, with the display modes it can render into.
struct sDisplayDeviceInfo
{
    Platform::sGuid deviceGuid;
    bool hardware = false;
    Platform::sRenderDeviceDesc description;
    bool hasDriverGuid = false;  // false: the primary display driver
    Platform::sGuid driverGuid;
    bool windowCapable = false;
    std::vector<Platform::sDisplayMode> modes;  // sorted by width, height, then bit count
};

// A device may be dropped during enumeration by answering a negative result.
using DisplayDeviceConfirm = HRESULT (*)(const Platform::sDriverCaps& caps, const Platform::sRenderDeviceDesc& device);

constexpr std::uint32_t kSelectSoftwareOnly = 0x1;

// Builds the device list: 0 when a device was kept, DISPLAYERR_NODEVICESKEPT when devices were
// reported but none kept, DISPLAYERR_NODEVICESREPORTED when none was reported.
HRESULT EnumerateDisplayDevices(DisplayDeviceConfirm confirm);
void GetDisplayDevices(const sDisplayDeviceInfo*& devices, int& count);
// The preferred window-capable device: T&L hardware, other hardware, software, reference; hardware is
// skipped with kSelectSoftwareOnly. Of several in one kind the last enumerated wins.
HRESULT SelectDisplayDevice(const sDisplayDeviceInfo** device, std::uint32_t flags);
// Enumerates once, then selects; softwareOnly for the 2D path. Throws com_error on failure.
void FindDisplayDevice(const sDisplayDeviceInfo*& device, bool softwareOnly);
// Empties the device list, so that the next search enumerates again (a new backend in tests).
void ForgetDisplayDevices();

constexpr std::uint32_t kInitFullScreen = 0x1;

// Texture filters the map renderer asks for.
constexpr int kTextureFilterLinear = 0;
constexpr int kTextureFilterPoint = 1;

class CDisplay
{
public:
    CDisplay() = default;
    ~CDisplay();
    CDisplay(const CDisplay&) = delete;
    CDisplay& operator=(const CDisplay&) = delete;

    // The back buffer takes the window's logical size; a display mode of that size is not needed.
    void InitWindowed(Platform::IDisplayWindow* window, int width, int height, bool softwareOnly);
    void InitFullScreen(Platform::IDisplayWindow* window, int width, int height, int bitDepth, bool softwareOnly);
    void Initialize(Platform::IDisplayWindow* window, const Platform::sGuid* driverGuid,
                    const Platform::sGuid* deviceGuid, const Platform::sDisplayMode* mode, std::uint32_t flags);
    // DISPLAYERR_STILLREFERENCED when the device or the driver was still held elsewhere, else 0.
    HRESULT DestroyObjects();

    HRESULT Clear();
    HRESULT BeginScene();
    // Ends the scene and shows the back buffer; a lost surface is restored and its code returned.
    HRESULT Present();
    HRESULT Blit(int x, int y, CSurface* surface, const Platform::sDisplayRect* source);
    HRESULT UpdateBounds();
    HRESULT CreateSurface(std::unique_ptr<CSurface>& out, int width, int height);
    // An off-screen surface the size of the text in the screen font, with the text drawn into it.
    HRESULT CreateSurfaceFromText(std::unique_ptr<CSurface>& out, const char* text, std::uint32_t background,
                                  std::uint32_t color);
    HRESULT SetDefaultRenderStates();
    HRESULT ApplyTextureFilter();
    // Throws com_error when the device cannot tell its caps.
    HRESULT GetTextureSize(std::uint32_t width, std::uint32_t height, std::uint32_t& textureWidth,
                           std::uint32_t& textureHeight);
    HRESULT SetOrthoProjection();

    bool Is3D() const { return m_bIs3D; }
    bool IsFullScreen() const { return m_bFullScreen; }
    int GetWidth() const { return m_dwWidth; }
    int GetHeight() const { return m_dwHeight; }
    const Platform::sDisplayRect& GetWindowRect() const { return m_rcWindow; }
    Platform::IDisplayDriver* GetDirectDraw() const { return m_pDirectDraw.get(); }
    Platform::IRenderDevice* GetDevice() const { return m_pDevice.get(); }
    Platform::IDisplaySurface* GetPrimary() const { return m_pPrimary.get(); }
    Platform::IDisplaySurface* GetBackBuffer() const { return m_pBackBuffer.get(); }
    // The chosen 32-bit texture formats; bit count 0 when the device offers none of that kind.
    const Platform::sPixelFormat& GetTextureFormat() const { return m_textureFormat; }
    const Platform::sPixelFormat& GetAlphaTextureFormat() const { return m_alphaTextureFormat; }
    int GetRequestedFilter() const { return m_nRequestedFilter; }
    void SetRequestedFilter(int filter) { m_nRequestedFilter = filter; }

private:
    void CreateObjects(const Platform::sGuid* driverGuid, const Platform::sGuid& deviceGuid,
                       const Platform::sDisplayMode* mode);
    void CreateDirectDraw(const Platform::sGuid* driverGuid);
    void CreateFullScreenSurfaces(const Platform::sDisplayMode& mode);
    void CreateWindowedSurfaces();
    void CreateDevice(const Platform::sGuid& deviceGuid);
    void CheckHardware();
    void TakeTextureFormat(const Platform::sPixelFormat& format);
    void SetDeviceStates();
    std::shared_ptr<Platform::IDisplaySurface> CreateSetUpSurface(const Platform::sSurfaceDesc& desc,
                                                                  const char* outOfMemoryMessage,
                                                                  const char* failureMessage);

    Platform::IDisplayWindow* m_pWindow = nullptr;
    bool m_bFullScreen = false;
    int m_dwWidth = 0;
    int m_dwHeight = 0;
    Platform::sDisplayRect m_rcWindow;
    std::shared_ptr<Platform::IDisplayDriver> m_pDirectDraw;
    std::shared_ptr<Platform::IRenderSystem> m_pDirect3D;
    std::shared_ptr<Platform::IRenderDevice> m_pDevice;
    std::shared_ptr<Platform::IDisplaySurface> m_pPrimary;
    std::shared_ptr<Platform::IDisplaySurface> m_pBackBuffer;
    int m_nAppliedFilter = -1;
    int m_nRequestedFilter = kTextureFilterLinear;
    Platform::sPixelFormat m_textureFormat;
    Platform::sPixelFormat m_alphaTextureFormat;
    bool m_bIs3D = false;
};
