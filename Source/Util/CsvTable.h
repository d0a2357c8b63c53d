#pragma once
// A table of text cells read from a comma-separated file, with columns found by their header.

#include <string>
#include <vector>

class cCsvTable
{
public:
    // Clears the table and reads the file; returns the row count (0 when the file cannot be opened).
    int Load(const char* path);
    // The cell's text, or "" outside the table.
    const char* GetCell(int row, int column) const;
    // The first column whose header (row 0) equals the name ignoring case, or -1.
    int FindColumn(const char* name) const;
    void Clear();

    int GetRowCount() const { return m_rowCount; }
    int GetColumnCount() const { return m_columnCount; }

private:
    std::vector<std::vector<std::string>> m_rows;
    int m_rowCount = 0;
    int m_columnCount = 0;
};
