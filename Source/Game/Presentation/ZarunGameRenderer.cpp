/*
 * Follows the game through its own event stream and keeps composed map images that the layer
 * widgets later draw. Update advances the clock and fades, refreshes the HUD values, then turns
 * events into a redraw level and composes the cells or the whole map. Drawing comes back
 * separately, when a widget calls DrawLayer, which also allows the clock its next step. Initialize
 * sets up images, tables and layers before that cycle starts, and a game has to be attached for
 * Update to do more than move the clock.
 */
#include "Game/Presentation/ZarunGameRenderer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/LevelOverDisplay.h"
#include "Game/Rules/Battle.h"
#include "Game/Rules/GameEvent.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Game/Rules/TileMap.h"
#include "Graphics/ImageManager.h"
#include "Gui/GuiLayout.h"
#include "Util/RandomNumberStream.h"

namespace
{
// Each row is x, y, width and height in screen pixels, and its position is the region's index, so
// rows must keep their order. The map area spans x 254 to 764 and y 27 to 537.
const sFloatRect kScreenRegions[kScreenRegionCount] = {
    {254, 27, 510, 510},   // the map area
    {5, 76, 160, 54},      // the level
    {29, 363, 67, 27},     // turns left
    {148, 363, 67, 27},    // followers
    {202, 70, 44, 25},     // scarab power
    {14, 419, 216, 122},   // the info panels
    {295, 550, 444, 21},   // the tech bar
    {730, 545, 50, 50},    // where scarab zaps start off the map
    {254, 537, 546, 63},   // the tech-bar layer
    {5, 572, 72, 20},
    {769, 495, 30, 44},    // glyph slots 1 (bottom) to 12 (top)
    {769, 451, 30, 44},
    {769, 407, 30, 44},
    {769, 363, 30, 44},
    {769, 319, 30, 44},
    {769, 275, 30, 44},
    {769, 231, 30, 44},
    {769, 187, 30, 44},
    {769, 143, 30, 44},
    {769, 99, 30, 44},
    {769, 55, 30, 44},
    {769, 11, 30, 44},
    {10, 120, 240, 225},   // the left panel, where popups are anchored
};

// A row gives its HUD value's layer both its rectangle and its text. The first number is an index
// into kScreenRegions.
const sHudValueText kHudValueTexts[] = {
    {2, HUD_TURNS_LEFT, "Casablanca22", 0xFFFFD738},
    {3, HUD_FOLLOWERS, "Casablanca22", 0xFFE0FFFF},
    {4, HUD_SCARAB_POWER, "Casablanca18", 0xFFFFFFFF},
    {1, HUD_LEVEL, nullptr, 0xFFFFFFFF},
};

constexpr float kDrawnStepLimit = 1.0f / 60.0f;
constexpr float kStormCycleSeconds = 6.0f;
// Up to this many items are counted one by one; beyond it CountTreasures counts kinds.
constexpr int kMaxTreasuresCounted = 9;

struct sLayerLayout
{
    int layer;
    float depth;
    const sFloatRect* rect;  // null: the whole screen
};

const sFloatRect kWholeScreen{0, 0, 800, 600};
}

// Takes in the cell and a margin of one around it, so the box may reach past the map's edge. On a
// 20 x 20 map an emptied box is {19, 19, -1, -1}, and growing it by (5, 7) gives x 4 to 6 and y 6
// to 8.
void sCellBox::Grow(int x, int y)
{
    minX = std::min(minX, x - 1);
    minY = std::min(minY, y - 1);
    maxX = std::max(maxX, x + 1);
    maxY = std::max(maxY, y + 1);
}

const sFloatRect& GetScreenRegionRect(int index)
{
    return kScreenRegions[index];
}

