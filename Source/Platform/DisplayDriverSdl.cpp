/*
 * Implements the display driver interfaces on an SDL window and its 2D renderer. The backend makes
 * a driver, whose context (window, renderer, mode, list of surfaces) is shared with the surfaces,
 * render system and render device made from it. A surface keeps its pixels in memory and adds
 * textures when needed: a mirror uploaded from memory, and a render target that can hold a newer
 * picture until Lock reads it back. Draws go through vertex transformation to SDL geometry on that
 * target, and a blit or flip onto the primary shows the result. SetCooperativeLevel must supply a
 * window before a primary surface or a device can be made.
 */
#include "Platform/DisplayDriverSdl.h"

#include "Platform/MemorySurface.h"
#include "Platform/VertexPipeline.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <new>

namespace Platform
{
namespace
{
constexpr std::uint32_t kRenderDepths = RENDERDEPTH_16 | RENDERDEPTH_24 | RENDERDEPTH_32;
// At 4 bytes a pixel the largest surface is 16384 * 4 * 16384 bytes, 1 GiB, so pitches and sizes
// still fit a signed 32-bit integer.
constexpr std::uint32_t kMaxSurfaceSide = 16384;
constexpr int kStages = 8;

// Classic sizes a scaled full screen can show besides the desktop's own modes.
constexpr std::array<std::array<std::uint32_t, 2>, 3> kScaledSizes = {{{640, 480}, {800, 600}, {1024, 768}}};

Uint32 SdlFormatOf(const sPixelFormat& format)
{
    // Palette formats have no colour masks to translate. CreateSurface turns the unknown result
    // into DDERR_INVALIDPIXELFORMAT, so later texture creation can count on a real SDL format.
    if (!(format.flags & PIXELFORMAT_RGB))
        return SDL_PIXELFORMAT_UNKNOWN;
    return SDL_MasksToPixelFormatEnum(static_cast<int>(format.bitCount), format.redMask, format.greenMask,
                                      format.blueMask, format.alphaMask);
}

// Depths other than 16 and 24 end up as 32-bit XRGB.
sPixelFormat FormatOfDepth(std::uint32_t bitCount)
{
    switch (bitCount) {
    case 16:
        return kFormatRgb565;
    case 24:
        return kFormatRgb888;
    default:
        return kFormatXrgb8888;
    }
}

// The format the driver shows a desktop of this SDL format in: the layouts the engine converts into.
sPixelFormat DisplayFormatOf(Uint32 sdlFormat)
{
    // Bytes are counted rather than bits because SDL's RGB888 has 24 significant bits stored in 4
    // bytes: it must become XRGB8888, not the packed 24-bit format. Two-byte formats do need the
    // bit count, as 15 bits means 1555 and not 565.
    const int bytes = SDL_BYTESPERPIXEL(sdlFormat);
    if (bytes <= 1) {
        sPixelFormat palette;
        palette.flags = PIXELFORMAT_PALETTEINDEXED8;
        palette.bitCount = 8;
        return palette;
    }
    if (bytes == 2)
        return SDL_BITSPERPIXEL(sdlFormat) == 15 ? kFormatXrgb1555 : kFormatRgb565;
    return FormatOfDepth(static_cast<std::uint32_t>(bytes) * 8);
}

SDL_BlendFactor BlendFactorOf(std::uint32_t blend)
{
    switch (blend) {
    case BLEND_ZERO:
        return SDL_BLENDFACTOR_ZERO;
    case BLEND_SRCCOLOR:
        return SDL_BLENDFACTOR_SRC_COLOR;
    case BLEND_INVSRCCOLOR:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA:
        return SDL_BLENDFACTOR_SRC_ALPHA;
    case BLEND_INVSRCALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA:
        return SDL_BLENDFACTOR_DST_ALPHA;
    case BLEND_INVDESTALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR:
        return SDL_BLENDFACTOR_DST_COLOR;
    case BLEND_INVDESTCOLOR:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    // Covers BLEND_ONE and also values not listed above.
    default:
        return SDL_BLENDFACTOR_ONE;
    }
}

// Common factor pairs map to SDL's built-in modes, which its software renderer supports too;
// custom modes depend on the renderer. Source one with destination zero simply overwrites, so it
// counts as no blending even when blending is on.
SDL_BlendMode BlendModeOf(bool enabled, std::uint32_t source, std::uint32_t dest)
{
    if (!enabled || (source == BLEND_ONE && dest == BLEND_ZERO))
        return SDL_BLENDMODE_NONE;
    if (source == BLEND_SRCALPHA && dest == BLEND_INVSRCALPHA)
        return SDL_BLENDMODE_BLEND;
    if (source == BLEND_SRCALPHA && dest == BLEND_ONE)
        return SDL_BLENDMODE_ADD;
    if (source == BLEND_ZERO && dest == BLEND_SRCCOLOR)
        return SDL_BLENDMODE_MOD;
    // The same factors are used for colour and alpha, and both are added.
    return SDL_ComposeCustomBlendMode(BlendFactorOf(source), BlendFactorOf(dest), SDL_BLENDOPERATION_ADD,
                                      BlendFactorOf(source), BlendFactorOf(dest), SDL_BLENDOPERATION_ADD);
}

class cSdlSurface;

// What one opened driver shares with its surfaces and device: the window, the renderer, the mode, and
// the surfaces that live in the renderer.
class cSdlContext
{
public:
    // SDL is given this object's address here, and the destructor takes it back with the same pair
    // of arguments. That is why the context cannot be copied.
    cSdlContext() { SDL_AddEventWatch(&cSdlContext::WatchEvents, this); }
    ~cSdlContext();
    cSdlContext(const cSdlContext&) = delete;
    cSdlContext& operator=(const cSdlContext&) = delete;

    HRESULT EnsureRenderer();
    SDL_Renderer* Renderer() const { return m_renderer; }
    void Register(const std::shared_ptr<cSdlSurface>& surface);
    // Turns reset events seen since the last call into lost surfaces and dropped GPU copies.
    void ApplyResets();
    void RestoreAll();
    std::uint32_t MaxTextureSide() const;
    // The window is going: SDL frees its renderer and textures with it, so they are let go of first.
    void ReleaseGpu();

    // Not owned. ReleaseGpu sets it to null when the window goes, so users have to test it.
    IDisplayWindow* window = nullptr;
    bool fullScreen = false;
    sDisplayMode mode;             // what new surfaces take
    sPixelFormat desktopAtSetUp;   // the desktop's format when the cooperative level was set

private:
    static int WatchEvents(void* context, SDL_Event* event);
    template <typename Action>
    void ForEachSurface(Action action);

