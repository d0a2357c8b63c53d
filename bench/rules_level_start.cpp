// The start of a level (BeginLevel with its map) at level 11 of a normal game, for each map generator
// with the map parameters of the data set's levels and with counts that crowd the map: the mean time per
// level start and the slowest of all iterations in processor time ("slowest_us" counter). A level whose
// map succeeds on its own counts must start well under the 1 ms per map goal; the crowded counts show
// what lowering them costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include "../tests/Game/Rules/PinnedScriptLevel.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kLateLevel = 11;

// The thread's own processor time, which another program taking the core does not count.
double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct sLevelCase
{
    const char* variant;
    int mountains, minesMax, mountainCities;
};

// Those of the data set (at most two ranges), then the crowded ones.
constexpr sLevelCase kCases[] = {
    {nullptr, 1, 100, 0},        {nullptr, 2, 6, 0},           {"MountainCity", 2, 100, 3},
    {"Island", 1, 100, 0},       {"Nile", 1, 100, 0},          {"CentralZarun", 1, 100, 0},
    {"BarbarianFort", 1, 100, 0}, {"BonusLevel", 1, 100, 0},   {nullptr, 4, 6, 0},
    {"MountainCity", 4, 100, 3},
};

void BM_BeginLevel(benchmark::State& state)
{
    const sLevelCase& c = kCases[state.range(0)];
    sScriptLevel level;
    level.variant = c.variant ? InternName(c.variant) : nullptr;
    level.mapOverrides.mountains = c.mountains;
    level.mapOverrides.minesMax = c.minesMax;
    level.attributes.Set(InternName("mountain_cities"), c.mountainCities);
    PinnedScriptLevel().Pin(&level, nullptr);

    cMTRandomNumberStream rules(4242);
    sGameGlobals& globals = GetGameGlobals();
    globals.randomStreams[0] = &rules;
    cZarunGame game(GetDefaultGameSettings());
    globals.game = &game;
    game.NewGame(GAME_TYPE_NORMAL, PinnedScriptLevel().GetName());
    double slowest = 0.0;
    for (auto _ : state) {
        game.GetProgress()->levelsCompleted = kLateLevel - 1;
        game.GetProgress()->letters = 0;
        game.AdvanceLevel();
        const double start = ThreadMicroseconds();
        game.Update(0.02f);  // the level-start phase: BeginLevel
        slowest = std::max(slowest, ThreadMicroseconds() - start);
        game.Update(0.02f);  // on into the exploring phase
    }
    state.SetLabel(c.variant ? c.variant : "random map");
    state.counters["slowest_us"] = slowest;
    globals.game = nullptr;
    globals.randomStreams[0] = nullptr;
}
BENCHMARK(BM_BeginLevel)->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
