#pragma once
// The map renderer: keeps the composed map and glow images up to date from the game's events and draws
// the map, storm, labels, HUD, tech bar and zoom through twelve GUI elements, its layer widgets, which the
// GUI draws by depth among the game screen's other elements. It draws nothing in its update.

#include <cstdint>
#include <memory>

#include "Game/Presentation/IZarunGameRenderer.h"
#include "Graphics/Graphics2d.h"
#include "Gui/GuiElement.h"

class IGraphicsModel;
class IZarunGameEventStream;
class Image;
class cTileMap;
struct sGameEvent;
struct sLevelState;
struct sTile;

constexpr int kRendererLayerCount = 12;
constexpr int kScreenRegionCount = 23;
constexpr int kHudValueCount = 6;
// The reveal-time and random tables cover maps of up to this many cells a side.
constexpr int kRendererGridSize = 32;

enum eRendererLayer : int
{
    LAYER_MAP = 0,
    LAYER_STORM = 1,
    LAYER_CELL_LABELS = 2,
    LAYER_HUD = 3,
    LAYER_BEGIN_ZOOM = 4,
    LAYER_END_ZOOM = 5,
    LAYER_HUD_VALUE_FIRST = 6,  // layer 6 + HUD value draws that value's text
    LAYER_TECH_BAR = 10,
};

// The layer that draws the text of a HUD value.
constexpr int HudValueLayer(int hudValue)
{
    return LAYER_HUD_VALUE_FIRST + hudValue;
}

enum eScreenRegion : int
{
    REGION_MAP = 0,
    REGION_LEVEL = 1,
    REGION_INFO_PANELS = 5,
    REGION_TECH_BAR = 6,
    REGION_TECH_BOX = 7,
    REGION_TECH_BAR_LAYER = 8,
    REGION_LEFT_PANEL = 22,
};

// How much of the composed map an event asks to redraw.
enum eRedrawLevel : int
{
    REDRAW_NONE = 0,
    REDRAW_CELLS = 1,  // the event's cell and its neighbours
    REDRAW_ALL = 2,
};

class cZarunGameRenderer;

// One layer of the renderer as the GUI sees it: it draws its layer when the GUI draws it.
class cRenderProxyWidget final : public cBaseGuiElement
{
public:
    void Attach(cZarunGameRenderer* renderer, int layer);
    int Draw() override;

private:
    cZarunGameRenderer* m_renderer = nullptr;
    int m_layer = 0;
};

struct sHudValue
{
    std::int32_t shown = 0;
    std::int32_t live = 0;
    std::int32_t lastDrawn = 0;
    std::int32_t holdCount = 0;
};

// The text of one HUD value: where, in which font and colour (0xAARRGGBB). No font: the level's own
// drawing.
struct sHudValueText
{
    int region;
    int hudValue;
    const char* fontName;
    std::uint32_t color;
};

// A tile picture: the image (may be missing) tinted by the colour, or the colour filled in its place.
struct sTileImageRecord
{
    Image* image = nullptr;
    sColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
};

// Cells x0..x1, y0..y1 (inclusive); empty when max x < min x or max y < min y.
struct sCellBox
{
    std::int32_t minX = -1;
    std::int32_t minY = -1;
    std::int32_t maxX = -1;
    std::int32_t maxY = -1;

    bool IsEmpty() const { return maxX < minX || maxY < minY; }
    void Grow(int x, int y);
};

// The tile pictures, each group indexed as its lookup gives (a neighbour mask, a class, a kind).
struct sRendererImageRecords
{
    sTileImageRecord field[2];
    sTileImageRecord zarun[16];
    sTileImageRecord zarunGlow[16];
    sTileImageRecord obelisk[16];
    sTileImageRecord obeliskGlow[16];
    sTileImageRecord mountain[16];
    sTileImageRecord mine[16];
    sTileImageRecord road[16];
    sTileImageRecord camps[10];
    sTileImageRecord forest[4];
    sTileImageRecord city[11];
    sTileImageRecord landmark[8];
    sTileImageRecord background;
    sTileImageRecord hint;
    sTileImageRecord rubbleStrip;
};

// The static table of the 23 screen regions of the 800 x 600 screen.
const sFloatRect& GetScreenRegionRect(int index);
// A cosine-like wave of period 2 pi between -1 and 1: 1 at 0, -1 at pi.
float TriangleWave(float a);

class cZarunGameRenderer final : public IZarunGameRenderer
{
public:
    cZarunGameRenderer();
    ~cZarunGameRenderer() override;
    cZarunGameRenderer(const cZarunGameRenderer&) = delete;
    cZarunGameRenderer& operator=(const cZarunGameRenderer&) = delete;

    int Initialize() override;
    int Release() override;
    int AttachGame(IZarunGame* game) override;
    int Update(float dt) override;
    const sFloatRect* GetScreenRegion(int index) override;
    void ScreenToCell(sPoint* cell, const sVector2& point) override;
    void GetCellRect(int x, int y, sFloatRect* rect) override;
    int HoldHudValue(int index) override;
    int ReleaseHudValue(int index) override;
    int AddToHudValue(int index, int delta) override;
    int GetHudValue(int index) override;
    int ClearHighlights() override;
    int InvalidateCell(int x, int y) override;
    ILevelOverDisplay* GetLevelOverDisplay() override;
    int DrawMap(Graphics2d::ICanvas* canvas, int flag) override;
    int ShowLayers() override;
    int HideLayers() override;
    int Reset() override;

    // Called by the layer widgets.
    int DrawLayer(int layer);
    int ClassifyEvent(const sGameEvent& event);

