#include "Graphics/ImageManager.h"

#include "Engine/Log.h"
#include "Engine/ResourceFiles.h"
#include "Engine/ResourceManager.h"
#include "Graphics/GifReader.h"
#include "Graphics/JpegFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

namespace
{
constexpr double kRadiansPerDegree = 0.017453292519943295;

bool HasExtension(const std::string& name, const char* extension)
{
    const std::size_t length = std::strlen(extension);
    return name.size() >= length && strcasecmp(name.c_str() + name.size() - length, extension) == 0;
}

// Every handle by index; a destroyed handle leaves an empty slot, so indices stay put.
class cImageHandleList
{
public:
    int Add(ImageHandle* handle)
    {
        std::lock_guard lock(m_mutex);
        m_handles.push_back(handle);
        return static_cast<int>(m_handles.size()) - 1;
    }
    void Remove(int index)
    {
        std::lock_guard lock(m_mutex);
        m_handles[static_cast<std::size_t>(index)] = nullptr;
    }
    ImageHandle* Get(int index)
    {
        std::lock_guard lock(m_mutex);
        return index >= 0 && static_cast<std::size_t>(index) < m_handles.size()
                   ? m_handles[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    int Count()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_handles.size());
    }

private:
    std::mutex m_mutex;
    std::vector<ImageHandle*> m_handles;
};

cImageHandleList& HandleList()
{
    static cImageHandleList list;
    return list;
}

class cImageResourceHooks final : public IImageResourceHooks
{
public:
    ImageHandle* CreateImageHandle(const char* name) override { return new ImageHandle(name); }
    void LoadImageHandle(ImageHandle* handle, const char* maskSuffix) override { handle->Load(maskSuffix); }
    Image* GetImage(ImageHandle* handle) override { return handle->GetImage(); }
    void DestroyImageHandle(ImageHandle* handle) override { delete handle; }
};

cImageResourceHooks g_resourceHooks;
// Installed before any resource list can be read.
[[maybe_unused]] const bool g_resourceHooksInstalled = (SetImageResourceHooks(&g_resourceHooks), true);

// Replaces the alpha byte of every pixel by the mask value of the same index.
template <class MaskValue>
void ApplyMask(std::uint32_t* pixels, std::size_t count, MaskValue value)
{
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | std::uint32_t{value(i)} << 24;
}

bool MaskFits(const ImageHandle& handle, bool decoded, int maskWidth, int maskHeight, int width, int height)
{
    if (decoded && maskWidth == width && maskHeight == height)
        return true;
    LOG_ERROR_F("Image %s had an alpha mask that was the wrong size.\n", handle.GetName().c_str());
    return false;
}

std::uint32_t WithAlpha(std::uint32_t pixel, int alpha)
{
    return (pixel & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha) << 24;
}
}

const char* const kDefaultMaskSuffix = "_mask";

Image::Image(std::string name, std::unique_ptr<std::uint32_t[]> pixels, int width, int height, bool hasAlpha,
             bool alphaIsBinary)
    : m_name(std::move(name)), m_pixels(std::move(pixels)), m_width(width), m_height(height), m_hasAlpha(hasAlpha),
      m_alphaIsBinary(alphaIsBinary)
{
}

Image::Image(std::string name, int width, int height)
    : m_name(std::move(name)),
      m_pixels(new std::uint32_t[static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0)]()),
      m_width(width), m_height(height), m_hasAlpha(true), m_alphaIsBinary(false)
{
}

Image::~Image() = default;

void Image::SetAlphaFlags(bool hasAlpha, bool alphaIsBinary)
{
    m_hasAlpha = hasAlpha;
    m_alphaIsBinary = alphaIsBinary;
}

