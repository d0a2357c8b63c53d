#pragma once
// The map renderer as the rest of the game sees it: layers, screen regions, cell geometry, the HUD values
// that animations hold, dirty cells and the level-over display.

#include "Util/Geometry.h"

class IZarunGame;
class ILevelOverDisplay;
namespace Graphics2d
{
class ICanvas;
}

// The HUD values that the renderer shows and that animations may hold and count.
enum eHudValue : int
{
    HUD_SCARAB_POWER = 0,
    HUD_LEVEL = 1,
    HUD_FOLLOWERS = 2,
    HUD_TURNS_LEFT = 3,
    HUD_MINING_LEFT = 4,
    HUD_BARBARIANS = 5,
};

class IZarunGameRenderer
{
public:
    virtual ~IZarunGameRenderer() = default;
    virtual int Initialize() = 0;
    virtual int Release() = 0;
    virtual int AttachGame(IZarunGame* game) = 0;
    virtual int Update(float dt) = 0;
    // Region 0 is the map area; indices 0 to 22.
    virtual const sFloatRect* GetScreenRegion(int index) = 0;
    virtual void ScreenToCell(sPoint* cell, const sVector2& point) = 0;
    virtual void GetCellRect(int x, int y, sFloatRect* rect) = 0;
    virtual int HoldHudValue(int index) = 0;
    virtual int ReleaseHudValue(int index) = 0;
    virtual int AddToHudValue(int index, int delta) = 0;
    virtual int GetHudValue(int index) = 0;
    virtual int ClearHighlights() = 0;
    // Marks the cell and its eight neighbours for recomposition.
    virtual int InvalidateCell(int x, int y) = 0;
    virtual ILevelOverDisplay* GetLevelOverDisplay() = 0;
    virtual int DrawMap(Graphics2d::ICanvas* canvas, int flag) = 0;
    virtual int ShowLayers() = 0;
    virtual int HideLayers() = 0;
    virtual int Reset() = 0;
};

// The one renderer of the game, owned by the caller.
IZarunGameRenderer* CreateZarunGameRenderer();
