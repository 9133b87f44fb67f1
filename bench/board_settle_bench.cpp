// The battle board at work on the busiest demo board (most obstacles, ice and edges): one
// full settle after a finder move, per settle and per frame with the engine's step
// included; an idle frame; and the whole-board run scan against both walks from every cell
// on the same boards. A frame must stay under 0.1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "Data/AppDelegate.h"
#include "Data/UserData.h"
#include "GameCore/AI.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/RunScan.h"
#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "support/DemoConfig.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts, for each loaded board, the table entries other than -1: up to four per cell, from
// UpTable, DownTable and the two edges of MidTable. The result is a level number counted from 1,
// so list index 0 gives 1. A tie keeps the earlier level, null boards are passed over, and an
// empty list gives 1.
int busiestLevel() {
    const UserData* user = UserData::getInstance();
    int best = 1;
    int most = -1;
    for (size_t n = 0; n < user->battleBeadList.size(); ++n) {
        const battleBead* board = user->battleBeadList[n].get();
        if (!board) continue;
        int count = 0;
        for (size_t k = 0; k < board->UpTable.size(); ++k) {
            count += (board->UpTable[k] != -1) + (board->DownTable[k] != -1) + (board->MidTable[k].upEdge != -1) +
                     (board->MidTable[k].leftEdge != -1);
        }
        if (count > most) {
            most = count;
            best = static_cast<int>(n + 1);
        }
    }
    return best;
}

class Battle {
public:
    // The order matters: the demo data is installed into a started engine, busiestLevel() reads
    // the lists that the install fills, and restart() needs the level. A failed install is only
    // printed, and the run goes on with whatever lists there are.
    Battle() {
        eng::EngineSettings settings;
        settings.assetRoot = BULAMO_ASSET_DIR;
        settings.searchPaths = AppDelegate::searchPaths();
        eng::startEngine(settings);
        std::string error;
        if (!testsupport::installDemoConfig(error)) std::fprintf(stderr, "demo data: %s\n", error.c_str());
        level = busiestLevel();
        restart();
    }
    ~Battle() { eng::resetEngine(); }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // Puts a fresh scene of the same level on the director and returns with the board settled. The
    // level's configuration and layout are set in UserData before the scene is created.
    void restart() {
        UserData* user = UserData::getInstance();
        if (static_cast<size_t>(level) <= user->levelConItemList.size()) {
            user->curLevelConfig = user->levelConItemList[static_cast<size_t>(level - 1)];
        }
        user->getbattleBeadFromListByIndex(level);
        user->setcurLevel(level);
        eng::Scene* scene = PlayLayer::createScene();
        eng::Director::instance().runScene(scene);
        eng::Director::instance().step(1);
        // The PlayLayer must be the scene's first child, as settle() uses this pointer at once. It
        // belongs to the running scene, so each restart has to fetch it anew.
        layer = dynamic_cast<PlayLayer*>(scene->getChildren().front());
        settle();
    }

    // All five conditions must hold in the same frame; a settled round with a refill still
    // pending, for instance, does not count as rest.
    bool atRest() const {
        return layer->isUpdateScheduled() && layer->roundSettled && layer->touchAllowed && !layer->refillPending &&
               layer->judgeCanTouchMove();
    }

    // Frames stepped until the board rests.
    int settle() {
        int frames = 0;
        // The first step is taken without asking atRest(), so the result is at least 1.
        eng::Director::instance().step(1);
        ++frames;
        // The cap ends the loop for a board that never rests; the result is then 100000.
        while (!atRest() && frames < 100000) {
            eng::Director::instance().step(1);
            ++frames;
        }
        return frames;
    }

    // The finder's best move, swapped as a drag would; false when the board has none.
    bool move() {
        // The finder works from the grids as they are now, so its list is rebuilt before each
        // choice.
        AI::getInstance()->createTwoConnectArray(layer->grids);
        const std::optional<SelectWay> way = AI::getInstance()->createSelectWayOnce();
        if (!way) return false;
        // swapSushi() takes no arguments: the two pieces and the direction reach it through these
        // fields, which must be set first. Two cells in the same column, such as row 3 and row 4
        // of column 5, make a vertical swap.
        layer->touchedPiece = layer->pieces[static_cast<size_t>(cellIndex(way->cellA))];
        layer->swapTarget = layer->pieces[static_cast<size_t>(cellIndex(way->cellB))];
        layer->swapIsVertical = way->cellA.col == way->cellB.col;
        layer->swapSushi();
        return true;
    }

