/*
 * Builds fonts from a text metrics file and an image holding all glyphs in one long row. LoadFont
 * parses the metrics, wraps the row into a compact image and rewrites the glyph positions to
 * match; the Font then answers measuring and glyph lookups from its own tables. FontHandle loads
 * on first use, and the hooks let the resource manager create and free such handles. Above that, a
 * registry keeps one drawable object per font name; it works only between InitGraphicsFonts and
 * ShutdownGraphicsFonts.
 */
#include "Fonts/FontManager.h"

#include <fstream>

#include "Engine/Assert.h"
#include "Engine/Log.h"
#include "Engine/ResourceFiles.h"
#include "Engine/ResourceManager.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShell.h"
#include "Gui/GraphicsModel.h"
#include "Util/HashTable.h"

namespace
{
constexpr int kFirstLayoutSide = 64;
constexpr int kGlyphGap = 2;  // between glyphs and between rows of the re-laid image

bool ReadHeader(std::istream& in, sFontMetrics& metrics)
{
    return static_cast<bool>(in >> metrics.letterOffsetVertical >> metrics.letterHeight >> metrics.spacing >>
                             metrics.mode >> metrics.spaceWidth);
}

// Reads up to count entries; a cut-short list keeps the entries read whole.
void ReadEntries(std::istream& in, int count, std::vector<sFontMetrics::sEntry>& entries)
{
    for (int i = 0; i < count; ++i) {
        char character = 0;
        sFontMetrics::sEntry entry;
        // Reading a char skips white space, so a space cannot be listed as a glyph; its advance
        // comes from spaceWidth in the header.
        if (!(in >> character >> entry.position >> entry.width))
            return;
        // Going through unsigned char keeps characters above 127 from turning negative, since they
        // serve as table indexes.
        entry.character = static_cast<unsigned char>(character);
        entries.push_back(entry);
    }
}

// Row i, column j: the extra advance when the entry j follows the entry i.
void ReadKerning(std::istream& in, const std::vector<sFontMetrics::sEntry>& entries, std::vector<std::int8_t>& kerning)
{
    // One cell for each pair of byte values, at first * 256 + next: 'A' (65) before 'V' (86) is
    // cell 65 * 256 + 86 = 16726. Pairs the file does not reach keep 0.
    kerning.assign(256 * 256, 0);
    for (const auto& first : entries) {
        for (const auto& next : entries) {
            int value = 0;
            if (!(in >> value))
                return;
            kerning[first.character * 256 + next.character] = static_cast<std::int8_t>(value);
        }
    }
}

bool IsUsable(const sFontMetrics::sEntry& entry)
{
    return entry.position >= 0 && entry.width >= 0 && entry.width <= kMaxGlyphSize;
}

bool IsWithinGlyphSize(int value) { return value >= -kMaxGlyphSize && value <= kMaxGlyphSize; }

// One attempt at a wrap size; false when the glyphs do not fit it.
bool TryLayout(int stripWidth, const sFontMetrics& metrics, int width, int height, sGlyphLayout& layout)
{
    const int rowHeight = metrics.letterHeight + kGlyphGap;
    // A cheap lower bound before placing anything: a strip 1000 wide with letters 20 high needs at
    // least 1000 / 64 = 15 full rows at width 64, and 15 * 20 = 300 does not fit in a height of
    // 64.
    if (static_cast<long long>(stripWidth / width) * metrics.letterHeight > height)
        return false;
    layout.places.clear();
    int x = 0;
    int row = 0;
    for (const auto& entry : metrics.entries) {
        if (entry.width > width)
            return false;  // it would be cut at the right edge
        // A glyph that would just touch the right edge also moves to the next row. At width 64,
        // glyphs 30 wide go to x 0 and 32 (32 + 30 = 62); the third would start at 64 and opens
        // row 1.
        if (x + entry.width >= width) {
            ++row;
            x = 0;
        }
        layout.places.push_back({x, row});
        x += entry.width + kGlyphGap;
    }
    // The gap below the last row counts too: letters 20 high make rows of 22, so a height of 64
    // takes two rows (44) but not three (66).
    if (static_cast<long long>(rowHeight) * (row + 1) > height)
        return false;
    layout.width = width;
    layout.height = height;
    return true;
}
}

