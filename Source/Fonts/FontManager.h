#pragma once
// Bitmap fonts: a metrics file in text form beside a glyph image. A font is loaded on first use and its
// glyph strip re-laid into an image whose sides are powers of two, so that it can serve as one texture.
// The GUI and the graphics models reach fonts through a registry of font objects that measure text and
// draw it with alignment, shadow and outline options.

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

class Image;
class ImageHandle;
struct sGraphicsModelState;

// One character's picture: a rectangle of the font's glyph image.
struct sFontGlyph
{
    Image* image = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What a metrics file holds, as read. Characters index the tables as unsigned bytes; characters the file
// does not list have width and position 0.
struct sFontMetrics
{
    struct sEntry
    {
        unsigned char character = 0;
        int position = 0;  // x in the glyph strip
        int width = 0;
    };

    int letterOffsetVertical = 0;
    int letterHeight = 0;
    int spacing = 0;
    int mode = 0;  // 0 fixed width, 1 proportional, 2 proportional with kerning
    int spaceWidth = 0;
    std::vector<sEntry> entries;            // the glyph list in file order
    std::vector<std::int8_t> kerning;       // 256 x 256 in mode 2, else empty

    bool IsProportional() const { return mode > 0; }
};

constexpr int kMaxFontGlyphs = 256;

// Reads a metrics file's tokens. False when the header or the glyph count cannot be had, or is out of
// range; a list or kerning table cut short keeps what was read. Entries with a negative position or width
// are dropped from the list.
bool ParseFontMetrics(std::istream& in, sFontMetrics& metrics);

// Where the glyph list goes in the re-laid image: its size and, per entry of the list, its pen x and row
// (rows lie letterHeight + 2 pixels apart; the entry's new position is row x width + x).
struct sGlyphLayout
{
    struct sPlace
    {
        int x = 0;
        int row = 0;
    };
    int width = 0;
    int height = 0;
    std::vector<sPlace> places;
};

constexpr int kMaxGlyphLayoutSide = 1024;

// Lays the entries out, growing the image from 64 x 64 (width and height doubling in turn) until they fit.
// False when they do not fit within 1024 x 1024.
bool LayoutGlyphStrip(int stripWidth, const sFontMetrics& metrics, sGlyphLayout& layout);

class Font
{
public:
    // glyphImage is null when the font's image could not be loaded.
    Font(const sFontMetrics& metrics, Image* glyphImage, int imageWidth);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int GetAdvance(unsigned char character, unsigned char next) const;
    int MeasureString(const char* text) const;
    // An empty glyph when the font has no glyph image.
    void GetGlyph(unsigned char character, sFontGlyph& glyph) const;
    Image* GetGlyphImage() const { return m_glyphImage; }

    int letterOffsetVertical = 0;
    int letterHeight = 0;

private:
    int m_spacing = 0;
    bool m_proportional = false;
    int m_spaceWidth = 0;
    std::vector<std::int8_t> m_kerning;  // empty without a kerning table
    int m_widths[256] = {};
    int m_positions[256] = {};
    // Kept from loading, so a missing image is not searched for again at every draw.
    Image* m_glyphImage = nullptr;
    int m_imageWidth = 0;
};

// Text flags of IGraphicsFont::DrawText.
constexpr int TEXT_CENTER_X = 1;   // x is the centre of the text
constexpr int TEXT_CENTER_Y = 2;   // y is its middle
constexpr int TEXT_BASELINE = 4;   // y is its baseline
constexpr int TEXT_OUTLINE = 8;    // drawn first eight times in the shadow colour, 2 pixels around
constexpr int TEXT_SHADOW = 16;    // drawn first once in the shadow colour at (+2, +2)

class IGraphicsFont
{
public:
    virtual ~IGraphicsFont() = default;
    // Only the state's colour is read.
    virtual void DrawText(const char* text, float x, float y, const sGraphicsModelState* state, int flags) = 0;
    // (0, 0) without a font.
    virtual void MeasureText(float* width, float* height, const char* text) = 0;
};
