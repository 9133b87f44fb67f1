// The move finder on a full random 9x9 board, against a brute-force check of all 144 swaps
// of the same board by the swap's own rules. One rebuild runs at every no-move check and
// every new hint, so it must stay far under 1% of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Data/AppDelegate.h"
#include "Data/UserData.h"
#include "GameCore/AI.h"
#include "GameCore/BoardGrids.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/SushiSprite.h"
#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

namespace {

constexpr double kFrameNanoseconds = 1e9 / 60;

// A running engine with a full board of random plain colours registered.
class Board {
public:
    Board() {
        eng::EngineSettings settings;
        settings.assetRoot = BULAMO_ASSET_DIR;
        settings.searchPaths = AppDelegate::searchPaths();
        eng::startEngine(settings);
        auto level = std::make_shared<levelConfigureItem>();
        level->TypeTable = {"0", "1", "2", "3", "4", "5"};
        UserData::getInstance()->curLevelConfig = level;
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().runScene(scene);
        layer = eng::Layer::create();
        scene->addChild(layer);
        for (int k = 0; k < kBoardCells; ++k) {
            SushiSprite* piece = SushiSprite::create(k / kBoardCols, k % kBoardCols);
            layer->addChild(piece);
            grids.pieces[static_cast<size_t>(k)] = piece;
        }
        MagicSSData::getInstance()->registerBoard(&grids, layer);
    }
    ~Board() {
        MagicSSData::getInstance()->clear();
        eng::resetEngine();
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    BoardGrids grids;

private:
    eng::Layer* layer = nullptr;
};

// The run through a piece along one axis, as run detection walks it.
int runThrough(const BoardGrids& grids, int row, int col, int dr, int dc) {
    const SushiSprite* start = grids.pieces[static_cast<size_t>(row * kBoardCols + col)];
    const int code = start->getImgIndex();
    if (code >= pieceColourBomb) return 0;
    int length = 1;
    for (int dir : {-1, 1}) {
        for (int r = row + dir * dr, c = col + dir * dc; isInsideBoard(r, c); r += dir * dr, c += dir * dc) {
            const SushiSprite* next = grids.pieces[static_cast<size_t>(r * kBoardCols + c)];
            if (!next || next->getImgIndex() != code || next->getIgnoreCheck() ||
                MagicSSData::judgeZACanSwap(grids, r, c)) {
                break;
            }
            ++length;
        }
    }
    return length;
}

// Whether the swap of two neighbours is accepted: a combination, or a run after the swap.
bool swapAccepted(BoardGrids& grids, int r1, int c1, int r2, int c2) {
    SushiSprite*& a = grids.pieces[static_cast<size_t>(r1 * kBoardCols + c1)];
    SushiSprite*& b = grids.pieces[static_cast<size_t>(r2 * kBoardCols + c2)];
    if (!a || !b || MagicSSData::judgeZAOnSS(grids, r1, c1) || MagicSSData::judgeZAOnSS(grids, r2, c2) ||
        MagicSSData::judgeMidObcOfTwoSS(grids, a, b)) {
        return false;
    }
    const int ma = a->getDisplayMode(), mb = b->getDisplayMode();
    if ((ma == displayColourBomb && mb < displayCross) || (mb == displayColourBomb && ma < displayCross)) return true;
    if (ma >= displayRowLine && ma <= displayArea && mb >= displayRowLine && mb <= displayArea) return true;
    std::swap(a, b);
    const bool run = runThrough(grids, r1, c1, 0, 1) >= 3 || runThrough(grids, r1, c1, 1, 0) >= 3 ||
                     runThrough(grids, r2, c2, 0, 1) >= 3 || runThrough(grids, r2, c2, 1, 0) >= 3;
    std::swap(a, b);
    return run;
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
