// Every save of a player's change that writes both the settings file and the database,
// stopped at each of its durable writes as a kill would, then started again from what is
// on the disk: the player has the whole old state or the whole new one. Also a full and a
// read-only disk under the result screen, a failing database while the settings file keeps
// working, and journals that cannot be applied.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <future>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "Data/AudioManager.h"
#include "Data/SaveGroup.h"
#include "Data/SaveLoadData.h"
#include "Network/ThirdSdkMgr.h"
#include "PersistenceFixture.h"
#include "UI/BalanceLayer.h"
#include "UI/ItemNode.h"
#include "UI/StartBattleLayer.h"
#include "UI/backpackLayer.h"
#include "UI/leadingCharacterLayer.h"
#include "UI/openChestLayer.h"
#include "UI/store/StoreShared.h"
#include "UI/store/purchasePowLayer.h"
#include "engine/core/Scene.h"
#include "engine/io/DiskFaults.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "support/NetworkTest.h"
#include "support/StopSequence.h"

namespace {

namespace fs = std::filesystem;
using eng::DiskFaults;
using persistence::SideConnection;

class SaveGroupFixture : public nettest::NetworkTest {
protected:
    // The order counts: the login reply brings in the level configurations, saveOldPlayer then
    // writes its state to both stores, and only after that are the files copied as the starting
    // point.
    void SetUp() override {
        NetworkTest::SetUp();
        requests()->PareJson(nettest::loginReply(nettest::demoConfigs()), IF_UpdateInfo);
        ASSERT_GE(user()->levelConItemList.size(), 3u);
        saveOldPlayer();
        keepFiles();
    }

    // A player some way into the game, saved in full: the old state of every row.
    static void saveOldPlayer() {
        // Numbers are chosen with room to spend, such as 1000 gold and 100 diamonds, so that the
        // paths that cost something can go through.
        UserData& u = *user();
        u.goldNum = 1000;
        u.diamondNum = 100;
        u.loveNum = 20;
        u.cpStateList.clear();
        for (int n = 1; n <= 3; ++n) {
            checkpointState level;
            level.level = n;
            level.state = n == 1 ? 2 : 1;
            level.isfirst = true;
            u.cpStateList.push_back(level);
        }
        u.itemDetailList.clear();
        for (const auto& [id, count] : {std::pair{"item_1", 2}, {"item_3", 1}, {"item_16", 1}, {"item_17", 1}}) {
            u.updateItemDetailList(id, count, false);
        }
        StoreValue package;
        package.goodName = "package";
        package.forever_linit_cnt = 0;
        // Contents of the one offer in the list. The purchase path below grants the offer at index
        // 0, which is this one.
        for (const auto& [id, count] : {std::pair{"gold", 500}, {"diamond", 10}, {"item_3", 1}}) {
            ItemDetail award;
            award.itemId = id;
            award.m_Num = count;
            package.dict.push_back(award);
        }
        u.packageShopList = {package};
        // Despite its name, this call is what puts the offer list into the settings file here. The
        // purchase path relies on finding the offer again after a restart.
        SaveLoadData::getInstance()->clearpackageShopIfToJson();
        SaveLoadData::getInstance()->saveleadCharLevelToJson();
        SaveLoadData::getInstance()->SaveCheckPointStateJson();
        LoadingSaveData::getInstance()->saveItemDetail();
        ASSERT_TRUE(LoadingSaveData::getInstance()->saveCommonInfo());
    }

    std::string file(const char* name) const { return writableDir() / name; }

    // The two stores as the old player left them, to start every stop from.
    void keepFiles() {
        for (const char* name : {eng::KeyValueStore::kFileName, SQLManager::kFileName}) {
            fs::copy_file(file(name), kept / name, fs::copy_options::overwrite_existing);
        }
    }
    // Copying the two files back is not enough. SQLite would take a leftover "-journal" for an
    // interrupted transaction of this database and roll old pages into the restored file, so that
    // and the settings file's ".tmp" are removed as well. Removing a file that is not there is no
    // error.
    void putBackFiles() {
        for (const char* name : {eng::KeyValueStore::kFileName, SQLManager::kFileName}) {
            fs::copy_file(kept / name, file(name), fs::copy_options::overwrite_existing);
        }
        for (const std::string& leftover : {std::string(SQLManager::kFileName) + "-journal",
                                            std::string(eng::KeyValueStore::kFileName) + ".tmp"}) {
            fs::remove(file(leftover.c_str()));
        }
    }

