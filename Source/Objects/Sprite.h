#pragma once
// The small sprite family drawn straight to the screen, outside the object system. Its one use is the
// software mouse cursor: a named picture at a screen position, tinted, shown or hidden, whose alignment
// gives the hot spot it is drawn around.

#include <string>

#include "Util/Color.h"

class Image;

// Alignment of a sprite's picture around its position, per axis.
constexpr int SPRITE_ALIGN_START = -1;  // left or top
constexpr int SPRITE_ALIGN_CENTRE = 0;
constexpr int SPRITE_ALIGN_END = 1;  // right or bottom

class Sprite
{
public:
    // A null name gives "<NoName>".
    explicit Sprite(const char* name);
    virtual ~Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    // Screen pixels.
    void SetPosition(float x, float y);
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    void SetAlignment(int horizontal, int vertical);
    virtual void Draw() = 0;

protected:
    std::string m_name;
    float m_x = 0.0f;
    float m_y = 0.0f;
    bool m_visible = false;
    sColorRGBA m_tint{1.0f, 1.0f, 1.0f, 1.0f};
    int m_horizontalAlignment = SPRITE_ALIGN_START;
    int m_verticalAlignment = SPRITE_ALIGN_START;
};

// A sprite showing the image of one handle of the global image-handle list, chosen by its index.
class ImageSprite final : public Sprite
{
public:
    // Records the index only: the image is taken by SetImageIndex, so that making a sprite never loads an
    // image (the loading thread may be loading that handle).
    ImageSprite(const char* name, int imageIndex, float x, float y, bool visible);

    // Takes the image of the handle listed at the index. False, leaving the sprite as it was, when no
    // handle is listed there.
    bool SetImageIndex(int index);
    int GetImageIndex() const { return m_imageIndex; }
    // The image shown; null without one or once its handle is gone.
    Image* GetImage() const;
    // Nothing while hidden or without an image; else the image at the position less the hot spot,
    // tinted, into the current draw state's canvas.
    void Draw() override;
    // From the image's top-left corner by alignment: 0, half the size, or the whole size.
    float GetHotSpotX() const;
    float GetHotSpotY() const;

private:
    int m_imageIndex = -1;
    Image* m_image = nullptr;
};

// The software cursor "cursor": made on first use at (0, 0), visible, with image index 0 and its hot spot
// at its top-left corner; it shows nothing until its image is set, and lives for the whole run.
ImageSprite& GetSoftwareCursorSprite();
