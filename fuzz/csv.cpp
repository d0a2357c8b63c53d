// Text tables: the CSV reader, the message tables built from them, and word wrap of every message.

#include "FuzzSupport.h"

#include "Game/Presentation/MessageManager.h"
#include "Gui/FixedWidthFont.h"
#include "Gui/WrapText.h"
#include "Util/CsvTable.h"
#include "Util/InternedName.h"

namespace
{
// Narrower lines beside a picture, as the popup makes them.
class cPictureLineWidths : public ILineWidths
{
public:
    // For a default width of 60 the first three lines get 20 and later ones 60.
    int GetLineWidth(int lineIndex, int defaultWidth) override { return lineIndex < 3 ? defaultWidth / 3 : defaultWidth; }
};

void Wrap(const char* text)
{
    cFixedWidthFont font(7, 12);
    cPictureLineWidths picture;
    // Only width 60 is wrapped beside the picture. Widths 0 and 1 are smaller than either font
    // dimension, so wrapping must still come to an end there.
    for (const int width : {0, 1, 60, 400}) {
        sWrappedText lines;
        WrapText(&lines, text, width, &font, width == 60 ? &picture : nullptr);
        const std::string whole = text;
        // Comparing line + 1 keeps an empty offsets list from wrapping round, as size() - 1 would.
        for (std::size_t line = 0; line + 1 < lines.offsets.size(); ++line)
            WrappedLineText(whole, lines, line);
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceDialogs();
    SetTextTableRoot(Fuzz::ScratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteScratchFile("Text/messages.csv", data, size).string();
    cCsvTable table;
    table.Load(path.c_str());
    // Both loops run one step past each edge, so GetCell must return a terminated string for row
    // or column -1 and for the counts themselves.
    for (int row = -1; row <= table.GetRowCount(); ++row)
        for (int column = -1; column <= table.GetColumnCount(); ++column)
            Fuzz::Touch(table.GetCell(row, column), std::strlen(table.GetCell(row, column)));
    const int nameColumn = table.FindColumn("Name");

    cMessageManager messages;
    messages.LoadCsv("Text\\messages.csv");
    for (int row = 1; row < table.GetRowCount(); ++row) {
        // Names come from the table and are looked up in the manager, which loaded the same file;
        // names it does not find are passed over.
        const sMessageEntry* entry = messages.FindEntry(InternName(table.GetCell(row, nameColumn)));
        if (entry != nullptr && entry->message != nullptr)
            Wrap(entry->message);
    }
    return 0;
}