float TriangleWave(float a)
{
    // For a of zero or more, d falls from 1 to 0 and climbs back over each period, and the cubic
    // below rounds the corners. At pi / 2, d is 0.5 and the result is 0.
    const float d = std::fabs(std::fmod(a / GetPi(), 2.0f) - 1.0f);
    return 2.0f * (3.0f * d * d - 2.0f * d * d * d) - 1.0f;
}

// ---- the layer widget ---------------------------------------------------------------------------

void cRenderProxyWidget::Attach(cZarunGameRenderer* renderer, int layer)
{
    m_renderer = renderer;
    m_layer = layer;
}

int cRenderProxyWidget::Draw()
{
    if (m_renderer != nullptr)
        m_renderer->DrawLayer(m_layer);
    return 0;
}

// ---- life -----------------------------------------------------------------------------------------

IZarunGameRenderer* CreateZarunGameRenderer()
{
    return new cZarunGameRenderer();
}

cZarunGameRenderer::cZarunGameRenderer() = default;

cZarunGameRenderer::~cZarunGameRenderer()
{
    Release();
}

int cZarunGameRenderer::AttachGame(IZarunGame* game)
{
    m_game = game;
    // A null game drops the stream, and ProcessEvents then has no events to read.
    m_events.reset(game != nullptr ? game->NewEventStream() : nullptr);
    return 0;
}

int cZarunGameRenderer::Initialize()
{
    LoadImages();
    m_clock = 0.0f;
    m_levelOver.reset(CreateLevelOverDisplay());
    m_levelOver->Initialize();

    // Filled once here, so a cell's number stays the same from frame to frame. Without a stream
    // all entries are 0.
    IRandomNumberStream* random = GetRandomStream(1);
    for (auto& column : m_random)
        for (int& entry : column)
            entry = random != nullptr ? random->NextInt() : 0;

    for (int layer = 0; layer < kRendererLayerCount; ++layer) {
        m_layers[layer].Attach(this, layer);
        // A default for every layer; the HUD text layers keep it, and the table below overrides it
        // for the others it lists.
        m_layers[layer].SetDepth(25.0f);
    }
    for (const sHudValueText& text : kHudValueTexts) {
        const int layer = HudValueLayer(text.hudValue);
        m_layers[layer].SetRect(&kScreenRegions[text.region]);
        m_layerTexts[layer] = &text;
    }
    // The two zoom depths bracket the map, storm and labels: 0.99999 lies just under the map's
    // 1.0, and 24.000002 just over the labels' 24.0. The HUD and tech bar at 25.0 stay outside the
    // zoom. A layer moved across these bounds changes whether it is zoomed.
    const sLayerLayout layouts[] = {
        {LAYER_TECH_BAR, 25.0f, &kScreenRegions[REGION_TECH_BAR_LAYER]},
        {LAYER_MAP, 1.0f, &kScreenRegions[REGION_MAP]},
        {LAYER_STORM, 8.0f, &kScreenRegions[REGION_MAP]},
        {LAYER_CELL_LABELS, 24.0f, &kScreenRegions[REGION_MAP]},
        {LAYER_HUD, 25.0f, &kWholeScreen},
        {LAYER_BEGIN_ZOOM, 0.99999f, &kWholeScreen},
        {LAYER_END_ZOOM, 24.000002f, &kWholeScreen},
    };
    for (const sLayerLayout& layout : layouts) {
        m_layers[layout.layer].SetRect(layout.rect);
        m_layers[layout.layer].SetDepth(layout.depth);
    }
    // Lets the first Update move the clock although no layer has been drawn yet.
    m_clockStepLimit = 1.0f;
    return 0;
}

int cZarunGameRenderer::Release()
{
    FreeImages();
    // The destructor also ends up here, so the display may already be gone after an earlier call.
    if (m_levelOver != nullptr) {
        m_levelOver->Release();
        m_levelOver.reset();
    }
    return 0;
}

// ---- geometry ---------------------------------------------------------------------------------

const sFloatRect* cZarunGameRenderer::GetScreenRegion(int index)
{
    return &kScreenRegions[index];
}