    // The process ends where it stands, nothing more reaches the disk, and a new one starts
    // on an empty scene and loads what is there.
    void restart() {
        // The fault is lifted first so that the loading at the end runs on a working disk.
        // Settings, database connection, save group and player are then all dropped before
        // loadSavedState, which leaves the files as the only source for what it reads.
        DiskFaults::disarm();
        eng::KeyValueStore::reset();
        SQLManager::getInstance()->closeDataBase();
        SaveGroup::resetForTests();
        UserData::resetForTests();
        director().replaceScene(eng::Scene::create());
        step();
        LoadingSaveData::getInstance()->loadSavedState();
    }

    // What the player has, as the loaders read it back.
    static std::string savedState() {
        // Prints the state into one string, so that whole states compare with == and a mismatch
        // shows both sides. Only what goes into the tuple is compared: a new saved field has to be
        // added here, or half of a change to it would pass unnoticed.
        const UserData& u = *user();
        std::vector<std::tuple<int, int, int, int>> progress;
        for (const checkpointState& level : u.cpStateList) {
            progress.emplace_back(level.level, level.state, level.starNum, level.score);
        }
        std::vector<std::pair<std::string, int>> items;
        for (const ItemDetail& item : u.itemDetailList) items.emplace_back(item.itemId, item.m_Num);
        std::vector<int> heroes;
        for (const leadCharacter& hero : u.leadCharList) heroes.push_back(hero.curInfo.curLevel);
        std::vector<int> packages;
        // An offer contributes its purchase count alone, the part of a row that differs from
        // player to player.
        for (const StoreValue& row : u.packageShopList) packages.push_back(row.purchase_num);
        return testing::PrintToString(std::tuple(u.goldNum, u.diamondNum, u.loveNum, u.maxLoveNum, u.addFiveLove,
                                                 u.getTotalStarNum(), progress, items, heroes, packages));
    }

