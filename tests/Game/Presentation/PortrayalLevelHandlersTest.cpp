/*
 * Drives the portrayal with the events that start, end and decorate a level, then checks the
 * sprites, sounds, popups and pauses that come out. A test sets up the game's level state first,
 * raises an event, and advances time with Run or Update until the animation should have reached a
 * known point. Items are placed before BeginLevel, because that event makes their sprites and the
 * tests then find these through itemSpriteIds. Several handlers stop the reading of further events
 * for the frame, which is checked by raising a road event behind them and listening for its sound.
 */
#include <algorithm>
#include <string>

#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/GameSpeedPanel.h"
#include "Game/Presentation/PortrayalGeometry.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/TileMap.h"
#include "PortrayalFixture.h"
#include "common/TempFolder.h"

namespace
{
class PortrayalLevelHandlersTest : public PortrayalHandlersTest
{
protected:
    cTileMap& Map() { return *game->GetTileMap(); }

    // Makes the tile a city and adds the items in list order. The order matters to callers: item
    // ids count up from 0 across calls, so after a first city with five items, the second city's
    // first item has id 5.
    void AddItems(int x, int y, std::initializer_list<int> kinds)
    {
        Map().GetTile(x, y)->landmark = LANDMARK_CITY;
        for (int kind : kinds)
            Map().AddCityItem(x, y, kind);
    }

    // The x offsets from the map's centre of the item bar's sprites, in item order.
    std::vector<float> ItemOffsets()
    {
        std::vector<float> offsets;
        // Looks each sprite up by the item's id, so items that share a slot give the same offset
        // more than once.
        for (const sCityItem& item : Map().GetCityItems())
            offsets.push_back(PositionOf(GetPortrayalState().itemSpriteIds[item.id]).x -
                              RectCenter(renderer.regions[0]).x);
        return offsets;
    }

    // The folder exists only within this method, so the texts must be loaded before it returns.
    // Resetting the root afterwards keeps later loads from looking in this folder.
    void LoadTable(const std::string& csv)
    {
        cTempFolder folder;
        folder.Write("Text/Portrayal.csv", csv);
        SetTextTableRoot(folder.Path());
        portrayal.LoadTexts();
        SetTextTableRoot({});
    }

    // Raises both events; one frame reads as far as it may.
    void PortrayThenRoad(const char* name, int x, int y, int amount, int value)
    {
        // Both events are in the log before the single Update. If the first handler stops the
        // reading, the road's sound 75 is missing after this call and comes with the next Update.
        game->RaiseEvent(InternName(name), x, y, amount, value);
        game->RaiseEvent(InternName("BuildRoad"), 0, 0, 0, 0);
        portrayal.Update(0.0f);
    }

    // Less than one pixel off on each axis counts as the same place, which absorbs rounding in
    // scaled sizes and at the end of a flight.
    bool Near(const sVector2& a, const sVector2& b) { return std::abs(a.x - b.x) < 1.0f && std::abs(a.y - b.y) < 1.0f; }

    // Gives the first object within a pixel of the point, or 0 if there is none, so tests compare
    // the result with 0 to ask whether something stands there.
    int SpriteAt(const sVector2& point)
    {
        for (int id : AllObjects())
            if (Near(PositionOf(id), point))
                return id;
        return 0;
    }
};

TEST_F(PortrayalLevelHandlersTest, ALevelStartsWithItsStandingSpritesAndStopsReading)
{
    AddModel("scarab");
    AddModel("treasure_sword", 30.0f, 40.0f);
    AddModel("glowing_letter01", 70.0f, 35.0f);
    AddModel("glowing_letter02", 70.0f, 35.0f);
    // A sprite from before the level, which is also the zoom focus. BeginLevel must delete it and
    // clear the focus too, or the focus would name a dead object.
    const int leftover = MakeSprite(1.0f, 1.0f);
    GetPortrayalState().zoomFocusObject = leftover;
    game->GetMutableLevelState()->lastMove = {3, 4};
    // Two letters select the model glowing_letter02 for the title, and three glyphs fill the first
    // three glyph slots.
    game->GetProgress()->letters = 2;
    game->GetProgress()->glyphs = 3;
    AddItems(2, 2, {ITEM_SWORD, ITEM_GEM});
    AddItems(6, 6, {ITEM_SWORD, ITEM_SMALL_LAMP});

    PortrayThenRoad("BeginLevel", -1, -1, 1, 1);
    EXPECT_EQ(sound.playedIds, std::vector<int>{55}) << "the road waits for the next frame";
    EXPECT_EQ(sound.stopEffects, 1);
    EXPECT_EQ(sound.music, std::vector<std::string>{"music_game"});
    EXPECT_EQ(renderer.highlightClears, 1);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(leftover));
    EXPECT_EQ(GetPortrayalState().zoomFocusObject, 0);

