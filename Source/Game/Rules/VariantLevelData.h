#pragma once
// What the plague, meteor and map-shaping variants keep in and read from a level: the plague mark on
// tiles, words of the level's variant data, the scripted level's attributes and the screen centre of a
// map cell.

#include <cstdint>

#include "Util/Geometry.h"

class IMutableZarunGame;

// A darkened, struck or infected tile; only these variants read it.
inline constexpr std::int32_t TILE_PLAGUE_MARK = 0x100000;

// The 32-bit word at the index of the 256-byte variant data, stored little-endian; 0 outside the block.
std::int32_t GetVariantWord(const std::uint8_t* data, int index);
void SetVariantWord(std::uint8_t* data, int index, std::int32_t value);
// Two words from the index on, as a tile position.
sPoint GetVariantPoint(const std::uint8_t* data, int index);
void SetVariantPoint(std::uint8_t* data, int index, sPoint point);

// True and the value when the level is scripted and has the attribute.
bool GetLevelAttribute(IMutableZarunGame* game, const char* name, int* value);
// The attribute, or the fallback outside scripted levels and when the level lacks it.
int GetLevelAttributeOr(IMutableZarunGame* game, const char* name, int fallback);

// The centre of the cell's screen rectangle; false without a renderer.
bool GetCellCentre(int x, int y, sVector2* centre);
