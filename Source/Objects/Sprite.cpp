/*
 * Draws a picture at a screen position, shifted by a hot spot that depends on its alignment. A
 * sprite stores both the index of an image handle and the image taken from it, and checks the
 * handle on each use before giving out the image. A sprite just constructed has an index but no
 * image, so it draws nothing until SetImageIndex succeeds.
 */
#include "Objects/Sprite.h"

#include "Graphics/Graphics2d.h"
#include "Graphics/ImageManager.h"

namespace
{
float HotSpot(int alignment, int size)
{
    // A 32 pixel side gives 0, 16 or 32; an unknown alignment counts as the start.
    switch (alignment) {
    case SPRITE_ALIGN_CENTRE: return static_cast<float>(size) / 2.0f;
    case SPRITE_ALIGN_END: return static_cast<float>(size);
    default: return 0.0f;
    }
}
}

Sprite::Sprite(const char* name) : m_name(name != nullptr ? name : "<NoName>") {}

void Sprite::SetPosition(float x, float y)
{
    m_x = x;
    m_y = y;
}

void Sprite::SetAlignment(int horizontal, int vertical)
{
    m_horizontalAlignment = horizontal;
    m_verticalAlignment = vertical;
}

ImageSprite::ImageSprite(const char* name, int imageIndex, float x, float y, bool visible)
    : Sprite(name), m_imageIndex(imageIndex)
{
    SetPosition(x, y);
    SetVisible(visible);
}

bool ImageSprite::SetImageIndex(int index)
{
    ImageHandle* handle = GetImageHandle(index);
    if (handle == nullptr)
        return false;
    // Index and image change together, because GetImage judges the stored pointer by this index.
    m_imageIndex = index;
    m_image = handle->GetImage();
    return true;
}

// A destroyed handle took its image with it; its slot stays empty, so the index tells.
Image* ImageSprite::GetImage() const
{
    return GetImageHandle(m_imageIndex) != nullptr ? m_image : nullptr;
}

void ImageSprite::Draw()
{
    Image* image = GetImage();
    if (!m_visible || image == nullptr)
        return;
    const Graphics2d::sDrawState saved = Graphics2d::GetDrawState();
    // The tint is set on a pushed copy, so the pop gives the caller its own state back.
    Graphics2d::PushDrawState(saved);
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    state.params.tint = m_tint;
    // A centred 32 by 32 image at (100, 80) is drawn from (84, 64).
    Graphics2d::DrawImage(image, m_x - GetHotSpotX(), m_y - GetHotSpotY(), state.params, state.canvas);
    Graphics2d::PopDrawState();
}

float ImageSprite::GetHotSpotX() const
{
    const Image* image = GetImage();
    return image != nullptr ? HotSpot(m_horizontalAlignment, image->getWidth()) : 0.0f;
}

float ImageSprite::GetHotSpotY() const
{
    const Image* image = GetImage();
    return image != nullptr ? HotSpot(m_verticalAlignment, image->getHeight()) : 0.0f;
}

ImageSprite& GetSoftwareCursorSprite()
{
    static ImageSprite cursor("cursor", 0, 0.0f, 0.0f, true);
    return cursor;
}