    // A directory of its own, apart from the writable one, so that nothing a save or a fault does
    // can alter the copies.
    testsupport::TempDir kept;

public:
    // The level-start popup of level 1, offering "item_15" for 300 gold.
    StartBattleLayer* openLevelStart() {
        UserData* u = user();
        u->setcurLevel(1);
        u->levelConItemList.at(0)->PurchaseTable = {{"item_15", "300", false}};
        LoadingSaveData::getInstance()->getBattleBeadItemJson(1);
        StartBattleLayer* popup = StartBattleLayer::create(0);
        running()->addChild(popup, 5);
        wait(0.2);
        return popup;
    }
    void buyFirstItem(StartBattleLayer* popup) {
        eng::Node* row = popup->levelPanel->getChildByName("FileNode_4");
        eng::Node* cell = row->getChildByTag(StartBattleLayer::kItemTag)->getChildByName("Panel_1");
        touch(eng::ui::find<eng::ui::Widget>(cell, "btn_DJ0"));
    }
    // What the save paths below do as a player would.
    eng::Scene* running() { return director().getRunningScene(); }
    void press(eng::Node* screen, const char* name) {
        auto* button = eng::ui::find<eng::ui::Button>(screen, name);
        ASSERT_NE(button, nullptr) << name;
        tapNode(button);
    }
    void touch(const eng::Node* node) { tapNode(node); }
    void touchWidget(const char* name) { clickWidget(name); }
    void wait(double seconds) { stepSeconds(seconds); }
    // A journal row as a stop, damage or another copy of the database leaves it.
    void putJournal(const std::string& serial, const std::string& changes) {
        SideConnection side(file(SQLManager::kFileName));
        ASSERT_EQ(side.exec("create table if not exists SaveJournal(ID integer primary key,Serial integer,"
                            "Changes text)"),
                  SQLITE_OK);
        ASSERT_EQ(side.exec("insert or replace into SaveJournal values(1,'" + serial + "','" + changes + "')"),
                  SQLITE_OK);
    }
    void replaceScene() {
        director().replaceScene(eng::Scene::create());
        step();
    }
};

// ---- every save path, stopped at every durable write ----

struct SavePath {
    // Also becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // The part of the state that is not saved but the change needs, after a start.
    std::function<void(SaveGroupFixture&)> arrange;
    std::function<void(SaveGroupFixture&)> change;
};

// GoogleTest picks this up for its messages; without it a failing parameter would be printed as
// raw bytes.
void PrintTo(const SavePath& path, std::ostream* out) { *out << path.name; }

std::string reply(const std::string& data) { return R"({"error_code":0,"data":)" + data + "}"; }
constexpr const char* kAward = R"("award":{"gold":100,"diamond":5,"item":[["item_5",2],["item_3",1]]})";
// A mail taken, with its award.
constexpr const char* kItemsOnly = R"("award":{"item":[["item_5",2]]})";
void takeMail(const std::string& award = kAward) {
    RequestData::getInstance()->PareJson(reply(R"({"new_mails":[],"old_mails":[],)" + award + "}"), IF_ReadEmail);
}

const SavePath kPaths[] = {
    {"ResultScreenFirstClear",
     [](SaveGroupFixture&) {
         UserData* u = UserData::getInstance();
         u->setcurLevel(1);
         // A copy of the level's configuration, so that the rewards set below do not change the
         // entry in the shared list.
         u->curLevelConfig = std::make_shared<levelConfigureItem>(*u->levelConItemList.at(0));
         u->curLevelConfig->goldNum = "150";
         u->curLevelConfig->diamondNum = "3";
         u->resultStarNum = 2;
         u->resultScore = 4321;
     },
     [](SaveGroupFixture& t) { t.running()->addChild(BalanceLayer::create(), 10); }},
    {"HeroLevelUp", {},
     [](SaveGroupFixture& t) {
         leadingCharacterLayer* screen = leadingCharacterLayer::create();
         t.running()->addChild(screen, 10);
         t.wait(0.5);
         t.press(screen, "btn_SJ");
     }},
    {"CheckInGrant", {},
     [](SaveGroupFixture&) {
         RequestData::getInstance()->PareJson(reply(std::string("{") + kAward + "}"), IF_getCheckInInfo);
     }},
    {"MailGrant", {},
     [](SaveGroupFixture&) { takeMail(); }},
    {"ChestGrant",
     [](SaveGroupFixture&) {
         // Opened chest contents live in memory only, so they are set again after each restart.
         UserData::getInstance()->openChestItemList = {{"gold", 100}, {"diamond", 5}, {"item_5", 2}};
     },
     [](SaveGroupFixture& t) {
         openChestLayer* screen = openChestLayer::create();
         t.running()->addChild(screen, 10);
         // Goes straight to the reward without playing the screen through; the path is about what
         // getReward saves.
         screen->currentChest = 0;
         screen->getReward();
     }},
    {"BackpackUse", {},
     [](SaveGroupFixture& t) {
         backpackLayer* pack = backpackLayer::create();
         t.running()->addChild(pack, 1);
         t.wait(0.2);
         t.touch(pack->cellAt(0));  // item_1
         t.press(t.running(), "btn_SY");
     }},
    {"StaminaPopupUse", {},
     [](SaveGroupFixture& t) {
         purchasePowLayer* popup = purchasePowLayer::create();
         t.running()->addChild(popup, 1, 1007);
         t.wait(0.2);
         t.press(popup, "btn_SYAN");  // item_1
     }},
    {"StorePurchaseWithDiamonds", {},
     [](SaveGroupFixture&) {
         // The old player's 100 diamonds cover this price. If the purchase were refused there
         // would be no change to save, so the result is checked as well.
         EXPECT_EQ(store::buyWithDiamonds("item_5", 2, 30, nullptr), store::BuyResult::Bought);
     }},
    {"LevelStartWithABoughtItem", {},
     [](SaveGroupFixture& t) {
         t.buyFirstItem(t.openLevelStart());
         t.touchWidget("btn_KS");
     }},
    {"PurchaseGrant",
     [](SaveGroupFixture&) {
         // PayBack is told only how the payment ended. What was bought comes from these two
         // fields, here the package at index 0 that saveOldPlayer stored.
         UserData::getInstance()->pendingShopKind = "package";
         UserData::getInstance()->pendingShopIndex = 0;
     },
     [](SaveGroupFixture&) { ThirdSdkMgr::getInstance()->PayBack("success"); }},
};

class SaveGroupTest : public SaveGroupFixture, public testing::WithParamInterface<SavePath> {};

TEST_P(SaveGroupTest, AStopAtAnyWriteLeavesTheWholeOldStateOrTheWholeNewOne) {
    const SavePath& path = GetParam();
    restart();
    const std::string before = savedState();
    if (path.arrange) path.arrange(*this);
    DiskFaults::disarm();
    path.change(*this);
    const int64_t writes = DiskFaults::steps();
    restart();
    const std::string after = savedState();
    ASSERT_NE(after, before) << "the change saved nothing";
    // One commit and one flush: no more writes than two separate saves.
    EXPECT_LE(writes, 10);

    testsupport::StopSequence<std::string> stops(before, after);
    for (int64_t stop = 1; stop <= writes; ++stop) {
        SCOPED_TRACE("stopped at durable write " + std::to_string(stop) + " of " + std::to_string(writes));
        putBackFiles();
        restart();
        ASSERT_EQ(savedState(), before);
        if (path.arrange) path.arrange(*this);
        DiskFaults::arm(DiskFaults::Mode::Kill, stop);
        path.change(*this);
        restart();
        const std::string seen = savedState();
        stops.see(seen);
        // A second start changes nothing.
        restart();
        EXPECT_EQ(savedState(), seen);
    }
}

// Names the tests after their paths, so that a single one can be picked by name; by default they
// would only be numbered.
INSTANTIATE_TEST_SUITE_P(EverySavePath, SaveGroupTest, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<SavePath>& info) { return std::string(info.param.name); });

