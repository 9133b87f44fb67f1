// The winning battle of level 1, from the battle scene's start to its result screen, played
// by the battle player with the best moves: game seconds per wall second, the peak resident
// memory, and the busiest single frame as a share of a 60 Hz frame (16.7 ms), with what ran
// in it. Each run is a fresh installation logged in to the local game server in process, so
// the demo configuration arrives over loopback as it does for a player; the login is not
// timed. Log lines are kept in memory and counted: the cost of a terminal is not the game's.
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "Data/AppDelegate.h"
#include "Data/HostSettings.h"
#include "Data/LoadingSaveData.h"
#include "Network/Sdk_MiDaS.h"
#include "UI/ScreenFactory.h"
#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "player/BattlePlayer.h"
#include "player/LocalLogin.h"
#include "server/GameServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kLevel = 1;
// Not the salt of any real server.
constexpr const char* kSalt = "BenchSa1tXyz";

// A new player on a new device: its own writable directory, the engine and the game
// singletons fresh, the local server on a free port, and the login's reply installed.
class Installation {
public:
    Installation() {
        static int count = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("bulamo-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        std::filesystem::remove_all(dir_);
        GameServer::Options options;
        options.salt = kSalt;
        options.dataDir = std::string(BULAMO_ASSET_DIR) + "/demo";
        server_ = std::make_unique<GameServer>(options);
        if (!server_->start()) {
            error = "the local game server did not start";
            return;
        }
        eng::EngineSettings settings;
        settings.assetRoot = BULAMO_ASSET_DIR;
        settings.searchPaths = AppDelegate::searchPaths();
        settings.writablePath = dir_.string();
        eng::startEngine(settings);
        AppDelegate::resetGameForTests();
        Sdk_MiDaS::registerHostMethods();
        LoadingSaveData::installHooks();
        registerGameScreens();
        if (!HostSettings::instance().setSalt(kSalt)) {
            error = "the signing salt was refused";
            return;
        }
        eng::Director::instance().runScene(eng::Scene::create());
        LoadingSaveData::getInstance()->loadSavedState();
        battleplayer::logInToLocalServer(*server_, error);
    }
    ~Installation() {
        eng::resetEngine();
        AppDelegate::resetGameForTests();
        if (server_) server_->stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    std::string error;

private:
    std::filesystem::path dir_;
    std::unique_ptr<GameServer> server_;
};

// Log lines kept in memory while it lives, and counted.
class LogKeeper {
public:
    LogKeeper() {
        previous_ = eng::setLogSink([this](const std::string& line) {
            ++count;
            if (keepFrame) frameLines.push_back(line);
        });
    }
    ~LogKeeper() { eng::setLogSink(previous_); }
    LogKeeper(const LogKeeper&) = delete;
    LogKeeper& operator=(const LogKeeper&) = delete;

    size_t count = 0;
    bool keepFrame = false;
    std::vector<std::string> frameLines;

private:
    eng::LogSink previous_;
};

// The running scene's children by class.
std::multiset<std::string> sceneChildren() {
    std::multiset<std::string> kinds;
    if (eng::Scene* scene = eng::Director::instance().getRunningScene()) {
        for (eng::Node* child : scene->getChildren()) {
            int status = 0;
            char* name = abi::__cxa_demangle(typeid(*child).name(), nullptr, nullptr, &status);
            kinds.insert(status == 0 && name ? name : typeid(*child).name());
            std::free(name);
        }
    }
    return kinds;
}

// What the busiest frame did: the screens it put on the scene and the lines it logged.
std::string describeFrame(const std::multiset<std::string>& before, const std::vector<std::string>& lines) {
    std::string text;
    std::vector<std::string> shown;
    const std::multiset<std::string> after = sceneChildren();
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(shown));
    for (const std::string& kind : shown) text += (text.empty() ? "shown: " : ", ") + kind;
    size_t quoted = 0;
    for (const std::string& line : lines) {
        if (quoted++ == 3) break;
        text += (text.empty() ? "" : "; ") + std::string("logged \"") + line + "\"";
    }
    if (lines.size() > 3) text += " and " + std::to_string(lines.size() - 3) + " more lines";
    return text.empty() ? "board animation only" : text;
}

void BM_WinningBattle(benchmark::State& state) {
    LogKeeper logs;
    double gameSeconds = 0;
    double wallSeconds = 0;
    double busiestMs = 0;
    int64_t busiestFrame = 0;
    std::string busiestWhat;
    int moves = 0;
    size_t logLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int64_t endFrame = 0;
        {
            Installation installation;
            battleplayer::BattlePlayer player;
            std::string error = installation.error;
            if (error.empty()) player.start(kLevel, error);
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                break;
            }
            eng::Director& director = eng::Director::instance();
            const double startSeconds = director.getTotalSeconds();
            const size_t logsBefore = logs.count;
            state.ResumeTiming();
            const auto start = Clock::now();
            const battleplayer::BattleResult result = player.play(battleplayer::Strategy::best);
            const auto end = Clock::now();
            state.PauseTiming();
            if (!result.won()) {
                state.SkipWithError("level 1 was not won");
                break;
            }
            gameSeconds += director.getTotalSeconds() - startSeconds;
            wallSeconds += std::chrono::duration<double>(end - start).count();
            moves = result.movesMade;
            logLines = logs.count - logsBefore;
            endFrame = result.endFrame;
        }
        // The same battle again on a fresh installation, a frame at a time, for the busiest.
        {
            Installation installation;
            battleplayer::BattlePlayer again;
            std::string error = installation.error;
            if (error.empty()) again.start(kLevel, error);
            for (int64_t f = 0; error.empty() && f < endFrame && battleplayer::BattlePlayer::endScreen().empty(); ++f) {
                const std::multiset<std::string> before = sceneChildren();
                logs.frameLines.clear();
                logs.keepFrame = true;
                const auto t0 = Clock::now();
                again.play(battleplayer::Strategy::best, 1);
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                logs.keepFrame = false;
                if (ms > busiestMs) {
                    busiestMs = ms;
                    busiestFrame = f;
                    busiestWhat = describeFrame(before, logs.frameLines);
                }
            }
        }
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["busiest_frame_share"] = busiestMs / kFrameBudgetMs;
    state.counters["moves"] = moves;
    state.counters["log_lines"] = static_cast<double>(logLines);
    state.SetLabel("busiest frame " + std::to_string(busiestFrame) + ": " + busiestWhat);
}
// A shared machine's noise comes and goes: the median of the repetitions is the figure.
BENCHMARK(BM_WinningBattle)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