bool ParseFontMetrics(std::istream& in, sFontMetrics& metrics)
{
    metrics = sFontMetrics{};
    int count = 0;
    if (!ReadHeader(in, metrics) || !(in >> count))
        return false;
    if (metrics.letterHeight < 0 || !IsWithinGlyphSize(metrics.letterHeight) || !IsWithinGlyphSize(metrics.spacing) ||
        !IsWithinGlyphSize(metrics.spaceWidth) || count < 0 || count > kMaxFontGlyphs)
        return false;
    // A list that ends early is still accepted, but it leaves the stream failed, so the kerning
    // read after it stays all zero.
    ReadEntries(in, count, metrics.entries);
    if (metrics.mode == 2)
        ReadKerning(in, metrics.entries, metrics.kerning);
    // Unusable entries go only after the kerning is read, because the file's kerning rows and
    // columns follow the full list; removing them earlier would shift every later value to the
    // wrong pair.
    std::erase_if(metrics.entries, [](const auto& entry) { return !IsUsable(entry); });
    return true;
}

// Tries sizes in the order 64x64, 64x128, 128x128, 128x256 and so on, doubling the height first,
// and keeps the first that fits. On success places[i] belongs to metrics.entries[i]; on failure
// the layout is reset, dropping what the last attempt left in it.
bool LayoutGlyphStrip(int stripWidth, const sFontMetrics& metrics, sGlyphLayout& layout)
{
    int width = kFirstLayoutSide;
    int height = kFirstLayoutSide;
    while (width <= kMaxGlyphLayoutSide && height <= kMaxGlyphLayoutSide) {
        if (TryLayout(stripWidth, metrics, width, height, layout))
            return true;
        if (width < height)
            width *= 2;
        else
            height *= 2;
    }
    layout = sGlyphLayout{};
    return false;
}

// --- Font -------------------------------------------------------------------------------------------------

Font::Font(const sFontMetrics& metrics, std::unique_ptr<ImageHandle> imageHandle, Image* glyphImage)
    : letterOffsetVertical(metrics.letterOffsetVertical), letterHeight(metrics.letterHeight),
      m_spacing(metrics.spacing), m_proportional(metrics.IsProportional()), m_spaceWidth(metrics.spaceWidth),
      m_kerning(metrics.kerning), m_imageHandle(std::move(imageHandle)), m_glyphImage(glyphImage),
      m_imageWidth(glyphImage ? glyphImage->getWidth() : 0)
{
    // If a character is listed twice, the later entry wins.
    for (const auto& entry : metrics.entries) {
        m_widths[entry.character] = entry.width;
        m_positions[entry.character] = entry.position;
    }
}

Font::~Font() = default;

// A font that is not proportional advances by the spacing alone. Otherwise a width of 10, spacing
// of 1 and kerning of -2 give 9. The kerning table is empty unless the metrics mode is 2.
int Font::Advance(unsigned char character, unsigned char next) const
{
    if (!m_proportional)
        return m_spacing;
    const int width = character == ' ' ? m_spaceWidth : m_widths[character];
    const int kerning = m_kerning.empty() ? 0 : m_kerning[character * 256 + next];
    return width + m_spacing + kerning;
}

int Font::MeasureString(const char* text) const
{
    if (text == nullptr)
        return 0;
    int width = 0;
    // The last character is paired with the terminating zero, so p[1] never reads past the string.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        width += Advance(p[0], p[1]);
    return width;
}

void Font::GetGlyph(unsigned char character, Graphics2d::sGlyph& glyph)
{
    if (m_glyphImage == nullptr || m_imageWidth <= 0) {
        glyph = Graphics2d::sGlyph{};
        return;
    }
    // The position packs row and column as row * image width + x, as CopyGlyphs wrote it. In an
    // image 128 wide with letters 20 high, 266 gives x = 10 and row 2, hence y = 2 * 22 plus the
    // vertical offset.
    const int position = m_positions[character];
    glyph.image = m_glyphImage;
    glyph.x = position % m_imageWidth;
    glyph.y = position / m_imageWidth * (letterHeight + kGlyphGap) + letterOffsetVertical;
    glyph.width = m_widths[character];
    glyph.height = letterHeight;
}

// --- loading ----------------------------------------------------------------------------------------------

