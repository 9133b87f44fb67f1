// The run walk over a full random 9x9 board: both axes through every piece, as a chain check
// does on every idle frame and a swap does for its two pieces. It must stay a small share of
// a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchBoard.h"
#include "GameCore/RunScan.h"

namespace {

size_t walkEveryPiece(const BoardGrids& grids) {
    size_t longest = 0;
    for (SushiSprite* piece : grids.pieces) {
        for (const RunAxis axis : {RunAxis::horizontal, RunAxis::vertical}) {
            const size_t length = runThrough(grids, piece, axis).size();
            if (length > longest) longest = length;
        }
    }
    return longest;
}

void runScanWholeBoard(benchmark::State& state) {
    Board board;
    size_t longest = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        longest = walkEveryPiece(board.grids);
        benchmark::DoNotOptimize(longest);
        total += Clock::now() - start;
    }
    const double perScan = std::chrono::duration<double, std::nano>(total).count() / static_cast<double>(state.iterations());
    state.counters["longest_run"] = static_cast<double>(longest);
    state.counters["frame_pct"] = 100 * perScan / kFrameNanoseconds;
}
BENCHMARK(runScanWholeBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
