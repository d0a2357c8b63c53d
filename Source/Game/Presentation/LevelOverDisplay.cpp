/*
 * Shows the result of a finished level: a panel slides in, its lines count up one after the other
 * and an OK button leads on. Begin must run first; it fixes the outcome, reads the statistics into
 * m_lines and, outside the tutorial, computes and stores the new score before anything is drawn.
 * Update then drives the slide and the counting, and Draw rebuilds the totals from the values
 * counted so far. Draw also feeds back into the counting: rows it leaves out are marked as
 * finished. The score table serves the calculation, the drawing and the save block alike, so the
 * order of its rows matters to all three.
 */
#include "Game/Presentation/LevelOverDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Engine/AppMode.h"
#include "Fonts/FontManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Presentation/ShellServices.h"
#include "Game/Rules/GameBounds.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/IZarunStats.h"
#include "Game/Rules/LevelState.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Util/FileStream.h"
#include "Util/InternedName.h"
#include "Util/RandomNumberStream.h"

namespace
{
struct sLevelOverLayout
{
    sVector2 panelStart{510.0f, 1000.0f};
    sVector2 panelEnd{510.0f, 333.0f};
    float slideSeconds = 2.0f;
    // Both areas are relative to the panel's position: with the panel at (510, 333) the tally
    // starts at (385, 313).
    sFloatRect tallyArea{-125.0f, -20.0f, 280.0f, 200.0f};
    sFloatRect scoreArea{-125.0f, -60.0f, 280.0f, 200.0f};
    float countingInterval = 0.15f;
    float pauseBeforeLine = 0.5f;
};
const sLevelOverLayout kLayout;

constexpr int kTickSound = 80;  // "levelscore_count"
constexpr int kOkHoverSound = 57;
constexpr float kOkButtonDepth = 27.0f;
constexpr float kWonTextShift = 30.0f;

struct sTallyLine
{
    const char* key;
    const char* denominator;
    const char* label;
};

const sTallyLine kTutorialTally[] = {
    {"CitiesFound", "Cities", "Cities Found:"},
    {"CitiesSurvived", "Cities", "Cities Defended:"},
    {"Survivors", "Population", "Surviving Population:"},
};

// The running total goes down the rows, so the previous score has to come first. The last row ends
// the table for scoring, but its key is still part of the save block. Moving a row changes which
// statistic each value of an existing block is restored to.
const sScoreRow kScoreTable[kScoreRowCount + 1] = {
    {InternName("Score"), SCORE_PREVIOUS, "Previous Score"},
    {InternName("Survivors"), 1, "Surviving Population"},
    {InternName("TOTAL$GainScarabPower"), 10, "Scarab Power Gained"},
    {InternName("CitiesSurvived"), 100, "Cities Defended"},
    {InternName("TOTAL$ZarunBonus"), SCORE_PLAIN_BONUS, "Complete Zarun"},
    {InternName("TOTAL$JewelBonus"), SCORE_PLAIN_BONUS, "Bonus Jewel"},
    {InternName("VictoryBonus"), SCORE_GAME_BONUS, "Victory Bonus"},
    {InternName("DifficultyBonus"), SCORE_GAME_BONUS, "Difficulty Bonus"},
    {InternName("StartingLevel"), SCORE_END_OF_TABLE, nullptr},
};

// Indexed by the game-over state, while the headlines below are indexed by m_outcome.
const char* const kPanelModels[3] = {"level_complete", "victory", "defeat"};
const char* const kOutcomeHeadlines[3] = {"Glyph Recovered!", "Obelisk not found", "Glyph destroyed"};
const sInternedName kScoreKey{"Score"};

int TutorialMode()
{
    IZarunTutorial* tutorial = GetTutorial();
    return tutorial != nullptr ? tutorial->GetMode() : TUTORIAL_OFF;
}

int GameOverState()
{
    IZarunGame* game = GetGame();
    // The clamp keeps the state usable as an index into the three panels.
    return game != nullptr ? std::clamp(game->GetGameOverState(), 0, 2) : GAME_RUNNING;
}

int LineHeight(cGraphicsFontBase* font)
{
    float width = 0.0f;
    float height = 0.0f;
    if (font != nullptr)
        font->MeasureText(&width, &height, "X");
    // Cut to whole pixels; 0 without a font, which puts all lines at the same height.
    return static_cast<int>(height);
}

float TextWidth(cGraphicsFontBase* font, const char* text)
{
    float width = 0.0f;
    float height = 0.0f;
    if (font != nullptr)
        font->MeasureText(&width, &height, text);
    return width;
}

void DrawLeft(cGraphicsFontBase* font, const char* text, float x, float y, const sGraphicsModelState& state, int flags)
{
    if (font != nullptr)
        font->DrawText(text, x, y, &state, flags);
}

void DrawRight(cGraphicsFontBase* font, const char* text, float right, float y, const sGraphicsModelState& state,
               int flags)
{
    // A text 40 wide with its right edge at 300 starts at 260.
    DrawLeft(font, text, right - TextWidth(font, text), y, state, flags);
}

void DrawCentred(cGraphicsFontBase* font, const char* text, float x, float y, const sGraphicsModelState& state,
                 int flags)
{
    DrawLeft(font, text, x, y, state, flags | TEXT_CENTER_X | TEXT_CENTER_Y);
}

void PutU32(std::uint8_t* out, std::uint32_t value)
{
    // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* in)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

// Three fields of four bytes: magic, version and the length of the values that follow.
constexpr std::size_t kBlockHeaderSize = 12;
constexpr std::size_t kBlockValuesSize = kLevelOverBlockValues * 4;

// The nine values of a block; -1 for a short block or another magic, version or length. Any int is a
// value: the score sums saturate.
int ReadBlock(IInputStream& stream, std::int32_t (&values)[kLevelOverBlockValues])
{
    // The values are filled in only after both reads and the header test have passed, so a failure
    // leaves them untouched. The stream has moved on by then.
    std::uint8_t header[kBlockHeaderSize];
    if (stream.Read(header, sizeof(header)) < sizeof(header))
        return -1;
    if (GetU32(header) != kLevelOverBlockMagic ||
        GetU32(header + 4) != static_cast<std::uint32_t>(kLevelOverBlockVersion) ||
        GetU32(header + 8) != kBlockValuesSize)
        return -1;
    std::uint8_t bytes[kBlockValuesSize];
    if (stream.Read(bytes, sizeof(bytes)) < sizeof(bytes))
        return -1;
    for (int i = 0; i < kLevelOverBlockValues; ++i)
        values[i] = static_cast<std::int32_t>(GetU32(bytes + 4 * i));
    return 0;
}
}

const sScoreRow* GetScoreTable()
{
    return kScoreTable;
}

int ScoreAmount(std::int32_t multiplier, int value, int totalSoFar)
{
    switch (multiplier) {
    case SCORE_PREVIOUS:
    case SCORE_GAME_BONUS:
    case SCORE_PLAIN_BONUS:
        return value;
    case SCORE_PERCENTAGE:
        // A value of 65536 stands for the whole total: 16384 on a total of 2000 gives 500. The
        // product is formed in 64 bits and only the result is brought into int range.
        return SaturateToInt(std::int64_t{totalSoFar} * value / 65536);
    default:
        // An ordinary row multiplies, so 3 at 100 gives 300. Any other multiplier that is not
        // positive, such as the end mark, gives 0.
        return multiplier > 0 ? SaturateToInt(std::int64_t{value} * multiplier) : 0;
    }
}

int CountingStep(float target)
{
    // The largest power of ten not above the target: 7 gives 1, 95 gives 10, 4730 gives 1000. So a
    // line needs at most ten steps, however large its number is. The sign is ignored here and
    // applied by UpdateCounting.
    int step = 1;
    for (float rest = std::fabs(target); rest >= 10.0f; rest /= 10.0f)
        step *= 10;
    return step;
}

ILevelOverDisplay* CreateLevelOverDisplay()
{
    return new cLevelOverDisplay();
}

cLevelOverDisplay::~cLevelOverDisplay()
{
    // Release sets the panel pointers to null, so an earlier call does no harm here.
    Release();
}

int cLevelOverDisplay::Initialize()
{
    for (int state = 0; state < 3; ++state)
        m_panels[state] = GetGraphicsModel(InternName(kPanelModels[state]));
    m_font14 = GetGraphicsFont(InternName("Papyrus14"));
    m_font12 = GetGraphicsFont(InternName("Papyrus12"));
    // The line heights are measured from the fonts, so these must be fetched first.
    m_lineHeight14 = LineHeight(m_font14);
    m_lineHeight12 = LineHeight(m_font12);
    m_okButton.Setup(false, 515, 473, 0, 42, kOkHoverSound, "button_ok_up", "button_ok_over", "button_ok_down",
                     "button_ok_disabled");
    m_okButton.SetListener(this);
    m_okButton.SetBaseDepth(kOkButtonDepth);
    return 0;
}

int cLevelOverDisplay::Release()
{
    for (IGraphicsModel*& panel : m_panels) {
        if (panel != nullptr)
            panel->Release();
        panel = nullptr;
    }
    m_okButton.ReleaseModels();
    return 0;
}

// ---- the start and the score --------------------------------------------------------------------

int cLevelOverDisplay::Begin()
{
    m_panelX = kLayout.panelStart.x;
    m_panelY = kLayout.panelStart.y;
    m_lineIndex = -1;
    m_slideTimer = 0.0f;
    m_countValue = 0.0f;
    m_countTarget = 0.0f;
    m_okShown = false;
    // Page 0 is the tutorial's tally, page 1 the score.
    m_page = TutorialMode() == TUTORIAL_OFF ? 1 : 0;

    const IZarunGame* game = GetGame();
    const int flags = game != nullptr ? game->GetLevelState()->levelFlags : 0;
    // 0 when the glyph flag is set, 2 when only the obelisk was found, 1 when neither is set; this
    // is the order of kOutcomeHeadlines. Without a game the flags are 0 and the outcome is 1.
    m_outcome = (flags & LEVEL_OBELISK_GLYPH) ? 0 : (flags & LEVEL_OBELISK_FOUND) ? 2 : 1;

    // Set before the test for statistics, so that no lines of an earlier level are shown without
    // them.
    m_lineCount = 0;
    IZarunStats* stats = GetGameStats();
    if (stats == nullptr)
        return 0;
    if (m_page == 0)
        FillTally(*stats);
    else
        ComputeLevelScore(*stats);
    return 0;
}

void cLevelOverDisplay::FillTally(IZarunStats& stats)
{
    m_lineCount = 0;
    for (const sTallyLine& line : kTutorialTally) {
        m_lines[m_lineCount].value = stats.GetLevelStat(InternName(line.key));
        // The whole stays fixed beside the counted value, which makes "3/5" possible; score lines
        // set it to 0.
        m_lines[m_lineCount].denominator = stats.GetLevelStat(InternName(line.denominator));
        ++m_lineCount;
    }
}

void cLevelOverDisplay::ComputeLevelScore(IZarunStats& stats)
{
    const IZarunGame* game = GetGame();
    const sGameProgress* progress = game != nullptr ? game->GetProgress() : nullptr;
    m_score = {};
    if (progress != nullptr)
        m_score = {0, progress->gameType, SaturatingSum(progress->levelsCompleted, 1), progress->glyphs};

    int total = 0;
    m_lineCount = 0;
    for (const sScoreRow* row = kScoreTable; row->multiplier != SCORE_END_OF_TABLE; ++row) {
        const int value = IsGameTableRow(row->multiplier) ? stats.GetGameStat(row->statKey) : stats.GetLevelStat(row->statKey);
        // One line for each row, in table order, because DrawScoreRows uses the same index for
        // both.
        m_lines[m_lineCount++] = {value, 0};
        const int amount = ScoreAmount(row->multiplier, value, total);
        // Without the glyph only the game's own rows count. With it, a previous 1000, 250
        // survivors, 12 scarab power and 3 cities make 1000 + 250 + 120 + 300 = 1670.
        if (m_outcome == 0 || IsGameTableRow(row->multiplier))
            total = SaturatingSum(total, amount);
    }
    m_score.score = total;
    // Stored only now, since the first row of the loop reads the old value under the same key.
    stats.SetGameStat(kScoreKey, total);
}

// ---- the update -----------------------------------------------------------------------------------

int cLevelOverDisplay::Update(float dt)
{
    UpdateSlide(dt);
    // Counting starts in the same update in which the slide ends.
    if (m_slideTimer >= kLayout.slideSeconds)
        UpdateCounting(dt);
    return 0;
}

void cLevelOverDisplay::UpdateSlide(float dt)
{
    m_slideTimer += dt;
    if (m_slideTimer < kLayout.slideSeconds) {
        float a = m_slideTimer / kLayout.slideSeconds;
        // Eases the motion at both ends: a quarter of the time gives about 0.16 of the way, half
        // the time gives half.
        a = a * a * (3.0f - 2.0f * a);
        m_panelX = kLayout.panelStart.x + (kLayout.panelEnd.x - kLayout.panelStart.x) * a;
        m_panelY = kLayout.panelStart.y + (kLayout.panelEnd.y - kLayout.panelStart.y) * a;
        return;
    }
    m_panelX = kLayout.panelEnd.x;
    m_panelY = kLayout.panelEnd.y;
    // This part runs on every update after the slide, so the flag keeps the button from being
    // added again. Begin clears it for the next level.
    if (!m_okShown) {
        m_okShown = true;
        ShowGuiElement(&m_okButton);
        PushGuiElement(&m_okButton, GUI_LIST_FOCUS);
    }
}

void cLevelOverDisplay::StartNextLine()
{
    // The sign of the line just finished (+1 before the first).
    const float previousSign = m_countTarget >= 0.0f ? 1.0f : -1.0f;
    // Puts in the full value, because a count that Draw cut short may have stopped below it.
    if (m_lineIndex >= 0 && m_lineIndex < m_lineCount)
        m_lines[m_lineIndex].value = SaturatingInt(m_countTarget);
    ++m_lineIndex;
    if (m_lineIndex < m_lineCount) {
        const float target = static_cast<float>(m_lines[m_lineIndex].value);
        // The final number moves into m_countTarget, and the line now holds only what has been
        // counted so far.
        m_lines[m_lineIndex].value = 0;
        // Starting a zero line at 0 would finish it at once. After a line that was not negative it
        // starts at -1 instead, so it still gets its pause and one step up to 0.
        m_countValue = target != 0.0f ? 0.0f : -previousSign;
        m_countTarget = target;
    } else {
        // After the last line the count of 0 never reaches the target of 1, so no further line is
        // started and the index stays at m_lineCount.
        m_countValue = 0.0f;
        m_countTarget = 1.0f;
    }
    m_countTimer = kLayout.pauseBeforeLine;
}

void cLevelOverDisplay::UpdateCounting(float dt)
{
    {
        // The factor d turns the comparison round for negative targets: for -30 with the count at
        // -40, 30 <= 40 means finished.
        const float d = m_countTarget >= 0.0f ? 1.0f : -1.0f;
        if (d * m_countTarget <= d * m_countValue)
            StartNextLine();
    }
    m_countTimer -= dt;
    // A long frame catches up with several steps: with the timer at -0.5 four steps follow and 0.1
    // is left.
    while (m_lineIndex < m_lineCount && m_countTimer <= 0.0f) {
        const float d = m_countTarget >= 0.0f ? 1.0f : -1.0f;
        // The first step of a line that starts at 0 makes no sound.
        if (m_countValue != 0.0f)
            PlayGameSoundByIndex(kTickSound);
        m_countValue += d * static_cast<float>(CountingStep(m_countTarget));
        // The count may pass the target while the shown value stops at it: for 4730 the fifth step
        // counts 5000 and shows 4730. Multiplying by d makes the same minimum work for negative
        // targets.
        m_lines[m_lineIndex].value = SaturatingInt(d * std::min(d * m_countValue, d * m_countTarget));
        m_countTimer += kLayout.countingInterval;
    }
}

// ---- drawing ------------------------------------------------------------------------------------

int cLevelOverDisplay::Draw()
{
    const int state = GameOverState();
    if (IGraphicsModel* panel = m_panels[state]) {
        const float position[2] = {m_panelX, m_panelY};
        const sGraphicsModelState defaultState;
        panel->Draw(position, 0.0f, &defaultState);
    }
    // While the panel moves it is drawn without any text.
    if (m_slideTimer < kLayout.slideSeconds)
        return 0;

    const bool won = state == GAME_WON;
    sGraphicsModelState text;
    // White with an outline on the victory panel, black on the others; alpha comes first.
    text.color = won ? sColorARGB{1.0f, 1.0f, 1.0f, 1.0f} : sColorARGB{1.0f, 0.0f, 0.0f, 0.0f};
    const int flags = won ? TEXT_OUTLINE : 0;
    const sFloatRect& relative = m_page == 0 ? kLayout.tallyArea : kLayout.scoreArea;
    const sFloatRect area{m_panelX + relative.x - (won ? kWonTextShift : 0.0f), m_panelY + relative.y, relative.width,
                          relative.height};
    if (m_page == 0)
        DrawTally(area, text, flags);
    else
        DrawScore(area, text, flags);
    return 0;
}

const char* cLevelOverDisplay::OutcomeHeadline() const
{
    return kOutcomeHeadlines[std::clamp(m_outcome, 0, 2)];
}

void cLevelOverDisplay::DrawTally(const sFloatRect& area, const sGraphicsModelState& text, int flags)
{
    const float h = static_cast<float>(m_lineHeight14);
    // Gives -1 before the first line, so nothing is drawn, and the last line once all are counted.
    const int shown = std::min(m_lineIndex, m_lineCount - 1);
    char value[32];
    for (int i = 0; i <= shown; ++i) {
        const float y = area.y + static_cast<float>(i) * h;
        DrawLeft(m_font14, kTutorialTally[i].label, area.x, y, text, flags);
        // A zero whole is left out rather than shown as "/0".
        if (m_lines[i].denominator != 0)
            std::snprintf(value, sizeof(value), "%d/%d", m_lines[i].value, m_lines[i].denominator);
        else
            std::snprintf(value, sizeof(value), "%d", m_lines[i].value);
        DrawRight(m_font14, value, area.x + area.width, y, text, flags);
    }
    IZarunTutorial* tutorial = GetTutorial();
    // The headline waits until every line has been counted, and appears only from lesson 4 on.
    if (m_lineIndex >= m_lineCount && tutorial != nullptr && tutorial->GetStep() >= 4)
        DrawCentred(m_font14, OutcomeHeadline(), area.x + area.width * 0.5f,
                    area.y + static_cast<float>(m_lineCount) * h + h * 0.5f, text, flags);
}

void cLevelOverDisplay::DrawScore(const sFloatRect& area, const sGraphicsModelState& text, int flags)
{
    // The shadow colour is changed on a pushed state and undone by the pop at the end, so this
    // method must not return in between.
    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    Graphics2d::GetDrawState().params.shadowColor = {0.0f, 0.0f, 0.0f, 1.0f};
    const int state = GameOverState();
    const char* headline = state == GAME_WON    ? "All glyphs recovered!"
                           : state == GAME_LOST ? "All scarab power drained!"
                                                : OutcomeHeadline();
    const float centre = area.x + area.width * 0.5f;
    const float h14 = static_cast<float>(m_lineHeight14);
    float y = area.y;
    DrawCentred(m_font14, headline, centre, y, text, flags);
    if (m_outcome != 0) {
        y += h14;
        DrawCentred(m_font14, "No points awarded", centre, y, text, flags);
    }
    // Both sums are rebuilt on every frame from the values shown, so the totals climb together
    // with the rows.
    int sum = 0;
    int levelSum = 0;
    DrawScoreRows(area, y + h14, text, flags, sum, levelSum);
    DrawScoreTotals(area, text, flags, sum, levelSum);
    Graphics2d::PopDrawState();
}

void cLevelOverDisplay::CompleteIfCounting(int line)
{
    // Makes value and target equal, so the next UpdateCounting goes straight to the following
    // line. Without this the display would pause over a row that nobody sees.
    if (line == m_lineIndex)
        m_countValue = m_countTarget;
}

void cLevelOverDisplay::DrawScoreRows(const sFloatRect& area, float y, const sGraphicsModelState& text, int flags,
                                      int& sum, int& levelSum)
{
    const float right = area.x + area.width;
    const float multiplierRight = area.x + area.width * 0.7f;
    const float h12 = static_cast<float>(m_lineHeight12);
    const int counted = std::min(m_lineIndex, m_lineCount - 1);
    char figure[32];
    for (int i = 0; i <= counted; ++i) {
        const sScoreRow& row = kScoreTable[i];
        const int shown = m_lines[i].value;
        const int amount = ScoreAmount(row.multiplier, shown, sum);
        switch (row.multiplier) {
        case SCORE_PREVIOUS:
            // The previous score enters the total but not the level's sum, and takes up no row. It
            // joins in one go when StartNextLine restores its full value.
            sum = SaturatingSum(sum, amount);
            CompleteIfCounting(i);
            continue;
        case SCORE_GAME_BONUS:
        case SCORE_PLAIN_BONUS:
            if (row.multiplier == SCORE_PLAIN_BONUS && m_outcome != 0) {
                CompleteIfCounting(i);
                continue;
            }
            // A row at zero is not drawn, and the next one moves up into its place.
            if (shown == 0)
                continue;
            std::snprintf(figure, sizeof(figure), "+%d", amount);
            DrawRight(m_font12, figure, right, y, text, flags);
            sum = SaturatingSum(sum, amount);
            break;
        case SCORE_PERCENTAGE: {
            // 16384 becomes 16384 * 100 / 65536 = 25 percent, in 64 bits because the product can
            // exceed an int.
            const int percent = static_cast<int>(static_cast<std::int64_t>(shown) * 100 / 65536);
            std::snprintf(figure, sizeof(figure), amount < 0 ? "%d%%" : "+%d%%", percent);
            DrawRight(m_font12, figure, multiplierRight, y, text, flags);
            std::snprintf(figure, sizeof(figure), "%d", amount);
            DrawRight(m_font12, figure, right, y, text, flags);
            // Mirrors ComputeLevelScore: without the glyph the amount is shown but not added.
            if (m_outcome == 0) {
                sum = SaturatingSum(sum, amount);
                levelSum = SaturatingSum(levelSum, amount);
            }
            break;
        }
        default:
            // With the glyph a row reads "x100" and 300 for three cities; without it only the bare
            // 3 is shown and nothing is added.
            if (m_outcome == 0) {
                std::snprintf(figure, sizeof(figure), "x%d", row.multiplier);
                DrawRight(m_font12, figure, multiplierRight, y, text, flags);
                std::snprintf(figure, sizeof(figure), "%d", amount);
                sum = SaturatingSum(sum, amount);
                levelSum = SaturatingSum(levelSum, amount);
            } else {
                std::snprintf(figure, sizeof(figure), "%d", shown);
            }
            DrawRight(m_font12, figure, right, y, text, flags);
            break;
        }
        // Reached only by rows that were drawn; the others left through continue, so they use no
        // height.
        DrawLeft(m_font12, row.label, area.x, y, text, flags);
        y += h12;
    }
}

void cLevelOverDisplay::DrawScoreTotals(const sFloatRect& area, const sGraphicsModelState& text, int flags, int sum,
                                        int levelSum)
{
    const float y = area.y + area.height - static_cast<float>(m_lineHeight14);
    char line[64];
    std::snprintf(line, sizeof(line), "Level Score: %d", levelSum);
    // The offset comes from a sample text rather than the real one, so the line does not wander
    // while its digits change. It starts a quarter of the sample's width left of the area.
    DrawLeft(m_font14, line, area.x - TextWidth(m_font14, "Level Score: 00000") * 0.25f, y, text, flags);
    // The end of the game is tested first, so a final score is called that whatever became of the
    // glyph.
    const char* format = GameOverState() != GAME_RUNNING ? "Final Score: %d"
                         : m_outcome != 0                ? "Game Score: %d"
                                                         : "Total Score: %d";
    std::snprintf(line, sizeof(line), format, sum);
    // The counterpart on the other side: a five-digit total reaches about a quarter of its width
    // beyond the right edge.
    DrawLeft(m_font14, line, area.x + area.width - TextWidth(m_font14, "Total Score: 00000") * 0.75f, y, text, flags);
}

// ---- the OK button ------------------------------------------------------------------------------

void cLevelOverDisplay::OnClick(cButton*)
{
    PopGuiElement(&m_okButton, GUI_LIST_FOCUS);
    HideGuiElement(&m_okButton);
    IZarunGame* game = GetGame();
    if (game == nullptr)
        return;
    const bool tutorial = TutorialMode() != TUTORIAL_OFF;
    if (game->GetGameOverState() == GAME_RUNNING) {
        CloseAllPopups();
        // The level advances before the autosave, so the file holds the new level. A tutorial game
        // is not saved here.
        game->AdvanceLevel();
        if (!tutorial)
            SaveGameFile(GetCurrentAutosavePath().c_str());
        return;
    }
    if (tutorial) {
        RequestPreviousAppMode();
        return;
    }
    // The score worked out in Begin is logged before the switch to the high score screen is
    // requested.
    if (IHighScores* highScores = GetHighScores())
        highScores->LogGameScore(m_score);
    RequestAppModeTransition(MODE_TRANSITION_REPLACE, GetAppMode(MODE_HIGH_SCORES));
}

// ---- the save block -----------------------------------------------------------------------------

int cLevelOverDisplay::Save(IOutputStream& stream)
{
    IZarunStats* stats = GetGameStats();
    if (stats == nullptr)
        return -1;
    // Header and values are both built in memory before the first write; without statistics
    // nothing is written at all.
    std::uint8_t header[kBlockHeaderSize];
    PutU32(header, kLevelOverBlockMagic);
    PutU32(header + 4, static_cast<std::uint32_t>(kLevelOverBlockVersion));
    PutU32(header + 8, static_cast<std::uint32_t>(kBlockValuesSize));
    std::uint8_t values[kBlockValuesSize];
    // All values are read as game statistics, in table order and including the closing row, just
    // as Restore sets them.
    for (int i = 0; i < kLevelOverBlockValues; ++i)
        PutU32(values + 4 * i, static_cast<std::uint32_t>(stats->GetGameStat(kScoreTable[i].statKey)));
    if (stream.Write(header, sizeof(header)) < sizeof(header))
        return -1;
    return stream.Write(values, sizeof(values)) < sizeof(values) ? -1 : 0;
}

int cLevelOverDisplay::CheckRestore(IInputStream& stream)
{
    // The values are read and dropped: the block is tested and passed over in the stream without
    // touching any statistic.
    std::int32_t values[kLevelOverBlockValues];
    return ReadBlock(stream, values);
}

int cLevelOverDisplay::Restore(IInputStream& stream)
{
    IZarunStats* stats = GetGameStats();
    std::int32_t values[kLevelOverBlockValues];
    // The whole block is read and tested before the first statistic is set, so a bad block changes
    // nothing.
    if (stats == nullptr || ReadBlock(stream, values) < 0)
        return -1;
    for (int i = 0; i < kLevelOverBlockValues; ++i)
        stats->SetGameStat(kScoreTable[i].statKey, values[i]);
    return 0;
}
