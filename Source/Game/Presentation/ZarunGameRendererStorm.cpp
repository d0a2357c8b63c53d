// The storm over unexplored tiles (a scrolling image in 2D, wobbling textured fans in 3D), the hint marks
// and the move markers: layer 1 of the renderer.

#include "Game/Presentation/ZarunGameRenderer.h"

#include <cmath>

#include "Engine/Profiler.h"
#include "Game/Presentation/ShellServices.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Graphics/Display.h"
#include "Graphics/Graphics.h"
#include "Graphics/ImageManager.h"

namespace
{
// Below this fade the 2D storm is not drawn at all.
constexpr float kStormVisibleFade = 0.0625f;
// How far the storm reaches into an uncovered neighbour, and how far its soft band is shifted.
constexpr float kStormEdgeReach = 3.0f;
constexpr float kStormShadowOffset = 8.0f;
// One centre point and 17 border points. The border has 16 distinct points, and the last row
// repeats the first so that the fan closes; without it one wedge of the cell would stay open.
constexpr int kStormFanPoints = 18;

// The fan's points in quarter cells from the cell's centre: the centre, then round the border.
const int kFanPoints[kStormFanPoints][2] = {
    {0, 0}, {-2, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2},
    {2, -2}, {2, -1}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2},
};

// Tells on which side of the cell a fan coordinate lies. Only -2 and 2 are on the border, so a
// corner gets two nonzero sides, another border point one and the centre none.
int EdgeSide(int p)
{
    return p == -2 ? -1 : p == 2 ? 1 : 0;
}

// Shifts as unsigned so that a negative table entry brings in no sign bits. The index runs from 0,
// the lowest byte, to 3; Byte(0x1234, 1) is 0x12.
int Byte(int value, int index)
{
    return static_cast<int>(static_cast<unsigned>(value) >> (8 * index) & 0xFF);
}

sRect ToRect(const sFloatRect& rect)
{
    return {static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width),
            static_cast<int>(rect.height)};
}

bool IsRevealed(const sTile& tile)
{
    return tile.HasFlag(TILE_REVEALED);
}
}

// Tells how uncovered a tile is, from 0 under full storm to 1 when clear; the storm is drawn with
// one minus this. It also keeps the tile's entry in m_revealTimes. The neighbour lookups pass
// positions one step off the map, so GetTile has to return a tile for those too.
float cZarunGameRenderer::RevealAlpha(int x, int y)
{
    const sTile& tile = *Map()->GetTile(x, y);
    if (tile.type == TILE_IMPASSABLE)
        return 1.0f;
    const float base = tile.HasFlag(TILE_KNOWN) ? 0.3f : 0.0f;
    const bool inTable = x >= 0 && y >= 0 && x < kRendererGridSize && y < kRendererGridSize;
    // A covered tile sets its time back to -1, so a tile that is covered again starts a new fade
    // when it is next revealed.
    if (!IsRevealed(tile)) {
        if (inTable)
            m_revealTimes[x][y] = -1.0f;
        return base;
    }
    float uncovered = 1.0f;
    if (inTable) {
        float& revealed = m_revealTimes[x][y];
        // The first call that finds the tile revealed stamps the clock, and the fade in 3D lasts a
        // quarter of a clock unit from there. A known tile 0.1 after the stamp has uncovered 0.4
        // and returns 0.3 + 0.7 * 0.4 = 0.58.
        if (revealed < 0.0f)
            revealed = m_clock;
        if (Graphics::is3D())
            uncovered = std::min(1.0f, 4.0f * (m_clock - revealed));
    }
    return base + (1.0f - base) * uncovered;
}

// The storm goes down first, so the hint marks and move markers lie on top of it. With force2d the
// scrolling image is used even on a 3D display.
void cZarunGameRenderer::DrawStormLayer(bool force2d)
{
    if (Graphics::is3D() && !force2d)
        DrawStorm3D();
    else
        DrawStorm2D();
    if (m_phaseSeen == PHASE_LEVEL_START || m_phaseSeen == PHASE_EXPLORE)
        DrawHintMarks();
    if (GetOptionFlag(kOptionShowMoveMarkers))
        DrawMoveMarkers();
}

