/*
 * Drives the login exchange through broken connections, spoiled replies and badly typed
 * configuration, and checks what the player's data and the store hold afterwards. The first tests
 * send requests, either to a local server with a fault set or to an in-process answer, and look
 * for one message and an untouched save. The later ones hand a finished login reply to install(),
 * then read the result from memory, from the log and from the store. A restart or a reset of the
 * store in between separates what was saved from what was merely in memory.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Data/NotificationNames.h"
#include "Data/SaveLoadData.h"
#include "support/NetworkTest.h"
#include "support/NotificationRecorder.h"
#include "server/SignedForm.h"

namespace {

using nettest::demoConfigs;
using nettest::kSalt;
using nettest::localServer;
using nettest::loginReply;
using nettest::NetworkTest;
using Reply = eng::InProcessTransport::Reply;

// Adds to the shared fixture a way to wait for an exchange that may end badly.
class NetworkFaultsTest : public NetworkTest {
protected:
    // Either sign ends the wait: the reply was dealt with, or the connection message is up.
    // Waiting for replyDone alone could run into the time limit when no reply arrives.
    bool settled() const { return network()->replyDone || user()->connectTipShowing; }
};

// Nothing of the player or the save may change when a login fails.
void expectNothingInstalled() {
    // A free function outside the fixture, so it goes to the singletons itself. The store is asked
    // with has() and not for values, so a key written with a default value is noticed too.
    UserData* user = UserData::getInstance();
    EXPECT_TRUE(user->levelConItemList.empty());
    EXPECT_TRUE(user->leadCharList.empty());
    EXPECT_TRUE(user->propShopList.empty());
    EXPECT_EQ(user->account, "0000000000000000");
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    EXPECT_FALSE(store.has("isFirstUpdate"));
    EXPECT_FALSE(store.has("last_update_time"));
    EXPECT_FALSE(store.has("uuid"));
}

TEST_F(NetworkFaultsTest, FailuresOfTheLocalServerShowOneTipAndChangeNothing) {
    // `spoil` breaks a server that is already running, and `tip` is the one message expected.
    // Failed exchanges share the disconnected text, while a reply that arrives but cannot be used
    // has a text of its own.
    const struct {
        const char* name;
        std::function<void(GameServer&)> spoil;
        const char* tip;
    } cases[] = {
        {"connection refused", [](GameServer& server) { server.stop(); }, NetworkManager::kDisconnected},
        {"read timeout",
         [](GameServer& server) {
             // The server waits 3 seconds and the client gives up after 0.3, so the timeout comes
             // first by a wide margin and the test stays short.
             server.setDelay(std::chrono::milliseconds(3000));
             eng::HttpClient::instance().setReadTimeout(0.3);
         },
         NetworkManager::kDisconnected},
        {"HTTP 500", [](GameServer& server) { server.setFault(Fault::Fail); }, NetworkManager::kDisconnected},
        {"garbled body", [](GameServer& server) { server.setFault(Fault::Garble); }, NetworkManager::kUnreadableReply},
        {"wrong signature", [](GameServer& server) { server.setFault(Fault::WrongSignature); }, "签名校验失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a server of its own. The port is known once start() has succeeded, which
        // is why the URL is set after it.
        GameServer server(localServer());
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(HostSettings::instance().setServerUrl("http://127.0.0.1:" + std::to_string(server.port())));
        NetworkManager::resetForTests();
        network();
        // The fault comes after the address has been stored: the refused connection needs the port
        // of a server that did run and has now stopped.
        c.spoil(server);
        // Lives for one turn of the loop, so the single post expected below cannot come from an
        // earlier case.
        testsupport::NotificationRecorder failures({Notify::requestFailed});
        requests()->send_UpdateInfo();
        // Checked before anything is stepped: the request counts as in flight from the moment it
        // is sent.
        EXPECT_EQ(network()->requestsInFlight(), 1);
        ASSERT_TRUE(waitFor([&] { return settled(); }));
        // Over as well when it failed, and named by its path.
        EXPECT_EQ(network()->requestsInFlight(), 0);
        EXPECT_EQ(network()->pathOf(IF_UpdateInfo), "api/login/login");
        // A reply that came after all would still be on its way for a moment.
        stepSeconds(0.2);
        EXPECT_EQ(tips(), std::vector<std::string>{c.tip});
        // The screen waiting on the request hears of it, with the request's code.
        ASSERT_EQ(failures.posts().size(), 1u);
        // The posted number is optional; comparing it with a filled optional also fails when the
        // notification carries no number.
        EXPECT_EQ(failures.posts()[0].number, std::optional<int>(IF_UpdateInfo));
        expectNothingInstalled();
        // The client's connections go first, or the server waits them out.
        eng::HttpClient::reset();
        server.stop();
        while (!tips().empty()) clickWidget("btn_SY");
    }
}

TEST_F(NetworkFaultsTest, OneConnectionMessageAtATime) {
    // Status 0 with an error text stands for a connection that never came about, so no server is
    // needed here.
    answerInProcess([](const eng::HttpRequest&) { return Reply{0, "", "connection refused"}; });
    requests()->send_UpdateInfo();
    handedOver();
    // Both failures are waiting before the single step() deals with them, so the second finds the
    // first one's message showing and adds none.
    requests()->send_UpdateInfo();
    handedOver();
    step();
    EXPECT_EQ(tips(), std::vector<std::string>{NetworkManager::kDisconnected});
    EXPECT_TRUE(logged("response failed"));
    EXPECT_TRUE(logged("error buffer: connection refused"));
    clickWidget("btn_SY");
    EXPECT_TRUE(tips().empty());
    // With the message closed, a new failure is told again: the limit is one at a time, not one
    // for the whole session.
    requests()->send_UpdateInfo();
    handedOver();
    step();
    EXPECT_EQ(tips(), std::vector<std::string>{NetworkManager::kDisconnected});
}

// Bytes above 0x7f are encoded from their unsigned value, and the server's decoder gets
// every byte back.
TEST_F(NetworkFaultsTest, FormEncodingCoversEveryByte) {
    std::string all;
    // The counter is an int because a char could not reach 256 and the loop would not end. The
    // first byte is a zero, which a std::string holds like any other.
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    const std::string encoded = NetworkManager::UrlEncode(all);
    EXPECT_EQ(SignedForm::decode(encoded), all);
    // A space becomes "+", so a real plus has to be written %2B. The zero byte is built with a
    // length because the literal "\0" would give an empty string. The Chinese character is three
    // bytes in UTF-8 and is encoded byte by byte.
    const struct {
        std::string text;
        const char* encoded;
    } cases[] = {
        {"aZ09-_.~", "aZ09-_.~"},      {" ", "+"},          {"+&=%/", "%2B%26%3D%25%2F"}, {std::string(1, '\0'), "%00"},
        {"\x7f\x80\xff", "%7F%80%FF"}, {"布", "%E5%B8%83"},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkManager::UrlEncode(c.text), c.encoded) << c.encoded;

    const std::string json = R"({"name":"ÿ布 \u0001"})";
    network()->createRequesData(json, true);
    const std::optional<SignedForm> form = SignedForm::parse(network()->requestBody);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->data, json);
    EXPECT_TRUE(form->signedWith(kSalt));
}

// Every member of the wrong type, or missing though the server always sends it, is read
// as absent with a log line: no assertion, no crash, and what can be kept is kept.
TEST_F(NetworkFaultsTest, MistypedAndMissingMembersReadAsAbsent) {
    // Most sections mix unreadable members with readable ones, so that both losing too much and
    // keeping too much would show. The blanks at the end of "fight_power " and "PassTalbe " belong
    // to the keys; without them these would be other members, and the log lines expected below
    // would not appear.
    const std::string configs = R"({
        "userlv_config": {"0": {"1": {"skill": 3, "fight_power ": "200", "addition_score_pct": "1", "skill_param": [8, "x", 2]},
                                "2": "row"},
                          "1": [], "2": {"1": {}}},
        "conquer_term_config": {"1": {"step": "20", "open": 1, "ScoreTable": {}, "PassTalbe ": [7, [1], [2, "3"], [4, 5]],
                                      "TypeTable": ["0", 1]},
                                "2": 5},
        "enemy_config": {"1": {"hp": "3000", "desc": 4, "skill_param": "4"}, "2": null},
        "item_config": {"item_1": {"name": 1, "desc": null}, "diamond": "x", "gold": {}},
        "conquer_config": {"1": {"DownTable": "none", "TableTable": [1, "2", null], "UpTable": [], "MidTable": [[1], 3, [2, 2]]}},
        "conversation_config": {"1": {"1": "line", "2": [1, "3"], "3": ["1", "2", "text"]}, "2": [], "x": {}},
        "enemydesc_config": {"1": 5, "2": "two"},
        "shop_config": {"diamond": [], "gold": {"1": {"cost_CNY": "6", "tag": 1.5}},
                        "item": {"1": {"award": {"gold": "5", "diamond": 2, "item": [["item_3"], [4, 1], ["item_4", 2]]}}},
                        "package": {"1": {"forever_limit_cnt": "1", "award": []}}}
    })";
    std::string reply = loginReply(configs);
    // 16 is the length of "show_sign":true with its quotes. If loginReply stopped writing the
    // member in just this form, find() would fail and replace() would throw.
    reply.replace(reply.find(R"("show_sign":true)"), 16, R"("show_sign":"yes")");
    // Starts as true, so a mistyped flag that was read as false would be noticed.
    user()->showSign = true;
    EXPECT_NO_THROW(install(reply));

    // Heroes: the rows are kept with what could be read.
    ASSERT_EQ(user()->leadCharList.size(), 2u);
    // Hero "1" is an array and is dropped, so entry 1 of the list is hero "2": the position is not
    // the id, and the name follows the id. In hero "0" the level "2" is text and is dropped, which
    // leaves one row.
    const leadCharacter& hero = user()->leadCharList[0];
    ASSERT_EQ(hero.lcInfoTable.size(), 1u);
    // The id came as a number and the power as text, the reverse of what is expected, and both
    // read as 0. From [8, "x", 2] the bad element is taken out and the rest close up.
    EXPECT_EQ(hero.lcInfoTable[0].skillId, 0);
    EXPECT_EQ(hero.lcInfoTable[0].AttackPow, 0);
    EXPECT_EQ(hero.lcInfoTable[0].skillTable, (std::vector<int>{8, 2}));
    EXPECT_EQ(user()->leadCharList[1].curInfo.name, "罗巴");
    // Levels.
    ASSERT_EQ(user()->levelConItemList.size(), 1u);
    // Of the four goals, 7 is no pair, [1] lacks its count and [2, "3"] has a text count, so [4,
    // 5] is left. Codes and types are numbers in the reply and texts in memory: 4 becomes "4".
    const levelConfigureItem& level = *user()->levelConItemList[0];
    EXPECT_EQ(level.step, "");
    EXPECT_EQ(level.open, "");
    EXPECT_TRUE(level.ScoreTable.empty());
    ASSERT_EQ(level.ConditionTable.size(), 1u);
    EXPECT_EQ(level.ConditionTable[0].condition, "4");
    EXPECT_EQ(level.TypeTable, std::vector<std::string>{"1"});
    EXPECT_EQ(user()->cpStateList.size(), 1u);
    // Bosses keep their place with what is known.
    ASSERT_EQ(user()->enemyInfoList.size(), 1u);
    EXPECT_EQ(user()->enemyInfoList[0].hp, 0);
    EXPECT_TRUE(user()->enemyInfoList[0].SkillTable.empty());
    // Catalogue.
    ASSERT_EQ(user()->itemConfigList.size(), 2u);
    // "diamond" is text and is dropped. "gold" is an empty object and stays, since an entry needs
    // no more than its key to be listed.
    EXPECT_EQ(user()->itemConfigList[0].itemId, "item_1");
    EXPECT_EQ(user()->itemConfigList[0].itemName, "");
    EXPECT_EQ(user()->itemConfigList[1].itemId, "gold");
    // Board: every cell that is not an int stays empty.
    ASSERT_EQ(user()->battleBeadList.size(), 1u);
    // Unlike the lists above, a board keeps positions: an unreadable cell becomes -1 where it
    // stands, and the pair [2, 2] stays at index 2 behind two bad ones. Closing the gaps would
    // shift every later cell.
    const battleBead& board = *user()->battleBeadList[0];
    EXPECT_EQ(board.TableTable[0], 1);
    EXPECT_EQ(board.TableTable[1], -1);
    EXPECT_EQ(board.DownTable[0], -1);
    EXPECT_EQ(board.MidTable[0], midcell{});
    EXPECT_EQ(board.MidTable[2], (midcell{2, 2}));
    // Dialogue: lines that are arrays, their parts read as far as they are texts.
    ASSERT_EQ(user()->converInfoList.size(), 2u);
    // Line "1" is plain text and is dropped. Line "2" has the number 1 for its side, which gives
    // 0, while its speaker "3" is still read. Conversation "2" is an array and goes; "x" is an
    // object and stays, with 0 for the id it does not have.
    ASSERT_EQ(user()->converInfoList[0].lines.size(), 2u);
    EXPECT_EQ(user()->converInfoList[0].lines[0].side, 0);
    EXPECT_EQ(user()->converInfoList[0].lines[0].speaker, 3);
    EXPECT_EQ(user()->converInfoList[0].lines[1].text, "text");
    EXPECT_EQ(user()->converInfoList[1].id, 0);
    ASSERT_EQ(user()->enemyDesList.size(), 1u);
    EXPECT_EQ(user()->enemyDesList[0].index, 2);
    // Shop.
    ASSERT_EQ(user()->goldShopList.size(), 1u);
    // The price came as text and reads as 0, and the tag 1.5 is no int, which gives -1. The entry
    // itself stays in the shop.
    EXPECT_EQ(user()->goldShopList[0].cost_CNY, 0.0f);
    EXPECT_EQ(user()->goldShopList[0].tag, -1);
    ASSERT_EQ(user()->propShopList.size(), 1u);
    // The gold came as text, ["item_3"] has no count and [4, 1] no text for its id. The 2 diamonds
    // and item_4 remain.
    const std::vector<ItemDetail>& award = user()->propShopList[0].dict;
    ASSERT_EQ(award.size(), 2u);
    EXPECT_EQ(award[0].itemId, "diamond");
    EXPECT_EQ(award[1].itemId, "item_4");
    ASSERT_EQ(user()->packageShopList.size(), 1u);
    EXPECT_TRUE(user()->packageShopList[0].dict.empty());
    // The top level.
    EXPECT_TRUE(user()->showSign);
    // The login counts as complete in spite of all this: the mark of a finished first update is
    // stored.
    EXPECT_TRUE(store().getBool("isFirstUpdate"));

    // The lines name the section, the key and the member, so that a bad table can be found from
    // the log. "holds 3 of 81 cells" counts what was sent, the unreadable "2" and null included.
    // Rewording a message in the parser means changing it here.
    for (const char* line : {
             R"(userlv_config "0" "1": "skill" is not a text)",
             R"("fight_power " is not an int)",
             R"("addition_score_pct" is not a number)",
             R"(userlv_config "0" "2": not an object)",
             R"("skill_desc" is missing)",
             R"(an element of "skill_param" is not an int)",
             R"(conquer_term_config "1": "step" is not an int)",
             R"(conquer_term_config "2": not an object)",
             R"(a goal of "PassTalbe " is not [code, count] ints)",
             R"(enemy_config "1": "hp" is not an int)",
             R"(enemy_config "1": "name" is missing)",
             R"(item_config "item_1": "name" is not a text)",
             R"(item_config "diamond": not an object)",
             R"(conquer_config "1": "DownTable" is not an array)",
             R"("TableTable" holds 3 of 81 cells)",
             R"("MidTable" has cells that are not [up, left] ints)",
             R"(conversation_config "2": not an object of lines)",
             R"(part 0 is not a text)",
             R"(enemydesc_config "1": not a text)",
             R"(shop_config "gold" "1": "cost_CNY" is not a number)",
             R"("award" is not an object)",
             R"(award: "gold" is not an int)",
             R"(an "item" entry is not [id, count])",
             R"("show_sign" is not a bool)",
         }) {
        EXPECT_TRUE(logged(line)) << line;
    }
}

TEST_F(NetworkFaultsTest, ShortBoardTablesAreSavedAsFullBoards) {
    // Level 1 is short in every table. Level 3 has no "MidTable", and there is no level 2.
    install(
        loginReply(R"({"conquer_config":{"1":{"DownTable":[0,1,2],"TableTable":[5],"UpTable":[],"MidTable":[[0,1]]},)"
                   R"("3":{"DownTable":[],"TableTable":[],"UpTable":[]}}})"));
    ASSERT_EQ(user()->battleBeadList.size(), 2u);
    EXPECT_EQ(store().getInt("battleBeadNum"), 2);
    rapidjson::Document saved;
    // A board is saved as JSON text under a key with its level, and the level appears again in the
    // member inside. The object check comes first because looking up a member in anything else is
    // an assertion in rapidjson.
    saved.Parse(store().getString("battleBead1"));
    ASSERT_TRUE(saved.IsObject());
    const rapidjson::Value& tables = saved["info"]["battleBeadUnit1"];
    for (const char* name : {"DownTable", "TableTable", "UpTable", "MidTable"}) {
        EXPECT_EQ(tables[name].Size(), 81u) << name;
    }
    // From [0,1,2] the cell at index 2 is kept and index 3 is the first filled in with -1. The
    // pairs are padded in the same way up to index 80.
    EXPECT_EQ(tables["DownTable"][2].GetInt(), 2);
    EXPECT_EQ(tables["DownTable"][3].GetInt(), -1);
    EXPECT_EQ(tables["MidTable"][0][1].GetInt(), 1);
    EXPECT_EQ(tables["MidTable"][80][0].GetInt(), -1);

    // Read back when the level starts.
    LoadingSaveData::getInstance()->getBattleBeadItemJson(1);
    EXPECT_EQ(user()->tableTable[0], 5);
    EXPECT_EQ(user()->tableTable[1], -1);
    EXPECT_EQ(user()->downTable[1], 1);
    // Level 2 has no member and level 3 lacks a table: both boards are empty.
    for (int level : {2, 3}) {
        // The tables still hold level 1's board when this runs, so finding them empty shows that
        // they were cleared and not merely left alone.
        LoadingSaveData::getInstance()->getBattleBeadItemJson(level);
        EXPECT_EQ(user()->tableTable, battleBead().TableTable) << level;
        EXPECT_EQ(user()->midTable, battleBead().MidTable) << level;
    }
}

TEST_F(NetworkFaultsTest, StoryDialogueComesBackAtTheNextStart) {
    install(loginReply(demoConfigs()));
    ASSERT_EQ(user()->converInfoList.size(), 3u);
    // Writes the list as JSON text, which is kept to compare the dialogue before and after the
    // restart in one step.
    RequestData::getInstance()->ConvertConverInfoToJson();
    const std::string dialogue = user()->conversationJson;

    restart();
    ASSERT_EQ(user()->converInfoList.size(), 3u);
    EXPECT_EQ(user()->converInfoList[1].id, 6);
    EXPECT_EQ(user()->converInfoList[1].lines.at(1).speaker, 13);
    EXPECT_TRUE(user()->judgeIsNeedTalk(6));
    // Cleared first, so that the text compared is built anew from the list that was read back.
    user()->conversationJson.clear();
    RequestData::getInstance()->ConvertConverInfoToJson();
    EXPECT_EQ(user()->conversationJson, dialogue);

    // The next login's dialogue replaces what was read back.
    install(loginReply(demoConfigs()));
    // Still 3 and not 6: the list is replaced, not added to.
    EXPECT_EQ(user()->converInfoList.size(), 3u);
}

TEST_F(NetworkFaultsTest, HeroesKeepTheirLevelsWhenANewHeroTableComes) {
    install(loginReply(demoConfigs()));
    ASSERT_EQ(user()->leadCharList.size(), 3u);
    // Two of the three heroes are raised and saved. The one in the middle is left alone and should
    // come out at level 1.
    user()->leadCharList[0].curInfo.curLevel = 5;
    user()->leadCharList[2].curInfo.curLevel = 10;
    SaveLoadData::getInstance()->saveleadCharLevelToJson();

    restart();
    EXPECT_EQ(user()->leadCharList[0].curInfo.curLevel, 5);
    // The server's table changed: hero 2 now has fewer levels than it had reached.
    std::string heroes =
        R"({"userlv_config":{"0":{"1":{},"2":{},"3":{},"4":{},"5":{},"6":{}},"1":{"1":{}},"2":{"1":{},"2":{}}}})";
    install(loginReply(heroes));
    // A saved level survives as long as the new table reaches that far: 5 of 6 stays, while 10 is
    // cut to 2, the last level there is. The hero's name is not in the table and is still known.
    EXPECT_EQ(user()->leadCharList[0].curInfo.curLevel, 5);
    EXPECT_EQ(user()->leadCharList[1].curInfo.curLevel, 1);
    EXPECT_EQ(user()->leadCharList[2].curInfo.curLevel, 2);
    EXPECT_EQ(user()->leadCharList[2].curInfo.name, "罗巴");
}

TEST_F(NetworkFaultsTest, TheSyncIsOnStorageWhenItEnds) {
    install(loginReply(demoConfigs()));
    // Killed right after: what was not flushed is gone.
    eng::KeyValueStore::reset();
    EXPECT_TRUE(store().getBool("isFirstUpdate"));
    EXPECT_EQ(store().getInt("last_update_time"), 1717200000);
    EXPECT_FALSE(store().getString("LeadChar1").empty());
    EXPECT_EQ(store().getInt("specialShopNum"), 2);

    // A reply without sections stores its version too.
    install(loginReply("", 1717200001));
    eng::KeyValueStore::reset();
    EXPECT_EQ(store().getInt("last_update_time"), 1717200001);
}

}  // namespace