std::unique_ptr<Image> Image::Rotate(float degrees) const
{
    const double angle = degrees * kRadiansPerDegree;
    const double sine = std::sin(angle);
    const double cosine = std::cos(angle);
    const int width = static_cast<int>(std::fabs(sine) * m_height + std::fabs(cosine) * m_width + 0.99);
    const int height = static_cast<int>(std::fabs(cosine) * m_height + std::fabs(sine) * m_width + 0.99);
    auto result = std::make_unique<Image>(m_name + " Rotate", width, height);
    result->SetAlphaFlags(m_hasAlpha, m_alphaIsBinary);

    // Inverse mapping in 16.16 fixed point: each output column steps the source position by (cos, -sin).
    const std::int64_t stepX = static_cast<std::int64_t>(cosine * 65536.0);
    const std::int64_t stepY = static_cast<std::int64_t>(sine * -65536.0);
    const std::int64_t limitX = std::int64_t{m_width} << 16;
    const std::int64_t limitY = std::int64_t{m_height} << 16;
    const int offsetX = -(width / 2);
    std::uint32_t* out = result->GetPixels();
    for (int i = 0; i < height; ++i) {
        const int offsetY = i - height / 2;
        std::int64_t x = static_cast<std::int64_t>((m_width / 2 + offsetX * cosine + offsetY * sine) * 65536.0);
        std::int64_t y = static_cast<std::int64_t>((m_height / 2 - offsetX * sine + offsetY * cosine) * 65536.0);
        for (int j = 0; j < width; ++j, x += stepX, y += stepY) {
            if (x >= 0 && y >= 0 && x < limitX && y < limitY)
                *out = m_pixels[static_cast<std::size_t>(y >> 16) * m_width + static_cast<std::size_t>(x >> 16)];
            ++out;
        }
    }
    return result;
}

std::unique_ptr<Image> Image::RadialAngularMask(float cx, float cy, float r0, float r1, float angle0,
                                                float angle1) const
{
    auto result = std::make_unique<Image>(m_name + " Radial Angular Mask", m_width, m_height);
    std::vector<bool> written(static_cast<std::size_t>(m_width) * m_height, false);
    const double first = angle0 * kRadiansPerDegree;
    const double last = angle1 * kRadiansPerDegree;
    std::uint32_t* out = result->GetPixels();
    for (double r = r0; r <= r1; r += 0.2) {
        for (double angle = first; angle < last; angle += 0.01) {
            const int x = static_cast<int>(cx + r * std::cos(angle));
            const int y = static_cast<int>(cy + r * std::sin(angle));
            if (x < 0 || y < 0 || x >= m_width || y >= m_height)
                continue;
            const std::size_t index = static_cast<std::size_t>(y) * m_width + x;
            if (written[index])
                continue;
            written[index] = true;
            const int fade = static_cast<int>(std::min((last - angle) * 2.5, 1.0) * 255.0);
            out[index] = WithAlpha(m_pixels[index], std::min(static_cast<int>(m_pixels[index] >> 24), fade));
        }
    }
    return result;
}

std::unique_ptr<Image> Image::RadialAngularMask(float cx, float cy, float angle0, float angle1) const
{
    const float diagonal = std::sqrt(static_cast<float>(m_width) * m_width + static_cast<float>(m_height) * m_height);
    return RadialAngularMask(cx, cy, 0.0f, diagonal, angle0, angle1);
}

std::unique_ptr<Image> Image::BottomUpMask(int rows) const
{
    auto result = std::make_unique<Image>(m_name + " Bottom Up Mask", m_width, m_height);
    const int clear = m_height - rows;  // rows above clear - 20 vanish, the 20 below it fade in
    for (int i = 0; i < m_height; ++i) {
        const int cap = i <= clear - 20 ? 0 : i <= clear ? 255 * (i - clear + 20) / 20 : 255;
        const std::size_t start = static_cast<std::size_t>(i) * m_width;
        for (std::size_t k = start; k < start + static_cast<std::size_t>(m_width); ++k)
            result->GetPixels()[k] = WithAlpha(m_pixels[k], std::min(static_cast<int>(m_pixels[k] >> 24), cap));
    }
    return result;
}

std::unique_ptr<Image> Image::Darken(float factor) const
{
    auto result = std::make_unique<Image>(m_name + " Darken", m_width, m_height);
    result->SetAlphaFlags(m_hasAlpha, m_alphaIsBinary);
    const std::uint32_t percent = static_cast<std::uint32_t>(std::max(static_cast<int>(factor * 100.0), 0));
    const std::size_t count = static_cast<std::size_t>(m_width) * m_height;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t p = m_pixels[k];
        result->GetPixels()[k] = (p & 0xFF000000u) | ((p >> 16 & 0xFF) * percent / 100) << 16 |
                                 ((p >> 8 & 0xFF) * percent / 100) << 8 | (p & 0xFF) * percent / 100;
    }
    return result;
}