    SDL_Renderer* m_renderer = nullptr;
    // Weak, because the surfaces hold the context by shared pointer; strong links both ways would
    // keep them all alive for good.
    std::vector<std::weak_ptr<cSdlSurface>> m_surfaces;
    // Atomic because SDL may run an event watch on whichever thread adds the event. The watch just
    // raises these flags, and ApplyResets acts on them later from the display calls.
    std::atomic<bool> m_targetsReset{false};
    std::atomic<bool> m_deviceReset{false};
};

// A memory surface with GPU copies: a streaming mirror of its pixels (textures, presentation, copies onto
// a render target) and, for a back buffer with a device, a render target that may hold a newer picture
// than the memory.
class cSdlSurface : public cMemorySurface
{
public:
    // Fixed at creation. Primary stands for the window: a Blt or Flip on it presents, and Lock
    // reads the window back. Texture is what SetTexture accepts. BackBuffer can be lost on a
    // target reset once it has a render target.
    enum class eRole { Memory, Texture, BackBuffer, Primary };

    cSdlSurface(const std::shared_ptr<cSdlContext>& context, const sSurfaceDesc& desc, eRole role)
        : cMemorySurface(desc), m_context(context), m_role(role)
    {
    }
    // The body runs before m_context is released, so the renderer that owns the textures still
    // exists at this point.
    ~cSdlSurface() override { DropGpu(); }

    HRESULT Lock(sLockedPixels& out, bool wait) override;
    HRESULT BltFast(int x, int y, IDisplaySurface& source, const sDisplayRect* sourceRect) override;
    HRESULT Blt(const sDisplayRect* destRect, IDisplaySurface& source, const sDisplayRect* sourceRect) override;
    HRESULT Flip() override;
    HRESULT IsLost() override;
    HRESULT Restore() override;

    eRole Role() const { return m_role; }
    // The texture that shows this surface's current picture; null when the renderer refuses one.
    SDL_Texture* GpuPicture();
    HRESULT MakeRenderTarget();
    // Makes the render target current for drawing, with the newest picture on it.
    HRESULT BeginGpuDrawing();
    void OnTargetsReset();
    void DropGpu();

private:
    HRESULT Present(cSdlSurface& source, const sDisplayRect* sourceRect);
    HRESULT ReadBack(SDL_Texture* target);

