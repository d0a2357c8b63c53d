/*
 * Judges whether two renderings of a screen match, tolerating shifts of one pixel and small colour
 * differences. RulesFor turns a screen name into regions to skip, windows to hold strict and an
 * allowed share. Compare applies these pixel by pixel, and gathers the counts that
 * sComparison::Agrees later weighs, along with a picture of the differences.
 */
#include "FrameCompare.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Gallery
{
namespace
{
constexpr sBox kMapRegion{254, 27, 764, 537};
constexpr double kBattleDisagreeingShare = 0.03;
// The turns, followers and scarab-power counters and the tech bar.
constexpr sBox kCounterWindows[] = {{29, 363, 96, 390}, {148, 363, 215, 390}, {202, 70, 246, 95}, {295, 550, 739, 571}};

bool Inside(const sBox& b, int x, int y)
{
    return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
}

bool Inside(const std::vector<sBox>& boxes, int x, int y)
{
    return std::any_of(boxes.begin(), boxes.end(), [&](const sBox& b) { return Inside(b, x, y); });
}

int ChannelDistance(const std::uint8_t* a, const std::uint8_t* b)
{
    // The largest difference in red, green or blue; alpha plays no part.
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The smallest distance from a pixel of one frame to the pixels of the other around the same place.
int NearestDistance(const sFrame& from, const sFrame& to, int x, int y)
{
    // Starts at the largest possible distance; neighbours beyond the frame's edge are passed over.
    int best = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < to.width && ny < to.height)
                best = std::min(best, ChannelDistance(from.At(x, y), to.At(nx, ny)));
        }
    return best;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}
}

sScreenRules RulesFor(const std::string& screen)
{
    sScreenRules rules;
    if (StartsWith(screen, "game_") || StartsWith(screen, "lesson_") || StartsWith(screen, "level_over") ||
        StartsWith(screen, "popup_") || StartsWith(screen, "story_panel")) {
        rules.skipped.push_back(kMapRegion);
        rules.strict.assign(std::begin(kCounterWindows), std::end(kCounterWindows));
    }
    // Not an alternative to the test above: a battle screen also matches "game_", so it gets the
    // skipped map, the strict windows and the wider share. A name that matches no prefix keeps the
    // defaults, with nothing skipped or strict.
    if (StartsWith(screen, "game_battle"))
        rules.share = kBattleDisagreeingShare;
    return rules;
}

sComparison Compare(const sFrame& threeD, const sFrame& twoD, const sScreenRules& rules)
{
    // NearestDistance uses the coordinates of one frame in the other, and At checks no bounds, so
    // equal sizes are required.
    if (threeD.width != twoD.width || threeD.height != twoD.height)
        throw std::runtime_error("the two frames differ in size");
    sComparison result;
    result.share = rules.share;
    result.difference = sFrame(threeD.width, threeD.height);
    std::vector<long> strictDisagreeing(rules.strict.size(), 0);
    for (int y = 0; y < threeD.height; ++y)
        for (int x = 0; x < threeD.width; ++x) {
            // One direction is not enough. A lone dot in one frame goes unnoticed from the other,
            // where each pixel still finds matching background nearby; only the search starting at
            // the dot itself finds no partner.
            const int distance = std::max(NearestDistance(threeD, twoD, x, y), NearestDistance(twoD, threeD, x, y));
            const bool disagrees = distance > kChannelTolerance;
            std::uint8_t* out = result.difference.At(x, y);
            // Agreeing pixels show as red, up to 40 * 4 = 160; disagreeing ones have three equal
            // channels, from 164 upwards, and reach full white at a distance of 64.
            out[0] = static_cast<std::uint8_t>(std::min(255, distance * 4));
            out[1] = disagrees ? out[0] : 0;
            out[2] = out[1];
            out[3] = 255;
            // Counted before the skip below, so a strict window would keep its full count even
            // where it overlapped a skipped region.
            for (std::size_t w = 0; w < rules.strict.size(); ++w)
                if (disagrees && Inside(rules.strict[w], x, y))
                    ++strictDisagreeing[w];
            if (Inside(rules.skipped, x, y))
                continue;
            ++result.compared;
            if (disagrees)
                ++result.disagreeing;
        }
    for (std::size_t w = 0; w < rules.strict.size(); ++w) {
        const sBox& b = rules.strict[w];
        const double area = static_cast<double>((b.x1 - b.x0) * (b.y1 - b.y0));
        // Each window is judged alone, so a small one cannot vanish in the total. The first
        // counter window has 67 * 27 = 1809 pixels, and 2 percent is 36.18: 36 disagreeing pixels
        // pass, 37 fail.
        if (static_cast<double>(strictDisagreeing[w]) > kStrictDisagreeingShare * area)
            ++result.failedWindows;
    }
    return result;
}
}
