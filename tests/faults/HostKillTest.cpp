// The host program plays level 1 to its result against the local game server in a child
// process and is stopped midway: at each durable write of the battle in turn (its test-only
// variable makes that write and every later one do nothing, and fixes the seed, so every
// run takes the same writes), and with SIGKILL at moments drawn from a fixed list of seeds.
// After each stop the database passes its integrity check and has one row per id, and what
// the next start reads of the two stores holds together: the database's level state, stars
// and gold and the settings file's progress and silver keys are all from before the result
// or all from after it. A second run on the same files must then play to its end.
//
// The children write to a memory-backed folder where there is one: a kill, unlike a power
// cut, keeps what reached the page cache, so the syncs only cost time here.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "faults/HostProcess.h"
#include "support/NetworkTest.h"
#include "support/StopSequence.h"

namespace {

namespace fs = std::filesystem;
using hosttest::Clock;

constexpr unsigned kSeeds[] = {3,  11, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59,
                               61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109};
constexpr size_t kAtOnce = 8;
constexpr const char* kKillAtWrite = "BULAMO_TEST_KILL_AT_WRITE";
constexpr const char* kSilverKey = "item_16";

struct HostRun {
    explicit HostRun(fs::path at) : dir(std::move(at)) {}

    fs::path dir;
    std::chrono::microseconds killAfter{0};  // 0: not killed
    std::optional<long> killAtWrite;         // the host's test variable; 0 only counts
    bool battle = true;
    int status = -1;
    Clock::duration took{};
    bool killed = false;

