// A whole first level of each game type (1 easy to 4 insane) played by the random-move policy without a
// screen: the level's start with its map, the exploring phase, the gathering, the battles and the level's
// end. Reports the time per level and the mean updates per level ("updates").

#include <benchmark/benchmark.h>

#include "../tests/Game/Rules/RandomPolicy.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Rules/ZarunGame.h"
#include "Util/RandomNumberStream.h"

namespace
{
constexpr float kFrame = 0.05f;
constexpr int kUpdateBudget = 1000000;

void BM_PlayLevel(benchmark::State& state)
{
    const int gameType = static_cast<int>(state.range(0));
    cMTRandomNumberStream rules(777);
    cMTRandomNumberStream player(778);
    sGameGlobals& globals = GetGameGlobals();
    globals.randomStreams[0] = &rules;
    cZarunGame game(GetDefaultGameSettings());
    globals.game = &game;
    std::int64_t updates = 0;
    for (auto _ : state) {
        game.NewGame(gameType, nullptr);
        updates += RandomPolicy::PlayLevel(game, player, kFrame, kUpdateBudget);
        benchmark::DoNotOptimize(game.GetLevelState()->outcome);
    }
    state.counters["updates"] = benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
    globals.game = nullptr;
    globals.randomStreams[0] = nullptr;
}
BENCHMARK(BM_PlayLevel)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
