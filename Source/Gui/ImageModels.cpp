/*
 * Turns images held by the resource manager into drawable models and draws them. The Create
 * functions look up the image and, for sheets, its attributes, and return null when the image is
 * missing, so a model is built only around an image that exists. At draw time a filmstrip or
 * sprite model picks a frame from the state's time, while a sub-image model has one fixed cell.
 * These three draw through cTintedDraw, which changes the shared draw state only for its own
 * lifetime; the chopped model passes its own copy of the parameters instead. Images from the
 * resource manager are never deleted here, unlike the chopped model's pieces.
 */
#include "Gui/ImageModels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Engine/ResourceManager.h"
#include "Graphics/Graphics2d.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShell.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
// Applies to frame lists only; a filmstrip gets its speed from its "framedelay" attribute.
constexpr float kSpriteFramesPerSecond = 16.0f;

// Returns null both without a resource manager and when the manager gives no image, so callers
// need just one check.
Image* GetResourceImage(const char* name)
{
    IResourceManager* resources = GetResourceManager();
    return resources ? resources->GetImage(InternName(name)) : nullptr;
}

// The default is passed as text and goes through the same parsing as a stored attribute; it also
// serves when there is no resource manager.
int GetNumberAttribute(const char* name, const char* attribute, const char* defaultText)
{
    IResourceManager* resources = GetResourceManager();
    return ReadNumberAttribute(resources ? resources->GetImageAttribute(InternName(name), attribute, defaultText)
                                         : defaultText);
}

std::string GetTextAttribute(const char* name, const char* attribute, const char* defaultText)
{
    IResourceManager* resources = GetResourceManager();
    const char* text = resources ? resources->GetImageAttribute(InternName(name), attribute, defaultText) : defaultText;
    // Building a std::string from a null pointer is undefined, so a null text becomes an empty
    // one.
    return text ? text : "";
}

// Only the lower-case form of the name reaches the resource manager, so sprite names match
// whatever case the caller used. Filmstrip and sub-image names are looked up as written.
Image* LookupSpriteFrame(const char* name)
{
    std::string lower = name;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return GetResourceImage(lower.c_str());
}

// The image must not be null. Its size is stored in the frame, so GetSize needs no access to the
// image.
sSpriteFrame MakeFrame(Image* image)
{
    return {image, image->getWidth(), image->getHeight()};
}

// The comparison is case-sensitive, and text other than the three modes gives 0, which plays once
// and holds the last frame.
unsigned PlayModeFlags(const std::string& anim)
{
    if (anim == "loop")
        return STRIP_LOOP;
    if (anim == "bounce")
        return STRIP_BOUNCE;
    if (anim == "pingpong")
        return STRIP_BOUNCE | STRIP_LOOP;
    return 0;
}

// The exact comparison is deliberate in effect: a scale of 1.001 already takes the stretched path,
// and only exactly 1 draws at the image's own size.
bool IsUnitScale(const sGraphicsModelState* state)
{
    return state->scaleX == 1.0f && state->scaleY == 1.0f;
}

// The size scaled by the state, centred on the position, in whole pixels.
sRect ScaledRect(const float position[2], int width, int height, const sGraphicsModelState* state)
{
    // The casts below cut off fractions. With position 100, width 33 and scale 1.5 the scaled
    // width is 49.5, so the left edge is 75.25, cut to 75, and the width becomes 49.
    const float scaledWidth = static_cast<float>(width) * state->scaleX;
    const float scaledHeight = static_cast<float>(height) * state->scaleY;
    return {static_cast<int>(position[0] - 0.5f * scaledWidth), static_cast<int>(position[1] - 0.5f * scaledHeight),
            static_cast<int>(scaledWidth), static_cast<int>(scaledHeight)};
}