void cZarunGameRenderer::DrawHintMarks()
{
    const cTileMap& map = *Map();
    for (int y = 0; y < map.GetHeight(); ++y) {
        for (int x = 0; x < map.GetWidth(); ++x) {
            const sTile& tile = *map.GetTile(x, y);
            if (tile.type != TILE_IMPASSABLE && !IsRevealed(tile) && tile.HasFlag(TILE_HINT))
                DrawTileImage(m_records.hint, x, y);
        }
    }
}

void cZarunGameRenderer::DrawMoveMarkers()
{
    const cTileMap& map = *Map();
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    // A copy of the parameters, so the green colour does not stay in the shared draw state.
    Graphics2d::sDrawParams params = state.params;
    params.color = {0.0f, 1.0f, 0.0f, 0.8f};
    for (int y = 0; y < map.GetHeight(); ++y) {
        for (int x = 0; x < map.GetWidth(); ++x) {
            const int move = m_game->GetMoveType(x, y);
            if (move == MOVE_NONE || move == MOVE_FREE)
                continue;
            sFloatRect cell;
            GetLocalCellRect(x, y, &cell);
            // Leaves 8 pixels free on each side: a cell 40 wide gets a marker 24 wide.
            const sFloatRect inset{cell.x + 8.0f, cell.y + 8.0f, cell.width - 16.0f, cell.height - 16.0f};
            Graphics2d::DrawFilledRect(ToRect(inset), params, state.canvas);
        }
    }
}

// ---- 2D ---------------------------------------------------------------------------------------

void cZarunGameRenderer::DrawStormOverCell(Image* storm, const sRect& clip, float x, float y, float alpha)
{
    if (alpha <= 0.0f || clip.IsEmpty())
        return;
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    // Works on a copy: the clip is cut against the state's own clip rectangle and written to the
    // copy, so one cell's clip does not narrow the next one's. The image position is the same for
    // all covered cells and the clip picks out the piece, which makes them show one continuous
    // picture.
    Graphics2d::sDrawParams params = state.params;
    state.params.clipRect.Intersect(params.clipRect, clip);
    params.tint.a = alpha;
    Graphics2d::DrawImage(storm, x, y, params, state.canvas);
}

void cZarunGameRenderer::DrawStorm2D()
{
    PROFILE_SCOPE("cZarunGameRenderer::DrawStorm2D");
    Image* storm = m_doubledStorm.get();
    if (storm == nullptr || m_stormFade <= kStormVisibleFade)
        return;
    // The source window is half the image high and slides down with the cycle phase. With 960 rows
    // and phase 0.25 it covers rows 120 to 600; for phases from 0 to 1 it stays inside the image.
    const int half = storm->getHeight() / 2;
    // The source rectangle and its flag are set on a pushed state, which DrawStormOverCell copies
    // from. The early return has to stay above this line, or the push would have no matching pop.
    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    Graphics2d::sDrawParams& params = Graphics2d::GetDrawState().params;
    params.sourceRect = {0, static_cast<int>(static_cast<float>(half) * m_cyclePhase), storm->getWidth(), half};
    params.flags |= Graphics2d::DRAW_USE_SOURCE_RECT;

    const cTileMap& map = *Map();
    for (int y = 0; y < map.GetHeight(); ++y) {
        for (int x = 0; x < map.GetWidth(); ++x) {
            sFloatRect cell;
            GetLocalCellRect(x, y, &cell);
            const sRect cellRect = ToRect(cell);
            if (!IsRevealed(*map.GetTile(x, y))) {
                DrawStormOverCell(storm, cellRect, 0.0f, 0.0f, (1.0f - RevealAlpha(x, y)) * m_stormFade);
                continue;
            }
            // A revealed cell receives the soft band of its covered neighbours, moved right and
            // down by 8 pixels. In the first column and row the shift on that axis is zero, which
            // keeps the band against the map's edge.
            const float dx = x == 0 ? 0.0f : kStormShadowOffset;
            const float dy = y == 0 ? 0.0f : kStormShadowOffset;
            for (const sPoint& offset : kNeighbourOffsets) {
                const int nx = x + offset.x;
                const int ny = y + offset.y;
                if (IsRevealed(*map.GetTile(nx, ny)))
                    continue;
                sFloatRect neighbour;
                GetLocalCellRect(nx, ny, &neighbour);
                neighbour.x += dx;
                neighbour.y += dy;
                sRect clip;
                // Keeps the part of the shifted neighbour that falls into this cell. For a 40
                // pixel cell at (80, 80), the left neighbour moves from (40, 80) to (48, 88) and
                // leaves a strip from x 80 to 88; the right neighbour moves away, and its empty
                // clip is dropped in DrawStormOverCell.
                ToRect(neighbour).Intersect(clip, cellRect);
                DrawStormOverCell(storm, clip, dx, dy, (1.0f - RevealAlpha(nx, ny)) * m_stormFade * 0.5f);
            }
        }
    }
    Graphics2d::PopDrawState();
}