    std::shared_ptr<cSdlContext> m_context;
    eRole m_role;
    SDL_Texture* m_mirror = nullptr;
    // The memory revision last uploaded to the mirror; all ones means nothing has been uploaded
    // yet.
    std::uint64_t m_mirrorRevision = ~0ull;
    SDL_Texture* m_target = nullptr;
    bool m_targetIsNewer = false;  // the render target holds a picture the memory does not
};

cSdlContext::~cSdlContext()
{
    // The watch goes first so that no event reaches a context being torn down. Surfaces share
    // ownership of the context, so their textures are already gone when the renderer is destroyed.
    // The last call pairs with SDL_InitSubSystem in CreateDriver.
    SDL_DelEventWatch(&cSdlContext::WatchEvents, this);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int cSdlContext::WatchEvents(void* context, SDL_Event* event)
{
    auto* self = static_cast<cSdlContext*>(context);
    // Handled at once and not through a flag, since the window and its renderer will be gone by
    // the next display call. The window ids are compared so that closing some other window leaves
    // this renderer alone.
    if (event->type == GetWindowDestroyingEventType()) {
        SDL_Window* own = self->window ? self->window->GetSdlWindow() : nullptr;
        if (own && SDL_GetWindowID(own) == event->user.windowID)
            self->ReleaseGpu();
    } else if (event->type == SDL_RENDER_TARGETS_RESET)
        self->m_targetsReset = true;
    else if (event->type == SDL_RENDER_DEVICE_RESET)
        self->m_deviceReset = true;
    // SDL ignores what an event watch returns.
    return 1;
}

// Made on first need, as the window is known only after SetCooperativeLevel. An accelerated
// renderer is tried first, then the software one, and both must support render targets. After a
// failure m_renderer stays null, so the next call tries again.
HRESULT cSdlContext::EnsureRenderer()
{
    if (m_renderer)
        return S_OK;
    SDL_Window* sdlWindow = window ? window->GetSdlWindow() : nullptr;
    if (!sdlWindow)
        return DDERR_NOCOOPERATIVELEVELSET;
    m_renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    return m_renderer ? S_OK : E_FAIL;
}

void cSdlContext::Register(const std::shared_ptr<cSdlSurface>& surface)
{
    // Entries of destroyed surfaces are swept out here, so the list does not grow with each
    // surface ever made.
    std::erase_if(m_surfaces, [](const auto& weak) { return weak.expired(); });
    m_surfaces.push_back(surface);
}

template <typename Action>
void cSdlContext::ForEachSurface(Action action)
{
    for (const auto& weak : m_surfaces)
        if (const auto surface = weak.lock())
            action(*surface);
}

// The surface, device and driver calls that depend on the GPU state run this first. exchange reads
// and clears a flag in one step, so a reset that arrives during the work is kept for the next
// call.
void cSdlContext::ApplyResets()
{
    if (m_deviceReset.exchange(false)) {
        // A device reset covers a target reset, so the lesser flag is cleared and the surfaces are
        // not marked lost a second time.
        m_targetsReset = false;
        ForEachSurface([](cSdlSurface& surface) {
            // Must come before DropGpu: it looks at m_target to tell whether a back buffer had a
            // picture to lose, and DropGpu clears that pointer.
            surface.OnTargetsReset();
            surface.DropGpu();
        });
    } else if (m_targetsReset.exchange(false)) {
        // With this reset the textures stay valid and just the contents of render targets are
        // gone, so the mirrors are kept.
        ForEachSurface([](cSdlSurface& surface) { surface.OnTargetsReset(); });
    }
}

void cSdlContext::ReleaseGpu()
{
    // Textures go before the renderer, because destroying the renderer frees them and the surfaces
    // would be left with dead pointers. A picture held only by a render target is lost here, and
    // the memory keeps the older one. With window null, EnsureRenderer fails until a new window is
    // set.
    ForEachSurface([](cSdlSurface& surface) { surface.DropGpu(); });
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    window = nullptr;
}

void cSdlContext::RestoreAll()
{
    ForEachSurface([](cSdlSurface& surface) { surface.Restore(); });
}

std::uint32_t cSdlContext::MaxTextureSide() const
{
    SDL_RendererInfo info{};
    // A limit of 0 is how SDL's software renderer says it has none. Otherwise the smaller side
    // counts, since one number serves both directions: 16384x8192 reports 8192.
    if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0 || info.max_texture_width <= 0)
        return kSdlUnlimitedTextureSide;
    return static_cast<std::uint32_t>(std::min(info.max_texture_width, info.max_texture_height));
}

void cSdlSurface::DropGpu()
{
    if (m_mirror)
        SDL_DestroyTexture(m_mirror);
    if (m_target)
        SDL_DestroyTexture(m_target);
    m_mirror = nullptr;
    m_target = nullptr;
    // Forces a full upload if a new mirror is made later. m_targetIsNewer may stay set: its
    // readers test m_target as well, and MakeRenderTarget clears it.
    m_mirrorRevision = ~0ull;
}

void cSdlSurface::OnTargetsReset()
{
    // Textures and plain memory surfaces keep their pixels in memory and are not lost; their
    // mirror can be uploaded again. The same holds for a back buffer without a render target.
    if (m_role == eRole::Primary || (m_role == eRole::BackBuffer && m_target)) {
        m_targetIsNewer = false;
        MarkLost();
    }
}

SDL_Texture* cSdlSurface::GpuPicture()
{
    // The render target wins while it is ahead of the memory; otherwise the mirror is brought up
    // to date and used. The pointer is good until the next reset or DropGpu, so callers fetch it
    // just before they use it.
    if (m_target && m_targetIsNewer)
        return m_target;
    SDL_Renderer* renderer = m_context->Renderer();
    if (!renderer)
        return nullptr;
    if (!m_mirror) {
        m_mirror = SDL_CreateTexture(renderer, SdlFormatOf(Desc().format), SDL_TEXTUREACCESS_STREAMING,
                                     static_cast<int>(Desc().width), static_cast<int>(Desc().height));
        if (!m_mirror)
            return nullptr;
    }
    // Uploads happen only when the memory has changed since the last one: a texture drawn a
    // hundred times between two changes is uploaded once.
    if (m_mirrorRevision != Revision()) {
        SDL_UpdateTexture(m_mirror, nullptr, Pixels(), Desc().pitch);
        m_mirrorRevision = Revision();
    }
    return m_mirror;
}

HRESULT cSdlSurface::MakeRenderTarget()
{
    if (m_target)
        return S_OK;
    // This may be the first need for a renderer, so it can fail for want of a window as well as
    // for want of a texture.
    if (const HRESULT hr = m_context->EnsureRenderer(); Failed(hr))
        return hr;
    m_target = SDL_CreateTexture(m_context->Renderer(), SdlFormatOf(Desc().format), SDL_TEXTUREACCESS_TARGET,
                                 static_cast<int>(Desc().width), static_cast<int>(Desc().height));
    if (!m_target)
        return E_FAIL;
    SDL_SetTextureBlendMode(m_target, SDL_BLENDMODE_NONE);
    // A new target has undefined contents, so the memory counts as the newest picture and
    // BeginGpuDrawing copies it over first.
    m_targetIsNewer = false;
    return S_OK;
}

HRESULT cSdlSurface::BeginGpuDrawing()
{
    // Resets are applied before anything else because they may destroy the target or mark this
    // surface lost.
    m_context->ApplyResets();
    if (const HRESULT hr = cMemorySurface::IsLost(); Failed(hr))
        return hr;
    // A holder of the lock may be writing to the memory, and drawing on top would split the
    // picture between the two copies.
    if (IsLocked())
        return DDERR_SURFACEBUSY;
    if (const HRESULT hr = MakeRenderTarget(); Failed(hr))
        return hr;
    SDL_Renderer* renderer = m_context->Renderer();
    // Drawing adds to what is already there, so memory that is up to date is first copied onto the
    // target. While the flag is false GpuPicture returns the mirror; with the flag set too early
    // the target would be copied onto itself.
    if (!m_targetIsNewer) {
        SDL_Texture* memory = GpuPicture();
        if (!memory || SDL_SetRenderTarget(renderer, m_target) != 0)
            return E_FAIL;
        SDL_SetTextureBlendMode(memory, SDL_BLENDMODE_NONE);
        // A viewport clip left by an earlier draw would let through only part of the picture.
        SDL_RenderSetClipRect(renderer, nullptr);
        if (SDL_RenderCopy(renderer, memory, nullptr, nullptr) != 0)
            return E_FAIL;
        // From here on the memory is behind, until Lock reads the target back.
        m_targetIsNewer = true;
    }
    // Needed even when nothing was copied: the renderer is shared, and a present or another
    // surface may have switched the target since.
    return SDL_SetRenderTarget(renderer, m_target) == 0 ? S_OK : E_FAIL;
}

// Copies the renderer's pixels into this surface's memory; a null target means the window. It
// leaves that target current, so drawing has to select its own again through BeginGpuDrawing.
HRESULT cSdlSurface::ReadBack(SDL_Texture* target)
{
    SDL_Renderer* renderer = m_context->Renderer();
    if (!renderer || SDL_SetRenderTarget(renderer, target) != 0)
        return E_FAIL;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    // A 640x480 picture shown in a 1920x1080 window fails here, while a render target has the size
    // of its surface and passes.
    if (width != static_cast<int>(Desc().width) || height != static_cast<int>(Desc().height))
        return E_FAIL;  // a scaled window cannot be read at the logical size
    if (SDL_RenderReadPixels(renderer, nullptr, SdlFormatOf(Desc().format), Pixels(), Desc().pitch) != 0)
        return E_FAIL;
    // SDL wrote straight into the memory without a Lock, so the base class has to be told that the
    // pixels changed.
    MarkChanged();
    return S_OK;
}

HRESULT cSdlSurface::Lock(sLockedPixels& out, bool wait)
{
    m_context->ApplyResets();
    if (const HRESULT hr = cMemorySurface::IsLost(); Failed(hr))
        return hr;
    // Checked before reading back, which would otherwise overwrite the pixels the present holder
    // of the lock is working on.
    if (IsLocked())
        return DDERR_SURFACEBUSY;
    if (m_role == eRole::Primary) {
        // The primary has no up-to-date memory of its own, so each Lock fetches what the window
        // shows.
        if (const HRESULT hr = ReadBack(nullptr); Failed(hr))
            return hr;
    } else if (m_target && m_targetIsNewer) {
        if (const HRESULT hr = ReadBack(m_target); Failed(hr))
            return hr;
        // The memory is current again and the caller may change it, so the next GPU drawing starts
        // from the memory and not from the old target.
        m_targetIsNewer = false;
    }
    return cMemorySurface::Lock(out, wait);
}

HRESULT cSdlSurface::BltFast(int x, int y, IDisplaySurface& source, const sDisplayRect* sourceRect)
{
    m_context->ApplyResets();
    // Without a render target the copy is done in memory. A copy within one surface goes there
    // too, since a texture cannot be drawn onto itself.
    if (!m_target || &source == this)
        return cMemorySurface::BltFast(x, y, source, sourceRect);
    auto* from = dynamic_cast<cSdlSurface*>(&source);
    if (!from)
        return DDERR_INVALIDOBJECT;
    sSurfaceDesc sourceDesc;
    sDisplayRect rect;
    // The rectangle is checked before drawing begins, so a refused copy does not mark the render
    // target as newer.
    if (const HRESULT hr = CheckCopy(x, y, source, sourceRect, sourceDesc, rect); Failed(hr))
        return hr;
    if (const HRESULT hr = BeginGpuDrawing(); Failed(hr))
        return hr;
    // Fetched after BeginGpuDrawing, which can apply a reset and destroy the source's textures.
    SDL_Texture* picture = from->GpuPicture();
    if (!picture)
        return E_FAIL;
    // The mode stays on a texture between uses, so one last drawn with blending would otherwise
    // blend here instead of overwriting.
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    const SDL_Rect fromRect{rect.left, rect.top, rect.Width(), rect.Height()};
    const SDL_Rect toRect{x, y, rect.Width(), rect.Height()};
    SDL_RenderSetClipRect(m_context->Renderer(), nullptr);
    return SDL_RenderCopy(m_context->Renderer(), picture, &fromRect, &toRect) == 0 ? S_OK : E_FAIL;
}

// Shows part or all of the source in the window, scaled to fit with its proportions kept. The
// source's pixels and its render target are not changed, so it can be presented again.
HRESULT cSdlSurface::Present(cSdlSurface& source, const sDisplayRect* sourceRect)
{
    m_context->ApplyResets();
    // The base check suffices for this surface, as the resets have just been applied.
    if (Failed(cMemorySurface::IsLost()) || Failed(source.IsLost()))
        return DDERR_SURFACELOST;
    if (source.IsLocked())
        return DDERR_SURFACEBUSY;
    SDL_Renderer* renderer = m_context->Renderer();
    SDL_Texture* picture = source.GpuPicture();
    if (!renderer || !picture || SDL_SetRenderTarget(renderer, nullptr) != 0)
        return E_FAIL;
    const sDisplayRect whole{0, 0, static_cast<int>(source.Desc().width), static_cast<int>(source.Desc().height)};
    const sDisplayRect& shown = sourceRect ? *sourceRect : whole;
    const SDL_Rect fromRect{shown.left, shown.top, shown.Width(), shown.Height()};
    // The shown rectangle becomes the logical size, and SDL scales and centres it. 640x480 in a
    // 1920x1080 window is scaled by 2.25 to 1440x1080, with bars of 240 pixels left and right.
    SDL_RenderSetLogicalSize(renderer, fromRect.w, fromRect.h);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // Clears the whole window, so the bars are black and hold nothing from earlier frames.
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    if (SDL_RenderCopy(renderer, picture, &fromRect, nullptr) != 0)
        return E_FAIL;
    SDL_RenderPresent(renderer);
    return S_OK;
}

HRESULT cSdlSurface::Blt(const sDisplayRect* destRect, IDisplaySurface& source, const sDisplayRect* sourceRect)
{
    if (m_role != eRole::Primary)
        return cMemorySurface::Blt(destRect, source, sourceRect);
    // The source must come from this driver, because Present needs its textures.
    auto* from = dynamic_cast<cSdlSurface*>(&source);
    if (!from)
        return DDERR_INVALIDOBJECT;
    // The destination is checked for emptiness but does not place the picture: Present fills the
    // window as far as the proportions allow.
    if (destRect && (destRect->Width() < 1 || destRect->Height() < 1))
        return DDERR_INVALIDRECT;
    return Present(*from, sourceRect);
}

HRESULT cSdlSurface::Flip()
{
    // A missing back buffer gives a null pointer, which the cast passes on. After the flip the
    // back buffer still holds its picture, as nothing is exchanged.
    auto* backBuffer = dynamic_cast<cSdlSurface*>(AttachedBackBuffer().get());
    if (m_role != eRole::Primary || !backBuffer)
        return DDERR_NOTFLIPPABLE;
    return Present(*backBuffer, nullptr);
}

HRESULT cSdlSurface::IsLost()
{
    // Makes a reset seen since the last call visible to a caller that polls for loss.
    m_context->ApplyResets();
    return cMemorySurface::IsLost();
}

HRESULT cSdlSurface::Restore()
{
    // Pending resets come first; applied later, they would mark the surface lost again right after
    // it was restored.
    m_context->ApplyResets();
    return cMemorySurface::Restore();
}

// ---- render device ------------------------------------------------------------------------------

sRenderDeviceDesc DescribeDevice(const sGuid& guid, const cSdlContext& context)
{
    sRenderDeviceDesc desc;
    desc.deviceGuid = guid;
    const bool accelerated = SameGuid(guid, kHalDeviceGuid);
    desc.description = accelerated ? "SDL renderer geometry" : "Software frame in memory";
    desc.deviceCaps = accelerated ? DEVICECAPS_HWRASTERIZATION : 0;
    desc.renderBitDepths = kRenderDepths;
    // Until a renderer exists the real limit is unknown and the unlimited value is reported, so
    // the answer may change once a surface or device has created one.
    desc.maxTextureWidth = desc.maxTextureHeight = context.MaxTextureSide();
    return desc;
}

// Holds fixed-function state and turns it into SDL calls at draw time. State set here is not
// passed to SDL straight away, because the renderer is shared with copies and presents that change
// its settings. Both device guids use this same code and differ in the caps they report.
class cSdlRenderDevice : public IRenderDevice
{
public:
    cSdlRenderDevice(const std::shared_ptr<cSdlContext>& context, const sGuid& guid,
                     const std::shared_ptr<cSdlSurface>& target);

