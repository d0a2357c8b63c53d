#pragma once
// Joins map tiles into sets; the rules use it to know which cities are linked by roads.

#include <cstdint>
#include <vector>

class cUnionFindGrid
{
public:
    cUnionFindGrid(int width, int height);

    // Every tile its own set again.
    void Reset();

    // The representative index (x + y x width) of the tile's set, compressing the whole path; -1 outside.
    int Find(int x, int y) const;
    // The representative of the first tile's set takes the second's as its parent.
    void Union(int x1, int y1, int x2, int y2);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    int FindIndex(int index) const;

    int m_width;
    int m_height;
    // Path compression changes no set, so a read-only grid may still compress.
    mutable std::vector<std::int32_t> m_parents;
};
