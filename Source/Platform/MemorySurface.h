#pragma once
// A display surface whose pixels live in ordinary memory: off-screen surfaces, textures and the CPU
// back buffer of both display backends. Backends derive from it for surfaces that also present or
// draw on the GPU.

#include "Platform/DisplayDriver.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{
class cMemorySurface : public IDisplaySurface
{
public:
    // The description must be complete (size and format); rows are padded by extraPitch bytes beyond the
    // 4-byte aligned row. Throws std::bad_alloc when the pixels do not fit in memory.
    explicit cMemorySurface(const sSurfaceDesc& desc, int extraPitch = 0);

    HRESULT GetDesc(sSurfaceDesc& out) override;
    HRESULT Lock(sLockedPixels& out, bool wait) override;
    HRESULT Unlock() override;
    HRESULT BltFast(int x, int y, IDisplaySurface& source, const sDisplayRect* sourceRect) override;
    HRESULT Blt(const sDisplayRect* destRect, IDisplaySurface& source, const sDisplayRect* sourceRect) override;
    HRESULT Flip() override;
    HRESULT GetAttachedSurface(std::uint32_t caps, std::shared_ptr<IDisplaySurface>& out) override;
    HRESULT SetClipper(const std::shared_ptr<IDisplayClipper>& clipper) override;
    HRESULT IsLost() override;
    HRESULT Restore() override;

    void MarkLost() { m_lost = true; }
    void AttachBackBuffer(const std::shared_ptr<IDisplaySurface>& backBuffer) { m_attached = backBuffer; }
    const sSurfaceDesc& Desc() const { return m_desc; }
    std::uint8_t* Pixels() { return m_pixels.data(); }
    const std::uint8_t* Pixels() const { return m_pixels.data(); }
    IDisplayClipper* Clipper() const { return m_clipper.get(); }
    const std::shared_ptr<IDisplaySurface>& AttachedBackBuffer() const { return m_attached; }
    bool IsLocked() const { return m_locked; }
    // Counts every change of the pixels through Unlock or a copy, so that copies elsewhere (a GPU
    // texture) know when they are stale.
    std::uint64_t Revision() const { return m_revision; }
    void MarkChanged() { ++m_revision; }

protected:
    // The checks every copy onto this surface makes; fills the source rectangle.
    HRESULT CheckCopy(int x, int y, IDisplaySurface& source, const sDisplayRect* sourceRect,
                      sSurfaceDesc& sourceDesc, sDisplayRect& rect);
    // Copies rows of pixels of this surface's format into it at (x, y).
    void CopyRowsIn(int x, int y, const std::uint8_t* from, int fromPitch, int width, int height);

private:
    sSurfaceDesc m_desc;
    std::vector<std::uint8_t> m_pixels;
    bool m_locked = false;
    bool m_lost = false;
    std::uint64_t m_revision = 0;
    std::shared_ptr<IDisplayClipper> m_clipper;
    std::shared_ptr<IDisplaySurface> m_attached;
};

// Fills in the pitch of a description from its width and format, plus extra bytes.
int SurfacePitch(const sSurfaceDesc& desc, int extraPitch);

// The clipper both backends use: it only names the window.
class cWindowClipper : public IDisplayClipper
{
public:
    HRESULT SetWindow(IDisplayWindow* window) override;
    IDisplayWindow* GetWindow() const override { return m_window; }

private:
    IDisplayWindow* m_window = nullptr;
};
}