    cRenderProxyWidget& GetLayerWidget(int layer) { return m_layers[layer]; }
    const sHudValue& GetHudRecord(int index) const { return m_hudValues[index]; }
    const sCellBox& GetDirtyBox() const { return m_dirtyBox; }
    float GetClock() const { return m_clock; }
    float GetStormFade() const { return m_stormFade; }
    float GetStormFadeTarget() const { return m_stormFadeTarget; }
    float GetCyclePhase() const { return m_cyclePhase; }
    float GetPulse() const { return m_pulse; }
    int GetTreasureCount() const { return m_treasureCount; }
    int GetRandomEntry(int x, int y) const { return m_random[x][y]; }
    Image* GetComposedMap() const { return m_composedMap.get(); }
    Image* GetComposedGlow() const { return m_composedGlow.get(); }
    // How far the cell is uncovered, 0 to 1; the first call that sees it revealed starts its fade.
    float RevealAlpha(int x, int y);

private:

    // --- update
    void UpdateStormFade(int phase, float dt);
    void UpdateHudValues();
    int ReadLiveHudValue(int index) const;
    void UpdatePulse();
    void ProcessEvents();
    void GrowDirtyBoxAround(int x, int y);
    void EmptyDirtyBox();
    int CountTreasures() const;

    // --- resources
    void LoadImages();
    void LoadMaskedRecords(sTileImageRecord* records, const char* format, bool invertMask);
    void MakeDoubledStorm();
    void MakeComposedImages();
    void FreeImages();

    // --- composing the map
    void ComposeCells(int x0, int y0, int x1, int y1, Graphics2d::ICanvas* canvas);
    void ComposeAll();
    void ComposeGlow();
    bool IsHidden(const sTile& tile) const;
    const sTileImageRecord* GetGroundImage(const cTileMap& map, int x, int y, sTileImageRecord& overlay) const;
    const sTileImageRecord* GetLandmarkImage(const cTileMap& map, int x, int y, sTileImageRecord& overlay) const;
    const sTileImageRecord* GetZarunRecord(const sTileImageRecord* records, const sTile& tile) const;
    bool GetOverlayRecord(const cTileMap& map, int x, int y, int layer, sTileImageRecord& overlay) const;
    void DrawLandmarkCell(const cTileMap& map, int x, int y);
    void DrawCairnNumber(int x, int y);

    // --- drawing helpers (into the current draw state's canvas, map-local for map layers)
    void GetLocalCellRect(int x, int y, sFloatRect* rect);
    void DrawTileImage(const sTileImageRecord& record, int x, int y);
    void DrawTileImageAt(const sTileImageRecord& record, const sFloatRect& cell);
    void DrawRecordStretched(const sTileImageRecord& record, const sFloatRect& rect, const sFloatRect* source);
    void DrawTextAt(const char* fontName, const char* text, float x, float y, const sColorARGB& color, int flags);
    // Width and height; zero without the font.
    sVector2 MeasureText(const char* fontName, const char* text);

    // --- layers
    void DrawMapLayer();
    void DrawCities();
    int GetCityClass(const sTile& tile, int x, int y) const;
    void DrawStormLayer(bool force2d);
    void DrawStorm2D();
    void DrawStormOverCell(Image* storm, const sRect& clip, float x, float y, float alpha);
    void DrawStorm3D();
    void DrawStormFan(int x, int y, float offset, float factor);
    sVector2 GetStormVertexOffset(int x, int y, int p, int q);
    void DrawHintMarks();
    void DrawMoveMarkers();
    void DrawCellLabels();
    void DrawHud();
    void DrawTreasureSlots();
    void DrawHudValueText(const sHudValueText& text);
    void DrawLevelText(const sFloatRect& region);
    void DrawTechBar();
    void DrawTechMarkers(const sFloatRect& bar, float end);
    void BeginZoom();
    void EndZoom();
    void DrawZoomInset2D();

    const sLevelState* Level() const;
    const cTileMap* Map() const;

    std::unique_ptr<ILevelOverDisplay> m_levelOver;
    int m_phaseSeen = -1;
    int m_turnsLeftSeen = 0;

    // drawing resources
    sRendererImageRecords m_records;
    Image* m_kingBackdrop = nullptr;
    IGraphicsModel* m_interfaceFrame = nullptr;  // owned reference
    Image* m_treasureSlots[3] = {nullptr, nullptr, nullptr};
    Image* m_solidRock = nullptr;
    Image* m_panelBack = nullptr;
    Image* m_techMarker = nullptr;
    Image* m_storm = nullptr;
    std::unique_ptr<Image> m_doubledStorm;
    std::unique_ptr<Image> m_composedMap;
    std::unique_ptr<Image> m_composedGlow;
    Graphics2d::ICanvas* m_composedMapCanvas = nullptr;
    Graphics2d::ICanvas* m_composedGlowCanvas = nullptr;
    Graphics2d::ICanvas* m_mapCanvas = nullptr;  // the screen within the map region

    cRenderProxyWidget m_layers[kRendererLayerCount];
    const sHudValueText* m_layerTexts[kRendererLayerCount] = {};
    sHudValue m_hudValues[kHudValueCount];
    sCellBox m_dirtyBox;

    IZarunGame* m_game = nullptr;
    std::unique_ptr<IZarunGameEventStream> m_events;
    float m_revealTimes[kRendererGridSize][kRendererGridSize] = {};
    int m_random[kRendererGridSize][kRendererGridSize] = {};

    float m_clock = 0.0f;
    float m_clockStepLimit = 0.0f;
    float m_stormFadeTarget = 0.0f;
    float m_stormFade = 0.0f;
    float m_cyclePhase = 0.0f;
    float m_pulse = 0.0f;
    int m_treasureCount = 0;
    bool m_zoomActive = false;
    bool m_firstUpdateDone = false;
    int m_savedFilter = 0;
};
