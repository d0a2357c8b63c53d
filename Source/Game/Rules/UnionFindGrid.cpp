/*
 * Keeps one parent link per tile, where tiles that lead to the same root form a set; Union links
 * two roots, and Find follows the links and shortens them on the way.
 */
#include "Game/Rules/UnionFindGrid.h"

#include <algorithm>
#include <numeric>

cUnionFindGrid::cUnionFindGrid(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_parents(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height))
{
    Reset();
}

void cUnionFindGrid::Reset()
{
    std::iota(m_parents.begin(), m_parents.end(), 0);
}

int cUnionFindGrid::FindIndex(int index) const
{
    int root = index;
    while (m_parents[static_cast<std::size_t>(root)] != root)
        root = m_parents[static_cast<std::size_t>(root)];
    while (m_parents[static_cast<std::size_t>(index)] != root) {
        const int next = m_parents[static_cast<std::size_t>(index)];
        m_parents[static_cast<std::size_t>(index)] = root;
        index = next;
    }
    return root;
}

int cUnionFindGrid::Find(int x, int y) const
{
    if (!Contains(x, y))
        return -1;
    return FindIndex(x + y * m_width);
}

void cUnionFindGrid::Union(int x1, int y1, int x2, int y2)
{
    if (!Contains(x1, y1) || !Contains(x2, y2))
        return;
    const int first = Find(x1, y1);
    const int second = Find(x2, y2);
    // Linking the roots and not the tiles themselves moves the whole first set. If both roots are
    // equal, the root stays its own parent and nothing changes.
    m_parents[static_cast<std::size_t>(first)] = second;
}
