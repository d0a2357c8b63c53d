/*
 * Prepares triangles on the CPU for drawing in screen coordinates. Vertices are moved to snapped
 * screen positions, lists, strips and fans are expanded into plain triples, and triples are cut so
 * that texture coordinates lie between 0 and 1. Each stage returns a new vector, and the cutting
 * stage relies on complete triples. Cutting can add vertices, so its output cannot be matched to
 * its input by index.
 */
#include "Platform/VertexPipeline.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
namespace
{
constexpr double kSubPixel = 256.0;

// Puts positions on a grid of 1/256 pixel: 10.3 becomes 2637 / 256 = 10.30078125.
float Snap(double value) { return static_cast<float>(std::round(value * kSubPixel) / kSubPixel); }

sScreenVertex Lerp(const sScreenVertex& a, const sScreenVertex& b, float t)
{
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.r, b.r), mix(a.g, b.g),
            mix(a.b, b.b), mix(a.a, b.a), mix(a.u, b.u), mix(a.v, b.v)};
}

using Polygon = std::vector<sScreenVertex>;

// Keeps the part of the polygon where the coordinate picked by get is at least (or at most) the limit.
template <typename Get>
Polygon ClipPolygon(const Polygon& polygon, Get get, float limit, bool keepAbove)
{
    Polygon out;
    auto inside = [&](const sScreenVertex& v) { return keepAbove ? get(v) >= limit : get(v) <= limit; };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const sScreenVertex& current = polygon[i];
        const sScreenVertex& next = polygon[(i + 1) % polygon.size()];
        if (inside(current))
            out.push_back(current);
        if (inside(current) != inside(next)) {
            // One end is inside and the other is not, so their values differ and the divisor is
            // not zero. Going from 0.5 to 2.5 with a limit of 1 gives t = 0.25.
            const float t = (limit - get(current)) / (get(next) - get(current));
            out.push_back(Lerp(current, next, t));
        }
    }
    return out;
}

// Splits a polygon into the strips between whole values of one coordinate, calling piece(strip, k).
template <typename Get, typename Piece>
void SplitAlong(const Polygon& polygon, Get get, Piece piece)
{
    float low = get(polygon[0]), high = low;
    for (const auto& v : polygon) {
        low = std::min(low, get(v));
        high = std::max(high, get(v));
    }
    const int first = static_cast<int>(std::floor(low));
    // Values from 0.25 to 2.5 give strips 0, 1 and 2, while a range from 0 to exactly 1 stays in
    // strip 0. The max covers a polygon whose values all equal one whole number: at 2, ceil minus
    // one would give 1, below first.
    const int last = std::max(first, static_cast<int>(std::ceil(high)) - 1);
    for (int k = first; k <= last; ++k) {
        Polygon strip = first == last ? polygon : ClipPolygon(polygon, get, static_cast<float>(k), true);
        if (first != last)
            strip = ClipPolygon(strip, get, static_cast<float>(k + 1), false);
        // A polygon that only touches the strip's edge can leave fewer than three points.
        if (strip.size() >= 3)
            piece(strip, k);
    }
}

bool HasArea(const sScreenVertex& a, const sScreenVertex& b, const sScreenVertex& c)
{
    // This is twice the signed area; comparing only with zero accepts both windings.
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) != 0.0f;
}

// Pieces without area are left out: a cut through a corner repeats points, and renderers that look for
// quads among neighbouring triangles take the empty ones for part of a quad.
void AppendFan(const Polygon& polygon, std::vector<sScreenVertex>& out)
{
    // A fan from the first point covers the whole polygon because cutting a triangle along
    // straight lines leaves it convex.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        if (!HasArea(polygon[0], polygon[i], polygon[i + 1]))
            continue;
        out.push_back(polygon[0]);
        out.push_back(polygon[i]);
        out.push_back(polygon[i + 1]);
    }
}
}

std::vector<sScreenVertex> TransformToScreen(const sVertex* vertices, std::uint32_t count,
                                             const sVertexTransform& transform)
{
    const sMatrix4 all =
        MultiplyMatrices(MultiplyMatrices(transform.world, transform.view), transform.projection);
    const sViewport& viewport = transform.viewport;
    std::vector<sScreenVertex> out;
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const sVertex& in = vertices[i];
        const sVector4 clip = TransformVector({in.x, in.y, in.z, 1.0f}, all);
        // A zero w is taken as 1 to avoid dividing by zero.
        const double w = clip.w != 0.0f ? clip.w : 1.0;
        const double x = viewport.x + (clip.x / w + 1.0) * 0.5 * viewport.width;
        // Screen y grows downwards: a clip y / w of 1 lands on the viewport's top edge and -1 on
        // its bottom edge.
        const double y = viewport.y + (1.0 - clip.y / w) * 0.5 * viewport.height;
        // Channels keep the range 0 to 255: 0x80FF4020 gives red 255, green 64, blue 32 and alpha
        // 128.
        auto channel = [&](int shift) { return static_cast<float>((in.diffuse >> shift) & 0xFF); };
        out.push_back({Snap(x), Snap(y), channel(16), channel(8), channel(0), channel(24), in.u, in.v});
    }
    return out;
}

std::vector<sScreenVertex> TrianglesOf(ePrimitiveType type, const std::vector<sScreenVertex>& vertices)
{
    std::vector<sScreenVertex> out;
    const std::size_t count = vertices.size();
    switch (type) {
    case ePrimitiveType::TriangleList:
        // Leftover vertices that do not fill a triangle are dropped, so 8 vertices give 6.
        out.assign(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(count - count % 3));
        break;
    case ePrimitiveType::TriangleStrip:
        // Adding to i instead of subtracting from count avoids unsigned wraparound below two
        // vertices. Vertices are not swapped for odd triangles, so the winding alternates along a
        // flat strip.
        for (std::size_t i = 0; i + 2 < count; ++i)
            out.insert(out.end(), {vertices[i], vertices[i + 1], vertices[i + 2]});
        break;
    case ePrimitiveType::TriangleFan:
        for (std::size_t i = 1; i + 1 < count; ++i)
            out.insert(out.end(), {vertices[0], vertices[i], vertices[i + 1]});
        break;
    case ePrimitiveType::LineList:
        break;
    }
    return out;
}

// Shifting a piece by whole texture repeats does not change what a repeating texture shows on it.
// With u from 0 to 2 and v from 0 to 1, a triangle is cut at u = 1 and the part beyond has 1
// subtracted from u.
std::vector<sScreenVertex> WrapTextureCoordinates(const std::vector<sScreenVertex>& triangles)
{
    std::vector<sScreenVertex> out;
    auto getU = [](const sScreenVertex& v) { return v.u; };
    auto getV = [](const sScreenVertex& v) { return v.v; };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Polygon triangle{triangles[i], triangles[i + 1], triangles[i + 2]};
        SplitAlong(triangle, getU, [&](const Polygon& column, int ku) {
            // The piece is taken by value because its coordinates are changed before it is
            // appended.
            SplitAlong(column, getV, [&](Polygon piece, int kv) {
                for (auto& v : piece) {
                    v.u -= static_cast<float>(ku);
                    v.v -= static_cast<float>(kv);
                }
                AppendFan(piece, out);
            });
        });
    }
    return out;
}
}
