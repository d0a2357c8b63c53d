// GenerateRandomMap on the 10 x 10 map for the first level of each game type (0 tutorial to 4 insane):
// time per map and the mean number of attempts ("attempts" counter). The goal is under 1 ms per map.

#include <benchmark/benchmark.h>

#include "Game/Rules/GameProgress.h"
#include "Game/Rules/MapGenerator.h"
#include "Game/Rules/TileMap.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr int kHintsByGameType[] = {3, 3, 2, 1, 1};

sMapParams FirstLevelParams(int gameType)
{
    sMapParams params = GetDefaultMapParams();
    params.difficulty = SaturatingInt(GetDifficultyRow(gameType).t0);
    params.hints = kHintsByGameType[gameType];
    params.swords = 2;
    params.spears = 1;
    params.advisors = 1;
    return params;
}

void BM_GenerateRandomMap(benchmark::State& state)
{
    const int gameType = static_cast<int>(state.range(0));
    cMTRandomNumberStream random(12345);
    cTileMap map(10, 10);
    cMapGenerator generator(&map, FirstLevelParams(gameType), &random);
    std::int64_t attempts = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.GenerateRandomMap());
        attempts += generator.GetAttemptCount();
    }
    state.counters["attempts"] =
        benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GenerateRandomMap)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
