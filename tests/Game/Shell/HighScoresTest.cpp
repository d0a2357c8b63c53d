/*
 * Drives the high-score screen as a player would, through its button panel and submit dialog, and
 * checks its view state, table rows and the texts it draws. A test builds and enters the panel,
 * logs scores either as a finished game's record or directly with LogScore, and often leaves and
 * enters again before it looks at the best score and the buttons. Drawn texts are caught by a
 * recording canvas that exists while the panel draws. Online requests advance through the panel's
 * Update, and the one test that sends them first points the score client at a dead address, so it
 * sees only the failure path.
 */
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "Engine/AppMode.h"
#include "Game/HighScores.h"
#include "Game/Presentation/LevelOverDisplay.h"
#include "Gui/RecordingCanvas.h"
#include "ShellFixture.h"
#include "ShellGame.h"
#include "kvhiscore/KvHiscores.h"

namespace
{
namespace fs = std::filesystem;

// Points the score clients made while it lives at an address where nothing listens: the override file
// beside the library. Only this test writes it; one left behind by an interrupted run is taken over.
class cUnreachableServer
{
public:
    // The constructor compares this text with the whole first line of a file it finds, so a
    // leftover is recognised only while the address stays the same between runs.
    static constexpr const char* kAddress = "http://127.0.0.1:1/hiscore";

