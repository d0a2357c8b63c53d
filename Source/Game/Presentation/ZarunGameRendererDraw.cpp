// What the renderer's layers draw: the composed map and its cells, the cities, the cell labels, the HUD
// with its value texts, the tech bar and the battle zoom. The storm is in ZarunGameRendererStorm.cpp.

#include "Game/Presentation/ZarunGameRenderer.h"

#include <cmath>
#include <cstdio>

#include "Engine/ResourceManager.h"
#include "Fonts/FontManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGamePortrayal.h"
#include "Game/Presentation/LevelOverDisplay.h"
#include "Game/Rules/Battle.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/ImageManager.h"
#include "Gui/GraphicsModel.h"
#include "Gui/ImageModels.h"
#include "Platform/Matrix4.h"
#include "Util/InternedName.h"

namespace
{
// Gives null both when there is no resource manager and when GetImage gives null, so callers treat
// a missing image as an ordinary case. The renderer does not own the result: FreeImages merely
// forgets these pointers.
Image* FindImage(const char* name)
{
    IResourceManager* resources = GetResourceManager();
    return resources != nullptr ? resources->GetImage(InternName(name)) : nullptr;
}

// Sets just the image and leaves record.color alone. A record whose image stays null is still
// drawable, because the drawing helpers then fill the cell with that colour.
void LoadRecord(sTileImageRecord& record, const char* name)
{
    record.image = FindImage(name);
}

// Rounds up and keeps exact powers: 500 gives 512, 512 gives 512, and zero or a negative value
// gives 1. The value must not exceed 2^30, or the doubling overflows int.
int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

// Indexed by landmark kind, so the order must follow the enum. Entry 0 has no image, and
// LoadImages starts its loop at 1 for that reason.
const char* const kLandmarkImages[LANDMARK_KIND_COUNT] = {
    nullptr, "obelisk", "mine", "city", "barb_start", "player_start", "tile_city_02", "village",
};
// Indexed the way ComposeCells computes it: add 1 when the tile has a city count above zero, add 2
// when the forest is cleared.
const char* const kForestImages[4] = {"forest", "sparse_forest", "forest_down", "sparse_forest_down"};
const char* const kTreasureSlotImages[3] = {"treasure_slot_left", "treasure_slot_middle", "treasure_slot_right"};
const char* const kGameTypeNames[GAME_TYPE_COUNT] = {"Tutorial", "Easy", "Normal", "Hard", "Insane"};
// Population per city class, by game type.
const float kCityClassDivisors[GAME_TYPE_COUNT] = {7.0f, 7.0f, 10.0f, 15.0f, 20.0f};

// Must equal the number of entries GetFramePieces writes: 3 + 1 + 1 + 5 + 1 + 9 + 1 + 7 = 28. The
// array has no bounds check, so change both together.
constexpr int kFramePieceCount = 28;

// The HUD frame's pieces in the 800 x 600 image "frame": the left column, the top-left ornament, the top
// strip, the right column and the bottom strip around the map region.
void GetFramePieces(sRect pieces[kFramePieceCount])
{
    // The pieces join edge to edge. The top strip runs from 416 + 5 * 64 = 736 into the right
    // column, which goes down to 24 + 9 * 64 = 600, and the bottom strip ends at 288 + 7 * 64 =
    // 736. Moving one piece means moving its neighbours too.
    int n = 0;
    pieces[n++] = {0, 0, 256, 256};
    pieces[n++] = {0, 256, 256, 256};
    pieces[n++] = {0, 512, 256, 88};
    pieces[n++] = {256, 0, 128, 128};
    pieces[n++] = {384, 0, 32, 32};
    for (int k = 0; k < 5; ++k)
        pieces[n++] = {416 + 64 * k, 0, 64, 32};
    pieces[n++] = {736, 0, 64, 24};
    for (int k = 0; k < 9; ++k)
        pieces[n++] = {736, 24 + 64 * k, 64, 64};
    pieces[n++] = {256, 536, 32, 64};
    for (int k = 0; k < 7; ++k)
        pieces[n++] = {288 + 64 * k, 536, 64, 64};
}

// Position and size are cut towards zero separately, so the right edge can fall short of the exact
// one: x 10.6 with width 5.6 becomes 10 to 15, not 16.
sRect Truncated(const sFloatRect& rect)
{
    return {static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width),
            static_cast<int>(rect.height)};
}

const sInternedName kNumberFont{"Number16"};
const sInternedName kWeaponBonusFont{"Arial12B"};
const sInternedName kCairnFont{"Arial10B"};
const sInternedName kLevelFont{"Papyrus12"};
}

// ---- resources --------------------------------------------------------------------------------

void cZarunGameRenderer::LoadMaskedRecords(sTileImageRecord* records, const char* format, bool invertMask)
{
    char name[64];
    // The record index is the 4-bit connection mask used later for drawing. With invertMask the
    // image name is built from the complement, so records[3] loads the image named for mask 12,
    // and the lookup code can use the plain mask for both kinds of image set.
    for (int i = 0; i < 16; ++i) {
        std::snprintf(name, sizeof(name), format, ConnectionMaskName(invertMask ? 15 - i : i));
        LoadRecord(records[i], name);
    }
}

