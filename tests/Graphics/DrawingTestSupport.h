#pragma once
// What the drawing tests share: images of one colour, parameters of one colour, and a font over a glyph
// strip.

#include "Graphics/Graphics2d.h"
#include "Graphics/ImageManager.h"

#include <algorithm>
#include <memory>
#include <vector>

inline std::unique_ptr<Image> Filled(int width, int height, std::uint32_t pixel, bool hasAlpha = false)
{
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[std::size_t(width) * height]);
    std::fill(pixels.get(), pixels.get() + std::size_t(width) * height, pixel);
    return std::make_unique<Image>("filled", std::move(pixels), width, height, hasAlpha, false);
}

inline Graphics2d::sDrawParams Colour(float r, float g, float b, float a, int flags = Graphics2d::DRAW_ALPHA_BLEND)
{
    Graphics2d::sDrawParams params;
    params.color = {r, g, b, a};
    params.flags = flags;
    return params;
}

// Glyph c lies at x = 10 * (c % 4), 8 wide and 6 high; the advance is 9 plus the next character's low bit.
// It records the glyphs asked for.
class cStripFont : public Graphics2d::IGlyphFont
{
public:
    explicit cStripFont(Image* image) : m_image(image) {}
    Image* GetGlyphImage() override { return m_image; }
    void GetGlyph(unsigned char character, Graphics2d::sGlyph& glyph) override
    {
        requested.push_back(character);
        glyph = {m_image, (character % 4) * 10, 0, 8, 6};
    }
    int GetAdvance(unsigned char, unsigned char next) override { return 9 + (next & 1); }

    std::vector<unsigned char> requested;

private:
    Image* m_image;
};
