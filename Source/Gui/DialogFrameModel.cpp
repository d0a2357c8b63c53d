/*
 * Covers a box with whole tiles cut from one image sheet. Draw gets the number of tiles each way
 * from TileCount, centres that grid on the widened box and asks TileCell which sheet cell goes at
 * each place. RegisterDialogFrameModel reads the sheet's rows and columns from the image's
 * attributes and offers the model to the shared registry.
 */
#include "Gui/DialogFrameModel.h"

#include <algorithm>
#include <cmath>

#include "Engine/ResourceManager.h"
#include "Graphics/Graphics2d.h"
#include "Graphics/ImageManager.h"
#include "Gui/GameShell.h"
#include "Util/InternedName.h"

// Row and column counts are raised to at least 1 because Draw divides by them. A side with two or
// more cells gets at least two tiles, so both its end cells appear.
cDialogFrameModel::cDialogFrameModel(const char* name, Image* sheet, const sFloatRect& insets, int rows, int columns)
    : cBaseGraphicsModel(name), m_sheet(sheet), m_insets(insets), m_rows(std::max(rows, 1)),
      m_columns(std::max(columns, 1)), m_minimumRows(m_rows < 2 ? 1 : 2), m_minimumColumns(m_columns < 2 ? 1 : 2)
{
}

void cDialogFrameModel::GetSize(float* width, float* height, const sGraphicsModelState* state)
{
    *width = state->scaleX;
    *height = state->scaleY;
}

int cDialogFrameModel::TileCell(int k, int count, int cells)
{
    if (k == 0)
        return 0;
    if (k == count - 1)
        return cells - 1;
    if (cells < 3)
        return -1;
    // Six tiles over four cells take cells 0, 1, 2, 1, 2, 3.
    return (k - 1) % (cells - 2) + 1;
}

int cDialogFrameModel::TileCount(float inner, float inset, int tile, int minimum)
{
    // Inner 100, inset 20.5 and tile 32 give 120 / 32 = 3.75, so 4 tiles.
    const int covered = static_cast<int>(inner + inset);
    return std::max(static_cast<int>(std::ceil(static_cast<double>(covered) / tile)), minimum);
}

int cDialogFrameModel::Draw(const float position[2], float, const sGraphicsModelState* state)
{
    if (m_sheet == nullptr)
        return 1;
    const int tileWidth = m_sheet->getWidth() / m_columns;
    const int tileHeight = m_sheet->getHeight() / m_rows;
    if (tileWidth <= 0 || tileHeight <= 0)
        return 1;
    const int across = TileCount(state->scaleX, m_insets.width, tileWidth, m_minimumColumns);
    const int down = TileCount(state->scaleY, m_insets.height, tileHeight, m_minimumRows);
    // Keeps TileCell from returning -1 in the loops below, which would put the source rectangle
    // outside the sheet.
    if ((across > 2 && m_columns < 3) || (down > 2 && m_rows < 3))
        return 1;
    const float centreX = position[0] + m_insets.x + m_insets.width / 2;
    const float centreY = position[1] + m_insets.y + m_insets.height / 2;
    // Whole tiles can exceed the widened box; the excess is split evenly between opposite sides.
    const float left = centreX - static_cast<float>(across * tileWidth) / 2;
    const float top = centreY - static_cast<float>(down * tileHeight) / 2;

    Graphics2d::sDrawParams params = Graphics2d::GetDrawState().params;
    params.flags |= Graphics2d::DRAW_USE_SOURCE_RECT;
    Graphics2d::ICanvas* canvas = Graphics2d::GetDrawState().canvas;
    for (int r = 0; r < down; ++r) {
        const int cellRow = TileCell(r, down, m_rows);
        for (int c = 0; c < across; ++c) {
            const int cellColumn = TileCell(c, across, m_columns);
            params.sourceRect = {cellColumn * tileWidth, cellRow * tileHeight, tileWidth, tileHeight};
            Graphics2d::DrawImage(m_sheet, left + static_cast<float>(c * tileWidth), top + static_cast<float>(r * tileHeight),
                                  params, canvas);
        }
    }
    return 0;
}

void RegisterDialogFrameModel(const char* imageName, const sFloatRect& insets, const char* modelName)
{
    const char* image = InternName(imageName);
    IResourceManager* resources = GetResourceManager();
    Image* sheet = resources ? resources->GetImage(image) : nullptr;
    const int columns = resources ? ReadNumberAttribute(resources->GetImageAttribute(image, "cols", "1")) : 1;
    const int rows = resources ? ReadNumberAttribute(resources->GetImageAttribute(image, "rows", "1")) : 1;
    IGraphicsModel* model = new cDialogFrameModel(modelName, sheet, insets, rows, columns);
    RegisterGraphicsModel(model);
    // The registry holds its own reference if registration succeeded; otherwise this deletes the
    // model.
    model->Release();
}