void cZarunGameRenderer::LoadImages()
{
    // Releasing first makes a second load possible: the canvases and the frame model are held by
    // raw pointers that the code below overwrites.
    FreeImages();
    sRendererImageRecords& r = m_records;
    LoadRecord(r.field[0], "tile_field1");
    LoadRecord(r.field[1], "tile_field2");
    LoadMaskedRecords(r.zarun, "tile_zarun_%s", true);
    LoadMaskedRecords(r.zarunGlow, "tile_zarun_glow_%s", true);
    LoadMaskedRecords(r.mountain, "tile_mountain_%s", false);
    LoadMaskedRecords(r.mine, "tile_mines_%s", false);
    LoadMaskedRecords(r.road, "tile_road_%s", false);
    LoadMaskedRecords(r.obelisk, "tile_zarun_obelisk_%s", true);
    LoadMaskedRecords(r.obeliskGlow, "tile_zarun_obelisk_glow_%s", true);
    char name[32];
    // Eleven images for the classes 0 to 10 that GetCityClass can return. Widening that range
    // needs more images here.
    for (int c = 0; c < 11; ++c) {
        std::snprintf(name, sizeof(name), "tile_city_%02d", c);
        LoadRecord(r.city[c], name);
    }
    for (int kind = 1; kind < LANDMARK_KIND_COUNT; ++kind)
        LoadRecord(r.landmark[kind], kLandmarkImages[kind]);
    // Without the frame image no model is made, m_interfaceFrame stays null and DrawHud leaves the
    // frame out.
    if (Image* frame = FindImage("frame")) {
        sRect pieces[kFramePieceCount];
        GetFramePieces(pieces);
        m_interfaceFrame = CreateChoppedImageModel(frame, pieces, kFramePieceCount, "InterfaceFrame");
    }
    m_kingBackdrop = FindImage("king_backdrop");
    // One image for each follower count from 0 to 9; DrawLandmarkCell draws no camp for larger
    // counts.
    for (int v = 0; v < 10; ++v) {
        std::snprintf(name, sizeof(name), "camps%02d", v);
        LoadRecord(r.camps[v], name);
    }
    LoadRecord(r.background, "desert");
    LoadRecord(r.hint, "hint");
    for (int i = 0; i < 4; ++i)
        LoadRecord(r.forest[i], kForestImages[i]);
    for (int i = 0; i < 3; ++i)
        m_treasureSlots[i] = FindImage(kTreasureSlotImages[i]);
    LoadRecord(r.rubbleStrip, "rubble_strip");
    m_solidRock = FindImage("solid_rock");
    m_techMarker = FindImage("tech_marker");
    MakeComposedImages();
    m_storm = FindImage("storm");
    // Has to come after m_storm is set, since it copies that image and returns at once if it is
    // null.
    MakeDoubledStorm();
    m_panelBack = FindImage("panel_back");
}

// Stacks two copies of the storm image vertically. A window one storm high, starting at any row
// from 0 to height, therefore shows a complete storm that wraps round without a seam.
void cZarunGameRenderer::MakeDoubledStorm()
{
    if (m_storm == nullptr)
        return;
    m_storm->SetAlphaFlags(false, false);
    const int width = m_storm->getWidth();
    const int height = m_storm->getHeight();
    m_doubledStorm = std::make_unique<Image>("Doubled Storm", width, 2 * height);
    Graphics2d::ICanvas* canvas = Graphics2d::CreateImageCanvas(m_doubledStorm.get());
    const Graphics2d::sDrawParams& params = Graphics2d::GetDefaultDrawParams();
    Graphics2d::DrawImage(m_storm, 0.0f, 0.0f, params, canvas);
    Graphics2d::DrawImage(m_storm, 0.0f, static_cast<float>(height), params, canvas);
    // This canvas is needed just for the two copies, so it is deleted here, while those of the
    // composed images are kept as members until FreeImages.
    Graphics2d::DeleteCanvas(canvas);
}

// Creates the two off-screen images the map is composed into, and a canvas for the map's part of
// the screen. Both images use map-local coordinates with the origin at the region's top left.
// Rounding to powers of two can make them larger than the region, so their size must not be taken
// for the map's size.
void cZarunGameRenderer::MakeComposedImages()
{
    const sFloatRect& region = GetScreenRegionRect(REGION_MAP);
    const int width = NextPowerOfTwo(static_cast<int>(region.width));
    const int height = NextPowerOfTwo(static_cast<int>(region.height));
    m_composedMap = std::make_unique<Image>("Composed Map", width, height);
    m_composedGlow = std::make_unique<Image>("Composed Zarun Glow", width, height);
    m_composedMapCanvas = Graphics2d::CreateImageCanvas(m_composedMap.get());
    m_composedGlowCanvas = Graphics2d::CreateImageCanvas(m_composedGlow.get());
    m_mapCanvas = Graphics2d::CreateSubCanvas(Graphics2d::GetScreenCanvas(), Truncated(region));
}

void cZarunGameRenderer::FreeImages()
{
    // Canvases go before the images they were created on, so none is left pointing at a destroyed
    // image. Each pointer is then nulled, which ComposeCells and ComposeGlow test before drawing.
    for (Graphics2d::ICanvas** canvas : {&m_composedMapCanvas, &m_composedGlowCanvas, &m_mapCanvas}) {
        Graphics2d::DeleteCanvas(*canvas);
        *canvas = nullptr;
    }
    m_composedMap.reset();
    m_composedGlow.reset();
    m_doubledStorm.reset();
    if (m_interfaceFrame != nullptr) {
        // The frame model is given back through Release, unlike the composed images, which the
        // unique pointers destroy.
        m_interfaceFrame->Release();
        m_interfaceFrame = nullptr;
    }
    // These images come from the resource manager, so the pointers are cleared and nothing is
    // deleted. Resetting the records also puts their colours back to the defaults.
    m_records = {};
    m_kingBackdrop = m_solidRock = m_panelBack = m_techMarker = m_storm = nullptr;
    for (Image*& slot : m_treasureSlots)
        slot = nullptr;
}

// ---- drawing helpers --------------------------------------------------------------------------

void cZarunGameRenderer::DrawTileImage(const sTileImageRecord& record, int x, int y)
{
    sFloatRect cell;
    // The cell is in map-local coordinates, so the canvas in the current draw state must use the
    // same origin: a composed image or the map canvas.
    GetLocalCellRect(x, y, &cell);
    DrawTileImageAt(record, cell);
}

