#pragma once
// Word wrap: breaks a text into lines no wider than each line's available width, measured with a font.

#include <vector>

class IGraphicsFont;

// The width available to each line (a popup narrows the lines beside its picture).
class ILineWidths
{
public:
    virtual ~ILineWidths() = default;
    virtual int GetLineWidth(int lineIndex, int defaultWidth) = 0;
};

class cDefaultLineWidths : public ILineWidths
{
public:
    int GetLineWidth(int, int defaultWidth) override { return defaultWidth; }
};

struct sWrappedText
{
    // The start of each line, then the text's length: line i runs from offsets[i] to offsets[i + 1].
    std::vector<int> offsets;
    int widest = 0;  // pixels
};

// Breaks at white space, and inside a word that does not fit a line by itself; '\n' always starts a line.
// A character that does not fit an empty line narrower than the default width leaves that line empty and
// tries the next; on a line of the default width (or after many empty lines) it is placed anyway, so the
// walk always ends. Null widths mean the default width for every line.
void WrapText(sWrappedText* out, const char* text, int defaultWidth, IGraphicsFont* font, ILineWidths* widths);