    // Finds the directory of the score library as it is loaded in this process and writes the
    // address there. If the library is not loaded, its path is unknown or a foreign file is in the
    // way, m_file stays empty: Ready() is then false and the destructor removes nothing.
    cUnreachableServer()
    {
        // RTLD_NOLOAD yields a handle only if the library is already in the process. It still adds
        // a reference, which the dlclose below gives back.
        void* library = dlopen("libkvhiscore.so", RTLD_LAZY | RTLD_NOLOAD);
        link_map* map = nullptr;
        // The path is built here, before dlclose, because the link map belongs to the loader and
        // is read through the handle.
        if (library && dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
            m_file = fs::path(map->l_name).parent_path() / "hiscoreserver.txt";
        if (library)
            dlclose(library);
        if (m_file.empty() || (fs::exists(m_file) && FirstLine() != kAddress)) {
            m_file.clear();  // never replace one that someone else put there
            return;
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any client can read it.
        std::ofstream(m_file) << kAddress << "\n";
    }
    ~cUnreachableServer()
    {
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the whole test program.
        std::error_code error;
        if (!m_file.empty())
            fs::remove(m_file, error);
    }
    bool Ready() const { return !m_file.empty(); }

private:
    // A file that cannot be opened gives an empty line, which differs from the address, so it
    // counts as someone else's and is left alone.
    std::string FirstLine() const
    {
        std::ifstream in(m_file);
        std::string line;
        std::getline(in, line);
        return line;
    }

    fs::path m_file;
};

class HighScoresTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The last argument is the height that matters here: table rows are as high as this font,
        // so the number of rows on a page follows from it.
        AddFont("Papyrus20", 10, 20);
        AddFont("Papyrus12", 10, 14);
        AddFont("Papyrus10", 10, 12);
        AddFont("Papyrus14", 10, 16);
        GetGameGlobals().game = &game;
        // A level score record carries no name; the row logged from it gets this one.
        GetGameGlobals().currentUserName = "Pharaoh";
        GetGameGlobals().mainMenu = &mainMenu;
    }
    void TearDown() override
    {
        ExitAllAppModes();
        HideGuiElement(screen.GetSubmitDialog());
        // Leave and Release run here even for tests that only built the panel or have already
        // released it, so both must bear such extra calls.
        screen.GetButtonPanel()->Leave();
        screen.GetButtonPanel()->Release();
        ShellFixture::TearDown();
    }
    // Tests that need scenarios unlock them before calling this, so the categories are built with
    // the right ones available.
    void BuildAndEnter()
    {
        screen.GetButtonPanel()->Build();
        screen.GetButtonPanel()->Enter();
    }
    cButton* Button(int index) { return screen.GetButtonPanel()->GetButton(index); }
    // A finished game's score handed over as the level-over display does.
    int LogGame(int score, int gameType, int level, int glyphs)
    {
        sLevelScoreRecord record;
        record.score = score;
        record.gameType = gameType;
        record.level = level;
        record.glyphs = glyphs;
        return screen.LogGameScore(record);
    }
    // Leaves the screen and enters it again, as after another screen.
    void Reenter()
    {
        // The flush between the two calls carries out the pending removals, so the elements are
        // really gone before Enter shows them again.
        screen.GetButtonPanel()->Leave();
        FlushGuiRemovals();
        screen.GetButtonPanel()->Enter();
    }
    void Press(int index) { Click(Button(index)); }
    // Polls until the screen leaves the request states, at most ten seconds.
    void WaitForRequest()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The range test relies on the request states standing next to each other in the enum,
        // from submitting to requesting scores. Running out of time is not reported here; the
        // caller's check of the view state catches it.
        while (screen.GetViewState() >= HS_SUBMITTING && screen.GetViewState() <= HS_REQUESTING_SCORES &&
               std::chrono::steady_clock::now() < end) {
            screen.GetButtonPanel()->Update(0.1f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Returns the texts of one Draw in drawing order. The canvas is not passed to Draw, so it has
    // to be constructed before the call to collect anything. With calls given, the matching
    // records are appended as copies, which outlive the canvas.
    std::vector<std::string> DrawnTexts(std::vector<cRecordingCanvas::sCall>* calls = nullptr)
    {
        cRecordingCanvas canvas;
        screen.GetButtonPanel()->Draw();
        std::vector<std::string> texts;
        for (const auto& call : canvas.calls)
            if (call.op == "text") {
                texts.push_back(call.text);
                if (calls)
                    calls->push_back(call);
            }
        return texts;
    }
    // Compares whole strings: "5500" is not found in "Your Best Score: 5500".
    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    cRecordingGame game;
    cButtonPanel mainMenu{&kBareLayout, nullptr};
    // Declared last and so destroyed first, while the game and the main menu that the globals
    // point to still exist.
    cHighScores screen;
};

TEST(HighScoreFormatTest, ScoresGetThousandsSeparators)
{
    // The values stand on both sides of the first separator, 999 and 1000, and include a second
    // one. In -4500 the sign must not count as a digit.
    const std::pair<int, const char*> cases[] = {{0, "0"},         {999, "999"},         {1000, "1,000"},
                                                 {12345, "12,345"}, {1234567, "1,234,567"}, {-4500, "-4,500"}};
    for (const auto& [score, text] : cases)
        EXPECT_EQ(FormatScore(score), text) << score;
}

// Indices 0 to 3 are the difficulties and the scenarios start at 4, so the flags are checked on
// both sides of that border: 3 is global without a difficulty column, 4 the reverse. Unlocking up
// to scenario 2 opens indices 4 and 5, while 6 stays closed.
TEST_F(HighScoresTest, TheCategoriesAreTheFourDifficultiesThenTheScenarios)
{
    GetUserProgress()->Unlock(2, GAME_TYPE_EASY);  // scenarios 1 and 2
    screen.GetButtonPanel()->Build();
    EXPECT_STREQ(screen.GetCategory(0).id, "zarun_classic_easy");
    EXPECT_STREQ(screen.GetCategory(3).label, "Zarun Insane");
    EXPECT_TRUE(screen.GetCategory(3).global);
    EXPECT_FALSE(screen.GetCategory(3).difficultyColumn);
    EXPECT_STREQ(screen.GetCategory(4).id, "zarun_high_mountains");
    EXPECT_STREQ(screen.GetCategory(11).id, "zarun_random");
    EXPECT_FALSE(screen.GetCategory(4).global);
    EXPECT_TRUE(screen.GetCategory(4).difficultyColumn);
    EXPECT_TRUE(screen.GetCategory(5).available);
    EXPECT_FALSE(screen.GetCategory(6).available);
    EXPECT_FALSE(screen.GetCategory(12).available);
    EXPECT_FALSE(screen.GetCategory(34).available);
}

TEST_F(HighScoresTest, AnEmptyTableIsSeededWithTenRowsOnItsFirstView)
{
    BuildAndEnter();
    ASSERT_EQ(screen.GetScoreCount(), 10);
    const sHighScoreEntry first = screen.GetScore(0);
    EXPECT_EQ(first.score, 10000);
    EXPECT_EQ(first.rank, 1);
    EXPECT_EQ(first.gameType, 2);
    EXPECT_EQ(first.level, 10);
    EXPECT_EQ(first.glyphs, 12);
    EXPECT_FALSE(first.named);  // the library marks every local row in use
    EXPECT_GT(first.time, 0u);
    // The seeded scores fall by 1000 a row, from 10000 at row 0 to 1000 at row 9. Other tests
    // count on this to know where a new score lands.
    EXPECT_EQ(screen.GetScore(9).score, 1000);
    EXPECT_STRNE(screen.GetScore(0).name, screen.GetScore(1).name);
    EXPECT_EQ(screen.GetHighlightedRow(), -1);
    EXPECT_EQ(screen.GetScore(10).score, 0);  // a missing row is all zero
    // The placeholders have no score of the player's to send.
    EXPECT_FALSE(screen.HasBestScore());
    EXPECT_FALSE(IsShown(Button(HS_BUTTON_SUBMIT)));
    EXPECT_TRUE(IsShown(Button(HS_BUTTON_GLOBAL)));
    EXPECT_FALSE(IsShown(Button(HS_BUTTON_LOCAL)));
}

TEST_F(HighScoresTest, AFinishedGameIsLoggedHighlightedAndScrolledToTheThirdVisibleRow)
{
    // The fonts are set up anew before the panel is built, with rows twice as high as the
    // fixture's, so that eleven rows no longer fit on one page.
    ShutdownGraphicsFonts();
    InitGraphicsFonts();
    AddFont("Papyrus20", 10, 40);  // six rows to a page
    BuildAndEnter();
    EXPECT_EQ(screen.GetRowsPerPage(), 6);
    // 5500 falls between the seeded 6000 at row 4 and 5000 at row 5, so it takes index 5 and the
    // table grows to eleven rows.
    ASSERT_EQ(LogGame(5500, GAME_TYPE_EASY, 4, 3), 0);
    EXPECT_EQ(screen.GetCategoryIndex(), 0);
    EXPECT_EQ(screen.GetHighlightedRow(), 5);
    Reenter();
    // Row 5 as the third visible row means an offset of 5 - 2 = 3. The page then shows rows 3 to
    // 8, and two more below keep the scroll-down button visible.
    EXPECT_EQ(screen.GetScrollOffset(), 3);
    const sHighScoreEntry row = screen.GetScore(5);
    EXPECT_STREQ(row.name, "Pharaoh");
    EXPECT_EQ(row.level, 4);
    EXPECT_EQ(row.glyphs, 3);
    EXPECT_EQ(screen.GetBestScore(), 5500);
    EXPECT_TRUE(IsShown(Button(HS_BUTTON_SUBMIT)));
    EXPECT_FALSE(IsShown(Button(HS_BUTTON_GLOBAL)));
    EXPECT_TRUE(IsShown(Button(HS_BUTTON_SCROLL_DOWN)));

    std::vector<cRecordingCanvas::sCall> calls;
    const auto texts = DrawnTexts(&calls);
    // The best-score line prints plain digits, while the table cells get separators, so both forms
    // of the same score are expected.
    EXPECT_TRUE(Has(texts, "Your Best Score: 5500"));
    EXPECT_TRUE(Has(texts, "5,500"));
    EXPECT_FALSE(Has(texts, "10,000"));  // scrolled away
    for (const auto& call : calls) {
        if (call.text == "Pharaoh") {
            EXPECT_EQ(call.params.color, (sColorRGBA{1.0f, 0.0f, 0.0f, 1.0f}));
        }
    }
    // Scrolling keeps the highlight; another button clears it.
    Press(HS_BUTTON_SCROLL_DOWN);
    EXPECT_EQ(screen.GetScrollOffset(), 4);
    EXPECT_EQ(screen.GetHighlightedRow(), 5);
    Press(HS_BUTTON_NEXT);
    EXPECT_EQ(screen.GetHighlightedRow(), -1);
}

TEST_F(HighScoresTest, ASeededRowIsNeverThePlayersOwnWhateverTheName)
{
    BuildAndEnter();
    // The user takes the name of a placeholder, so matching by name alone would wrongly claim its
    // 7000 as the player's best. The name is set before entering again so that the new entry works
    // with it.
    GetGameGlobals().currentUserName = screen.GetScore(3).name;  // seeded with 7000
    Reenter();
    for (int category = 0; category < 4; ++category) {
        SCOPED_TRACE(category);
        ASSERT_EQ(screen.GetCategoryIndex(), category);
        // -1 stands for no best score, which also puts the global button in the place of submit.
        EXPECT_EQ(screen.GetBestScore(), -1);
        EXPECT_FALSE(IsShown(Button(HS_BUTTON_SUBMIT)));
        EXPECT_TRUE(IsShown(Button(HS_BUTTON_GLOBAL)));
        EXPECT_FALSE(Has(DrawnTexts(), "Your Best Score: 7000"));
        Press(HS_BUTTON_NEXT);
    }
    // A score the player did earn is theirs.
    ASSERT_EQ(LogGame(8000, GAME_TYPE_EASY, 3, 2), 0);
    Reenter();
    EXPECT_EQ(screen.GetBestScore(), 8000);
    EXPECT_TRUE(IsShown(Button(HS_BUTTON_SUBMIT)));
}

TEST_F(HighScoresTest, AScoreOfZeroChangesNothing)
{
    BuildAndEnter();
    sLevelScoreRecord record;
    // Only the game type is set and the score keeps its default. The call returns 1 instead of the
    // 0 of a logged game, and the category stays at 0 although the record names another
    // difficulty.
    record.gameType = GAME_TYPE_HARD;
    EXPECT_EQ(screen.LogGameScore(record), 1);
    EXPECT_EQ(screen.GetCategoryIndex(), 0);
    EXPECT_EQ(screen.GetScoreCount(), 10);
}

TEST_F(HighScoresTest, AScenarioGameGoesToItsCategoryWithTheDifficultyColumnAndNoGlobalTable)
{
    GetUserProgress()->Unlock(2, GAME_TYPE_EASY);
    BuildAndEnter();
    // The variant name decides the category, not the difficulty: this one is the second scenario,
    // index 4 + 1 = 5, even though the record says hard.
    game.variantName = InternName("cities");
    sLevelScoreRecord record;
    record.score = 777;
    record.gameType = GAME_TYPE_HARD;
    ASSERT_EQ(screen.LogGameScore(record), 0);
    EXPECT_EQ(screen.GetCategoryIndex(), 5);
    // Scenario tables are seeded too: ten placeholders and this game make eleven.
    EXPECT_EQ(screen.GetScoreCount(), 11);
    // The player has a score here, but the category is not global, so neither online button is
    // offered.
    EXPECT_FALSE(IsShown(Button(HS_BUTTON_SUBMIT)));
    EXPECT_FALSE(IsShown(Button(HS_BUTTON_GLOBAL)));
    const auto texts = DrawnTexts();
    EXPECT_TRUE(Has(texts, "Difficulty"));
    EXPECT_TRUE(Has(texts, "Hard"));
    EXPECT_TRUE(Has(texts, "Local High Scores"));
}

TEST_F(HighScoresTest, TheClassicTablesHaveNoDifficultyColumn)
{
    BuildAndEnter();
    const auto texts = DrawnTexts();
    EXPECT_FALSE(Has(texts, "Difficulty"));
    EXPECT_TRUE(Has(texts, "Date"));
    EXPECT_TRUE(Has(texts, "Zarun Easy"));
    EXPECT_TRUE(Has(texts, "10,000"));
}

TEST_F(HighScoresTest, ThePageButtonsWalkTheAvailableCategoriesAndWrap)
{
    // One unlocked scenario leaves indices 0 to 4 available; the walk must skip all the closed
    // ones behind them.
    GetUserProgress()->Unlock(1, GAME_TYPE_EASY);
    BuildAndEnter();
    Press(HS_BUTTON_PREVIOUS);
    EXPECT_EQ(screen.GetCategoryIndex(), 4);  // the last available: the first scenario
    Press(HS_BUTTON_NEXT);
    EXPECT_EQ(screen.GetCategoryIndex(), 0);
    for (int expected : {1, 2, 3, 4, 0}) {
        Press(HS_BUTTON_NEXT);
        EXPECT_EQ(screen.GetCategoryIndex(), expected);
    }
}

TEST_F(HighScoresTest, ResetEmptiesTheTableAndSeedsItAgain)
{
    BuildAndEnter();
    // 50000 beats every seeded row, so it would still stand at row 0 if the reset had kept it.
    screen.LogScore("Pharaoh", 1, 2, 50000, 3, 1000000);
    EXPECT_EQ(screen.GetScoreCount(), 11);
    Press(HS_BUTTON_RESET);
    EXPECT_EQ(screen.GetScoreCount(), 10);
    EXPECT_EQ(screen.GetScore(0).score, 10000);
    EXPECT_FALSE(screen.HasBestScore());
}

TEST_F(HighScoresTest, ScoresStayInTheFileForTheNextRun)
{
    BuildAndEnter();
    screen.LogScore("Pharaoh", 3, 7, 12345, 2, 1000000);
    // The first screen lets go of the table before the second one opens it, so the second can only
    // show what was stored.
    screen.GetButtonPanel()->Leave();
    screen.GetButtonPanel()->Release();
    cHighScores again;
    again.GetButtonPanel()->Build();
    again.GetButtonPanel()->Enter();
    // Ten seeded rows plus the logged one: the stored table must not be seeded a second time.
    ASSERT_EQ(again.GetScoreCount(), 11);
    EXPECT_EQ(again.GetScore(0).score, 12345);
    EXPECT_EQ(again.GetScore(0).time, 1000000u);
    again.GetButtonPanel()->Leave();
    again.GetButtonPanel()->Release();
}

TEST_F(HighScoresTest, AnEmptyPlayerNameIsRefusedBeforeAnythingIsSent)
{
    BuildAndEnter();
    screen.LogScore("Pharaoh", 1, 1, 20000, 0, 1000000);
    Press(HS_BUTTON_SUBMIT);
    cSubmitHighScoreDialog* dialog = screen.GetSubmitDialog();
    ASSERT_TRUE(IsShown(dialog));
    EXPECT_STREQ(dialog->GetPlayerName(), "Pharaoh");
    EXPECT_EQ(layout.GetListFront(GUI_LIST_FOCUS), dialog->GetEditor());
    dialog->GetEditor()->SetText("");
    // Button 0 confirms and button 1 cancels. The state goes straight to the message without
    // passing through submitting, so no request was started.
    Click(dialog->GetButton(0));
    EXPECT_EQ(screen.GetViewState(), HS_MESSAGE);
    EXPECT_EQ(screen.GetMessage(), "You must specify a player name.");
    EXPECT_TRUE(Has(DrawnTexts(), "You must specify a player name."));
}

TEST_F(HighScoresTest, CancelOnlyClosesTheSubmitDialog)
{
    BuildAndEnter();
    screen.LogScore("Pharaoh", 1, 1, 20000, 0, 1000000);
    Press(HS_BUTTON_SUBMIT);
    Click(screen.GetSubmitDialog()->GetButton(1));
    EXPECT_FALSE(IsShown(screen.GetSubmitDialog()));
    EXPECT_EQ(screen.GetViewState(), HS_LOCAL);
}

TEST_F(HighScoresTest, TheSubmitDialogFiltersWhatTheDocumentsCannotHold)
{
    screen.GetButtonPanel()->Build();
    cSubmitHighScoreDialog* dialog = screen.GetSubmitDialog();
    for (const char c : std::string("\"&<>\\"))
        EXPECT_FALSE(dialog->FilterChar(dialog->GetEditor(), c)) << c;
    for (const char c : std::string("a Z9_:*"))
        EXPECT_TRUE(dialog->FilterChar(dialog->GetEditor(), c)) << c;
    // SetText fills the editor with 20 characters. A letter is otherwise accepted, so the refusal
    // of 'x' comes from the length alone.
    dialog->GetEditor()->SetText("12345678901234567890");
    EXPECT_FALSE(dialog->FilterChar(dialog->GetEditor(), 'x'));
    cRecordingCanvas canvas;
    dialog->Draw();
    EXPECT_EQ(canvas.calls.back().text, "Player:");
    EXPECT_EQ(canvas.calls.back().x, 206.0f);
    EXPECT_EQ(canvas.calls.back().y, 279.0f);
}

TEST_F(HighScoresTest, RequestsToAnUnreachableServerEndInItsFailureMessage)
{
    // Stands before the screen is entered so that the address is in place for every request below,
    // and is removed when the test ends, even after a failed assertion.
    cUnreachableServer server;
    // Without the override the requests would not go to the dead address, so the test stops before
    // sending one.
    ASSERT_TRUE(server.Ready());
    BuildAndEnter();
    Press(HS_BUTTON_GLOBAL);
    EXPECT_EQ(screen.GetViewState(), HS_REQUESTING_CATEGORIES);
    EXPECT_TRUE(IsShown(Button(HS_BUTTON_LOCAL)));
    EXPECT_FALSE(screen.GetButtonPanel()->IsButtonEnabled(HS_BUTTON_RESET));
    EXPECT_TRUE(Has(DrawnTexts(), "Requesting categories..."));
    WaitForRequest();
    EXPECT_EQ(screen.GetViewState(), HS_MESSAGE);
    EXPECT_EQ(screen.GetMessage(), "Unable to connect to server. Please try again later.");
    Press(HS_BUTTON_LOCAL);
    EXPECT_EQ(screen.GetViewState(), HS_LOCAL);
    EXPECT_TRUE(screen.GetButtonPanel()->IsButtonEnabled(HS_BUTTON_RESET));

    // A submit fails the same way and keeps the score to send again.
    screen.LogScore("Pharaoh", 1, 1, 20000, 0, 1000000);
    screen.GetButtonPanel()->Leave();
    FlushGuiRemovals();
    screen.GetButtonPanel()->Enter();
    ASSERT_TRUE(IsShown(Button(HS_BUTTON_SUBMIT)));
    Press(HS_BUTTON_SUBMIT);
    Click(screen.GetSubmitDialog()->GetButton(0));
    EXPECT_EQ(screen.GetViewState(), HS_SUBMITTING);
    EXPECT_TRUE(Has(DrawnTexts(), "Submitting score..."));
    WaitForRequest();
    EXPECT_EQ(screen.GetViewState(), HS_MESSAGE);
    EXPECT_EQ(screen.GetMessage(), "Unable to connect to server. Please try again later.");
    EXPECT_TRUE(screen.HasBestScore());
}

// OK and Reset stand on the same slot height as the credits screen's OK, below the last table row.
TEST_F(HighScoresTest, OkAndResetSitBelowTheTable)
{
    BuildAndEnter();
    const float rowHeight = 20.0f;  // "X" of the fixture's Papyrus20
    // The table's first row starts at 300, and each row is as high as the font.
    const float tableRowsEnd = 300.0f + static_cast<float>(screen.GetRowsPerPage()) * rowHeight;
    for (const int index : {HS_BUTTON_OK, HS_BUTTON_RESET}) {
        const sFloatRect& rect = Button(index)->GetButtonRect();
        // Compares centres, so the buttons' own height does not matter: both must lie at 550 + 21
        // = 571.
        EXPECT_FLOAT_EQ(rect.y + rect.height / 2.0f, 550.0f + 42.0f / 2.0f) << index;
        EXPECT_GE(rect.y, tableRowsEnd) << index;
    }
}

TEST_F(HighScoresTest, OkPopsBackToTheMainMenu)
{
    BuildAndEnter();
    Press(HS_BUTTON_OK);
    // The mode change is carried out by UpdateAppModes, so one tick of zero length comes before
    // the check.
    UpdateAppModes(0.0f);
    EXPECT_EQ(GetCurrentAppMode(), &mainMenu);
}
} // namespace
