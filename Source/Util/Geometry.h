/*
 * Holds integer and float positions and rectangles, all zero by default. Rectangles are stored as
 * origin and size, so Intersect converts both to edges, takes the overlap and converts back.
 */
#pragma once
// Plain geometry records passed around by the engine and the game.

#include <algorithm>

struct sPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const sPoint& other) const { return x == other.x && y == other.y; }
};

struct sVector2
{
    float x = 0.0f;
    float y = 0.0f;
};

struct sRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    void Set(int nx, int ny, int nwidth, int nheight)
    {
        x = nx;
        y = ny;
        width = nwidth;
        height = nheight;
    }
    // A negative size counts as empty too.
    bool IsEmpty() const { return width < 1 || height < 1; }
    // Disjoint rectangles give an empty result that keeps the larger origin.
    void Intersect(sRect& out, const sRect& other) const
    {
        const int left = std::max(x, other.x);
        const int top = std::max(y, other.y);
        // For x 0, width 10 against x 20, width 5, left is 20 and right is 10; the width of -10
        // becomes 0.
        const int right = std::min(x + width, other.x + other.width);
        const int bottom = std::min(y + height, other.y + other.height);
        // Written only after all four edges are known, so out may be either input rectangle.
        out.Set(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
    }
    bool operator==(const sRect& other) const = default;
};

struct sFloatRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    void Intersect(sFloatRect& out, const sFloatRect& other) const
    {
        const float left = std::max(x, other.x);
        const float top = std::max(y, other.y);
        const float right = std::min(x + width, other.x + other.width);
        const float bottom = std::min(y + height, other.y + other.height);
        // Touching edges also give a zero size here.
        out = {left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
    }
    bool operator==(const sFloatRect& other) const = default;
};

// Pi in single precision, computed once as acos(-1).
float GetPi();