    std::string output() const { return hosttest::fileText(dir / "output.txt"); }
    bool finished() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    // The count the host prints "durable writes <when>: N", or -1.
    long writes(const std::string& when) const {
        const std::string text = output();
        const std::string label = "durable writes " + when + ": ";
        const size_t at = text.find(label);
        return at == std::string::npos ? -1 : std::stol(text.substr(at + label.size()));
    }
};

// What the next start reads of level 1 from each store.
struct Stores {
    int rowState = 0;  // the database's progress row
    int rowStars = 0;
    int gold = -1;  // -1: no common info row
    int fileState = 0;  // the settings file's progress and keys
    int fileStars = 0;
    int keys = 0;
    bool operator==(const Stores&) const = default;
    bool cleared() const { return rowState >= 3; }
    // Both stores tell the same result, and the keys are its stars. Before the first save of
    // the common info the database holds no progress row: nothing cleared.
    bool holdTogether() const {
        const bool sameState = rowState == fileState || (rowState == 0 && fileState < 3);
        return sameState && rowStars == fileStars && keys == (fileState >= 3 ? fileStars : 0);
    }
};

void PrintTo(const Stores& s, std::ostream* out) {
    *out << "database: level state " << s.rowState << ", stars " << s.rowStars << ", gold " << s.gold
         << "; settings file: level state " << s.fileState << ", stars " << s.fileStars << ", silver keys " << s.keys;
}

// Level 1's state and stars in a progress document.
std::pair<int, int> firstLevel(const std::string& text) {
    rapidjson::Document doc;
    if (!eng::JsonText::parse(text, doc) || !doc.IsObject() || !doc.HasMember("info")) return {0, 0};
    const rapidjson::Value& info = doc["info"];
    if (!info.IsObject() || !info.HasMember("CheckpointArray") || !info["CheckpointArray"].IsArray() ||
        info["CheckpointArray"].Empty()) {
        return {0, 0};
    }
    const rapidjson::Value& level = info["CheckpointArray"][0];
    return {level["state"].GetInt(), level["starNum"].GetInt()};
}

class HostKillTest : public nettest::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        server = std::make_unique<GameServer>(nettest::localServer());
        ASSERT_TRUE(server->start());
        const fs::path memory = "/dev/shm";
        std::error_code ec;
        root = (fs::is_directory(memory, ec) ? memory : fs::temp_directory_path()) /
               ("bulamo-kills-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root, ec);
        fs::create_directories(root);
    }
    void TearDown() override {
        NetworkTest::TearDown();
        server->stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Runs the host program on `run.dir`, killed after run.killAfter when it is set.
    void play(HostRun& run) const {
        fs::create_directories(run.dir);
        const std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
        std::vector<std::string> args = {"--assets", BULAMO_ASSET_DIR, "--writable", run.dir.string(),
                                         "--server", url,              "--login",    "--frames", "0"};
        if (run.battle) args.insert(args.end(), {"--battle", "1"});
        std::vector<std::string> variables;
        if (run.killAtWrite) variables.push_back(std::string(kKillAtWrite) + "=" + std::to_string(*run.killAtWrite));
        const hosttest::HostExit exit = hosttest::runHost(args, run.dir / "output.txt", run.killAfter, variables);
        run.status = exit.status;
        run.took = exit.took;
        run.killed = exit.killed;
    }

    // Plays every run, a few children at a time.
    void playAll(std::vector<HostRun>& runs) const {
        for (size_t first = 0; first < runs.size(); first += kAtOnce) {
            std::vector<std::thread> children;
            for (size_t i = first; i < std::min(runs.size(), first + kAtOnce); ++i) {
                children.emplace_back([this, &runs, i] { play(runs[i]); });
            }
            for (std::thread& child : children) child.join();
        }
    }

    // The database file: its integrity check, and ids held by more than one row.
    static void checkDatabase(const fs::path& dir) {
        const fs::path file = dir / SQLManager::kFileName;
        if (!fs::exists(file)) return;
        EXPECT_EQ(rows(file, "pragma integrity_check"), std::vector<std::string>{"ok"});
        for (const char* table : {"Common", "Level", "SaveJournal"}) {
            const std::string sql = std::string("select ID from ") + table + " group by ID having count(*) > 1";
            EXPECT_TRUE(rows(file, sql.c_str()).empty()) << table << " holds an id twice";
        }
    }

    static std::vector<std::string> rows(const fs::path& file, const char* sql) {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file;
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                out.emplace_back(text ? text : "<null>");
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return out;
    }

    // Starts the game on the files as the next run would, then reads each store on its own.
    Stores readBack(const fs::path& dir) {
        eng::FileUtils::instance().setWritablePath(dir.string());
        eng::KeyValueStore::reset();
        SQLManager::getInstance()->closeDataBase();
        UserData::resetForTests();
        LoadingSaveData::getInstance()->loadSavedState();
        SQLManager::getInstance()->closeDataBase();

        Stores stores;
        const fs::path database = dir / SQLManager::kFileName;
        const std::vector<std::string> progress = rows(database, "select Name from Common where ID=2");
        if (!progress.empty()) std::tie(stores.rowState, stores.rowStars) = firstLevel(progress.front());
        const std::vector<std::string> common = rows(database, "select Name from Common where ID=1");
        rapidjson::Document info;
        if (!common.empty() && eng::JsonText::parse(common.front(), info) && info.IsObject() &&
            info.HasMember("info") && info["info"].IsObject() && info["info"].HasMember("gold")) {
            stores.gold = info["info"]["gold"].GetInt();
        }
        std::tie(stores.fileState, stores.fileStars) = firstLevel(store().getString("CheckPointState"));
        stores.keys = std::stoi(store().getString(kSilverKey, "0"));
        return stores;
    }

    // Before the battle (a run that only logs in) and after its result (a whole run that
    // counts its writes): both hold together, and the result changed both stores.
    void calibrate() {
        std::vector<HostRun> runs = {HostRun(root / "login"), HostRun(root / "whole")};
        runs[0].battle = false;
        runs[1].killAtWrite = 0;
        playAll(runs);
        for (const HostRun& run : runs) ASSERT_TRUE(run.finished()) << run.output();
        before = readBack(runs[0].dir);
        after = readBack(runs[1].dir);
        ASSERT_TRUE(before.holdTogether()) << testing::PrintToString(before);
        ASSERT_TRUE(after.holdTogether()) << testing::PrintToString(after);
        ASSERT_FALSE(before.cleared());
        ASSERT_TRUE(after.cleared()) << "the fixed seed's battle is lost\n" << runs[1].output();
        ASSERT_GT(after.gold, before.gold);
        wholeTook = runs[1].took;
        battleFrom = runs[1].writes("before the battle");
        battleTo = runs[1].writes("in all");
        ASSERT_GT(battleFrom, 0) << runs[1].output();
        ASSERT_GT(battleTo, battleFrom);
    }

    // The second run on each stopped one's files plays to its end, and holds together too.
    void playAgain(std::vector<HostRun>& runs) {
        for (HostRun& run : runs) {
            run.killAfter = {};
            run.killAtWrite.reset();
        }
        playAll(runs);
        for (const HostRun& run : runs) {
            SCOPED_TRACE(run.dir.filename().string() + " played again");
            EXPECT_TRUE(run.finished()) << run.output();
            checkDatabase(run.dir);
            const Stores seen = readBack(run.dir);
            EXPECT_TRUE(seen.holdTogether()) << testing::PrintToString(seen);
        }
    }

    std::unique_ptr<GameServer> server;
    fs::path root;
    Stores before;
    Stores after;
    long battleFrom = 0;  // durable writes before the battle, and in the whole run
    long battleTo = 0;
    Clock::duration wholeTook{};
};

TEST_F(HostKillTest, AStopAtEachWriteOfTheBattleLeavesBothStoresBeforeOrAfterItsResult) {
    ASSERT_NO_FATAL_FAILURE(calibrate());
    std::vector<HostRun> runs;
    for (long k = battleFrom + 1; k <= battleTo; ++k) {
        runs.emplace_back(root / ("write-" + std::to_string(k)));
        runs.back().killAtWrite = k;
    }
    playAll(runs);
    testsupport::StopSequence<Stores> stops(before, after);
    for (const HostRun& run : runs) {
        SCOPED_TRACE(run.dir.filename().string() + " of " + std::to_string(battleTo));
        ASSERT_TRUE(run.finished()) << run.output();
        EXPECT_NE(run.output().find("(killed)"), std::string::npos) << "the stop never came";
        checkDatabase(run.dir);
        stops.see(readBack(run.dir));
    }
    EXPECT_TRUE(stops.landed()) << "no stop came after the result's commit";
    playAgain(runs);
}

TEST_F(HostKillTest, AKillAtAnyMomentLeavesBothStoresHoldingTogether) {
    ASSERT_NO_FATAL_FAILURE(calibrate());
    std::vector<HostRun> runs;
    for (const unsigned seed : kSeeds) {
        std::mt19937 random(seed);
        const auto span = std::chrono::duration_cast<std::chrono::microseconds>(wholeTook);
        const auto at = std::uniform_int_distribution<int64_t>(span.count() / 20, span.count())(random);
        runs.emplace_back(root / ("seed-" + std::to_string(seed)));
        runs.back().killAfter = std::chrono::microseconds(at);
    }
    playAll(runs);
    int killedMidway = 0;
    for (const HostRun& run : runs) {
        SCOPED_TRACE(run.dir.filename().string() + " killed after " + std::to_string(run.killAfter.count()) + " µs");
        killedMidway += run.killed && WIFSIGNALED(run.status);
        checkDatabase(run.dir);
        // The battle's seed is the host's own: it may be lost, but the stores never part.
        const Stores seen = readBack(run.dir);
        EXPECT_TRUE(seen.holdTogether()) << testing::PrintToString(seen);
        if (seen.gold >= 0) {
            EXPECT_EQ(seen.gold, seen.cleared() ? after.gold : before.gold) << testing::PrintToString(seen);
        }
    }
    EXPECT_GT(killedMidway, 0) << "every kill came after the end";
    playAgain(runs);
}

}  // namespace
