/*
 * Splits a text into lines by walking it character by character and recording where each line
 * starts. Step measures the word so far and, when it no longer fits, opens a new line at the
 * word's start or, if the word began the line, inside the word. It returns the index to go on
 * from, which may lie before the current one, so a moved word is measured again on its new line.
 * Run closes the list with the text's length and notes the widest line.
 */
#include "Gui/WrapText.h"

#include <algorithm>
#include <string>

#include "Fonts/FontManager.h"

namespace
{
// Lines beside a narrowing that may stay empty before a character that fits none is placed anyway.
constexpr int kMaxEmptyLinesInARow = 64;

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class cWrapper
{
public:
    cWrapper(const char* text, int defaultWidth, IGraphicsFont* font, ILineWidths* widths, sWrappedText& out)
        : m_text(text ? text : ""), m_defaultWidth(defaultWidth), m_font(font), m_widths(widths), m_out(out)
    {
    }

    void Run()
    {
        m_out.offsets.assign(1, 0);
        m_out.widest = 0;
        m_available = m_widths->GetLineWidth(0, m_defaultWidth);
        const int length = static_cast<int>(m_text.size());
        int i = 0;
        while (i < length)
            i = Step(i);
        // The last word is not yet part of m_lineWidth, since Step adds words only at white space.
        m_out.widest = std::max(m_out.widest, m_lineWidth + Measure(m_wordStart, length));
        m_out.offsets.push_back(length);
    }

private:
    // Handles the character at i; returns where the walk goes on.
    int Step(int i)
    {
        const char c = m_text[static_cast<std::size_t>(i)];
        // Measures the word as a whole from its start, including this character, instead of adding
        // up single widths.
        const int segment = Measure(m_wordStart, i + 1);
        int partial = segment;
        if (IsWhiteSpace(c)) {
            m_lineWidth += segment;
            m_out.widest = std::max(m_out.widest, m_lineWidth);
            m_wordStart = i + 1;
            if (c == '\n') {
                StartLine(i + 1);
                return i + 1;
            }
            // White space has just been added to m_lineWidth together with its word, so it must
            // not count twice.
            partial = 0;
        }
        // With 100 available and 80 used, a partial word of 15 stays; once it grows to 24 the sum
        // is 104 and the line breaks.
        if (m_lineWidth + partial <= m_available)
            return i + 1;
        const bool wordStartedLine = m_wordStart == m_lineStart;
        if (wordStartedLine && i == m_lineStart && MustPlaceAnyway())
            return i + 1;  // alone on its line, wider than it
        if (wordStartedLine)
            m_out.widest = std::max(m_out.widest, Measure(m_wordStart, i));  // the broken word's first part
        // A word that began the line is cut before this character; otherwise the whole word moves
        // down. Skipping white space keeps it off the start of the new line.
        return StartLine(SkipWhiteSpace(wordStartedLine ? i : m_wordStart));
    }

    bool MustPlaceAnyway()
    {
        // Only lines narrower than the default are left empty, as a later one may be wider; the
        // counter bounds this when none is.
        if (m_available < m_defaultWidth && m_emptyLinesInARow < kMaxEmptyLinesInARow) {
            ++m_emptyLinesInARow;
            return false;
        }
        return true;
    }

    int StartLine(int start)
    {
        // An unchanged start means the line just ended stayed empty, so the count goes on.
        if (start != m_lineStart)
            m_emptyLinesInARow = 0;
        m_out.offsets.push_back(start);
        m_available = m_widths->GetLineWidth(static_cast<int>(m_out.offsets.size()) - 1, m_defaultWidth);
        m_lineWidth = 0;
        m_lineStart = m_wordStart = start;
        return start;
    }

    int SkipWhiteSpace(int i) const
    {
        while (i < static_cast<int>(m_text.size()) && IsWhiteSpace(m_text[static_cast<std::size_t>(i)]))
            ++i;
        return i;
    }

    // Whole pixels of the text from begin up to end (exclusive).
    int Measure(int begin, int end) const
    {
        if (m_font == nullptr || end <= begin)
            return 0;
        const std::string segment = m_text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
        float width = 0.0f;
        float height = 0.0f;
        m_font->MeasureText(&width, &height, segment.c_str());
        // Drops the fraction, so 10.9 pixels count as 10.
        return static_cast<int>(width);
    }

    const std::string m_text;
    const int m_defaultWidth;
    IGraphicsFont* const m_font;
    ILineWidths* const m_widths;
    sWrappedText& m_out;
    int m_available = 0;
    int m_lineWidth = 0;
    int m_lineStart = 0;
    int m_wordStart = 0;
    int m_emptyLinesInARow = 0;
};
}

void WrapText(sWrappedText* out, const char* text, int defaultWidth, IGraphicsFont* font, ILineWidths* widths)
{
    // Shared by all calls, which works because it holds no state.
    static cDefaultLineWidths defaultWidths;
    cWrapper(text, defaultWidth, font, widths ? widths : &defaultWidths, *out).Run();
}
