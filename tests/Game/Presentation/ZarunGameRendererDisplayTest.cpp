// The renderer's layers on the display double: the 3D storm's fans, the battle zoom as a 3D transform
// or a 2D inset, and what the end-zoom layer puts on the screen.

#include "RendererFixture.h"

#include <cmath>

#include "Graphics/DisplayTestSupport.h"

namespace
{
class RendererDisplayTest : public RendererTest
{
protected:
    RendererDisplayTest()
    {
        ReopenLogForTest((logFolder / "LOG.TXT").c_str());
        Platform::SetDisplayBackend(&backend);
        ForgetDisplayDevices();
        Graphics::setDisplayHost(&host);
    }
    ~RendererDisplayTest() override
    {
        renderer.Release();
        images.clear();
        Graphics::shutdown();
        Graphics::setDisplayHost(nullptr);
        ForgetDisplayDevices();
        Platform::SetDisplayBackend(nullptr);
        ReopenLogForTest((logFolder / "after.txt").c_str());
    }

    void Start(bool in3d)
    {
        host.no3d = !in3d;
        for (auto& device : backend.drivers[0].devices)
            device.textureCaps |= Platform::TEXTURECAPS_POW2;
        Graphics::initScreenBuffer();
        ASSERT_EQ(Graphics::is3D(), in3d);
        if (in3d) {
            ASSERT_EQ(Graphics::beginFrame(), S_OK);
        }
        renderer.Initialize();
        backend.draws.clear();
    }

    std::vector<Platform::sRecordedDraw> Fans() const
    {
        std::vector<Platform::sRecordedDraw> fans;
        for (const Platform::sRecordedDraw& draw : backend.draws)
            if (draw.type == Platform::ePrimitiveType::TriangleFan)
                fans.push_back(draw);
        return fans;
    }
    static std::uint32_t Screen(int x, int y) { return Graphics::getScreenBuffer()[y * 800 + x] & 0xFFFFFFu; }

