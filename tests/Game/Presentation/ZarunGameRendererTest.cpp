// The map renderer's layout, geometry, HUD values and updates, and what its composition draws.

#include "RendererFixture.h"

#include <cmath>

#include "Game/Presentation/LevelOverDisplay.h"
#include "Game/Rules/GameEvent.h"

namespace
{
// Pixels lie row by row without padding, so the index is y times the width plus x. The point has
// to lie inside the image, as nothing checks it.
std::uint32_t PixelOf(Image* image, int x, int y)
{
    return image->GetPixels()[y * image->getWidth() + x];
}

TEST_F(RendererTest, ScreenRegionsAreTheFixedTable)
{
    struct sCase
    {
        int index;
        sFloatRect rect;
    };
    const sCase cases[] = {
        {0, {254, 27, 510, 510}}, {1, {5, 76, 160, 54}},    {2, {29, 363, 67, 27}},   {3, {148, 363, 67, 27}},
        {4, {202, 70, 44, 25}},   {5, {14, 419, 216, 122}}, {6, {295, 550, 444, 21}}, {7, {730, 545, 50, 50}},
        {8, {254, 537, 546, 63}}, {9, {5, 572, 72, 20}},    {10, {769, 495, 30, 44}}, {21, {769, 11, 30, 44}},
        {22, {10, 120, 240, 225}},
    };
    // Regions 10 and 21 are fixed by the table, the ones between them by their spacing below.
    for (const sCase& c : cases)
        EXPECT_EQ(*renderer.GetScreenRegion(c.index), c.rect) << c.index;
    // Slots 10 to 21 form a column that goes up the screen in steps of 44: from 495 down to 11 is
    // 484, or 11 steps. The loop stops at 20 because it looks one slot ahead.
    for (int slot = 10; slot < 21; ++slot)
        EXPECT_FLOAT_EQ(renderer.GetScreenRegion(slot)->y - renderer.GetScreenRegion(slot + 1)->y, 44.0f) << slot;
}

TEST_F(RendererTest, ScreenPointsMapToCellsAndBack)
{
    struct sCase
    {
        sVector2 point;
        sPoint cell;
    };
    // The cell is rounded down, not towards zero: x = 253.5 is half a pixel left of the map and
    // gives -1, where truncation would give 0. Nothing is clamped either, so (764, 537), just past
    // the last cell, gives (10, 10) and callers have to check the range themselves.
    const sCase cases[] = {
        {{254.0f, 27.0f}, {0, 0}},     {{253.5f, 100.0f}, {-1, 1}},  {{300.0f, 26.9f}, {0, -1}},
        {{763.9f, 536.9f}, {9, 9}},    {{764.0f, 537.0f}, {10, 10}}, {{305.0f, 78.0f}, {1, 1}},
    };
    for (const sCase& c : cases) {
        sPoint cell;
        renderer.ScreenToCell(&cell, c.point);
        EXPECT_EQ(cell, c.cell) << c.point.x << ", " << c.point.y;
    }
    sFloatRect rect;
    renderer.GetCellRect(2, 3, &rect);
    EXPECT_EQ(rect, (sFloatRect{kMapX + 2 * kCell, kMapY + 3 * kCell, kCell, kCell}));
    // Cells outside the map get a rectangle as well, continued on the same grid.
    renderer.GetCellRect(-1, 10, &rect);
    EXPECT_EQ(rect, (sFloatRect{kMapX - kCell, kMapY + 10 * kCell, kCell, kCell}));
}

TEST_F(RendererTest, HeldHudValuesKeepTheirShownValueUntilTheLastRelease)
{
    Level().followers = 10;
    renderer.Update(0.01f);
    EXPECT_EQ(renderer.GetHudValue(HUD_FOLLOWERS), 10);

    // Adding works on held values alone. Releasing a value that is not held returns 1 and leaves
    // the count at zero instead of going below it.
    EXPECT_EQ(renderer.AddToHudValue(HUD_FOLLOWERS, 5), 0);  // not held: nothing
    EXPECT_EQ(renderer.GetHudValue(HUD_FOLLOWERS), 10);
    EXPECT_EQ(renderer.ReleaseHudValue(HUD_FOLLOWERS), 1);
    EXPECT_EQ(renderer.GetHudRecord(HUD_FOLLOWERS).holdCount, 0);

    // Holds are counted, so two users can hold the same value at once. The live value goes to 30
    // meanwhile, while the shown one stays at 10 and moves only through AddToHudValue.
    renderer.HoldHudValue(HUD_FOLLOWERS);
    renderer.HoldHudValue(HUD_FOLLOWERS);
    Level().followers = 30;
    renderer.Update(0.01f);
    EXPECT_EQ(renderer.GetHudValue(HUD_FOLLOWERS), 10);
    renderer.AddToHudValue(HUD_FOLLOWERS, 7);
    EXPECT_EQ(renderer.GetHudValue(HUD_FOLLOWERS), 17);
    EXPECT_EQ(renderer.ReleaseHudValue(HUD_FOLLOWERS), 0);
    EXPECT_EQ(renderer.GetHudValue(HUD_FOLLOWERS), 17);  // still held once
    // The last release drops the 17 built up by hand and shows the live 30 without waiting for an
    // update.
    EXPECT_EQ(renderer.ReleaseHudValue(HUD_FOLLOWERS), 0);
    EXPECT_EQ(renderer.GetHudValue(HUD_FOLLOWERS), 30);  // the live value at once
}

TEST_F(RendererTest, HudValuesFollowTheGameAndRedrawOnlyTheirLayerWhenTheyChange)
{
    game->GetProgress()->scarabPower = 7;
    game->GetProgress()->levelsCompleted = 2;
    Level().followers = 30;
    Level().turnsLeft = 12;
    Level().miningLeft = 400;
    game->GetBattle()->barbarians.health = 55.7f;
    renderer.Update(0.01f);
    // The level shown is one more than the levels completed, so 2 gives 3, and the health loses
    // its fraction, so 55.7 gives 55.
    const int expected[kHudValueCount] = {7, 3, 30, 12, 400, 55};
    for (int index = 0; index < kHudValueCount; ++index) {
        EXPECT_EQ(renderer.GetHudValue(index), expected[index]) << index;
        EXPECT_EQ(renderer.GetHudRecord(index).lastDrawn, expected[index]) << index;
    }

    // The first update has marked the layers dirty; without clearing them the check below could
    // not tell which layer the change touched.
    for (int layer = LAYER_HUD_VALUE_FIRST; layer < kRendererLayerCount; ++layer)
        renderer.GetLayerWidget(layer).ClearDirty();
    Level().followers = 31;
    renderer.Update(0.01f);
    EXPECT_TRUE(renderer.GetLayerWidget(HudValueLayer(HUD_FOLLOWERS)).IsDirty());
    EXPECT_FALSE(renderer.GetLayerWidget(HudValueLayer(HUD_TURNS_LEFT)).IsDirty());

    renderer.Reset();
    EXPECT_EQ(renderer.GetHudRecord(HUD_FOLLOWERS).shown, 0);
    EXPECT_EQ(renderer.GetHudRecord(HUD_FOLLOWERS).live, 0);
    EXPECT_FLOAT_EQ(renderer.GetClock(), 0.0f);
}

TEST_F(RendererTest, EventsAreClassifiedByNameAndPhase)
{
    struct sCase
    {
        const char* name;
        int x;
        int y;
        int phase;
        int level;
    };
    // Whether an event redraws cells depends on its name, its cell and the phase. RevealTile does
    // so while exploring but not while gathering, whereas RevealCairn still does then. A y of -1
    // does not rule out a cell redraw, as BuildRoad shows, but EndTurn with both at -1 redraws
    // nothing. The level events redraw everything without needing a cell.
    const sCase cases[] = {
        {"InvalidMove", 5, 5, PHASE_EXPLORE, REDRAW_NONE},       {"FreeMove", 5, 5, PHASE_EXPLORE, REDRAW_NONE},
        {"GrowCity", 5, 5, PHASE_EXPLORE, REDRAW_NONE},          {"MeteorStrike", 5, 5, PHASE_EXPLORE, REDRAW_NONE},
        {"RevealTile", 5, 5, PHASE_EXPLORE, REDRAW_CELLS},       {"RevealTile", 5, 5, PHASE_GATHER_TROOPS, REDRAW_NONE},
        {"BuildRoad", 0, -1, PHASE_EXPLORE, REDRAW_CELLS},       {"EndTurn", -1, -1, PHASE_EXPLORE, REDRAW_NONE},
        {"RevealCairn", 3, 0, PHASE_GATHER_TROOPS, REDRAW_CELLS}, {"EndLevel", -1, -1, PHASE_ASSAULT, REDRAW_ALL},
        {"StartGatherPhase", -1, -1, PHASE_NEXT_HORDE, REDRAW_ALL}, {"BeginLevel", -1, -1, PHASE_LEVEL_START, REDRAW_ALL},
    };
    for (const sCase& c : cases) {
        // The phase is set and an update run before the event is classified, so each case is
        // judged in its own phase.
        SetPhase(c.phase);
        renderer.Update(0.01f);
        EXPECT_EQ(renderer.ClassifyEvent({InternName(c.name), c.x, c.y, 0, 0}), c.level) << c.name << " " << c.phase;
    }
}

TEST_F(RendererTest, BeginLevelCountsTreasuresAndBringsTheStormBack)
{
    Map().PlaceLandmark(2, 2, LANDMARK_CITY);
    // Four items of three kinds; the sword comes twice and counts twice while the number is small.
    for (int kind : {ITEM_SWORD, ITEM_GEM, ITEM_SWORD, ITEM_SPEAR})
        Map().AddCityItem(2, 2, kind);
    SetPhase(PHASE_ASSAULT);
    renderer.Update(1.0f);
    EXPECT_LT(renderer.GetStormFade(), 1.0f);
    // Classifying this event has side effects: it counts the treasures anew and sets the storm's
    // fade and its target to 1, although the phase is still the assault.
    renderer.ClassifyEvent({GetGameEventNames().BeginLevel, -1, -1, 1, 1});
    EXPECT_EQ(renderer.GetTreasureCount(), 4);
    EXPECT_FLOAT_EQ(renderer.GetStormFade(), 1.0f);
    EXPECT_FLOAT_EQ(renderer.GetStormFadeTarget(), 1.0f);

    // Brings the city to twelve items. Counting items would give 12, counting kinds gives 4.
    for (int i = 0; i < 8; ++i)  // ten items of three kinds: the kinds count
        Map().AddCityItem(2, 2, i % 2 == 0 ? ITEM_HAMMER : ITEM_GEM);
    renderer.ClassifyEvent({GetGameEventNames().BeginLevel, -1, -1, 1, 1});
    EXPECT_EQ(renderer.GetTreasureCount(), 4);  // sword, spear, hammer, gem
}

TEST_F(RendererTest, TheStormFadesWithThePhases)
{
    SetPhase(PHASE_EXPLORE);
    renderer.Update(0.1f);
    EXPECT_FLOAT_EQ(renderer.GetStormFade(), 1.0f);
    SetPhase(PHASE_GATHER_TROOPS);
    // Each update moves the fade by the distance to its target times the seconds passed: from 1.0
    // towards 0.3 in half a second gives 0.65.
    renderer.Update(0.5f);
    EXPECT_FLOAT_EQ(renderer.GetStormFadeTarget(), 0.3f);
    EXPECT_FLOAT_EQ(renderer.GetStormFade(), 1.0f + (0.3f - 1.0f) * 0.5f);
    SetPhase(PHASE_ASSAULT);
    // Without the cap a step of 2 would overshoot: 0.65 - 0.65 x 2 = -0.65.
    renderer.Update(2.0f);  // steps are capped at one second: straight to the target
    EXPECT_FLOAT_EQ(renderer.GetStormFade(), 0.0f);
    SetPhase(PHASE_BATTLE);
    renderer.Update(0.5f);
    EXPECT_FLOAT_EQ(renderer.GetStormFadeTarget(), 0.0f);
}

TEST_F(RendererTest, TheClockRunsOnlyWhileTheLayersAreDrawn)
{
    renderer.Initialize();
    // The tests that need a known clock use this first update to set it.
    renderer.Update(0.5f);  // the first update after Initialize may take up to a second
    EXPECT_FLOAT_EQ(renderer.GetClock(), 0.5f);
    // Nothing was drawn since the last update, so this half second does not count.
    renderer.Update(0.5f);
    EXPECT_FLOAT_EQ(renderer.GetClock(), 0.5f);
    cRecordingCanvas canvas;
    // Drawing a single layer is enough to let the clock go on, but the next step is then limited
    // to a sixtieth of a second, however long the frame was.
    renderer.GetLayerWidget(LAYER_HUD).Draw();
    renderer.Update(0.5f);
    EXPECT_FLOAT_EQ(renderer.GetClock(), 0.5f + 1.0f / 60.0f);
    // The cycle takes six seconds, so the phase is the clock divided by 6.
    EXPECT_NEAR(renderer.GetCyclePhase(), (0.5f + 1.0f / 60.0f) / 6.0f, 1e-6f);
}

TEST_F(RendererTest, ThePulseBeatsOnceAllZarunLandIsFound)
{
    Level().zarunTotal = 4;
    // One tile short of the total, so the pulse stays at zero whatever the clock says.
    Level().zarunFound = 3;
    renderer.Initialize();
    renderer.Update(0.5f);
    EXPECT_FLOAT_EQ(renderer.GetPulse(), 0.0f);
    Level().zarunFound = 4;
    // An update of no length takes in the new count and leaves the clock at 0.5. The cosine of a
    // quarter turn is 0, so the pulse stands at 0.8, the middle of its range from 0.6 to 1.0.
    renderer.Update(0.0f);
    // The clock at 0.5 s is a quarter of the 2-second beat.
    EXPECT_NEAR(renderer.GetPulse(), 0.8f - 0.2f * std::cos(2.0f * GetPi() * 0.25f), 1e-6f);
}

TEST_F(RendererTest, LayersTakeTheirDepthsAndRectanglesAtInitialize)
{
    renderer.Initialize();
    struct sCase
    {
        int layer;
        float depth;
        sFloatRect rect;
    };
    const sFloatRect screen{0, 0, 800, 600};
    // Several layers share depth 25, while layers 4 and 5 differ from layers 0 and 2 by a hair.
    // Layer 11 has an empty rectangle after Initialize.
    const sCase cases[] = {
        {0, 1.0f, *renderer.GetScreenRegion(0)},  {1, 8.0f, *renderer.GetScreenRegion(0)},
        {2, 24.0f, *renderer.GetScreenRegion(0)}, {3, 25.0f, screen},
        {4, 0.99999f, screen},                    {5, 24.000002f, screen},
        {6, 25.0f, *renderer.GetScreenRegion(4)}, {7, 25.0f, *renderer.GetScreenRegion(1)},
        {8, 25.0f, *renderer.GetScreenRegion(3)}, {9, 25.0f, *renderer.GetScreenRegion(2)},
        {10, 25.0f, *renderer.GetScreenRegion(8)}, {11, 25.0f, sFloatRect{}},
    };
    for (const sCase& c : cases) {
        cRenderProxyWidget& widget = renderer.GetLayerWidget(c.layer);
        sFloatRect rect;
        EXPECT_FLOAT_EQ(widget.GetDepth(), c.depth) << c.layer;
        EXPECT_EQ(*widget.GetRect(&rect), c.rect) << c.layer;
    }
    renderer.ShowLayers();
    EXPECT_TRUE(IsGuiElementShown(&renderer.GetLayerWidget(LAYER_MAP)));
    renderer.HideLayers();
    // Hiding puts the widgets on a removal list; they count as shown until the list is worked off.
    FlushGuiRemovals();
    EXPECT_FALSE(IsGuiElementShown(&renderer.GetLayerWidget(LAYER_MAP)));
}

TEST_F(RendererTest, TheLevelOverDisplayBeginsOnceWhenPhaseEightIsFirstSeen)
{
    renderer.Initialize();
    auto* display = static_cast<cLevelOverDisplay*>(renderer.GetLevelOverDisplay());
    SetPhase(PHASE_LEVEL_END);
    // The phase before must not start the slide, or the panel would be too far along in the check
    // below.
    renderer.Update(0.5f);
    EXPECT_EQ(display->GetPanelY(), 0.0f);  // not begun
    SetPhase(PHASE_LEVEL_OVER);
    // Both half seconds count in full for the display, even though no layer is drawn and the
    // renderer's own clock stands still.
    renderer.Update(0.5f);
    renderer.Update(0.5f);
    // One second into the two-second slide: halfway along the smoothstep.
    EXPECT_FLOAT_EQ(display->GetPanelY(), 1000.0f + (333.0f - 1000.0f) * 0.5f);
}

// ---- recomposition --------------------------------------------------------------------------

class RecomposeTest : public RendererTest
{
protected:
    RecomposeTest()
    {
        // Added before Initialize, so that the renderer finds the images there.
        desert = AddImage("desert", 512, 512, kOld);
        AddImage("camps00", 1, 1, 0);  // the empty camp over every uncovered tile: nothing to see
        renderer.Initialize();
        SetPhase(PHASE_EXPLORE);
        renderer.Update(0.01f);  // the first update recomposes everything
        // The composed map still holds the old colour. From here on the desert image differs from
        // it, so each pixel that turns to the new colour has been composed again, and the rest has
        // not.
        Fill(desert, kNew);
    }

