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

#include "Graphics/Graphics2d.h"

class Image;
class ImageHandle;
struct sGraphicsModelState;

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
// No glyph, gap or height of a font is larger, so that sums of advances stay small.
constexpr int kMaxGlyphSize = 1024;

// Reads a metrics file's tokens. False when the header or the glyph count cannot be had, or is out of
// range (a height, spacing or space width beyond kMaxGlyphSize); a list or kerning table cut short keeps
// what was read. Entries with a negative position or a width outside 0 to kMaxGlyphSize are dropped.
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

class Font : public Graphics2d::IGlyphFont
{
public:
    // Takes the glyph image's handle (null for none); glyphImage is its image, null when it could not be
    // loaded.
    Font(const sFontMetrics& metrics, std::unique_ptr<ImageHandle> imageHandle, Image* glyphImage);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int GetAdvance(unsigned char character, unsigned char next) override { return Advance(character, next); }
    int MeasureString(const char* text) const;
    // An empty glyph when the font has no glyph image.
    void GetGlyph(unsigned char character, Graphics2d::sGlyph& glyph) override;
    Image* GetGlyphImage() override { return m_glyphImage; }

    int letterOffsetVertical = 0;
    int letterHeight = 0;

private:
    int Advance(unsigned char character, unsigned char next) const;

    int m_spacing = 0;
    bool m_proportional = false;
    int m_spaceWidth = 0;
    std::vector<std::int8_t> m_kerning;  // empty without a kerning table
    int m_widths[256] = {};
    int m_positions[256] = {};
    std::unique_ptr<ImageHandle> m_imageHandle;
    // Kept from loading, so a missing image is not searched for again at every draw.
    Image* m_glyphImage = nullptr;
    int m_imageWidth = 0;
};

// A font by name, loaded on first use. A load that failed is not tried again until Unload.
class FontHandle
{
public:
    explicit FontHandle(std::string name);
    ~FontHandle();
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;

    const std::string& GetName() const { return m_name; }
    Font* GetFont();
    void Unload();

private:
    std::string m_name;
    std::unique_ptr<Font> m_font;
    bool m_tried = false;
};

// The font of the handle's name: the metrics file (name + ".txt", a loose file) and the glyph image of
// that name. Null when the metrics file cannot be opened or read.
Font* LoadFont(FontHandle* handle);

// The resource manager's font of the interned name, or null.
Font* GetResourceFont(const char* internedName);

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

class cGraphicsFontBase : public IGraphicsFont
{
public:
    explicit cGraphicsFontBase(Font* font) : m_font(font) {}
    void DrawText(const char* text, float x, float y, const sGraphicsModelState* state, int flags) override;
    void MeasureText(float* width, float* height, const char* text) override;
    Font* GetFont() const { return m_font; }

private:
    Font* m_font;
};

// The font registry; 1 when it already exists.
int InitGraphicsFonts();
// The registered font object of the interned name, else a new one over the resource manager's font;
// null without a registry or such a font. The registry owns the objects.
cGraphicsFontBase* GetGraphicsFont(const char* internedName);
// Deletes every font object (not the fonts) and the registry; 1 when there is none.
int ShutdownGraphicsFonts();
