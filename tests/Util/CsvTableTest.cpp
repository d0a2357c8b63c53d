/*
 * Feeds short CSV texts through a temporary file into a table, then compares the row count and the
 * cells with an expected grid. The grids are rectangular because a row shorter than the widest one
 * reads as padded with empty cells. A newline at the very end of the text opens one more, empty
 * row, so such a text gives one row more than it has lines.
 */
#include "Util/CsvTable.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Rows = std::vector<std::vector<std::string>>;

Rows ReadBack(const cCsvTable& table)
{
    Rows rows;
    for (int r = 0; r < table.GetRowCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < table.GetColumnCount(); ++c)
            rows.back().push_back(table.GetCell(r, c));
    }
    return rows;
}

TEST(CsvTable, ParsesCells)
{
    struct Case { const char* name; std::string text; Rows rows; };
    const std::string longCell(1500, 'x');
    // Blanks before a cell are dropped and blanks after it are kept. A comma that ends a line adds
    // no cell, and text between a closing quote and the next comma is lost.
    const std::vector<Case> cases = {
        {"blanks", "a, b ,c\n", {{"a", "b ", "c"}, {"", "", ""}}},
        {"quoted comma", "\"x,y\"tail,z\n", {{"x,y", "z"}, {"", ""}}},
        {"empty line", "a\n\nb", {{"a"}, {""}, {"b"}}},
        {"trailing comma", "a,b,\nc", {{"a", "b"}, {"c", ""}}},
        {"double comma", "a,,b", {{"a", "", "b"}}},
        {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}, {"", ""}}},
        {"newline in quotes", "\"one\ntwo\",x", {{"one\ntwo", "x"}}},
        {"doubled quote ends the cell", "\"say \"\"hi\"\"\",x", {{"say ", "x"}}},
        {"long cell", longCell + ",end", {{std::string(1023, 'x'), "end"}}},
    };
    cTempFolder folder;
    for (const Case& c : cases) {
        const auto file = folder.Write("table.csv", c.text);
        cCsvTable table;
        EXPECT_EQ(table.Load(file.c_str()), static_cast<int>(c.rows.size())) << c.name;
        EXPECT_EQ(ReadBack(table), c.rows) << c.name;
    }
}

TEST(CsvTable, LookupOutsideTheTableAndColumnsByHeader)
{
    cTempFolder folder;
    const auto file = folder.Write("table.csv", "Name,Text,Modal\nhello,Hi there\n");
    cCsvTable table;
    ASSERT_EQ(table.Load(file.c_str()), 3);
    EXPECT_STREQ(table.GetCell(1, 1), "Hi there");
    // Row 1 has two cells in a table three columns wide, so this one is padding.
    EXPECT_STREQ(table.GetCell(1, 2), "");
    EXPECT_STREQ(table.GetCell(-1, 0), "");
    EXPECT_STREQ(table.GetCell(0, -1), "");
    EXPECT_STREQ(table.GetCell(99, 0), "");
    EXPECT_EQ(table.FindColumn("TEXT"), 1);
    EXPECT_EQ(table.FindColumn("hello"), -1);  // only the header row counts
    EXPECT_EQ(table.FindColumn("missing"), -1);
}

TEST(CsvTable, MissingFileGivesAnEmptyTable)
{
    cCsvTable table;
    EXPECT_EQ(table.Load("/nonexistent/table.csv"), 0);
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_STREQ(table.GetCell(0, 0), "");
}
}