// Draws the image at its own size, centred on the cell, so an image larger than the cell spills
// over the neighbours. A 64 pixel image on a 40 pixel cell at x = 100 starts at 100 + (40 - 64) /
// 2 = 88. Without an image, the cell is filled with the record's colour, which otherwise serves as
// the tint.
void cZarunGameRenderer::DrawTileImageAt(const sTileImageRecord& record, const sFloatRect& cell)
{
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    // A copy, so that the tint or colour set below does not leak into the shared draw state.
    Graphics2d::sDrawParams params = state.params;
    if (record.image == nullptr) {
        params.color = record.color;
        Graphics2d::DrawFilledRect(Truncated(cell), params, state.canvas);
        return;
    }
    params.tint = record.color;
    // The cast drops the fraction, which keeps the image on whole pixels when cell and image sizes
    // differ by an odd number.
    const float left = static_cast<float>(static_cast<int>(cell.x + (cell.width - static_cast<float>(record.image->getWidth())) / 2.0f));
    const float top = static_cast<float>(static_cast<int>(cell.y + (cell.height - static_cast<float>(record.image->getHeight())) / 2.0f));
    Graphics2d::DrawImage(record.image, left, top, params, state.canvas);
}

// Scales the image to the rectangle instead of keeping its size. The optional source is given in
// fractions of the image, not pixels: x = 0.5 on a 512 pixel wide image starts at column 256. A
// null source takes the whole image.
void cZarunGameRenderer::DrawRecordStretched(const sTileImageRecord& record, const sFloatRect& rect,
                                             const sFloatRect* source)
{
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    Graphics2d::sDrawParams params = state.params;
    if (record.image == nullptr) {
        params.color = record.color;
        Graphics2d::DrawFilledRect(Truncated(rect), params, state.canvas);
        return;
    }
    params.tint = record.color;
    if (source != nullptr) {
        const float width = static_cast<float>(record.image->getWidth());
        const float height = static_cast<float>(record.image->getHeight());
        params.sourceRect = Truncated({source->x * width, source->y * height, source->width * width, source->height * height});
        params.flags |= Graphics2d::DRAW_USE_SOURCE_RECT;
    }
    Graphics2d::DrawStretchedImage(record.image, Truncated(rect), params, state.canvas);
}

// Draws nothing when the font is not found. The flags decide what x and y mean: without the
// centring flags the text is not centred on the point.
void cZarunGameRenderer::DrawTextAt(const char* fontName, const char* text, float x, float y,
                                    const sColorARGB& color, int flags)
{
    cGraphicsFontBase* font = GetGraphicsFont(fontName);
    if (font == nullptr)
        return;
    sGraphicsModelState state;
    state.color = color;
    font->DrawText(text, x, y, &state, flags);
}

sVector2 cZarunGameRenderer::MeasureText(const char* fontName, const char* text)
{
    sVector2 size;
    if (cGraphicsFontBase* font = GetGraphicsFont(fontName))
        font->MeasureText(&size.x, &size.y, text);
    return size;
}

// ---- composing the map ------------------------------------------------------------------------

bool cZarunGameRenderer::IsHidden(const sTile& tile) const
{
    // Concealment applies just in these two phases; from the others on, tiles are drawn whatever
    // their flags. Impassable tiles are never hidden.
    return (m_phaseSeen == PHASE_LEVEL_START || m_phaseSeen == PHASE_EXPLORE) && tile.type != TILE_IMPASSABLE &&
           !tile.HasFlag(TILE_REVEALED | TILE_KNOWN);
}

bool cZarunGameRenderer::GetOverlayRecord(const cTileMap& map, int x, int y, int layer,
                                          sTileImageRecord& overlay) const
{
    // When the map has no overlay for this cell and layer, the caller's record stays untouched. An
    // overlay whose image is not found still counts: it returns true with a null image, and
    // DrawTileImage then fills the cell with white.
    const char* name = nullptr;
    if (!map.GetOverlay(x, y, layer, &name))
        return false;
    overlay = {FindImage(name), {1.0f, 1.0f, 1.0f, 1.0f}};
    return true;
}

const sTileImageRecord* cZarunGameRenderer::GetZarunRecord(const sTileImageRecord* records, const sTile& tile) const
{
    // If no image exists for the exact mask, impassable neighbours are counted as connected too.
    // With Zarun neighbours 3 and impassable neighbours 4, a missing image 3 leads to record 7.
    // That record may lack an image as well, and is then drawn as a filled cell.
    const int mask = tile.neighbourTypeMasks[TILE_ZARUN];
    if (records[mask].image != nullptr)
        return &records[mask];
    return &records[(mask | tile.neighbourTypeMasks[TILE_IMPASSABLE]) & 15];
}

// Chooses the ground picture; null means the background shows through. The result may point at the
// caller's overlay record, so it must be used before that record goes out of scope or is reused.
const sTileImageRecord* cZarunGameRenderer::GetGroundImage(const cTileMap& map, int x, int y,
                                                           sTileImageRecord& overlay) const
{
    const sTile& tile = *map.GetTile(x, y);
    if (IsHidden(tile))
        return nullptr;
    if (GetOverlayRecord(map, x, y, 2, overlay))
        return &overlay;
    switch (tile.type) {
    case TILE_DESERT:
        // A village takes the first field image whatever its city count. Otherwise one city gives
        // the first image, two or more the second, and none leaves bare desert.
        if (tile.landmark == LANDMARK_VILLAGE || tile.cityCount == 1)
            return &m_records.field[0];
        return tile.cityCount > 1 ? &m_records.field[1] : nullptr;
    case TILE_MOUNTAIN: {
        // A mountain with no mountain beside it takes its shape from the impassable neighbours
        // instead.
        const int mask = tile.neighbourTypeMasks[TILE_MOUNTAIN];
        return &m_records.mountain[mask != 0 ? mask : tile.neighbourTypeMasks[TILE_IMPASSABLE] & 15];
    }
    case TILE_ZARUN:
        // An obelisk tile gets no ground here because GetLandmarkImage supplies its whole picture,
        // shaped by the same masks.
        return tile.landmark == LANDMARK_OBELISK ? nullptr : GetZarunRecord(m_records.zarun, tile);
    default:
        return nullptr;
    }
}