void cZarunGameRenderer::ScreenToCell(sPoint* cell, const sVector2& point)
{
    const cTileMap* map = Map();
    if (map == nullptr) {
        *cell = {-1, -1};
        return;
    }
    const sFloatRect& region = kScreenRegions[REGION_MAP];
    // Rounding down rather than truncating keeps points left of or above the map at negative
    // cells. With 20 columns, x = 300 gives 1.8 and cell 1, while x = 250 gives -0.16 and cell -1.
    // Nothing is clamped, so the caller must check the range.
    cell->x = static_cast<int>(std::floor((point.x - region.x) / region.width * static_cast<float>(map->GetWidth())));
    cell->y = static_cast<int>(std::floor((point.y - region.y) / region.height * static_cast<float>(map->GetHeight())));
}

void cZarunGameRenderer::GetCellRect(int x, int y, sFloatRect* rect)
{
    const cTileMap* map = Map();
    // Guards the divisions below; the caller then gets an empty rectangle. With 20 columns a cell
    // is 25.5 pixels wide, so column 2 starts at x = 305.
    if (map == nullptr || map->GetWidth() < 1 || map->GetHeight() < 1) {
        *rect = {};
        return;
    }
    const sFloatRect& region = kScreenRegions[REGION_MAP];
    const float width = region.width / static_cast<float>(map->GetWidth());
    const float height = region.height / static_cast<float>(map->GetHeight());
    *rect = {region.x + static_cast<float>(x) * width, region.y + static_cast<float>(y) * height, width, height};
}

// For drawing into the map canvas, whose origin is the map region's corner: column 2 of 20 starts
// at 51 instead of 305.
void cZarunGameRenderer::GetLocalCellRect(int x, int y, sFloatRect* rect)
{
    GetCellRect(x, y, rect);
    rect->x -= kScreenRegions[REGION_MAP].x;
    rect->y -= kScreenRegions[REGION_MAP].y;
}

// ---- HUD values -------------------------------------------------------------------------------

namespace
{
bool IsHudIndex(int index)
{
    return index >= 0 && index < kHudValueCount;
}
}

// Freezes the shown number while the live one goes on changing. Holds nest, so each needs its own
// ReleaseHudValue.
int cZarunGameRenderer::HoldHudValue(int index)
{
    if (!IsHudIndex(index))
        return 1;
    ++m_hudValues[index].holdCount;
    return 0;
}

int cZarunGameRenderer::ReleaseHudValue(int index)
{
    if (!IsHudIndex(index) || m_hudValues[index].holdCount <= 0)
        return 1;
    sHudValue& value = m_hudValues[index];
    // Only the last release catches up with the live value. If a held 10 has a live value of 7 and
    // two additions of -1 made it 8, it now becomes 7.
    if (--value.holdCount == 0)
        value.shown = value.live;
    return 0;
}

int cZarunGameRenderer::AddToHudValue(int index, int delta)
{
    // Without a hold the delta is dropped, since the next update would overwrite it with the live
    // value. The result is 0 either way.
    if (IsHudIndex(index) && m_hudValues[index].holdCount > 0)
        m_hudValues[index].shown += delta;
    return 0;
}

int cZarunGameRenderer::GetHudValue(int index)
{
    return IsHudIndex(index) ? m_hudValues[index].shown : 0;
}

int cZarunGameRenderer::ClearHighlights()
{
    // This clears the hold counts too, so a release still owed for an earlier hold returns 1 and
    // changes nothing. Shown values read 0 until the next Update.
    for (sHudValue& value : m_hudValues)
        value = {};
    for (auto& column : m_revealTimes)
        std::fill(std::begin(column), std::end(column), 0.0f);
    return 0;
}

int cZarunGameRenderer::Reset()
{
    ClearHighlights();
    m_clock = 0.0f;
    return 0;
}

