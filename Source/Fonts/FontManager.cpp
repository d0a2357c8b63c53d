#include "Fonts/FontManager.h"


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
        if (!(in >> character >> entry.position >> entry.width))
            return;
        entry.character = static_cast<unsigned char>(character);
        entries.push_back(entry);
    }
}

// Row i, column j: the extra advance when the entry j follows the entry i.
void ReadKerning(std::istream& in, const std::vector<sFontMetrics::sEntry>& entries, std::vector<std::int8_t>& kerning)
{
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

bool IsUsable(const sFontMetrics::sEntry& entry) { return entry.position >= 0 && entry.width >= 0; }

// One attempt at a wrap size; false when the glyphs do not fit it.
bool TryLayout(int stripWidth, const sFontMetrics& metrics, int width, int height, sGlyphLayout& layout)
{
    const int rowHeight = metrics.letterHeight + kGlyphGap;
    if (static_cast<long long>(stripWidth / width) * metrics.letterHeight > height)
        return false;
    layout.places.clear();
    int x = 0;
    int row = 0;
    for (const auto& entry : metrics.entries) {
        if (entry.width > width)
            return false;  // it would be cut at the right edge
        if (x + entry.width >= width) {
            ++row;
            x = 0;
        }
        layout.places.push_back({x, row});
        x += entry.width + kGlyphGap;
    }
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
    if (metrics.letterHeight < 0 || count < 0 || count > kMaxFontGlyphs)
        return false;
    ReadEntries(in, count, metrics.entries);
    if (metrics.mode == 2)
        ReadKerning(in, metrics.entries, metrics.kerning);
    std::erase_if(metrics.entries, [](const auto& entry) { return !IsUsable(entry); });
    return true;
}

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

Font::Font(const sFontMetrics& metrics, Image* glyphImage, int imageWidth)
    : letterOffsetVertical(metrics.letterOffsetVertical), letterHeight(metrics.letterHeight),
      m_spacing(metrics.spacing), m_proportional(metrics.IsProportional()), m_spaceWidth(metrics.spaceWidth),
      m_kerning(metrics.kerning), m_glyphImage(glyphImage), m_imageWidth(imageWidth)
{
    for (const auto& entry : metrics.entries) {
        m_widths[entry.character] = entry.width;
        m_positions[entry.character] = entry.position;
    }
}

int Font::GetAdvance(unsigned char character, unsigned char next) const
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
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        width += GetAdvance(p[0], p[1]);
    return width;
}

void Font::GetGlyph(unsigned char character, sFontGlyph& glyph) const
{
    if (m_glyphImage == nullptr || m_imageWidth <= 0) {
        glyph = sFontGlyph{};
        return;
    }
    const int position = m_positions[character];
    glyph.image = m_glyphImage;
    glyph.x = position % m_imageWidth;
    glyph.y = position / m_imageWidth * (letterHeight + kGlyphGap) + letterOffsetVertical;
    glyph.width = m_widths[character];
    glyph.height = letterHeight;
}