const sTileImageRecord* cZarunGameRenderer::GetLandmarkImage(const cTileMap& map, int x, int y,
                                                             sTileImageRecord& overlay) const
{
    // Kinds outside the table give null before they can be used as an index. Overlays come next,
    // then obelisks and mines, whose picture depends on their neighbours, and the remaining kinds
    // use one fixed image each. As with the ground, the result may point at the caller's overlay.
    const sTile& tile = *map.GetTile(x, y);
    if (tile.landmark <= LANDMARK_NONE || tile.landmark >= LANDMARK_KIND_COUNT)
        return nullptr;
    if (GetOverlayRecord(map, x, y, 4, overlay))
        return &overlay;
    if (tile.landmark == LANDMARK_OBELISK)
        return GetZarunRecord(m_records.obelisk, tile);
    if (tile.landmark == LANDMARK_MINE)
        return &m_records.mine[tile.neighbourTypeMasks[TILE_MOUNTAIN] & 15];
    return &m_records.landmark[tile.landmark];
}

// Numbers a cairn by its place in the level's entry list: with entries (4,0) and (0,6), the cairn
// at (0,6) shows 2. With fewer than two entries there is nothing to tell apart, so no number is
// drawn.
void cZarunGameRenderer::DrawCairnNumber(int x, int y)
{
    const sPointList32& entries = Level()->entryPoints;
    if (entries.count < 2)
        return;
    for (int i = 0; i < entries.count && i < kMaxEntryPoints; ++i) {
        if (entries.points[i].x != x || entries.points[i].y != y)
            continue;
        char text[16];
        std::snprintf(text, sizeof(text), "%d", i + 1);
        sFloatRect cell;
        GetLocalCellRect(x, y, &cell);
        // Pushed and popped around the text so that the shadow colour does not stay set for later
        // drawing.
        Graphics2d::PushDrawState(Graphics2d::GetDrawState());
        Graphics2d::GetDrawState().params.shadowColor = {0.0f, 0.2f, 0.4f, 1.0f};
        DrawTextAt(kCairnFont, text, cell.x + cell.width * 0.5f, cell.y + cell.height * 0.6f,
                   {1.0f, 1.0f, 1.0f, 1.0f}, TEXT_CENTER_X | TEXT_CENTER_Y | TEXT_OUTLINE);
        Graphics2d::PopDrawState();
        return;
    }
}

void cZarunGameRenderer::DrawLandmarkCell(const cTileMap& map, int x, int y)
{
    const sTile& tile = *map.GetTile(x, y);
    // Cities are left to DrawCities, which runs with each draw of the map layer, so a change in a
    // city's size shows without composing the map again.
    if (IsHidden(tile) || tile.landmark == LANDMARK_CITY)
        return;
    sTileImageRecord overlay;
    if (const sTileImageRecord* record = GetLandmarkImage(map, x, y, overlay)) {
        DrawTileImage(*record, x, y);
        if (tile.landmark == LANDMARK_CAIRN)
            DrawCairnNumber(x, y);
        return;
    }
    // Reached when the tile has no landmark to draw; its value is then read as a follower count. A
    // value of 3.7 draws camps03. Ten or more followers, or a city count other than zero, draw
    // nothing.
    const int followers = static_cast<int>(tile.value);
    if (followers >= 0 && followers < 10 && tile.cityCount == 0)
        DrawTileImage(m_records.camps[followers], x, y);
}

// Redraws an inclusive range of cells, but clips to the area between the centres of the first and
// last cell. With 40 pixel cells, a range from the cell at 80 to the one at 160 changes pixels 100
// to 180, which covers the whole middle cell. To refresh one cell, pass its neighbours as well, so
// that their overhanging images are drawn again.
void cZarunGameRenderer::ComposeCells(int x0, int y0, int x1, int y1, Graphics2d::ICanvas* canvas)
{
    if (canvas == nullptr || m_game == nullptr)
        return;
    const cTileMap& map = *Map();
    sFloatRect first;
    sFloatRect last;
    GetLocalCellRect(x0, y0, &first);
    GetLocalCellRect(x1, y1, &last);
    const int left = static_cast<int>(first.x + first.width * 0.5f);
    const int top = static_cast<int>(first.y + first.height * 0.5f);
    const int right = static_cast<int>(last.x + last.width * 0.5f);
    const int bottom = static_cast<int>(last.y + last.height * 0.5f);

    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    // The tile helpers take their canvas and clip rectangle from the current draw state, so
    // setting them here redirects all the drawing below until the pop.
    state.canvas = canvas;
    state.params.clipRect = {left, top, right - left, bottom - top};

    sTileImageRecord overlay;
    // Cell (-1, -1) on layer 1 holds the overlay for the whole background. The image is drawn from
    // the origin at its own size and the clip keeps just the part being composed, which covers
    // what was there before.
    const sTileImageRecord* background = GetOverlayRecord(map, -1, -1, 1, overlay) ? &overlay : &m_records.background;
    if (background->image != nullptr)
        Graphics2d::DrawImage(background->image, 0.0f, 0.0f, state.params, canvas);

    // Each pass goes over all cells before the next begins. Drawing every layer of one cell at a
    // time would let the ground of a later cell cover images that overhang from an earlier one.
    const auto forEachCell = [&](auto draw) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                draw(x, y, *map.GetTile(x, y));
    };
    // Run for desert first and the other types second, so that mountain and Zarun images reaching
    // beyond their cell lie over the fields beside them.
    const auto drawGround = [&](bool desert) {
        forEachCell([&](int x, int y, const sTile& tile) {
            if ((tile.type == TILE_DESERT) != desert)
                return;
            sTileImageRecord groundOverlay;
            if (const sTileImageRecord* ground = GetGroundImage(map, x, y, groundOverlay))
                DrawTileImage(*ground, x, y);
        });
    };
    drawGround(true);
    drawGround(false);
    forEachCell([&](int x, int y, const sTile& tile) {
        if (tile.HasFlag(TILE_ROAD) && !IsHidden(tile))
            DrawTileImage(m_records.road[tile.roadMask & 15], x, y);
    });
    forEachCell([&](int x, int y, const sTile&) { DrawLandmarkCell(map, x, y); });
    forEachCell([&](int x, int y, const sTile& tile) {
        if (!tile.HasFlag(TILE_FOREST) || IsHidden(tile))
            return;
        // A cleared forest on a tile with a city count of 2 gives 2 + 1 = 3, sparse_forest_down.
        const int index = (tile.HasFlag(TILE_FOREST_CLEARED) ? 2 : 0) + (tile.cityCount > 0 ? 1 : 0);
        DrawTileImage(m_records.forest[index], x, y);
    });
    Graphics2d::PopDrawState();
}

