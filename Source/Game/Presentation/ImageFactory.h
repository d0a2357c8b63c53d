#pragma once
// Pictures beside messages: a factory made from a message row's picture text that produces the image
// when the popup needs it, either an image resource or a snapshot of the map around one cell. The popup
// that receives a factory owns it and deletes it (and with it a snapshot) when it closes.

#include "Util/Geometry.h"

class ITileFilter;
class Image;
class cTileMap;

class cImageFactory
{
public:
    virtual ~cImageFactory() = default;
    // May be null.
    virtual Image* CreateImage() = 0;
};

// An image resource by name; the resource manager keeps owning the image.
class cResourceImageFactory final : public cImageFactory
{
public:
    explicit cResourceImageFactory(const char* internedName) : m_name(internedName) {}
    Image* CreateImage() override;
    const char* GetName() const { return m_name; }

private:
    const char* m_name;
};

// A snapshot of the map around one cell, made on the first CreateImage and owned by the factory.
class cTileImageFactory final : public cImageFactory
{
public:
    cTileImageFactory(int x, int y, int stormFlag);
    // A random cell of the current game's map that the filter accepts; (-1, -1) when none does.
    cTileImageFactory(const ITileFilter& filter, int stormFlag);
    ~cTileImageFactory() override;
    cTileImageFactory(const cTileImageFactory&) = delete;
    cTileImageFactory& operator=(const cTileImageFactory&) = delete;
    Image* CreateImage() override;

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetStormFlag() const { return m_stormFlag; }

private:
    Image* m_image = nullptr;
    int m_x;
    int m_y;
    int m_stormFlag;
};

// A new factory owned by the caller, or null when the text names no picture.
cImageFactory* CreatePictureFactory(const char* text);
// A uniform choice among the accepted tiles, drawn from random stream 1; (-1, -1) when none is accepted.
void PickRandomTile(const cTileMap& map, sPoint* cell, const ITileFilter& filter);
// The map around the cell in a new image of at most 128 x 128 pixels with a black outline, owned by the
// caller; null when no part of the map lies around the cell or there is no renderer.
Image* RenderTileImage(int x, int y, int stormFlag);
