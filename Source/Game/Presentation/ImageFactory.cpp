/*
 * Turns the picture text of a message into a factory, and the factory into an image.
 * CreatePictureFactory reads the text and settles which kind it is: a named resource, or a
 * snapshot of one map cell. A snapshot's cell is chosen at construction through PickRandomTile,
 * but RenderTileImage draws it on the first CreateImage, so the picture shows the map as it is
 * then.
 */
#include "Game/Presentation/ImageFactory.h"

#include <cstring>
#include <string>

#include "Engine/ResourceManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/TileFilters.h"
#include "Game/Rules/TileMap.h"
#include "Graphics/Graphics2d.h"
#include "Graphics/ImageManager.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr float kPictureSize = 128.0f;

sPoint PickFromCurrentGame(const ITileFilter& filter)
{
    // Without a current game the cell stays (-1, -1), the same result as when the filter accepts
    // nothing.
    sPoint cell{-1, -1};
    if (const IZarunGame* game = GetGame())
        PickRandomTile(*game->GetTileMap(), &cell, filter);
    return cell;
}

const char* const kWhiteSpace = " \t\r\n\v\f";
}

Image* cResourceImageFactory::CreateImage()
{
    IResourceManager* resources = GetResourceManager();
    return resources != nullptr ? resources->GetImage(m_name) : nullptr;
}

cTileImageFactory::cTileImageFactory(int x, int y, int stormFlag) : m_x(x), m_y(y), m_stormFlag(stormFlag)
{
}

cTileImageFactory::cTileImageFactory(const ITileFilter& filter, int stormFlag) : m_stormFlag(stormFlag)
{
    const sPoint cell = PickFromCurrentGame(filter);
    m_x = cell.x;
    m_y = cell.y;
}

cTileImageFactory::~cTileImageFactory()
{
    delete m_image;
}

Image* cTileImageFactory::CreateImage()
{
    // A null result is not remembered: if the drawing failed, the next call tries again.
    if (m_image == nullptr)
        m_image = RenderTileImage(m_x, m_y, m_stormFlag);
    return m_image;
}

cImageFactory* CreatePictureFactory(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // The order of the tests decides when a text fits several: a landmark's name wins over "hint",
    // "hint" over "storm", and '#' comes last.
    for (int kind = LANDMARK_NONE; kind < LANDMARK_KIND_COUNT; ++kind)
        if (std::strstr(text, LandmarkTypeName(kind)) != nullptr)
            return new cTileImageFactory(cLandmarkTileFilter(kind), 0);
    if (std::strstr(text, "hint") != nullptr)
        return new cTileImageFactory(cFlagTileFilter(TILE_HINT), 1);
    if (std::strstr(text, "storm") != nullptr)
        return new cTileImageFactory(cLandmarkTileFilter(LANDMARK_ENTRANCE), 1);
    if (const char* hash = std::strchr(text, '#')) {
        // The name runs from behind the '#' to the next white space: "see #badge now" gives
        // "badge". It is interned because the factory keeps only the pointer and this string ends
        // with the block.
        const std::string name(hash + 1, std::strcspn(hash + 1, kWhiteSpace));
        return new cResourceImageFactory(InternName(name.c_str()));
    }
    return nullptr;
}

void PickRandomTile(const cTileMap& map, sPoint* cell, const ITileFilter& filter)
{
    *cell = {-1, -1};
    IRandomNumberStream* random = GetRandomStream(1);
    int accepted = 0;
    for (sPoint p{0, 0}; map.Contains(p.x, p.y); p = map.NextPosition(p.x, p.y)) {
        if (!filter.Accept(map, p.x, p.y))
            continue;
        // One pass without a list of candidates: the n-th accepted tile replaces the choice with
        // chance 1/n. With three tiles the second is kept with 1/2 * 2/3 = 1/3, like the others.
        ++accepted;
        const float r = random != nullptr ? random->NextFloat() : 0.0f;
        if (RandomIndex(r, accepted) == 0)
            *cell = p;
    }
}

Image* RenderTileImage(int x, int y, int stormFlag)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    if (renderer == nullptr)
        return nullptr;
    const sFloatRect& region = *renderer->GetScreenRegion(0);
    sFloatRect cell;
    renderer->GetCellRect(x, y, &cell);
    const sFloatRect square{cell.x + cell.width * 0.5f - kPictureSize * 0.5f,
                            cell.y + cell.height * 0.5f - kPictureSize * 0.5f, kPictureSize, kPictureSize};
    sFloatRect picture;
    // Clipping to the map area makes the picture smaller at the map's edge.
    square.Intersect(picture, region);
    const int width = static_cast<int>(picture.width);
    const int height = static_cast<int>(picture.height);
    if (width < 1 || height < 1)
        return nullptr;

    Image* image = new Image("Badge", width, height);
    Graphics2d::ICanvas* canvas = Graphics2d::CreateImageCanvas(image);
    // The offset is zero or negative: with the region at x 10 and the picture at x 56 the map
    // starts at -46, which brings the wanted part onto the image.
    Graphics2d::ICanvas* map = Graphics2d::CreateSubCanvas(
        canvas, {static_cast<int>(region.x - picture.x), static_cast<int>(region.y - picture.y),
                 static_cast<int>(region.width), static_cast<int>(region.height)});
    renderer->DrawMap(map, stormFlag);
    // A copy, so the black does not stay in the shared draw state.
    Graphics2d::sDrawParams outline = Graphics2d::GetDrawState().params;
    outline.color = {0.0f, 0.0f, 0.0f, 1.0f};
    Graphics2d::DrawRect({0, 0, width, height}, outline, canvas);
    // The sub-canvas goes before the canvas it was made from.
    Graphics2d::DeleteCanvas(map);
    Graphics2d::DeleteCanvas(canvas);
    return image;
}
