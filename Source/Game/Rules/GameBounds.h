#pragma once
// The ranges of the numbers that a saved game or a level script may set, in one table (GameBounds.cpp).
// Inside them the rules compute without overflow; the sums that grow during play saturate.

#include <cstdint>

#include "Game/Rules/GameProgress.h"

struct sGameSettings;

struct sNumberRange
{
    double low;
    double high;

    // NaN lies in no range; an infinity only in a range that ends at it.
    bool Contains(double value) const { return value >= low && value <= high; }
    // The nearest value in the range; NaN gives the low end.
    double Hold(double value) const { return value >= high ? high : (value >= low ? value : low); }
    // For a range with whole ends.
    int HoldInt(int value) const { return static_cast<int>(Hold(value)); }
};

// The range of settings word `word` (0 to 21).
const sNumberRange& GetSettingsRange(int word);
// The range of progress word `word` (0 to 71, in file order).
const sNumberRange& GetProgressRange(int word);

// The range of a level script's map key ("hints") and of a level attribute ("chances"), found without
// regard to letter case.
const sNumberRange& GetMapKeyRange(const char* key);
const sNumberRange& GetLevelAttributeRange(const char* name);

// The 72 words of a progress record in file order.
template <class Progress, class Visit>
void ForEachProgressWord(Progress& progress, Visit visit)
{
    visit(progress.reserved0);
    visit(progress.scarabPower);
    visit(progress.glyphs);
    visit(progress.levelsCompleted);
    visit(progress.letters);
    visit(progress.advisorBits);
    visit(progress.advisor);
    visit(progress.gameType);
    for (auto& word : progress.scriptCounters)
        visit(word);
    for (auto& word : progress.reserved)
        visit(word);
}

bool IsInRange(const sGameSettings& settings);
bool IsInRange(const sGameProgress& progress);

// The int nearest to a wide sum or product.
int SaturateToInt(std::int64_t value);
inline int SaturatingSum(int a, int b)
{
    return SaturateToInt(std::int64_t{a} + b);
}