    HRESULT GetCaps(sRenderDeviceDesc& out) override;
    HRESULT EnumTextureFormats(std::vector<sPixelFormat>& out) override;
    HRESULT SetViewport(const sViewport& viewport) override;
    HRESULT GetViewport(sViewport& out) override;
    HRESULT Clear(std::uint32_t color, float z, std::uint32_t stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT SetMaterial(const sMaterial& material) override;
    HRESULT SetRenderState(eRenderState state, std::uint32_t value) override;
    HRESULT GetRenderState(eRenderState state, std::uint32_t& out) override;
    HRESULT SetTextureStageState(std::uint32_t stage, eTextureStageState state, std::uint32_t value) override;
    HRESULT GetTextureStageState(std::uint32_t stage, eTextureStageState state, std::uint32_t& out) override;
    HRESULT SetTransform(eTransformState state, const sMatrix4& matrix) override;
    HRESULT GetTransform(eTransformState state, sMatrix4& out) override;
    HRESULT SetTexture(std::uint32_t stage, const std::shared_ptr<IDisplaySurface>& texture) override;
    HRESULT DrawPrimitive(ePrimitiveType type, const sVertex* vertices, std::uint32_t count) override;

private:
    std::uint32_t Stage0(eTextureStageState state) const { return m_stageStates[0][static_cast<int>(state)]; }
    std::uint32_t State(eRenderState state) const { return m_renderStates[static_cast<int>(state)]; }
    SDL_BlendMode BlendMode() const;
    HRESULT DrawLines(const std::vector<sScreenVertex>& points);
    HRESULT DrawTriangles(std::vector<sScreenVertex> triangles);

    std::shared_ptr<cSdlContext> m_context;
    sGuid m_guid;
    std::shared_ptr<cSdlSurface> m_target;
    sVertexTransform m_transform;
    sMaterial m_material;
    std::array<std::uint32_t, static_cast<int>(eRenderState::Count)> m_renderStates{};
    std::array<std::array<std::uint32_t, static_cast<int>(eTextureStageState::Count)>, kStages> m_stageStates{};
    // Shared pointers, so a bound texture stays alive until another or null is set for its stage,
    // or the device goes.
    std::array<std::shared_ptr<cSdlSurface>, kStages> m_textures;
    bool m_inScene = false;
};

cSdlRenderDevice::cSdlRenderDevice(const std::shared_ptr<cSdlContext>& context, const sGuid& guid,
                                   const std::shared_ptr<cSdlSurface>& target)
    : m_context(context), m_guid(guid), m_target(target)
{
    // Starting state: the viewport covers the whole target, and states not set below are 0, which
    // leaves alpha blending off.
    m_transform.viewport = {0, 0, target->Desc().width, target->Desc().height, 0.0f, 1.0f};
    auto set = [this](eRenderState state, std::uint32_t value) { m_renderStates[static_cast<int>(state)] = value; };
    set(eRenderState::SrcBlend, BLEND_ONE);
    set(eRenderState::DestBlend, BLEND_ZERO);
    set(eRenderState::CullMode, CULL_CCW);
    set(eRenderState::ShadeMode, SHADE_GOURAUD);
    set(eRenderState::Clipping, 1);
    set(eRenderState::LastPixel, 1);
    set(eRenderState::Lighting, 1);
    set(eRenderState::ColorVertex, 1);
    set(eRenderState::LocalViewer, 1);
    set(eRenderState::ZWriteEnable, 1);
    for (int stage = 0; stage < kStages; ++stage) {
        auto& states = m_stageStates[stage];
        // Stage 0 multiplies texture and vertex colour from the start, so binding a texture is
        // enough to draw with it; the other stages are off.
        states[static_cast<int>(eTextureStageState::ColorOp)] = stage == 0 ? TEXTUREOP_MODULATE : TEXTUREOP_DISABLE;
        states[static_cast<int>(eTextureStageState::ColorArg1)] = TEXTUREARG_TEXTURE;
        states[static_cast<int>(eTextureStageState::ColorArg2)] = TEXTUREARG_CURRENT;
        states[static_cast<int>(eTextureStageState::AlphaOp)] = stage == 0 ? TEXTUREOP_MODULATE : TEXTUREOP_DISABLE;
        states[static_cast<int>(eTextureStageState::AlphaArg1)] = TEXTUREARG_TEXTURE;
        states[static_cast<int>(eTextureStageState::AlphaArg2)] = TEXTUREARG_CURRENT;
        states[static_cast<int>(eTextureStageState::Address)] = TEXTUREADDRESS_WRAP;
        states[static_cast<int>(eTextureStageState::MagFilter)] = TEXTUREFILTER_POINT;
        states[static_cast<int>(eTextureStageState::MinFilter)] = TEXTUREFILTER_POINT;
    }
}

HRESULT cSdlRenderDevice::GetCaps(sRenderDeviceDesc& out)
{
    out = DescribeDevice(m_guid, *m_context);
    return S_OK;
}

HRESULT cSdlRenderDevice::EnumTextureFormats(std::vector<sPixelFormat>& out)
{
    // The 32-bit formats last: of each kind the last one listed is the one taken.
    out = {kFormatXrgb1555, kFormatRgb565, kFormatArgb8888, kFormatXrgb8888};
    return S_OK;
}

HRESULT cSdlRenderDevice::SetViewport(const sViewport& viewport)
{
    const sSurfaceDesc& desc = m_target->Desc();
    // The viewport must lie wholly inside the target. On a 640 wide target x 320 with width 320 is
    // accepted, and width 321 is refused.
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > desc.width ||
        viewport.y + viewport.height > desc.height)
        return E_INVALIDARG;
    m_transform.viewport = viewport;
    return S_OK;
}

HRESULT cSdlRenderDevice::GetViewport(sViewport& out)
{
    out = m_transform.viewport;
    return S_OK;
}

HRESULT cSdlRenderDevice::Clear(std::uint32_t color, float, std::uint32_t)
{
    // Clear needs no open scene and covers the whole target, not just the viewport; depth and
    // stencil are ignored. If the memory holds the newest picture it is copied over first.
    if (const HRESULT hr = m_target->BeginGpuDrawing(); Failed(hr))
        return hr;
    SDL_Renderer* renderer = m_context->Renderer();
    // The colour is 0xAARRGGBB: 0xFF204060 gives red 32, green 64, blue 96 and alpha 255.
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                           static_cast<Uint8>(color), static_cast<Uint8>(color >> 24));
    SDL_RenderSetClipRect(renderer, nullptr);
    return SDL_RenderClear(renderer) == 0 ? S_OK : E_FAIL;
}

HRESULT cSdlRenderDevice::BeginScene()
{
    // The scene is just a flag that DrawPrimitive requires; opening or closing one makes no SDL
    // call. Scenes do not nest.
    if (m_inScene)
        return DISPLAYERR_ALREADYINSCENE;
    m_inScene = true;
    return S_OK;
}

HRESULT cSdlRenderDevice::EndScene()
{
    if (!m_inScene)
        return DISPLAYERR_NOTINSCENE;
    m_inScene = false;
    return S_OK;
}

HRESULT cSdlRenderDevice::SetMaterial(const sMaterial& material)
{
    m_material = material;
    return S_OK;
}

HRESULT cSdlRenderDevice::SetRenderState(eRenderState state, std::uint32_t value)
{
    if (state >= eRenderState::Count)
        return E_INVALIDARG;
    // Stored as given, without a check of the value; the blend states are read by BlendMode at the
    // next draw.
    m_renderStates[static_cast<int>(state)] = value;
    return S_OK;
}

HRESULT cSdlRenderDevice::GetRenderState(eRenderState state, std::uint32_t& out)
{
    if (state >= eRenderState::Count)
        return E_INVALIDARG;
    out = State(state);
    return S_OK;
}

HRESULT cSdlRenderDevice::SetTextureStageState(std::uint32_t stage, eTextureStageState state, std::uint32_t value)
{
    if (stage >= kStages || state >= eTextureStageState::Count)
        return E_INVALIDARG;
    // The renderer always multiplies texture and vertex colour: other operations cannot be drawn.
    const bool operation = state == eTextureStageState::ColorOp || state == eTextureStageState::AlphaOp;
    if (operation && value != TEXTUREOP_MODULATE && value != TEXTUREOP_DISABLE)
        return E_INVALIDARG;
    m_stageStates[stage][static_cast<int>(state)] = value;
    return S_OK;
}

HRESULT cSdlRenderDevice::GetTextureStageState(std::uint32_t stage, eTextureStageState state, std::uint32_t& out)
{
    if (stage >= kStages || state >= eTextureStageState::Count)
        return E_INVALIDARG;
    out = m_stageStates[stage][static_cast<int>(state)];
    return S_OK;
}

HRESULT cSdlRenderDevice::SetTransform(eTransformState state, const sMatrix4& matrix)
{
    switch (state) {
    case eTransformState::World:
        m_transform.world = matrix;
        return S_OK;
    case eTransformState::View:
        m_transform.view = matrix;
        return S_OK;
    case eTransformState::Projection:
        m_transform.projection = matrix;
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT cSdlRenderDevice::GetTransform(eTransformState state, sMatrix4& out)
{
    switch (state) {
    case eTransformState::World:
        out = m_transform.world;
        return S_OK;
    case eTransformState::View:
        out = m_transform.view;
        return S_OK;
    case eTransformState::Projection:
        out = m_transform.projection;
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT cSdlRenderDevice::SetTexture(std::uint32_t stage, const std::shared_ptr<IDisplaySurface>& texture)
{
    if (stage >= kStages)
        return E_INVALIDARG;
    // A null texture is valid and unbinds the stage. The cast also gives null for a surface of
    // another driver, so the test on texture tells the two apart; back buffers and plain memory
    // surfaces are refused.
    auto surface = std::dynamic_pointer_cast<cSdlSurface>(texture);
    if (texture && (!surface || surface->Role() != cSdlSurface::eRole::Texture))
        return E_INVALIDARG;
    m_textures[stage] = surface;
    return S_OK;
}

SDL_BlendMode cSdlRenderDevice::BlendMode() const
{
    return BlendModeOf(State(eRenderState::AlphaBlendEnable) != 0, State(eRenderState::SrcBlend),
                       State(eRenderState::DestBlend));
}

HRESULT cSdlRenderDevice::DrawLines(const std::vector<sScreenVertex>& points)
{
    SDL_Renderer* renderer = m_context->Renderer();
    SDL_SetRenderDrawBlendMode(renderer, BlendMode());
    // Points are taken in pairs and a leftover one is ignored: 5 points give 2 lines. The test on
    // i + 1 also holds for an empty list, where size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        const sScreenVertex& from = points[i];
        // A line has one colour, that of its first point. The casts cut off fractions, so 127.9
        // becomes 127.
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(from.r), static_cast<Uint8>(from.g),
                               static_cast<Uint8>(from.b), static_cast<Uint8>(from.a));
        if (SDL_RenderDrawLineF(renderer, from.x, from.y, points[i + 1].x, points[i + 1].y) != 0)
            return E_FAIL;
    }
    return S_OK;
}

HRESULT cSdlRenderDevice::DrawTriangles(std::vector<sScreenVertex> triangles)
{
    SDL_Renderer* renderer = m_context->Renderer();
    // Only stage 0 is drawn. With its colour operation disabled, a bound texture is left out and
    // the vertex colours are used alone.
    const bool textured = m_textures[0] && Stage0(eTextureStageState::ColorOp) != TEXTUREOP_DISABLE;
    SDL_Texture* texture = textured ? m_textures[0]->GpuPicture() : nullptr;
    if (textured && !texture)
        return E_FAIL;
    if (texture) {
        // Wrapping is settled in the vertices before they go to SDL, and it may change the list,
        // which is why the function takes its own copy.
        if (Stage0(eTextureStageState::Address) == TEXTUREADDRESS_WRAP)
            triangles = WrapTextureCoordinates(triangles);
        // SDL has a single scale mode for a texture, so linear filtering in either direction turns
        // it on for both.
        const bool linear = Stage0(eTextureStageState::MagFilter) == TEXTUREFILTER_LINEAR ||
                            Stage0(eTextureStageState::MinFilter) == TEXTUREFILTER_LINEAR;
        SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(texture, BlendMode());
    }
    // SDL uses the texture's blend mode for textured geometry and the renderer's for untextured,
    // so both are set.
    SDL_SetRenderDrawBlendMode(renderer, BlendMode());
    std::vector<SDL_Vertex> out;
    out.reserve(triangles.size());
    auto byte = [](float channel) { return static_cast<Uint8>(channel); };
    for (const auto& v : triangles)
        out.push_back({{v.x, v.y}, {byte(v.r), byte(v.g), byte(v.b), byte(v.a)}, {v.u, v.v}});
    if (out.empty())
        return S_OK;
    // No index list is given, so SDL takes each three vertices in a row as one triangle.
    return SDL_RenderGeometry(renderer, texture, out.data(), static_cast<int>(out.size()), nullptr, 0) == 0 ? S_OK
                                                                                                          : E_FAIL;
}

HRESULT cSdlRenderDevice::DrawPrimitive(ePrimitiveType type, const sVertex* vertices, std::uint32_t count)
{
    if (!m_inScene)
        return DISPLAYERR_NOTINSCENE;
    // A null pointer is accepted with a count of 0, which then draws nothing.
    if (!vertices && count)
        return E_INVALIDARG;
    if (const HRESULT hr = m_target->BeginGpuDrawing(); Failed(hr))
        return hr;
    const sViewport& viewport = m_transform.viewport;
    const SDL_Rect clip{static_cast<int>(viewport.x), static_cast<int>(viewport.y), static_cast<int>(viewport.width),
                        static_cast<int>(viewport.height)};
    // Set after BeginGpuDrawing, which may switch the target and clear the clip. It keeps the
    // output inside the viewport.
    SDL_RenderSetClipRect(m_context->Renderer(), &clip);
    const std::vector<sScreenVertex> screen = TransformToScreen(vertices, count, m_transform);
    // Transformation is the same for all types. Lines go out as they are, while TrianglesOf turns
    // the other types into separate triangles.
    if (type == ePrimitiveType::LineList)
        return DrawLines(screen);
    return DrawTriangles(TrianglesOf(type, screen));
}

class cSdlRenderSystem : public IRenderSystem
{
public:
    explicit cSdlRenderSystem(const std::shared_ptr<cSdlContext>& context) : m_context(context) {}

    HRESULT EnumDevices(std::vector<sRenderDeviceDesc>& out) override
    {
        out = {DescribeDevice(kHalDeviceGuid, *m_context), DescribeDevice(kRgbDeviceGuid, *m_context)};
        return S_OK;
    }

    HRESULT CreateDevice(const sGuid& deviceGuid, const std::shared_ptr<IDisplaySurface>& target,
                         std::shared_ptr<IRenderDevice>& out) override
    {
        auto surface = std::dynamic_pointer_cast<cSdlSurface>(target);
        if (!SameGuid(deviceGuid, kHalDeviceGuid) && !SameGuid(deviceGuid, kRgbDeviceGuid))
            return E_INVALIDARG;
        // The target must be a surface of this driver made with the 3D device flag. A null target
        // fails here too, through the cast.
        if (!surface || !(surface->Desc().caps & SURFACECAPS_3DDEVICE))
            return E_INVALIDARG;
        // Made now so that a missing window or an unsupported target fails the creation of the
        // device and not its first draw.
        if (const HRESULT hr = surface->MakeRenderTarget(); Failed(hr))
            return hr;
        out = std::make_shared<cSdlRenderDevice>(m_context, deviceGuid, surface);
        return S_OK;
    }

private:
    std::shared_ptr<cSdlContext> m_context;
};

// ---- the driver object --------------------------------------------------------------------------

sPixelFormat DesktopFormat(IDisplayWindow* window)
{
    // Without a window the first display is asked. SDL answers -1 when it cannot tell the window's
    // display, and max turns that into 0 as well.
    const int index = window && window->GetSdlWindow() ? SDL_GetWindowDisplayIndex(window->GetSdlWindow()) : 0;
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(std::max(index, 0), &desktop) != 0)
        return kFormatXrgb8888;
    return DisplayFormatOf(desktop.format);
}

class cSdlDriver : public IDisplayDriver
{
public:
    // No window is known yet, so the mode has a format but a size of 0x0 until SetCooperativeLevel
    // fills it in.
    cSdlDriver() : m_context(std::make_shared<cSdlContext>()) { m_context->mode = DesktopMode(); }

    HRESULT GetCaps(sDriverCaps& out) override
    {
        out = {DRIVERCAPS2_CANRENDERWINDOWED, kSdlReportedVideoMemory, kSdlReportedVideoMemory};
        return S_OK;
    }

    HRESULT EnumDisplayModes(std::vector<sDisplayMode>& out) override;
    HRESULT SetCooperativeLevel(IDisplayWindow* window, std::uint32_t flags) override;

    HRESULT GetDisplayMode(sDisplayMode& out) override
    {
        out = m_context->mode;
        return S_OK;
    }

    HRESULT SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitCount) override;
    HRESULT CreateSurface(const sSurfaceDesc& desc, std::shared_ptr<IDisplaySurface>& out) override;

    HRESULT CreateClipper(std::shared_ptr<IDisplayClipper>& out) override
    {
        out = std::make_shared<cWindowClipper>();
        return S_OK;
    }

    HRESULT TestCooperativeLevel() override
    {
        // Full screen is reported as lost while the window is minimized. In a window the desktop's
        // format is compared with the one noted at set-up: a desktop that went from 32 to 16 bits
        // gives DDERR_WRONGMODE until the cooperative level is set again.
        if (m_context->fullScreen)
            return m_context->window && m_context->window->IsMinimized() ? DDERR_NOEXCLUSIVEMODE : S_OK;
        return DesktopFormat(m_context->window) == m_context->desktopAtSetUp ? S_OK : DDERR_WRONGMODE;
    }

    HRESULT RestoreAllSurfaces() override
    {
        // Applied first, so that surfaces a pending reset marks as lost are restored in the same
        // walk.
        m_context->ApplyResets();
        m_context->RestoreAll();
        return S_OK;
    }

    HRESULT GetRenderSystem(std::shared_ptr<IRenderSystem>& out) override
    {
        out = std::make_shared<cSdlRenderSystem>(m_context);
        return S_OK;
    }

private:
    sDisplayMode DesktopMode() const;

    std::shared_ptr<cSdlContext> m_context;
};

sDisplayMode cSdlDriver::DesktopMode() const
{
    IDisplayWindow* window = m_context->window;
    sDisplayMode mode;
    mode.format = DesktopFormat(window);
    mode.width = window ? static_cast<std::uint32_t>(window->GetLogicalWidth()) : 0;
    mode.height = window ? static_cast<std::uint32_t>(window->GetLogicalHeight()) : 0;
    return mode;
}

HRESULT cSdlDriver::EnumDisplayModes(std::vector<sDisplayMode>& out)
{
    out.clear();
    auto add = [&out](const sDisplayMode& mode) {
        // SDL lists one size several times for different refresh rates, which this mode does not
        // carry, so duplicates are dropped.
        if (std::find(out.begin(), out.end(), mode) == out.end())
            out.push_back(mode);
    };
    const int count = SDL_GetNumDisplayModes(0);
    // On failure SDL returns a negative count, the loop does not run, and the scaled sizes below
    // are still offered.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode sdlMode{};
        if (SDL_GetDisplayMode(0, i, &sdlMode) == 0)
            add({static_cast<std::uint32_t>(sdlMode.w), static_cast<std::uint32_t>(sdlMode.h),
                 DisplayFormatOf(sdlMode.format)});
    }
    for (const auto& size : kScaledSizes)
        for (std::uint32_t bits : {16u, 24u, 32u})
            add({size[0], size[1], FormatOfDepth(bits)});
    return S_OK;
}

