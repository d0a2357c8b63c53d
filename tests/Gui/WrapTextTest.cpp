#include "Gui/WrapText.h"

#include <gtest/gtest.h>

#include "FixedWidthFont.h"

namespace
{
// The first lines are narrowed, the rest have the default width.
class cNarrowedLines : public ILineWidths
{
public:
    cNarrowedLines(int lines, int width) : m_lines(lines), m_width(width) {}
    int GetLineWidth(int lineIndex, int defaultWidth) override { return lineIndex < m_lines ? m_width : defaultWidth; }

private:
    int m_lines;
    int m_width;
};

TEST(WrapText, BreaksAtWordsAndInsideWordsTooLongForALine)
{
    struct Case
    {
        const char* text;
        int width;
        std::vector<int> offsets;
        int widest;
    };
    const Case cases[] = {
        {"abc def ghi", 40, {0, 4, 8, 11}, 40},
        {"abc def ghijk", 40, {0, 4, 8, 12, 13}, 40},    // the last word is broken after its fourth letter
        {"abcdefgh", 30, {0, 3, 6, 8}, 30},
        {"abcdefgh ij", 50, {0, 5, 9, 11}, 50},          // the broken "abcde" is the widest line
        {"ab\n\ncd", 100, {0, 3, 4, 6}, 20},             // an empty line between
        {"ab   cd", 30, {0, 5, 7}, 40},                  // trailing white space counts; none starts a line
        {"", 40, {0, 0}, 0},
        {"abc", 5, {0, 1, 2, 3}, 10},                    // narrower than one character: one a line
        {"ab", 0, {0, 1, 2}, 10},
        {"a b", -5, {0, 2, 3}, 20},
    };
    cFixedWidthFont font;
    for (const Case& c : cases) {
        sWrappedText wrapped;
        WrapText(&wrapped, c.text, c.width, &font, nullptr);
        EXPECT_EQ(wrapped.offsets, c.offsets) << c.text << " @" << c.width;
        EXPECT_EQ(wrapped.widest, c.widest) << c.text << " @" << c.width;
    }
}

TEST(WrapText, LinesTooNarrowForACharacterStayEmptyUntilOneIsWideEnough)
{
    cFixedWidthFont font;
    sWrappedText wrapped;
    cNarrowedLines narrowed(2, 5);
    WrapText(&wrapped, "abc", 40, &font, &narrowed);
    EXPECT_EQ(wrapped.offsets, (std::vector<int>{0, 0, 0, 3}));
    EXPECT_EQ(wrapped.widest, 30);

    cNarrowedLines forever(1000000, 5);  // never wide enough: the walk still ends
    WrapText(&wrapped, "ab", 40, &font, &forever);
    EXPECT_EQ(wrapped.offsets.back(), 2);
}
}
