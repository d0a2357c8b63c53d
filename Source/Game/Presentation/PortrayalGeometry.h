#pragma once
// Screen places the portrayal's animations aim at: cell centres, the renderer's screen regions and the
// map centre, with the few vector operations they need.

#include <cmath>

#include "Util/Geometry.h"

inline sVector2 Plus(const sVector2& a, const sVector2& b)
{
    return {a.x + b.x, a.y + b.y};
}

inline sVector2 Minus(const sVector2& a, const sVector2& b)
{
    return {a.x - b.x, a.y - b.y};
}

inline sVector2 Scaled(const sVector2& v, float s)
{
    return {v.x * s, v.y * s};
}

inline float Length(const sVector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The vector at length 1; a zero vector stays as it is.
inline sVector2 Normalized(const sVector2& v)
{
    const float length = Length(v);
    return length > 0.0f ? Scaled(v, 1.0f / length) : v;
}

inline sVector2 RectCenter(const sFloatRect& rect)
{
    return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}

// The cell's screen rectangle; empty without a renderer.
sFloatRect GetCellRect(int x, int y);
sVector2 GetCellCenter(int x, int y);
// The renderer's screen region n (0 the map area); empty without a renderer.
sFloatRect GetScreenRegion(int index);
sVector2 GetRegionCenter(int index);
sVector2 GetMapCenter();
// The map cell under a screen point; (-1, -1) without a renderer.
sPoint ScreenToCell(const sVector2& point);