void cZarunGameRenderer::ComposeAll()
{
    if (m_composedMap == nullptr)
        return;
    const cTileMap& map = *Map();
    // The range goes one cell beyond the map on each side. As ComposeCells clips at cell centres,
    // this covers every map cell fully and adds half a cell of border. GetTile is therefore also
    // asked for cells at -1 and at the map's width and height.
    ComposeCells(-1, -1, map.GetWidth(), map.GetHeight(), m_composedMapCanvas);
    m_composedMap->SetAlphaFlags(false, false);
}

// Builds the glow as a separate image in the same coordinates as the composed map, so DrawMapLayer
// can fade it as a whole.
void cZarunGameRenderer::ComposeGlow()
{
    if (m_composedGlowCanvas == nullptr)
        return;
    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    state.canvas = m_composedGlowCanvas;
    Graphics2d::sDrawParams clear = Graphics2d::GetDefaultDrawParams();
    clear.color = {0.0f, 0.0f, 0.0f, 0.0f};
    // Blending must be off for the clear: a fully transparent fill that is blended would leave the
    // old glow in place.
    clear.flags &= ~Graphics2d::DRAW_ALPHA_BLEND;
    Graphics2d::DrawFilledRect(*m_composedGlowCanvas->GetBounds(), clear, m_composedGlowCanvas);

    const cTileMap& map = *Map();
    for (int y = 0; y < map.GetHeight(); ++y) {
        for (int x = 0; x < map.GetWidth(); ++x) {
            const sTile& tile = *map.GetTile(x, y);
            if (tile.type != TILE_ZARUN)
                continue;
            sTileImageRecord overlay;
            if (GetOverlayRecord(map, x, y, 7, overlay))
                DrawTileImage(overlay, x, y);
            else
                DrawTileImage(*GetZarunRecord(tile.landmark == LANDMARK_OBELISK ? m_records.obeliskGlow : m_records.zarunGlow, tile), x, y);
        }
    }
    Graphics2d::PopDrawState();
}

// ---- layer 0: the map -------------------------------------------------------------------------

int cZarunGameRenderer::GetCityClass(const sTile& tile, int x, int y) const
{
    // Returns 0 to 10, the index into the city images. On Normal, 57 people give 57 / 10 = 5.7,
    // class 5; on Easy, 3 / 7 is below one and is raised to class 1, so a city with people in it
    // never gets class 0.
    const float population = tile.value;
    if (population >= 1.0f) {
        const int gameType = std::clamp(m_game->GetProgress()->gameType, 0, GAME_TYPE_COUNT - 1);
        return std::clamp(static_cast<int>(population / kCityClassDivisors[gameType]), 1, 10);
    }
    // A city with less than one inhabitant keeps class 1 before the assault phase, and afterwards
    // while the battle is on its tile. In other cases it drops to class 0.
    const sBattle& battle = *m_game->GetBattle();
    const bool battleCity = battle.tileX == x && battle.tileY == y;
    return m_phaseSeen < PHASE_ASSAULT || battleCity ? 1 : 0;
}

void cZarunGameRenderer::DrawCities()
{
    const cTileMap& map = *Map();
    for (const sPoint& city : map.GetLandmarks(LANDMARK_CITY)) {
        const sTile& tile = *map.GetTile(city.x, city.y);
        if (IsHidden(tile))
            continue;
        sTileImageRecord overlay;
        if (GetOverlayRecord(map, city.x, city.y, 5, overlay))
            DrawTileImage(overlay, city.x, city.y);
        else
            DrawTileImage(m_records.city[GetCityClass(tile, city.x, city.y)], city.x, city.y);
    }
}

// Puts the map together from the prepared image, the cities and the pulsing glow, in that order,
// so the glow lies over the cities. Positions are map-local, so the current canvas must start at
// the map region's corner.
void cZarunGameRenderer::DrawMapLayer()
{
    CDisplay* display = Graphics::getDisplay();
    const int filter = display != nullptr ? display->GetRequestedFilter() : 0;
    // Point filtering keeps the unscaled map sharp. While the zoom is active, the linear filter
    // set by BeginZoom stays. The filter found on entry is put back at the end.
    if (display != nullptr && !m_zoomActive)
        display->SetRequestedFilter(kTextureFilterPoint);
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    if (m_composedMap != nullptr)
        Graphics2d::DrawImage(m_composedMap.get(), 0.0f, 0.0f, state.params, state.canvas);
    DrawCities();
    // Skips the glow when its alpha would come to zero as a byte: a pulse of 0.003 gives 0.765,
    // cut to 0.
    if (static_cast<int>(m_pulse * 255.0f) > 0 && m_composedGlow != nullptr) {
        Graphics2d::sDrawParams params = state.params;
        params.tint.a = m_pulse;
        Graphics2d::DrawImage(m_composedGlow.get(), 0.0f, 0.0f, params, state.canvas);
    }
    if (display != nullptr)
        display->SetRequestedFilter(filter);
}

// ---- layer 2: cell labels ---------------------------------------------------------------------