    const int king = Named("ScarabKing");
    EXPECT_EQ(SpritesWithModel("scarab"), std::vector<int>{king});
    EXPECT_TRUE(Near(PositionOf(king), renderer.CellCenter(3, 4)));
    // Four items get four slots, although two of them are swords. The slots are 49 pixels apart
    // and are filled from the centre outwards: middle, left, right, then second left.
    EXPECT_EQ(ItemOffsets(), (std::vector<float>{0.0f, -49.0f, 49.0f, -98.0f}));
    // The model is 40 high and positions are centres, so y = 20 puts its upper edge at 0.
    EXPECT_FLOAT_EQ(PositionOf(SpritesWithModel("treasure_sword")[0]).y, 20.0f) << "hanging from the top";
    EXPECT_FLOAT_EQ(RenderStateOf(SpritesWithModel("treasure_sword")[0]).depth, 26.0f);

    const std::vector<int> letters = SpritesWithModel("glowing_letter02");
    ASSERT_EQ(letters.size(), 1u);
    // At scale 4/7 the 70 x 35 letter measures 40 x 20. Its centre is therefore 20 to the right of
    // and 10 below its corner at (43, -4).
    EXPECT_TRUE(Near(PositionOf(letters[0]), {43.0f + 20.0f, -4.0f + 10.0f}));
    EXPECT_FLOAT_EQ(RenderStateOf(letters[0]).scaleX, 4.0f / 7.0f);
    EXPECT_NE(SpriteAt({89.5f, 34.0f}), 0) << "the title";
    for (int glyph = 1; glyph <= 3; ++glyph)
        EXPECT_NE(SpriteAt(RectCenter(renderer.regions[9 + glyph])), 0) << glyph;
    // Glyphs 1 to 3 stand in regions 10 to 12, so region 13, the fourth slot, must still be empty.
    EXPECT_EQ(SpriteAt(RectCenter(renderer.regions[13])), 0);

    // The second frame reads the road event that BeginLevel had held back.
    portrayal.Update(0.0f);
    EXPECT_EQ(sound.playedIds, (std::vector<int>{55, 75}));
}

// With twelve items of three kinds the bar changes to one slot per kind, unlike the four items of
// the test above, where two swords stood apart.
TEST_F(PortrayalLevelHandlersTest, ManyItemsShareOneSlotPerKind)
{
    AddItems(1, 1, {ITEM_GEM, ITEM_SWORD, ITEM_GEM, ITEM_ADVISOR});
    AddItems(2, 2, {ITEM_SWORD, ITEM_ADVISOR, ITEM_GEM, ITEM_SWORD});
    AddItems(3, 3, {ITEM_ADVISOR, ITEM_GEM, ITEM_SWORD, ITEM_ADVISOR});
    Portray("BeginLevel", -1, -1, 1, 1);
    // Sorting and then dropping equal neighbours leaves one offset per slot. Exact comparison of
    // the floats is enough, since sprites of one slot get the same position.
    std::vector<float> offsets = ItemOffsets();
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    EXPECT_EQ(offsets, (std::vector<float>{-49.0f, 0.0f, 49.0f}));
    EXPECT_FLOAT_EQ(ItemOffsets()[0], 0.0f) << "gems came first";
    EXPECT_NE(Named("MysteryAdvisor"), 0);
}

TEST_F(PortrayalLevelHandlersTest, TheLastTreasureOfASharedSlotLeavesItsInset)
{
    AddModel("treasure_sword");
    AddModel("treasure_sword_inset");
    AddItems(1, 1, {ITEM_SWORD, ITEM_GEM, ITEM_GEM, ITEM_GEM, ITEM_GEM});
    AddItems(2, 2, {ITEM_SWORD, ITEM_GEM, ITEM_GEM, ITEM_GEM, ITEM_GEM});
    Portray("BeginLevel", -1, -1, 1, 1);
    // The first city's items have ids 0 to 4, so 5 is the second city's sword.
    const int secondSword = GetPortrayalState().itemSpriteIds[5];
    Portray("FindTreasure", 1, 1, 1, 1);
    // The other sword still occupies the shared slot, so no inset may show yet.
    EXPECT_TRUE(SpritesWithModel("treasure_sword_inset").empty());
    Portray("FindTreasure", 2, 2, 1, 1);
    EXPECT_EQ(SpritesWithModel("treasure_sword_inset").size(), 1u);
    EXPECT_EQ(sound.Count("find_treasure_sword"), 2);
    Run(3.0f);
    const sFloatRect city = GetCellRect(2, 2);
    // A found treasure ends at its city's cell, 10 pixels in from the left edge and 8 above the
    // bottom edge.
    EXPECT_TRUE(Near(PositionOf(secondSword), {city.x + 10.0f, city.y + city.height - 8.0f}));
    EXPECT_FLOAT_EQ(RenderStateOf(secondSword).depth, 10.0f);
    cObjectRef sprite(secondSword);
    EXPECT_NE(sprite->GetAgent(InternName("found_treasure")), nullptr);
}

