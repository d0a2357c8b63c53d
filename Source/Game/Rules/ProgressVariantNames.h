#pragma once
// The campaign's eight scenarios by index: the user's progress, the campaign screens and the high-score
// categories name a scenario by its index here. Index 0 is the classic game.

inline constexpr int kProgressVariantSlots = 32;

// The interned name of the slot; null for an empty slot or an index outside the table.
const char* GetProgressVariantName(int index);
// The first index whose slot holds the name; 0 (the classic game) when none does.
int FindProgressVariantIndex(const char* name);
