/*
 * Loads named images from GIF or JPEG resource files, keeps them behind indexed handles, derives
 * changed copies and turns images into textures. A handle lists itself on construction and loads
 * its image on the first GetImage or Load: LoadImageResource picks the decoder by extension, then
 * lets a mask file replace the alpha bytes. An Image owns its pixels and, once GetTexture is
 * called, a TextureContainer that borrows those pixels to fill its surface. A released surface or
 * a dirty mark is acted on at the next GetTexture, so later pixel changes need MarkTextureDirty to
 * reach the device.
 */
#include "Graphics/ImageManager.h"

#include "Engine/Assert.h"
#include "Engine/Log.h"
#include "Engine/ResourceFiles.h"
#include "Engine/ResourceManager.h"
#include "Graphics/GifReader.h"
#include "Graphics/Graphics.h"
#include "Graphics/JpegFile.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

namespace
{
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Ignores case, so "PIC.GIF" matches ".gif". The length test comes first because the subtraction
// would otherwise point before the start of a short name.
bool HasExtension(const std::string& name, const char* extension)
{
    const std::size_t length = std::strlen(extension);
    return name.size() >= length && strcasecmp(name.c_str() + name.size() - length, extension) == 0;
}

// Every handle by index; a destroyed handle leaves an empty slot, so indices stay put.
class cImageHandleList
{
public:
    // The index is read under the same lock as the push, so a handle added by another thread
    // cannot shift it.
    int Add(ImageHandle* handle)
    {
        std::lock_guard lock(m_mutex);
        m_handles.push_back(handle);
        return static_cast<int>(m_handles.size()) - 1;
    }
    // The index must be one that Add returned; it is not range checked. The slot is emptied rather
    // than erased, since erasing would renumber the handles behind it.
    void Remove(int index)
    {
        std::lock_guard lock(m_mutex);
        m_handles[static_cast<std::size_t>(index)] = nullptr;
    }
    ImageHandle* Get(int index)
    {
        std::lock_guard lock(m_mutex);
        // Negative indices are refused before the cast, which would turn them into huge unsigned
        // values. An index past the end and the slot of a destroyed handle both give null.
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

// Made on first call, so handles that are global objects in other units can register whatever the
// initialisation order. The list is complete before such a handle's constructor ends, so it is
// also destroyed after that handle.
cImageHandleList& HandleList()
{
    static cImageHandleList list;
    return list;
}

// Lets the resource manager make, load and free handles without knowing the class: each call is
// passed on to ImageHandle. DestroyImageHandle deletes, so it must be given a handle that came
// from new, as those of CreateImageHandle do.
class cImageResourceHooks final : public IImageResourceHooks
{
public:
    ImageHandle* CreateImageHandle(const char* name) override { return new ImageHandle(name); }
    void LoadImageHandle(ImageHandle* handle, const char* maskSuffix) override { handle->Load(maskSuffix); }
    Image* GetImage(ImageHandle* handle) override { return handle->GetImage(); }
    void DestroyImageHandle(ImageHandle* handle) override { delete handle; }
};

// Must stay above the flag below: objects of one unit are initialised in order of declaration, and
// the flag's initialiser hands out this object's address.
cImageResourceHooks g_resourceHooks;
// Installed before any resource list can be read.
[[maybe_unused]] const bool g_resourceHooksInstalled = (SetImageResourceHooks(&g_resourceHooks), true);

// Replaces the alpha byte of every pixel by the mask value of the same index.
template <class MaskValue>
void ApplyMask(std::uint32_t* pixels, std::size_t count, MaskValue value)
{
    // The mask value is widened to 32 unsigned bits before the shift; as a plain int, a value of
    // 128 or more would be shifted into the sign bit.
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | std::uint32_t{value(i)} << 24;
}

// Tells whether a mask can be applied pixel by pixel. A mask that failed to decode is refused here
// too, so the loaders need one test before they touch the pixels.
bool MaskFits(const ImageHandle& handle, bool decoded, int maskWidth, int maskHeight, int width, int height)
{
    if (decoded && maskWidth == width && maskHeight == height)
        return true;
    LOG_ERROR_F("Image %s had an alpha mask that was the wrong size.\n", handle.GetName().c_str());
    return false;
}

// Expects alpha from 0 to 255. Both mask builders ensure this by taking the smaller of the pixel's
// own alpha byte and a cap in that range.
std::uint32_t WithAlpha(std::uint32_t pixel, int alpha)
{
    return (pixel & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha) << 24;
}

// An assert whose box shows the given text as its code.
void AssertAs(bool condition, const char* text)
{
    // The line reported is this one for each caller, so the text is what tells the checks apart.
    // The debugger break happens only when AssertFailed returns true.
    if (!condition && AssertFailed(SourceUnitName(__FILE__).c_str(), __LINE__, text))
        Platform::DebugBreak();
}

bool IsHardwareDevice(const Platform::sGuid& guid)
{
    return Platform::SameGuid(guid, Platform::kHalDeviceGuid) || Platform::SameGuid(guid, Platform::kTnLHalDeviceGuid);
}

void LogCopyFailure(HRESULT hr)
{
    LOG_ERROR_F("TextureContainer::CopyRGBADataToSurface - IDirectDrawSurface7::Lock returned 0x%08X - %s\n",
                static_cast<unsigned>(hr), Platform::ResultCodeName(hr));
}

// A byte count as the shell writes it: "532 bytes", else three significant digits of KB, MB or GB, cut
// (not rounded).
std::string FormatByteSize(std::uint64_t bytes)
{
    // For example 1234567 bytes become 1205.6 KB, then 1.177 MB, shown as "1.17 MB"; 1536 bytes
    // give "1.50 KB".
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // Stops at unit 3, the last entry of the table, so larger counts stay in TB.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    // Cut down before printing because printf rounds by itself: 1.177 would come out as 1.18.
    if (value < 10.0)
        std::snprintf(text, sizeof text, "%.2f %s", std::floor(value * 100.0) / 100.0, kUnits[unit]);
    else if (value < 100.0)
        std::snprintf(text, sizeof text, "%.1f %s", std::floor(value * 10.0) / 10.0, kUnits[unit]);
    else
        std::snprintf(text, sizeof text, "%.0f %s", std::floor(value), kUnits[unit]);
    return text;
}

// An empty total counts as no waste, which covers the closing line of the statistics when no
// texture was listed.
double WastedPercent(std::uint64_t used, std::uint64_t total)
{
    return total == 0 ? 0.0 : (1.0 - static_cast<double>(used) / static_cast<double>(total)) * 100.0;
}
}

TextureContainer::TextureContainer(const char* name, std::uint32_t stage) : m_dwStage(stage)
{
    // Names longer than 79 characters are cut to fit the array, and a null name becomes an empty
    // one.
    std::snprintf(m_strName, sizeof m_strName, "%s", name ? name : "");
}

TextureContainer::~TextureContainer()
{
    // Leaves the texture list while the members are still alive, so that a walk over the list does
    // not meet a container that is half destroyed.
    Unlink();
}

// Borrows the pixels, which must outlive this container or be replaced by another call. Nothing is
// copied yet; Restore takes the size and alpha flag from here, so this has to come first.
void TextureContainer::SetSource(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height, bool hasAlpha)
{
    m_pRGBAData = pixels;
    m_dwWidth = width;
    m_dwHeight = height;
    m_bHasAlpha = hasAlpha;
}

// Drops the surface but keeps the source and its size. Image::GetTexture takes the missing surface
// as the sign to build a new container.
void TextureContainer::ReleaseSurface()
{
    m_pddsSurface.reset();
}

HRESULT TextureContainer::Restore(Platform::IRenderDevice* device)
{
    // The old surface goes before anything can fail, so after an early return GetSurface is null
    // and GetTexture tries again on its next call.
    ReleaseSurface();
    CDisplay* display = Graphics::getDisplay();
    if (device == nullptr || display == nullptr)
        return E_INVALIDARG;
    Platform::sRenderDeviceDesc caps;
    if (const HRESULT hr = device->GetCaps(caps); Failed(hr)) {
        LOG_ERROR_F("TextureContainer::Restore - IDirect3DDevice7::GetCaps returned 0x%08X - %s\n",
                    static_cast<unsigned>(hr), Platform::ResultCodeName(hr));
        return E_FAIL;
    }
    ENGINE_ASSERT(m_dwWidth <= kMaximumTextureSize);
    ENGINE_ASSERT(m_dwHeight <= kMaximumTextureSize);

    Platform::sSurfaceDesc desc;
    desc.caps = Platform::SURFACECAPS_TEXTURE;
    // Hardware devices get a texture that Direct3D's own manager moves in and out of video memory;
    // for other devices it is placed in system memory.
    if (IsHardwareDevice(caps.deviceGuid))
        desc.caps2 = Platform::SURFACECAPS2_TEXTUREMANAGE;
    else
        desc.caps |= Platform::SURFACECAPS_SYSTEMMEMORY;
    desc.textureStage = m_dwStage;
    ComputeTextureSize(caps, m_dwWidth, m_dwHeight, desc.width, desc.height);
    const sTextureFormatChoice choice =
        ChooseTextureFormat(display->GetTextureFormat(), display->GetAlphaTextureFormat(), m_bHasAlpha);
    desc.format = choice.format;
    // Has to be set before the copy below, which passes it on for each row.
    m_bForceOpaque = choice.forceOpaque;

    const HRESULT hr = display->GetDirectDraw()->CreateSurface(desc, m_pddsSurface);
    if (Failed(hr)) {
        LOG_ERROR_F("TextureContainer::Restore - IDirectDraw7::CreateSurface returned 0x%08X - %s\n",
                    static_cast<unsigned>(hr), Platform::ResultCodeName(hr));
        m_pddsSurface.reset();
        return hr;
    }
    // The image fills just the top-left part of a larger texture, so texture coordinates must end
    // at these scales instead of 1. An image 100 pixels wide in a texture 128 wide gives 0.78125.
    m_fUScale = static_cast<float>(m_dwWidth) / static_cast<float>(desc.width);
    m_fVScale = static_cast<float>(m_dwHeight) / static_cast<float>(desc.height);
    if (m_pRGBAData != nullptr)
        CopyRGBADataToSurface();
    return S_OK;
}

// Copies the source into the existing surface and fails when either is missing. Restore calls it
// for a new surface, GetTexture for one whose image was marked dirty.
HRESULT TextureContainer::CopyRGBADataToSurface()
{
    if (!m_pddsSurface || m_pRGBAData == nullptr)
        return E_FAIL;
    Platform::sLockedPixels locked;
    HRESULT hr;
    // The surface may still be in use by the device; that result means try again, while other
    // failures end the loop and are logged.
    while ((hr = m_pddsSurface->Lock(locked, false)) == DDERR_WASSTILLDRAWING) {
    }
    if (Failed(hr)) {
        LogCopyFailure(hr);
        return hr;
    }
    Platform::sSurfaceDesc desc;
    m_pddsSurface->GetDesc(desc);
    const Platform::sPixelFormat& format = desc.format;
    AssertAs(format.redMask == 0x00FF0000, "dwRMask == 0x00FF0000");
    AssertAs(format.greenMask == 0x0000FF00, "dwGMask == 0x0000FF00");
    AssertAs(format.blueMask == 0x000000FF, "dwBMask == 0x000000FF");
    AssertAs(format.bitCount == 32, "ddsd.ddpfPixelFormat.dwRGBBitCount == 32");
    // Another pixel depth skips the copy, as the rows are written as 32-bit pixels, but still
    // reaches the Unlock below.
    if (format.bitCount == 32) {
        // Rows of the image to the top-left of the texture, never past its edges.
        const int width = static_cast<int>(std::min(m_dwWidth, desc.width));
        const int height = static_cast<int>(std::min(m_dwHeight, desc.height));
        // Source rows are m_dwWidth apart even when a narrower texture cuts them, and texture rows
        // are a pitch apart, which may exceed the width.
        for (int y = 0; y < height; ++y)
            CopyImageToTexture(m_pRGBAData + static_cast<std::size_t>(y) * m_dwWidth, width, 1,
                               locked.bits + static_cast<std::size_t>(y) * locked.pitch, locked.pitch, m_bForceOpaque);
    }
    hr = m_pddsSurface->Unlock();
    if (Failed(hr))
        LogCopyFailure(hr);
    return hr;
}

void DumpTextureStatistics(bool csv)
{
    LOG_INFO_F("Texture Statistics\n");
    if (csv)
        LOG_INFO_F("Source, Img W, Img H, Img Size, Tex W, Tex H, Tex Size, Tex Waste, Tex Waste Percent, Sqr W, Sqr H, "
                   "Sqr Size, Sqr Waste, Sqr Waste Percent\n");
    std::uint64_t imageTotal = 0;
    std::uint64_t textureTotal = 0;
    ForEachTexture([&](cTextureListLink& link) {
        const auto* texture = dynamic_cast<const TextureContainer*>(&link);
        Platform::sSurfaceDesc desc;
        // Skips list entries of another type and containers without a surface, such as those
        // released or whose Restore failed.
        if (texture == nullptr || !texture->GetSurface() || Failed(texture->GetSurface()->GetDesc(desc)))
            return;
        // Sizes count four bytes per pixel. A 100x50 image in a 128x64 texture is 20000 of 32768
        // bytes, so 12768 bytes or 38.96% are wasted.
        const std::uint64_t imageBytes = std::uint64_t{texture->GetWidth()} * texture->GetHeight() * 4;
        const std::uint64_t textureBytes = std::uint64_t{desc.width} * desc.height * 4;
        // The square columns show the cost if both sides were as long as the longer one: 128x64
        // becomes 128x128, 65536 bytes, and the same image then wastes 69.48%.
        const std::uint32_t side = std::max(desc.width, desc.height);
        const std::uint64_t squareBytes = std::uint64_t{side} * side * 4;
        imageTotal += imageBytes;
        textureTotal += textureBytes;
        if (csv) {
            LOG_INFO_F("%s, %u, %u, %" PRIu64 ", %u, %u, %" PRIu64 ", %" PRIu64 ", %.2f%%, %u, %u, %" PRIu64
                       ", %" PRIu64 ", %.2f%%\n",
                       texture->GetName(), texture->GetWidth(), texture->GetHeight(), imageBytes, desc.width,
                       desc.height, textureBytes, textureBytes - imageBytes, WastedPercent(imageBytes, textureBytes),
                       side, side, squareBytes, squareBytes - imageBytes, WastedPercent(imageBytes, squareBytes));
        } else {
            LOG_INFO_F("\t%s: %ux%u (%s) fit into %ux%u (%s) - %s (%.2f%%) wasted\n", texture->GetName(),
                       texture->GetWidth(), texture->GetHeight(), FormatByteSize(imageBytes).c_str(), desc.width,
                       desc.height, FormatByteSize(textureBytes).c_str(),
                       FormatByteSize(textureBytes - imageBytes).c_str(), WastedPercent(imageBytes, textureBytes));
        }
    });
    LOG_INFO_F("\tTotal: %s fit into %s - %s (%.2f%%) wasted\n", FormatByteSize(imageTotal).c_str(),
               FormatByteSize(textureTotal).c_str(), FormatByteSize(textureTotal - imageTotal).c_str(),
               WastedPercent(imageTotal, textureTotal));
}

const char* const kDefaultMaskSuffix = "_mask";

Image::Image(std::string name, std::unique_ptr<std::uint32_t[]> pixels, int width, int height, bool hasAlpha,
             bool alphaIsBinary)
    : m_name(std::move(name)), m_pixels(std::move(pixels)), m_width(width), m_height(height), m_hasAlpha(hasAlpha),
      m_alphaIsBinary(alphaIsBinary)
{
}

// The parentheses after new zero the block, which Rotate and RadialAngularMask rely on for pixels
// they never write. Negative sizes count as 0 in the allocation, since converting them to an
// unsigned type would ask for a huge block.
Image::Image(std::string name, int width, int height)
    : m_name(std::move(name)),
      m_pixels(new std::uint32_t[static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0)]()),
      m_width(width), m_height(height), m_hasAlpha(true), m_alphaIsBinary(false)
{
}

Image::~Image() = default;

TextureContainer* Image::GetTexture()
{
    if (m_texture && !m_texture->GetSurface())
        m_texture.reset();  // released by InvalidateAllTextures, or never made
    if (!m_texture) {
        m_texture = std::make_unique<TextureContainer>(m_name.c_str(), 0);
        // The container keeps a bare pointer to the pixels. That holds because m_texture is
        // declared after m_pixels and so is destroyed first.
        m_texture->SetSource(m_pixels.get(), static_cast<std::uint32_t>(m_width), static_cast<std::uint32_t>(m_height),
                             m_hasAlpha);
        CDisplay* display = Graphics::getDisplay();
        // Without a display the null device makes Restore fail, and the container returned has no
        // surface; callers must expect that.
        m_texture->Restore(display ? display->GetDevice() : nullptr);
    }
    // Without a surface the copy waits for the next call, which tries to make the surface again.
    if (m_textureDirty && m_texture->GetSurface()) {
        m_texture->CopyRGBADataToSurface();
        m_textureDirty = false;
    }
    return m_texture.get();
}

// A texture already made keeps the alpha flag it was given; the new one counts when the texture is
// next rebuilt.
void Image::SetAlphaFlags(bool hasAlpha, bool alphaIsBinary)
{
    m_hasAlpha = hasAlpha;
    m_alphaIsBinary = alphaIsBinary;
}

// Turns the picture clockwise on screen for positive degrees, taking the nearest source pixel. The
// result is sized to hold the turned picture, and places that map outside the source stay
// transparent black.
std::unique_ptr<Image> Image::Rotate(float degrees) const
{
    const double angle = degrees * kRadiansPerDegree;
    const double sine = std::sin(angle);
    const double cosine = std::cos(angle);
    // Bounding box of the turned image; adding 0.99 rounds fractions up. A 40x20 image gives 20x40
    // at 90 degrees and 43x43 at 45, where both sides are 42.43.
    const int width = static_cast<int>(std::fabs(sine) * m_height + std::fabs(cosine) * m_width + 0.99);
    const int height = static_cast<int>(std::fabs(cosine) * m_height + std::fabs(sine) * m_width + 0.99);
    auto result = std::make_unique<Image>(m_name + " Rotate", width, height);
    // Pixels are copied whole and never mixed, so binary alpha stays binary.
    result->SetAlphaFlags(m_hasAlpha, m_alphaIsBinary);

    // Inverse mapping in 16.16 fixed point: each output column steps the source position by (cos, -sin).
    const std::int64_t stepX = static_cast<std::int64_t>(cosine * 65536.0);
    const std::int64_t stepY = static_cast<std::int64_t>(sine * -65536.0);
    const std::int64_t limitX = std::int64_t{m_width} << 16;
    const std::int64_t limitY = std::int64_t{m_height} << 16;
    const int offsetX = -(width / 2);
    std::uint32_t* out = result->GetPixels();
    for (int i = 0; i < height; ++i) {
        // Offsets are measured from the middle of the output and turned about the middle of the
        // source. At 90 degrees one step right in the output moves one source row up.
        const int offsetY = i - height / 2;
        std::int64_t x = static_cast<std::int64_t>((m_width / 2 + offsetX * cosine + offsetY * sine) * 65536.0);
        std::int64_t y = static_cast<std::int64_t>((m_height / 2 - offsetX * sine + offsetY * cosine) * 65536.0);
        for (int j = 0; j < width; ++j, x += stepX, y += stepY) {
            // Tested in fixed point before the shift, so positions just left of or above the
            // source are refused and the index stays in range.
            if (x >= 0 && y >= 0 && x < limitX && y < limitY)
                *out = m_pixels[static_cast<std::size_t>(y >> 16) * m_width + static_cast<std::size_t>(x >> 16)];
            ++out;
        }
    }
    return result;
}

// Keeps the pixels in a ring sector and leaves the rest transparent. It walks the sector in polar
// steps of 0.2 pixels and 0.01 radians instead of testing each pixel. Angles are in degrees and,
// as y grows downwards, run clockwise from the right. An empty radius or angle range gives a blank
// image.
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
            // Neighbouring steps often land on the same pixel. The first one wins, which for a
            // given radius is the smallest angle and so the strongest alpha.
            if (written[index])
                continue;
            written[index] = true;
            // Alpha falls to 0 over the last 0.4 radians before the end angle: 0.2 radians before
            // it the cap is 0.5 * 255, cut to 127. The result keeps the graded alpha flags of its
            // constructor because of this fade.
            const int fade = static_cast<int>(std::min((last - angle) * 2.5, 1.0) * 255.0);
            out[index] = WithAlpha(m_pixels[index], std::min(static_cast<int>(m_pixels[index] >> 24), fade));
        }
    }
    return result;
}