TEST_F(PortrayalLevelHandlersTest, TreasuresThatExplainThemselvesOpenAPopupAndStopReading)
{
    AddItems(1, 1, {ITEM_GEM, ITEM_SMALL_LAMP, ITEM_ADVISOR, ITEM_SWORD});
    // The candidate decides the name in the advisor's greeting, and citiesToKeep the number in its
    // condition.
    game->GetMutableLevelState()->advisorCandidate = ADVISOR_SCOUT;
    game->GetMutableLevelState()->citiesToKeep = 3;
    Portray("BeginLevel", -1, -1, 1, 1);
    struct sCase
    {
        int sequence;
        const char* text;  // the start of the popup's text; null for none
    };
    // The bonus is half the initial scarab power, worked out here from the game so that the
    // expected text follows the rules' value. The cases below keep bare pointers into this string
    // and the next, so both must outlive the loop.
    const std::string lamp = "Lamp of the Gods:\n\nThe lamp gives a bonus of " +
                             std::to_string(game->GetInitialScarabPower() / 2) + " scarab power";
    const std::string advisor = std::string("Greetings!\n\nI am known as ") + GetAdvisorDisplayName(ADVISOR_SCOUT) +
                                ".\n\nIf at least 3 cities survive";
    const sCase cases[] = {{0, "Jewel of the Pharaohs"}, {1, lamp.c_str()}, {2, advisor.c_str()}, {3, nullptr}};
    for (const sCase& c : cases) {
        sound.Clear();
        // The event counts a city's items from 1, while the cases count from 0.
        PortrayThenRoad("FindTreasure", 1, 1, 1, c.sequence + 1);
        EXPECT_EQ(IsPopupOpen(), c.text != nullptr) << c.sequence;
        if (c.text != nullptr) {
            // A search with rfind from position 0 can match only at the start, so this tests the
            // beginning of the text and leaves the rest open.
            EXPECT_EQ(std::string(GetMessagePopup().GetText()).rfind(c.text, 0), 0u) << GetMessagePopup().GetText();
        }
        // Sound 75 is heard in the same frame only for the sword, which opens no popup.
        EXPECT_EQ(sound.playedIds.empty(), c.text != nullptr) << "the road waits while a popup explains";
        // With the popup closed, one more frame reads the road event left waiting, so it cannot
        // spill into the next case.
        CloseAllPopups();
        portrayal.Update(0.0f);
    }
    // Item 1 is the gem that opened a popup above, but with an amount of 0 the event must not open
    // one.
    Portray("FindTreasure", 1, 1, 0, 1);
    Portray("FindTreasure", 1, 1, 1, 9);  // no such item
    EXPECT_FALSE(IsPopupOpen());
}

TEST_F(PortrayalLevelHandlersTest, LettersFlyToTheirPlaceInTheTitle)
{
    AddModel("glowing_letter05", 70.0f, 35.0f);
    Portray("GainZarunLetter", 4, 4, 1, 3);
    // The event's value is the letter's number. Letter 3 plays sound 12 alone, while letter 5
    // below plays 43 after it.
    EXPECT_EQ(sound.playedIds, std::vector<int>{12});
    sound.Clear();
    Portray("GainZarunLetter", 4, 4, 1, 5);
    EXPECT_EQ(sound.playedIds, (std::vector<int>{12, 43}));
    const std::vector<int> letter = SpritesWithModel("glowing_letter05");
    ASSERT_EQ(letter.size(), 1u);
    EXPECT_TRUE(Near(PositionOf(letter[0]), renderer.CellCenter(4, 4)));
    Run(3.0f);
    // The letter started on its cell and has shrunk on the way. Its end point is again a corner,
    // here (126, -2), plus half of the scaled 40 x 20 size.
    EXPECT_TRUE(Near(PositionOf(letter[0]), {126.0f + 20.0f, -2.0f + 10.0f}));
    EXPECT_NEAR(RenderStateOf(letter[0]).scaleX, 4.0f / 7.0f, 1e-3f);
}