// Needs an attached game: neither the level nor the progress is tested for null.
int cZarunGameRenderer::ReadLiveHudValue(int index) const
{
    const sLevelState& level = *Level();
    const sGameProgress& progress = *m_game->GetProgress();
    switch (index) {
    case HUD_SCARAB_POWER:
        return progress.scarabPower;
    case HUD_LEVEL:
        // Levels are shown from 1, so none completed reads as level 1.
        return progress.levelsCompleted + 1;
    case HUD_FOLLOWERS:
        return level.followers;
    case HUD_TURNS_LEFT:
        return level.turnsLeft;
    case HUD_MINING_LEFT:
        return level.miningLeft;
    default:
        // Any other index reads the barbarians' health, with its fraction cut off.
        return static_cast<int>(m_game->GetBattle()->barbarians.health);
    }
}

void cZarunGameRenderer::UpdateHudValues()
{
    for (int index = 0; index < kHudValueCount; ++index) {
        sHudValue& value = m_hudValues[index];
        value.live = ReadLiveHudValue(index);
        if (value.holdCount == 0)
            value.shown = value.live;
        // Only a changed number asks for a redraw. HUD value 4 maps to layer 10, which is
        // LAYER_TECH_BAR, so a change in it redraws the tech bar.
        if (value.shown != value.lastDrawn) {
            value.lastDrawn = value.shown;
            m_layers[HudValueLayer(index)].Invalidate();
        }
    }
}

// ---- the update -------------------------------------------------------------------------------

const sLevelState* cZarunGameRenderer::Level() const
{
    return m_game != nullptr ? m_game->GetLevelState() : nullptr;
}

const cTileMap* cZarunGameRenderer::Map() const
{
    return m_game != nullptr ? m_game->GetTileMap() : nullptr;
}

int cZarunGameRenderer::Update(float dt)
{
    // The step is zero unless a layer was drawn since the last Update, so animations stand still
    // while nothing is on screen. After a draw, a dt of 0.1 s moves the clock by only 1/60 s.
    m_clock += std::min(dt, m_clockStepLimit);
    m_clockStepLimit = 0.0f;
    if (m_game == nullptr)
        return 0;
    const sLevelState& level = *Level();

    // The earlier phase is kept so that Begin runs once on entering PHASE_LEVEL_OVER, not on every
    // frame in it. The new phase must be stored before ProcessEvents, since ClassifyEvent decides
    // by it.
    const int previousPhase = m_phaseSeen;
    m_phaseSeen = level.phase;
    if (m_phaseSeen == PHASE_LEVEL_OVER && m_levelOver != nullptr) {
        if (previousPhase != PHASE_LEVEL_OVER)
            m_levelOver->Begin();
        m_levelOver->Update(dt);
    }
    UpdateStormFade(m_phaseSeen, dt);
    // Runs from 0 up to 1 every six seconds: a clock of 7.5 s gives 0.25.
    m_cyclePhase = std::fmod(m_clock, kStormCycleSeconds) * (1.0f / kStormCycleSeconds);
    UpdateHudValues();
    UpdatePulse();
    if (!m_firstUpdateDone) {
        m_layers[LAYER_TECH_BAR].Invalidate();
        m_firstUpdateDone = true;
    }
    ProcessEvents();
    m_layers[LAYER_MAP].Invalidate();
    m_turnsLeftSeen = level.turnsLeft;
    return 0;
}

void cZarunGameRenderer::UpdateStormFade(int phase, float dt)
{
    // Exploring sets the fade at once, and the next two phases only move its target. In any other
    // phase the last target stands.
    if (phase == PHASE_EXPLORE) {
        m_stormFadeTarget = 1.0f;
        m_stormFade = 1.0f;
    } else if (phase == PHASE_GATHER_TROOPS) {
        m_stormFadeTarget = 0.3f;
    } else if (phase == PHASE_ASSAULT) {
        m_stormFadeTarget = 0.0f;
    }
    // Each step covers a share dt of the remaining gap, and capping dt at 1 prevents overshoot.
    // From 1.0 towards 0.3, a dt of 0.1 gives 0.93. This uses the real dt, not the limited clock
    // step.
    m_stormFade += (m_stormFadeTarget - m_stormFade) * std::min(dt, 1.0f);
}