// ---- a disk that refuses writes ----

class SaveGroupFaultsTest : public SaveGroupFixture {
protected:
    void win() {
        kPaths[0].arrange(*this);
        kPaths[0].change(*this);
    }
    // What win() and takeMail(kItemsOnly) leave, as the next start reads it.
    void expectTheWinAndTheMailAfterARestart() {
        restart();
        const ItemDetail* keys = user()->getItemDetailByName("item_16");
        const ItemDetail* mailed = user()->getItemDetailByName("item_5");
        EXPECT_EQ(keys ? keys->m_Num : 0, 3);
        EXPECT_EQ(mailed ? mailed->m_Num : 0, 2);
        EXPECT_EQ(user()->cpStateList.at(0).starNum, 2);
        EXPECT_EQ(user()->goldNum, 1150);
    }
};

TEST_F(SaveGroupFaultsTest, AFullOrReadOnlyDiskKeepsTheResultInMemoryAndTheNextSaveLandsItWhole) {
    for (const DiskFaults::Mode mode : {DiskFaults::Mode::Full, DiskFaults::Mode::ReadOnly}) {
        SCOPED_TRACE(mode == DiskFaults::Mode::Full ? "full" : "read-only");
        // Created inside the loop so that the second mode counts its log lines from zero.
        testsupport::LogCapture lines;
        putBackFiles();
        restart();
        const std::string before = savedState();
        DiskFaults::arm(mode);
        win();
        const std::string inMemory = savedState();
        EXPECT_NE(inMemory, before);
        EXPECT_TRUE(SaveGroup::isOwed());
        EXPECT_EQ(lines.count("a change of the player did not land"), 1u);

        // More saves on the same disk are logged by the stores, not again as a new loss.
        user()->addLoveNum(1);
        EXPECT_EQ(lines.count("a change of the player did not land"), 1u);
        DiskFaults::disarm();
        // Takes back the point added above, so that the state that lands equals inMemory exactly.
        user()->addLoveNum(-1);  // any save: it lands the result with it
        EXPECT_FALSE(SaveGroup::isOwed());
        restart();
        EXPECT_EQ(savedState(), inMemory);

        // Stopped before the disk came back: the result is lost whole.
        putBackFiles();
        restart();
        DiskFaults::arm(mode);
        win();
        // The owed result exists in memory alone, and restart drops it before it lifts anything to
        // the stores, so the old state must come back without traces of the win.
        restart();
        EXPECT_EQ(savedState(), before);
    }
}

