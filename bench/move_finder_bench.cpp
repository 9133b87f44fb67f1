// The move finder on a full random 9x9 board, against a brute-force check of all 144 swaps
// of the same board by the swap's own rules. One rebuild runs at every no-move check and
// every new hint, so it must stay far under 1% of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

#include "BenchBoard.h"
#include "GameCore/AI.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/RunScan.h"

namespace {

// Whether the swap of two neighbours is accepted, by the swap's own rules.
bool swapAccepted(BoardGrids& grids, int r1, int c1, int r2, int c2) {
    SushiSprite*& a = grids.pieces[static_cast<size_t>(r1 * kBoardCols + c1)];
    SushiSprite*& b = grids.pieces[static_cast<size_t>(r2 * kBoardCols + c2)];
    if (!a || !b || MagicSSData::judgeZAOnSS(grids, r1, c1) || MagicSSData::judgeZAOnSS(grids, r2, c2) ||
        MagicSSData::judgeMidObcOfTwoSS(grids, a, b)) {
        return false;
    }
    // The pieces trade slots and cells for the judgement, and back.
    std::swap(a, b);
    a->setRow(r1), a->setCol(c1), b->setRow(r2), b->setCol(c2);
    const bool accepted = judgeSwap(grids, a, b) != SwapKind::noRun;
    std::swap(a, b);
    a->setRow(r1), a->setCol(c1), b->setRow(r2), b->setCol(c2);
    return accepted;
}

int acceptedSwaps(BoardGrids& grids) {
    int accepted = 0;
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            if (c + 1 < kBoardCols) accepted += swapAccepted(grids, r, c, r, c + 1);
            if (r + 1 < kBoardRows) accepted += swapAccepted(grids, r, c, r + 1, c);
        }
    }
    return accepted;
}

void moveFinderRebuild(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        AI::getInstance()->createTwoConnectArray(board.grids);
        benchmark::DoNotOptimize(AI::getInstance()->getWays().data());
    }
    state.counters["ways"] = static_cast<double>(AI::getInstance()->getWays().size());
}
BENCHMARK(moveFinderRebuild)->Unit(benchmark::kMicrosecond);

void bruteForce144Swaps(benchmark::State& state) {
    Board board;
    int accepted = 0;
    for (auto _ : state) {
        accepted = acceptedSwaps(board.grids);
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["accepted"] = accepted;
}
BENCHMARK(bruteForce144Swaps)->Unit(benchmark::kMicrosecond);

// Both on the same board, in the same run: their times, the ratio, and the finder's share of
// a frame.
void finderAgainstBruteForce(benchmark::State& state) {
    Board board;
    using Clock = std::chrono::steady_clock;
    Clock::duration finder{}, brute{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        AI::getInstance()->createTwoConnectArray(board.grids);
        benchmark::DoNotOptimize(AI::getInstance()->getWays().data());
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(acceptedSwaps(board.grids));
        brute += Clock::now() - middle;
        finder += middle - start;
    }
    const auto perRun = [&](Clock::duration total) {
        return std::chrono::duration<double, std::nano>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["finder_ns"] = perRun(finder);
    state.counters["brute_ns"] = perRun(brute);
    state.counters["finder_per_brute"] = perRun(finder) / perRun(brute);
    state.counters["frame_pct"] = 100 * perRun(finder) / kFrameNanoseconds;
}
BENCHMARK(finderAgainstBruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace
