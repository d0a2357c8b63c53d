#pragma once
// The display driver: drivers with their display modes and render devices, surfaces that can be locked
// and copied, a flipping chain or a window presentation, and a render device that draws transformed
// vertices with textures. The engine's display, screen buffer, textures and 3D canvas draw through it.
//
// Two backends exist: SDL (the real screen; see DisplayDriverSdl.h) and a test double
// (DisplayDriverDouble.h). Flag bits and state values keep their classic numbers so that logs and
// stored settings read the same.

#include "Platform/DisplayResultCodes.h"
#include "Platform/DisplayWindow.h"
#include "Platform/Guid.h"
#include "Platform/Matrix4.h"
#include "Platform/PixelFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
bool SameGuid(const sGuid& a, const sGuid& b);

// Identities of the render devices a driver can offer.
extern const sGuid kTnLHalDeviceGuid;  // hardware with transform and lighting
extern const sGuid kHalDeviceGuid;     // hardware rasteriser
extern const sGuid kRgbDeviceGuid;     // software rasteriser
extern const sGuid kRefDeviceGuid;     // reference rasteriser

// ---- driver -------------------------------------------------------------------------------------

constexpr std::uint32_t DRIVERCAPS2_CANRENDERWINDOWED = 0x80000;

struct sDriverCaps
{
    std::uint32_t caps2 = 0;
    std::uint32_t videoMemoryTotal = 0;  // bytes
    std::uint32_t videoMemoryFree = 0;
};

struct sDisplayDriverEntry
{
    bool hasGuid = false;  // false: the primary display driver
    sGuid guid;
    std::string description;
};

struct sDisplayMode
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    sPixelFormat format;
    bool operator==(const sDisplayMode& other) const = default;
};

enum eCooperativeLevel : std::uint32_t
{
    COOPERATIVE_FULLSCREEN = 0x1,
    COOPERATIVE_ALLOWREBOOT = 0x2,
    COOPERATIVE_NORMAL = 0x8,
    COOPERATIVE_EXCLUSIVE = 0x10,
    COOPERATIVE_FPUPRESERVE = 0x800,
};

// ---- surfaces -----------------------------------------------------------------------------------

enum eSurfaceCaps : std::uint32_t
{
    SURFACECAPS_BACKBUFFER = 0x4,
    SURFACECAPS_COMPLEX = 0x8,
    SURFACECAPS_FLIP = 0x10,
    SURFACECAPS_OFFSCREENPLAIN = 0x40,
    SURFACECAPS_PRIMARYSURFACE = 0x200,
    SURFACECAPS_SYSTEMMEMORY = 0x800,
    SURFACECAPS_TEXTURE = 0x1000,
    SURFACECAPS_3DDEVICE = 0x2000,
};

// The driver keeps a managed texture's pixels itself and restores them after a device loss.
constexpr std::uint32_t SURFACECAPS2_TEXTUREMANAGE = 0x10;

struct sSurfaceDesc
{
    std::uint32_t width = 0;  // a primary surface takes the display's size
    std::uint32_t height = 0;
    std::int32_t pitch = 0;   // bytes per row, filled in by the driver
    std::uint32_t backBufferCount = 0;
    sPixelFormat format;      // bit count 0: the display's format
    std::uint32_t caps = 0;
    std::uint32_t caps2 = 0;
    std::uint32_t textureStage = 0;
};

struct sLockedPixels
{
    std::uint8_t* bits = nullptr;
    int pitch = 0;  // bytes from one row to the next
};

class IDisplayClipper
{
public:
    virtual ~IDisplayClipper() = default;
    // The window whose client area presentation onto the attached surface is kept to.
    virtual HRESULT SetWindow(IDisplayWindow* window) = 0;
    virtual IDisplayWindow* GetWindow() const = 0;
};

class IDisplaySurface
{
public:
    virtual ~IDisplaySurface() = default;
    virtual HRESULT GetDesc(sSurfaceDesc& out) = 0;
    // Locks the whole surface. Without wait, a surface still busy answers DDERR_WASSTILLDRAWING.
    // A second lock before the unlock answers DDERR_SURFACEBUSY.
    virtual HRESULT Lock(sLockedPixels& out, bool wait) = 0;
    virtual HRESULT Unlock() = 0;
    // Copies (a part of) the source to (x, y), unscaled, without clipping: a rectangle that does not fit
    // answers DDERR_INVALIDRECT, a source of another pixel format DDERR_INVALIDPIXELFORMAT.
    virtual HRESULT BltFast(int x, int y, IDisplaySurface& source, const sDisplayRect* sourceRect) = 0;
    // Onto the primary surface: presents the source in the driver's window, scaled to its client area.
    // Onto other surfaces: like BltFast at the rectangle's corner; the rectangle must be the source's size.
    virtual HRESULT Blt(const sDisplayRect* destRect, IDisplaySurface& source, const sDisplayRect* sourceRect) = 0;
    // Primary of a flipping chain: shows the back buffer. Waits while the display is still drawing.
    virtual HRESULT Flip() = 0;
    virtual HRESULT GetAttachedSurface(std::uint32_t caps, std::shared_ptr<IDisplaySurface>& out) = 0;
    virtual HRESULT SetClipper(const std::shared_ptr<IDisplayClipper>& clipper) = 0;
    // DDERR_SURFACELOST once the surface lost its memory (a device reset); Restore makes it usable again,
    // its contents undefined.
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
};

// Reads one pixel, in the surface's format, by locking the surface (a frame read back, in tests).
HRESULT ReadSurfacePixel(IDisplaySurface& surface, int x, int y, std::uint32_t& pixel);

// ---- render device ------------------------------------------------------------------------------

constexpr std::uint32_t DEVICECAPS_HWRASTERIZATION = 0x80000;

enum eRenderDepth : std::uint32_t
{
    RENDERDEPTH_32 = 0x100,
    RENDERDEPTH_24 = 0x200,
    RENDERDEPTH_16 = 0x400,
    RENDERDEPTH_8 = 0x800,
};

enum eTextureCaps : std::uint32_t
{
    TEXTURECAPS_POW2 = 0x2,
    TEXTURECAPS_SQUAREONLY = 0x20,
};

struct sRenderDeviceDesc
{
    sGuid deviceGuid;
    std::string description;
    std::uint32_t deviceCaps = 0;
    std::uint32_t renderBitDepths = 0;  // eRenderDepth bits of the targets it can draw into
    std::uint32_t textureCaps = 0;
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
};

struct sViewport
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
    bool operator==(const sViewport& other) const = default;
};

struct sColorValue
{
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const sColorValue& other) const = default;
};

struct sMaterial
{
    sColorValue diffuse, ambient, specular, emissive;
    float power = 0.0f;
    bool operator==(const sMaterial& other) const = default;
};

enum class eRenderState
{
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    DitherEnable,
    SpecularEnable,
    ZEnable,
    ZWriteEnable,
    NormalizeNormals,
    CullMode,
    Clipping,
    ShadeMode,
    LastPixel,
    FogEnable,
    EdgeAntialias,
    ColorKeyEnable,
    StencilEnable,
    LocalViewer,
    ColorKeyBlendEnable,
    ClipPlaneEnable,
    ColorVertex,
    Lighting,
    Ambient,
    Count
};

enum eBlend : std::uint32_t
{
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
};

enum eCullMode : std::uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum eShadeMode : std::uint32_t { SHADE_FLAT = 1, SHADE_GOURAUD = 2 };

enum class eTextureStageState
{
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    Address,
    MagFilter,
    MinFilter,
    Count
};

enum eTextureOp : std::uint32_t
{
    TEXTUREOP_DISABLE = 1,
    TEXTUREOP_SELECTARG1 = 2,
    TEXTUREOP_SELECTARG2 = 3,
    TEXTUREOP_MODULATE = 4,
};

enum eTextureArg : std::uint32_t
{
    TEXTUREARG_DIFFUSE = 0,
    TEXTUREARG_CURRENT = 1,
    TEXTUREARG_TEXTURE = 2,
};

enum eTextureAddress : std::uint32_t
{
    TEXTUREADDRESS_WRAP = 1,
    TEXTUREADDRESS_MIRROR = 2,
    TEXTUREADDRESS_CLAMP = 3,
};

enum eTextureFilter : std::uint32_t
{
    TEXTUREFILTER_POINT = 1,
    TEXTUREFILTER_LINEAR = 2,
};

enum class eTransformState { World, View, Projection };

enum class ePrimitiveType { LineList, TriangleList, TriangleStrip, TriangleFan };

// The one vertex layout the engine draws: position, normal, diffuse colour 0xAARRGGBB, texture u and v.
struct sVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    std::uint32_t diffuse = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(sVertex) == 36, "the vertex layout is 36 bytes");

