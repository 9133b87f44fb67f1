// A login's configuration lands whole or is asked for again: the local server's login,
// answered in process, installed while the database is held by another program, refuses the
// level rows, or the disk is full, and set aside as damaged after an install; then the game
// is started again as a player would, and every start ends with the whole configuration the
// version it sends stands for.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Data/SaveGroup.h"
#include "Data/SaveLoadData.h"
#include "Network/ThirdSdkMgr.h"
#include "data/PersistenceFixture.h"
#include "engine/io/DiskFaults.h"
#include "server/SignedForm.h"
#include "support/NetworkTest.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using eng::DiskFaults;
using nettest::kDemoDir;
using nettest::kDemoVersion;
using nettest::toText;
using persistence::SideConnection;
using Reply = eng::InProcessTransport::Reply;

constexpr int kDemoLevels = 14;

rapidjson::Document readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document json;
    json.Parse(text.str());
    return json;
}

void writeJson(const std::string& path, const rapidjson::Value& json) { std::ofstream(path) << toText(json); }

class ConfigurationLandsTest : public nettest::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        serve(kDemoDir);
    }

    // The local server on `dataDir` answers the logins from now on; its players are kept
    // in a store, so the player stays the same across a change of its data.
    void serve(const std::string& dataDir) {
        GameServer::Options options = nettest::localServer();
        options.dataDir = dataDir;
        options.storePath = serverFiles / "players.db";
        auto server = std::make_shared<GameServer>(options);
        answerInProcess([this, server](const eng::HttpRequest& request) {
            const std::optional<SignedForm> form = SignedForm::parse(request.body);
            if (!form || !form->data) return Reply{400, "", ""};
            rapidjson::Document sent;
            sent.Parse(*form->data);
            if (sent.IsObject() && sent.HasMember("last_update_time")) {
                std::lock_guard lock(mutex);
                sentVersions.push_back(sent["last_update_time"].GetInt());
            }
            const auto [status, body] = server->answerData("api/login/login", *form->data);
            return Reply{status, proxy ? proxy(body) : body, ""};
        });
    }

    // The demo data of the next version, changed by `edit` (given the data directory).
    std::string nextVersion(const std::function<void(const std::string& dir)>& edit) {
        const std::string dir = serverFiles / ("data" + std::to_string(++versions));
        fs::copy(kDemoDir, dir, fs::copy_options::recursive);
        edit(dir);
        rapidjson::Document version(rapidjson::kObjectType);
        version.AddMember("last_update_time", kDemoVersion + versions, version.GetAllocator());
        writeJson(dir + "/version.json", version);
        return dir;
    }

    // Sixteen levels: 15 and 16 are 13 and 14 again, board and all.
    std::string sixteenLevels() {
        return nextVersion([](const std::string& dir) {
            for (const char* file : {"/levels.json", "/boards.json"}) {
                rapidjson::Document json = readJson(dir + file);
                for (const auto& [from, to] : {std::pair{"13", "15"}, {"14", "16"}}) {
                    rapidjson::Value copy(json[from], json.GetAllocator());
                    json.AddMember(rapidjson::Value(to, json.GetAllocator()), copy, json.GetAllocator());
                }
                writeJson(dir + file, json);
            }
        });
    }

    // The process ends where it stands and a new one loads what the device holds.
    void newProcess() {
        DiskFaults::disarm();
        eng::KeyValueStore::reset();
        SQLManager::getInstance()->closeDataBase();
        SaveGroup::resetForTests();
        UserData::resetForTests();
        LoadingSaveData::getInstance()->loadSavedState();
    }

    // Sends the login and handles its reply; the version it sent.
    int logIn() {
        const size_t before = versionsSent().size();
        requests()->send_UpdateInfo();
        handedOver();
        EXPECT_TRUE(runUntil([] { return NetworkManager::getInstance()->replyDone; }, 10));
        const std::vector<int> sent = versionsSent();
        EXPECT_EQ(sent.size(), before + 1);
        return sent.empty() ? -1 : sent.back();
    }

    // One start of the game: load, log in; the version the login sent.
    int start() {
        newProcess();
        return logIn();
    }

    // What a start finds installed: the levels and their layouts, and the version it holds.
    void expectInstalled(size_t levels, int version) {
        EXPECT_EQ(user()->levelConItemList.size(), levels);
        EXPECT_EQ(user()->cpStateList.size(), levels);
        EXPECT_EQ(store().getInt("battleBeadNum"), static_cast<int>(levels));
        EXPECT_EQ(user()->enemyInfoList.size(), 12u);
        EXPECT_EQ(store().getInt("last_update_time"), version);
        EXPECT_TRUE(store().getBool("isFirstUpdate"));
    }

    // Stars on level 1, saved as the result screen saves them.
    void winLevelOne() {
        ASSERT_FALSE(user()->cpStateList.empty());
        user()->cpStateList[0].state = 3;
        user()->cpStateList[0].starNum = 3;
        SaveLoadData::getInstance()->SaveCheckPointStateJson();
        LoadingSaveData::getInstance()->saveCommonInfo();
    }

    std::vector<int> versionsSent() {
        std::lock_guard lock(mutex);
        return sentVersions;
    }

    // Every file of the device removed: a new installation.
    void wipeDevice() {
        DiskFaults::disarm();
        eng::KeyValueStore::reset();
        SQLManager::getInstance()->closeDataBase();
        for (const auto& entry : fs::directory_iterator(writableDir().path())) fs::remove_all(entry.path());
    }

    std::string databasePath() const { return writableDir() / SQLManager::kFileName; }

    testsupport::TempDir serverFiles;
    int versions = 0;
    // Changes each reply on its way, as a proxy would; none when empty.
    std::function<std::string(const std::string&)> proxy;
    std::mutex mutex;
    std::vector<int> sentVersions;
};