void cZarunGameRenderer::DrawCellLabels()
{
    // Labels are drawn over the composed map instead of into it, so changed numbers need no new
    // composition. Hidden tiles get none, which keeps their values from showing.
    const cTileMap& map = *Map();
    const sColorARGB white{1.0f, 1.0f, 1.0f, 1.0f};
    char text[32];
    for (int y = 0; y < map.GetHeight(); ++y) {
        for (int x = 0; x < map.GetWidth(); ++x) {
            const sTile& tile = *map.GetTile(x, y);
            if (IsHidden(tile))
                continue;
            sFloatRect cell;
            GetLocalCellRect(x, y, &cell);
            const float right = cell.x + cell.width;
            if ((tile.landmark == LANDMARK_CITY || tile.landmark == LANDMARK_MINE) && tile.value > 0.0f) {
                std::snprintf(text, sizeof(text), "%d", static_cast<int>(tile.value));
                // The text is placed by its left edge, so the measured width is taken off to align
                // it with the cell's right edge. The value is cut, not rounded: 12.8 shows as 12.
                DrawTextAt(kNumberFont, text, right - MeasureText(kNumberFont, text).x, cell.y + cell.height * 0.25f,
                           white, TEXT_CENTER_Y | TEXT_OUTLINE);
            }
            // The label shows twice the bonus, cut to a whole number: 0.5 gives +1, while 0.4
            // gives 0.8 and no label. It is tested on each visible tile, not just on cities.
            const int bonus = static_cast<int>(m_game->GetCityWeaponBonus(x, y) * 2.0f);
            if (bonus >= 1) {
                std::snprintf(text, sizeof(text), "+%d", bonus);
                const sVector2 size = MeasureText(kWeaponBonusFont, text);
                DrawTextAt(kWeaponBonusFont, text, right - size.x, cell.y + cell.height - size.y, white, TEXT_OUTLINE);
            }
        }
    }
}

// ---- layer 3: the HUD -------------------------------------------------------------------------

void cZarunGameRenderer::DrawHud()
{
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    // The backdrop goes first so that the frame and the treasure slots lie over it.
    if (m_kingBackdrop != nullptr)
        Graphics2d::DrawImage(m_kingBackdrop, 0.0f, 0.0f, state.params, state.canvas);
    if (m_interfaceFrame != nullptr) {
        // The middle of the 800 x 600 frame, which is the size GetFramePieces cuts up.
        const float centre[2] = {400.0f, 300.0f};
        const sGraphicsModelState modelState;
        m_interfaceFrame->Draw(centre, 0.0f, &modelState);
    }
    DrawTreasureSlots();
}

void cZarunGameRenderer::DrawTreasureSlots()
{
    if (m_treasureCount < 1)
        return;
    Image* left = m_treasureSlots[0];
    Image* middle = m_treasureSlots[1];
    Image* right = m_treasureSlots[2];
    if (left == nullptr || middle == nullptr || right == nullptr)
        return;
    // Setting the lowest bit turns an even count into the next odd one, so 4 gives 5 slots. The
    // limits then make 1 into 3 and 10 into 9. Left and right images take one slot each, so there
    // is always at least one middle slot.
    const int count = std::clamp(m_treasureCount | 1, 3, 9);
    const sFloatRect& map = GetScreenRegionRect(REGION_MAP);
    const int centre = static_cast<int>(map.x + map.width * 0.5f);
    const int width = middle->getWidth();
    // Left edge of the first middle piece. With 5 slots and pieces 40 wide, 40 * 3 / 2 - 2 = 58,
    // so the middle part runs from 58 left of the centre to 62 right of it.
    int x = centre - (width * (count - 2) / 2 - 2);
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    Graphics2d::DrawImage(left, static_cast<float>(x - left->getWidth()), 0.0f, state.params, state.canvas);
    for (int i = 0; i < count - 2; ++i, x += width)
        Graphics2d::DrawImage(middle, static_cast<float>(x), 0.0f, state.params, state.canvas);
    // The loop has moved x past the last middle piece, which is where the right end belongs.
    Graphics2d::DrawImage(right, static_cast<float>(x), 0.0f, state.params, state.canvas);
}

// ---- layers 6 to 9: the HUD values ------------------------------------------------------------

void cZarunGameRenderer::DrawHudValueText(const sHudValueText& text)
{
    const sFloatRect& region = GetScreenRegionRect(text.region);
    // The level has its own layout with two fonts and a second line, so it leaves before the
    // shared centred number.
    if (text.hudValue == HUD_LEVEL) {
        DrawLevelText(region);
        return;
    }
    // The colour is unpacked from the top byte down: 0xFF0D4164 becomes 255, 13, 65, 100. The
    // unsigned type keeps the shift of the top byte from spreading a sign bit.
    const std::uint32_t c = text.color;
    const sColorARGB color = sColorARGB::FromBytes(static_cast<int>(c >> 24), static_cast<int>(c >> 16 & 0xFF),
                                                   static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF));
    char value[16];
    std::snprintf(value, sizeof(value), "%d", m_hudValues[text.hudValue].shown);
    DrawTextAt(InternName(text.fontName), value, region.x + region.width * 0.5f, region.y + region.height * 0.5f, color,
               TEXT_CENTER_X | TEXT_CENTER_Y);
}

void cZarunGameRenderer::DrawLevelText(const sFloatRect& region)
{
    if (m_game == nullptr)
        return;
    const sColorARGB wordColor = sColorARGB::FromBytes(255, 13, 65, 100);
    const sColorARGB numberColor = sColorARGB::FromBytes(255, 146, 31, 28);
    const sVector2 word = MeasureText(kLevelFont, "Level");
    const float h = word.y;
    // The first line sits one text height below the region's top and the game type one height
    // lower. The number starts where the measured word ends; the space in its format makes the
    // gap.
    const float y = region.y + h;
    DrawTextAt(kLevelFont, "Level", region.x, y, wordColor, 0);
    char number[16];
    std::snprintf(number, sizeof(number), " %d", m_hudValues[HUD_LEVEL].shown);
    DrawTextAt(kNumberFont, number, region.x + word.x, y, numberColor, 0);
    // Clamped because it indexes the name table.
    const int gameType = std::clamp(m_game->GetProgress()->gameType, 0, GAME_TYPE_COUNT - 1);
    DrawTextAt(kLevelFont, kGameTypeNames[gameType], region.x, y + h, wordColor, 0);
}