    // Whether the composed map took the new background at the map-local point.
    bool Recomposed(int x, int y) { return PixelOf(renderer.GetComposedMap(), x, y) == kNew; }

    static constexpr std::uint32_t kOld = 0xFF0000AAu;
    static constexpr std::uint32_t kNew = 0xFF00BB00u;
    Image* desert = nullptr;
};

TEST_F(RecomposeTest, AnEventWithACellDuringExplorationRedrawsOnlyItsNeighbourhood)
{
    EXPECT_FALSE(Recomposed(280, 280));
    // The event is only queued here; the update after it reads it and does the redrawing.
    game->RaiseEvent(GetGameEventNames().RevealTile, 5, 5, 0, 0);
    renderer.Update(0.01f);
    // The cell and its neighbours whole, the ring around them to their centres: from the centre of cell
    // (3, 3) to the centre of cell (7, 7).
    EXPECT_TRUE(Recomposed(178, 178));
    // Cell 7 starts at 357 and its centre is at 382.5. The redrawn square runs from 178 up to but
    // not including 382, which is 204 pixels or four cells.
    EXPECT_TRUE(Recomposed(381, 381));
    EXPECT_FALSE(Recomposed(177, 280));
    EXPECT_FALSE(Recomposed(382, 280));
    EXPECT_FALSE(Recomposed(280, 382));
    // An empty box has its minimum above its maximum, so the first cell added sets all four sides.
    // It has to be empty again after the redraw, or the next one would cover these cells too.
    EXPECT_EQ(renderer.GetDirtyBox().minX, 9);
    EXPECT_EQ(renderer.GetDirtyBox().maxX, -1);
    EXPECT_TRUE(renderer.GetDirtyBox().IsEmpty());
}

TEST_F(RecomposeTest, TheSameEventInAnotherPhaseRedrawsNothing)
{
    // The phase alone makes the difference: the event and its cell are the same as in the test
    // before.
    SetPhase(PHASE_GATHER_TROOPS);
    game->RaiseEvent(GetGameEventNames().RevealTile, 5, 5, 0, 0);
    renderer.Update(0.01f);
    EXPECT_FALSE(Recomposed(280, 280));
}

TEST_F(RecomposeTest, LevelEventsAndInvalidatedCellsRecomposeEverything)
{
    // Outside exploration there is no partial redraw, so a single invalidated corner cell brings
    // the whole map.
    SetPhase(PHASE_GATHER_TROOPS);
    for (const char* name : {"BeginLevel", "EndLevel", "StartGatherPhase", "InvalidateCell"}) {
        // Puts the old colour back over the whole map, so that a name cannot pass on what the name
        // before it redrew.
        Fill(desert, kOld);
        renderer.InvalidateCell(0, 0);
        renderer.Update(0.01f);
        Fill(desert, kNew);
        // The last name is no event but stands for the direct call.
        if (std::string(name) == "InvalidateCell")
            renderer.InvalidateCell(9, 9);
        else
            game->RaiseEvent(InternName(name), -1, -1, 0, 0);
        renderer.Update(0.01f);
        // Two opposite corners show that the redraw reached across the map.
        EXPECT_TRUE(Recomposed(0, 0)) << name;
        EXPECT_TRUE(Recomposed(509, 509)) << name;
    }
}

TEST_F(RendererTest, InvalidatedCellsGrowTheDirtyBoxByTheirNeighbours)
{
    // The first update recomposes everything and leaves the box empty.
    renderer.Update(0.01f);
    // Cell (3, 4) with its neighbours spans 2 to 4 across and 3 to 5 down.
    renderer.InvalidateCell(3, 4);
    EXPECT_EQ(renderer.GetDirtyBox().minX, 2);
    EXPECT_EQ(renderer.GetDirtyBox().minY, 3);
    EXPECT_EQ(renderer.GetDirtyBox().maxX, 4);
    EXPECT_EQ(renderer.GetDirtyBox().maxY, 5);
    // Adds 6 to 8 across and 0 to 2 down. The box becomes the smallest one around both, so it also
    // takes in cells between them that nobody invalidated.
    renderer.InvalidateCell(7, 1);
    EXPECT_EQ(renderer.GetDirtyBox().minY, 0);
    EXPECT_EQ(renderer.GetDirtyBox().maxX, 8);
}

// ---- what the map is composed of --------------------------------------------------------------

class CompositionTest : public RendererTest
{
protected:
    CompositionTest()
    {
        // Each image is exactly one cell in size, so an image centred in a cell starts at the
        // cell's corner.
        for (const char* name : {"desert", "tile_field1", "tile_field2", "tile_mountain_E", "tile_mountain_SW",
                                 "tile_zarun_SEW", "tile_road_NS", "camps03", "forest", "village", "hint",
                                 "tile_city_00", "tile_city_01", "tile_city_02", "tile_city_10"})
            AddImage(name, 51, 51);
        renderer.Initialize();
    }

