#pragma once
// Textures on the render device: which of the device's formats the engine takes, the texture size an
// image needs, the upload of image pixels, and the one list of texture holders that a display change
// empties.

#include "Platform/DisplayDriver.h"

#include <cstdint>
#include <functional>
#include <string>

// The log line of a texture format the device offers, up to (not including) its verdict:
// "\t32 bit 8888 - DDPF_ALPHAPIXELS, DDPF_RGB, - ".
std::string DescribeTextureFormat(const Platform::sPixelFormat& format);

// The engine's textures are 32-bit RGB; of these a format with alpha pixels serves images with alpha.
bool IsGoodTextureFormat(const Platform::sPixelFormat& format);

// The texture size the device needs for an image: sides rounded up to powers of two when the device
// asks for them, capped at its maximum (a maximum of 0 counts as 256), squared when it asks for that.
void ComputeTextureSize(const Platform::sRenderDeviceDesc& caps, std::uint32_t width, std::uint32_t height,
                        std::uint32_t& textureWidth, std::uint32_t& textureHeight);

// The format of an image's texture: the plain format, or the alpha format when the image has alpha or the
// device offers no plain format. An image without alpha in an alpha format must be uploaded opaque,
// else whatever its alpha bytes hold would make it transparent.
struct sTextureFormatChoice
{
    Platform::sPixelFormat format;
    bool forceOpaque = false;
};
sTextureFormatChoice ChooseTextureFormat(const Platform::sPixelFormat& plainFormat,
                                         const Platform::sPixelFormat& alphaFormat, bool imageHasAlpha);

// Copies image rows (0xAARRGGBB, pitch = width) to the top-left of a locked 32-bit texture.
void CopyImageToTexture(const std::uint32_t* pixels, int width, int height, std::uint8_t* texture, int texturePitch,
                        bool forceOpaque);

// Everything that keeps a texture surface on the device links itself into one list (newest first), so
// that a display change or a mode switch can release every texture surface at once; each is made again
// when next used. The list is guarded: holders may be made on the loading thread.
class cTextureListLink
{
public:
    cTextureListLink(const cTextureListLink&) = delete;
    cTextureListLink& operator=(const cTextureListLink&) = delete;

    // Releases the texture surface (the holder stays in the list).
    virtual void ReleaseSurface() = 0;

protected:
    cTextureListLink();
    // A holder calls Unlink first in its own destructor, so that the list never reaches a half-destroyed
    // holder; the base destructor unlinks as well.
    virtual ~cTextureListLink();
    void Unlink();

private:
    friend void ForEachTexture(const std::function<void(cTextureListLink&)>& visit);
    cTextureListLink* m_pNext = nullptr;
    cTextureListLink* m_pPrevious = nullptr;
    bool m_linked = false;
};

// Releases the surface of every texture in the list.
void InvalidateAllTextures();
// Visits every texture in the list, newest first, with the list locked; a visit must not make or delete
// texture holders.
void ForEachTexture(const std::function<void(cTextureListLink&)>& visit);