// ---- layer 10: the tech bar -------------------------------------------------------------------

void cZarunGameRenderer::DrawTechBar()
{
    // Splits the bar into a mined part on the left, rubble that can still be mined in time, and
    // solid rock that will remain. For a requirement of 100, 60 left and a bar 400 wide, the front
    // is at 160. With 5 turns at a rate of 8, 60 - 40 = 20 remains, so the rubble is 160 wide and
    // the rock starts at 320.
    const sLevelState& level = *Level();
    const float required = static_cast<float>(level.settings.miningRequirement);
    // Nothing to mine means no bar, and it keeps the divisions here and in DrawTechMarkers from
    // dividing by zero.
    if (required <= 0.0f)
        return;
    const sFloatRect& bar = GetScreenRegionRect(REGION_TECH_BAR);
    const float left = static_cast<float>(m_hudValues[HUD_MINING_LEFT].shown);
    const float mined = 1.0f - left / required;
    const float front = bar.x + bar.width * mined;
    float rubbleWidth = bar.width * (1.0f - mined);

    // Adds half the gathering time, rounded up, to the turns left: 3 turns and a time of 4 give 3
    // + 5 / 2 = 5, and a time of 5 gives 6.
    const int turnsOfMining = level.turnsLeft + (static_cast<int>(level.settings.gatherTroopsTime) + 1) / 2;
    int projection = level.miningLeft - turnsOfMining * level.miningRate;
    // The projection comes from the level, the front from the value shown in the HUD, and the two
    // can differ. The limit keeps the rock from being longer than what is shown as left, though
    // not below 1.
    if (static_cast<float>(projection) > left)
        projection = std::max(1, static_cast<int>(left));

    // In fractions of a 512 x 32 strip, with the bar centred on it. A 400 wide bar leaves a margin
    // of 56, so a front at 160 starts at column 216. The start moves with the front, so the rubble
    // is uncovered in place and does not slide along.
    sFloatRect source{(1.0f - bar.width / 512.0f) / 2.0f + bar.width * mined / 512.0f, 0.0f, rubbleWidth / 512.0f,
                      bar.height / 32.0f};
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    if (projection > 0 && m_solidRock != nullptr) {
        // Target width and source width shrink by the same share, so the strip's scale stays the
        // same.
        rubbleWidth -= static_cast<float>(projection) * bar.width / required;
        source.width -= static_cast<float>(projection) * bar.width / (512.0f * required);
        const float rockX = front + rubbleWidth;
        // Ties the rock picture to screen column 305: rock starting at 465 is drawn from its
        // column 160. The picture stays still while its left boundary moves.
        const int shown = static_cast<int>(rockX - 305.0f);
        Graphics2d::sDrawParams params = state.params;
        params.sourceRect = {shown, 0, m_solidRock->getWidth() - shown, m_solidRock->getHeight()};
        params.flags |= Graphics2d::DRAW_USE_SOURCE_RECT;
        Graphics2d::DrawImage(m_solidRock, rockX, bar.y, params, state.canvas);
    }
    DrawRecordStretched(m_records.rubbleStrip, {front, bar.y, rubbleWidth, bar.height}, &source);
    DrawTechMarkers(bar, front + rubbleWidth);
}

// Marks the bar in steps of one turn's mining, up to the end of the rubble. Positions follow
// level.miningLeft, not the shown value, so they do not shift while the shown front catches up.
void cZarunGameRenderer::DrawTechMarkers(const sFloatRect& bar, float end)
{
    const sLevelState& level = *Level();
    // A rate above zero is what makes the step positive and the loop advance. The requirement is
    // not tested here, since DrawTechBar has already returned for zero or less.
    if (!m_firstUpdateDone || level.miningRate <= 0 || m_techMarker == nullptr)
        return;
    const float required = static_cast<float>(level.settings.miningRequirement);
    const float step = static_cast<float>(level.miningRate) * bar.width / required;
    const float minedWidth = bar.width * (1.0f - static_cast<float>(level.miningLeft) / required);
    const float halfWidth = static_cast<float>(m_techMarker->getWidth()) * 0.5f;
    const float top = bar.y - static_cast<float>(m_techMarker->getHeight()) - 2.0f;
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    // The remainder lines the markers up with the mining front. On a 400 wide bar with requirement
    // 100 and rate 8 the step is 32; with 50 left, 200 is mined, the remainder is 8, and markers
    // stand at 40, 72 and on through 200.
    for (float x = bar.x + std::fmod(minedWidth, step) + step; x < end; x += step)
        Graphics2d::DrawImage(m_techMarker, x - halfWidth, top, state.params, state.canvas);
}

// ---- layers 4 and 5: the zoom -----------------------------------------------------------------

namespace
{
// The zoom focus pushed away from the map's centre, so that the map's edge can come into view, and kept
// inside the map region.
sVector2 ClampZoomFocus(const sZoomFocus& focus)
{
    const sFloatRect& map = GetScreenRegionRect(REGION_MAP);
    const float cx = map.x + map.width * 0.5f;
    const float cy = map.y + map.height * 0.5f;
    // About 0.555, so a focus 100 pixels right of the centre moves some 55 pixels further right
    // before the clamp.
    const float push = 200.0f / (std::sqrt(2.0f) * 255.0f);
    const float x = focus.focusX + (focus.focusX - cx) * push;
    const float y = focus.focusY + (focus.focusY - cy) * push;
    return {std::clamp(x, map.x, map.x + map.width), std::clamp(y, map.y, map.y + map.height)};
}

// The rectangle of the given size centred on the point, moved into the map region.
sRect CentredInMap(float cx, float cy, float width, float height)
{
    const sFloatRect& map = GetScreenRegionRect(REGION_MAP);
    // The size must not exceed the map region, or the upper limit falls below the lower one, which
    // std::clamp does not allow. The callers use one third and two thirds of the map.
    const float x = std::clamp(cx - width * 0.5f, map.x, map.x + map.width - width);
    const float y = std::clamp(cy - height * 0.5f, map.y, map.y + map.height - height);
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)};
}
}