ImageHandle::ImageHandle(std::string name) : m_name(std::move(name)), m_index(HandleList().Add(this)) {}

ImageHandle::ImageHandle(std::string name, Image* image)
    : m_name(std::move(name)), m_index(HandleList().Add(this)), m_image(image)
{
}

ImageHandle::~ImageHandle()
{
    HandleList().Remove(m_index);
}

Image* ImageHandle::GetImage()
{
    return Load(kDefaultMaskSuffix);
}

Image* ImageHandle::Load(const char* maskSuffix)
{
    if (!m_image)
        m_image = LoadImageResource(*this, maskSuffix);
    return m_image.get();
}

void ImageHandle::Unload()
{
    m_image.reset();
}

ImageHandle* GetImageHandle(int index)
{
    return HandleList().Get(index);
}

int GetImageHandleCount()
{
    return HandleList().Count();
}

bool LoadGifAlphaMask(const ImageHandle& handle, const char* maskSuffix, int width, int height, std::uint32_t* pixels)
{
    const std::unique_ptr<cResourceFile> file = OpenResourceFile(handle.GetName(), std::string(maskSuffix) + ".gif");
    if (!file)
        return false;
    cGifReader reader;
    int maskWidth = 0, maskHeight = 0, frames = 0;
    const std::unique_ptr<std::uint8_t[]> mask = reader.ReadMask(file->GetStream(), maskWidth, maskHeight, frames);
    if (!mask)
        LOG_ERROR_F("Image Mask %s could not be loaded.\n", handle.GetName().c_str());
    if (!MaskFits(handle, mask != nullptr, maskWidth, maskHeight, width, height))
        return false;
    ApplyMask(pixels, static_cast<std::size_t>(width) * height, [&](std::size_t i) { return mask[i]; });
    return true;
}

bool LoadJpegAlphaMask(const ImageHandle& handle, const char* maskSuffix, int width, int height, std::uint32_t* pixels)
{
    const std::unique_ptr<cResourceFile> file = OpenResourceFile(handle.GetName(), std::string(maskSuffix) + ".jpg");
    if (!file)
        return false;
    int maskWidth = 0, maskHeight = 0;
    const std::unique_ptr<std::uint32_t[]> mask = JpegFile(file->GetStream(), maskWidth, maskHeight);
    if (!mask)
        LOG_ERROR_F("Image Mask %s could not be loaded.\n", handle.GetName().c_str());
    if (!MaskFits(handle, mask != nullptr, maskWidth, maskHeight, width, height))
        return false;
    ApplyMask(pixels, static_cast<std::size_t>(width) * height,
              [&](std::size_t i) { return static_cast<std::uint8_t>(mask[i] & 0xFF); });
    return true;
}

std::unique_ptr<Image> LoadImageResource(const ImageHandle& handle, const char* maskSuffix)
{
    const std::string& name = handle.GetName();
    std::unique_ptr<cResourceFile> file = OpenResourceFile(name, ".gif");
    if (!file)
        file = OpenResourceFile(name, ".jpg");
    if (!file) {
        LOG_ERROR_F("Image %s was not found.\n", name.c_str());
        return nullptr;
    }

    int width = 0, height = 0;
    bool hasAlpha = false;
    std::unique_ptr<std::uint32_t[]> pixels;
    if (HasExtension(file->GetName(), ".gif")) {
        int frames = 0;
        pixels = cGifReader().Read(file->GetStream(), width, height, hasAlpha, frames);
    } else if (HasExtension(file->GetName(), ".jpg")) {
        pixels = JpegFile(file->GetStream(), width, height);
    }
    file.reset();  // closes a loose file; a pack item goes back to the pack
    if (!pixels) {
        LOG_ERROR_F("Image %s could not be loaded.\n", name.c_str());
        return nullptr;
    }

    bool alphaIsBinary = hasAlpha;
    if (LoadGifAlphaMask(handle, maskSuffix, width, height, pixels.get()) ||
        LoadJpegAlphaMask(handle, maskSuffix, width, height, pixels.get())) {
        hasAlpha = true;
        alphaIsBinary = false;
    }
    return std::make_unique<Image>(name, std::move(pixels), width, height, hasAlpha, alphaIsBinary);
}
