/*
 * Checks when a tooltip appears, which text it carries and where its box stands. The tests feed
 * pointer positions and frame times to UpdateToolTips, or button and key events to
 * HandleToolTipInput, and read the result from the one popup and from the tooltip clock. The
 * lookups for HUD regions, map cells and objects are also called directly with a screen point;
 * they return whether there is a text and fill in the text and an anchor rectangle. The popup, the
 * clock and the current game are reached through globals, so each test relies on the state that
 * SetUp leaves.
 */
#include <gtest/gtest.h>

#include "Engine/Window.h"
#include "Game/Presentation/Tooltips.h"
#include "Objects/SpriteObject.h"
#include "PresentationFixture.h"

namespace
{
class TooltipsTest : public cPresentationTest
{
protected:
    void SetUp() override
    {
        cPresentationTest::SetUp();
        // Rows are found by name, and a thing without a row gets no tooltip; the ruin and the
        // sparkle below depend on that. The camp text holds %d, %% and %s together: the number is
        // filled in, %% becomes one percent sign, and %s has to come out unchanged.
        WriteTable("Text/ToolTip.csv", {{"RECT_Turns", "Turns left"},
                                        {"RECT_Glyph", "A glyph"},
                                        {"RECT_Tech_Miners", "Miners at work"},
                                        {"RECT_Tech_NoMiners", "No miners"},
                                        {"MAP_City", "A city"},
                                        {"MAP_Mine", "A mine"},
                                        {"MAP_Hint", "A hint"},
                                        {"MAP_ClickableStorm", "Explore here"},
                                        {"MAP_Storm", "The storm"},
                                        {"MAP_Mountain", "Mountains"},
                                        {"MAP_Zarun", "Zarun land"},
                                        {"MAP_DarkField", "A dark field"},
                                        {"MAP_Camp", "A camp of %d followers, 100%% %s"},
                                        {"MAP_BuildRoad", "Build a road"},
                                        {"MAP_Road", "A road"},
                                        {"MAP_Field", "A field"},
                                        {"MAP_Scarab", "You are here"},
                                        {"MAP_Desert", "Desert"},
                                        {"scarab", "The scarab"},
                                        {"minion", "A follower"}});
        LoadToolTips();
        // Tooltips need a game that is no tutorial and a phase that allows them.
        // NoTooltipsWhereTheyAreNotAllowed breaks these conditions one at a time.
        game.progress.gameType = GAME_TYPE_EASY;
        game.level->phase = PHASE_EXPLORE;
        // Parks the pointer in a corner and runs an update of no length, so that the first Rest of
        // a test at another place counts as a movement.
        SetMousePosition(0, 599);
        UpdateToolTips(0.0f);
    }
    void TearDown() override
    {
        // The popup is global and would otherwise stay open into the next test.
        HideToolTip();
        cPresentationTest::TearDown();
    }