// Pushes the draw state with the tint set to the state's colour; pops it again when it ends.
class cTintedDraw
{
public:
    explicit cTintedDraw(const sGraphicsModelState* state)
    {
        // The current state is pushed again as a working copy, so the tint and any source
        // rectangle set afterwards vanish with the pop in the destructor. Changing Params() before
        // the push would alter the caller's state.
        Graphics2d::PushDrawState(Graphics2d::GetDrawState());
        Params().tint = ToDrawColor(state->color);
    }
    ~cTintedDraw() { Graphics2d::PopDrawState(); }
    // A copy would pop the draw state a second time when it ended, so copying is ruled out.
    cTintedDraw(const cTintedDraw&) = delete;
    cTintedDraw& operator=(const cTintedDraw&) = delete;

    static Graphics2d::sDrawParams& Params() { return Graphics2d::GetDrawState().params; }
    static Graphics2d::ICanvas* Canvas() { return Graphics2d::GetDrawState().canvas; }

    // Draws the source rectangle (null: the whole image) of the image centred on the position: at its own
    // size at corner, else stretched by the state's scale.
    void DrawCentred(Image* image, const sRect* source, float cornerX, float cornerY, const float position[2],
                     const sGraphicsModelState* state) const
    {
        int width = image->getWidth();
        int height = image->getHeight();
        // The flag and rectangle stay in the pushed state until this object ends, which is why the
        // draw methods make a new cTintedDraw for each image.
        if (source != nullptr) {
            Params().flags |= Graphics2d::DRAW_USE_SOURCE_RECT;
            Params().sourceRect = *source;
            width = source->width;
            height = source->height;
        }
        // The corner counts only at unit scale. Otherwise the rectangle is worked out again from
        // the position, using the cell's size when there is a source and the image's size when
        // there is none.
        if (IsUnitScale(state))
            Graphics2d::DrawImage(image, cornerX, cornerY, Params(), Canvas());
        else
            Graphics2d::DrawStretchedImage(image, ScaledRect(position, width, height, state), Params(), Canvas());
    }
};
}

// --- sImageStrip ------------------------------------------------------------------------------------------

sImageStrip::sImageStrip(Image* stripImage, int rowCount, int columnCount)
    : image(stripImage), rows(std::max(rowCount, 1)), columns(std::max(columnCount, 1))
{
    // Without an image the counts stay at least 1, so GetFrameIndex still has a nonzero divisor,
    // and the cells keep their default size of one pixel.
    if (image == nullptr)
        return;
    columns = std::min(columns, std::max(image->getWidth(), 1));
    rows = std::min(rows, std::max(image->getHeight(), 1));
    // The division drops the remainder: an image 100 pixels wide in 3 columns has cells of 33, and
    // the last pixel column is never shown.
    cellWidth = image->getWidth() / columns;
    cellHeight = image->getHeight() / rows;
}

// Splits the elapsed frame number k into a position i within a pass over the strip and a count c
// of passes done, then lets the play mode decide what to show. With 4 frames played once, k = 2
// shows frame 2 and k = 9 gives c = 2, so the last frame, 3, is held.
int sImageStrip::GetFrameIndex(float t) const
{
    const int n = FrameCount();
    const int k = SaturatingInt(t * framesPerSecond);
    int i = k % n;
    // In C++ the remainder of a negative number is negative or zero; adding n brings it back into
    // range, so -1 with 4 frames becomes 3.
    if (i < 0)
        i += n;
    int c = k / n;
    int last = n - 1;
    // Odd passes run backwards, and a forward and a backward pass together make one play, hence
    // the halved count. Four frames show 0 1 2 3 3 2 1 0; at k = 5, i = 1 is mirrored to 2.
    // Without STRIP_LOOP the strip then rests on frame 0, where the backward pass ended.
    if (flags & STRIP_BOUNCE) {
        if (c % 2 != 0)
            i = n - 1 - i;
        c /= 2;
        last = 0;
    }
    if (flags & STRIP_LOOP)
        return i;
    if (c > 0)
        return last;
    if (c < 0)
        return 0;
    return i;
}

