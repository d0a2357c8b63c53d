#pragma once
// The CPU side of the render device: vertices through the world, view and projection transforms onto
// the viewport, primitives into triangles, and wrapped texture addressing turned into triangles whose
// texture coordinates stay within one repeat (renderers without wrapping then draw them as they are).

#include "Platform/DisplayDriver.h"

#include <vector>

namespace Platform
{
struct sScreenVertex
{
    float x = 0, y = 0;          // pixels of the render target
    float r = 0, g = 0, b = 0, a = 0;  // 0 to 255
    float u = 0, v = 0;
};

struct sVertexTransform
{
    sMatrix4 world;
    sMatrix4 view;
    sMatrix4 projection;
    sViewport viewport;
};

// Positions are snapped to 1/256 pixel, as rasterisers keep sub-pixel positions, so that a pixel
// coordinate that went through the transforms lands exactly where it was meant to.
std::vector<sScreenVertex> TransformToScreen(const sVertex* vertices, std::uint32_t count,
                                             const sVertexTransform& transform);

// The triangles of a strip, list or fan as three vertices each (a line list gives none).
std::vector<sScreenVertex> TrianglesOf(ePrimitiveType type, const std::vector<sScreenVertex>& vertices);

// Cuts every triangle along whole texture coordinates and moves each piece into the repeat 0..1.
std::vector<sScreenVertex> WrapTextureCoordinates(const std::vector<sScreenVertex>& triangles);
}
