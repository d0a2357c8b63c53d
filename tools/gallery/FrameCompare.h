#pragma once
// The 2D picture of a screen against its 3D picture.

#include "Frame.h"

#include <string>
#include <vector>

namespace Gallery
{
struct sBox
{
    int x0, y0, x1, y1;  // x1 and y1 exclusive
};

// A pixel agrees when a pixel of the other frame at most one step away (the two paths may place an edge
// or a glyph a pixel apart, and filter it differently) differs from it by no more than this in every
// channel, both ways round.
inline constexpr int kChannelTolerance = 40;
// A screen agrees when at most this share of its compared pixels disagree...
inline constexpr double kDisagreeingShare = 0.01;
// ...and at most this share of each strict window's pixels: the paths blend glyph edges a little
// differently, while a counter drawn over its old value leaves whole strokes behind.
inline constexpr double kStrictDisagreeingShare = 0.02;

struct sScreenRules
{
    std::vector<sBox> skipped;  // drawn differently by design in the two paths
    std::vector<sBox> strict;   // held to kStrictDisagreeingShare each
    double share = kDisagreeingShare;
};

// The rules for a screen by its name: the in-game screens keep the map region out of the count (the
// storm and the battle zoom are drawn differently in 2D) and hold the HUD's counters and tech bar strict,
// so a 2D frame taken after the counters changed may show nothing of their old values. In a battle the
// 3D zoom also enlarges the sprites drawn with the map, which reach past its region.
sScreenRules RulesFor(const std::string& screen);

struct sComparison
{
    long compared = 0;
    long disagreeing = 0;
    int failedWindows = 0;  // strict windows with too many disagreeing pixels
    double share = kDisagreeingShare;
    sFrame difference;      // the distance scaled up; white where the frames disagree
    bool Agrees() const
    {
        return failedWindows == 0 && static_cast<double>(disagreeing) <= share * static_cast<double>(compared);
    }
};

sComparison Compare(const sFrame& threeD, const sFrame& twoD, const sScreenRules& rules);
}