sRect sImageStrip::GetCell(int frame) const
{
    // Frames run along a row first, then down: with 4 columns, frame 5 is column 1 of row 1.
    return {frame % columns * cellWidth, frame / columns * cellHeight, cellWidth, cellHeight};
}

// --- cFilmstripModel --------------------------------------------------------------------------------------

void cFilmstripModel::GetSize(float* width, float* height, const sGraphicsModelState* state)
{
    *width = m_strip.image ? static_cast<float>(m_strip.cellWidth) * state->scaleX : 0.0f;
    *height = m_strip.image ? static_cast<float>(m_strip.cellHeight) * state->scaleY : 0.0f;
}

// This is the shown frame's place in the strip, not the time played: frame 2 of 5 gives 0.5. A
// bouncing strip therefore rises to 1 and falls back to 0. A single frame counts as finished,
// which also avoids dividing by zero.
float cFilmstripModel::GetProgress(const sGraphicsModelState* state)
{
    const int last = m_strip.FrameCount() - 1;
    return last > 0 ? static_cast<float>(m_strip.GetFrameIndex(state->time)) / static_cast<float>(last) : 1.0f;
}

// Returns 1 when there is no image and nothing is drawn, 0 after drawing.
int cFilmstripModel::Draw(const float position[2], float, const sGraphicsModelState* state)
{
    if (m_strip.image == nullptr)
        return 1;
    const sRect cell = m_strip.GetCell(m_strip.GetFrameIndex(state->time));
    const cTintedDraw draw(state);
    draw.DrawCentred(m_strip.image, &cell, position[0] - 0.5f * static_cast<float>(cell.width),
                     position[1] - 0.5f * static_cast<float>(cell.height), position, state);
    return 0;
}

// --- cSpriteModel -----------------------------------------------------------------------------------------

int cSpriteModel::GetFrameIndex(const sGraphicsModelState* state) const
{
    // There must be at least one frame, as the remainder below would otherwise divide by zero; the
    // methods here check that before they call this.
    const int count = FrameCount();
    const int k = std::max(SaturatingInt(state->time * kSpriteFramesPerSecond), 0);
    // With 5 frames at 0.5 seconds k is 8: playing once holds frame 4, while looping shows frame
    // 3. Negative times were raised to 0 above and show the first frame.
    return (state->flags & MODEL_PLAY_ONCE) ? std::min(k, count - 1) : k % count;
}

void cSpriteModel::GetSize(float* width, float* height, const sGraphicsModelState* state)
{
    if (m_frames.empty()) {
        *width = *height = 0.0f;
        return;
    }
    const sSpriteFrame& frame = m_frames[static_cast<std::size_t>(GetFrameIndex(state))];
    *width = static_cast<float>(frame.width) * state->scaleX;
    *height = static_cast<float>(frame.height) * state->scaleY;
}

float cSpriteModel::GetProgress(const sGraphicsModelState* state)
{
    // Guards the division below, whose divisor is 0 for one frame, and keeps GetFrameIndex from
    // being called on an empty list.
    if (m_frames.size() <= 1)
        return 1.0f;
    return static_cast<float>(GetFrameIndex(state)) / static_cast<float>(FrameCount() - 1);
}

int cSpriteModel::Draw(const float position[2], float, const sGraphicsModelState* state)
{
    // A fully transparent colour skips the draw and reports 1, the same as having no frames.
    if (m_frames.empty() || state->color.a == 0.0f)
        return 1;
    const sSpriteFrame& frame = m_frames[static_cast<std::size_t>(GetFrameIndex(state))];
    const cTintedDraw draw(state);
    draw.DrawCentred(frame.image, nullptr, position[0] - 0.5f * static_cast<float>(frame.width),
                     position[1] - 0.5f * static_cast<float>(frame.height), position, state);
    return 0;
}

// --- cSubImageModel ---------------------------------------------------------------------------------------

