/*
 * Drives the loader and saver singletons against real files on disk: a test fills the player in
 * memory, saves it, makes a write fail or damages what was stored, then loads again and compares.
 * State lives in two places that can fail separately, rows in a SQLite database and keys in a
 * settings file, and several tests break one while checking the other. A call to restart() stands
 * between saving and loading wherever a check must rest on the disk and not on the player still in
 * memory. Faults are planted through a second SQLite connection or by writing keys and files
 * directly, so the code under test runs unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/SQLManager.h"
#include "Data/SaveGroup.h"
#include "Data/SaveLoadData.h"
#include "Network/RequestData.h"
#include "PersistenceFixture.h"
#include "engine/io/FileUtils.h"
#include "support/NotificationRecorder.h"

namespace {

using persistence::currentBoard;
using persistence::fields;
using persistence::mapAll;
using persistence::SideConnection;
using persistence::view;

class PersistenceFaultsTest : public persistence::PersistenceTest {
protected:
    static LoadingSaveData* loader() { return LoadingSaveData::getInstance(); }
    static SaveLoadData* saver() { return SaveLoadData::getInstance(); }

    // Reads through its own connection, so it returns what is committed in the file and not what
    // the game's connection or the player in memory holds. Ordering by ID makes two results
    // comparable with == and puts the row with the lowest ID first.
    std::vector<std::string> commonRows() {
        SideConnection side(databasePath());
        return side.column("select Name from Common order by ID");
    }
    // The trigger becomes part of the database file, so it also hits the game's own connection and
    // is still there after a restart. Abort undoes just the failing insert statement; rows removed
    // earlier in the same save come back only if the saver rolls its transaction back. An ASSERT
    // here leaves this helper, not the calling test.
    void failInsertsInto(const char* table) {
        SideConnection side(databasePath());
        ASSERT_EQ(side.exec(std::string("create trigger full_disk before insert on ") + table +
                            " begin select raise(abort, 'disk full'); end"),
                  SQLITE_OK)
            << side.lastError;
    }
};

// ---- saves that fail keep what was stored ----

TEST_F(PersistenceFaultsTest, AFailedInsertKeepsTheStoredCommonInfo) {
    persistence::fillSample(*user);
    loader()->saveCommonInfo();
    const std::vector<std::string> stored = commonRows();
    ASSERT_EQ(stored.size(), 2u);

    failInsertsInto("Common");
    // Gold and the level progress are both changed, so a save that got through even in part would
    // make the rows differ from the stored ones.
    user->goldNum = 5;
    user->cpStateList.clear();
    loader()->saveCommonInfo();
    EXPECT_EQ(commonRows(), stored);
    EXPECT_TRUE(logged("common info not saved"));

    restart();
    loader()->getCommonInfo();
    // Close to the top of a 32-bit int (2,147,483,647), so the value also shows that large amounts
    // survive the round trip.
    EXPECT_EQ(user->goldNum, 2'000'000'000);
    EXPECT_EQ(user->cpStateList.size(), 3u);
}

TEST_F(PersistenceFaultsTest, AFailedInsertKeepsTheStoredLevelsAndTheirCount) {
    persistence::fillSample(*user);
    loader()->saveLevelConfigure();
    // The level count is a key in the settings file while the levels are rows in the database, so
    // one can be written without the other.
    ASSERT_EQ(store().getInt("LevelNum"), 3);

    failInsertsInto("Level");
    // A fourth level changes the count and the new step changes an existing row. After the failed
    // save the count must still say 3: a 4 there would promise a row that the database does not
    // hold.
    user->levelConItemList.push_back(persistence::sampleLevel(4));
    user->levelConItemList[0]->step = "99";
    loader()->saveLevelConfigure();
    EXPECT_TRUE(logged("level configurations not saved"));

    restart();
    EXPECT_EQ(store().getInt("LevelNum"), 3);
    loader()->getLevelConfigure();
    ASSERT_EQ(user->levelConItemList.size(), 3u);
    EXPECT_EQ(user->levelConItemList[0]->step, "20");
}

TEST_F(PersistenceFaultsTest, EveryKeyValueWriterIsOnTheDeviceWhenItReturns) {
    // One entry per writer, with one key that it must leave behind. A writer may store more keys;
    // the one named here stands for its whole write.
    const struct {
        const char* name;
        std::function<void()> write;
        const char* key;
    } writers[] = {
        {"inventory through a purchase", [] { UserData::getInstance()->updateItemDetailList("item_5", 4, true); },
         "item_5"},
        {"inventory", [] { loader()->saveItemDetail(); }, "item_3"},
        {"heroes", [] { loader()->saveLeadCharItem(); }, "LeadChar1"},
        {"hero levels", [] { saver()->saveleadCharLevelToJson(); }, "LeadCharLevel"},
        {"item shop", [] { saver()->savePropShopIfToJson(); }, "propShopId"},
        {"diamond shop", [] { saver()->saveDiamondShopIfToJson(); }, "diamondShopId"},
        {"gold shop", [] { saver()->saveGoldShopIfToJson(); }, "goldShopId"},
        {"packages", [] { saver()->savePackageShopIfToJson(); }, "packageShopId2"},
        {"special offers", [] { saver()->saveSpecialShopIfToJson(); }, "specialShopId0"},
        {"packages after a purchase", [] { saver()->clearpackageShopIfToJson(); }, "packageShopNum"},
        {"special offers after a purchase", [] { saver()->clearSpecialShopIfToJson(); }, "specialShopNum"},
        {"level progress", [] { saver()->SaveCheckPointStateJson(); }, "CheckPointState"},
        {"level count", [] { loader()->saveLevelConfigure(); }, "LevelNum"},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        // Starts each writer from a freshly loaded state and a refilled sample, so unsaved
        // leftovers of the writer before cannot help it.
        restart();
        persistence::fillSample(*user);
        writer.write();
        // This read may be answered from memory, so it proves only that the key was set. The same
        // read after the restart proves that the writer had also flushed it. The default "absent"
        // tells a missing key from one stored as an empty text.
        const std::string written = store().getString(writer.key, "absent");
        ASSERT_NE(written, "absent");
        restart();  // killed right after the writer returned
        EXPECT_EQ(store().getString(writer.key, "absent"), written);
    }
}

// ---- what the documents hold ----

TEST_F(PersistenceFaultsTest, TheSavedStaminaTimeIsThePeriodStartOfThePointBeingEarned) {
    const int64_t now = kStartTime;
    // The saved time equals loveTime in each case and is not worked out from the tick count. In
    // the second case now - loveTick would give now - 100, which would drop the 1000 seconds not
    // yet counted; in the third it would give now - 250 in place of now - 100.
    const struct {
        const char* name;
        int64_t loveTime;
        int loveTick;
        int64_t saved;
    } cases[] = {
        {"clock in step", now - 120, 120, now - 120},
        {"time in the background not yet counted", now - 1100, 100, now - 1100},
        {"more ticks than the wall clock says", now - 100, 250, now - 100},
        {"device clock put back before the period start", now + 500, 30, now + 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user->loveNum = 10;
        user->loveTime = c.loveTime;
        user->loveTick = c.loveTick;
        RequestData::getInstance()->ConvertCommonInfoToJson();
        // The time is written as a text, so the search includes both quotes; the closing one keeps
        // a longer number with the same first digits from matching.
        EXPECT_NE(user->commonInfoJson.find("\"loveTime\":\"" + std::to_string(c.saved) + "\""), std::string::npos)
            << user->commonInfoJson;
    }
}

TEST_F(PersistenceFaultsTest, APasswordIsReadFromAnOldRowAndNeverWrittenBack) {
    {
        ASSERT_TRUE(SQLManager::getInstance()->createSqlDatebase());
        SQLManager::getInstance()->createCommonTable();
        // The row is inserted as raw text because the current writers leave the password out, so a
        // save could not produce it.
        SQLManager::getInstance()->insertCommonData(
            "1", R"({"info":{"account":"acc","password":"hunter2","love":12,"object":"CommonInfo1"}})");
        // Closed so that the load below has to open the database itself, as it does after a start.
        SQLManager::getInstance()->closeDataBase();
    }
    loader()->getCommonInfo();
    EXPECT_EQ(user->password, "hunter2");
    EXPECT_EQ(user->loveNum, 12);
    // Raises the 12 read from the row to 13, which the last check looks for; without it the test
    // could pass on a row that no save had rewritten.
    user->addLoveNum(1);  // the usual automatic save
    saver()->SaveCheckPointStateJson();
    const std::vector<std::string> rows = commonRows();
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) EXPECT_EQ(row.find("password"), std::string::npos) << row;
    // The settings file is searched for the password's value and not for a member name, so a copy
    // under some other key would be found too.
    EXPECT_EQ(writableDir().read(eng::KeyValueStore::kFileName).find("hunter2"), std::string::npos);
    EXPECT_NE(rows[0].find("\"love\":13"), std::string::npos);
}

TEST_F(PersistenceFaultsTest, MembersOfTheWrongTypeReadAsAbsentAndNumbersAsAnyNumber) {
    const struct {
        const char* name;
        const char* info;
        std::function<void(const UserData&)> check;
    } cases[] = {
        {"whole numbers written with a point", R"("love":12.0,"gold":1e6,"diamond":2147483647)",
         [](const UserData& u) {
             EXPECT_EQ(u.loveNum, 12);
             EXPECT_EQ(u.goldNum, 1'000'000);
             EXPECT_EQ(u.diamondNum, 2147483647);
         }},
        {"numbers as texts, texts as numbers", R"("love":"25","gold":true,"account":5,"roleName":null)",
         [](const UserData& u) {
             // The text "25" is not converted: love keeps the 30 a new player has, while gold
             // falls back to 0 and the texts to empty.
             EXPECT_EQ(u.loveNum, 30);
             EXPECT_EQ(u.goldNum, 0);
             EXPECT_EQ(u.account, "");
             EXPECT_EQ(u.roleName, "");
         }},
        {"beyond an int", R"("gold":3000000000,"diamond":-1e300,"love":1e999)",
         [](const UserData& u) {
             // 3,000,000,000 is above the int limit of 2,147,483,647. It reads as absent, neither
             // clamped to the limit nor wrapped to a negative number.
             EXPECT_EQ(u.goldNum, 0);
             EXPECT_EQ(u.diamondNum, 0);
         }},
        {"stamina time as a number or not decimal", R"("loveTime":1798329000,"addFiveLove":1)",
         [](const UserData& u) {
             // The stamina time is the reverse of the other numbers: it is stored as a text of
             // digits, so a plain JSON number counts as the wrong type.
             EXPECT_EQ(u.loveTime, 0);
             EXPECT_FALSE(u.addFiveLove);
         }},
        {"stamina time with trailing text", R"("loveTime":"1798329000s","totalStar":"3")",
         [](const UserData& u) {
             // The whole text must be a number; stopping at the "s" would have given 1798329000.
             EXPECT_EQ(u.loveTime, 0);
             EXPECT_EQ(u.totalStarNum, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The case's members go in front of "object", so each info text must be without a trailing
        // comma.
        loader()->PareJson(std::string(R"({"info":{)") + c.info + R"(,"object":"CommonInfo1"}})");
        c.check(*user);
    }
    EXPECT_TRUE(logged("member \"love\" is not an int"));

    restart();
    loader()->PareJson(R"({"info":{"object":"CheckPoint","TotalStar":2,"CheckpointArray":[{"level":1,"state":"4",)"
                       R"("score":15.0,"isfirst":"yes"},7,{"level":2,"state":3}]}})");
    // Of three array entries two remain: the bare 7 is not an object and is skipped. In the first
    // entry the text "4" leaves state at 0, 15.0 is taken as 15 and "yes" leaves the flag false;
    // the good members of a partly wrong entry are kept.
    EXPECT_EQ(mapAll(user->cpStateList, [](const checkpointState& c) { return fields(c); }),
              (std::vector{fields(checkpointState{1, 0, 0, 15, 0, 0, false}),
                           fields(checkpointState{2, 3, 0, 0, 0, 0, false})}));

    restart();
    loader()->PareJson(R"({"info":{"ItemShopId":[{"goodName":"item","cost_CNY":6,"tag":"2","dict":{}},)"
                       R"({"cost_CNY":1e40}],"object":"ItemShopId"}})");
    // The second row has no name and a price beyond the range of a float (about 3.4e38), yet it
    // stays in the list with a price of 0.
    ASSERT_EQ(user->propShopList.size(), 2u);
    EXPECT_EQ(user->propShopList[0].cost_CNY, 6.0f);
    // An absent tag is -1 and not 0, and the text "2" counts as absent. The dict is an object
    // where a list belongs, so it reads as empty.
    EXPECT_EQ(user->propShopList[0].tag, -1);
    EXPECT_TRUE(user->propShopList[0].dict.empty());
    EXPECT_EQ(user->propShopList[1].cost_CNY, 0.0f);
}

TEST_F(PersistenceFaultsTest, AShortBoardTableEmptiesTheBoardAndStillAnnouncesIt) {
    std::string cells81;
    std::string cells80;
    std::string pairs81;
    std::string shortPairs;
    // Builds the good tables with kBoardCells entries and two bad ones beside them: cells80 is one
    // cell short, and shortPairs has the full count but a single number in the pair at index 40.
    for (int i = 0; i < kBoardCells; ++i) {
        cells81 += i ? ",1" : "1";
        if (i < kBoardCells - 1) cells80 += i ? ",1" : "1";
        pairs81 += i ? ",[0,1]" : "[0,1]";
        shortPairs += i ? (i == 40 ? ",[0]" : ",[0,1]") : "[0,1]";
    }
    // A table passed as an empty text is left out altogether. Each table adds its own trailing
    // comma, and the closing "x":0 keeps the JSON valid whichever tables are present.
    const auto layout = [](const std::string& down, const std::string& table, const std::string& up,
                           const std::string& mid) {
        std::string text = R"({"info":{"battleBeadUnit1":{)";
        if (!down.empty()) text += R"("DownTable":[)" + down + "],";
        if (!table.empty()) text += R"("TableTable":[)" + table + "],";
        if (!up.empty()) text += R"("UpTable":[)" + up + "],";
        if (!mid.empty()) text += R"("MidTable":[)" + mid + "],";
        text += R"("x":0},"object":"battleBeadUnit1"}})";
        return text;
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a table of 80 cells", layout(cells81, cells80, cells81, pairs81)},
        {"an edge pair of one", layout(cells81, cells81, cells81, shortPairs)},
        {"a table missing", layout(cells81, cells81, "", pairs81)},
        {"a cell that is not a number", layout(cells81, cells81, "\"1\"," + cells80, pairs81)},
    };
    // The recorder must exist before the first parse, since it can count only posts made while it
    // is listening.
    testsupport::NotificationRecorder posts({Notify::cmd_inittablearray});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the board with values that no layout here contains, so cells left over from before
        // the parse would show up in the comparison.
        user->tableTable.fill(5);
        user->midTable.fill(midcell{2, 2});
        posts.clear();
        loader()->PareJson(c.text);
        // One bad table empties the entire board, including the three tables that were well
        // formed; the announcement is still posted, exactly once.
        EXPECT_EQ(currentBoard(*user), fields(battleBead{}));
        EXPECT_EQ(posts.count(Notify::cmd_inittablearray), 1u);
    }
    // The full layout is taken.
    loader()->PareJson(layout(cells81, cells81, cells81, pairs81));
    // The good layout built by the same helper reaches the last cell, index 80, so the rejections
    // above come from the planted damage and not from the helper's text.
    EXPECT_EQ(user->midTable[80], (midcell{0, 1}));
    EXPECT_EQ(user->tableTable[80], 1);
}

// ---- damaged input ----

TEST_F(PersistenceFaultsTest, ADamagedEntryKeepsItsPlaceInTheListsThatAreReadByPosition) {
    persistence::fillSample(*user);
    loader()->saveLevelConfigure();
    loader()->saveLeadCharItem();
    saver()->SaveEnemyInfoJson();
    saver()->savePackageShopIfToJson();
    saver()->SaveBattleBeadInfoToJson();
    // ID 2 is the second level, index 1 in the list. The text is cut off in the middle of a
    // member, so it does not parse at all.
    SideConnection(databasePath()).exec("update Level set configure='{\"info\":{\"level\":' where ID=2");
    store().setString("EnemyConfig2", "{\"info\":");
    store().setString("LeadChar2", R"({"info":{"object":"EnemyInfo1","EnemyInfo1":{"hp":1}}})");  // another kind
    store().setString("packageShopId1", "[");
    store().setString("battleBead2", "not a layout");
    // The damaged keys were set through the store directly, so they need this flush to be on the
    // disk when the restart reloads it.
    store().flush();
    // Taken from memory before the restart: the third entry of each list, which is undamaged and
    // must come back equal and still at index 2.
    const auto before = persistence::view(
        std::tuple(fields(*user->levelConItemList[2]), fields(user->enemyInfoList[2]), fields(user->leadCharList[2])));
    restart();
    loadAll();

    ASSERT_EQ(user->levelConItemList.size(), 3u);
    ASSERT_EQ(user->enemyInfoList.size(), 3u);
    ASSERT_EQ(user->leadCharList.size(), 3u);
    // A default entry fills the place of the damaged one. Dropping it would move level 3 to index
    // 1, and code that looks levels up by position would get the wrong one.
    EXPECT_EQ(fields(*user->levelConItemList[1]), fields(levelConfigureItem{}));
    EXPECT_EQ(fields(user->enemyInfoList[1]), fields(enemyInfo{}));
    EXPECT_EQ(fields(user->leadCharList[1]), fields(leadCharacter{}));
    EXPECT_EQ(persistence::view(std::tuple(fields(*user->levelConItemList[2]), fields(user->enemyInfoList[2]),
                                           fields(user->leadCharList[2]))),
              before);
    EXPECT_EQ(user->packageShopList.size(), 2u);  // a shop row has no place to keep
    EXPECT_TRUE(logged("Level row 2: not a JSON document"));
    EXPECT_TRUE(logged("LeadChar2: a \"EnemyInfo1\" document where \"leadCharInfo1\" belongs"));

    testsupport::NotificationRecorder posts({Notify::cmd_inittablearray});
    // Board 1 is loaded first so that there is something to leave behind: when board 2 fails to
    // parse, the result must be an empty board and not board 1. Each of the two loads posts once.
    loader()->getBattleBeadItemJson(1);
    loader()->getBattleBeadItemJson(2);  // never the board of the level before
    EXPECT_EQ(currentBoard(*user), fields(battleBead{}));
    EXPECT_EQ(posts.count(Notify::cmd_inittablearray), 2u);
}

TEST_F(PersistenceFaultsTest, AGapInANumberedListLosesNothingAfterIt) {
    persistence::fillSample(*user);
    loader()->saveLevelConfigure();
    saver()->SaveEnemyInfoJson();
    saver()->saveItemConfigInfoToJson();
    saver()->savePackageShopIfToJson();
    const auto after = persistence::view(std::tuple(fields(*user->levelConItemList[2]), fields(user->enemyInfoList[2]),
                                                    fields(user->itemConfigList[2]),
                                                    persistence::packageRow(user->packageShopList[2])));
    SideConnection(databasePath()).exec("delete from Level where ID=2");
    // Only the rows and keys go; the stored counts still say 3, so the loaders have to step over
    // the gap and not stop at it.
    for (const char* key : {"EnemyConfig2", "ItemConfig2", "packageShopId1"}) store().remove(key);
    store().flush();
    restart();
    loadAll();

    // Levels and bosses are known by their place; catalogue and shop rows by their ids.
    ASSERT_EQ(user->levelConItemList.size(), 3u);
    ASSERT_EQ(user->enemyInfoList.size(), 3u);
    // Item and package lists close up, so their former third entry is now at index 1, while levels
    // and enemies keep a default entry at index 1 and the third at index 2.
    ASSERT_EQ(user->itemConfigList.size(), 2u);
    ASSERT_EQ(user->packageShopList.size(), 2u);
    EXPECT_EQ(fields(*user->levelConItemList[1]), fields(levelConfigureItem{}));
    EXPECT_EQ(fields(user->enemyInfoList[1]), fields(enemyInfo{}));
    EXPECT_EQ(persistence::view(std::tuple(fields(*user->levelConItemList[2]), fields(user->enemyInfoList[2]),
                                           fields(user->itemConfigList[1]),
                                           persistence::packageRow(user->packageShopList[1]))),
              after);
    EXPECT_TRUE(logged("\"EnemyConfig2\" is missing"));
    EXPECT_TRUE(logged("row 2 is missing"));

    // The next clear-and-save keeps the rows after the gap.
    saver()->clearpackageShopIfToJson();
    // The two remaining packages have just been written out again; reading them back after a
    // restart shows that the rewritten keys and their count agree.
    restart();
    loader()->getShopInfoJson();
    EXPECT_EQ(user->packageShopList.size(), 2u);
}

TEST_F(PersistenceFaultsTest, ACountPastTheStoredKeysStopsAfterTheLastOne) {
    persistence::fillSample(*user);
    saver()->SaveEnemyInfoJson();
    saver()->saveItemConfigInfoToJson();
    loader()->saveLevelConfigure();
    // Just three enemies are stored. A loader that trusted this count would try two billion keys
    // or build a list of that length.
    store().setInt("EnemyNum", 2'000'000'000);
    // Read as a number, 07 would be a seventh enemy and stretch the list to 7 entries with empty
    // places in between.
    store().setString("EnemyConfig07", store().getString("EnemyConfig1"));  // not the writers' spelling
    store().setString("EnemyConfig1999999999", store().getString("EnemyConfig1"));  // no list is that long
    SideConnection(databasePath()).exec("insert into Level(ID,configure) select 1999999999,configure from Level where ID=1");
    store().setInt("ItemConfigureNum", 5);
    store().setInt("packageShopNum", -4);
    store().setInt("LevelNum", 2'000'000'000);
    // There is no restart here, so the sample is still in memory when the loaders run. They must
    // replace the lists: appending would give 6 enemies in place of 3, and the packages would not
    // end up empty.
    loader()->getEnemyInfoJson();
    loader()->getItemConfigureJson();
    loader()->getShopInfoJson();
    loader()->getLevelConfigure();
    EXPECT_EQ(user->enemyInfoList.size(), 3u);
    EXPECT_EQ(user->itemConfigList.size(), 3u);
    // A negative count is treated as no rows at all.
    EXPECT_TRUE(user->packageShopList.empty());
    EXPECT_EQ(user->levelConItemList.size(), 3u);
    EXPECT_TRUE(logged("\"EnemyNum\" counts 2000000000 but no \"EnemyConfig\" key is stored past 3"));
    EXPECT_TRUE(logged("\"LevelNum\" counts 2000000000 but no row is stored past 3"));
}

TEST_F(PersistenceFaultsTest, ADamagedSettingsFileStartsTheGameWithWhatTheDatabaseHolds) {
    persistence::fillSample(*user);
    loader()->saveCommonInfo();
    saver()->SaveEnemyInfoJson();
    loader()->saveItemDetail();
    const std::string file = writableDir() / eng::KeyValueStore::kFileName;
    const std::string good = writableDir().read(eng::KeyValueStore::kFileName);
    // Half of the file is kept, so the text starts out valid and breaks off, as after an
    // interrupted write.
    writableDir().write(eng::KeyValueStore::kFileName, good.substr(0, good.size() / 2));
    restart();
    loadAll();
    EXPECT_EQ(user->goldNum, 2'000'000'000);
    EXPECT_EQ(user->cpStateList.size(), 3u);
    // Enemies and items live only in the settings file, so they come back empty, while gold and
    // progress are read from the database as if nothing had happened.
    EXPECT_TRUE(user->enemyInfoList.empty());
    EXPECT_TRUE(user->itemDetailList.empty());
    // The damaged file is set aside under its suffix, so its contents stay on the disk.
    EXPECT_TRUE(std::filesystem::exists(file + eng::KeyValueStore::kDamagedSuffix));
}

TEST_F(PersistenceFaultsTest, ADamagedCommonInfoRowIsReplacedAndTheGoodProgressKept) {
    persistence::fillSample(*user);
    loader()->saveCommonInfo();
    SideConnection(databasePath()).exec("update Common set Name='{\"info\":{\"gold\":5' where ID=1");
    restart();
    loader()->getCommonInfo();
    // The 5 in the cut-off text is not salvaged: a row that does not parse gives none of its
    // members. Progress comes from another row and is read in full.
    EXPECT_EQ(user->goldNum, 0);
    EXPECT_EQ(user->cpStateList.size(), 3u);
    // One damaged row does not count as an unreadable database. With the flag set, the save below
    // would be held back and the damaged row would stay.
    EXPECT_FALSE(user->storedCommonInfoUnreadable);
    EXPECT_TRUE(logged("Common row 1: not a JSON document"));
    user->goldNum = 40;
    loader()->saveCommonInfo();
    restart();
    loader()->getCommonInfo();
    EXPECT_EQ(user->goldNum, 40);
    EXPECT_EQ(user->cpStateList.size(), 3u);
}

// The stored player could not be read, so what is in memory is not the player: no save
// puts it over the stored rows. Once the database opens, the next save reads them first and
// carries what memory changed meanwhile onto them.
TEST_F(PersistenceFaultsTest, AnUnreadableDatabaseIsNeverSavedOverByTheDefaultsAndReadAtTheNextSave) {
    persistence::fillSample(*user);
    const int64_t storedClock = user->loveTime;
    loader()->saveCommonInfo();
    const std::vector<std::string> stored = commonRows();
    restart();

    // An exclusive transaction keeps the game's connection from reading as well as writing. The
    // pointer lets the test drop the lock midway with reset().
    auto lock = std::make_unique<SideConnection>(databasePath());
    ASSERT_EQ(lock->exec("begin exclusive"), SQLITE_OK);
    loader()->getCommonInfo();
    EXPECT_TRUE(user->storedCommonInfoUnreadable);
    EXPECT_EQ(user->goldNum, 0);
    EXPECT_TRUE(logged("the stored rows are kept and not saved over"));
    // These land on the defaults in memory, so gold goes from 0 to 40. Once the stored rows are
    // read, the 40 is added to the stored 2,000,000,000, which gives the 2,000,000,040 checked
    // below.
    user->updateItemDetailList("gold", 40, true);  // granted while the lock is held
    user->updateItemDetailList("diamond", 6, true);
    EXPECT_TRUE(logged("common info not saved: the stored rows could not be read"));
    lock.reset();
    // Compared only after the lock is gone, because commonRows() opens a connection of its own
    // that the lock would block too.
    EXPECT_EQ(commonRows(), stored);

    user->addLoveNum(1);  // any save
    EXPECT_FALSE(user->storedCommonInfoUnreadable);
    EXPECT_FALSE(SaveGroup::isOwed());
    // The first pass checks the merged player in memory, the second the same values read from the
    // disk after the restart that ends each pass. A merge that was never saved, or was applied
    // twice, would fail the second pass.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start ? "after a restart" : "in memory");
        EXPECT_EQ(user->goldNum, 2'000'000'040);
        EXPECT_EQ(user->diamondNum, 1'234'573);
        EXPECT_EQ(user->loveNum, 25);
        EXPECT_EQ(user->maxLoveNum, 35);
        // The stamina clock is taken from the stored row, not from the defaults that were in
        // memory during the lock.
        EXPECT_EQ(user->loveTime, storedClock);
        EXPECT_EQ(user->roleName, persistence::kAwkward);
        restart();
        loader()->getCommonInfo();
    }
}

TEST_F(PersistenceFaultsTest, AForeignDatabaseFileIsKeptAndTheGameSavesAnew) {
    // 4096 bytes of "x" do not begin with SQLite's header, so the file is not a database at all,
    // unlike one that is merely locked.
    writableDir().write(SQLManager::kFileName, std::string(4096, 'x'));
    loadAll();
    // Nothing readable will ever come from this file, so saves are not held back as they are under
    // a lock; the player starts from the defaults, here 30 love.
    EXPECT_FALSE(user->storedCommonInfoUnreadable);
    EXPECT_EQ(user->loveNum, 30);
    user->goldNum = 9;
    loader()->saveCommonInfo();
    restart();
    loader()->getCommonInfo();
    EXPECT_EQ(user->goldNum, 9);
    // The foreign file is moved aside byte for byte before a new database takes its name.
    EXPECT_EQ(writableDir().read(std::string(SQLManager::kFileName) + ".damaged"), std::string(4096, 'x'));
}

TEST_F(PersistenceFaultsTest, AWritableDirectoryThatCannotBeWrittenLosesNothingAndCrashesNothing) {
    persistence::fillSample(*user);
    // A plain file takes the name that the path below needs as a directory, so neither the
    // database nor the settings file can be created under it.
    writableDir().write("blocked", "a file where the writable directory should be");
    eng::FileUtils::instance().setWritablePath(writableDir() / "blocked/inside");
    // Drops the store that was opened on the old path, so the next use opens one under the blocked
    // path.
    eng::KeyValueStore::reset();
    loadAll();
    // A database that cannot be opened may still hold a player, so it is treated like a locked one
    // and not like the foreign file above.
    EXPECT_TRUE(user->storedCommonInfoUnreadable);
    // These calls have no result to check; they must simply return, and the file in the way must
    // keep its contents.
    loader()->saveCommonInfo();
    loader()->saveLevelConfigure();
    loader()->saveItemDetail();
    saver()->SaveEnemyInfoJson();
    EXPECT_TRUE(logged("cannot open"));
    EXPECT_EQ(writableDir().read("blocked"), "a file where the writable directory should be");
}

}  // namespace