// Only the database fails: what the settings file takes meanwhile keeps the owed result's
// keys at their old values, so a stop loses the result and nothing else.
TEST_F(SaveGroupFaultsTest, AFailingDatabaseHoldsTheOwedKeysOutOfTheSettingsFile) {
    restart();
    const std::string before = savedState();
    // The trigger makes inserts into Common fail as on a full disk, while the settings file next
    // to it can still be written.
    ASSERT_EQ(SideConnection(file(SQLManager::kFileName))
                  .exec("create trigger full_disk before insert on Common begin select raise(abort, 'disk full'); end"),
              SQLITE_OK);
    win();
    ASSERT_TRUE(SaveGroup::isOwed());
    AudioManager::getInstance()->setAudioMusicState(false);
    SaveGroup::flush();  // as the music switch saves
    restart();
    EXPECT_EQ(savedState(), before);
    // Shows that the flush did reach the settings file, so the old state found above is due to the
    // owed keys being held back and not to a write that never happened.
    EXPECT_FALSE(AudioManager::getInstance()->getAudioMusicState());
}

// ---- journals ----

TEST_F(SaveGroupFaultsTest, AJournalTheSettingsFileMissedIsTakenOnceAtTheNextStart) {
    restart();
    DiskFaults::disarm();
    win();
    const std::string after = savedState();
    // The settings file as it was before the result: the flush never happened.
    fs::copy_file(kept / eng::KeyValueStore::kFileName, file(eng::KeyValueStore::kFileName),
                  fs::copy_options::overwrite_existing);
    restart();
    EXPECT_EQ(savedState(), after);
    EXPECT_TRUE(logged("the settings file had not taken the last save; taken now"));
    // A second capture, because the first start has already logged the line once. The count of 0
    // shows that the journal is not applied again.
    testsupport::LogCapture again;
    restart();
    EXPECT_EQ(savedState(), after);
    EXPECT_EQ(again.count("taken now"), 0u);
}