namespace
{
// The assert box names the unit and lines the font manager has always reported.
void CheckGlyphStrip(bool holds, int line, const char* condition)
{
    if (!holds && AssertFailed("FontManager", line, condition))
        Platform::DebugBreak();
}

// Entries whose rectangle leaves the strip would draw from outside the image: they become unlisted.
void DropEntriesOutsideStrip(const std::string& name, int stripWidth, sFontMetrics& metrics)
{
    const auto outside = [stripWidth](const sFontMetrics::sEntry& entry) {
        // Widened before adding, so that a huge position from the file cannot overflow. In a strip
        // 500 wide, a glyph 10 wide at 495 ends at 505 and is dropped.
        return static_cast<long long>(entry.position) + entry.width > stripWidth;
    };
    if (std::erase_if(metrics.entries, outside) > 0)
        LOG_ERROR_F("Font %s lists glyphs outside its image.\n", name.c_str());
}

// Copies every glyph of the strip to its place in a new image of the layout's size. Works with drawing
// parameters and a canvas of its own, since it may run on the loading thread.
std::unique_ptr<Image> CopyGlyphs(const std::string& name, Image* strip, const sGlyphLayout& layout,
                                  sFontMetrics& metrics)
{
    auto wrapped = std::make_unique<Image>(name + " Wrapped", layout.width, layout.height);
    Graphics2d::ICanvas* canvas = Graphics2d::CreateImageCanvas(wrapped.get());
    Graphics2d::sDrawParams params;
    Graphics2d::MakeDefaultDrawParams(params);
    params.flags = Graphics2d::DRAW_USE_SOURCE_RECT;  // no blending: pixels and alpha are copied as they are
    const int rowHeight = metrics.letterHeight + kGlyphGap;
    for (std::size_t i = 0; i < metrics.entries.size(); ++i) {
        sFontMetrics::sEntry& entry = metrics.entries[i];
        const sGlyphLayout::sPlace& place = layout.places[i];
        params.sourceRect = {entry.position, 0, entry.width, metrics.letterHeight};
        Graphics2d::DrawImage(strip, static_cast<float>(place.x), static_cast<float>(place.row * rowHeight), params,
                              canvas);
        // Replaced only after the source rectangle has used the old value: until here the position
        // is an x in the strip, afterwards it is the packed form that GetGlyph takes apart.
        entry.position = place.row * layout.width + place.x;
    }
    Graphics2d::DeleteCanvas(canvas);
    return wrapped;
}

bool ReadMetricsFile(const std::string& name, sFontMetrics& metrics)
{
    const std::string path = FindLooseFile(name, ".txt");
    if (path.empty())
        return false;
    std::ifstream in(path);
    if (!in)
        return false;
    if (ParseFontMetrics(in, metrics))
        return true;
    LOG_ERROR_F("Font %s has a bad metrics file.\n", name.c_str());
    return false;
}
}

// Returns null only when the metrics are missing or bad. If the image is missing or the layout
// fails, the font has no glyph image: it still measures text, but GetGlyph returns empty glyphs.
Font* LoadFont(FontHandle* handle)
{
    const std::string& name = handle->GetName();
    sFontMetrics metrics;
    if (!ReadMetricsFile(name, metrics))
        return nullptr;
    auto imageHandle = std::make_unique<ImageHandle>(name);
    Image* image = imageHandle->GetImage();
    if (image == nullptr)
        return new Font(metrics, std::move(imageHandle), nullptr);
    CheckGlyphStrip(metrics.letterOffsetVertical == 0, 100, "letterOffsetVertical == 0");
    CheckGlyphStrip(metrics.letterHeight == image->getHeight(), 101, "letterHeight == fontImage.getHeight()");
    // Must come before the layout, whose places are matched to the entries by index.
    DropEntriesOutsideStrip(name, image->getWidth(), metrics);
    sGlyphLayout layout;
    if (!LayoutGlyphStrip(image->getWidth(), metrics, layout)) {
        LOG_ERROR_F("Font %s does not fit in a %dx%d image.\n", name.c_str(), kMaxGlyphLayoutSide, kMaxGlyphLayoutSide);
        return new Font(metrics, nullptr, nullptr);
    }
    // Kept as a separate step before the Font is made, because CopyGlyphs rewrites the positions
    // in metrics that the Font constructor copies. The strip's own handle is freed on return.
    Image* wrapped = CopyGlyphs(name, image, layout, metrics).release();
    return new Font(metrics, std::make_unique<ImageHandle>(name, wrapped), wrapped);
}

FontHandle::FontHandle(std::string name) : m_name(std::move(name)) {}

FontHandle::~FontHandle() = default;

// The flag remembers a failed load as well, so a broken font is not read again on each call;
// Unload clears it and allows another try. Unload also deletes the Font, so pointers returned
// earlier must not be used after it.
Font* FontHandle::GetFont()
{
    if (!m_tried) {
        m_tried = true;
        m_font.reset(LoadFont(this));
    }
    return m_font.get();
}

void FontHandle::Unload()
{
    m_font.reset();
    m_tried = false;
}