TEST_F(PortrayalLevelHandlersTest, TheObelisksGlyphFliesToItsSlotAndFallsThereWhenTheLevelIsWon)
{
    Portray("FoundObelisk", 5, 5, 1, 14);
    EXPECT_EQ(Named("Glyph"), 0) << "only 13 glyphs have a place";
    Portray("FoundObelisk", 5, 5, 1, 2);
    const int glyph = Named("Glyph");
    ASSERT_NE(glyph, 0);
    EXPECT_FLOAT_EQ(RenderStateOf(glyph).scaleX, 14.0f / 43.0f);
    Run(3.0f);
    // Glyph n belongs in region 9 + n, so glyph 2 ends in region 11.
    EXPECT_TRUE(Near(PositionOf(glyph), RectCenter(renderer.regions[11])));
    EXPECT_NEAR(RenderStateOf(glyph).scaleX, 14.0f / 43.0f, 1e-3f);

    // Clearing the objects leaves the falling stone as the single one, so it can be found without
    // a name.
    GetObjectDB()->DeleteAllObjects();
    game->GetProgress()->glyphs = 2;
    Portray("WinObelisk", -1, -1, 0, 0);
    EXPECT_EQ(sound.Count("level_win_glyph"), 1);
    const std::vector<int> stones = AllObjects();
    ASSERT_EQ(stones.size(), 1u);
    // The stone starts at the top of the screen and drops to the slot of the latest glyph, with
    // two bounces and one thud on the way.
    EXPECT_FLOAT_EQ(PositionOf(stones[0]).y, 0.0f);
    Run(8.0f);
    EXPECT_TRUE(Near(PositionOf(stones[0]), RectCenter(renderer.regions[11])));
    EXPECT_EQ(sound.Count("glyph_bounce"), 2);
    EXPECT_EQ(sound.Count("glyph_thud"), 1);
}

TEST_F(PortrayalLevelHandlersTest, TheLevelsEndZoomsOutFadesTheGlyphAndOffersAHintOutsideTheTutorial)
{
    // The portrayal's table lives for the program: these rows agree with the other tests' hints.
    LoadTable("Name,Message\nHint_1,One\nHint_2,Two\n");
    ASSERT_EQ(GetPortrayalState().hintCount, 2);
    const int glyph = MakeSprite(10.0f, 10.0f, "Glyph");
    // A speed other than 1 shows that the end of the level sets it back.
    SetVCRSpeed(2);
    game->GetProgress()->gameType = GAME_TYPE_TUTORIAL;
    Portray("EndLevel", -1, -1, 0, 0);
    EXPECT_EQ(GetVCR().GetSpeed(), 1);
    EXPECT_FLOAT_EQ(GetPortrayalState().zoomDuration, 2.0f);
    EXPECT_FALSE(GetPortrayalState().messageTable.HasPending()) << "no hint in the tutorial";
    Run(1.0f);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(glyph));

    game->GetProgress()->gameType = GAME_TYPE_NORMAL;
    Portray("EndLevel", -1, -1, 0, 0);
    // The hint passes through the message table, so a further frame is given for the popup to
    // open.
    portrayal.Update(0.0f);
    ASSERT_TRUE(IsPopupOpen());
    const std::string hint = GetMessagePopup().GetText();
    // Either row may be picked, so the test accepts both.
    EXPECT_TRUE(hint == "One" || hint == "Two") << hint;
    EXPECT_EQ(GetMessagePopup().GetRequest().anchorKind, POPUP_ANCHOR_MAP_RAISED);
}

TEST_F(PortrayalLevelHandlersTest, GamesRecordWhatWasPlayedAndEndWithTheirSounds)
{
    sUserProgress& progress = GetGameGlobals().userProgress;
    // The user progress is global, so marks left by other tests must go before the bits are
    // compared.
    progress.Reset();
    game->GetProgress()->gameType = GAME_TYPE_HARD;
    const int sprite = MakeSprite(0.0f, 0.0f);
    Portray("NewGame", -1, -1, 0, 0);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(sprite));
    // Both played records are bit sets: scenario 0 sets bit 0, and a game type sets the bit of its
    // own number.
    EXPECT_EQ(progress.playedScenarios, 1u) << "the classic game";
    EXPECT_EQ(progress.playedGameTypes, 1u << GAME_TYPE_HARD);
    Portray("LoseGame", -1, -1, 0, 0);
    Portray("WinGame", -1, -1, 0, 0);
    EXPECT_EQ(sound.playedIds, (std::vector<int>{20, 56}));
    EXPECT_EQ(progress.wonSets[GAME_TYPE_HARD], 0u) << "the game is not over";
    Portray("DefeatBarbariansWithObelisk", -1, -1, 0, 0);
    Portray("DefeatBarbariansWithoutObelisk", -1, -1, 0, 0);
    // The counts are taken after both events, so they check the pair together and not which event
    // played which sound.
    EXPECT_EQ(sound.Count("lose_level"), 1);
    EXPECT_EQ(sound.Count("level_win_noglyph"), 1);
}

