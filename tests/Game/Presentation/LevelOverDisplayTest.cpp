// The level-over display: the score from the statistics, the lines counting up, the pages it draws, the
// OK button's ways on and the save block behind the saved game.

#include "RendererFixture.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Engine/AppMode.h"
#include "Game/ButtonPanel.h"
#include "Game/Presentation/LevelOverDisplay.h"
#include "Game/Presentation/ShellServices.h"
#include "Util/FileStream.h"

namespace
{
// Takes at most room bytes in total, then cuts a write short and returns the number it took.
// Setting room below the size of a save block lets a test stop Save at a chosen byte; the default
// of 1 << 20 is far more than a block needs.
class cByteSink : public IOutputStream
{
public:
    std::size_t Write(const void* data, std::size_t count) override
    {
        const std::size_t taken = std::min(count, room);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        written.insert(written.end(), bytes, bytes + taken);
        room -= taken;
        return taken;
    }
    std::vector<std::uint8_t> written;
    std::size_t room = 1 << 20;
};

// Hands the given bytes out once, front to back, with a short count when fewer remain than were
// asked for. The position never goes back, so each restore attempt needs a source of its own.
class cByteSource : public IInputStream
{
public:
    explicit cByteSource(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::size_t Read(void* buffer, std::size_t count) override
    {
        const std::size_t taken = std::min(count, m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, taken);
        m_position += taken;
        return taken;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// The high-score screen's panel, as the services record hands it out for its mode.
class cStandInPanel : public IButtonPanel
{
public:
    int Update(float) override { return 0; }
    int Draw() override { return 0; }
    void Enter() override {}
    void Leave() override {}
    int Build() override { return 0; }
    int Release() override { return 0; }
    bool IsButtonEnabled(int) override { return true; }
    int SetButtonEnabled(int, bool) override { return 0; }
    bool IsButtonLatched(int) override { return false; }
    int SetButtonLatched(int, bool) override { return 0; }
    cButton* GetButton(int) override { return nullptr; }
};

class cRecordingHighScores : public IHighScores
{
public:
    IButtonPanel* GetButtonPanel() override
    {
        ++panelsAsked;
        return &panel;
    }
    int GetScoreCount() override { return 0; }
    sHighScoreEntry GetScore(int) override { return {}; }
    // Keeps a copy of the record before answering, so a test can read what was logged whatever the
    // answer is: 0 for a score above zero, 1 for zero or less.
    int LogGameScore(const sLevelScoreRecord& record) override
    {
        logged.push_back(record);
        return record.score > 0 ? 0 : 1;
    }
    int ResetLocalScores() override { return 0; }
    std::vector<sLevelScoreRecord> logged;
    cStandInPanel panel;
    int panelsAsked = 0;
};

// A game whose end the test decides.
class cEndingGame : public cZarunGame
{
public:
    cEndingGame() : cZarunGame(GetDefaultGameSettings()) {}
    int GetGameOverState() const override { return gameOverState; }
    // Counts the call and changes neither level nor progress, so a test can click through more
    // than once from the same state.
    int AdvanceLevel() override
    {
        ++advances;
        return 0;
    }
    int gameOverState = GAME_RUNNING;
    int advances = 0;
};

class LevelOverTest : public RendererTest
{
protected:
    // The assignment releases any game the base fixture held, so the globals and the renderer are
    // pointed at the new object before the display is initialised. The members display and
    // highScores are already constructed when this body runs.
    LevelOverTest()
    {
        game = std::make_unique<cEndingGame>();
        GetGameGlobals().game = game.get();
        renderer.AttachGame(game.get());
        GetGameGlobals().highScores = &highScores;
        display.Initialize();
    }
    // The members are destroyed only after this body. The GUI lists may still refer to the
    // display's button and the current mode may be highScores.panel, so both are let go here while
    // they still exist. Hiding alone is not enough, because the removal waits for the flush.
    ~LevelOverTest() override
    {
        HideGuiElement(&display.GetOkButton());
        FlushGuiRemovals();
        ExitAllAppModes();
    }

    // The cast holds because the constructor put a cEndingGame into game; a test that replaces
    // game must keep that type.
    cEndingGame& Game() { return static_cast<cEndingGame&>(*game); }
    void SetGameStat(const char* name, int value) { stats->SetGameStat(InternName(name), value); }
    void SetLevelStat(const char* name, int value) { stats->SetLevelStat(InternName(name), value); }

    // The worked example: 1000 before, 345 survivors, 12 scarab power, 3 cities, a zarun bonus of 50 and
    // a difficulty bonus of 200.
    void SetUpScore(int levelFlags)
    {
        // With the glyph won, the survivors, scarab power and cities make 345 x 1 + 12 x 10 + 3 x
        // 100 = 765 points. The bonuses of 50 and 200 and the earlier 1000 bring the total to
        // 2015. Begin stores its total back into Score, so a test that begins again has to call
        // this first or the points pile up.
        SetGameStat("Score", 1000);
        SetGameStat("DifficultyBonus", 200);
        SetLevelStat("Survivors", 345);
        SetLevelStat("TOTAL$GainScarabPower", 12);
        SetLevelStat("CitiesSurvived", 3);
        SetLevelStat("TOTAL$ZarunBonus", 50);
        Level().levelFlags = levelFlags;
        game->GetProgress()->levelsCompleted = 4;
        game->GetProgress()->gameType = GAME_TYPE_HARD;
        game->GetProgress()->glyphs = 5;
    }

    // Slides the panel in and counts every line.
    void CountEverything()
    {
        // Two seconds bring the panel in, and no line counts before that. The limit of 2000
        // frames, 100 seconds of display time, ends the loop if a line never finishes, so a
        // failure shows in the later checks instead of as a hang.
        display.Update(2.0f);
        for (int frame = 0; frame < 2000 && display.GetLineIndex() < display.GetLineCount(); ++frame)
            display.Update(0.05f);
    }

    std::vector<std::string> DrawnTexts()
    {
        // The canvas is not passed to Draw, so it has to exist before the call to collect the
        // texts.
        cRecordingCanvas canvas;
        display.Draw();
        std::vector<std::string> texts = Texts(canvas);
        // Only neighbouring repeats are merged, so a text drawn at two separate places still
        // appears twice.
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());  // outlines draw a text 9 times
        return texts;
    }
    static bool Contains(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    cLevelOverDisplay display;
    cRecordingHighScores highScores;
};

TEST(ScoreRows, MultiplierCodesTurnValuesIntoPoints)
{
    struct sCase
    {
        std::int32_t multiplier;
        int value;
        int totalSoFar;
        int amount;
    };
    // Plain rows ignore the running total: 10 x 12 gives 120 whatever the 99 says. A percentage
    // row takes value / 65536 of the total: 32768 of 300 is 150, and -16384 of 301 is -75.25,
    // which must become -75 and not be floored to -76. The end marker scores nothing even with a
    // value of 5.
    const sCase cases[] = {
        {SCORE_PREVIOUS, 500, 99, 500},    {SCORE_GAME_BONUS, 70, 99, 70},   {SCORE_PLAIN_BONUS, 30, 99, 30},
        {10, 12, 99, 120},                 {1, -4, 0, -4},                   {SCORE_PERCENTAGE, 32768, 300, 150},
        {SCORE_PERCENTAGE, -16384, 301, -75}, {SCORE_END_OF_TABLE, 5, 0, 0},
        // Stored values at the ends of an int: the points saturate.
        {10, INT_MAX, 0, INT_MAX},         {100, INT_MIN, 0, INT_MIN},       {SCORE_PERCENTAGE, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(ScoreAmount(c.multiplier, c.value, c.totalSoFar), c.amount) << c.multiplier << " " << c.value;
    // The step is the largest power of ten that does not exceed the target's size, and at least 1:
    // 345 gives 100 and 9 gives 1. It stays positive for a negative target, so -25 gives 10 and
    // the direction has to come from elsewhere.
    for (auto [target, step] : {std::pair{0.0f, 1}, {9.0f, 1}, {10.0f, 10}, {345.0f, 100}, {-25.0f, 10}, {1000.0f, 1000}})
        EXPECT_EQ(CountingStep(target), step) << target;
}

TEST_F(LevelOverTest, AWonGlyphScoresEveryRow)
{
    SetUpScore(LEVEL_OBELISK_GLYPH);
    display.Begin();
    EXPECT_EQ(display.GetPage(), 1);
    EXPECT_EQ(display.GetOutcome(), 0);
    EXPECT_EQ(display.GetLineCount(), 8);
    EXPECT_EQ(display.GetLine(1).value, 345);
    const sLevelScoreRecord& record = display.GetScoreRecord();
    EXPECT_EQ(record.score, 1000 + 345 + 120 + 300 + 50 + 200);
    EXPECT_EQ(record.gameType, GAME_TYPE_HARD);
    // The record holds 5 while levelsCompleted is 4, so the level just played counts as one more
    // than those completed.
    EXPECT_EQ(record.level, 5);
    EXPECT_EQ(record.glyphs, 5);
    // Begin itself writes the new total back to the statistics; neither counting nor the OK button
    // is needed for it.
    EXPECT_EQ(stats->GetGameStat(InternName("Score")), 2015);

    CountEverything();
    const std::vector<std::string> texts = DrawnTexts();
    // The level score of 765 leaves out both bonuses, which have rows of their own and enter only
    // the total.
    for (const char* text : {"Glyph Recovered!", "Surviving Population", "x1", "345", "Scarab Power Gained", "x10",
                             "120", "Cities Defended", "x100", "300", "Complete Zarun", "+50", "Difficulty Bonus",
                             "+200", "Level Score: 765", "Total Score: 2015"})
        EXPECT_TRUE(Contains(texts, text)) << text;
    // The previous score takes part in the sum but is not drawn as a row, and the jewel and
    // victory bonuses, never set here, leave no row either.
    for (const char* text : {"Previous Score", "Bonus Jewel", "Victory Bonus", "No points awarded"})
        EXPECT_FALSE(Contains(texts, text)) << text;
}

// A stored score at the top of an int, with more points on it: the sums saturate, and the lines count
// up to values that a float cannot hold exactly.
TEST_F(LevelOverTest, AScoreAtTheTopOfAnIntSaturates)
{
    SetUpScore(LEVEL_OBELISK_GLYPH);
    // These values go in after SetUpScore, which would otherwise overwrite them. The cities' row
    // alone overflows, since it multiplies INT_MAX by 100.
    SetGameStat("Score", INT_MAX);
    SetLevelStat("Survivors", INT_MAX);
    SetLevelStat("CitiesSurvived", INT_MAX);
    display.Begin();
    EXPECT_EQ(display.GetScoreRecord().score, INT_MAX);
    EXPECT_EQ(stats->GetGameStat(InternName("Score")), INT_MAX);
    CountEverything();
    // The float nearest to INT_MAX is 2147483648, one more than an int can hold, so a finished
    // line has to end on the stored int and not on a converted float.
    EXPECT_EQ(display.GetLine(1).value, INT_MAX);
    const std::vector<std::string> texts = DrawnTexts();
    for (const char* text : {"Level Score: 2147483647", "Total Score: 2147483647"})
        EXPECT_TRUE(Contains(texts, text)) << text;
}

TEST_F(LevelOverTest, ALostGlyphAwardsNoPointsButKeepsTheGameScore)
{
    struct sCase
    {
        int flags;
        int outcome;
        const char* headline;
    };
    // The found flag without the glyph flag means outcome 2, and neither flag means 1. Both rounds
    // use the same display, so the second also shows that Begin clears what the first left behind.
    for (const sCase& c : {sCase{LEVEL_OBELISK_FOUND, 2, "Glyph destroyed"}, sCase{0, 1, "Obelisk not found"}}) {
        const char* headline = c.headline;
        SetUpScore(c.flags);
        display.Begin();
        EXPECT_EQ(display.GetOutcome(), c.outcome);
        // Without the glyph, the level's rows and the zarun bonus of 50 drop out, but the
        // difficulty bonus of 200 still counts.
        EXPECT_EQ(display.GetScoreRecord().score, 1000 + 200) << headline;
        CountEverything();
        const std::vector<std::string> texts = DrawnTexts();
        for (const char* text : {headline, static_cast<const char*>("No points awarded"), "345", "Level Score: 0",
                                 "Game Score: 1200"})
            EXPECT_TRUE(Contains(texts, text)) << text;
        // The survivors are still shown as 345, but without their multiplier, because the count
        // earns nothing.
        for (const char* text : {"x1", "Complete Zarun"})
            EXPECT_FALSE(Contains(texts, text)) << text;
    }
}

TEST_F(LevelOverTest, LinesCountUpByTheirLeadingDigitWithATickAfterTheFirstStep)
{
    tutorial.mode = TUTORIAL_GAME;  // the tally page
    SetLevelStat("CitiesFound", 345);
    SetLevelStat("Cities", 7);
    SetLevelStat("CitiesSurvived", 0);
    SetLevelStat("Survivors", -25);
    display.Begin();
    ASSERT_EQ(display.GetPage(), 0);
    ASSERT_EQ(display.GetLineCount(), 3);
    EXPECT_EQ(display.GetLine(0).denominator, 7);

    // The slide takes two seconds: at 1.99 the button is still hidden, and the next 0.01 brings it
    // up.
    display.Update(1.99f);
    EXPECT_FALSE(display.IsOkShown());
    display.Update(0.01f);  // the panel is in: the first line is taken up, half a second before it counts
    EXPECT_TRUE(display.IsOkShown());
    EXPECT_TRUE(IsGuiListFront(&display.GetOkButton(), GUI_LIST_FOCUS));
    EXPECT_EQ(display.GetLineIndex(), 0);
    std::vector<int> shown;
    std::vector<std::size_t> ticks;
    for (int frame = 0; frame < 40 && display.GetLineIndex() < 3; ++frame) {
        // The first frame uses up the half-second wait and makes the first step; later frames are
        // short enough that no step is skipped.
        display.Update(frame == 0 ? 0.5f : 0.15f);
        // After the last line the index equals the line count, so GetLine must not be asked for
        // it.
        if (display.GetLineIndex() >= 3)
            break;
        const int value = display.GetLine(display.GetLineIndex()).value;
        // Only a changed value is noted, together with the sounds played up to then. The first
        // entry has 0 ticks because the step to 100 is silent, and 200 has 1.
        if (shown.empty() || shown.back() != value) {
            shown.push_back(value);
            ticks.push_back(sound.played.size());
        }
    }
    // 345 in hundreds, ticking after the first step; the zero line shows 0 and takes one ticking step
    // from -1 to 0; -25 counts down in tens, again silent on its first step.
    EXPECT_EQ(shown, (std::vector<int>{100, 200, 300, 345, 0, -10, -20, -25}));
    EXPECT_EQ(ticks, (std::vector<std::size_t>{0, 1, 2, 3, 3, 4, 5, 6}));
    for (int id : sound.played)
        EXPECT_EQ(id, 80);
    EXPECT_EQ(display.GetLine(0).value, 345);
    EXPECT_EQ(display.GetLine(1).value, 0);
    EXPECT_EQ(display.GetLine(2).value, -25);
}

TEST_F(LevelOverTest, TheTallyPageShowsCountsOverTheirTotalsAndTheOutcomeOnceTheLessonAllows)
{
    tutorial.mode = TUTORIAL_GAME;
    tutorial.step = 3;
    SetLevelStat("CitiesFound", 2);
    SetLevelStat("Cities", 4);
    SetLevelStat("Survivors", 12);
    Level().levelFlags = LEVEL_OBELISK_GLYPH;
    display.Begin();
    CountEverything();
    std::vector<std::string> texts = DrawnTexts();
    for (const char* text : {"Cities Found:", "2/4", "Cities Defended:", "0/4", "Surviving Population:", "12"})
        EXPECT_TRUE(Contains(texts, text)) << text;
    // The outcome stays hidden at step 3. Draw reads the step afresh, so raising it to 4 is
    // enough, without another Begin or Update.
    EXPECT_FALSE(Contains(texts, "Glyph Recovered!"));
    tutorial.step = 4;
    texts = DrawnTexts();
    EXPECT_TRUE(Contains(texts, "Glyph Recovered!"));
}

TEST_F(LevelOverTest, OkGoesOnToTheNextLevelAndSavesTheCheckpointOutsideTheTutorial)
{
    display.Begin();
    CountEverything();
    display.OnClick(&display.GetOkButton());
    EXPECT_EQ(Game().advances, 1);
    EXPECT_EQ(StandInCalls().savedGames, (std::vector<std::string>{"autosave.dat"}));
    FlushGuiRemovals();
    EXPECT_FALSE(IsGuiElementShown(&display.GetOkButton()));

    tutorial.mode = TUTORIAL_GAME;
    display.Begin();
    // No Update has run since Begin, yet the click goes through: OnClick does not wait for the
    // panel or the counting. The tutorial advances the level like a normal game but adds no save.
    display.OnClick(&display.GetOkButton());
    EXPECT_EQ(Game().advances, 2);
    EXPECT_EQ(StandInCalls().savedGames.size(), 1u);
}

TEST_F(LevelOverTest, AFinishedGameHandsItsScoreToTheHighScoreScreen)
{
    SetUpScore(LEVEL_OBELISK_GLYPH);
    Game().gameOverState = GAME_WON;
    display.Begin();
    CountEverything();
    {
        cRecordingCanvas canvas;
        display.Draw();
        std::vector<std::string> texts = Texts(canvas);
        EXPECT_TRUE(Contains(texts, "All glyphs recovered!"));
        EXPECT_TRUE(Contains(texts, "Final Score: 2015"));
        // White with a black outline, the text area 30 pixels further left.
        const cRecordingCanvas::sCall& last = canvas.calls.back();
        // The outline copies come before the text itself, so the last call is the white text and
        // the one before it a black copy.
        EXPECT_EQ(last.params.color, (sColorRGBA{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(canvas.calls[canvas.calls.size() - 2].params.color, (sColorRGBA{0.0f, 0.0f, 0.0f, 1.0f}));
        // The search stops at the first match, which is an outline copy and not the white text, so
        // the expected x is 510 - 125 - 30 - 45 - 2 = 308.
        const auto levelScore = std::find_if(canvas.calls.begin(), canvas.calls.end(),
                                             [](const auto& call) { return call.text == "Level Score: 765"; });
        ASSERT_NE(levelScore, canvas.calls.end());
        EXPECT_FLOAT_EQ(levelScore->x, 510.0f - 125.0f - 30.0f - 180.0f * 0.25f - 2.0f);  // the outline's first copy
    }
    display.OnClick(&display.GetOkButton());
    ASSERT_EQ(highScores.logged.size(), 1u);
    EXPECT_EQ(highScores.logged[0].score, 2015);
    EXPECT_EQ(highScores.panelsAsked, 1);
    // The current mode is read only after an update, which gives a requested change the chance to
    // take effect.
    UpdateAppModes(0.0f);
    EXPECT_EQ(GetCurrentAppMode(), &highScores.panel);
    EXPECT_EQ(Game().advances, 0);
}

TEST_F(LevelOverTest, AFinishedTutorialGoesBackWithoutAScore)
{
    // The tutorial outranks the end of the game: even a lost one logs no score, asks for no panel
    // and saves nothing.
    tutorial.mode = TUTORIAL_GAME;
    Game().gameOverState = GAME_LOST;
    display.Begin();
    display.OnClick(&display.GetOkButton());
    EXPECT_TRUE(highScores.logged.empty());
    EXPECT_EQ(highScores.panelsAsked, 0);
    EXPECT_TRUE(StandInCalls().savedGames.empty());
}

TEST_F(LevelOverTest, TheSaveBlockHoldsTheNineGameValues)
{
    // The order is that of the block: the value of keys[i] starts at byte 12 + 4 * i.
    const char* keys[] = {"Score", "Survivors", "TOTAL$GainScarabPower", "CitiesSurvived", "TOTAL$ZarunBonus",
                          "TOTAL$JewelBonus", "VictoryBonus", "DifficultyBonus", "StartingLevel"};
    // Four different bytes in the first value reveal the byte order, lowest first. The others are
    // -1 to -8, so a swapped pair or a lost sign would show.
    for (int i = 0; i < 9; ++i)
        SetGameStat(keys[i], i == 0 ? 0x01020304 : -i);
    cByteSink sink;
    ASSERT_EQ(display.Save(sink), 0);
    const std::vector<std::uint8_t> expected = {
        0x04, 0x71, 0xFE, 0x7E, 2, 0, 0, 0, 36, 0, 0, 0,  // magic, version, length
        0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF,
        0xFC, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF, 0xFA, 0xFF, 0xFF, 0xFF, 0xF9, 0xFF, 0xFF, 0xFF,
        0xF8, 0xFF, 0xFF, 0xFF,
    };
    EXPECT_EQ(sink.written, expected);

    // Overwrites the statistics, so the values read afterwards can only have come from Restore.
    for (const char* key : keys)
        SetGameStat(key, 77);
    cByteSource source(expected);
    ASSERT_EQ(display.Restore(source), 0);
    EXPECT_EQ(stats->GetGameStat(InternName("Score")), 0x01020304);
    EXPECT_EQ(stats->GetGameStat(InternName("StartingLevel")), -8);

    // The whole block is 12 + 36 = 48 bytes. These sizes stop Save at its first byte, right after
    // the header and one byte before the end.
    for (std::size_t room : {std::size_t{0}, std::size_t{12}, std::size_t{47}}) {
        cByteSink short_;
        short_.room = room;
        EXPECT_EQ(display.Save(short_), -1) << room;
    }
}

TEST_F(LevelOverTest, RestoreRefusesAnotherBlockAndChangesNothing)
{
    cByteSink sink;
    SetGameStat("Score", 500);
    display.Save(sink);
    const std::vector<std::uint8_t> good = sink.written;
    SetGameStat("Score", 9);
    struct sCase
    {
        std::size_t offset;  // the byte spoilt, or the length kept when cut
        bool cut;
    };
    // The flipped bits spoil the magic, turn version 2 into 3 and length 36 into 37. The cut at 11
    // ends inside the header. The cut at 40 leaves seven whole values, the score among them, so
    // Score staying 9 shows that nothing is set until the block has been read completely.
    for (const sCase& c : {sCase{0, false}, sCase{4, false}, sCase{8, false}, sCase{11, true}, sCase{40, true}}) {
        std::vector<std::uint8_t> bytes = good;
        if (c.cut)
            bytes.resize(c.offset);
        else
            bytes[c.offset] ^= 0x01;
        cByteSource source(bytes);
        EXPECT_EQ(display.Restore(source), -1) << c.offset;
        EXPECT_EQ(stats->GetGameStat(InternName("Score")), 9) << c.offset;
        cByteSource checked(bytes);
        EXPECT_EQ(display.CheckRestore(checked), -1) << c.offset;
    }
    // A sound block passes the check, which sets nothing.
    cByteSource checked(good);
    EXPECT_EQ(display.CheckRestore(checked), 0);
    EXPECT_EQ(stats->GetGameStat(InternName("Score")), 9);
}
} // namespace
