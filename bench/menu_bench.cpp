// The main menu's busiest build frame: map page 5, with its 27 levels drawn from their
// progress records and its decorations, against loading the same page file alone. The
// build spreads the seven pages over 13 frames, so one page must fit well inside the
// 16.7 ms of a frame (goal: under 2 ms).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Data/AppDelegate.h"
#include "Data/UserData.h"
#include "UI/mainMenuLayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"

namespace {

class MenuPage : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        dir_ = std::filesystem::temp_directory_path() / ("menu-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        eng::EngineSettings settings;
        settings.assetRoot = BULAMO_ASSET_DIR;
        settings.searchPaths = AppDelegate::searchPaths();
        settings.writablePath = dir_.string();
        settings.fixedTime = 1'798'329'600;
        eng::startEngine(settings);
        // Every level cleared with three stars but the newest, on page 5.
        UserData* user = UserData::getInstance();
        for (int n = 1; n <= mainMenuLayer::kMapLevels; ++n) {
            checkpointState record;
            record.level = n;
            record.state = n < 100 ? 4 : n == 100 ? 2 : 1;
            record.starNum = n < 100 ? 3 : 0;
            record.isfirst = true;
            user->cpStateList.push_back(record);
        }
        menu_ = mainMenuLayer::create();
        menu_->retain();
    }
    void TearDown(benchmark::State&) override {
        menu_->release();
        eng::AutoreleasePool::drain();
        UserData::resetForTests();
        eng::resetEngine();
        std::filesystem::remove_all(dir_);
    }

protected:
    mainMenuLayer* menu_ = nullptr;

private:
    std::filesystem::path dir_;
};

BENCHMARK_DEFINE_F(MenuPage, BuildPage5)(benchmark::State& state) {
    for (auto _ : state) {
        menu_->addMapCsb5();
        state.PauseTiming();
        menu_->mapScrollView->removeAllChildren(true);
        eng::AutoreleasePool::drain();
        state.ResumeTiming();
    }
}
BENCHMARK_REGISTER_F(MenuPage, BuildPage5)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(MenuPage, LoadPage5FileOnly)(benchmark::State& state) {
    for (auto _ : state) {
        eng::Node* page = eng::ui::ScreenLoader::createNode(mainMenuLayer::mapPages()[5].file);
        benchmark::DoNotOptimize(page);
        state.PauseTiming();
        eng::AutoreleasePool::drain();
        state.ResumeTiming();
    }
}
BENCHMARK_REGISTER_F(MenuPage, LoadPage5FileOnly)->Unit(benchmark::kMillisecond);

}  // namespace