namespace
{
class cFontResourceHooks final : public IFontResourceHooks
{
public:
    FontHandle* CreateFontHandle(const char* name) override { return new FontHandle(name); }
    // Also true for a font without a glyph image, since LoadFont still returns an object for it.
    bool LoadFontHandle(FontHandle* handle) override { return handle->GetFont() != nullptr; }
    Font* GetFont(FontHandle* handle) override { return handle->GetFont(); }
    void DestroyFontHandle(FontHandle* handle) override { delete handle; }
};

cFontResourceHooks g_resourceHooks;
// Installed before any resource list can be read.
[[maybe_unused]] const bool g_resourceHooksInstalled = (SetFontResourceHooks(&g_resourceHooks), true);

// Null outside the span between InitGraphicsFonts and ShutdownGraphicsFonts; owns the objects it
// holds.
cHashTable<const char*, cGraphicsFontBase*>* g_fontRegistry = nullptr;

constexpr float kShadowOffset = 2.0f;
}

// --- font objects and their registry ----------------------------------------------------------------------

void cGraphicsFontBase::DrawText(const char* text, float x, float y, const sGraphicsModelState* state, int flags)
{
    float width = 0.0f;
    float height = 0.0f;
    MeasureText(&width, &height, text);
    if (flags & TEXT_CENTER_X)
        x -= width * 0.5f;
    if (flags & TEXT_CENTER_Y)
        y -= height * 0.5f;
    // Lifts the text by 65 percent of the letter height, so that y marks the baseline: at height
    // 20 it moves up by 13.
    if (flags & TEXT_BASELINE)
        y -= height * 0.65f;

    // Pushes a copy of the current state, so the font and colour set below vanish with
    // PopDrawState. The reference must be taken after the push to reach the copy.
    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    Graphics2d::sDrawState& current = Graphics2d::GetDrawState();
    Graphics2d::sDrawParams& params = current.params;
    params.font = m_font;
    sColorRGBA shadow = params.shadowColor;
    // Scaling by the text's own alpha makes outline and shadow fade together with it.
    shadow.a *= state->color.a;
    const auto draw = [&](float dx, float dy) { Graphics2d::DrawText(text, x + dx, y + dy, params, current.canvas); };
    if (flags & TEXT_OUTLINE) {
        params.color = shadow;
        // Eight copies around the text, 2 units away in each direction, with the centre left out.
        // They are drawn before the text so that it lies on top.
        for (const float dy : {-kShadowOffset, 0.0f, kShadowOffset}) {
            for (const float dx : {-kShadowOffset, 0.0f, kShadowOffset}) {
                if (dx != 0.0f || dy != 0.0f)
                    draw(dx, dy);
            }
        }
    }
    if (flags & TEXT_SHADOW) {
        params.color = shadow;
        draw(kShadowOffset, kShadowOffset);
    }
    params.color = {state->color.r, state->color.g, state->color.b, state->color.a};
    draw(0.0f, 0.0f);
    Graphics2d::PopDrawState();
}

void cGraphicsFontBase::MeasureText(float* width, float* height, const char* text)
{
    *width = m_font ? static_cast<float>(m_font->MeasureString(text)) : 0.0f;
    *height = m_font ? static_cast<float>(m_font->letterHeight) : 0.0f;
}

int InitGraphicsFonts()
{
    if (g_fontRegistry != nullptr)
        return 1;
    g_fontRegistry = new cHashTable<const char*, cGraphicsFontBase*>(16, 16, nullptr);
    return 0;
}

Font* GetResourceFont(const char* internedName)
{
    IResourceManager* resources = GetResourceManager();
    return resources && internedName ? resources->GetFont(internedName) : nullptr;
}

// The first request for a name creates its object, and later ones return the same object without
// asking the resource manager. A failed lookup is not recorded, so a font loaded later can still
// be found. Callers must not delete the result, as ShutdownGraphicsFonts does.
cGraphicsFontBase* GetGraphicsFont(const char* internedName)
{
    if (g_fontRegistry == nullptr || internedName == nullptr)
        return nullptr;
    if (cGraphicsFontBase* registered = g_fontRegistry->Get(internedName))
        return registered;
    Font* font = GetResourceFont(internedName);
    if (font == nullptr)
        return nullptr;
    auto* object = new cGraphicsFontBase(font);
    g_fontRegistry->Set(internedName, object);
    return object;
}

int ShutdownGraphicsFonts()
{
    if (g_fontRegistry == nullptr)
        return 1;
    for (const auto& item : *g_fontRegistry)
        delete item.value;
    delete g_fontRegistry;
    // Back to null, so that GetGraphicsFont returns null from now on and InitGraphicsFonts can
    // build a new registry.
    g_fontRegistry = nullptr;
    return 0;
}