void cZarunGameRenderer::UpdatePulse()
{
    const sLevelState& level = *Level();
    m_pulse = 0.0f;
    // Zero until every zarun is found, then a two-second swing between 0.6 and 1.0: clock 0 gives
    // 0.6 and clock 1 gives 1.0.
    if (level.zarunFound == level.zarunTotal) {
        const float a = std::fmod(m_clock, 2.0f) * 0.5f;
        m_pulse = 0.8f - 0.2f * std::cos(2.0f * GetPi() * a);
    }
}

// ---- events and the dirty box -----------------------------------------------------------------

int cZarunGameRenderer::InvalidateCell(int x, int y)
{
    // A call made between updates leaves the box non-empty, which makes the next ProcessEvents
    // compose the whole map rather than these cells.
    m_dirtyBox.Grow(x, y);
    return 0;
}

// Each InvalidateCell adds its own margin, so neighbours one cell away stretch the box to two
// cells from the event.
void cZarunGameRenderer::GrowDirtyBoxAround(int x, int y)
{
    InvalidateCell(x, y);
    for (const sPoint& offset : kNeighbourOffsets)
        InvalidateCell(x + offset.x, y + offset.y);
}

void cZarunGameRenderer::EmptyDirtyBox()
{
    const cTileMap* map = Map();
    // Minimums at the far edge and maximums at -1 let the first Grow set all four sides. Needs a
    // game with a map.
    m_dirtyBox = {map->GetWidth() - 1, map->GetHeight() - 1, -1, -1};
}

int cZarunGameRenderer::CountTreasures() const
{
    const cTileMap::CityItemSet& items = Map()->GetCityItems();
    // Nine items of five kinds count as 9, but twelve items of five kinds count as 5.
    if (static_cast<int>(items.size()) <= kMaxTreasuresCounted)
        return static_cast<int>(items.size());
    std::set<int> kinds;
    for (const sCityItem& item : items)
        kinds.insert(item.kind);
    return static_cast<int>(kinds.size());
}

// Has side effects for BeginLevel, where it resets the storm and recounts the treasures, so each
// event should pass through it once.
int cZarunGameRenderer::ClassifyEvent(const sGameEvent& event)
{
    const sGameEventNames& names = GetGameEventNames();
    const char* name = event.name;
    if (name == names.InvalidMove || name == names.FreeMove || name == names.GrowCity || name == names.MeteorStrike)
        return REDRAW_NONE;
    if (name == names.BeginLevel) {
        m_stormFadeTarget = 1.0f;
        m_stormFade = 1.0f;
        m_treasureCount = CountTreasures();
        return REDRAW_ALL;
    }
    if (name == names.EndLevel || name == names.StartGatherPhase)
        return REDRAW_ALL;
    // Tested before the phase check below, so a cairn's cell is redrawn in any phase.
    if (name == names.RevealCairn)
        return REDRAW_CELLS;
    // Both coordinates at -1 mean an event without a place. The phase is the one this Update saw,
    // not the one when the event was made.
    const bool hasCell = event.x != -1 || event.y != -1;
    return hasCell && m_phaseSeen == PHASE_EXPLORE ? REDRAW_CELLS : REDRAW_NONE;
}

