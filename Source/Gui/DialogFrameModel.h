#pragma once
// A framed box drawn from a sheet of tiles: corner, edge and middle tiles repeated to cover the box given
// by the state's scale (its inner width and height) widened by the insets.

#include "Gui/GraphicsModel.h"
#include "Util/Geometry.h"

class Image;

class cDialogFrameModel : public cBaseGraphicsModel
{
public:
    cDialogFrameModel(const char* name, Image* sheet, const sFloatRect& insets, int rows, int columns);
    // (scale x, scale y): the inner box.
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    // Nothing for a missing sheet, tiles of no size, or a box that needs middle tiles of a sheet line that
    // has none (fewer than three cells).
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;

    // The sheet cell of tile k of a line of count tiles over a sheet line of cells cells: the first, the
    // last, else the middle cells in turn; -1 when the line needs middle cells the sheet does not have.
    static int TileCell(int k, int count, int cells);
    // Tiles needed along one side: ceil(trunc(inner + inset) / tile), at least the minimum.
    static int TileCount(float inner, float inset, int tile, int minimum);

private:
    Image* m_sheet;
    sFloatRect m_insets;
    int m_rows;
    int m_columns;
    int m_minimumRows;
    int m_minimumColumns;
};

// Makes and registers the model of the image's "rows" x "cols" sheet.
void RegisterDialogFrameModel(const char* imageName, const sFloatRect& insets, const char* modelName);
