#pragma once
// Text on display surfaces: the one built-in screen font (6x12 cells, printable ASCII) that the
// frame-rate display uses. Colours are 0x00BBGGRR, red in the lowest byte.

#include "Platform/DisplayDriver.h"

#include <cstdint>
#include <string_view>

namespace Platform
{
constexpr int kSurfaceFontCellWidth = 6;
constexpr int kSurfaceFontCellHeight = 12;

// The size the text covers.
void MeasureSurfaceText(std::string_view text, int& width, int& height);

// Draws the text with its top-left corner at (x, y): every character cell is filled with the
// background colour and its glyph drawn in the text colour; what falls outside the surface is cut.
// Characters outside printable ASCII show as '?'.
HRESULT DrawSurfaceText(IDisplaySurface& surface, std::string_view text, int x, int y, std::uint32_t background,
                        std::uint32_t color);
}