// ---- 3D ---------------------------------------------------------------------------------------

sVector2 cZarunGameRenderer::GetStormVertexOffset(int x, int y, int p, int q)
{
    const int sx = EdgeSide(p);
    const int sy = EdgeSide(q);
    if (sx == 0 && sy == 0)
        return {};
    // A corner moves outward on each axis by up to 3 pixels, as far as the side neighbour on that
    // axis is uncovered. Corners do not wobble.
    if (sx != 0 && sy != 0)
        return {kStormEdgeReach * static_cast<float>(sx) * RevealAlpha(x + sx, y),
                kStormEdgeReach * static_cast<float>(sy) * RevealAlpha(x, y + sy)};
    // Other border points follow the one neighbour across their edge. While that neighbour is
    // fully covered the point stays on the shared border, so the two fans meet without a gap.
    const float r = RevealAlpha(x + sx, y + sy);
    if (r == 0.0f)
        return {};
    // Tile and point choose the table entry, so a point keeps the same motion from frame to frame.
    // The 33 keeps both indexes positive: p = -2 gives a column of at least 31, and q = -2 a row
    // of at least 23.
    const auto entry = [&](int column) {
        const int i = column + x;
        const int j = 5 * q + 33 + y;
        return m_random[(13 * i) % kRendererGridSize][(13 * j) % kRendererGridSize];
    };
    const int e1 = entry(p + 33);
    const int e2 = entry(p + 34);
    const int e3 = entry(p + 35);
    const float radians = GetPi() / 180.0f;
    // Three entries give speed, phase and amplitude, with a separate byte for each axis. The speed
    // is 60 to 123.75 degrees per clock unit, and the amplitude (1 to 128) * 0.0234375, so at most
    // 3 pixels.
    const auto wobble = [&](int axis) {
        const float speed = (static_cast<float>(Byte(e1, axis)) * 0.25f + 60.0f) * radians;
        const float phase = static_cast<float>(Byte(e2, axis)) * 1.40625f * radians;
        const float amplitude = static_cast<float>((Byte(e3, axis) & 127) + 1) * 0.0234375f;
        return amplitude * TriangleWave(speed * m_clock + phase);
    };
    return {r * (kStormEdgeReach * static_cast<float>(sx) + wobble(0)),
            r * (kStormEdgeReach * static_cast<float>(sy) + wobble(1))};
}