    static bool Shown() { return IsGuiElementShown(&GetToolTipPopup()); }
    static const char* ShownText() { return GetToolTipPopup().GetText(); }
    // Plays one frame: the pointer is placed first, then the time passes. With 0 seconds a new
    // position is taken in without adding any waiting time, which is how the tests begin a count.
    static void Rest(int x, int y, float seconds)
    {
        SetMousePosition(x, y);
        UpdateToolTips(seconds);
    }
    // The second field is the button, 0 for left and 1 for right. A key event carries its key code
    // in the same field.
    static sGuiEvent Press(int button, int x, int y) { return {GUI_BUTTON_DOWN, button, x, y, 1}; }
    void Reveal(int x, int y) { game.Tile(x, y)->flags |= TILE_REVEALED; }
};

TEST_F(TooltipsTest, ARestingPointerShowsTheCountersTextAfterASecond)
{
    Rest(50, 10, 0.0f);
    Rest(50, 10, 0.5f);
    // Both halves are exact in binary and add up to 1.0, so this tells "more than a second" from
    // "at least a second".
    Rest(50, 10, 0.5f);
    EXPECT_FALSE(Shown()) << "exactly one second is not enough";
    Rest(50, 10, 0.1f);
    ASSERT_TRUE(Shown());
    EXPECT_STREQ(ShownText(), "Turns left");
    const sFloatRect& rect = GetToolTipPopup().GetRequest().rect;
    EXPECT_FLOAT_EQ(rect.x, 40.0f) << "kept 40 pixels inside the left edge";
    // Comes to 15 + 41 - 6 = 50.
    EXPECT_FLOAT_EQ(rect.y, 15.0f + (30.0f + 12.0f + 40.0f) / 2.0f - 6.0f) << "below the counter";
    EXPECT_FLOAT_EQ(rect.width, 450.0f);
    EXPECT_EQ(GetToolTipPopup().GetRequest().modal, 0);

    // An open tooltip survives small movements, measured from where the pointer rested: (12, 16)
    // is 20 pixels away and keeps it, (0, 26) is too far, closes it and puts the clock back to
    // zero.
    Rest(62, 26, 0.1f);
    EXPECT_TRUE(Shown()) << "20 pixels away";
    Rest(50, 36, 0.1f);
    EXPECT_FALSE(Shown()) << "26 pixels away";
    EXPECT_FLOAT_EQ(GetToolTipClock(), 0.0f);
}

TEST_F(TooltipsTest, AnyMovementBeforeTheSecondRestartsTheCount)
{
    Rest(50, 10, 0.0f);
    Rest(50, 10, 0.9f);
    // One pixel of movement with 0.9 seconds on the clock. Had the count gone on, 1.1 seconds
    // would open the tooltip here; instead the full second has to pass again at the new place.
    Rest(51, 10, 0.2f);
    EXPECT_FALSE(Shown());
    Rest(51, 10, 0.9f);
    EXPECT_FALSE(Shown());
    Rest(51, 10, 0.2f);
    EXPECT_TRUE(Shown());
}

TEST_F(TooltipsTest, NoTooltipsWhereTheyAreNotAllowed)
{
    struct sCase
    {
        const char* what;
        // A lambda without captures converts to a plain function pointer, so the game comes in as
        // an argument.
        void (*set)(cFakeGame&);
    } cases[] = {
        {"tutorial game", [](cFakeGame& g) { g.progress.gameType = GAME_TYPE_TUTORIAL; }},
        {"gathering troops", [](cFakeGame& g) { g.level->phase = PHASE_GATHER_TROOPS; }},
        {"game-wide pause", [](cFakeGame&) { GetGameGlobals().pauseCount = 1; }},
        {"modal message", [](cFakeGame&) { ShowPopup(sPopupRequest("modal")); }},
    };
    for (const sCase& c : cases) {
        c.set(game);
        Rest(50, 10, 0.0f);
        Rest(50, 10, 2.0f);
        EXPECT_FALSE(Shown()) << c.what;
        const sGuiEvent right = Press(1, 50, 10);
        HandleToolTipInput(&right);
        EXPECT_FALSE(Shown()) << c.what;
        // A block drives the clock far below zero. Resting on cannot bring it past a second, so
        // the tooltip does not pop up by itself when the block ends; a movement restarts the count
        // from zero.
        EXPECT_LT(GetToolTipClock(), -1e29f) << c.what;

        // Lifts all four blocks, whichever one the case set, so the next case starts from an
        // allowed state.
        CloseAllPopups();
        GetGameGlobals().pauseCount = 0;
        game.progress.gameType = GAME_TYPE_EASY;
        game.level->phase = PHASE_EXPLORE;
        Rest(50, 10, 2.0f);
        EXPECT_FALSE(Shown()) << c.what << ": the pointer must move and rest again";
        Rest(52, 10, 0.0f);
        Rest(52, 10, 1.1f);
        EXPECT_TRUE(Shown()) << c.what;
        HideToolTip();
    }
}

TEST_F(TooltipsTest, TheOptionSwitchesHoverTooltipsOff)
{
    StandInCalls().options = 0;
    Rest(50, 10, 0.0f);
    Rest(50, 10, 2.0f);
    EXPECT_FALSE(Shown());
}

TEST_F(TooltipsTest, ClicksShowTooltipsAtOnce)
{
    game.Place(2, 3, LANDMARK_CITY);
    const sVector2 city = cFakeRenderer::CellCentre(2, 3);
    const int cx = static_cast<int>(city.x);
    const int cy = static_cast<int>(city.y);

    sGuiEvent left = Press(0, cx, cy);
    HandleToolTipInput(&left);
    EXPECT_FALSE(Shown()) << "a left click on the map plays a move";
    sGuiEvent right = Press(1, cx, cy);
    HandleToolTipInput(&right);
    ASSERT_TRUE(Shown());
    EXPECT_STREQ(ShownText(), "A city");

    // Any key press would do; it closes the tooltip and blocks the clock just as a forbidden state
    // does.
    const sGuiEvent key{GUI_KEY_DOWN, 'A', 0, 0, 1};
    HandleToolTipInput(&key);
    EXPECT_FALSE(Shown());
    EXPECT_LT(GetToolTipClock(), -1e29f);

    left = Press(0, 625, 45);
    HandleToolTipInput(&left);
    EXPECT_TRUE(Shown()) << "a left click on a HUD area";
    EXPECT_STREQ(ShownText(), "A glyph");
}

TEST_F(TooltipsTest, ATooltipNearTheRightEdgeStaysInside)
{
    game.Place(9, 9, LANDMARK_MINE);
    // The point lies in cell (9, 9) of the fake map, whose cells are 40 pixels wide; its top edge
    // is at 420.
    const sGuiEvent right = Press(1, 590, 430);
    HandleToolTipInput(&right);
    ASSERT_TRUE(Shown());
    const sFloatRect& rect = GetToolTipPopup().GetRequest().rect;
    // The box is 450 wide and keeps 40 pixels free at the right edge, so it starts at 310. Its y
    // is 420 - 46 - 6 = 368.
    EXPECT_FLOAT_EQ(rect.x, 800.0f - 450.0f - 40.0f);
    EXPECT_FLOAT_EQ(rect.y, 420.0f - (40.0f + 12.0f + 40.0f) / 2.0f - 6.0f) << "above the cell in the lower half";
}

TEST_F(TooltipsTest, TheTechBarTellsWhetherMinersWork)
{
    const char* text = nullptr;
    sFloatRect anchor;
    ASSERT_TRUE(GetRegionToolTip({20.0f, 470.0f}, &text, &anchor));
    EXPECT_STREQ(text, "No miners");
    // The same point now gives the other row: the text depends on the current mining rate, not
    // only on the region.
    game.level->miningRate = 3;
    GetRegionToolTip({20.0f, 470.0f}, &text, &anchor);
    EXPECT_STREQ(text, "Miners at work");
    EXPECT_FLOAT_EQ(anchor.y, 460.0f);
    EXPECT_FALSE(GetRegionToolTip({20.0f, 5.0f}, &text, &anchor)) << "the level counter has no row here";
    EXPECT_FALSE(GetRegionToolTip(cFakeRenderer::CellCentre(1, 1), &text, &anchor)) << "the map is no HUD area";
}

TEST_F(TooltipsTest, MapCellsByWhatTheyHold)
{
    // The cases also fix which property wins. A hidden tile that is both a hint and explorable
    // reads as a hint, and an entrance reads as plain desert.
    struct sCase
    {
        const char* what;
        void (*set)(cFakeGame&);
        const char* expected;
    } cases[] = {
        {"hidden", [](cFakeGame&) {}, "The storm"},
        {"hidden, explorable", [](cFakeGame& g) { g.Tile(4, 4)->flags |= TILE_EXPLORABLE; }, "Explore here"},
        {"hidden hint", [](cFakeGame& g) { g.Tile(4, 4)->flags |= TILE_HINT | TILE_EXPLORABLE; }, "A hint"},
        {"city", [](cFakeGame& g) { g.Place(4, 4, LANDMARK_CITY); }, "A city"},
        {"entrance", [](cFakeGame& g) { g.Place(4, 4, LANDMARK_ENTRANCE); }, "Desert"},
        {"mountain", [](cFakeGame& g) { g.Tile(4, 4)->type = TILE_MOUNTAIN; g.RevealTile(4, 4); }, "Mountains"},
        {"zarun", [](cFakeGame& g) { g.Tile(4, 4)->type = TILE_ZARUN; g.RevealTile(4, 4); }, "Zarun land"},
        {"dark field", [](cFakeGame& g) { g.Tile(4, 4)->cityCount = 2; g.RevealTile(4, 4); }, "A dark field"},
        {"camp", [](cFakeGame& g) { g.Tile(4, 4)->value = 7.6f; g.RevealTile(4, 4); }, "A camp of 7 followers, 100% %s"},
        {"road to build", [](cFakeGame& g) { g.SetMoveType(4, 4, MOVE_BUILD_ROAD); g.RevealTile(4, 4); }, "Build a road"},
        {"road", [](cFakeGame& g) { g.Tile(4, 4)->flags |= TILE_ROAD; g.RevealTile(4, 4); }, "A road"},
        {"field", [](cFakeGame& g) { g.Tile(4, 4)->cityCount = 1; g.RevealTile(4, 4); }, "A field"},
        {"scarab", [](cFakeGame& g) { g.level->lastMove = {4, 4}; g.RevealTile(4, 4); }, "You are here"},
        {"desert", [](cFakeGame& g) { g.RevealTile(4, 4); }, "Desert"},
    };
    for (const sCase& c : cases) {
        // A new game for each case keeps the flags and types set by one case out of the next.
        cFakeGame fresh;
        GetGameGlobals().game = &fresh;
        c.set(fresh);
        const char* text = nullptr;
        sFloatRect anchor;
        ASSERT_TRUE(GetMapToolTip(cFakeRenderer::CellCentre(4, 4), &text, &anchor)) << c.what;
        EXPECT_STREQ(text, c.expected) << c.what;
        EXPECT_FLOAT_EQ(anchor.x, 200.0f + 160.0f) << c.what;
        // The fresh game ends with the loop body, so the global has to point back at the fixture's
        // game before that; the checks after the loop use it too.
        GetGameGlobals().game = &game;
    }
    const char* text = nullptr;
    sFloatRect anchor;
    game.Place(4, 4, LANDMARK_RUIN);
    EXPECT_FALSE(GetMapToolTip(cFakeRenderer::CellCentre(4, 4), &text, &anchor)) << "a ruin without a row";
    EXPECT_FALSE(GetMapToolTip({150.0f, 100.0f}, &text, &anchor)) << "outside the map";
}

TEST_F(TooltipsTest, TheFrontmostObjectWithATooltipWins)
{
    // The first two model names match rows of the table, the third does not. The sparkle is also
    // twice as wide, so there are points that it alone covers.
    RegisterSizedModel(InternName("scarab"), 20.0f, 20.0f);
    RegisterSizedModel(InternName("minion"), 20.0f, 20.0f);
    RegisterSizedModel(InternName("sparkle"), 40.0f, 40.0f);
    struct sSprite
    {
        const char* model;
        // A higher depth is nearer to the viewer.
        float depth;
    } sprites[] = {{"minion", 9.0f}, {"scarab", 12.0f}, {"sparkle", 30.0f}};
    for (const sSprite& s : sprites) {
        sSpriteDesc desc;
        // The flags name the fields of the description that are filled in below.
        desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE;
        desc.x = 300.0f;
        desc.y = 200.0f;
        desc.modelName = InternName(s.model);
        desc.state.depth = s.depth;
        int id = 0;
        CommitNewObject(&id, CreateSprite(&desc));
    }
    const char* text = nullptr;
    sFloatRect anchor;
    ASSERT_TRUE(GetObjectToolTip({305.0f, 205.0f}, &text, &anchor));
    EXPECT_STREQ(text, "The scarab") << "the sparkle in front has no row";
    // The 20 pixel model is centred on x = 300 and spans 290 to 310, so 311 misses it while still
    // lying on the sparkle.
    EXPECT_FLOAT_EQ(anchor.x, 290.0f);
    EXPECT_FALSE(GetObjectToolTip({311.0f, 205.0f}, &text, &anchor)) << "outside every model with a row";

    const sGuiEvent right = Press(1, 305, 205);
    HandleToolTipInput(&right);
    EXPECT_STREQ(ShownText(), "The scarab");
}
} // namespace
