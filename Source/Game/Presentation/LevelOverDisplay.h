#pragma once
// The level-over display: when a level ends, a panel slides in, the level's score lines count up one
// after another and an OK button moves the game on. It computes the level score, keeps the running game
// score in the statistics and writes a small block of score values behind the saved game.

#include <cstdint>

#include "Gui/Button.h"

class IGraphicsModel;
class IInputStream;
class IOutputStream;
class IZarunStats;
class cGraphicsFontBase;

class ILevelOverDisplay
{
public:
    virtual ~ILevelOverDisplay() = default;
    virtual int Initialize() = 0;
    virtual int Release() = 0;
    virtual int Begin() = 0;
    virtual int Update(float dt) = 0;
    virtual int Draw() = 0;
    // The level-over save block: 0, or -1 on failure.
    virtual int Save(IOutputStream& stream) = 0;
    virtual int Restore(IInputStream& stream) = 0;
    // Reads a block as Restore does and changes nothing: 0 when Restore would take it, else -1.
    virtual int CheckRestore(IInputStream& stream) = 0;
};

ILevelOverDisplay* CreateLevelOverDisplay();

// What the high-score screen is handed when a game ends.
struct sLevelScoreRecord
{
    std::int32_t score = 0;
    std::int32_t gameType = 0;
    std::int32_t level = 0;
    std::int32_t glyphs = 0;
};

// How a score row turns its value into points.
enum : std::int32_t
{
    SCORE_PREVIOUS = 0x7FFFFFFD,     // the game's running score so far
    SCORE_GAME_BONUS = 0x7FFFFFFF,   // the value itself, from the game's table
    SCORE_PERCENTAGE = 0x7FFFFFFE,   // a 16.16 factor applied to the total so far
    SCORE_PLAIN_BONUS = 0x7FFFFF00,  // the value itself, from the level's table
    SCORE_END_OF_TABLE = -1,
};

struct sScoreRow
{
    const char* statKey;  // interned
    std::int32_t multiplier;
    const char* label;
};

constexpr int kScoreRowCount = 8;  // rows before the end of the table
constexpr int kLevelOverBlockValues = 9;
constexpr std::uint32_t kLevelOverBlockMagic = 0x7EFE7104;
constexpr std::int32_t kLevelOverBlockVersion = 2;

// The score table, its end row included (kScoreRowCount + 1 rows).
const sScoreRow* GetScoreTable();
// Whether the row's value comes from the game's table of statistics rather than the level's.
inline bool IsGameTableRow(std::int32_t multiplier) { return multiplier >= SCORE_PREVIOUS; }
// The points a row of this multiplier gives for the value, with the total of the rows before it.
int ScoreAmount(std::int32_t multiplier, int value, int totalSoFar);
// The step a counting line moves by: the largest power of ten not above |target| (1 below 10).
int CountingStep(float target);

class cLevelOverDisplay final : public ILevelOverDisplay, public IButtonListener
{
public:
    static constexpr int kMaxLines = 30;

    struct sLine
    {
        std::int32_t value = 0;
        std::int32_t denominator = 0;
    };

    cLevelOverDisplay() = default;
    ~cLevelOverDisplay() override;

    int Initialize() override;
    int Release() override;
    int Begin() override;
    int Update(float dt) override;
    int Draw() override;
    int Save(IOutputStream& stream) override;
    int Restore(IInputStream& stream) override;
    int CheckRestore(IInputStream& stream) override;
    void OnClick(cButton* button) override;

    int GetPage() const { return m_page; }
    int GetLineCount() const { return m_lineCount; }
    int GetLineIndex() const { return m_lineIndex; }
    const sLine& GetLine(int index) const { return m_lines[index]; }
    float GetCountingValue() const { return m_countValue; }
    float GetCountingTarget() const { return m_countTarget; }
    int GetOutcome() const { return m_outcome; }
    const sLevelScoreRecord& GetScoreRecord() const { return m_score; }
    float GetPanelX() const { return m_panelX; }
    float GetPanelY() const { return m_panelY; }
    bool IsOkShown() const { return m_okShown; }
    cButton& GetOkButton() { return m_okButton; }

    // The score page's lines and the level score record from the statistics; the running score becomes
    // the new total.
    void ComputeLevelScore(IZarunStats& stats);

private:
    void FillTally(IZarunStats& stats);
    void UpdateSlide(float dt);
    void UpdateCounting(float dt);
    void StartNextLine();
    void DrawTally(const sFloatRect& area, const sGraphicsModelState& text, int flags);
    void DrawScore(const sFloatRect& area, const sGraphicsModelState& text, int flags);
    // The rows and the totals below them; returns the running sum of the rows drawn so far.
    void DrawScoreRows(const sFloatRect& area, float y, const sGraphicsModelState& text, int flags, int& sum,
                       int& levelSum);
    void DrawScoreTotals(const sFloatRect& area, const sGraphicsModelState& text, int flags, int sum, int levelSum);
    // A line being counted that must show at once completes without steps.
    void CompleteIfCounting(int line);
    const char* OutcomeHeadline() const;
    int LineHeight14() const { return m_lineHeight14; }

    float m_panelX = 0.0f;
    float m_panelY = 0.0f;
    int m_page = 0;
    int m_lineCount = 0;
    int m_lineIndex = -1;
    float m_countValue = 0.0f;
    float m_countTarget = 0.0f;
    float m_countTimer = 0.0f;
    sLine m_lines[kMaxLines];
    IGraphicsModel* m_panels[3] = {nullptr, nullptr, nullptr};
    cGraphicsFontBase* m_font14 = nullptr;
    cGraphicsFontBase* m_font12 = nullptr;
    int m_lineHeight14 = 0;
    int m_lineHeight12 = 0;
    float m_slideTimer = 0.0f;
    std::int32_t m_outcome = 0;
    sLevelScoreRecord m_score;
    bool m_okShown = false;
    cButton m_okButton;
};