    Image* ImageOf(const char* name) { return resources.images[InternName(name)]; }

    // Where the image was drawn, in map-local pixels.
    std::vector<sVector2> PlacesOf(const cRecordingCanvas& canvas, const char* name)
    {
        std::vector<sVector2> places;
        for (const cRecordingCanvas::sCall& call : DrawsOf(canvas, ImageOf(name)))
            places.push_back({call.x, call.y});
        return places;
    }
    // Compares the coordinates exactly, so the expected place has to be computed the way CentredIn
    // does it.
    static bool Has(const std::vector<sVector2>& places, sVector2 place)
    {
        for (const sVector2& p : places)
            if (p.x == place.x && p.y == place.y)
                return true;
        return false;
    }
};

TEST_F(CompositionTest, GroundImagesFollowTheTileAndItsNeighbours)
{
    // The two cities are two cells apart, so their blocks of nine share a column: (6, 5) counts
    // both, (4, 5) only the first.
    Map().PlaceLandmark(5, 5, LANDMARK_CITY);
    Map().PlaceLandmark(7, 5, LANDMARK_CITY);
    Map().PlaceLandmark(8, 8, LANDMARK_VILLAGE);
    Tile(1, 1).type = TILE_MOUNTAIN;
    Tile(2, 1).type = TILE_MOUNTAIN;
    // A corner tile without mountains beside it: the map's west and south edges count as mountain
    // and give SW.
    Tile(0, 9).type = TILE_MOUNTAIN;
    // The two image families name opposite things. A mountain names the sides where mountains go
    // on, so (1, 1) is E; zarun land names the sides where it ends, so with its like to the north
    // (3, 8) is SEW.
    Tile(3, 8).type = TILE_ZARUN;
    Tile(3, 7).type = TILE_ZARUN;
    // Derives the neighbour data from types and landmarks, so it has to come after they are all
    // placed.
    Map().UpdateNeighbourInfo();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            Reveal(x, y);
    SetPhase(PHASE_EXPLORE);
    renderer.Update(0.01f);

    cRecordingCanvas canvas;
    renderer.DrawMap(&canvas, 1);
    const auto at = [](int x, int y) { return CentredIn(x, y, 51, 51); };
    EXPECT_TRUE(Has(PlacesOf(canvas, "tile_field1"), at(4, 5)));  // one city in its block
    EXPECT_TRUE(Has(PlacesOf(canvas, "tile_field2"), at(6, 5)));  // between two cities
    EXPECT_TRUE(Has(PlacesOf(canvas, "tile_field1"), at(8, 8)));  // a village
    EXPECT_TRUE(Has(PlacesOf(canvas, "village"), at(8, 8)));
    EXPECT_TRUE(Has(PlacesOf(canvas, "tile_mountain_E"), at(1, 1)));
    EXPECT_TRUE(Has(PlacesOf(canvas, "tile_mountain_SW"), at(0, 9)));  // no mountain beside it: the edges
    EXPECT_TRUE(Has(PlacesOf(canvas, "tile_zarun_SEW"), at(3, 8)));    // zarun land to the north
    // No city, village or special type near (2, 2), so it keeps the bare desert.
    EXPECT_FALSE(Has(PlacesOf(canvas, "tile_field1"), at(2, 2)));
    // Desert ground first, then the rest, then the background is never drawn again.
    EXPECT_EQ(canvas.calls.front().image, ImageOf("desert"));
}

TEST_F(CompositionTest, HiddenTilesAreLeftOutWhileExploringAndDrawnInThePictures)
{
    Map().PlaceLandmark(2, 2, LANDMARK_CITY);
    Map().PlaceLandmark(6, 6, LANDMARK_CITY);
    Map().UpdateNeighbourInfo();
    // Only this one cell is uncovered, so the hidden neighbours in the city's own block are left
    // out as well and one field remains.
    Reveal(2, 2);
    Tile(2, 2).value = 5.0f;
    SetPhase(PHASE_EXPLORE);
    renderer.Update(0.01f);

    cRecordingCanvas exploring;
    renderer.DrawMap(&exploring, 1);
    EXPECT_EQ(PlacesOf(exploring, "tile_city_01").size(), 1u);  // the hidden city is not drawn
    EXPECT_EQ(PlacesOf(exploring, "tile_field1").size(), 1u);

    cRecordingCanvas picture;
    // With 0 as the second argument the hidden tiles are drawn too, although the phase is still
    // exploration. The blocks of (2, 2) and (6, 6) do not touch, so the fields number 2 x 9 = 18.
    renderer.DrawMap(&picture, 0);  // as in phase 7: every tile
    EXPECT_EQ(PlacesOf(picture, "tile_city_01").size(), 1u);
    EXPECT_EQ(PlacesOf(picture, "tile_city_00").size(), 1u);  // empty, and the assault has begun
    EXPECT_EQ(PlacesOf(picture, "tile_field1").size(), 18u);  // the two cities' blocks
}

TEST_F(CompositionTest, CityPicturesGrowWithThePopulation)
{
    Map().PlaceLandmark(4, 4, LANDMARK_CITY);
    Reveal(4, 4);
    game->GetProgress()->gameType = GAME_TYPE_NORMAL;  // ten people a class
    struct sCase
    {
        float population;
        int phase;
        bool battleCity;
        const char* image;
    };
    // The class is the population divided by ten, without its fraction: 25 gives 2. It stops at
    // 10, so 150 does not give 15, and an inhabited city gets at least 1. Below one person the
    // city looks empty from the assault on, unless it is the city being fought over.
    const sCase cases[] = {
        {25.0f, PHASE_EXPLORE, false, "tile_city_02"},       {150.0f, PHASE_EXPLORE, false, "tile_city_10"},
        {1.0f, PHASE_EXPLORE, false, "tile_city_01"},        {0.5f, PHASE_GATHER_TROOPS, false, "tile_city_01"},
        {0.5f, PHASE_ASSAULT, false, "tile_city_00"},        {0.5f, PHASE_BATTLE, true, "tile_city_01"},
    };
    for (const sCase& c : cases) {
        Tile(4, 4).value = c.population;
        // A position of -1 lies on no tile, so no city is the battle's.
        game->GetBattle()->tileX = c.battleCity ? 4 : -1;
        game->GetBattle()->tileY = c.battleCity ? 4 : -1;
        SetPhase(c.phase);
        renderer.Update(0.01f);
        cRecordingCanvas canvas;
        renderer.DrawMap(&canvas, 1);
        EXPECT_EQ(PlacesOf(canvas, c.image).size(), 1u) << c.population << " " << c.phase;
    }
}

TEST_F(CompositionTest, RoadsCampsForestsAndCellNumbers)
{
    Tile(3, 3).flags |= TILE_ROAD | TILE_REVEALED;
    // Each side has its own bit in the mask, and the set sides together choose the image.
    Tile(3, 3).roadMask = 3;  // north and south
    Tile(6, 2).flags |= TILE_REVEALED | TILE_FOREST;
    Tile(1, 6).flags |= TILE_REVEALED;
    Tile(1, 6).value = 3.0f;
    Map().PlaceLandmark(8, 1, LANDMARK_MINE);
    // The mine lies on a mountain tile; its number is drawn all the same.
    Tile(8, 1).type = TILE_MOUNTAIN;
    Tile(8, 1).flags |= TILE_REVEALED;
    Tile(8, 1).value = 12.0f;
    SetPhase(PHASE_EXPLORE);
    renderer.Update(0.01f);

    cRecordingCanvas canvas;
    renderer.DrawMap(&canvas, 1);
    EXPECT_TRUE(Has(PlacesOf(canvas, "tile_road_NS"), CentredIn(3, 3, 51, 51)));
    EXPECT_TRUE(Has(PlacesOf(canvas, "forest"), CentredIn(6, 2, 51, 51)));
    EXPECT_TRUE(Has(PlacesOf(canvas, "camps03"), CentredIn(1, 6, 51, 51)));
    const std::vector<std::string> texts = Texts(canvas);
    ASSERT_FALSE(texts.empty());
    // The number is the last text, and the checks below also take it as the last call of all:
    // numbers go on top of the images.
    EXPECT_EQ(texts.back(), "12");
    // Right-aligned at the mine cell's right edge, a quarter down.
    const cRecordingCanvas::sCall& number = canvas.calls.back();
    // The cell's right edge is at 459 and the text of two characters is 20 wide, so it starts at
    // 439.
    EXPECT_FLOAT_EQ(number.x, 9 * kCell - 20.0f);
    EXPECT_FLOAT_EQ(number.y, kCell + kCell * 0.25f - 6.0f);
}

TEST_F(CompositionTest, HintMarksShowOnHiddenTilesWhileExploring)
{
    Tile(2, 2).flags |= TILE_HINT;
    // Revealed, so its mark is gone. The known tile at (6, 6) still counts as hidden and keeps its
    // mark.
    Tile(4, 4).flags |= TILE_HINT | TILE_REVEALED;
    Tile(6, 6).flags |= TILE_HINT | TILE_KNOWN;
    SetPhase(PHASE_EXPLORE);
    renderer.Update(0.01f);
    cRecordingCanvas exploring;
    renderer.DrawMap(&exploring, 1);
    const std::vector<sVector2> marks = PlacesOf(exploring, "hint");
    EXPECT_EQ(marks.size(), 2u);
    EXPECT_TRUE(Has(marks, CentredIn(2, 2, 51, 51)));
    EXPECT_TRUE(Has(marks, CentredIn(6, 6, 51, 51)));

    SetPhase(PHASE_GATHER_TROOPS);
    // The tiles are unchanged; leaving the exploration phase is enough to take all the marks away.
    renderer.Update(0.01f);
    cRecordingCanvas later;
    renderer.DrawMap(&later, 1);
    EXPECT_TRUE(PlacesOf(later, "hint").empty());
}

// ---- the 2D storm -------------------------------------------------------------------------------

TEST_F(RendererTest, TheTwoDimensionalStormCoversHiddenCellsAndReachesIntoUncoveredOnes)
{
    AddImage("storm", 512, 512);
    renderer.Initialize();
    Reveal(5, 5);
    Reveal(0, 3);
    // Known is not revealed: this cell still has its storm, but a thinner one with an alpha of
    // 0.7.
    Tile(7, 7).flags |= TILE_KNOWN;
    SetPhase(PHASE_EXPLORE);
    renderer.Update(0.01f);

    Image* storm = nullptr;
    cRecordingCanvas canvas;
    renderer.DrawMap(&canvas, 1);
    // The renderer builds this image itself from the storm image, so it can be found only by its
    // name among the recorded calls.
    for (const cRecordingCanvas::sCall& call : canvas.calls)
        if (call.image != nullptr && call.image->GetName() == "Doubled Storm")
            storm = call.image;
    ASSERT_NE(storm, nullptr);
    // Twice the height of the source, while each draw takes a window of 512 rows from it.
    EXPECT_EQ(storm->getHeight(), 1024);
    const std::vector<cRecordingCanvas::sCall> draws = DrawsOf(canvas, storm);
    // 98 hidden cells; soft bands from the left and above: three into (5, 5), one into (0, 3) at the edge.
    EXPECT_EQ(draws.size(), 98u + 3u + 1u);

    const auto cellClip = [](int x, int y) {
        return sRect{static_cast<int>(x * kCell), static_cast<int>(y * kCell), 51, 51};
    };
    // Draws differ in their clip rectangle, so it serves as the key; null means that no draw had
    // exactly this clip.
    const auto find = [&](const sRect& clip) -> const cRecordingCanvas::sCall* {
        for (const cRecordingCanvas::sCall& call : draws)
            if (call.params.clipRect == clip)
                return &call;
        return nullptr;
    };
    const cRecordingCanvas::sCall* hidden = find(cellClip(1, 1));
    ASSERT_NE(hidden, nullptr);
    EXPECT_FLOAT_EQ(hidden->params.tint.a, 1.0f);
    // The storm is placed against the map as a whole, not the cell, and the clip cuts the cell out
    // of it. Neighbouring cells therefore join without a seam.
    EXPECT_EQ(hidden->x, 0.0f);
    EXPECT_EQ(hidden->params.sourceRect.height, 512);
    const cRecordingCanvas::sCall* known = find(cellClip(7, 7));
    ASSERT_NE(known, nullptr);
    EXPECT_FLOAT_EQ(known->params.tint.a, 0.7f);
    // The band from the cell above (5, 4), shifted 8 pixels right and down, inside (5, 5).
    for (const sRect& clip : {sRect{263, 255, 43, 8}, sRect{255, 263, 8, 43}, sRect{255, 255, 8, 8}}) {
        // Cell (5, 5) starts at 255. The bands are 8 pixels deep and leave the corner to a piece
        // of its own, hence 51 - 8 = 43 for their length; overlapping them would darken the
        // corner.
        const cRecordingCanvas::sCall* band = find(clip);
        ASSERT_NE(band, nullptr) << clip.x << ", " << clip.y;
        EXPECT_FLOAT_EQ(band->params.tint.a, 0.5f);
        EXPECT_EQ(band->x, 8.0f);
        EXPECT_EQ(band->y, 8.0f);
    }
    // At the map's left edge the band is not shifted sideways.
    const cRecordingCanvas::sCall* edge = find({0, 153, 51, 8});
    ASSERT_NE(edge, nullptr);
    // Here the band also runs over the full 51 pixels, as there is no corner piece to leave room
    // for.
    EXPECT_EQ(edge->x, 0.0f);
}

TEST(TriangleWave, IsACosineLikeWaveOfPeriodTwoPi)
{
    const float pi = GetPi();
    EXPECT_FLOAT_EQ(TriangleWave(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(TriangleWave(pi), -1.0f);
    EXPECT_NEAR(TriangleWave(pi * 0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR(TriangleWave(2.0f * pi), 1.0f, 1e-5f);
    // A linear ramp falls from 1 at 0 to 0 at pi and is then smoothed by s x s x (3 - 2s). At a
    // third of the way s is 2/3, which gives 20/27 and, stretched to -1 to 1, 13/27 or about 0.48;
    // the cosine would be 0.5.
    EXPECT_NEAR(TriangleWave(pi / 3.0f), 2.0f * (3.0f * 4.0f / 9.0f - 2.0f * 8.0f / 27.0f) - 1.0f, 1e-5f);
}

// ---- the HUD --------------------------------------------------------------------------------------

TEST_F(RendererTest, TreasureSlotsAreAnOddRowCentredOnTheMap)
{
    Image* left = AddImage("treasure_slot_left", 59, 44);
    Image* middle = AddImage("treasure_slot_middle", 49, 44);
    Image* right = AddImage("treasure_slot_right", 59, 44);
    renderer.Initialize();
    Map().PlaceLandmark(2, 2, LANDMARK_CITY);
    struct sCase
    {
        int items;
        int slots;
    };
    // Kept across the cases, because the city keeps its items: each case adds just the missing
    // ones, each of a new kind.
    int added = 0;
    // The row has at least three slots and an odd number of them, so four items get five.
    for (const sCase& c : {sCase{1, 3}, sCase{4, 5}, sCase{9, 9}}) {
        for (; added < c.items; ++added)
            Map().AddCityItem(2, 2, 1 + added);
        // The slots follow the treasure count, which is taken when this event is classified.
        renderer.ClassifyEvent({GetGameEventNames().BeginLevel, -1, -1, 1, 1});
        // DrawLayer takes no canvas; the recording canvas made just before it receives the calls.
        cRecordingCanvas canvas;
        renderer.DrawLayer(LAYER_HUD);
        const auto middles = DrawsOf(canvas, middle);
        // The two ends have images of their own, so the middle one is drawn two times fewer than
        // there are slots.
        ASSERT_EQ(static_cast<int>(middles.size()), c.slots - 2) << c.items;
        // The division by two drops the remainder. Three slots give 509 - (24 - 2) = 487, five
        // give 509 - (73 - 2) = 438.
        const float x0 = static_cast<float>(509 - (49 * (c.slots - 2) / 2 - 2));
        EXPECT_FLOAT_EQ(DrawsOf(canvas, left).at(0).x, x0 - 59.0f) << c.items;
        EXPECT_FLOAT_EQ(middles.front().x, x0) << c.items;
        EXPECT_FLOAT_EQ(DrawsOf(canvas, right).at(0).x, x0 + 49.0f * static_cast<float>(c.slots - 2)) << c.items;
        EXPECT_FLOAT_EQ(middles.front().y, 0.0f);
    }
}

TEST_F(RendererTest, HudValueTextsAreCentredInTheirRegions)
{
    renderer.Initialize();
    Level().turnsLeft = 12;
    game->GetProgress()->levelsCompleted = 2;
    game->GetProgress()->gameType = GAME_TYPE_NORMAL;
    renderer.Update(0.01f);
    cRecordingCanvas canvas;
    renderer.GetLayerWidget(HudValueLayer(HUD_TURNS_LEFT)).Draw();
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].text, "12");
    // The region's centre less half the text's size: 62.5 - 10 = 52.5 across, and 376.5 - 6 =
    // 370.5 down.
    EXPECT_FLOAT_EQ(canvas.calls[0].x, 29.0f + 33.5f - 10.0f);
    EXPECT_FLOAT_EQ(canvas.calls[0].y, 363.0f + 13.5f - 6.0f);
    EXPECT_NEAR(canvas.calls[0].params.color.g, 0xD7 / 255.0f, 1e-6f);
    EXPECT_NEAR(canvas.calls[0].params.color.b, 0x38 / 255.0f, 1e-6f);

    canvas.calls.clear();
    renderer.GetLayerWidget(HudValueLayer(HUD_LEVEL)).Draw();
    // Three separate texts: the number carries a leading blank and starts where the 50 pixel wide
    // "Level" ends, and the difficulty stands one line of 12 pixels lower.
    ASSERT_EQ(Texts(canvas), (std::vector<std::string>{"Level", " 3", "Normal"}));
    EXPECT_FLOAT_EQ(canvas.calls[0].y, 76.0f + 12.0f);
    EXPECT_FLOAT_EQ(canvas.calls[1].x, 5.0f + 50.0f);
    EXPECT_FLOAT_EQ(canvas.calls[2].y, 76.0f + 24.0f);
    EXPECT_NEAR(canvas.calls[1].params.color.r, 146 / 255.0f, 1e-6f);
    EXPECT_NEAR(canvas.calls[0].params.color.b, 100 / 255.0f, 1e-6f);
}

// ---- the tech bar -----------------------------------------------------------------------------------

class TechBarTest : public RendererTest
{
protected:
    // Sets the level so that the bar's lengths can be worked out by hand: 1000 units of mining
    // fill 444 pixels, so one unit is 0.444 pixels wide.
    TechBarTest()
    {
        rubble = AddImage("rubble_strip", 512, 32);
        rock = AddImage("solid_rock", 434, 21);
        marker = AddImage("tech_marker", 5, 8);
        renderer.Initialize();
        Level().settings.miningRequirement = 1000;
        Level().settings.gatherTroopsTime = 10.0f;
        Level().turnsLeft = 4;  // with the gathering clock: 4 + 11 / 2 = 9 turns of mining to come
    }
    void Draw(int miningLeft, int rate)
    {
        Level().miningLeft = miningLeft;
        Level().miningRate = rate;
        // The bar shows what the update took over from the level, so the update has to run before
        // the layer is drawn. The canvas lives as long as the fixture, hence the clearing in
        // between.
        renderer.Update(0.01f);
        canvas.calls.clear();
        renderer.DrawLayer(LAYER_TECH_BAR);
    }

    cRecordingCanvas canvas;
    Image* rubble = nullptr;
    Image* rock = nullptr;
    Image* marker = nullptr;
};

TEST_F(TechBarTest, RockCoversWhatWillStayUnminedAndRubbleTheRest)
{
    Draw(620, 30);  // 620 - 9 x 30 = 350 will be left at the level's end
    const auto rocks = DrawsOf(canvas, rock);
    ASSERT_EQ(rocks.size(), 1u);
    // By the level's end 650 of 1000 will be mined, which is 288.6 pixels, and 295 + 288.6 =
    // 583.6.
    EXPECT_NEAR(rocks[0].x, 583.6f, 1e-3f);
    EXPECT_FLOAT_EQ(rocks[0].y, 550.0f);
    // Taken from the right end of the 434 pixel image, as 278 + 156 = 434, so the rock ends as its
    // image does, however short it is.
    EXPECT_EQ(rocks[0].params.sourceRect, (sRect{278, 0, 156, 21}));
    const auto strips = DrawsOf(canvas, rubble);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].op, "stretch");
    // So far 380 are mined, or 168.72 pixels. The rubble runs from 463.72 to 583.6, and both its
    // start and its width of 119.88 lose their fractions.
    EXPECT_EQ(strips[0].rect, (sRect{463, 550, 119, 21}));
    EXPECT_EQ(strips[0].params.sourceRect, (sRect{202, 0, 119, 21}));

    // A marker for every turn of mining to come, one turn's width apart from where the mined part ends.
    const auto markers = DrawsOf(canvas, marker);
    // The 21st marker would fall exactly on the rock's edge, where rounding decides, so the test
    // asks for at least 20.
    ASSERT_GE(markers.size(), 20u);
    for (std::size_t k = 0; k < markers.size(); ++k) {
        // One turn mines 30 units, or 13.32 pixels. The markers are 5 wide, so 2.5 leads to their
        // centre. The offset of 8.88 is what remains of 168.72 after twelve whole turns, so one
        // marker falls just where the mined part ends.
        EXPECT_NEAR(markers[k].x + 2.5f, 295.0f + 8.88f + 13.32f * static_cast<float>(k + 1), 0.01f) << k;
        EXPECT_FLOAT_EQ(markers[k].y, 550.0f - 8.0f - 2.0f);
        EXPECT_LT(markers[k].x + 2.5f, 583.61f);
    }
}

TEST_F(TechBarTest, NoRockWhenTheMiningWillFinishAndNoMarkersWithoutARate)
{
    // Nine turns at 50 could mine 450, far more than the 100 left, so nothing remains for the
    // rock.
    Draw(100, 50);
    EXPECT_TRUE(DrawsOf(canvas, rock).empty());
    const auto strips = DrawsOf(canvas, rubble);
    ASSERT_EQ(strips.size(), 1u);
    // The strip starts at 694.6 and is 44.4 wide; cut to 694 and 44 it ends at 738, one pixel
    // short of the bar's end at 739.
    EXPECT_EQ(strips[0].rect.x + strips[0].rect.width, 295 + 444 - 1);  // to the bar's end (truncated)
    EXPECT_FALSE(DrawsOf(canvas, marker).empty());

    Draw(600, 0);
    // A turn without mining has no width, so there is no distance at which to set markers.
    EXPECT_TRUE(DrawsOf(canvas, marker).empty());
    EXPECT_EQ(DrawsOf(canvas, rock).size(), 1u);  // nothing more will be mined: all of it stays rock
}

TEST_F(TechBarTest, AMissingRequirementDrawsNoBar)
{
    // The bar's lengths are shares of the requirement, so with zero there is nothing to divide by
    // and the layer draws nothing at all.
    Level().settings.miningRequirement = 0;
    Draw(0, 10);
    EXPECT_TRUE(canvas.calls.empty());
}
} // namespace