    cTempFolder logFolder;
    Platform::cDisplayDouble backend;
    cTestWindow window;
    cTestHost host{window};
};

TEST_F(RendererDisplayTest, TheThreeDimensionalStormIsAShadowPassThenAMainPassOfFans)
{
    AddImage("storm", 512, 512);
    Start(true);
    Reveal(5, 5);
    SetPhase(PHASE_EXPLORE);
    renderer.Update(0.01f);
    // Let the uncovered cell fade in (a quarter of a second) while the layer is drawn every frame.
    for (int frame = 0; frame < 30; ++frame) {
        renderer.DrawLayer(LAYER_STORM);
        renderer.Update(1.0f / 60.0f);
    }
    backend.draws.clear();
    renderer.DrawLayer(LAYER_STORM);

    const std::vector<Platform::sRecordedDraw> fans = Fans();
    ASSERT_EQ(fans.size(), 2u * 99u);  // the uncovered cell has no storm left
    for (const Platform::sRecordedDraw& fan : fans) {
        ASSERT_EQ(fan.vertices.size(), 18u);
        EXPECT_EQ(fan.address, Platform::TEXTUREADDRESS_WRAP);
        EXPECT_NE(fan.texture, nullptr);
    }
    EXPECT_EQ(fans[0].vertices[0].diffuse, 0x7FFFFFFFu);   // shadow pass: half the alpha
    EXPECT_EQ(fans[99].vertices[0].diffuse, 0xFFFFFFFFu);  // main pass

    // Cell (0, 0) in the shadow pass: the left and top points are not shifted off the map.
    const Platform::sRecordedDraw& corner = fans[0];
    EXPECT_FLOAT_EQ(corner.vertices[0].x, kMapX + 25.5f + 8.0f);
    // Point (-2, -2) reaches 3 pixels over the impassable border.
    EXPECT_FLOAT_EQ(corner.vertices[5].x, kMapX - 3.0f);
    EXPECT_FLOAT_EQ(corner.vertices[5].y, kMapY - 3.0f);
    EXPECT_FLOAT_EQ(corner.vertices[13].x, kMapX + kCell + 8.0f);  // point (2, 2)

    // Cell (4, 5) in the main pass, left of the uncovered cell: its right corners reach 3 pixels into it.
    const Platform::sRecordedDraw& beside = fans[99 + 5 * 10 + 4];
    const float right = kMapX + 5 * kCell;
    EXPECT_FLOAT_EQ(beside.vertices[13].x, right + 3.0f);  // point (2, 2)
    EXPECT_FLOAT_EQ(beside.vertices[13].y, kMapY + 6 * kCell);
    EXPECT_FLOAT_EQ(beside.vertices[9].x, right + 3.0f);   // point (2, -2)
    // The middle of its right edge wobbles there, never more than 3 pixels beyond the reach.
    EXPECT_GE(beside.vertices[11].x, right);
    EXPECT_LE(beside.vertices[11].x, right + 6.0f);
    // Texture coordinates span the map region once and scroll with the cycle.
    EXPECT_FLOAT_EQ(beside.vertices[0].u, (4 * kCell + 25.5f) / 510.0f);
    EXPECT_NEAR(beside.vertices[0].v, (5 * kCell + 25.5f) / 510.0f + 1.0f - renderer.GetCyclePhase(), 1e-5f);
}

TEST_F(RendererDisplayTest, TheBattleZoomTransformsTheMapBetweenTheZoomLayers)
{
    AddImage("desert", 512, 512);
    Start(true);
    SetPhase(PHASE_BATTLE);
    renderer.Update(0.01f);
    portrayal.hasFocus = true;
    portrayal.focus = {500.0f, 300.0f, 2.0f, 2.0f};

    renderer.DrawLayer(LAYER_BEGIN_ZOOM);
    renderer.DrawLayer(LAYER_MAP);
    renderer.DrawLayer(LAYER_END_ZOOM);
    renderer.DrawLayer(LAYER_MAP);
    ASSERT_GE(backend.draws.size(), 2u);
    const Platform::sRecordedDraw& zoomed = backend.draws.front();
    // The focus pushed away from the map's centre (509, 282) by 200 / (sqrt 2 x 255) of its offset.
    const float push = 200.0f / (std::sqrt(2.0f) * 255.0f);
    const float fx = 500.0f - 9.0f * push;
    const float fy = 300.0f + 18.0f * push;
    EXPECT_FLOAT_EQ(zoomed.world.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(zoomed.world.m[1][1], 2.0f);
    EXPECT_NEAR(zoomed.world.m[3][0], -fx, 1e-3f);
    EXPECT_NEAR(zoomed.world.m[3][1], -fy, 1e-3f);
    EXPECT_EQ(zoomed.magFilter, Platform::TEXTUREFILTER_LINEAR);
    const Platform::sRecordedDraw& after = backend.draws.back();
    EXPECT_EQ(after.world, Platform::IdentityMatrix());
    EXPECT_EQ(after.magFilter, Platform::TEXTUREFILTER_POINT);
}

TEST_F(RendererDisplayTest, InTwoDimensionsTheZoomIsAnInsetOfTheScreen)
{
    Start(false);
    SetPhase(PHASE_BATTLE);
    game->GetBattle()->tileX = 9;
    game->GetBattle()->tileY = 4;
    renderer.Update(0.01f);
    portrayal.hasFocus = true;
    portrayal.focus = {509.0f, 282.0f, 2.0f, 2.0f};
    // The source: a third of the map region around the focus.
    Graphics::fillRect(0, 0, 799, 599, 10, 20, 30);
    Graphics::fillRect(424, 197, 593, 366, 200, 0, 0);

    renderer.DrawLayer(LAYER_END_ZOOM);
    // Two thirds of the map region around the point 25 pixels from the focus towards the battle cell.
    const int left = 363;
    const int top = 109;
    EXPECT_EQ(Screen(left, 200), 0u);  // the black outline
    EXPECT_EQ(Screen(left + 339, 200), 0u);
    EXPECT_EQ(Screen(500, top), 0u);
    EXPECT_EQ(Screen(left + 5, top + 5), 0xC80000u);
    EXPECT_EQ(Screen(left + 330, top + 330), 0xC80000u);
    EXPECT_NE(Screen(left - 1, 200), 0u);
}

TEST_F(RendererDisplayTest, NoInsetForTheBattleAtTheFirstObeliskOrWithoutZoom)
{
    Start(false);
    SetPhase(PHASE_OBELISK_BATTLE);
    Map().PlaceLandmark(7, 7, LANDMARK_OBELISK);
    game->GetBattle()->tileX = 7;
    game->GetBattle()->tileY = 7;
    renderer.Update(0.01f);
    portrayal.hasFocus = true;
    portrayal.focus = {509.0f, 282.0f, 2.0f, 2.0f};
    Graphics::fillRect(0, 0, 799, 599, 10, 20, 30);
    renderer.DrawLayer(LAYER_END_ZOOM);
    EXPECT_EQ(Screen(363, 200), 0x0A141Eu);

    game->GetBattle()->tileX = 2;
    portrayal.focus.currentZoom = 1.0f;
    renderer.DrawLayer(LAYER_END_ZOOM);
    EXPECT_EQ(Screen(363, 200), 0x0A141Eu);
}

TEST_F(RendererDisplayTest, TheEndZoomLayerDrawsTheInfoPanelBacking)
{
    AddImage("panel_back", 216, 122, 0xFF123456u);
    Start(false);
    renderer.Update(0.01f);
    renderer.DrawLayer(LAYER_END_ZOOM);
    EXPECT_EQ(Screen(14, 419), 0x123456u);
    EXPECT_EQ(Screen(229, 540), 0x123456u);
    EXPECT_NE(Screen(13, 419), 0x123456u);
}
} // namespace
