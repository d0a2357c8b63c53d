#pragma once
// Pictures beside messages: a factory made from a message row's picture text that produces the image
// when the popup needs it. The popup that receives a factory owns it and deletes it when it closes.

class Image;

class cImageFactory
{
public:
    virtual ~cImageFactory() = default;
    // May be null.
    virtual Image* CreateImage() = 0;
};

// A snapshot of the map around one cell, made on the first CreateImage and owned by the factory.
class cTileImageFactory : public cImageFactory
{
public:
    cTileImageFactory(int x, int y, int stormFlag);
    ~cTileImageFactory() override;
    Image* CreateImage() override;

private:
    Image* m_image = nullptr;
    int m_x;
    int m_y;
    int m_stormFlag;
};

// A new factory owned by the caller, or null when the text names no picture.
cImageFactory* CreatePictureFactory(const char* text);
