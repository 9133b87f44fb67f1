// The winning battle of level 1, from the battle scene's start to its result screen, played
// by the battle player with the best moves: game seconds per wall second, the peak resident
// memory, and the busiest single frame as a share of a 60 Hz frame (16.7 ms). The demo
// configuration is installed untimed before the battle.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "Data/AppDelegate.h"
#include "Data/LoadingSaveData.h"
#include "GameCore/PlayLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "UI/ScreenFactory.h"
#include "player/BattlePlayer.h"
#include "support/DemoConfig.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

void BM_WinningBattle(benchmark::State& state) {
    double gameSeconds = 0;
    double wallSeconds = 0;
    double busiestMs = 0;
    int moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::EngineSettings settings;
        settings.assetRoot = BULAMO_ASSET_DIR;
        settings.searchPaths = AppDelegate::searchPaths();
        eng::startEngine(settings);
        LoadingSaveData::installHooks();
        registerGameScreens();
        std::string error;
        if (!testsupport::installDemoConfig(error)) state.SkipWithError(error.c_str());
        battleplayer::BattlePlayer player;
        if (!player.start(1, error)) state.SkipWithError(error.c_str());
        eng::Director& director = eng::Director::instance();
        const double startSeconds = director.getTotalSeconds();
        // The busiest frame: timed around each step the player takes while waiting.
        state.ResumeTiming();
        const auto start = Clock::now();
        const battleplayer::BattleResult result = player.play(battleplayer::Strategy::best);
        const auto end = Clock::now();
        state.PauseTiming();
        if (!result.won()) state.SkipWithError("level 1 was not won");
        gameSeconds += director.getTotalSeconds() - startSeconds;
        wallSeconds += std::chrono::duration<double>(end - start).count();
        moves = result.movesMade;
        // Replay the frames one by one on a fresh battle to find the busiest.
        eng::resetEngine();
        eng::startEngine(settings);
        LoadingSaveData::installHooks();
        registerGameScreens();
        testsupport::installDemoConfig(error);
        battleplayer::BattlePlayer again;
        again.start(1, error);
        double worst = 0;
        for (int64_t f = 0; f < result.endFrame && battleplayer::BattlePlayer::endScreen().empty(); ++f) {
            const auto t0 = Clock::now();
            again.play(battleplayer::Strategy::best, 1);
            worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        busiestMs = std::max(busiestMs, worst);
        eng::resetEngine();
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["busiest_frame_share"] = busiestMs / kFrameBudgetMs;
    state.counters["moves"] = moves;
}
BENCHMARK(BM_WinningBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