// Scales what is drawn until EndZoom through the device's world transform. If there is no 3D
// device, portrayal or zoom focus, it changes nothing and leaves m_zoomActive unset for this pass.
void cZarunGameRenderer::BeginZoom()
{
    CDisplay* display = Graphics::getDisplay();
    IZarunGamePortrayal* portrayal = GetGamePortrayal();
    sZoomFocus focus;
    if (display == nullptr || !display->Is3D() || display->GetDevice() == nullptr || portrayal == nullptr ||
        !portrayal->GetZoomFocus(&focus))
        return;
    const sVector2 f = ClampZoomFocus(focus);
    // Moves the focus to the origin, scales, and moves it back, so the focus stays in place. At
    // zoom 2 a point 10 pixels to its right ends up 20 pixels to its right.
    const Platform::sMatrix4 world = Platform::MultiplyMatrices(
        Platform::MultiplyMatrices(Platform::TranslationMatrix(-f.x, -f.y, 0.0f),
                                   Platform::ScalingMatrix(focus.currentZoom, focus.currentZoom, 1.0f)),
        Platform::TranslationMatrix(f.x, f.y, 0.0f));
    display->GetDevice()->SetTransform(Platform::eTransformState::World, world);
    // Saved before the change so that EndZoom can restore it; DrawMapLayer leaves the linear
    // filter alone once m_zoomActive is set.
    m_savedFilter = display->GetRequestedFilter();
    display->SetRequestedFilter(kTextureFilterLinear);
    m_zoomActive = true;
}

void cZarunGameRenderer::EndZoom()
{
    CDisplay* display = Graphics::getDisplay();
    if (display != nullptr && display->Is3D()) {
        // m_savedFilter holds a value from this zoom only if BeginZoom got to its end, which
        // m_zoomActive records.
        if (m_zoomActive && display->GetDevice() != nullptr) {
            display->GetDevice()->SetTransform(Platform::eTransformState::World, Platform::IdentityMatrix());
            display->SetRequestedFilter(m_savedFilter);
        }
    } else {
        // Without 3D there is no transform to scale the map, so a magnified inset is drawn over
        // it.
        DrawZoomInset2D();
    }
    m_zoomActive = false;
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    // Drawn after the transform is back to identity, so the level-over display and the panel
    // background are not scaled with the map.
    if (m_phaseSeen == PHASE_LEVEL_OVER && m_levelOver != nullptr)
        m_levelOver->Draw();
    if (m_panelBack != nullptr) {
        const sFloatRect& panels = GetScreenRegionRect(REGION_INFO_PANELS);
        Graphics2d::DrawImage(m_panelBack, panels.x, panels.y, state.params, state.canvas);
    }
}

// Enlarges a third of the map to two thirds, a fixed factor of 2; the zoom value just decides
// whether the inset appears, which takes more than 1. A battle on the first obelisk gets no inset.
void cZarunGameRenderer::DrawZoomInset2D()
{
    IZarunGamePortrayal* portrayal = GetGamePortrayal();
    sZoomFocus focus;
    if (portrayal == nullptr || !portrayal->GetZoomFocus(&focus) || focus.currentZoom <= 1.0f)
        return;
    const sBattle& battle = *m_game->GetBattle();
    const std::vector<sPoint>& obelisks = Map()->GetLandmarks(LANDMARK_OBELISK);
    if (!obelisks.empty() && obelisks.front().x == battle.tileX && obelisks.front().y == battle.tileY)
        return;
    std::uint32_t* screen = Graphics::getScreenBuffer();
    if (screen == nullptr)
        return;
    const sFloatRect& map = GetScreenRegionRect(REGION_MAP);
    const sRect source = CentredInMap(focus.focusX, focus.focusY, map.width / 3.0f, map.height / 3.0f);
    sFloatRect battleCell;
    // The screen rectangle rather than the map-local one, since it is compared with the focus,
    // which is in screen coordinates.
    GetCellRect(battle.tileX, battle.tileY, &battleCell);
    float dx = battleCell.x + battleCell.width * 0.5f - focus.focusX;
    float dy = battleCell.y + battleCell.height * 0.5f - focus.focusY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Shifts the inset 25 pixels from the focus towards the battle: an offset of (30, 40) has
    // length 50 and becomes (15, 20). When both coincide there is no direction, and the test
    // avoids dividing by zero.
    if (distance > 0.0f) {
        dx *= 25.0f / distance;
        dy *= 25.0f / distance;
    }
    const sRect destination =
        CentredInMap(focus.focusX + dx, focus.focusY + dy, map.width * 2.0f / 3.0f, map.height * 2.0f / 3.0f);
    if (source.IsEmpty())
        return;

    // The pixels are copied first because the inset covers the very area they are read from. Rows
    // in the screen buffer are a full screen width apart, and setting the top byte to 255 makes
    // the copy opaque.
    Image zoom("Zoom Image", source.width, source.height);
    const int pitch = Graphics::getScreenWidth();
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            zoom.GetPixels()[y * source.width + x] = screen[(source.y + y) * pitch + source.x + x] | 0xFF000000u;
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    Graphics2d::DrawStretchedImage(&zoom, destination, state.params, state.canvas);
    Graphics2d::sDrawParams outline = state.params;
    outline.color = {0.0f, 0.0f, 0.0f, 1.0f};
    Graphics2d::DrawRect(destination, outline, state.canvas);
}
