/*
 * Checks that what the player's data is turned into, stored as and read back from stays
 * consistent, using GoogleTest on a shared persistence fixture. Most tests fill the player with
 * sample data, write it through the savers, call restart() to get a fresh player over the same
 * store, then load and compare. Other tests skip the store: they compare the JSON text from the
 * converters character by character, or hand literal documents straight to the reader. The order
 * matters throughout: expected values are taken before restart(), and loads that depend on each
 * other run in a fixed sequence.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/SaveLoadData.h"
#include "Network/RequestData.h"
#include "PersistenceFixture.h"
#include "support/NotificationRecorder.h"

namespace {

using persistence::currentBoard;
using persistence::fields;
using persistence::mapAll;
using persistence::view;

// The accessors are static so that the captureless lambdas in the case tables below can call them
// without a this pointer. They ask for the instance on each call and keep no pointer across
// restart().
class SavedDocumentsTest : public persistence::PersistenceTest {
protected:
    static LoadingSaveData* loader() { return LoadingSaveData::getInstance(); }
    static SaveLoadData* saver() { return SaveLoadData::getInstance(); }
    static RequestData* documents() { return RequestData::getInstance(); }
};

// ---- round trips ----

TEST_F(SavedDocumentsTest, EveryDocumentComesBackFromItsStoreIntoAFreshPlayer) {
    // One row per document. The test fills a player, records kept(), saves, restarts, loads, and
    // expects the same text from the fresh player. When loaded is left null, kept is used for both
    // readings.
    struct Case {
        const char* name;
        std::function<void()> save;
        std::function<void()> load;
        // What the document keeps, read from the player that saved it and from the fresh one.
        std::function<std::string(const UserData&)> kept;
        // The fresh player's view when it differs from `kept` (a layout loads into the current board).
        std::function<std::string(const UserData&)> loaded = nullptr;
    };
    // Shared by the first two cases, because level progress can come back by two routes, the
    // database and the key-value store, and both have to restore the same stars and level states.
    const auto progress = [](const UserData& u) {
        return view(
            std::tuple(u.totalStarNum, mapAll(u.cpStateList, [](const checkpointState& c) { return fields(c); })));
    };
    const Case cases[] = {
        {"common info and progress in the database", [] { loader()->saveCommonInfo(); },
         [] { loader()->getCommonInfo(); },
         [&](const UserData& u) {
             // The password is left out of this comparison on purpose of the format: the common
             // info document does not carry it, as the exact-text test below confirms.
             return view(std::tuple(u.account, u.roleName, u.loveNum, u.maxLoveNum, u.diamondNum, u.goldNum,
                                    u.headportraitIndex, u.loveTime, u.lastUpdateTime, u.addTowStep, u.addFiveLove)) +
                    progress(u);
         }},
        {"progress in the key-value store", [] { saver()->SaveCheckPointStateJson(); },
         [] { loader()->getCheckpointStateJson(); }, progress},
        {"level configurations", [] { loader()->saveLevelConfigure(); }, [] { loader()->getLevelConfigure(); },
         [](const UserData& u) {
             return view(mapAll(u.levelConItemList, [](const levelConfigureItemPtr& l) { return fields(*l); }));
         }},
        {"board layouts", [] { saver()->SaveBattleBeadInfoToJson(); }, [] {},
         [](const UserData& u) {
             return view(mapAll(u.battleBeadList, [](const battleBeadPtr& b) { return fields(*b); }));
         },
         [](const UserData& u) {
             // Layouts load one level at a time into the single current board, so each board is
             // copied out before the next load overwrites it. The vector of three boards must
             // print like the list of three stored layouts, which is why the case's load step is
             // empty and the loading happens here.
             std::vector<decltype(currentBoard(u))> boards;
             for (int level = 1; level <= 3; ++level) {
                 loader()->getBattleBeadItemJson(level);
                 boards.push_back(currentBoard(u));
             }
             return view(boards);
         }},
        {"bosses", [] { saver()->SaveEnemyInfoJson(); }, [] { loader()->getEnemyInfoJson(); },
         [](const UserData& u) { return view(mapAll(u.enemyInfoList, [](const enemyInfo& e) { return fields(e); })); }},
        {"item catalogue and inventory",
         [] {
             saver()->saveItemConfigInfoToJson();
             loader()->saveItemDetail();
         },
         [] {
             // The catalogue has to be loaded before the inventory. The store holds a bare count
             // per item id, and the inventory takes names and descriptions from itemConfigList, so
             // the reverse order would give items without them.
             loader()->getItemConfigureJson();
             loader()->getItemDetail();
         },
         [](const UserData& u) {
             return view(mapAll(u.itemConfigList, [](const ItemDetailConfigure& r) { return fields(r); })) +
                    view(mapAll(u.itemDetailList, [](const ItemDetail& i) { return fields(i); }));
         }},
        {"heroes and their levels",
         [] {
             loader()->saveLeadCharItem();
             saver()->saveleadCharLevelToJson();
         },
         [] {
             // Heroes come before their levels, since a stored level is applied to a hero already
             // in the list and an entry without a hero is dropped.
             loader()->getLeadCharItem();
             loader()->getLeadCharLevelItem();
         },
         [](const UserData& u) {
             return view(mapAll(u.leadCharList, [](const leadCharacter& h) { return fields(h); }));
         }},
        {"boss descriptions", [] { saver()->SaveEnemyDesListToJson(); }, [] { loader()->getEnemyDesListJson(); },
         [](const UserData& u) { return view(mapAll(u.enemyDesList, [](const EnemyDes& d) { return fields(d); })); }},
        {"shops",
         [] {
             // Each shop list has its own save call, while one getShopInfoJson() reads them all
             // back. A shop left out here would come back empty and fail the comparison.
             saver()->savePropShopIfToJson();
             saver()->saveDiamondShopIfToJson();
             saver()->saveGoldShopIfToJson();
             saver()->savePackageShopIfToJson();
             saver()->saveSpecialShopIfToJson();
         },
         [] { loader()->getShopInfoJson(); },
         [](const UserData& u) {
             return view(std::tuple(
                 mapAll(u.propShopList, persistence::itemRow), mapAll(u.diamondShopList, persistence::plainRow),
                 mapAll(u.goldShopList, persistence::plainRow), mapAll(u.packageShopList, persistence::packageRow),
                 mapAll(u.specialShopList, persistence::plainRow)));
         }},
        {"story dialogue", [] { saver()->SaveConversationJson(); }, [] { loader()->getConversationJson(); },
         [](const UserData& u) {
             return view(mapAll(u.converInfoList, [](const ConverInfo& c) { return fields(c); }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new player, so data left by the previous row cannot hide a load
        // that does nothing. The fixture's user pointer must be fetched again after the reset to
        // refer to the new instance.
        UserData::resetForTests();
        user = UserData::getInstance();
        persistence::fillSample(*user);
        // Rendered to a string before restart() because the player it describes is replaced there.
        // Comparing strings also lets cases with quite different field types share one loop.
        const std::string expected = c.kept(*user);
        c.save();
        restart();
        c.load();
        EXPECT_EQ(c.loaded ? c.loaded(*user) : c.kept(*user), expected);
    }
}

// Unlike the round trips above, which load one document at a time, this runs the whole start
// sequence over many stored documents, so it also catches one loader disturbing what another has
// loaded.
TEST_F(SavedDocumentsTest, AFullStartLoadsEverythingTheLastRunSaved) {
    persistence::fillSample(*user);
    loader()->saveCommonInfo();
    loader()->saveLevelConfigure();
    loader()->saveLeadCharItem();
    saver()->SaveCheckPointStateJson();
    saver()->SaveEnemyInfoJson();
    saver()->saveItemConfigInfoToJson();
    saver()->SaveEnemyDesListToJson();
    saver()->SaveConversationJson();
    saver()->savePropShopIfToJson();
    loader()->saveItemDetail();
    // The second hero and the third level are kept as document text. Converting them again after
    // the load compares everything those documents contain, including members that a
    // field-by-field check could overlook.
    const std::string saved = documents()->ConvertLeadCharItemToJson(1) +
                              documents()->ConvertLevelConfigureToJson(user->levelConItemList[2].get());
    restart();
    loadAll();
    loadAll();  // the loading screen may run its sequence twice
    persistence::expectSampleLoaded(*user);
    EXPECT_EQ(documents()->ConvertLeadCharItemToJson(1) +
                  documents()->ConvertLevelConfigureToJson(user->levelConItemList[2].get()),
              saved);
}

// With an empty store each loader must leave the player as constructed: empty lists, 30 of 30 for
// loveNum and maxLoveNum, no gold, and no claim that stored common info was unreadable.
TEST_F(SavedDocumentsTest, AFirstStartWithNothingStoredKeepsTheDefaults) {
    loadAll();
    // Layouts are requested per level, so they are asked for separately from loadAll(). These two
    // requests account for the two log lines expected at the end.
    for (int level : {1, 2}) loader()->getBattleBeadItemJson(level);
    EXPECT_TRUE(user->cpStateList.empty());
    EXPECT_TRUE(user->levelConItemList.empty());
    EXPECT_TRUE(user->enemyInfoList.empty());
    EXPECT_TRUE(user->itemConfigList.empty());
    EXPECT_TRUE(user->itemDetailList.empty());
    EXPECT_TRUE(user->leadCharList.empty());
    EXPECT_TRUE(user->propShopList.empty());
    EXPECT_TRUE(user->packageShopList.empty());
    EXPECT_TRUE(user->converInfoList.empty());
    EXPECT_EQ(user->loveNum, 30);
    EXPECT_EQ(user->maxLoveNum, 30);
    EXPECT_EQ(user->goldNum, 0);
    EXPECT_EQ(user->roleName, "0000000000000000");
    EXPECT_TRUE(user->isNotification);
    EXPECT_FALSE(user->storedCommonInfoUnreadable);
    // The whole log is compared, not searched, so any extra line written during a first start
    // fails the test. A store that is merely empty must not be reported as an error by the other
    // loaders.
    EXPECT_EQ(log().lines(), (std::vector<std::string>{"level 1: no layout stored (0 layouts); the board is left empty",
                                                        "level 2: no layout stored (0 layouts); the board is left empty"}));
}

// ---- exact texts ----

TEST_F(SavedDocumentsTest, DocumentsCarryTheirMembersInOrderWithTheirTypes) {
    persistence::fillSample(*user);
    // One level is enough to pin the format and keeps the expected text readable. The star total
    // is set to 3 to agree with that single level's starNum.
    user->cpStateList.resize(1);
    user->totalStarNum = 3;
    user->roleName = "nick";
    // Seven digits show that the amount is written out in full, as 1234567, with no rounding and
    // no exponent.
    user->goldNum = 1'234'567;
    user->curLevel = 4;
    // Set only so that the check at the end of the test has something to find if the password ever
    // reached the common info document.
    user->password = "secret";

    StoreValue row;
    row.goodName = "package";
    row.goodsID = "1";
    row.cost_CNY = 6.0f;
    // A float whose exact value is not 0.1. The document must show 0.1, not the longer digits that
    // appear when the float is widened to a double.
    row.gold = 0.1f;
    row.name = "Gift";
    user->packageShopList = {row};

    levelConfigureItem level;
    level.level = "7";
    level.step = "20";
    level.open = "1";
    level.ScoreTable = {100, 200, 12'345'678};
    // Only the condition and its number reach the document. The progress count and the met flag
    // are state of a running level, so they are absent from the expected text, as is the flag of
    // the purchase entry below.
    level.ConditionTable = {{"50", "1", 0, false}};
    level.PurchaseTable = {{"item_13", "300", true}};
    level.TypeTable = {"0"};

    // These two converters put their text into members of the player and do not return it, so they
    // must run before the table below copies commonInfoJson and checkPointJson.
    documents()->ConvertCommonInfoToJson();
    documents()->ConvertCheckpointStateListToJson();
    // The sample's loveTime lies 40 below kStartTime. Note the types in the expected text:
    // loveTime is a quoted string, while updateTime is a plain number. Changing either would alter
    // the stored format.
    const int64_t loveTime = kStartTime - 40;
    const struct {
        const char* name;
        std::string text, expected;
    } cases[] = {
        {"level progress", user->checkPointJson,
         R"({"info":{"object":"CheckPoint","TotalStar":3,"CheckpointArray":[{"level":1,"state":4,"starNum":3,)"
         R"("score":9876543,"step":21,"time":60,"isfirst":true}]}})"},
        {"common info", user->commonInfoJson,
         R"({"info":{"account":"player@example","roleName":"nick","love":25,"maxLove":35,"diamond":1234567,)"
         R"("gold":1234567,"headportraitIndex":2,"loveTime":")" +
             std::to_string(loveTime) +
             R"(","updateTime":1700000000,"addTowStep":1,"addFiveLove":true,"totalStar":3,"curLevel":4,)"
             R"("object":"CommonInfo1"}})"},
        {"level configuration", documents()->ConvertLevelConfigureToJson(&level),
         R"({"info":{"level":"7","step":"20","recommand":"","open":"1","enemyId":"","diamondNum":"","goldNum":"",)"
         R"("picture":"","autoBossAni":0,"ScoreTable":[{"score":100},{"score":200},{"score":12345678}],)"
         R"("ConditionTable":[{"condition":"50","conditionNum":"1"}],)"
         R"("PurchaseTable":[{"Purchase":"item_13","PurchaseCost":"300"}],"TypeTable":[{"Type":"0"}],)"
         R"("object":"levelConfigure1"}})"},
        {"package row", documents()->convertpackageShopId(0),
         R"({"info":{"PackageShopId":{"goodName":"package","goodsID":"1","forever_linit_cnt":0,"tag":-1,)"
         R"("icon":"","cost_diamond":0,"cost_CNY":6,"shopid":"","gold":0.1,"name":"Gift","desc":"",)"
         R"("purchase_num":0,"origin_cost":0,"dict":[]},"object":"PackageShopId"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
    // The exact comparison above already implies this. The separate check states the rule by
    // itself, so it still holds if someone later updates the expected text.
    EXPECT_EQ(user->commonInfoJson.find("secret"), std::string::npos);
}

TEST_F(SavedDocumentsTest, AnEmptyLayoutIsFourTablesOfEightyOneCells) {
    // A default layout has -1 in every cell. Index 0 yields the name battleBeadUnit1, because
    // documents are named from 1 while the list counts from 0.
    user->battleBeadList = {std::make_shared<battleBead>()};
    std::string cells;
    std::string pairs;
    // The comma goes before every cell except the first, so two cells would give "-1,-1" and
    // "[-1,-1],[-1,-1]". MidTable holds a pair per cell, which is why it needs its own string.
    for (int i = 0; i < kBoardCells; ++i) {
        cells += i ? ",-1" : "-1";
        pairs += i ? ",[-1,-1]" : "[-1,-1]";
    }
    EXPECT_EQ(documents()->ConvertbattleBeamUnitToJson(0),
              R"({"info":{"battleBeadUnit1":{"DownTable":[)" + cells + R"(],"TableTable":[)" + cells +
                  R"(],"UpTable":[)" + cells + R"(],"MidTable":[)" + pairs + R"(]},"object":"battleBeadUnit1"}})");
}

TEST_F(SavedDocumentsTest, TheStoryDialogueIsNamedByLevelAndLine) {
    UserData::ConverInfo talk;
    talk.id = 5;
    // Each line is stored under its first number, and its value is an array of the other two
    // numbers as strings followed by the text. So {2, 1, 12, "Bye"} becomes "2":["1","12","Bye"],
    // under the key "5" from talk.id. The quotes in the first line check escaping.
    talk.lines = {{1, 0, 3, "Hi \"you\""}, {2, 1, 12, "Bye"}};
    user->converInfoList = {talk};
    documents()->ConvertConverInfoToJson();
    EXPECT_EQ(user->conversationJson,
              R"({"info":{"5":{"1":["0","3","Hi \"you\""],"2":["1","12","Bye"]},"object":"conversation_config"}})");
}

TEST_F(SavedDocumentsTest, NumbersKeepEveryDigitAndWholeValuesHaveNoPoint) {
    // Covers whole values, short fractions, a negative price, a value small enough for an
    // exponent, and 16777216, which is 2 to the power 24, where a float stops holding every whole
    // number.
    const struct {
        float price;
        const char* text;
    } prices[] = {{6.0f, "6"},      {0.1f, "0.1"},           {0.5f, "0.5"},
                  {648.0f, "648"},  {1234567.0f, "1234567"}, {16777216.0f, "16777216"},
                  {1e-7f, "1e-07"}, {-2.5f, "-2.5"}};
    for (const auto& p : prices) {
        SCOPED_TRACE(p.text);
        user->goldShopList = {persistence::sampleShopRow("gold", 1)};
        user->goldShopList[0].cost_CNY = p.price;
        const std::string text = documents()->convertGoldShopId();
        // The key in front and the comma behind make the match cover the entire number. Without
        // the comma, "0.1" would also be found in 0.100000001, and "6" in 6.0.
        EXPECT_NE(text.find(std::string("\"cost_CNY\":") + p.text + ","), std::string::npos) << text;
        restart();
        // The restart drops the row that produced the text, so the row found afterwards must come
        // from parsing. The price is then compared exactly, with no tolerance: the shortest text
        // must still give back the same float.
        LoadingSaveData::getInstance()->PareJson(text);
        ASSERT_EQ(user->goldShopList.size(), 1u);
        EXPECT_EQ(user->goldShopList[0].cost_CNY, p.price);
    }
}

// ---- what the writers build, or not ----

TEST_F(SavedDocumentsTest, WritersBuildNothingOutsideTheirLists) {
    // A new player has no progress and no dialogue, so neither converter has anything to build and
    // both members stay empty.
    documents()->ConvertCheckpointStateListToJson();
    documents()->ConvertConverInfoToJson();
    EXPECT_EQ(user->checkPointJson, "");
    EXPECT_EQ(user->conversationJson, "");
    // Repeating the calls over existing text shows that an empty list makes these converters
    // return without touching the member, not clear it.
    user->checkPointJson = "kept";
    user->conversationJson = "kept too";
    documents()->ConvertCheckpointStateListToJson();
    documents()->ConvertConverInfoToJson();
    EXPECT_EQ(user->checkPointJson, "kept");
    EXPECT_EQ(user->conversationJson, "kept too");

    persistence::fillSample(*user);
    const std::function<std::string(int)> byIndex[] = {
        [](int n) { return documents()->ConvertEnemyConfigUintToJson(n); },
        [](int n) { return documents()->ConvertItemConfigUnitToJson(n); },
        [](int n) { return documents()->ConvertbattleBeamUnitToJson(n); },
        [](int n) { return documents()->ConvertLeadCharItemToJson(n); },
        [](int n) { return documents()->convertpackageShopId(n); },
        [](int n) { return documents()->convertSpecialShopId(n); },
    };
    // Sizes of the sample lists, in the same order as byIndex: the special shop holds one row and
    // the others three. Adding a converter above requires its size at the same position here.
    const int sizes[] = {3, 3, 3, 3, 3, 1};
    for (size_t i = 0; i < std::size(byIndex); ++i) {
        SCOPED_TRACE(i);
        // Checks both edges of the range. For a list of three, index 2 gives text, while index 3
        // and index -1 give an empty string without reading outside the list.
        EXPECT_NE(byIndex[i](sizes[i] - 1), "");
        EXPECT_EQ(byIndex[i](sizes[i]), "");
        EXPECT_EQ(byIndex[i](-1), "");
    }
    user->propShopList.clear();
    user->diamondShopList.clear();
    user->goldShopList.clear();
    // An empty shop produces no document at all, whereas the hero levels and boss descriptions
    // below still produce one with an empty array. Callers therefore cannot treat all the
    // converters alike when a list is empty.
    EXPECT_EQ(documents()->convertItemShopId(), "");
    EXPECT_EQ(documents()->convertDiamondShopId(), "");
    EXPECT_EQ(documents()->convertGoldShopId(), "");
    user->leadCharList.clear();
    user->enemyDesList.clear();
    EXPECT_EQ(documents()->ConvertLeadCharLevelToJson(7),
              R"({"info":{"leadCharInfoLevel":[],"object":"leadCharInfoLevel"}})");
    EXPECT_EQ(documents()->ConvertEnemyDesListToJson(), R"({"info":{"EnemyDesList":[],"object":"EnemyDesList"}})");
}

TEST_F(SavedDocumentsTest, TheLoseReportListsTheUnmetGoalsAndTheBoss) {
    EXPECT_EQ(documents()->ConvertLoseConditionToJson(), "");  // no level in hand

    // The player shares this object through curLevelConfig, so replacing ConditionTable in the
    // loop changes what the report sees without assigning the level again.
    auto level = std::make_shared<levelConfigureItem>();
    level->enemyId = "4";
    level->enemyHpRatio = 0.25f;
    user->curLevelConfig = level;
    const struct {
        const char* name;
        // Each goal reads as condition, required number, progress and met flag. {"3", "10", 3,
        // false} is reported as "3/10", and a met goal such as {"21", "5", 9, true} is left out.
        // An unmet "50" goal never appears in info1; it adds the boss id and enemyHpRatio instead.
        std::vector<ConditionItem> goals;
        const char* expected;
    } cases[] = {
        {"goals met, boss alive",
         {{"1", "30", 30, true}, {"50", "1", 0, false}},
         R"({"info":{"complete":0.25,"enemyId":"4","info1":[]}})"},
        {"no boss goal",
         {{"3", "10", 3, false}, {"21", "5", 9, true}, {"40", "12", 0, false}},
         R"({"info":{"info1":[{"complete":"3/10","condition":"3"},{"complete":"0/12","condition":"40"}]}})"},
        {"boss after an unmet goal",
         {{"2", "7", 1, false}, {"50", "1", 0, false}},
         R"({"info":{"complete":0.25,"enemyId":"4","info1":[{"complete":"1/7","condition":"2"}]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        level->ConditionTable = c.goals;
        EXPECT_EQ(documents()->ConvertLoseConditionToJson(), c.expected);
    }
}

TEST_F(SavedDocumentsTest, TheScoreUploadCoversTheOpenLevelsThatHaveProgress) {
    persistence::fillSample(*user);
    user->headportraitIndex = 1;
    // With no level open the upload is still a complete document, with an empty levelScore array
    // and the head index.
    user->openLevel = 0;
    EXPECT_EQ(documents()->ConvertCheckListScoreToJson(), R"({"info":{"levelScore":[],"headIndex":1}})");
    user->openLevel = 2;
    EXPECT_EQ(documents()->ConvertCheckListScoreToJson(),
              R"({"info":{"levelScore":[{"level":1,"score":9876543,"star":3,"state":4},)"
              R"({"level":2,"score":19753086,"star":3,"state":4}],"headIndex":1}})");
    user->openLevel = 50;  // beyond the progress list
    // The closing bracket after level 3 is part of the searched text, so it proves that the list
    // ends there. An openLevel of 50 is cut down to the three levels with progress.
    EXPECT_NE(documents()->ConvertCheckListScoreToJson().find(R"({"level":3,"score":0,"star":0,"state":2}])"),
              std::string::npos);
}

// ---- key-value numbering ----

TEST_F(SavedDocumentsTest, NumberedListsCountFromOneOrFromZeroWithTheirCount) {
    persistence::fillSample(*user);
    saver()->SaveEnemyInfoJson();
    EXPECT_EQ(store().getInt("EnemyNum"), 3);
    EXPECT_FALSE(store().has("EnemyConfig0"));
    // Key number i holds list entry i - 1: EnemyConfig1 is entry 0 and EnemyConfig3 is entry 2.
    // The checks for 0 and 4 confirm that no key is written on either side of that range.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(store().getString("EnemyConfig" + std::to_string(i)),
                  documents()->ConvertEnemyConfigUintToJson(i - 1));
    EXPECT_FALSE(store().has("EnemyConfig4"));

    saver()->saveItemConfigInfoToJson();
    EXPECT_EQ(store().getInt("ItemConfigureNum"), 3);
    EXPECT_FALSE(store().has("ItemConfig0"));
    EXPECT_TRUE(store().has("ItemConfig3"));
    EXPECT_TRUE(store().has("diamond"));
    // Saving the catalogue also creates these two keys with empty text. The "absent" default would
    // be returned for a missing key, so getting an empty string shows that the key exists.
    EXPECT_EQ(store().getString("diamond", "absent"), "");
    EXPECT_EQ(store().getString("gold", "absent"), "");

    saver()->SaveBattleBeadInfoToJson();
    EXPECT_EQ(store().getInt("battleBeadNum"), 3);
    EXPECT_FALSE(store().has("battleBead0"));
    EXPECT_TRUE(store().has("battleBead3"));

    // Package rows count from 0, unlike the lists above, so two rows use packageShopId0 and
    // packageShopId1. The list is cut before its first save, which is why nothing is expected
    // under packageShopId2.
    user->packageShopList.resize(2);
    saver()->savePackageShopIfToJson();
    EXPECT_EQ(store().getInt("packageShopNum"), 2);
    EXPECT_EQ(store().getString("packageShopId0"), documents()->convertpackageShopId(0));
    EXPECT_EQ(store().getString("packageShopId1"), documents()->convertpackageShopId(1));
    EXPECT_FALSE(store().has("packageShopId2"));
}

TEST_F(SavedDocumentsTest, AShrunkOfferListLeavesNoRowBehindItsCount) {
    persistence::fillSample(*user);
    saver()->savePackageShopIfToJson();
    saver()->saveSpecialShopIfToJson();
    user->packageShopList.pop_back();
    user->specialShopList.clear();
    // The lists are shortened before these calls, and the stored counts must then match the new
    // sizes, 2 and 0. Rows inside the count keep their text, while the row past it is blanked.
    saver()->clearpackageShopIfToJson();
    saver()->clearSpecialShopIfToJson();
    EXPECT_EQ(store().getInt("packageShopNum"), 2);
    EXPECT_NE(store().getString("packageShopId1"), "");
    EXPECT_EQ(store().getString("packageShopId2", "absent"), "");
    // The default of -1 separates a stored count of 0 from a count that was never written.
    EXPECT_EQ(store().getInt("specialShopNum", -1), 0);
    EXPECT_EQ(store().getString("specialShopId0", "absent"), "");
    restart();
    LoadingSaveData::getInstance()->getShopInfoJson();
    EXPECT_EQ(user->packageShopList.size(), 2u);
    EXPECT_TRUE(user->specialShopList.empty());
}

TEST_F(SavedDocumentsTest, AnEmptyBossDescriptionListIsStoredAndLoadsEmpty) {
    persistence::fillSample(*user);
    saver()->SaveEnemyDesListToJson();
    user->enemyDesList.clear();
    // The second save must overwrite the filled document. If an empty list were skipped on saving,
    // the old descriptions would come back at the next start.
    saver()->SaveEnemyDesListToJson();
    EXPECT_EQ(store().getString("EnemyDes"), R"({"info":{"EnemyDesList":[],"object":"EnemyDesList"}})");
    restart();
    // A leftover entry shows that loading an empty array really clears the list. The item shop
    // behaves differently: its empty array leaves the list as it was, as a reader case further
    // down shows.
    user->enemyDesList = {{9, "stale"}};
    LoadingSaveData::getInstance()->getEnemyDesListJson();
    EXPECT_TRUE(user->enemyDesList.empty());
}

TEST_F(SavedDocumentsTest, HeroSaveWithFewerHeroesLeavesTheLaterKeysAlone) {
    // The save writes LeadChar1 and LeadChar2 for the two heroes and does not blank higher
    // numbers, in contrast to the offer lists, whose surplus rows are emptied.
    store().setString("LeadChar3", "hero three of an older configuration");
    persistence::fillSample(*user);
    user->leadCharList.resize(2);
    loader()->saveLeadCharItem();
    EXPECT_EQ(store().getString("LeadChar1"), documents()->ConvertLeadCharItemToJson(0));
    EXPECT_EQ(store().getString("LeadChar2"), documents()->ConvertLeadCharItemToJson(1));
    EXPECT_EQ(store().getString("LeadChar3"), "hero three of an older configuration");
}

// ---- loaders ----

// A level past the stored layouts (a configuration installed in part) never plays on the
// tables of the level loaded before it.
TEST_F(SavedDocumentsTest, ALevelWithoutAStoredLayoutGetsAnEmptyBoard) {
    for (int n = 1; n <= 125; ++n) user->battleBeadList.push_back(persistence::sampleLayout(n));
    SaveLoadData::getInstance()->SaveBattleBeadInfoToJson();
    // Level 125 is the last stored layout and sits at index 124, since levels count from 1.
    const auto stored125 = fields(*user->battleBeadList[124]);
    restart();
    testsupport::NotificationRecorder posts({Notify::cmd_inittablearray});
    // One past the end, then zero and a negative level, so both bounds of the lookup are tried.
    for (int outside : {126, 0, -1}) {
        SCOPED_TRACE(outside);
        posts.clear();
        // Loading a real layout first puts known tables on the board in every round. If the next
        // call simply returned early, those tables would remain and the comparison with an empty
        // battleBead would fail.
        loader()->getBattleBeadItemJson(125);
        EXPECT_EQ(currentBoard(*user), stored125);
        loader()->getBattleBeadItemJson(outside);
        EXPECT_EQ(currentBoard(*user), fields(battleBead{}));
        // One post for each of the two loads. The empty board has to be announced as well, or
        // listeners would go on showing the previous level.
        EXPECT_EQ(posts.count(Notify::cmd_inittablearray), 2u);
        EXPECT_TRUE(logged("level " + std::to_string(outside) + ": no layout stored (125 layouts)"));
    }
}

TEST_F(SavedDocumentsTest, LoadingTwiceLeavesWhatLoadingOnceDoes) {
    persistence::fillSample(*user);
    loader()->saveLevelConfigure();
    saver()->SaveEnemyInfoJson();
    saver()->saveItemConfigInfoToJson();
    loader()->saveItemDetail();
    restart();
    // The order of the entries matters, because the catalogue is loaded before the inventory that
    // takes its names from it. The lambdas look up the player themselves, as they capture nothing.
    const std::function<std::string()> loads[] = {
        [] {
            loader()->getEnemyInfoJson();
            return view(mapAll(UserData::getInstance()->enemyInfoList, [](const enemyInfo& e) { return fields(e); }));
        },
        [] {
            loader()->getItemConfigureJson();
            return view(mapAll(UserData::getInstance()->itemConfigList,
                               [](const ItemDetailConfigure& r) { return fields(r); }));
        },
        [] {
            loader()->getItemDetail();
            return view(mapAll(UserData::getInstance()->itemDetailList, [](const ItemDetail& i) { return fields(i); }));
        },
        [] {
            loader()->getLevelConfigure();
            return view(mapAll(UserData::getInstance()->levelConItemList,
                               [](const levelConfigureItemPtr& l) { return fields(*l); }));
        },
    };
    for (size_t i = 0; i < std::size(loads); ++i) {
        SCOPED_TRACE(i);
        const std::string once = loads[i]();
        // A loader that appended without clearing its list would give twice the entries on the
        // second call, so the two texts would differ.
        EXPECT_EQ(loads[i](), once);
    }
}

TEST_F(SavedDocumentsTest, TheInventoryIsRebuiltFromTheCountsWithCatalogueNames) {
    user->itemConfigList = {{"item_3", "Hammer", "Breaks one piece", "item_3.png"}};
    // Counts are stored as text under the item id itself. Only positive counts become inventory
    // entries: item_3 with 5 is kept, while item_9 with 0 and item_12 with -2 are left out.
    store().setString("item_3", "5");
    store().setString("item_9", "0");
    store().setString("item_12", "-2");
    loader()->getItemDetail();
    ASSERT_EQ(user->itemDetailList.size(), 1u);
    const ItemDetail& item = user->itemDetailList[0];
    EXPECT_EQ(fields(item),
              std::tuple(std::string("item_3"), 5, std::string("Hammer"), std::string("Breaks one piece")));
    // The icon path is the item id, not the file name "item_3.png" that the catalogue entry holds.
    EXPECT_EQ(item.iconPath, "item_3");
}

TEST_F(SavedDocumentsTest, DocumentReadersTakeWhatEachKindHolds) {
    const struct {
        const char* name;
        const char* text;
        std::function<void()> check;
    } cases[] = {
        {"progress without its array empties the list and keeps the stars",
         R"({"info":{"object":"CheckPoint","TotalStar":12}})",
         [] {
             EXPECT_TRUE(UserData::getInstance()->cpStateList.empty());
             // The star total is read even though CheckpointArray is missing, so a missing array
             // does not reject the rest of the document.
             EXPECT_EQ(UserData::getInstance()->totalStarNum, 12);
         }},
        {"an empty item shop leaves the list", R"({"info":{"ItemShopId":[],"object":"ItemShopId"}})",
         [] { EXPECT_EQ(UserData::getInstance()->propShopList.size(), 1u); }},
        {"an offer's \"item\" content is gold",
         R"({"info":{"PackageShopId":{"goodName":"package","dict":[{"itemId1":"item","m_Num":500},)"
         R"({"itemId1":"item_4","m_Num":1}]},"object":"PackageShopId"}})",
         [] {
             // In an offer's contents the id "item" is turned into "gold" with its amount of 500
             // kept, while a real id such as item_4 passes through unchanged.
             const StoreValue& row = UserData::getInstance()->packageShopList.back();
             EXPECT_EQ(persistence::contents(row),
                       (std::vector{std::tuple(std::string("gold"), 500), std::tuple(std::string("item_4"), 1)}));
         }},
        {"a kind nothing knows is ignored", R"({"info":{"object":"Nothing","TotalStar":99}})",
         [] { EXPECT_EQ(UserData::getInstance()->totalStarNum, 0); }},
        {"an error code is logged and the document still read",
         R"({"error_code":3,"info":{"object":"CheckPoint","TotalStar":4}})",
         [] { EXPECT_EQ(UserData::getInstance()->totalStarNum, 4); }},
        {"an error message stops the read", R"({"error_msg":"no","info":{"object":"CheckPoint","TotalStar":5}})",
         [] { EXPECT_EQ(UserData::getInstance()->totalStarNum, 0); }},
        {"hero levels beyond the heroes have no hero",
         R"({"info":{"leadCharInfoLevel":[{"curLevel":4,"name":"A"},{"curLevel":6,"name":"B"}],)"
         R"("object":"leadCharInfoLevel"}})",
         [] {
             // The seeded player has one hero and the document has two levels. The first goes to
             // that hero, and the second is dropped without creating a hero for it.
             const auto& heroes = UserData::getInstance()->leadCharList;
             ASSERT_EQ(heroes.size(), 1u);
             EXPECT_EQ(heroes[0].curInfo.curLevel, 4);
             EXPECT_EQ(heroes[0].curInfo.name, "A");
         }},
        {"the old level list",
         R"({"info":{"levelConfigure":[{"level":"1","step":"15","diamondNum":"9","ScoreTable":[{"score":5},{}],)"
         R"("PassTable":[{"pCondition":"2","pConditionNum":"8"}],"PurchaseTable":[{"purchas":"item_13"}]}],)"
         R"("object":"levelConfigure"}})",
         [] {
             // The older layout uses other keys: PassTable fills ConditionTable, and purchas fills
             // the purchase id. A score entry without a value counts as 0, a missing cost stays
             // empty, and diamondNum is not taken over although the document has "9".
             const auto& levels = UserData::getInstance()->levelConItemList;
             ASSERT_EQ(levels.size(), 1u);
             EXPECT_EQ(levels[0]->step, "15");
             EXPECT_EQ(levels[0]->diamondNum, "");
             EXPECT_EQ(levels[0]->ScoreTable, (std::vector<int>{5, 0}));
             EXPECT_EQ(fields(levels[0]->ConditionTable.at(0)), std::tuple(std::string("2"), std::string("8")));
             EXPECT_EQ(fields(levels[0]->PurchaseTable.at(0)), std::tuple(std::string("item_13"), std::string()));
         }},
        {"the old boss list",
         R"({"info":{"EnemyInfoArray":[{"HP":900,"Name":"Old","picStr":"b","SkillId":"17"}],"object":"EnemyInfo"}})",
         [] {
             // Members that the old document lacks must keep their defaults, here the 0 after the
             // HP and the empty last member.
             EXPECT_EQ(
                 view(mapAll(UserData::getInstance()->enemyInfoList, [](const enemyInfo& e) { return fields(e); })),
                 view(std::vector{fields(enemyInfo{900, 0, "Old", "b", "17", {}})}));
         }},
        {"the old catalogue",
         R"({"info":{"ItemConfigure":[{"itemId":"item_1","itemName":"Heart","itemDesc":"d"}],)"
         R"("object":"itemConfigure"}})",
         [] {
             EXPECT_EQ(fields(UserData::getInstance()->itemConfigList.at(0)),
                       fields(ItemDetailConfigure{"item_1", "Heart", "d", ""}));
         }},
        {"the old inventory",
         R"({"info":{"ItemDetail":[{"itemName":"item_2","iconPath":"i.png","Num":4,"IsUsed":1}],)"
         R"("object":"itemDetail"}})",
         [] {
             // Here the id comes from the itemName key, and the icon path is taken as written,
             // unlike the inventory rebuilt from counts, which uses the id for both.
             const ItemDetail& item = UserData::getInstance()->itemDetailList.at(0);
             EXPECT_EQ(std::tuple(item.itemId, item.iconPath, item.m_Num, item.IsUsed),
                       std::tuple(std::string("item_2"), std::string("i.png"), 4, 1));
         }},
        {"the old hero list",
         R"({"info":{"leadCharInfo":[{"lcInfoTable":[{"leadType":1,"level":2,"AttackPow":30,"levelRestriciton":4,)"
         R"("fractionAdd":1.5,"goldAdd":2,"ConsumeGold":500,"skillId":3,"skillDes":"Strikes",)"
         R"("skillTable":[{"skillValue":8}]}]}],"object":"leadCharInfo"}})",
         [] {
             // The player already has one seeded hero, so a size of 1 shows that the old list
             // replaces the heroes and does not add to them. The key levelRestriciton must keep
             // this spelling to match stored documents.
             const auto& heroes = UserData::getInstance()->leadCharList;
             ASSERT_EQ(heroes.size(), 1u);
             const leadCharacterInfo& row = heroes[0].lcInfoTable.at(0);
             EXPECT_EQ(fields(row), std::tuple(1, 2, 30, 4, 1.5, 2.0, 500, 3, std::vector<int>{8}));
             EXPECT_EQ(row.skillDes, "Strikes");
             EXPECT_EQ(heroes[0].curInfo.curLevel, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // One shop row and one hero are seeded for every case, so that "leaves the list",
        // "replaces the list" and "no hero for this level" can be told apart from a list that was
        // empty all along.
        user->propShopList = {StoreValue{}};
        user->leadCharList.resize(1);
        LoadingSaveData::getInstance()->PareJson(c.text);
        c.check();
    }
    // Checked after the loop, so the lines logged during earlier rounds have to outlast the
    // restarts that follow them.
    EXPECT_TRUE(logged("error_code :  3"));
    EXPECT_TRUE(logged("unknown kind \"Nothing\""));
}

TEST_F(SavedDocumentsTest, TheLoginUserInfoSetsTheAccountAndKeepsTheUidOnTheDevice) {
    user->account = "old";
    user->password = "old";
    user->roleName = "old";
    user->goldNum = 77;
    rapidjson::Document reply;
    // The reply includes gold to show that it is ignored: goldNum stays 77. The account, role
    // name, uid and update time are taken over, and the old password is cleared because the reply
    // has none.
    reply.Parse(R"({"account":"acc","uid":"u-42","roleName":"Nick","updateTime":1234,"gold":5})");
    EXPECT_TRUE(loader()->PareCommonInfoJson(reply));
    EXPECT_EQ(std::tuple(user->account, user->password, user->roleName, user->uid, user->lastUpdateTime, user->goldNum),
              std::tuple(std::string("acc"), std::string(), std::string("Nick"), std::string("u-42"), 1234, 77));
    restart();
    // The uid is written to the store under the key "uuid" while the reply is parsed. No save is
    // called here, yet it is still there after the restart.
    EXPECT_EQ(store().getString("uuid"), "u-42");

    rapidjson::Document notObject;
    // A JSON array has no members to look up, so the reader must return false before it changes
    // anything on the player.
    notObject.Parse("[1,2]");
    user->account = "kept";
    EXPECT_FALSE(loader()->PareCommonInfoJson(notObject));
    EXPECT_EQ(user->account, "kept");
}

// ---- hooks ----

TEST_F(SavedDocumentsTest, TheInstalledHooksSaveThePlayerAndLeaveTheSoundAlone) {
    int sounds = 0;
    // Starts from empty hooks so that only the sound set here and those from installHooks() are in
    // place. The sound is set first, because the point is that installing must not replace it.
    UserData::hooks() = {};
    UserData::hooks().playSound = [&](const std::string&) { ++sounds; };
    LoadingSaveData::installHooks();
    ASSERT_TRUE(UserData::hooks().playSound);
    user->loveNum = 10;
    // No save is called in this test. The 13 found after the restart, 10 plus 3, and the two
    // pieces of item_4 can only have reached the store through the installed hooks.
    user->addLoveNum(3);
    user->updateItemDetailList("item_4", 2, true);
    EXPECT_EQ(sounds, 1);
    restart();
    loader()->getCommonInfo();
    loader()->getItemDetail();
    EXPECT_EQ(user->loveNum, 13);
    ASSERT_EQ(user->itemDetailList.size(), 1u);
    EXPECT_EQ(user->itemDetailList[0].m_Num, 2);
}

}  // namespace