void cZarunGameRenderer::ProcessEvents()
{
    // A box that is not empty was grown from outside. The initial box of -1 to -1 also counts as
    // one cell, so the first pass composes everything.
    int level = m_dirtyBox.IsEmpty() ? -1 : REDRAW_ALL;
    if (m_events != nullptr) {
        // Keeps reading after REDRAW_ALL is reached, because later events must still be taken from
        // the stream and classified.
        while (const sGameEvent* event = m_events->Next()) {
            const int redraw = ClassifyEvent(*event);
            if (redraw == REDRAW_CELLS)
                GrowDirtyBoxAround(event->x, event->y);
            level = std::max(level, redraw);
        }
    }
    // The glow image is renewed only with the whole map, not on a redraw of single cells.
    if (level == REDRAW_CELLS) {
        ComposeCells(m_dirtyBox.minX, m_dirtyBox.minY, m_dirtyBox.maxX, m_dirtyBox.maxY, m_composedMapCanvas);
    } else if (level == REDRAW_ALL) {
        ComposeAll();
        ComposeGlow();
    }
    EmptyDirtyBox();
}

// ---- layers -----------------------------------------------------------------------------------

ILevelOverDisplay* cZarunGameRenderer::GetLevelOverDisplay()
{
    // Null before Initialize and after Release; the renderer keeps ownership.
    return m_levelOver.get();
}

int cZarunGameRenderer::ShowLayers()
{
    for (cRenderProxyWidget& layer : m_layers)
        ShowGuiElement(&layer);
    return 0;
}

int cZarunGameRenderer::HideLayers()
{
    for (cRenderProxyWidget& layer : m_layers)
        HideGuiElement(&layer);
    return 0;
}

int cZarunGameRenderer::DrawLayer(int layer)
{
    m_clockStepLimit = kDrawnStepLimit;
    // The text entry is tested as well because the tech bar's layer 10 lies in the HUD value
    // range. A row for HUD value 4 would draw its text in place of the tech bar.
    if (layer >= LAYER_HUD_VALUE_FIRST && m_layerTexts[layer] != nullptr) {
        DrawHudValueText(*m_layerTexts[layer]);
        return 0;
    }
    if (m_game == nullptr)
        return 0;
    // The canvas is changed on a pushed copy of the state, so every case must break and reach the
    // pop; a return inside the switch would leave the stack unbalanced.
    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    Graphics2d::sDrawState& state = Graphics2d::GetDrawState();
    switch (layer) {
    case LAYER_MAP:
        state.canvas = m_mapCanvas;
        DrawMapLayer();
        break;
    case LAYER_STORM:
        state.canvas = m_mapCanvas;
        DrawStormLayer(false);
        break;
    case LAYER_CELL_LABELS:
        state.canvas = m_mapCanvas;
        if (m_phaseSeen <= PHASE_OBELISK_BATTLE)
            DrawCellLabels();
        break;
    case LAYER_HUD:
        DrawHud();
        break;
    case LAYER_BEGIN_ZOOM:
        BeginZoom();
        break;
    case LAYER_END_ZOOM:
        EndZoom();
        break;
    case LAYER_TECH_BAR:
        DrawTechBar();
        break;
    default:
        break;
    }
    Graphics2d::PopDrawState();
    return 0;
}

int cZarunGameRenderer::DrawMap(Graphics2d::ICanvas* canvas, int flag)
{
    if (m_game == nullptr)
        return 0;
    const int phaseSeen = m_phaseSeen;
    // Flag 0 composes as if the level had ended, and the real phase is put back before returning.
    // Flag 1 keeps the real phase and adds the storm in its 2D form.
    if (flag == 0)
        m_phaseSeen = PHASE_LEVEL_END;
    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    Graphics2d::GetDrawState().canvas = canvas;
    const cTileMap& map = *Map();
    // The range goes one cell past the map on every side.
    ComposeCells(-1, -1, map.GetWidth(), map.GetHeight(), canvas);
    DrawCities();
    if (flag == 1)
        DrawStormLayer(true);
    DrawCellLabels();
    Graphics2d::PopDrawState();
    m_phaseSeen = phaseSeen;
    return 0;
}
