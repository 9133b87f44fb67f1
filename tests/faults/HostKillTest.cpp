// The host program plays level 1 to its result against the local game server in a child
// process and is killed with SIGKILL at moments drawn from a fixed list of seeds. After each
// kill both files must hold together: the database passes its integrity check and has one
// row per id, and what the next start reads has the level's stars and their silver keys
// together or neither. A second run on the same files must then play to its end.
//
// The children write to a memory-backed folder where there is one: a kill, unlike a power
// cut, keeps what reached the page cache, so the syncs only cost time here.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/FileUtils.h"
#include "faults/HostProcess.h"
#include "support/NetworkTest.h"

namespace {

namespace fs = std::filesystem;
using hosttest::Clock;

constexpr unsigned kSeeds[] = {3,  11, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59,
                               61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109};
constexpr size_t kAtOnce = 8;

struct HostRun {
    fs::path dir;
    std::chrono::microseconds killAfter{0};  // 0: not killed
    int status = -1;
    Clock::duration took{};
    bool killed = false;

    std::string output() const { return hosttest::fileText(dir / "output.txt"); }
    bool finished() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

class HostKillTest : public nettest::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        server = std::make_unique<GameServer>(nettest::localServer());
        ASSERT_TRUE(server->start());
        const fs::path memory = "/dev/shm";
        std::error_code ec;
        root = (fs::is_directory(memory, ec) ? memory : fs::temp_directory_path()) /
               ("bulamo-kills-" + std::to_string(::getpid()));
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
        const hosttest::HostExit exit =
            hosttest::runHost({"--assets", BULAMO_ASSET_DIR, "--writable", run.dir.string(), "--server", url, "--login",
                               "--battle", "1", "--frames", "0"},
                              run.dir / "output.txt", run.killAfter);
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
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const auto rows = [db](const char* sql) {
            std::vector<std::string> out;
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return out;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                out.emplace_back(text ? text : "<null>");
            }
            sqlite3_finalize(statement);
            return out;
        };
        EXPECT_EQ(rows("pragma integrity_check"), std::vector<std::string>{"ok"});
        for (const char* table : {"Common", "Level", "SaveJournal"}) {
            const std::string sql = std::string("select ID from ") + table + " group by ID having count(*) > 1";
            EXPECT_TRUE(rows(sql.c_str()).empty()) << table << " holds an id twice";
        }
        sqlite3_close(db);
    }

    // What the next start reads of the files: level 1's stars and the silver keys beyond
    // those a new player has.
    struct Progress {
        int stars = 0;
        bool cleared = false;
        int keys = 0;
    };
    Progress readBack(const fs::path& dir) {
        eng::FileUtils::instance().setWritablePath(dir.string());
        eng::KeyValueStore::reset();
        SQLManager::getInstance()->closeDataBase();
        UserData::resetForTests();
        LoadingSaveData::getInstance()->loadSavedState();
        Progress progress;
        if (!user()->cpStateList.empty()) {
            progress.cleared = user()->cpStateList[0].state >= 3;
            progress.stars = user()->cpStateList[0].starNum;
        }
        const ItemDetail* keys = user()->getItemDetailByName("item_16");
        progress.keys = keys ? keys->m_Num : 0;
        SQLManager::getInstance()->closeDataBase();
        return progress;
    }

    std::unique_ptr<GameServer> server;
    fs::path root;
};

TEST_F(HostKillTest, AKillAtAnyMomentLeavesFilesThatHoldTogetherAndPlayOn) {
    HostRun whole{root / "whole"};
    play(whole);
    ASSERT_TRUE(whole.finished()) << whole.output();
    // The battle's seed is the host's own: it may be lost, but never leaves keys without stars.
    const Progress played = readBack(whole.dir);
    ASSERT_EQ(played.keys, played.cleared ? played.stars : 0) << whole.output();

    std::vector<HostRun> runs;
    for (const unsigned seed : kSeeds) {
        std::mt19937 random(seed);
        const auto span = std::chrono::duration_cast<std::chrono::microseconds>(whole.took);
        const auto at = std::uniform_int_distribution<int64_t>(span.count() / 20, span.count())(random);
        runs.push_back(HostRun{root / ("seed-" + std::to_string(seed)), std::chrono::microseconds(at)});
    }
    playAll(runs);
    int killedMidway = 0;
    for (HostRun& run : runs) {
        SCOPED_TRACE(run.dir.filename().string() + " killed after " + std::to_string(run.killAfter.count()) + " µs");
        killedMidway += run.killed && WIFSIGNALED(run.status);
        checkDatabase(run.dir);
        const Progress seen = readBack(run.dir);
        EXPECT_EQ(seen.keys, seen.cleared ? seen.stars : 0) << "the stars and their keys apart";
        run.killAfter = {};
    }
    EXPECT_GT(killedMidway, 0) << "every kill came after the end";

    playAll(runs);
    for (const HostRun& run : runs) {
        SCOPED_TRACE(run.dir.filename().string());
        EXPECT_TRUE(run.finished()) << run.output();
        checkDatabase(run.dir);
        const Progress seen = readBack(run.dir);
        EXPECT_EQ(seen.keys, seen.cleared ? seen.stars : 0) << run.output();
    }
}

}  // namespace