// ---- a database that does not take the level rows ----

// Another program's connection to the game's database, doing `apply` once the start has
// loaded and `lift` before the next start.
struct StorageFault {
    const char* name;
    const char* apply;
    const char* lift;
    // A locked file does not show the login its level rows either: it asks for everything.
    bool hidesRows;
};

const StorageFault kStorageFaults[] = {
    {"Locked", "begin exclusive", "rollback", true},
    {"Refused",
     "create table if not exists Level(ID integer,configure test);"
     "create trigger refuse before insert on Level begin select raise(abort, 'refused'); end",
     "drop trigger refuse", false},
};

struct Install {
    const StorageFault* fault;
    bool upgrade;
};

void PrintTo(const Install& install, std::ostream* out) {
    *out << (install.upgrade ? "an upgrade install" : "a first install") << ", the database " << install.fault->name;
}

class ConfigurationUnderAFaultTest : public ConfigurationLandsTest, public testing::WithParamInterface<Install> {};

TEST_P(ConfigurationUnderAFaultTest, TheVersionWaitsForItsLevelsAndTheNextStartsGetThem) {
    const Install& install = GetParam();
    size_t levels = kDemoLevels;
    int version = kDemoVersion;
    int held = 0;
    if (install.upgrade) {
        EXPECT_EQ(start(), 0);
        expectInstalled(kDemoLevels, kDemoVersion);
        winLevelOne();
        serve(sixteenLevels());
        levels = 16;
        version = kDemoVersion + 1;
        held = kDemoVersion;
    }

    newProcess();
    SideConnection other(databasePath());
    ASSERT_EQ(other.exec(install.fault->apply), SQLITE_OK) << other.lastError;
    EXPECT_EQ(logIn(), install.fault->hidesRows ? 0 : held);
    EXPECT_EQ(user()->levelConItemList.size(), levels) << "this session plays the configuration it was sent";
    EXPECT_TRUE(logged("level configurations not saved"));
    EXPECT_TRUE(logged("the configuration did not land whole"));
    EXPECT_EQ(store().getBool("isFirstUpdate"), install.upgrade);
    ASSERT_EQ(other.exec(install.fault->lift), SQLITE_OK) << other.lastError;
    newProcess();
    EXPECT_EQ(store().getInt("last_update_time"), held);

    // The next start asks with the version it holds and gets the whole configuration.
    EXPECT_EQ(start(), held);
    expectInstalled(levels, version);
    // And the one after finds it all on the device and is up to date.
    newProcess();
    expectInstalled(levels, version);
    if (install.upgrade) {
        EXPECT_EQ(user()->cpStateList[0].starNum, 3) << "the stars are kept";
    }
    EXPECT_EQ(logIn(), version);
    expectInstalled(levels, version);
}

INSTANTIATE_TEST_SUITE_P(FirstAndUpgrade, ConfigurationUnderAFaultTest,
                         testing::Values(Install{&kStorageFaults[0], false}, Install{&kStorageFaults[0], true},
                                         Install{&kStorageFaults[1], false}, Install{&kStorageFaults[1], true}),
                         [](const testing::TestParamInfo<Install>& info) {
                             return std::string(info.param.upgrade ? "Upgrade" : "First") + info.param.fault->name;
                         });

// ---- a full disk ----

// The disk fills up at one write of a first install and has room again by the next save:
// wherever it filled, the device never holds the version without its levels, and the next
// login brings what is missing. Every write position is tried, in four shards of every
// fourth position.
class AFullDiskTest : public ConfigurationLandsTest, public testing::WithParamInterface<int> {};

