/*
 * Exercises the login exchange from both ends: the form the game sends, and what a reply leaves in
 * memory and in the saved state. Composed replies go through install(), after which the tests
 * compare user() with store(), and some call restart() to see what a new start reads back.
 * sentLogin() covers the other direction by answering one login in process and returning the JSON
 * it carried. The two are linked, because the version a login sends depends on what earlier
 * replies installed, so tests that look at a sent version must install a configuration first. One
 * test runs against a real local server instead, to cover the whole path over HTTP.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Data/SaveLoadData.h"
#include "support/NetworkTest.h"
#include "server/SignedForm.h"
#include "support/LogCapture.h"

namespace {

using nettest::demoConfigs;
using nettest::kDemoVersion;
using nettest::kSalt;
using nettest::localServer;
using nettest::loginReply;
using nettest::NetworkTest;
using nettest::RequestLog;
using nettest::savedForm;
using Reply = eng::InProcessTransport::Reply;

// The least configuration that holds a version: one level.
constexpr const char* kOneLevel = R"({"conquer_term_config":{"1":{}}})";

class LoginSyncTest : public NetworkTest {
protected:
    // The login request as the server receives it.
    rapidjson::Document sentLogin() {
        // Answers one login with a reply that has no "update_configs", so asking what would be
        // sent brings in no new sections. The result is a null document when the login could not
        // be read, which is why callers check IsObject() before they look up a member.
        RequestLog seen;
        answerInProcess([&](const eng::HttpRequest& request) {
            seen.add(request);
            return Reply{200, loginReply(""), ""};
        });
        requests()->send_UpdateInfo();
        handedOver();
        rapidjson::Document json;
        const std::vector<RequestLog::Seen> sent = seen.seen();
        // ASSERT_* macros only work in functions that return void, so the failure is added by hand
        // and the null document returned.
        if (sent.size() != 1) {
            ADD_FAILURE() << sent.size() << " requests sent";
            return json;
        }
        EXPECT_TRUE(sent[0].url.ends_with("/api/login/login")) << sent[0].url;
        const std::optional<SignedForm> form = SignedForm::parse(sent[0].body);
        // The signature is checked apart from the data: a form with a wrong signature fails here,
        // but its JSON is still parsed so that the caller's checks can report too.
        EXPECT_TRUE(form && form->signedWith(kSalt));
        if (form && form->data) json.Parse(*form->data);
        return json;
    }
};

TEST_F(LoginSyncTest, LoginCarriesTheEnvelopeTheVersionAndThePlatform) {
    // The level in this configuration matters: with no stored level row the login would send 0 and
    // not 9.
    install(loginReply(kOneLevel, 9));
    user()->uid = "987654321";
    const rapidjson::Document json = sentLogin();
    ASSERT_TRUE(json.IsObject());
    std::vector<std::string> names;
    for (const auto& member : json.GetObject()) names.emplace_back(member.name.GetString());
    // Comparing the whole list fixes the order of the members as well as their names, and fails on
    // an extra one.
    EXPECT_EQ(names, (std::vector<std::string>{"uid", "timestamp", "last_update_time", "platform"}));
    EXPECT_STREQ(json["uid"].GetString(), "987654321");
    // The timestamp travels as text and the version as a number; the types are part of what is
    // checked.
    EXPECT_EQ(json["timestamp"].GetString(), std::to_string(kStartTime));
    ASSERT_TRUE(json["last_update_time"].IsInt());
    EXPECT_EQ(json["last_update_time"].GetInt(), 9);
    EXPECT_STREQ(json["platform"].GetString(), "IOS");
    EXPECT_EQ(user()->lastUpdateTime, 9);
    EXPECT_EQ(requests()->getcurrentIF(), IF_UpdateInfo);
}

TEST_F(LoginSyncTest, OnlyTheReplyToTheLatestLoginIsInstalled) {
    // Two logins as no one: the server makes two players. The first answer comes while the
    // second login is still out.
    std::atomic<int> logins{0};
    // Answers come three steps after their request. The first login goes out at step 0 and is
    // answered at step 3; the second goes out at step 1 and is answered at step 4. The checks
    // after step(2) therefore run at step 3, with only the first answer in.
    answerInProcess(
        [&](const eng::HttpRequest&) {
            // The player is chosen by the order in which requests reach the handler, so the uid
            // found later tells which of the two replies was installed.
            return Reply{200, loginReply("{}", 7, ++logins == 1 ? "111111111" : "222222222"), ""};
        },
        3);
    requests()->send_UpdateInfo();
    handedOver();
    step();
    requests()->send_UpdateInfo();
    handedOver();
    step(2);
    // Makes sure both logins were really sent; otherwise the empty uid below could simply mean
    // that nothing had been answered yet.
    ASSERT_EQ(logins, 2);
    EXPECT_TRUE(logged("dropped: the newer login request 2 has been sent"));
    // The dropped reply must leave no trace in memory or in the store: had its uid been kept, the
    // game would hold a player that the second login did not ask for.
    EXPECT_EQ(user()->uid, "");
    EXPECT_FALSE(store().has("uuid"));
    EXPECT_FALSE(store().getBool("isFirstUpdate"));
    step();
    EXPECT_EQ(user()->uid, "222222222");
    EXPECT_EQ(store().getString("uuid"), "222222222");
    EXPECT_TRUE(store().getBool("isFirstUpdate"));
}

// The version sent stands for a configuration installed with it whose level rows are stored;
// any other asks for the whole configuration.
TEST_F(LoginSyncTest, TheVersionSentIsOneWhoseConfigurationIsHeld) {
    // Returns -1 when no integer version was sent, so that a broken request cannot pass for 0, the
    // value that asks for the whole configuration.
    const auto versionSent = [&] {
        const rapidjson::Document json = sentLogin();
        return json.IsObject() && json["last_update_time"].IsInt() ? json["last_update_time"].GetInt() : -1;
    };
    const std::string twoLevels = R"({"conquer_term_config":{"1":{},"2":{}}})";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int sent;
        const char* why;
    };
    // Every case stores version 9, and only what was installed beside it differs. The second case
    // is the counterpart that must send 9; the others must send 0 and log the reason.
    const Case cases[] = {
        {"a reply without sections", [] { install(loginReply("", 9)); }, 0, "no configuration is installed"},
        {"installed", [&] { install(loginReply(twoLevels, 9)); }, 9, nullptr},
        {"a level row gone",
         [&] {
             install(loginReply(twoLevels, 9));
             SQLManager::Session session;
             // Level 1 keeps its row, so a single missing row is enough to ask for everything
             // again. A failed ASSERT here leaves only the lambda, not the test, and the checks
             // after arrange() still run.
             ASSERT_TRUE(SQLManager::getInstance()->deleteLevelData("2"));
         },
         0, "its level rows are not stored"},
        {"no level at all", [] { install(loginReply(R"({"conquer_term_config":{}})", 9)); }, 0,
         "its level rows are not stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh fixture. The framework has already called SetUp() once and will
        // call TearDown() once at the end, so tearing down first and setting up second keeps the
        // calls paired.
        TearDown();
        SetUp();
        c.arrange();
        // The stored version is 9 even where 0 is sent: the stored number alone does not decide
        // what the login asks for.
        EXPECT_EQ(store().getInt("last_update_time"), 9);
        EXPECT_EQ(versionSent(), c.sent);
        if (c.why) {
            EXPECT_TRUE(logged(c.why));
        }
    }
}

// A section that is not an object is refused: its rows stay, and the version with them.
TEST_F(LoginSyncTest, ASectionRefusedKeepsItsRowsAndTheVersion) {
    install(loginReply(demoConfigs(), kDemoVersion));
    // Each configuration pairs one malformed part with a well-formed "enemydesc_config". In the
    // first a whole section is a string; in the second the section is an object but its "gold"
    // list is a number. Either is enough to hold back the new version.
    for (const char* configs : {R"({"enemy_config":"x","enemydesc_config":{"1":"new"}})",
                                R"({"shop_config":{"gold":7},"enemydesc_config":{"1":"new"}})"}) {
        SCOPED_TRACE(configs);
        install(loginReply(configs, kDemoVersion + 1));
        EXPECT_EQ(user()->enemyInfoList.size(), 12u);
        EXPECT_EQ(user()->goldShopList.size(), 4u);
        // The reply carried kDemoVersion + 1. Storing it would claim a configuration that is only
        // partly there, so the old version has to stay.
        EXPECT_EQ(store().getInt("last_update_time"), kDemoVersion);
        EXPECT_TRUE(logged("the configuration did not land whole"));
    }
    // The same three values are checked again after a restart, because rows could be kept in
    // memory and still be lost from what was saved.
    restart();
    EXPECT_EQ(store().getInt("last_update_time"), kDemoVersion);
    EXPECT_EQ(user()->enemyInfoList.size(), 12u);
    EXPECT_EQ(user()->goldShopList.size(), 4u);
}

TEST_F(LoginSyncTest, FirstLoginInstallsEverySectionAndTheNextStartReadsItBack) {
    GameServer server(localServer());
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(HostSettings::instance().setServerUrl("http://127.0.0.1:" + std::to_string(server.port()) + "/"));
    requests()->send_UpdateInfo();
    // The reply comes from a server on a real port, so the test waits for replyDone and does not
    // count steps as the in-process tests do.
    ASSERT_TRUE(waitFor([] { return NetworkManager::getInstance()->replyDone; }));
    EXPECT_TRUE(tips().empty());

    // Account and flags.
    EXPECT_EQ(user()->uid.size(), 9u);
    EXPECT_EQ(store().getString("uuid"), user()->uid);
    EXPECT_EQ(user()->account, "guest" + user()->uid);
    EXPECT_FALSE(user()->password.empty());
    EXPECT_TRUE(user()->showSign);
    EXPECT_EQ(user()->lastUpdateTime, kDemoVersion);
    EXPECT_EQ(store().getInt("last_update_time"), kDemoVersion);
    EXPECT_TRUE(store().getBool("isFirstUpdate"));

    // Every section of the demo data.
    ASSERT_EQ(user()->levelConItemList.size(), 14u);
    ASSERT_EQ(user()->cpStateList.size(), 14u);
    // On a first install level 1 starts at state 2, open to play, and the levels behind it at
    // state 1. A cleared level has state 3, as the progress test below uses it.
    EXPECT_EQ(user()->cpStateList[0].state, 2);
    EXPECT_EQ(user()->cpStateList[13].state, 1);
    EXPECT_EQ(user()->cpStateList[0].step, 20);
    const levelConfigureItem& second = *user()->levelConItemList[1];
    EXPECT_EQ(second.level, "2");
    EXPECT_EQ(second.step, "25");
    EXPECT_EQ(second.enemyId, "1");
    EXPECT_EQ(second.autoBossAni, 1);
    EXPECT_EQ(second.ScoreTable, (std::vector<int>{2500, 5000, 7500}));
    ASSERT_EQ(second.ConditionTable.size(), 2u);
    EXPECT_EQ(second.ConditionTable[1].condition, "6");
    EXPECT_EQ(second.ConditionTable[1].conditionNum, "1");
    EXPECT_EQ(second.TypeTable, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    ASSERT_EQ(user()->leadCharList.size(), 3u);
    EXPECT_EQ(user()->leadCharList[1].curInfo.name, "小飞");
    EXPECT_EQ(user()->leadCharList[0].lcInfoTable.size(), 10u);
    EXPECT_EQ(user()->leadCharList[0].lcInfoTable[0].AttackPow, 200);
    EXPECT_EQ(user()->leadCharList[0].lcInfoTable[1].fractionAdd, 1.0);
    EXPECT_EQ(user()->leadCharList[0].lcInfoTable[0].skillTable, (std::vector<int>{8, 1}));
    ASSERT_EQ(user()->enemyInfoList.size(), 12u);
    EXPECT_EQ(user()->enemyInfoList[0].name, "大K");
    EXPECT_EQ(user()->enemyInfoList[0].desc, 4);
    EXPECT_EQ(user()->enemyInfoList[0].picStr, "use_4");
    ASSERT_EQ(user()->itemConfigList.size(), 20u);
    EXPECT_EQ(user()->itemConfigList[18].itemId, "diamond");
    EXPECT_EQ(user()->itemConfigList[19].itemId, "gold");
    EXPECT_EQ(user()->battleBeadList.size(), 14u);
    EXPECT_EQ(user()->converInfoList.size(), 3u);
    EXPECT_EQ(user()->enemyDesList.size(), 4u);
    EXPECT_EQ(user()->packageShopList.size(), 3u);
    EXPECT_EQ(user()->propShopList.size(), 13u);
    EXPECT_EQ(user()->goldShopList.size(), 4u);
    EXPECT_EQ(user()->diamondShopList.size(), 4u);
    EXPECT_EQ(user()->specialShopList.size(), 2u);
    const StoreValue& firstPackage = user()->packageShopList[0];
    EXPECT_EQ(firstPackage.forever_linit_cnt, 1);
    EXPECT_FLOAT_EQ(firstPackage.cost_CNY, 6.0f);
    ASSERT_EQ(firstPackage.dict.size(), 3u);
    EXPECT_EQ(firstPackage.dict[0].itemId, "gold");
    EXPECT_EQ(firstPackage.dict[0].m_Num, 1000);
    EXPECT_EQ(firstPackage.dict[1].itemId, "item_3");

    // Taken before the restart, so that the state read back is compared with what the login
    // installed, not with itself.
    const std::vector<std::string> before = savedForm();
    // The boards are copied by value because the list holds pointers; the copies stay as the login
    // installed them whatever happens to the list during the restart.
    std::vector<battleBead> boards;
    for (const battleBeadPtr& board : user()->battleBeadList) boards.push_back(*board);
    eng::HttpClient::reset();
    server.stop();

    restart();
    EXPECT_EQ(savedForm(), before);
    for (size_t level = 1; level <= boards.size(); ++level) {
        SCOPED_TRACE("board " + std::to_string(level));
        // Boards are loaded one at a time by level number, counted from 1, into the four tables of
        // user(). Level 1 is therefore compared with boards[0], and each pass must load before it
        // compares.
        LoadingSaveData::getInstance()->getBattleBeadItemJson(static_cast<int>(level));
        EXPECT_EQ(user()->tableTable, boards[level - 1].TableTable);
        EXPECT_EQ(user()->downTable, boards[level - 1].DownTable);
        EXPECT_EQ(user()->upTable, boards[level - 1].UpTable);
        EXPECT_EQ(user()->midTable, boards[level - 1].MidTable);
    }
}

TEST_F(LoginSyncTest, TopLevelOfTheReply) {
    // Without "update_configs": account, version and check-in flag, but not the flag.
    user()->showSign = false;
    // Starting from showSign false shows that the reply raised it. The flag is tested with has()
    // further down, since getBool() would not tell a missing flag from one stored as false.
    install(loginReply("", kDemoVersion));
    EXPECT_EQ(user()->account, "guest123456789");
    EXPECT_TRUE(user()->showSign);
    EXPECT_EQ(store().getInt("last_update_time"), kDemoVersion);
    EXPECT_FALSE(store().has("isFirstUpdate"));

    // An empty "update_configs" replaces nothing and sets the flag.
    user()->enemyDesList.push_back({1, "kept"});
    install(loginReply("{}"));
    EXPECT_TRUE(store().getBool("isFirstUpdate"));
    EXPECT_EQ(user()->enemyDesList.size(), 1u);

    // A "user_info" of only a uid empties the rest; the uid is kept under "uuid".
    install(R"({"data":{"user_info":{"uid":"42"},"show_sign":false}})");
    EXPECT_EQ(user()->account, "");
    EXPECT_EQ(user()->password, "");
    EXPECT_EQ(user()->roleName, "");
    EXPECT_EQ(user()->uid, "42");
    EXPECT_EQ(store().getString("uuid"), "42");
    EXPECT_FALSE(user()->showSign);

    // "updateTime" is the version in memory, "last_update_time" the one stored and sent.
    install(R"({"data":{"last_update_time":9,"user_info":{"updateTime":7},"update_configs":)" + std::string(kOneLevel) +
            "}}");
    EXPECT_EQ(user()->lastUpdateTime, 7);
    EXPECT_EQ(store().getInt("last_update_time"), 9);
    const rapidjson::Document next = sentLogin();
    ASSERT_TRUE(next.IsObject());
    EXPECT_EQ(next["last_update_time"].GetInt(), 9);

    // No "data": nothing at all.
    install(R"({"error_code":0,"last_update_time":5})");
    EXPECT_EQ(store().getInt("last_update_time"), 9);
}

// An empty map means synced: a server with nothing new may send one as []. Sections come
// only from an object; anything else is refused, and with it the version and the flag.
TEST_F(LoginSyncTest, AnEmptyUpdateConfigsSetsTheFlagAndAnythingButAnObjectIsRefused) {
    // The expectations vary separately: "{}" sets the flag but installs nothing, while "null" does
    // neither and is logged. An empty section inside a valid object, as in the last case, counts
    // as accepted although it changes no row.
    struct Case {
        const char* configs;  // empty: no member
        bool flagSet;
        bool installs;
        bool logged;
    };
    const Case cases[] = {
        {"", false, false, false},
        {"{}", true, false, false},
        {"[]", true, false, false},
        {"null", false, false, true},
        {R"([{"enemydesc_config":{"1":"new"}}])", false, false, true},
        {R"("enemydesc_config")", false, false, true},
        {R"({"enemydesc_config":{"1":"new"}})", true, true, false},
        {R"({"enemydesc_config":[]})", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("update_configs: ") + c.configs);
        // Both keys are removed so that has() tells whether this install wrote them, not an
        // earlier case.
        store().remove("isFirstUpdate");
        store().remove("last_update_time");
        // The kept row has index 1, the same as the row some cases send. The list has one row
        // either way, and only its text, "kept" or "new", shows whether the section was installed.
        user()->enemyDesList = {{1, "kept"}};
        testsupport::LogCapture log;
        install(loginReply(c.configs, kDemoVersion));
        EXPECT_EQ(store().has("isFirstUpdate"), c.flagSet);
        EXPECT_EQ(store().getBool("isFirstUpdate"), c.flagSet);
        // Without "update_configs" the version is stored as the server sent it.
        EXPECT_EQ(store().has("last_update_time"), c.flagSet || !*c.configs);
        ASSERT_EQ(user()->enemyDesList.size(), 1u);
        EXPECT_EQ(user()->enemyDesList[0].Des, c.installs ? "new" : "kept");
        EXPECT_EQ(log.count("update_configs"), c.logged ? 1u : 0u);
    }
}

TEST_F(LoginSyncTest, NewLevelsGetProgressAndTheLevelAfterTheClearedOnesOpens) {
    // Builds a section of levels numbered from 1, with the step count equal to the level number:
    // levels(2) gives "1" with step 1 and "2" with step 2. A row that ends up under the wrong
    // level then shows in its step.
    const auto levels = [](int count) {
        std::string section = "{";
        for (int p = 1; p <= count; ++p) {
            section += (p > 1 ? "," : "") + ("\"" + std::to_string(p) + R"(":{"step":)" + std::to_string(p) + "}");
        }
        return R"({"conquer_term_config":)" + section + "}}";
    };
    install(loginReply(levels(125)));
    ASSERT_EQ(user()->cpStateList.size(), 125u);
    EXPECT_EQ(user()->cpStateList[0].state, 2);
    for (size_t i = 1; i < 125; ++i) ASSERT_EQ(user()->cpStateList[i].state, 1) << i;
    EXPECT_EQ(user()->cpStateList[124].level, 125);
    EXPECT_EQ(user()->cpStateList[124].step, 125);

    // With levels 1 to 125 cleared, growing to 130 must open exactly one of the new ones: level
    // 126, at index 125, gets state 2, and 127 to 130 stay at 1. The cleared levels must not be
    // reset by the second install.
    for (checkpointState& level : user()->cpStateList) level.state = 3;
    install(loginReply(levels(130)));
    ASSERT_EQ(user()->cpStateList.size(), 130u);
    EXPECT_EQ(user()->cpStateList[124].state, 3);
    EXPECT_EQ(user()->cpStateList[125].state, 2);
    for (size_t i = 126; i < 130; ++i) EXPECT_EQ(user()->cpStateList[i].state, 1) << i;
    EXPECT_EQ(user()->levelConItemList.size(), 130u);
    EXPECT_EQ(store().getInt("LevelNum"), 130);
    EXPECT_NE(store().getString("CheckPointState").find(R"({"level":126,"state":2)"), std::string::npos);
}

TEST_F(LoginSyncTest, LevelGoalsAndTheOffersAlwaysAppended) {
    // The key has to be spelled as it is here, trailing blank included. Of its three pairs [0,0]
    // yields no goal, while [3,0] does although its number is 0, so two goals remain. Level 2 is
    // left empty to show that the offers do not depend on the level's own data.
    install(loginReply(R"({"conquer_term_config":{"1":{"PassTalbe ":[[0,0],[3,0],[50,1]]},"2":{}}})"));
    ASSERT_EQ(user()->levelConItemList.size(), 2u);
    const levelConfigureItem& first = *user()->levelConItemList[0];
    ASSERT_EQ(first.ConditionTable.size(), 2u);
    EXPECT_EQ(first.ConditionTable[0].condition, "3");
    EXPECT_EQ(first.ConditionTable[0].conditionNum, "0");
    EXPECT_EQ(first.ConditionTable[1].condition, "50");
    for (const levelConfigureItemPtr& level : user()->levelConItemList) {
        ASSERT_EQ(level->PurchaseTable.size(), 3u);
        EXPECT_EQ(level->PurchaseTable[0].purchase, "item_13");
        EXPECT_EQ(level->PurchaseTable[0].purchaseCost, "9980");
        EXPECT_EQ(level->PurchaseTable[1].purchase, "item_14");
        EXPECT_EQ(level->PurchaseTable[1].purchaseCost, "10000");
        EXPECT_EQ(level->PurchaseTable[2].purchase, "item_15");
        EXPECT_EQ(level->PurchaseTable[2].purchaseCost, "12000");
        EXPECT_FALSE(level->PurchaseTable[2].isBought);
    }
    // A level without a boss gets an empty id, not that of the level before it.
    EXPECT_EQ(user()->levelConItemList[1]->enemyId, "");
}

TEST_F(LoginSyncTest, ItemCatalogueIsReadByTheCountLessTwo) {
    const auto catalogue = [](int items, bool currencies) {
        std::string section = "{";
        for (int n = 1; n <= items; ++n) {
            section += "\"item_" + std::to_string(n) + R"(":{"name":"n","desc":"d","picture":"p"},)";
        }
        if (currencies) {
            section +=
                R"("diamond":{"name":"钻石","desc":"d","picture":"p"},"gold":{"name":"金币","desc":"d","picture":"p"},)";
        }
        // Turns the comma after the last member into the closing brace. This needs at least one
        // member; with none it would overwrite the opening brace.
        section.back() = '}';
        return R"({"item_config":)" + section + "}";
    };
    // Twenty members less two gives item_1 to item_18, and the two currencies follow at indexes 18
    // and 19.
    install(loginReply(catalogue(18, true)));
    ASSERT_EQ(user()->itemConfigList.size(), 20u);
    EXPECT_EQ(user()->itemConfigList[17].itemId, "item_18");
    EXPECT_EQ(user()->itemConfigList[19].itemName, "金币");
    EXPECT_EQ(store().getInt("ItemConfigureNum"), 20);

    // The two are subtracted even when the currencies are absent: 18 members give 16 rows, so
    // item_17 and item_18 are not read. A catalogue has to carry both currencies to be read in
    // full.
    install(loginReply(catalogue(18, false)));
    ASSERT_EQ(user()->itemConfigList.size(), 16u);
    EXPECT_EQ(user()->itemConfigList.back().itemId, "item_16");
}

TEST_F(LoginSyncTest, SectionsThatKeepOrLeaveTheirSave) {
    install(loginReply(R"({"enemy_config":{"1":{"hp":1,"desc":"2","name":"a","picture":"p","skill":"16"}}})"));
    ASSERT_EQ(user()->enemyInfoList.size(), 1u);
    // An empty boss section keeps the bosses and saves them again.
    store().remove("EnemyNum");
    install(loginReply(R"({"enemy_config":{}})"));
    EXPECT_EQ(user()->enemyInfoList.size(), 1u);
    EXPECT_EQ(store().getInt("EnemyNum"), 1);

    // A shop list of unusable rows is emptied in memory only.
    install(loginReply(R"({"shop_config":{"special":{"1":{"cost_CNY":1.0,"award":{"gold":5}}}}})"));
    ASSERT_EQ(user()->specialShopList.size(), 1u);
    const std::string saved = store().getString("specialShopId0");
    // Neither 3 nor "x" is an object, so no row can be built from them. The list in memory becomes
    // empty, but the count and the id saved by the previous install stay as they were.
    install(loginReply(R"({"shop_config":{"special":{"1":3,"2":"x"},"gift":{"1":{}}}})"));
    EXPECT_TRUE(user()->specialShopList.empty());
    EXPECT_EQ(store().getInt("specialShopNum"), 1);
    EXPECT_EQ(store().getString("specialShopId0"), saved);
}

// The hero table the next start reads is the one the game played with; the levels the
// heroes reached are the player's and stay.
TEST_F(LoginSyncTest, EveryHeroTableThatComesIsSavedAndTheHeroesKeepTheirLevels) {
    // The power grows with the level, so a row is recognised by its value: heroes(200) gives 200,
    // 400 and 600. The blank at the end of "fight_power " belongs to the key.
    const auto heroes = [](int power) {
        std::string rows;
        for (int level = 1; level <= 3; ++level) {
            rows += (level > 1 ? "," : "") + ("\"" + std::to_string(level) + R"(":{"skill":"3","fight_power ":)") +
                    std::to_string(power * level) +
                    R"(,"addition_score_pct":1.5,"addition_gold_pct":2,"skill_desc":"s","lead_conquer":1,"skill_param":[7,2]})";
        }
        return R"({"userlv_config":{"0":{)" + rows + "}}}";
    };
    install(loginReply(heroes(200), kDemoVersion));
    ASSERT_EQ(user()->leadCharList.size(), 1u);
    // This reference points into the installed table, so it is used only up to the next install,
    // which brings a new table.
    const leadCharacterInfo& row = user()->leadCharList[0].lcInfoTable.at(0);
    EXPECT_EQ(row.level, 1);
    EXPECT_EQ(row.skillId, 3);
    EXPECT_EQ(row.AttackPow, 200);
    EXPECT_EQ(row.fractionAdd, 1.5);
    EXPECT_EQ(row.goldAdd, 2.0);
    EXPECT_EQ(row.skillTable, (std::vector<int>{7, 2}));
    // The section carries no hero name, yet the hero must have one.
    EXPECT_EQ(user()->leadCharList[0].curInfo.name, "布拉莫");
    // The level is changed in memory and then saved explicitly, so that the restart below has a
    // level to read back that differs from a fresh hero's.
    user()->leadCharList[0].curInfo.curLevel = 3;
    SaveLoadData::getInstance()->saveleadCharLevelToJson();

    install(loginReply(heroes(777), kDemoVersion + 1));
    EXPECT_EQ(user()->leadCharList[0].lcInfoTable.at(0).AttackPow, 777);
    restart();
    ASSERT_EQ(user()->leadCharList.size(), 1u);
    // Index 2 is level 3, so the expected power is 3 * 777 = 2331. Checking a row other than the
    // first shows that more than the opening row of the new table was saved.
    EXPECT_EQ(user()->leadCharList[0].lcInfoTable.at(2).AttackPow, 3 * 777);
    EXPECT_EQ(user()->leadCharList[0].curInfo.curLevel, 3);

    // The member name carries a trailing blank: without it the power is not found.
    install(loginReply(R"({"userlv_config":{"0":{"1":{"fight_power":5}}}})"));
    EXPECT_EQ(user()->leadCharList[0].lcInfoTable.at(0).AttackPow, 0);
    EXPECT_TRUE(logged("\"fight_power \" is missing"));
}

TEST_F(LoginSyncTest, DialogueLinesAndBossDescriptions) {
    // A line is a list of three strings: side, speaker and text, the first two turned into
    // numbers. The member "x" gives no description, but it counts as a member, and that is what
    // brings position 3 into reach.
    install(loginReply(R"({"conversation_config":{"5":{"1":["1","12","走!"],"2":["0","3","好"]}},)"
                       R"("enemydesc_config":{"1":"one","3":"three","x":"ignored"}})"));
    ASSERT_EQ(user()->converInfoList.size(), 1u);
    const UserData::ConverInfo& talk = user()->converInfoList[0];
    EXPECT_EQ(talk.id, 5);
    ASSERT_EQ(talk.lines.size(), 2u);
    EXPECT_EQ(talk.lines[0].lineId, 1);
    EXPECT_EQ(talk.lines[0].side, 1);
    EXPECT_EQ(talk.lines[0].speaker, 12);
    EXPECT_EQ(talk.lines[0].text, "走!");
    // Three members: positions 1 to 3, of which 2 is absent.
    ASSERT_EQ(user()->enemyDesList.size(), 2u);
    EXPECT_EQ(user()->enemyDesList[1].index, 3);
    EXPECT_EQ(user()->enemyDesList[1].Des, "three");
}

}  // namespace
