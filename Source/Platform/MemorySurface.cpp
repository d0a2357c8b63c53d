/*
 * Implements a display surface whose pixels lie in ordinary memory, along with the clipper that
 * remembers a window. Both copy calls end in one path that checks state, format and bounds before
 * touching a pixel, then copies row by row. The lost and locked flags gate access to the pixels,
 * and a revision counter rises after each unlock or copy so that a change can be noticed.
 */
#include "Platform/MemorySurface.h"

#include <cstring>

namespace Platform
{
int SurfacePitch(const sSurfaceDesc& desc, int extraPitch)
{
    // Rows are rounded up to a multiple of four bytes: 5 pixels of 3 bytes take 15, which becomes
    // 16. The extra pitch is added after rounding, so it should itself be a multiple of four if
    // rows are to stay aligned.
    const int row = static_cast<int>(desc.width) * BytesPerPixel(desc.format);
    return ((row + 3) & ~3) + extraPitch;
}

cMemorySurface::cMemorySurface(const sSurfaceDesc& desc, int extraPitch) : m_desc(desc)
{
    // Replaces whatever pitch the caller's description held; the buffer size and every row offset
    // depend on this value.
    m_desc.pitch = SurfacePitch(desc, extraPitch);
    m_pixels.assign(static_cast<std::size_t>(m_desc.pitch) * desc.height, 0);
}

HRESULT cMemorySurface::GetDesc(sSurfaceDesc& out)
{
    out = m_desc;
    return S_OK;
}

HRESULT cMemorySurface::Lock(sLockedPixels& out, bool)
{
    if (m_lost)
        return DDERR_SURFACELOST;
    if (m_locked)
        return DDERR_SURFACEBUSY;
    // One lock at a time. Until the unlock, further locks and copies into this surface report
    // busy.
    m_locked = true;
    out.bits = m_pixels.data();
    out.pitch = m_desc.pitch;
    return S_OK;
}

HRESULT cMemorySurface::Unlock()
{
    if (!m_locked)
        return DDERR_NOTLOCKED;
    m_locked = false;
    // Counts as a change even if the caller only read, because writes through the pointer are not
    // tracked.
    ++m_revision;
    return S_OK;
}

HRESULT cMemorySurface::CheckCopy(int x, int y, IDisplaySurface& source, const sDisplayRect* sourceRect,
                                  sSurfaceDesc& sourceDesc, sDisplayRect& rect)
{
    if (m_lost || source.IsLost() != S_OK)
        return DDERR_SURFACELOST;
    if (m_locked)
        return DDERR_SURFACEBUSY;
    if (const HRESULT hr = source.GetDesc(sourceDesc); Failed(hr))
        return hr;
    // Rows are copied as raw bytes with no conversion, so the formats must be equal.
    if (!(sourceDesc.format == m_desc.format))
        return DDERR_INVALIDPIXELFORMAT;
    const sDisplayRect whole{0, 0, static_cast<int>(sourceDesc.width), static_cast<int>(sourceDesc.height)};
    rect = sourceRect ? *sourceRect : whole;
    // Rectangles are refused, not clipped, when empty, inverted or partly outside. A 100 pixel
    // wide copy to x = 750 on an 800 pixel wide surface fails because 850 exceeds 800.
    const bool insideSource = rect.left >= 0 && rect.top >= 0 && rect.right <= whole.right &&
                              rect.bottom <= whole.bottom && rect.Width() > 0 && rect.Height() > 0;
    const bool insideThis = x >= 0 && y >= 0 && x + rect.Width() <= static_cast<int>(m_desc.width) &&
                            y + rect.Height() <= static_cast<int>(m_desc.height);
    return insideSource && insideThis ? S_OK : DDERR_INVALIDRECT;
}

// Makes no bounds check of its own: the rectangle must already have passed CheckCopy, or the copy
// runs outside the buffer.
void cMemorySurface::CopyRowsIn(int x, int y, const std::uint8_t* from, int fromPitch, int width, int height)
{
    const int bytesPerPixel = BytesPerPixel(m_desc.format);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    for (int row = 0; row < height; ++row) {
        // Source and destination step by their own pitches, which may differ even when the formats
        // match.
        std::uint8_t* to = m_pixels.data() + static_cast<std::size_t>(y + row) * m_desc.pitch +
                           static_cast<std::size_t>(x) * bytesPerPixel;
        std::memmove(to, from + static_cast<std::size_t>(row) * fromPitch, rowBytes);
    }
    ++m_revision;
}

HRESULT cMemorySurface::BltFast(int x, int y, IDisplaySurface& source, const sDisplayRect* sourceRect)
{
    sSurfaceDesc sourceDesc;
    sDisplayRect rect;
    if (const HRESULT hr = CheckCopy(x, y, source, sourceRect, sourceDesc, rect); Failed(hr))
        return hr;
    const int bytesPerPixel = BytesPerPixel(m_desc.format);
    // Copying rows 0 to 9 down by one in place would overwrite row 1 before it was read, hence the
    // copy of the whole buffer. Working on m_pixels directly also avoids locking this surface.
    if (&source == this) {
        // Overlapping copy inside one surface: take the rows out first.
        const std::vector<std::uint8_t> copy = m_pixels;
        const std::uint8_t* from = copy.data() + static_cast<std::size_t>(rect.top) * m_desc.pitch +
                                   static_cast<std::size_t>(rect.left) * bytesPerPixel;
        CopyRowsIn(x, y, from, m_desc.pitch, rect.Width(), rect.Height());
        return S_OK;
    }
    sLockedPixels locked;
    // The source may be another kind of surface, so its pixels are reached only through its lock.
    // A source that is already locked makes the copy fail here with nothing changed.
    if (const HRESULT hr = source.Lock(locked, true); Failed(hr))
        return hr;
    const std::uint8_t* from = locked.bits + static_cast<std::size_t>(rect.top) * locked.pitch +
                               static_cast<std::size_t>(rect.left) * bytesPerPixel;
    CopyRowsIn(x, y, from, locked.pitch, rect.Width(), rect.Height());
    return source.Unlock();
}

HRESULT cMemorySurface::Blt(const sDisplayRect* destRect, IDisplaySurface& source, const sDisplayRect* sourceRect)
{
    // No destination rectangle means the top left corner at the source's own size; it does not
    // stretch to fill this surface.
    if (!destRect)
        return BltFast(0, 0, source, sourceRect);
    sSurfaceDesc sourceDesc;
    if (const HRESULT hr = source.GetDesc(sourceDesc); Failed(hr))
        return hr;
    const sDisplayRect whole{0, 0, static_cast<int>(sourceDesc.width), static_cast<int>(sourceDesc.height)};
    const sDisplayRect& from = sourceRect ? *sourceRect : whole;
    if (destRect->Width() != from.Width() || destRect->Height() != from.Height())
        return DDERR_INVALIDRECT;  // memory surfaces copy unscaled only
    return BltFast(destRect->left, destRect->top, source, &from);
}

HRESULT cMemorySurface::Flip() { return DDERR_NOTFLIPPABLE; }

HRESULT cMemorySurface::GetAttachedSurface(std::uint32_t caps, std::shared_ptr<IDisplaySurface>& out)
{
    // Both conditions give the same answer: a request for something other than a back buffer, or
    // no surface attached.
    if (!(caps & SURFACECAPS_BACKBUFFER) || !m_attached)
        return DDERR_NOTFOUND;
    out = m_attached;
    return S_OK;
}

HRESULT cMemorySurface::SetClipper(const std::shared_ptr<IDisplayClipper>& clipper)
{
    // Only stored here; the copies in this class do not consult it.
    m_clipper = clipper;
    return S_OK;
}

HRESULT cMemorySurface::IsLost() { return m_lost ? DDERR_SURFACELOST : S_OK; }

HRESULT cMemorySurface::Restore()
{
    // The pixel memory was never released, so the old contents are there again and the revision
    // stays as it was.
    m_lost = false;
    return S_OK;
}

HRESULT cWindowClipper::SetWindow(IDisplayWindow* window)
{
    if (!window)
        return E_INVALIDARG;
    // The window is not owned, so it must outlive its use through this clipper. A null argument
    // leaves the earlier window in place.
    m_window = window;
    return S_OK;
}
}