TEST_P(AFullDiskTest, AtAnyWriteOfAFirstInstallNeverLeavesTheVersionWithoutItsLevels) {
    constexpr int kShards = 4;
    newProcess();
    logIn();
    const int64_t writes = DiskFaults::steps();
    ASSERT_GT(writes, kShards);
    for (int64_t full = 1 + GetParam(); full <= writes; full += kShards) {
        SCOPED_TRACE("the disk full from write " + std::to_string(full) + " of " + std::to_string(writes));
        wipeDevice();
        newProcess();
        DiskFaults::arm(DiskFaults::Mode::Full, full);
        logIn();
        DiskFaults::disarm();
        user()->addLoveNum(-1);  // any save: the disk has room again
        newProcess();
        if (store().getInt("last_update_time") == kDemoVersion) {
            EXPECT_EQ(user()->levelConItemList.size(), static_cast<size_t>(kDemoLevels));
        }
        logIn();
        newProcess();
        expectInstalled(kDemoLevels, kDemoVersion);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFourthWrite, AFullDiskTest, testing::Range(0, 4));

// ---- a damaged database ----

TEST_F(ConfigurationLandsTest, ADatabaseSetAsideAtAStartAsksForTheWholeConfigurationAndKeepsTheStars) {
    EXPECT_EQ(start(), 0);
    winLevelOne();
    SQLManager::getInstance()->closeDataBase();
    std::string bytes = writableDir().read(SQLManager::kFileName);
    ASSERT_GT(bytes.size(), 200u);
    for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    writableDir().write(SQLManager::kFileName, bytes);

    newProcess();
    EXPECT_TRUE(logged("is damaged"));
    EXPECT_TRUE(user()->levelConItemList.empty());
    EXPECT_EQ(logIn(), 0);
    EXPECT_TRUE(logged("its level rows are not stored"));
    expectInstalled(kDemoLevels, kDemoVersion);
    EXPECT_EQ(user()->cpStateList[0].starNum, 3);

    EXPECT_EQ(start(), kDemoVersion);
    expectInstalled(kDemoLevels, kDemoVersion);
    EXPECT_EQ(user()->cpStateList[0].starNum, 3);
}

// ---- a reply without sections ----

// A server in maintenance, or a proxy, answers the first login without "update_configs":
// its version is kept, but it stands for no configuration, so the next login asks for all.
TEST_F(ConfigurationLandsTest, AFirstReplyWithoutSectionsLeavesTheNextLoginAskingForEverything) {
    proxy = [](const std::string& body) {
        rapidjson::Document reply;
        reply.Parse(body);
        if (reply.IsObject() && reply.HasMember("data")) reply["data"].RemoveMember("update_configs");
        return toText(reply);
    };
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(store().getInt("last_update_time"), kDemoVersion);
    EXPECT_FALSE(store().getBool("isFirstUpdate"));
    EXPECT_TRUE(user()->levelConItemList.empty());

    proxy = nullptr;
    EXPECT_EQ(start(), 0);
    EXPECT_TRUE(logged("no configuration is installed"));
    expectInstalled(kDemoLevels, kDemoVersion);
    EXPECT_EQ(start(), kDemoVersion);
}

// ---- a version change ----

// The hero table of the new version is the one every later start plays with, and the
// once-only rows the player bought stay bought.
TEST_F(ConfigurationLandsTest, AVersionChangeKeepsItsHeroTableAndTheRowsBoughtOnce) {
    EXPECT_EQ(start(), 0);
    ASSERT_EQ(user()->leadCharList.at(0).lcInfoTable.at(0).AttackPow, 200);
    const auto has = [](const std::vector<StoreValue>& rows, const std::string& shopid) {
        return std::any_of(rows.begin(), rows.end(), [&](const StoreValue& row) { return row.shopid == shopid; });
    };
    // The one-purchase package (row 0, limit 1) and the gift package (special row 2).
    ASSERT_EQ(user()->packageShopList.at(0).forever_linit_cnt, 1);
    const std::string package = user()->packageShopList.at(0).shopid;
    const std::string gift = user()->specialShopList.at(1).shopid;
    for (const auto& [kind, index] : {std::pair{"package", 0}, {"special", 2}}) {
        user()->pendingShopKind = kind;
        user()->pendingShopIndex = index;
        ThirdSdkMgr::getInstance()->PayBack("success");
    }
    ASSERT_FALSE(has(user()->packageShopList, package));
    ASSERT_FALSE(has(user()->specialShopList, gift));
    const int gold = user()->getGoldNum();

    serve(nextVersion([](const std::string& dir) {
        rapidjson::Document heroes = readJson(dir + "/heroes.json");
        heroes["0"]["1"]["fight_power "].SetInt(777);
        writeJson(dir + "/heroes.json", heroes);
    }));
    EXPECT_EQ(start(), kDemoVersion);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the session that installed it" : "the next start");
        EXPECT_EQ(user()->leadCharList.at(0).lcInfoTable.at(0).AttackPow, 777);
        EXPECT_FALSE(has(user()->packageShopList, package));
        EXPECT_FALSE(has(user()->specialShopList, gift));
        EXPECT_EQ(user()->packageShopList.size(), 2u);
        EXPECT_EQ(user()->specialShopList.size(), 1u);
        EXPECT_EQ(user()->getGoldNum(), gold);
        newProcess();
    }
    EXPECT_EQ(logIn(), kDemoVersion + 1);
    EXPECT_FALSE(has(user()->packageShopList, package));
}

}  // namespace
