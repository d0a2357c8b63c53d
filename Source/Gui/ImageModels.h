#pragma once
// Models drawn from images: filmstrips (an image cut into equal cells played as an animation), sprite
// frame lists, single cells of a sheet ("name:index") and images chopped into pieces.

#include <vector>

#include "Gui/GraphicsModel.h"
#include "Util/Geometry.h"

class Image;

constexpr unsigned STRIP_BOUNCE = 0x1;
constexpr unsigned STRIP_LOOP = 0x2;

// An image cut into rows x columns equal cells. Counts below 1 count as 1 and counts above the image's
// size as that size, so every cell is at least a pixel.
struct sImageStrip
{
    sImageStrip(Image* image, int rows, int columns);

    int FrameCount() const { return rows * columns; }
    // The frame shown at time t (seconds) by the play mode in flags.
    int GetFrameIndex(float t) const;
    // The cell of a frame in the image.
    sRect GetCell(int frame) const;

    Image* image;
    int rows;
    int columns;
    int cellWidth = 1;
    int cellHeight = 1;
    float framesPerSecond = 1.0f;
    unsigned flags = 0;
};

struct sSpriteFrame
{
    Image* image = nullptr;
    int width = 0;
    int height = 0;
};

class cFilmstripModel : public cBaseGraphicsModel
{
public:
    cFilmstripModel(const char* name, const sImageStrip& strip) : cBaseGraphicsModel(name), m_strip(strip) {}
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    float GetProgress(const sGraphicsModelState* state) override;
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;
    const sImageStrip& Strip() const { return m_strip; }

private:
    sImageStrip m_strip;
};

// A list of frames played at 16 frames per second.
class cSpriteModel : public cBaseGraphicsModel
{
public:
    cSpriteModel(const char* name, std::vector<sSpriteFrame> frames)
        : cBaseGraphicsModel(name), m_frames(std::move(frames))
    {
    }
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    float GetProgress(const sGraphicsModelState* state) override;
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;
    int GetFrameIndex(const sGraphicsModelState* state) const;
    int FrameCount() const { return static_cast<int>(m_frames.size()); }

private:
    std::vector<sSpriteFrame> m_frames;
};

// One cell of a sheet of equal cells.
class cSubImageModel : public cBaseGraphicsModel
{
public:
    cSubImageModel(const char* name, Image* image, const sRect& cell)
        : cBaseGraphicsModel(name), m_image(image), m_cell(cell)
    {
    }
    // The cell's size; the state's scale is not applied.
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;
    const sRect& Cell() const { return m_cell; }

private:
    Image* m_image;
    sRect m_cell;
};

// An image shown as pieces copied out of a source (a background wider than one texture).
class cChoppedImageModel : public cBaseGraphicsModel
{
public:
    cChoppedImageModel(Image& source, const sRect* pieces, int pieceCount, const char* name);
    ~cChoppedImageModel() override;
    // The source's size; the state's scale is not applied.
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;
    int PieceCount() const { return static_cast<int>(m_pieces.size()); }
    Image* Piece(int index) const { return m_pieces[static_cast<std::size_t>(index)]; }

private:
    float m_width;
    float m_height;
    std::vector<Image*> m_pieces;  // owned
    std::vector<sVector2> m_offsets;
};

// Each returns a new model with its creation reference, or null when the image (or its cell) is missing.
// A filmstrip needs the attributes "cols" x "rows" to give at least two frames; "framedelay" is in
// hundredths of a second (at least 1) and "anim" is "once", "loop", "bounce" or "pingpong".
IGraphicsModel* CreateFilmstripModel(const char* name);
IGraphicsModel* CreateSingleImageModel(const char* name);
IGraphicsModel* CreateImageModel(const char* name);
// The frames "<prefix>01", "<prefix>02", ... up to the first missing one.
IGraphicsModel* CreateFramedSpriteModel(const char* prefix);
// "image:index": one cell of the image's "rows" x "cols" sheet.
IGraphicsModel* CreateSubImageModel(const char* name);
IGraphicsModel* CreateChoppedImageModel(Image* source, const sRect* pieces, int pieceCount, const char* name);
// Makes and registers a frame-list model; nothing when it has no frame.
void LoadSpriteModel(const char* prefix);