void cSubImageModel::GetSize(float* width, float* height, const sGraphicsModelState*)
{
    *width = m_image ? static_cast<float>(m_cell.width) : 0.0f;
    *height = m_image ? static_cast<float>(m_cell.height) : 0.0f;
}

int cSubImageModel::Draw(const float position[2], float, const sGraphicsModelState* state)
{
    if (m_image == nullptr)
        return 1;
    const cTintedDraw draw(state);
    // The corner is cut to whole pixels, unlike in the other models: a cell 5 pixels wide at
    // position 10 starts at 7, not 7.5.
    const float cornerX = static_cast<float>(static_cast<int>(position[0] - 0.5f * static_cast<float>(m_cell.width)));
    const float cornerY = static_cast<float>(static_cast<int>(position[1] - 0.5f * static_cast<float>(m_cell.height)));
    draw.DrawCentred(m_image, &m_cell, cornerX, cornerY, position, state);
    return 0;
}

// --- cChoppedImageModel -----------------------------------------------------------------------------------

cChoppedImageModel::cChoppedImageModel(Image& source, const sRect* pieces, int pieceCount, const char* name)
    : cBaseGraphicsModel(name), m_width(static_cast<float>(source.getWidth())),
      m_height(static_cast<float>(source.getHeight()))
{
    // The source is only read while the pieces are made; no pointer to it is kept.
    Graphics2d::sDrawParams params;
    Graphics2d::MakeDefaultDrawParams(params);
    params.flags = Graphics2d::DRAW_USE_SOURCE_RECT;  // no blending: pixels and alpha are copied as they are
    for (int i = 0; i < pieceCount; ++i) {
        const sRect& piece = pieces[i];
        // A negative size is raised to 0 before the image is made. The piece belongs to this model
        // from here on and is deleted in the destructor.
        auto* image = new Image(source.GetName() + " Piece", std::max(piece.width, 0), std::max(piece.height, 0));
        Graphics2d::ICanvas* canvas = Graphics2d::CreateImageCanvas(image);
        params.sourceRect = piece;
        // Drawing at 0, 0 with the piece as source rectangle puts the piece's own corner at the
        // new image's corner. Its place in the source survives only in m_offsets, which must stay
        // in step with m_pieces.
        Graphics2d::DrawImage(&source, 0.0f, 0.0f, params, canvas);
        Graphics2d::DeleteCanvas(canvas);
        m_pieces.push_back(image);
        m_offsets.push_back({static_cast<float>(piece.x), static_cast<float>(piece.y)});
    }
}

cChoppedImageModel::~cChoppedImageModel()
{
    for (Image* piece : m_pieces)
        delete piece;
}

void cChoppedImageModel::GetSize(float* width, float* height, const sGraphicsModelState*)
{
    *width = m_width;
    *height = m_height;
}

int cChoppedImageModel::Draw(const float position[2], float, const sGraphicsModelState* state)
{
    // A local copy carries the tint, so the current draw state needs no push and pop.
    Graphics2d::sDrawParams params = Graphics2d::GetDrawState().params;
    params.tint = ToDrawColor(state->color);
    Graphics2d::ICanvas* canvas = Graphics2d::GetDrawState().canvas;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        // Pieces are placed from the whole image's left and top edges. With a source 300 wide at
        // position 400 the left edge is 250, and a piece cut at x = 256 is drawn at 506. The
        // state's scale plays no part.
        Graphics2d::DrawImage(m_pieces[i], position[0] - m_width / 2 + m_offsets[i].x,
                              position[1] - m_height / 2 + m_offsets[i].y, params, canvas);
    }
    return 0;
}

// --- factories --------------------------------------------------------------------------------------------

