/*
 * Supplies the fixture that rule-variant tests derive from. VariantTest points the global renderer
 * at its own cell renderer, so that variants can turn tiles into screen positions without a
 * window. A derived fixture can put another renderer there, because its constructor runs later. A
 * test then sets up the level with UseLevelVariant and AddCity and raises events on the game.
 */
#pragma once
// Rule-variant tests: a renderer whose cells are 40-pixel squares, the current object database emptied
// around each test, and helpers to put a registered variant in charge of the level.

#include <gtest/gtest.h>

#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Rules/LevelState.h"
#include "Objects/ObjectDB.h"
#include "RulesFixture.h"

class cCellRenderer : public IZarunGameRenderer
{
public:
    static constexpr float kCell = 40.0f;

    int Initialize() override { return 0; }
    int Release() override { return 0; }
    int AttachGame(IZarunGame*) override { return 0; }
    int Update(float) override { return 0; }
    const sFloatRect* GetScreenRegion(int) override { return &m_region; }
    // Truncates the quotient: (95, 50) is cell (2, 1). The cast drops towards zero, so x = -10
    // also gives column 0.
    void ScreenToCell(sPoint* cell, const sVector2& point) override
    {
        *cell = {static_cast<int>(point.x / kCell), static_cast<int>(point.y / kCell)};
    }
    void GetCellRect(int x, int y, sFloatRect* rect) override
    {
        *rect = {static_cast<float>(x) * kCell, static_cast<float>(y) * kCell, kCell, kCell};
    }
    int HoldHudValue(int) override { return 0; }
    int ReleaseHudValue(int) override { return 0; }
    int AddToHudValue(int, int) override { return 0; }
    int GetHudValue(int) override { return 0; }
    int ClearHighlights() override { return 0; }
    int InvalidateCell(int, int) override { return 0; }
    ILevelOverDisplay* GetLevelOverDisplay() override { return nullptr; }
    int DrawMap(Graphics2d::ICanvas*, int) override { return 0; }
    int ShowLayers() override { return 0; }
    int HideLayers() override { return 0; }
    int Reset() override { return 0; }

private:
    sFloatRect m_region{0.0f, 0.0f, 800.0f, 600.0f};
};

class VariantTest : public RulesTest
{
protected:
    VariantTest()
    {
        GetGameGlobals().renderer = &renderer;
        ClearObjects();
    }
    // This body runs before the renderer member and RulesTest are torn down, so the objects go
    // while both still exist.
    ~VariantTest() override { ClearObjects(); }

    static void ClearObjects()
    {
        GetObjectDB()->DeleteAllObjects();
        GetObjectDB()->PurgeObjects(nullptr);
    }

    static IZarunGameVariant* Variant(const char* name) { return FindGameVariant(InternName(name)); }

    // The registered variant receives the level's events and questions from now on.
    IZarunGameVariant* UseLevelVariant(const char* name)
    {
        IZarunGameVariant* variant = Variant(name);
        // Reports an unknown name but goes on, with no level variant set and null returned.
        EXPECT_NE(variant, nullptr) << name;
        Level().levelVariant = variant;
        return variant;
    }

    // Places a city with its population.
    void AddCity(int x, int y, float population)
    {
        // Needs a free, passable tile on the map, because PlaceLandmark refuses the others.
        Map().PlaceLandmark(x, y, LANDMARK_CITY);
        Tile(x, y).value = population;
    }

    cCellRenderer renderer;
};