TEST_F(PortrayalLevelHandlersTest, AWonGameUnlocksWhatFollowsIt)
{
    struct sCase
    {
        int scenario;
        int gameType;
        // The expected counts, indexed by game type. They are counts and not bit sets: 5 means
        // that scenarios 0 to 4 are open.
        unsigned unlocked[5];
    };
    const sCase cases[] = {
        {0, GAME_TYPE_EASY, {1, 2, 1, 0, 0}},    // the classic game opens the next type
        {3, GAME_TYPE_HARD, {1, 5, 5, 5, 0}},    // scenario 4 at hard and every easier type
        {31, GAME_TYPE_NORMAL, {1, 0, 0, 0, 0}}, // the last scenario opens nothing
    };
    for (const sCase& c : cases) {
        // A fresh record for each case, since unlocked counts would otherwise carry over from the
        // one before.
        sUserProgress progress;
        progress.Reset();
        // A lost game goes first and must leave the won set empty, so the bit checked below can
        // come only from the win.
        progress.RecordGameResult(c.scenario, c.gameType, GAME_LOST);
        EXPECT_EQ(progress.wonSets[c.gameType], 0u);
        progress.RecordGameResult(c.scenario, c.gameType, GAME_WON);
        EXPECT_EQ(progress.wonSets[c.gameType], 1u << c.scenario) << c.scenario;
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(progress.unlockedCounts[t], c.unlocked[t]) << c.scenario << " type " << t;
    }
}

TEST_F(PortrayalLevelHandlersTest, ASaboteurSlipsIntoItsCityHoldingOnePause)
{
    AddItems(4, 4, {ITEM_SWORD, ITEM_SABOTEUR});
    Portray("BeginLevel", -1, -1, 1, 1);
    // The saboteur was added second, so its id is 1.
    const int spy = GetPortrayalState().itemSpriteIds[1];
    // A city without a saboteur must not take a pause, because no animation would run to release
    // it.
    Portray("SabotageCity", 3, 3, 0, 0);
    EXPECT_EQ(PauseCount(), 0) << "no saboteur there";
    Portray("SabotageCity", 4, 4, 0, 0);
    EXPECT_EQ(PauseCount(), 1);
    Run(1.0f);
    EXPECT_EQ(PauseCount(), 1);
    // After one second the sprite is nearly transparent and lower on the screen. The pause lasts
    // until the sprite is gone, which is checked at 2.5 seconds.
    EXPECT_LT(RenderStateOf(spy).color.a, 0.3f);
    EXPECT_GT(PositionOf(spy).y, renderer.CellCenter(4, 4).y) << "it sinks into the city";
    Run(1.5f);
    EXPECT_EQ(PauseCount(), 0);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(spy));
}

TEST_F(PortrayalLevelHandlersTest, ACaughtSaboteurFliesOffToAnEntryPoint)
{
    AddItems(4, 4, {ITEM_SABOTEUR});
    sPointList32& entries = game->GetMutableLevelState()->entryPoints;
    // With a single entry point the destination is known, however the handler chooses among them.
    entries.points[0] = {0, 7};
    entries.count = 1;
    Portray("BeginLevel", -1, -1, 1, 1);
    const int spy = GetPortrayalState().itemSpriteIds[0];
    Portray("ThwartSaboteur", 4, 4, 0, 0);
    Run(3.0f);
    const sFloatRect cairn = GetCellRect(0, 7);
    EXPECT_TRUE(Near(PositionOf(spy), {cairn.x + 10.0f, cairn.y + cairn.height - 8.0f}));
}

TEST_F(PortrayalLevelHandlersTest, AdvisorsThatAreNotThereAreSkipped)
{
    // An event whose sprite does not exist must pass quietly, without even its sound.
    Portray("GainAdvisor", -1, -1, 0, 3);
    EXPECT_TRUE(sound.playedIds.empty()) << "nothing is named NextAdvisor";
    const int advisor = MakeSprite(10.0f, 10.0f, "CityAdvisor");
    Portray("LoseNextAdvisor", 4, 4, 0, 0);
    Run(1.0f);
    EXPECT_FALSE(GetObjectDB()->IsObjectAlive(advisor));
}
} // namespace