IGraphicsModel* CreateFilmstripModel(const char* name)
{
    const int columns = GetNumberAttribute(name, "cols", "1");
    const int rows = GetNumberAttribute(name, "rows", "1");
    // The product is formed in long long because two large attribute values could overflow an int.
    if (columns < 1 || rows < 1 || static_cast<long long>(columns) * rows < 2)
        return nullptr;
    // Without its image (not loaded yet) nothing is made, so a later request can find it.
    Image* image = GetResourceImage(name);
    if (image == nullptr)
        return nullptr;
    sImageStrip strip(image, rows, columns);
    // The lower limit of 1 prevents a division by zero below; the default of 3 gives about 33.3
    // frames per second.
    const int frameDelay = std::max(GetNumberAttribute(name, "framedelay", "3"), 1);
    strip.framesPerSecond = 100.0f / static_cast<float>(frameDelay);
    strip.flags = PlayModeFlags(GetTextAttribute(name, "anim", "once"));
    return new cFilmstripModel(name, strip);
}

IGraphicsModel* CreateSingleImageModel(const char* name)
{
    Image* image = LookupSpriteFrame(name);
    if (image == nullptr)
        return nullptr;
    // A single image is a sprite with one frame, so it shows frame 0 at any time and its progress
    // is 1.
    return new cSpriteModel(name, {MakeFrame(image)});
}

IGraphicsModel* CreateImageModel(const char* name)
{
    return CreateSingleImageModel(name);
}

IGraphicsModel* CreateFramedSpriteModel(const char* prefix)
{
    std::vector<sSpriteFrame> frames;
    for (int number = 1;; ++number) {
        char frameName[512];
        // Numbers have at least two digits, so 1 gives "01" and 100 gives "100". Numbering must
        // start at 01 and have no gaps, since the first missing frame ends the list.
        std::snprintf(frameName, sizeof frameName, "%s%02d", prefix, number);
        Image* image = LookupSpriteFrame(frameName);
        if (image == nullptr)
            break;
        frames.push_back(MakeFrame(image));
    }
    if (frames.empty())
        return nullptr;
    return new cSpriteModel(prefix, std::move(frames));
}

IGraphicsModel* CreateSubImageModel(const char* name)
{
    // The first colon splits the name: "sheet:3" reads the image and attributes of "sheet" and
    // takes 3 as the index.
    const char* colon = std::strchr(name, ':');
    if (colon == nullptr)
        return nullptr;
    const std::string imageName(name, colon);
    Image* image = GetResourceImage(imageName.c_str());
    if (image == nullptr)
        return nullptr;
    const int index = ReadNumberAttribute(colon + 1);
    const int rows = GetNumberAttribute(imageName.c_str(), "rows", "1");
    const int columns = GetNumberAttribute(imageName.c_str(), "cols", "1");
    // Limiting the counts to the image's size keeps the cell at least one pixel in each direction
    // and the divisors below above zero.
    if (index < 0 || rows < 1 || columns < 1 || columns > image->getWidth() || rows > image->getHeight())
        return nullptr;
    const int width = image->getWidth();
    const int height = image->getHeight();
    const int column = index % columns;
    // An index past the last cell wraps to the top: with 4 columns and 2 rows, index 9 is column 1
    // and row 2 % 2 = 0.
    const int row = index / columns % rows;
    // Multiplying before dividing spreads the rounding over the sheet: with width 101 and 3
    // columns, column 2 starts at 67, where 2 times the cell width of 33 would give 66. The long
    // long keeps the product from overflowing.
    const sRect cell{static_cast<int>(static_cast<long long>(width) * column / columns),
                     static_cast<int>(static_cast<long long>(height) * row / rows), width / columns, height / rows};
    return new cSubImageModel(name, image, cell);
}

IGraphicsModel* CreateChoppedImageModel(Image* source, const sRect* pieces, int pieceCount, const char* name)
{
    return source ? new cChoppedImageModel(*source, pieces, pieceCount, name) : nullptr;
}

void LoadSpriteModel(const char* prefix)
{
    IGraphicsModel* model = CreateFramedSpriteModel(prefix);
    if (model == nullptr)
        return;
    RegisterGraphicsModel(model);
    // Gives up the creation reference, which has to wait until the model is registered.
    model->Release();
}