void cZarunGameRenderer::DrawStormFan(int x, int y, float offset, float factor)
{
    // The alpha is cut to a whole number from 0 to 255: the soft pass over a known, covered tile
    // at full fade gives 0.5 * 0.7 * 255 = 89. A fan that comes out at 0 is skipped before any
    // device work.
    const int alpha = static_cast<int>(factor * (1.0f - RevealAlpha(x, y)) * m_stormFade * 255.0f);
    if (alpha <= 0)
        return;
    CDisplay* display = Graphics::getDisplay();
    Platform::IRenderDevice* device = display != nullptr ? display->GetDevice() : nullptr;
    TextureContainer* texture = m_storm != nullptr ? m_storm->GetTexture() : nullptr;
    if (device == nullptr)
        return;
    const float us = texture != nullptr ? texture->GetUScale() : 1.0f;
    const float vs = texture != nullptr ? texture->GetVScale() : 1.0f;
    const std::uint32_t colour = static_cast<std::uint32_t>(alpha) << 24 | 0x00FFFFFFu;
    const sFloatRect& region = GetScreenRegionRect(REGION_MAP);
    sFloatRect cell;
    GetCellRect(x, y, &cell);
    const float cx = cell.x + cell.width * 0.5f;
    const float cy = cell.y + cell.height * 0.5f;

    Platform::sVertex vertices[kStormFanPoints];
    for (int n = 0; n < kStormFanPoints; ++n) {
        const int p = kFanPoints[n][0];
        const int q = kFanPoints[n][1];
        const sVector2 shift = GetStormVertexOffset(x, y, p, q);
        const float px = cx + static_cast<float>(p) * cell.width / 4.0f + shift.x;
        const float py = cy + static_cast<float>(q) * cell.height / 4.0f + shift.y;
        // The texture coordinates span the whole map region, so neighbouring fans continue one
        // image, and the phase scrolls it. They are taken before the pass offset is added, so the
        // soft band carries the same piece of image as its cell. The lower bound on u catches
        // border points pushed left of the region.
        const float u = std::max(0.0f, (px - region.x) / region.width) * us;
        const float v = std::min(2.0f, (py - region.y) / region.height + 1.0f - m_cyclePhase) * vs;
        // Points on the map's left and top edges stay in place in the soft pass; shifting them
        // would open a gap of 8 pixels there.
        const float ox = x == 0 && p < 0 ? 0.0f : offset;
        const float oy = y == 0 && q < 0 ? 0.0f : offset;
        vertices[n] = Platform::MakeScreenVertex(px + ox, py + oy, colour, u, v);
    }
    // The coordinate v can go past 1, so the texture has to wrap. The former address mode is put
    // back after the draw for whatever uses this stage next.
    std::uint32_t address = 0;
    device->GetTextureStageState(0, Platform::eTextureStageState::Address, address);
    device->SetTextureStageState(0, Platform::eTextureStageState::Address, Platform::TEXTUREADDRESS_WRAP);
    device->SetTexture(0, texture != nullptr ? texture->GetSurface() : nullptr);
    device->DrawPrimitive(Platform::ePrimitiveType::TriangleFan, vertices, kStormFanPoints);
    device->SetTextureStageState(0, Platform::eTextureStageState::Address, address);
}

void cZarunGameRenderer::DrawStorm3D()
{
    CDisplay* display = Graphics::getDisplay();
    if (display == nullptr || display->GetDevice() == nullptr)
        return;
    Graphics::advanceFramePhase(1);
    display->ApplyTextureFilter();
    const cTileMap& map = *Map();
    // The soft pass runs over the whole map before the full one. Mixed cell by cell, the shifted
    // fan of a later cell could land on a full fan that is already drawn.
    const struct
    {
        float offset;
        float factor;
    } passes[2] = {{kStormShadowOffset, 0.5f}, {0.0f, 1.0f}};
    for (const auto& pass : passes)
        for (int y = 0; y < map.GetHeight(); ++y)
            for (int x = 0; x < map.GetWidth(); ++x)
                DrawStormFan(x, y, pass.offset, pass.factor);
}
