/*
 * Asks the current game renderer for cell rectangles and screen regions and derives centres from
 * them, keeping no state of its own. The map centre is simply the centre of region 0. Without a
 * renderer, rectangles come back empty, their centres follow from that, and a cell is (-1, -1).
 */
#include "Game/Presentation/PortrayalGeometry.h"

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"

sFloatRect GetCellRect(int x, int y)
{
    sFloatRect rect;
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->GetCellRect(x, y, &rect);
    return rect;
}

sVector2 GetCellCenter(int x, int y)
{
    return RectCenter(GetCellRect(x, y));
}

sFloatRect GetScreenRegion(int index)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    const sFloatRect* region = renderer != nullptr ? renderer->GetScreenRegion(index) : nullptr;
    return region != nullptr ? *region : sFloatRect{};
}

sVector2 GetRegionCenter(int index)
{
    return RectCenter(GetScreenRegion(index));
}

sVector2 GetMapCenter()
{
    return GetRegionCenter(0);
}

sPoint ScreenToCell(const sVector2& point)
{
    sPoint cell{-1, -1};
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->ScreenToCell(&cell, point);
    return cell;
}