    PlayLayer* layer = nullptr;
    int level = 1;
};

// Built on the first call and shared by the benchmarks below, so the engine start and the demo
// data are paid for once. Each benchmark restarts the board because an earlier one may have
// changed it.
Battle& battle() {
    static Battle instance;
    return instance;
}

void boardSettle(benchmark::State& state) {
    Battle& b = battle();
    // Seeded before the restart, so the new board's draws already come from the fixed sequence.
    eng::Random::instance().seed(7);
    b.restart();
    int64_t frames = 0;
    Clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        // A board without a move is replaced by a fresh one while the timing is paused, so neither
        // the search nor the restart counts.
        if (!b.move()) {
            b.restart();
            b.move();
        }
        state.ResumeTiming();
        // A clock of its own beside the library's gives the summed time that the per-frame figure
        // needs.
        const Clock::time_point start = Clock::now();
        frames += b.settle();
        total += Clock::now() - start;
    }
    const double nanos = std::chrono::duration<double, std::nano>(total).count();
    state.counters["level"] = b.level;
    state.counters["frames_per_settle"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // Nanoseconds to microseconds, then shared among the frames: 24,000,000 ns over 12,000 frames
    // gives 2.
    state.counters["us_per_frame"] = nanos / 1000 / static_cast<double>(frames);
}
// A fixed count makes every run play the same number of moves; otherwise the library would choose
// it from the measured time.
BENCHMARK(boardSettle)->Unit(benchmark::kMillisecond)->Iterations(200);

void idleFrame(benchmark::State& state) {
    Battle& b = battle();
    b.restart();
    for (auto _ : state) eng::Director::instance().step(1);
    state.counters["level"] = b.level;
}
BENCHMARK(idleFrame)->Unit(benchmark::kMicrosecond);

// Walks both axes from every piece, so a run of three is walked three times along its axis, once
// from each member.
size_t walkEveryCell(const BoardGrids& grids) {
    size_t longest = 0;
    for (SushiSprite* piece : grids.pieces) {
        for (const RunAxis axis : {RunAxis::horizontal, RunAxis::vertical}) {
            longest = std::max(longest, runThrough(grids, piece, axis).size());
        }
    }
    return longest;
}

// Scans the board once and then reads both lengths of every cell, so that it answers the same
// question as walkEveryCell().
size_t scanEveryCell(const BoardGrids& grids) {
    const BoardRuns runs = scanBoardRuns(grids);
    size_t longest = 0;
    for (int k = 0; k < kBoardCells; ++k) {
        longest = std::max({longest, runs.length(k, RunAxis::horizontal), runs.length(k, RunAxis::vertical)});
    }
    return longest;
}

// Both on the same board in the same run, alternating, so the ratio compares like with like.
void runScanAgainstWalks(benchmark::State& state) {
    Battle& b = battle();
    b.restart();
    // No frame is stepped inside the loop, so the grids stay as restart() left them.
    const BoardGrids& grids = b.layer->grids;
    Clock::duration scan{};
    Clock::duration walks{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(scanEveryCell(grids));
        scan += Clock::now() - start;
        start = Clock::now();
        benchmark::DoNotOptimize(walkEveryCell(grids));
        walks += Clock::now() - start;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["scan_ns"] = std::chrono::duration<double, std::nano>(scan).count() / n;
    state.counters["walks_ns"] = std::chrono::duration<double, std::nano>(walks).count() / n;
    // Above 1 the scan is the faster: 8 us of walks against 2 us of scan gives 4. The library's
    // own time covers both together.
    state.counters["walks_per_scan"] = std::chrono::duration<double>(walks) / std::chrono::duration<double>(scan);
}
BENCHMARK(runScanAgainstWalks)->Unit(benchmark::kMicrosecond);

}  // namespace
