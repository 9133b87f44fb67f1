// The reshuffle runs within one frame: a crowded board of six colours, and the worst case,
// where every attempt fails and the fallback repaints the board around one planted move
// (two colours only, half the pieces fixed). A frame is 16.7 ms: about 25 us and 1.6 ms here (0.15 % and 10 %).
#include <benchmark/benchmark.h>

#include "BenchBoard.h"
#include "GameCore/WashPlanner.h"
#include "engine/core/Random.h"

namespace {

WashTables tablesOf(const BoardGrids& grids, bool halfFixed) {
    WashTables t;
    for (size_t k = 0; k < t.move.size(); ++k) {
        const int code = grids.pieces[k]->getImgIndex();
        const bool movable = !halfFixed || k % 2 == 0;
        t.move[k] = movable ? code : -1;
        t.color[k] = code;
        t.code[k] = movable ? code : -1;
        t.wall[k] = -1;
    }
    return t;
}

void run(benchmark::State& state, const std::vector<int>& colours, bool halfFixed) {
    Board board;
    if (colours.size() < 6) {
        for (size_t k = 0; k < board.grids.pieces.size(); ++k) board.grids.pieces[k]->setImgIndex(colours[k % 2 == 0 ? 0 : (k / 9) % colours.size()]);
    }
    const WashTables start = tablesOf(board.grids, halfFixed);
    const WashChecks checks = washChecksOf(board.grids);
    const WashDraw draw = [] { return eng::arc4random(); };
    WashOutcome outcome;
    for (auto _ : state) {
        WashTables t = start;
        outcome = planWash(t, colours, draw, checks);
        benchmark::DoNotOptimize(t.code.data());
    }
    state.counters["attempts"] = outcome.attempts;
    state.counters["fallback"] = outcome.result == WashResult::fallback;
}

void reshuffleCrowdedBoard(benchmark::State& state) { run(state, {0, 1, 2, 3, 4, 5}, false); }
BENCHMARK(reshuffleCrowdedBoard)->Unit(benchmark::kMicrosecond);

void reshuffleFallback(benchmark::State& state) { run(state, {0, 1}, true); }
BENCHMARK(reshuffleFallback)->Unit(benchmark::kMicrosecond);

}  // namespace