std::unique_ptr<Image> Image::RadialAngularMask(float cx, float cy, float angle0, float angle1) const
{
    // The diagonal reaches every corner from any centre inside the image; a 30x40 image gives 50.
    const float diagonal = std::sqrt(static_cast<float>(m_width) * m_width + static_cast<float>(m_height) * m_height);
    return RadialAngularMask(cx, cy, 0.0f, diagonal, angle0, angle1);
}

std::unique_ptr<Image> Image::BottomUpMask(int rows) const
{
    auto result = std::make_unique<Image>(m_name + " Bottom Up Mask", m_width, m_height);
    const int clear = m_height - rows;  // rows above clear - 20 vanish, the 20 below it fade in
    for (int i = 0; i < m_height; ++i) {
        // With height 100 and rows 40, clear is 60: rows 0 to 40 get cap 0, row 50 gets 127, and
        // row 60 onwards 255. Passing the full height leaves the image unchanged, since clear is
        // then 0.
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
    // The factor is cut to whole percent, so 0.5 turns a channel of 200 into 100, and 0.29, held
    // as a float just below it, counts as 28. Negative factors act as 0 and give black; alpha is
    // untouched.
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

// Takes ownership of the image, so GetImage returns it without looking for a file. After Unload
// the handle is like any other and loads by its name.
ImageHandle::ImageHandle(std::string name, Image* image)
    : m_name(std::move(name)), m_index(HandleList().Add(this)), m_image(image)
{
}

ImageHandle::~ImageHandle()
{
    // Runs before the members are destroyed, so a lookup by index stops finding the handle while
    // its image still exists.
    HandleList().Remove(m_index);
}

Image* ImageHandle::GetImage()
{
    return Load(kDefaultMaskSuffix);
}

// The suffix counts only while no image is loaded; once there is one, it is returned whatever
// suffix is asked for. The handle keeps ownership of the result.
Image* ImageHandle::Load(const char* maskSuffix)
{
    if (!m_image)
        m_image = LoadImageResource(*this, maskSuffix);
    return m_image.get();
}

// Destroys the image along with its texture, so pointers from GetImage become invalid. The handle
// keeps its index, and the next GetImage loads again.
void ImageHandle::Unload()
{
    m_image.reset();
}

ImageHandle* GetImageHandle(int index)
{
    return HandleList().Get(index);
}

// Counts the slots of destroyed handles too, so it serves as the upper bound for GetImageHandle,
// not as the number of living handles.
int GetImageHandleCount()
{
    return HandleList().Count();
}

// False means no mask was applied, either for want of a file or because it was unusable; the
// pixels are then unchanged and the caller can try the JPEG mask.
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
    // The lowest byte is the blue channel. JpegFile writes a grey sample to all three colours, so
    // for a greyscale mask it is the grey level itself.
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
    // The name of the opened file decides the decoder, not the extension asked for above. A name
    // with neither extension leaves the pixels null and ends in the error below.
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

    // Transparency in a GIF itself is on or off. A mask may hold any level from 0 to 255, so
    // applying one switches the image to blending.
    bool alphaIsBinary = hasAlpha;
    if (LoadGifAlphaMask(handle, maskSuffix, width, height, pixels.get()) ||
        LoadJpegAlphaMask(handle, maskSuffix, width, height, pixels.get())) {
        hasAlpha = true;
        alphaIsBinary = false;
    }
    return std::make_unique<Image>(name, std::move(pixels), width, height, hasAlpha, alphaIsBinary);
}