// A vertex in screen pixels as the engine draws them: z 1 and the normal (0, 0, 1).
sVertex MakeScreenVertex(float x, float y, std::uint32_t diffuse, float u = 0.0f, float v = 0.0f);

class IRenderDevice
{
public:
    virtual ~IRenderDevice() = default;
    virtual HRESULT GetCaps(sRenderDeviceDesc& out) = 0;
    virtual HRESULT EnumTextureFormats(std::vector<sPixelFormat>& out) = 0;
    virtual HRESULT SetViewport(const sViewport& viewport) = 0;
    virtual HRESULT GetViewport(sViewport& out) = 0;
    // Fills the whole render target with the colour 0xAARRGGBB (there is no depth or stencil buffer).
    virtual HRESULT Clear(std::uint32_t color, float z, std::uint32_t stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT SetMaterial(const sMaterial& material) = 0;
    virtual HRESULT SetRenderState(eRenderState state, std::uint32_t value) = 0;
    virtual HRESULT GetRenderState(eRenderState state, std::uint32_t& out) = 0;
    virtual HRESULT SetTextureStageState(std::uint32_t stage, eTextureStageState state, std::uint32_t value) = 0;
    virtual HRESULT GetTextureStageState(std::uint32_t stage, eTextureStageState state, std::uint32_t& out) = 0;
    virtual HRESULT SetTransform(eTransformState state, const sMatrix4& matrix) = 0;
    virtual HRESULT GetTransform(eTransformState state, sMatrix4& out) = 0;
    // A texture surface (or null for none) for a stage; the device keeps it while it is set.
    virtual HRESULT SetTexture(std::uint32_t stage, const std::shared_ptr<IDisplaySurface>& texture) = 0;
    // Draws between BeginScene and EndScene: positions go through world, view and projection and then
    // the viewport; colour and alpha are the texture modulated by the diffuse colour.
    virtual HRESULT DrawPrimitive(ePrimitiveType type, const sVertex* vertices, std::uint32_t count) = 0;
};

class IRenderSystem
{
public:
    virtual ~IRenderSystem() = default;
    virtual HRESULT EnumDevices(std::vector<sRenderDeviceDesc>& out) = 0;
    // A device drawing into the target, a surface made with SURFACECAPS_3DDEVICE.
    virtual HRESULT CreateDevice(const sGuid& deviceGuid, const std::shared_ptr<IDisplaySurface>& target,
                                 std::shared_ptr<IRenderDevice>& out) = 0;
};

// ---- the driver object --------------------------------------------------------------------------

class IDisplayDriver
{
public:
    virtual ~IDisplayDriver() = default;
    virtual HRESULT GetCaps(sDriverCaps& out) = 0;
    virtual HRESULT EnumDisplayModes(std::vector<sDisplayMode>& out) = 0;
    virtual HRESULT SetCooperativeLevel(IDisplayWindow* window, std::uint32_t flags) = 0;
    virtual HRESULT GetDisplayMode(sDisplayMode& out) = 0;
    // Only under an exclusive full-screen cooperative level; the mode must be one the driver lists.
    virtual HRESULT SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitCount) = 0;
    virtual HRESULT CreateSurface(const sSurfaceDesc& desc, std::shared_ptr<IDisplaySurface>& out) = 0;
    virtual HRESULT CreateClipper(std::shared_ptr<IDisplayClipper>& out) = 0;
    // 0 while the display may be drawn; DDERR_NOEXCLUSIVEMODE while another application holds the
    // screen; DDERR_WRONGMODE once the display mode changed under a windowed set-up.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT RestoreAllSurfaces() = 0;
    // The 3D side of the driver; E_NOINTERFACE when it has none.
    virtual HRESULT GetRenderSystem(std::shared_ptr<IRenderSystem>& out) = 0;
};

class IDisplayBackend
{
public:
    virtual ~IDisplayBackend() = default;
    virtual HRESULT EnumerateDrivers(std::vector<sDisplayDriverEntry>& out) = 0;
    // Opens a driver; null opens the primary display driver.
    virtual HRESULT CreateDriver(const sGuid* driverGuid, std::shared_ptr<IDisplayDriver>& out) = 0;
};

// The backend in use: SDL unless a test installed another.
IDisplayBackend& GetDisplayBackend();
// Installs a backend (null restores SDL). The caller keeps ownership.
void SetDisplayBackend(IDisplayBackend* backend);
}
