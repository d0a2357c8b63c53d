#pragma once
// Images: named blocks of 32-bit ARGB pixels loaded from GIF or JPEG media files (each with an optional
// alpha mask beside it), drawn by the canvases and turned into textures on demand in 3D.

#include <cstdint>
#include <memory>
#include <string>

#include "Graphics/d3dtextr.h"

constexpr std::uint32_t kMaximumTextureSize = 1024;

// The texture of one image on the render device. The surface is made on first use, released by
// InvalidateAllTextures after a display change, and made again when next used; the image's pixels are
// the source it is filled from.
class TextureContainer : public cTextureListLink
{
public:
    TextureContainer(const char* name, std::uint32_t stage);
    ~TextureContainer() override;

    void SetSource(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height, bool hasAlpha);
    // Makes the surface on the device and fills it from the source.
    HRESULT Restore(Platform::IRenderDevice* device);
    HRESULT CopyRGBADataToSurface();
    void ReleaseSurface() override;

    const char* GetName() const { return m_strName; }
    std::uint32_t GetWidth() const { return m_dwWidth; }
    std::uint32_t GetHeight() const { return m_dwHeight; }
    // Image size over texture size: the part of the texture the image covers.
    float GetUScale() const { return m_fUScale; }
    float GetVScale() const { return m_fVScale; }
    const std::shared_ptr<Platform::IDisplaySurface>& GetSurface() const { return m_pddsSurface; }

private:
    char m_strName[80];
    std::uint32_t m_dwWidth = 0;
    std::uint32_t m_dwHeight = 0;
    std::uint32_t m_dwStage;
    bool m_bHasAlpha = false;
    bool m_bForceOpaque = false;  // an image without alpha in an alpha format
    float m_fUScale = 1.0f;
    float m_fVScale = 1.0f;
    std::shared_ptr<Platform::IDisplaySurface> m_pddsSurface;
    const std::uint32_t* m_pRGBAData = nullptr;
};

// Logs the size of every texture surface against its image: plain, or as CSV rows.
void DumpTextureStatistics(bool csv);

class Image
{
public:
    // Adopts the pixels (width x height, row-major, 0xAARRGGBB).
    Image(std::string name, std::unique_ptr<std::uint32_t[]> pixels, int width, int height, bool hasAlpha,
          bool alphaIsBinary);
    // Fully transparent black pixels with graded alpha.
    Image(std::string name, int width, int height);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const std::string& GetName() const { return m_name; }
    std::uint32_t* GetPixels() { return m_pixels.get(); }
    const std::uint32_t* GetPixels() const { return m_pixels.get(); }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // False: every pixel is drawn opaque.
    bool HasAlpha() const { return m_hasAlpha; }
    // Every alpha byte is 0 or 255, so the blitters copy instead of blending.
    bool IsAlphaBinary() const { return m_alphaIsBinary; }
    void SetAlphaFlags(bool hasAlpha, bool alphaIsBinary);
    // The pixels changed; the texture is filled again when next used.
    void MarkTextureDirty() { m_textureDirty = true; }
    bool IsTextureDirty() const { return m_textureDirty; }
    // The texture on the display's render device, made and filled on demand; main thread only.
    TextureContainer* GetTexture();

    // Derived images, owned by the caller, without texture.
    std::unique_ptr<Image> Rotate(float degrees) const;
    std::unique_ptr<Image> RadialAngularMask(float cx, float cy, float r0, float r1, float angle0,
                                             float angle1) const;
    // From the centre out to the image's diagonal.
    std::unique_ptr<Image> RadialAngularMask(float cx, float cy, float angle0, float angle1) const;
    std::unique_ptr<Image> BottomUpMask(int rows) const;
    std::unique_ptr<Image> Darken(float factor) const;

private:
    std::string m_name;
    std::unique_ptr<std::uint32_t[]> m_pixels;
    int m_width;
    int m_height;
    bool m_hasAlpha;
    bool m_alphaIsBinary;
    std::unique_ptr<TextureContainer> m_texture;
    bool m_textureDirty = false;
};

extern const char* const kDefaultMaskSuffix;  // "_mask"

// The named handle of an image, which loads it on first use. Every handle is listed by index (sprites
// choose images by it) from its construction to its destruction.
class ImageHandle
{
public:
    explicit ImageHandle(std::string name);
    // Adopts an image made elsewhere.
    ImageHandle(std::string name, Image* image);
    ~ImageHandle();
    ImageHandle(const ImageHandle&) = delete;
    ImageHandle& operator=(const ImageHandle&) = delete;

    const std::string& GetName() const { return m_name; }
    int GetIndex() const { return m_index; }
    // The image, loaded with the default mask suffix when not yet loaded; null when it cannot be. A failed
    // load is tried again on the next call.
    Image* GetImage();
    // As GetImage, with the alpha mask looked up under the given suffix.
    Image* Load(const char* maskSuffix);
    void Unload();

private:
    std::string m_name;
    int m_index;
    std::unique_ptr<Image> m_image;
};

// The handle listed at an index, or null when there is none (any more).
ImageHandle* GetImageHandle(int index);
int GetImageHandleCount();

// Loads the image named by the handle through the resource files: "<name>.gif", else "<name>.jpg", then
// its alpha mask "<name><suffix>.gif", else "<name><suffix>.jpg". Null (and a log line) when it cannot be
// loaded. The resource manager makes, loads and frees its image handles through this unit, which installs
// its hooks at start-up.
std::unique_ptr<Image> LoadImageResource(const ImageHandle& handle, const char* maskSuffix);
bool LoadGifAlphaMask(const ImageHandle& handle, const char* maskSuffix, int width, int height,
                      std::uint32_t* pixels);
bool LoadJpegAlphaMask(const ImageHandle& handle, const char* maskSuffix, int width, int height,
                       std::uint32_t* pixels);