// Full screen is asked of the window manager; without one nothing would change the window's real size while
// SDL already takes it for the screen's, and the picture would be drawn for a size it does not have. The
// window covers the screen itself first, so that both agree with or without a window manager; a window of
// fixed size takes a new size only while it is resizable and allowed that size. The window mode puts the
// window back as it was.
void CoverScreen(SDL_Window* window)
{
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) != 0)
        return;
    SDL_SetWindowMaximumSize(window, screen.w, screen.h);
    SDL_SetWindowResizable(window, SDL_TRUE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
}

HRESULT cSdlDriver::SetCooperativeLevel(IDisplayWindow* window, std::uint32_t flags)
{
    const bool fullScreen = (flags & COOPERATIVE_FULLSCREEN) != 0;
    // Full screen needs the exclusive flag and a window passed in this very call. In windowed mode
    // a null window keeps the one set earlier.
    if (fullScreen && (!(flags & COOPERATIVE_EXCLUSIVE) || !window))
        return E_INVALIDARG;
    if (window)
        m_context->window = window;
    if (SDL_Window* sdlWindow = m_context->window ? m_context->window->GetSdlWindow() : nullptr) {
        if (fullScreen)
            CoverScreen(sdlWindow);
        if (SDL_SetWindowFullscreen(sdlWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            return E_FAIL;
    }
    // Written only after the switch has succeeded, so a failure leaves the old level and mode in
    // force. The mode goes back to the window's logical size, so SetDisplayMode has to be called
    // after this and not before.
    m_context->fullScreen = fullScreen;
    m_context->desktopAtSetUp = DesktopFormat(m_context->window);
    m_context->mode = DesktopMode();
    return S_OK;
}

HRESULT cSdlDriver::SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitCount)
{
    if (!m_context->fullScreen)
        return DDERR_NOEXCLUSIVEMODE;
    std::vector<sDisplayMode> modes;
    EnumDisplayModes(modes);
    const auto found = std::find_if(modes.begin(), modes.end(), [&](const sDisplayMode& mode) {
        return mode.width == width && mode.height == height && mode.format.bitCount == bitCount;
    });
    if (found == modes.end())
        return DDERR_INVALIDMODE;
    // The screen itself does not change resolution. The mode just gives the size and format of
    // surfaces made from now on, and Present scales them to the window; existing surfaces keep
    // theirs.
    m_context->mode = *found;
    return S_OK;
}

HRESULT cSdlDriver::CreateSurface(const sSurfaceDesc& desc, std::shared_ptr<IDisplaySurface>& out)
{
    m_context->ApplyResets();
    sSurfaceDesc complete = desc;
    using eRole = cSdlSurface::eRole;
    // The texture flag is looked at first, so a surface with both flags becomes a texture. The
    // primary flag below overrides either one.
    eRole role = desc.caps & SURFACECAPS_TEXTURE    ? eRole::Texture
                 : desc.caps & SURFACECAPS_3DDEVICE ? eRole::BackBuffer
                                                    : eRole::Memory;
    if (desc.caps & SURFACECAPS_PRIMARYSURFACE) {
        if (const HRESULT hr = m_context->EnsureRenderer(); Failed(hr))
            return hr;
        // The size comes from the mode, whatever the caller gave. After SetDisplayMode(640, 480,
        // 16) a primary without a format is 640x480 in 565.
        complete.width = m_context->mode.width;
        complete.height = m_context->mode.height;
        role = eRole::Primary;
    }
    if (!complete.format.bitCount)
        complete.format = m_context->mode.format;
    // Checked on the completed description, since a primary or a surface without a format has its
    // values filled in above.
    if (complete.width == 0 || complete.height == 0 || complete.width > kMaxSurfaceSide ||
        complete.height > kMaxSurfaceSide)
        return E_INVALIDARG;
    if (SdlFormatOf(complete.format) == SDL_PIXELFORMAT_UNKNOWN)
        return DDERR_INVALIDPIXELFORMAT;
    try {
        auto surface = std::make_shared<cSdlSurface>(m_context, complete, role);
        // A back buffer needs both a count above zero and the flip flag. It shares the primary's
        // size and format, and its 3D flag lets CreateDevice accept it as a target.
        if (role == eRole::Primary && desc.backBufferCount > 0 && (desc.caps & SURFACECAPS_FLIP)) {
            sSurfaceDesc back = complete;
            back.caps = SURFACECAPS_BACKBUFFER | SURFACECAPS_3DDEVICE | SURFACECAPS_FLIP | SURFACECAPS_COMPLEX;
            back.backBufferCount = 0;
            auto backBuffer = std::make_shared<cSdlSurface>(m_context, back, eRole::BackBuffer);
            // Registered separately, because resets and restores go through the context's list and
            // not through the primary.
            m_context->Register(backBuffer);
            surface->AttachBackBuffer(backBuffer);
        }
        m_context->Register(surface);
        out = surface;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

class cSdlBackend : public IDisplayBackend
{
public:
    HRESULT EnumerateDrivers(std::vector<sDisplayDriverEntry>& out) override
    {
        out = {{false, {}, "SDL display"}};
        return S_OK;
    }

    HRESULT CreateDriver(const sGuid* driverGuid, std::shared_ptr<IDisplayDriver>& out) override
    {
        // The one driver is listed without a guid, so only a null guid selects it.
        if (driverGuid)
            return E_INVALIDARG;
        // Started once for each driver. The matching quit is in the context's destructor, so video
        // stays up while a surface or device still holds the context.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return E_FAIL;
        out = std::make_shared<cSdlDriver>();
        return S_OK;
    }
};
}

IDisplayBackend& GetSdlDisplayBackend()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers that store it.
    static cSdlBackend backend;
    return backend;
}
}
