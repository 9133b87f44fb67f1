// An idle board frame with the battle's top panel: one "cmd_refushcondition" with four
// goals (the board posts it every idle frame) and the panel's per-frame callbacks (ring,
// move watch, score-bar refresh), against the same frame without the panel, in one run.
// The panel must stay a small part of the 0.1 ms busiest-frame budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "Data/AppDelegate.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "UI/battleUpNode.h"
#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"

namespace {

constexpr double kBudgetNanoseconds = 100'000;  // the busiest frame's share of the game code

// A running engine with a level of four goals (one met) and a boss in hand.
class Battle {
public:
    Battle() {
        eng::EngineSettings settings;
        settings.assetRoot = BULAMO_ASSET_DIR;
        settings.searchPaths = AppDelegate::searchPaths();
        eng::startEngine(settings);
        previousSink = eng::setLogSink([](const std::string&) {});
        UserData* user = UserData::getInstance();
        auto level = std::make_shared<levelConfigureItem>();
        level->ScoreTable = {2000, 4000, 6000};
        level->enemyId = std::to_string(0);  // the first boss of the list
        for (const char* code : {"0", "20", "40", "50"}) level->ConditionTable.push_back({code, "10", 0, false});
        level->ConditionTable[0].progress = 10;
        user->curLevelConfig = level;
        user->setcurLevel(1);
        checkpointState progress;
        progress.level = 1;
        progress.step = 20;
        user->cpStateList = {progress};
        user->enemyInfoList = {enemyInfo{3000, 4, std::string("boss"), std::string("use_4"), std::string("16"), {4, 1}}};
        scene = eng::Scene::create();
        eng::Director::instance().runScene(scene);
        eng::Director::instance().step(1);
    }
    ~Battle() {
        eng::resetEngine();
        eng::setLogSink(previousSink);
        UserData::resetForTests();
    }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    static void idleFrame() {
        eng::NotificationCenter::instance().post(Notify::cmd_refushcondition);
        eng::Director::instance().step(1);
    }

    eng::Scene* scene = nullptr;
    eng::LogSink previousSink;
};

void idleFrameWithAndWithoutPanel(benchmark::State& state) {
    Battle battle;
    battleUpNode* panel = battleUpNode::create();
    if (!panel) {
        state.SkipWithError("no panel");
        return;
    }
    battle.scene->addChild(panel);
    using Clock = std::chrono::steady_clock;
    Clock::duration with{}, without{};
    for (auto _ : state) {
        const auto start = Clock::now();
        Battle::idleFrame();
        with += Clock::now() - start;
    }
    // The same frames once the panel and its observers are gone.
    panel->removeFromParent();
    eng::Director::instance().step(1);
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        const auto start = Clock::now();
        Battle::idleFrame();
        without += Clock::now() - start;
    }
    auto perFrame = [&](Clock::duration total) {
        return std::chrono::duration<double, std::nano>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["with_panel_ns"] = perFrame(with);
    state.counters["without_panel_ns"] = perFrame(without);
    state.counters["ratio"] = perFrame(with) / perFrame(without);
    state.counters["panel_budget_pct"] = 100 * (perFrame(with) - perFrame(without)) / kBudgetNanoseconds;
}
BENCHMARK(idleFrameWithAndWithoutPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
