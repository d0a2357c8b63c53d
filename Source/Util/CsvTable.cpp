#include "Util/CsvTable.h"

#include "Util/HashTable.h"

#include <cstdio>

namespace
{
// Characters of a file read in text mode: a carriage return before a line end is dropped, as the
// Windows text mode did. End of file is only seen once a read has failed, like feof.
class cTextReader
{
public:
    explicit cTextReader(std::FILE* file) : m_file(file) {}

    int Get()
    {
        int c = std::fgetc(m_file);
        if (c == '\r') {
            const int next = std::fgetc(m_file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, m_file);
        }
        if (c == EOF)
            m_atEnd = true;
        return c;
    }
    bool AtEnd() const { return m_atEnd; }

private:
    std::FILE* m_file;
    bool m_atEnd = false;
};

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

constexpr std::size_t kMaximumCellLength = 1023;

// Reads one cell starting at c; returns the character that ended it.
int ReadCell(cTextReader& reader, int c, std::string& cell)
{
    const bool quoted = c == '"';
    if (quoted)
        c = reader.Get();
    auto endsCell = [quoted](int ch) {
        return ch == EOF || ch == '\0' || (quoted ? ch == '"' : ch == ',' || ch == '\n');
    };
    while (!endsCell(c)) {
        if (cell.size() < kMaximumCellLength)
            cell.push_back(static_cast<char>(c));
        c = reader.Get();
    }
    if (quoted) {
        // No escaping: whatever follows the closing quote up to the separator is dropped.
        while (c != ',' && c != '\n' && c != EOF)
            c = reader.Get();
    }
    return c;
}
}

int cCsvTable::Load(const char* path)
{
    Clear();
    std::FILE* file = path ? std::fopen(path, "r") : nullptr;
    if (!file)
        return 0;
    cTextReader reader(file);
    while (!reader.AtEnd()) {
        m_rows.emplace_back();
        auto& row = m_rows.back();
        int c = reader.Get();
        if (c == '\n')
            continue;
        for (;;) {
            if (c == EOF)
                break;
            while (IsBlank(c))
                c = reader.Get();
            if (c == EOF)
                break;
            std::string cell;
            c = ReadCell(reader, c, cell);
            row.push_back(std::move(cell));
            if (c == '\n')
                break;
            c = reader.Get();  // the separator
            if (c == '\n')
                break;
        }
    }
    std::fclose(file);
    m_rowCount = static_cast<int>(m_rows.size());
    for (const auto& row : m_rows)
        m_columnCount = std::max(m_columnCount, static_cast<int>(row.size()));
    return m_rowCount;
}

const char* cCsvTable::GetCell(int row, int column) const
{
    if (static_cast<unsigned>(row) >= m_rows.size())
        return "";
    const auto& cells = m_rows[static_cast<std::size_t>(row)];
    if (static_cast<unsigned>(column) >= cells.size())
        return "";
    return cells[static_cast<std::size_t>(column)].c_str();
}

int cCsvTable::FindColumn(const char* name) const
{
    for (int i = 0; i < m_columnCount; ++i)
        if (EqualNoCase(GetCell(0, i), name ? name : ""))
            return i;
    return -1;
}

void cCsvTable::Clear()
{
    m_rows.clear();
    m_rowCount = 0;
    m_columnCount = 0;
}