TEST_F(SaveGroupFaultsTest, AJournalThatCannotBeAppliedIsDroppedWhole) {
    const struct {
        const char* name;
        const char* serial;
        const char* changes;
        const char* logLine;
    } cases[] = {
        {"not JSON", "7", R"({"item_5":{"string":"9"})", "save journal: "},
        {"a key no save writes", "7", R"({"item_5":{"string":"9"},"isFirstUpdate":{"bool":false}})",
         "key \"isFirstUpdate\" is not accepted"},
        {"an item past the catalogue", "7", R"({"item_5":{"string":"9"},"item_19":{"string":"1"}})",
         "key \"item_19\" is not accepted"},
        {"a value of no type", "7", R"({"item_5":{"string":"9"},"item_6":{"text":"1"}})",
         "bad value for key \"item_6\""},
        {"a serial that is no number", "seven", R"({"item_5":{"string":"9"}})", "serial \"seven\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putBackFiles();
        putJournal(c.serial, c.changes);
        testsupport::LogCapture lines;
        restart();
        EXPECT_EQ(store().getString("item_5", "none"), "0");
        EXPECT_EQ(store().getString("item_3"), "1");
        EXPECT_EQ(lines.count(c.logLine), 1u);
        EXPECT_EQ(lines.count("; dropped"), 1u);
        EXPECT_TRUE(SideConnection(file(SQLManager::kFileName)).column("select * from SaveJournal").empty());
    }
}

TEST_F(SaveGroupFaultsTest, ADatabaseThatCannotBeOpenedLeavesTheSettingsFileAsItIs) {
    const std::string settings = writableDir().read(eng::KeyValueStore::kFileName);
    // Held until the end of the test, so the database stays locked through the whole start.
    // Whether a journal is waiting cannot be known then, and the settings file must stay the same
    // byte for byte.
    auto lock = std::make_unique<SideConnection>(file(SQLManager::kFileName));
    ASSERT_EQ(lock->exec("begin exclusive"), SQLITE_OK);
    restart();
    EXPECT_TRUE(logged("save journal: the database cannot be opened; the settings file is left as it is"));
    EXPECT_EQ(writableDir().read(eng::KeyValueStore::kFileName), settings);
}

// ---- what a save holds ----

// The popup's charge is spent only once its start button confirms it: a save made while the
// popup shows stores the purse without it, and the screen shows it spent meanwhile.
TEST_F(SaveGroupFaultsTest, ASaveWhileTheLevelStartPopupShowsHoldsTheGoldItsItemsHaveNotSpent) {
    const struct {
        const char* name;
        std::function<void(SaveGroupFaultsTest&)> meanwhile;
        int shown;  // gold in memory afterwards
        int saved;  // gold a stop then reads back
    } cases[] = {
        {"a store purchase of 777 gold",
         [](SaveGroupFaultsTest&) {
             StoreValue row;
             row.dict = {ItemDetail{}};
             row.dict[0].itemId = "gold";
             row.dict[0].m_Num = 777;
             user()->goldShopList = {row};
             user()->pendingShopKind = "gold";
             user()->pendingShopIndex = 0;
             ThirdSdkMgr::getInstance()->PayBack("success");
         },
         1477, 1777},
        {"a stamina point", [](SaveGroupFaultsTest&) { user()->addLoveNum(1); }, 700, 1000},
        {"the back button, then a save",
         [](SaveGroupFaultsTest& t) {
             t.touchWidget("btn_FH");
             user()->addLoveNum(1);
         },
         1000, 1000},
        {"its scene replaced, then a save",
         [](SaveGroupFaultsTest& t) {
             t.replaceScene();
             user()->addLoveNum(1);
         },
         1000, 1000},
        {"the start button", [](SaveGroupFaultsTest& t) { t.touchWidget("btn_KS"); }, 700, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putBackFiles();
        restart();
        ASSERT_EQ(user()->goldNum, 1000);
        buyFirstItem(openLevelStart());
        ASSERT_EQ(user()->goldNum, 700);
        c.meanwhile(*this);
        EXPECT_EQ(user()->goldNum, c.shown);
        restart();
        EXPECT_EQ(user()->goldNum, c.saved);
    }
}

// ---- a failing database ----

// The owed result holds back its own keys only: an item used afterwards lands at once, a
// key the result changed waits with it, and both land whole once the database works.
TEST_F(SaveGroupFaultsTest, AnOwedGroupHoldsBackOnlyTheKeysItChanged) {
    restart();
    const auto count = [](const char* id) {
        const ItemDetail* item = user()->getItemDetailByName(id);
        return item ? item->m_Num : 0;
    };
    const auto refuseRows = [&](bool on) {
        SideConnection side(file(SQLManager::kFileName));
        ASSERT_EQ(side.exec(on ? "create trigger full_disk before insert on Common begin select raise(abort, "
                                 "'disk full'); end"
                               : "drop trigger full_disk"),
                  SQLITE_OK);
    };
    refuseRows(true);
    win();  // level 1 with 2 stars: 2 silver keys ("item_16") and 150 gold
    ASSERT_TRUE(SaveGroup::isOwed());
    // As the battle's item bar and board save an item used.
    user()->updateItemDetailList("item_3", -1, true);
    user()->updateItemDetailList("item_16", -1, true);
    restart();
    EXPECT_EQ(count("item_3"), 0) << "an item used after the owed group came back";
    EXPECT_EQ(count("item_16"), 1);
    EXPECT_EQ(user()->cpStateList.at(0).state, 2);
    EXPECT_EQ(user()->goldNum, 1000);

    // The same again, and the database back before the stop.
    putBackFiles();
    restart();
    refuseRows(true);
    win();
    user()->updateItemDetailList("item_3", -1, true);
    user()->updateItemDetailList("item_16", -1, true);
    refuseRows(false);
    user()->addLoveNum(1);  // any save
    ASSERT_FALSE(SaveGroup::isOwed());
    restart();
    EXPECT_EQ(count("item_3"), 0);
    EXPECT_EQ(count("item_16"), 2);
    EXPECT_EQ(user()->cpStateList.at(0).starNum, 2);
    EXPECT_EQ(user()->goldNum, 1150);
}

// ---- a database locked at start-up ----

// A lock let go while the start-up waits for it costs nothing.
TEST_F(SaveGroupFaultsTest, TheStartUpWaitsForALockLetGoWithinItsWait) {
    SQLManager::startupBusyMillis = 3000;
    std::promise<void> held;
    std::thread other([&] {
        SideConnection lock(file(SQLManager::kFileName));
        EXPECT_EQ(lock.exec("begin exclusive"), SQLITE_OK);
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(lock.exec("rollback"), SQLITE_OK);
    });
    held.get_future().wait();
    restart();
    other.join();
    EXPECT_FALSE(user()->storedCommonInfoUnreadable);
    EXPECT_FALSE(user()->storedLevelsUnreadable);
    EXPECT_EQ(user()->goldNum, 1000);
}

// Held longer, the lock leaves the stored rows unread; the first save after it goes reads
// them, so what it saves lands whole on them, and the levels can be played.
TEST_F(SaveGroupFaultsTest, ALockHeldThroughTheStartUpIsReadAtTheFirstSaveAfterItGoes) {
    {
        SideConnection lock(file(SQLManager::kFileName));
        ASSERT_EQ(lock.exec("begin exclusive"), SQLITE_OK);
        restart();
        EXPECT_TRUE(user()->storedCommonInfoUnreadable);
        EXPECT_TRUE(user()->levelConItemList.empty());
    }
    takeMail();
    EXPECT_EQ(user()->goldNum, 1100);
    ASSERT_FALSE(user()->levelConItemList.empty());
    openLevelStart();
    touchWidget("btn_KS");
    EXPECT_EQ(user()->loveNum, 15);
    restart();
    EXPECT_EQ(user()->goldNum, 1100);
    EXPECT_EQ(user()->diamondNum, 105);
    EXPECT_EQ(user()->loveNum, 15);
    const ItemDetail* mailed = user()->getItemDetailByName("item_5");
    EXPECT_EQ(mailed ? mailed->m_Num : 0, 2);
    EXPECT_EQ(user()->cpStateList.size(), 3u);
}

// A battle won while the lock still holds is owed; the rows read once it goes do not take
// its progress back.
TEST_F(SaveGroupFaultsTest, AResultOwedUnderAStartUpLockLandsWholeOnceTheLockGoes) {
    restart();
    const auto levels = user()->levelConItemList;
    {
        SideConnection lock(file(SQLManager::kFileName));
        ASSERT_EQ(lock.exec("begin exclusive"), SQLITE_OK);
        restart();
        ASSERT_TRUE(user()->storedCommonInfoUnreadable);
        // As the login installs them, in memory only while the lock holds.
        user()->levelConItemList = levels;
        win();
        ASSERT_TRUE(SaveGroup::isOwed());
    }
    takeMail(kItemsOnly);
    EXPECT_FALSE(SaveGroup::isOwed());
    EXPECT_EQ(user()->cpStateList.at(0).starNum, 2);
    expectTheWinAndTheMailAfterARestart();
}

// A stop between a result's commit and its settings-file write, then a start under a lock:
// the journal waits unapplied, and the next group applies it before it takes a serial.
TEST_F(SaveGroupFaultsTest, AJournalALockedStartLeftIsAppliedBeforeTheNextGroupLands) {
    restart();
    win();
    // The settings file as it was before the result: the flush never happened.
    fs::copy_file(kept / eng::KeyValueStore::kFileName, file(eng::KeyValueStore::kFileName),
                  fs::copy_options::overwrite_existing);
    {
        SideConnection lock(file(SQLManager::kFileName));
        ASSERT_EQ(lock.exec("begin exclusive"), SQLITE_OK);
        restart();
        ASSERT_TRUE(SaveGroup::isJournalUnchecked());
    }
    takeMail(kItemsOnly);
    expectTheWinAndTheMailAfterARestart();
}

// ---- journals of another age ----

// A database put back alone from an older copy: its journal is older than the settings file,
// which keeps what it holds.
TEST_F(SaveGroupFaultsTest, AJournalOlderThanTheSettingsFileIsDroppedAndRollsNothingBack) {
    restart();
    takeMail(kItemsOnly);
    const fs::path olderDatabase = kept / "older.db3";
    fs::copy_file(file(SQLManager::kFileName), olderDatabase);
    takeMail(kItemsOnly);
    fs::copy_file(olderDatabase, file(SQLManager::kFileName), fs::copy_options::overwrite_existing);
    testsupport::LogCapture lines;
    restart();
    EXPECT_EQ(store().getString("item_5"), "4");
    EXPECT_EQ(lines.count("does not follow the settings file's"), 1u);
    EXPECT_TRUE(SideConnection(file(SQLManager::kFileName)).column("select * from SaveJournal").empty());
}

// A journal the settings file has not taken, found by a group (another copy of the
// database put in place meanwhile): the group does not land over it; the next save applies
// it first and then lands the group.
TEST_F(SaveGroupFaultsTest, AGroupNeverReplacesAJournalTheSettingsFileHasNotTaken) {
    restart();
    putJournal(std::to_string(store().getInt(SaveGroup::kSerialKey, 0) + 1), R"({"item_5":{"string":"9"}})");
    takeMail(R"("award":{"item":[["item_3",1]]})");
    EXPECT_TRUE(SaveGroup::isOwed());
    user()->addLoveNum(1);  // any save
    EXPECT_FALSE(SaveGroup::isOwed());
    restart();
    EXPECT_EQ(store().getString("item_5"), "9");
    EXPECT_EQ(store().getString("item_3"), "2");
}

// Serials wrap from INT_MAX to 1: a journal is newer when it lies in the near half ahead.
TEST_F(SaveGroupFaultsTest, AJournalIsAppliedOnlyWhenItsSerialFollowsTheSettingsFiles) {
    constexpr int kHalf = INT_MAX / 2;
    const struct {
        int file;  // 0: the file holds no serial
        int journal;
        bool applied;
    } cases[] = {
        {5, 6, true},          {5, 4, false},        {INT_MAX, 1, true}, {1, INT_MAX, false},
        {0, 3, true},          {1, 1 + kHalf, true}, {1, 2 + kHalf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "file " << c.file << ", journal " << c.journal);
        putBackFiles();
        restart();
        if (c.file == 0) {
            store().remove(SaveGroup::kSerialKey);
        } else {
            store().setInt(SaveGroup::kSerialKey, c.file);
        }
        ASSERT_TRUE(store().flush());
        putJournal(std::to_string(c.journal), R"({"item_5":{"string":"9"}})");
        restart();
        EXPECT_EQ(store().getString("item_5", "0"), c.applied ? "9" : "0");
        EXPECT_EQ(store().getInt(SaveGroup::kSerialKey, 0), c.applied ? c.journal : c.file);
    }
}

}  // namespace
