// Replies whose lists are far longer than the screens show, from the text as it arrives to
// the lists held: a ranking of 5,000 rows (100 are kept) and a chest list of 20,000 members
// (nine slots). Each should take well under 5 ms: the main thread waits for it.

#include <benchmark/benchmark.h>

#include <string>

#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

std::string withData(const std::string& data) { return R"({"error_code":0,"data":)" + data + "}"; }

std::string ranking(int rows) {
    std::string tops;
    for (int i = 0; i < rows; ++i) {
        tops += (i ? "," : "") + (R"({"uid":")" + std::to_string(100000000 + i) + R"(","score":)" +
                                  std::to_string(1'000'000 - i) + R"(,"headIndex":1,"userName":"玩家"})");
    }
    return withData(R"({"tops":[)" + tops + "]}");
}

std::string chestList(int members) {
    std::string boxes;
    for (int p = 1; p <= members; ++p) boxes += (p > 1 ? "," : "") + ("\"" + std::to_string(p) + "\":0");
    return withData(R"({"refresh_time_remain":3600,"boxes":{)" + boxes + "}}");
}

class Replies : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        eng::EngineSettings settings;
        settings.fixedTime = 1'798'329'600;
        eng::startEngine(settings);
        // The parsers log what they drop; the log is not what is measured.
        eng::setLogSink([](const std::string&) {});
    }
    void TearDown(benchmark::State&) override {
        UserData::resetForTests();
        eng::resetEngine();
    }
};

BENCHMARK_DEFINE_F(Replies, Ranking5000Rows)(benchmark::State& state) {
    const std::string text = ranking(5000);
    for (auto _ : state) {
        RequestData::getInstance()->PareJson(text, IF_rankListInfo);
        benchmark::DoNotOptimize(UserData::getInstance()->rankList.size());
    }
}
BENCHMARK_REGISTER_F(Replies, Ranking5000Rows)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(Replies, ChestList20000Members)(benchmark::State& state) {
    const std::string text = chestList(20000);
    for (auto _ : state) {
        RequestData::getInstance()->PareJson(text, IF_ChestItemList);
        benchmark::DoNotOptimize(UserData::getInstance()->chestItemList.size());
    }
}
BENCHMARK_REGISTER_F(Replies, ChestList20000Members)->Unit(benchmark::kMillisecond);

}  // namespace
