// The level tools against the local game server: the board editor's upload, the parameter
// editor's fill, upload and load, and the level jump, with the player's saved files left
// as they were.

#include "Data/BoardSize.h"

#if BULAMO_ADMIN

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Data/NotificationNames.h"
#include "Data/ParseData.h"
#include "GameCore/PlayLayer.h"
#include "Tools/GKTestLayer.h"
#include "Tools/ZzTestLayer.h"
#include "Tools/levelConfigureLayer.h"
#include "UI/battleUpNode.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Find.h"
#include "engine/ui/TextField.h"
#include "player/BattlePlayer.h"
#include "support/NetworkTest.h"
#include "support/NotificationRecorder.h"

namespace {

using nettest::NetworkTest;
using testsupport::NotificationRecorder;

// The separator goes before an item rather than after it, so no trailing comma is left:
// repeated("-1", 3) gives "-1,-1,-1", and 0 times gives an empty string. The callers add the
// brackets.
std::string repeated(const std::string& item, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += (i ? "," : "") + item;
    return out;
}

// A file that cannot be opened reads as an empty string, not as an error. Two missing files would
// therefore compare equal, which is why the saved-files test first asserts that both contents are
// not empty.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LevelToolsTest : public NetworkTest {
protected:
    // The base class is torn down first and the server stopped after it. Tests that never call
    // startServer() leave the pointer null, hence the check.
    void TearDown() override {
        NetworkTest::TearDown();
        if (server) server->stop();
    }

    // An administration server, logged in: the demo levels are installed and saved.
    void startServer() {
        GameServer::Options options = nettest::localServer();
        options.admin = true;
        server = std::make_unique<GameServer>(options);
        // The address is built after the start because it takes the port from the running server.
        // An ASSERT in here ends this helper and not the test that called it, so a failed start
        // shows up again in the caller's own expectations.
        ASSERT_TRUE(server->start());
        const std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
        ASSERT_TRUE(HostSettings::instance().setServerUrl(url));
        network()->setServerAddress(url);
        call([] { requests()->send_UpdateInfo(); });
        ASSERT_EQ(user()->levelConItemList.size(), 14u);
    }

    // Sends and then waits for the network manager's replyDone flag, so what follows a call() can
    // look at the state the reply left. The sender passed in has to start a request; a press that
    // sends nothing belongs outside call().
    void call(const std::function<void()>& send) {
        send();
        ASSERT_TRUE(waitFor([] { return NetworkManager::getInstance()->replyDone; }));
    }

    // Returns a value, so it can use EXPECT but not ASSERT, which needs a void function. The tag
    // matters for the parameter editor: its test finds the layer again by kTag to tell whether it
    // was closed.
    template <class Tool>
    Tool* open(int tag = -1) {
        Tool* tool = Tool::create();
        EXPECT_NE(tool, nullptr);
        scene()->addChild(tool, 1, tag);
        return tool;
    }

    // Sets the text directly, without touches or a keyboard. A missing field fails with the
    // field's name and returns before the null pointer is used.
    static void type(eng::Node* root, const std::string& field, const std::string& text) {
        auto* widget = eng::ui::find<eng::ui::TextField>(root, field);
        ASSERT_NE(widget, nullptr) << field;
        widget->setString(text);
    }
    // A missing widget gives a readable text instead of a crash, and one that differs from "", so
    // a field expected to be empty cannot pass by not existing.
    static std::string textOf(eng::Node* root, const std::string& field) {
        auto* widget = eng::ui::find<eng::ui::TextField>(root, field);
        return widget ? widget->getString() : "(no " + field + ")";
    }
    // The result of performClick() is asserted too, so a button that does not take the click fails
    // here and not in some later expectation.
    static void press(eng::Node* root, const std::string& name) {
        auto* button = eng::ui::find<eng::ui::Button>(root, name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->performClick());
    }
    // The brush has to be pressed before the cell, since the cell takes whichever brush is
    // selected. Cells count from 0 to 80; several brushes may go on one cell, as the upload test
    // does with a piece and the ice under it.
    static void paint(ZzTestLayer* editor, int brush, int cell) {
        ASSERT_TRUE(eng::ui::find<eng::ui::Button>(editor, "Button_" + std::to_string(brush))->performClick());
        ASSERT_TRUE(editor->cellButton(cell)->performClick());
    }

    // Level 3 with two goals, three offered items and colours 0, 2 and 5.
    static levelConfigureItemPtr sampleLevel() {
        // Only two of the editor's four condition places are filled, and the item fields are left
        // unset, so the tests also see how blanks are shown and sent. Most values are texts; the
        // scores are numbers.
        auto level = std::make_shared<levelConfigureItem>();
        level->level = "3";
        level->step = "25";
        level->recommand = "1";
        level->open = "1";
        level->enemyId = "3";
        level->ScoreTable = {1000, 2000, 3000};
        level->ConditionTable = {{"2", "20", 0, false}, {"6", "1", 0, false}};
        level->PurchaseTable = {{"item_13", "9980", false}, {"item_14", "10000", false}, {"item_15", "12000", false}};
        level->TypeTable = {"0", "2", "5"};
        level->goldNum = "100";
        level->diamondNum = "2";
        return level;
    }

    // Null until startServer() creates it; tests that work in process or without any request leave
    // it so.
    std::unique_ptr<GameServer> server;
};

// ---- board editor ----

TEST_F(LevelToolsTest, AnEmptyBoardIsUploadedWithRandomPiecesAndNoPlayerId) {
    // Cells nobody painted hold -1 in the editor but are sent as -2 in TableTable, the value for a
    // random piece. The conversion must work on a copy, which the last expectation checks by
    // reading -1 from the editor after the upload.
    startServer();
    auto* editor = open<ZzTestLayer>();
    type(editor, "TextField_2", "3");
    call([&] { press(editor, "btn_FS"); });
    EXPECT_TRUE(tips().empty());
    // The whole text is compared, so the order of the tables and the 81 entries of each are part
    // of the expectation. MidTable holds a pair per cell where the others hold a single number.
    EXPECT_EQ(server->storedBoard("3"), R"({"DownTable":[)" + repeated("-1", 81) + R"(],"TableTable":[)" +
                                            repeated("-2", 81) + R"(],"UpTable":[)" + repeated("-1", 81) +
                                            R"(],"MidTable":[)" + repeated("[-1,-1]", 81) + "]}");
    const std::string& sent = ParseData::getInstance()->requestText;
    // rfind with position 0 can match at the very start alone, which makes it a "starts with"
    // test: info has to be the first member of the request.
    EXPECT_EQ(sent.rfind(R"({"info":{"DownTable":)", 0), 0u);
    EXPECT_NE(sent.find(R"(,"conquer_id":"3"})"), std::string::npos);
    EXPECT_EQ(sent.find("uid"), std::string::npos);
    EXPECT_EQ(sent.find("timestamp"), std::string::npos);
    // The editor's own tables stay as painted.
    EXPECT_EQ(editor->tables().TableTable[0], -1);
}

TEST_F(LevelToolsTest, AnUploadedBoardComesBackThroughTheParameterEditor) {
    startServer();
    auto* editor = open<ZzTestLayer>();
    paint(editor, 14, 40);  // a row line of colour 2
    paint(editor, 41, 40);  // ice under it
    paint(editor, 60, 0);   // a cart over a random piece
    paint(editor, 68, 1);   // a hole
    paint(editor, 70, 2);
    paint(editor, 71, 2);
    type(editor, "TextField_2", "3");
    call([&] { press(editor, "btn_FS"); });

    // The second tool reads the board back through the server, so the comparison below covers both
    // directions: the editor's tables to the request, and the reply to the player's current board.
    auto* parameters = open<levelConfigureLayer>(levelConfigureLayer::kTag);
    type(parameters, "TextField_2_15_0_0", "3");
    call([&] { press(parameters, "btn_KS_0"); });
    EXPECT_TRUE(tips().empty());
    EXPECT_EQ(user()->tableTable, editor->pieceTable());
    EXPECT_EQ(user()->downTable, editor->iceTable());
    EXPECT_EQ(user()->upTable, editor->upTable());
    EXPECT_EQ(user()->midTable, editor->edgeTable());
    // Three cells tell the cases apart: cell 40 holds the painted line piece as 33, cell 0 had no
    // piece under its cart and comes back as random (-2), and cell 1 is a painted hole and stays
    // -1. An unpainted cell and a hole must not be mixed up on the way.
    EXPECT_EQ(user()->tableTable[40], 33);
    EXPECT_EQ(user()->tableTable[0], -2);
    EXPECT_EQ(user()->tableTable[1], -1);
}

TEST_F(LevelToolsTest, TheServerRefusesABoardOfTheWrongSizeAndNothingLocalChanges) {
    startServer();
    // The refused uploads are measured against the board the server already holds, so it has to be
    // there beforehand. The 4 written into the local table is a marker: it would be gone if a
    // reply were taken for a board.
    const std::string before = server->storedBoard("3");
    ASSERT_FALSE(before.empty());
    user()->tableTable.fill(4);
    const std::string shortTable = "[" + repeated("0", 80) + "]";
    const std::string pairs = "[" + repeated("[-1,-1]", 81) + "]";
    const std::string full = "[" + repeated("0", 81) + "]";
    const std::string board = R"({"DownTable":)" + full + R"(,"TableTable":)" + full + R"(,"UpTable":)" + full +
                              R"(,"MidTable":)" + pairs + "}";
    // In order: a TableTable one entry short (80 of 81), a MidTable of plain numbers instead of
    // pairs, no MidTable at all, and then a well-formed board for two levels that do not exist, 99
    // and 0.
    const struct {
        std::string info;
        const char* level;
        const char* refusal;
    } cases[] = {
        {R"({"DownTable":)" + full + R"(,"TableTable":)" + shortTable + R"(,"UpTable":)" + full + R"(,"MidTable":)" + pairs + "}",
         "3", "请求数据格式错误"},
        {R"({"DownTable":)" + full + R"(,"TableTable":)" + full + R"(,"UpTable":)" + full + R"(,"MidTable":)" + full + "}",
         "3", "请求数据格式错误"},
        {R"({"DownTable":)" + full + R"(,"TableTable":)" + full + R"(,"UpTable":)" + full + "}", "3", "请求数据格式错误"},
        {board, "99", "关卡不存在"},
        {board, "0", "关卡不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        call([&] {
            // Sent raw because the editor itself builds complete tables and could not produce
            // these requests.
            sendRaw(R"({"info":)" + c.info + R"(,"conquer_id":")" + c.level + R"("})", IF_ZzLayer,
                    "admin/update_conquer_config");
        });
        // Exactly one message per refusal. The loop below then closes it, so the next case counts
        // from zero again.
        ASSERT_EQ(tips().size(), 1u);
        EXPECT_EQ(tips()[0], c.refusal);
        while (!tips().empty()) clickWidget("btn_SY");
        // Level 3 must still hold its old board. For 99 and 0 the stored board is the empty
        // string, so a refused upload has not created a level.
        EXPECT_EQ(server->storedBoard(c.level), c.level == std::string("3") ? before : "");
    }
    EXPECT_EQ(user()->tableTable[0], 4);

    // A board with more than its four tables: only the tables are kept.
    call([&] {
        // substr(1) cuts the board's opening brace, so the two extra members and the four tables
        // form one object. What the server stores must equal the board without those extras,
        // character for character.
        sendRaw(R"({"info":{"error_code":7,"data":{},)" + board.substr(1) + R"(,"conquer_id":"3"})", IF_ZzLayer,
                "admin/update_conquer_config");
    });
    EXPECT_TRUE(tips().empty());
    EXPECT_EQ(server->storedBoard("3"), board);
}

// ---- parameter editor ----

TEST_F(LevelToolsTest, TheParameterEditorShowsTheLevelInHand) {
    // The level in hand is set before the editor opens, because the editor takes it over on
    // opening.
    user()->curLevelConfig = sampleLevel();
    auto* editor = open<levelConfigureLayer>(levelConfigureLayer::kTag);
    // Compares shared pointers, so the editor must hold the very same configuration object and not
    // an equal one.
    EXPECT_EQ(editor->shownConfiguration(), user()->curLevelConfig);
    // The conditions fill the fields 2_4 to 2_11 in pairs of kind and amount: "2" with "20", "6"
    // with "1", then four blanks for the two conditions the sample lacks. The three offers put
    // their ids in 2_12 to 2_14 and their prices in the same names with _0 added.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"TextField_2", "3"},           {"TextField_2_1", "25"},         {"TextField_2_11_0", "3"},
        {"TextField_2_0", "1000"},      {"TextField_2_2", "2000"},       {"TextField_2_3", "3000"},
        {"TextField_2_4", "2"},         {"TextField_2_5", "20"},         {"TextField_2_6", "6"},
        {"TextField_2_7", "1"},         {"TextField_2_8", ""},           {"TextField_2_9", ""},
        {"TextField_2_10", ""},         {"TextField_2_11", ""},          {"TextField_2_12", "item_13"},
        {"TextField_2_13", "item_14"},  {"TextField_2_14", "item_15"},   {"TextField_2_12_0", "9980"},
        {"TextField_2_13_0", "10000"},  {"TextField_2_14_0", "12000"},   {"TextField_GKJLJB", "100"},
        {"TextField_GKJLZS", "2"},      {"TextField_GKJLDJID", ""},      {"TextField_GKJLDJ", ""},
        {"TextField_2_15", "1"},        {"TextField_2_15_0", "1"},
    };
    for (const auto& [field, text] : expected) EXPECT_EQ(textOf(editor, field), text) << field;
    std::vector<bool> boxes;
    for (int colour = 0; colour < levelConfigureLayer::kColourBoxes; ++colour) {
        boxes.push_back(editor->colourBox(colour)->isSelected());
    }
    // The sample's colours 0, 2 and 5 select the boxes at these indexes and leave 1, 3 and 4
    // empty.
    EXPECT_EQ(boxes, (std::vector<bool>{true, false, true, false, false, true}));

    // A sync that replaces the level list leaves the shown configuration alive.
    const levelConfigureItemPtr shown = editor->shownConfiguration();
    // Both references the player data holds are dropped. isCheck() must go on answering from the
    // editor's own pointer: "2" is a colour of the sample, while "6" occurs there as a condition
    // and is not one.
    user()->curLevelConfig.reset();
    user()->levelConItemList.clear();
    EXPECT_TRUE(editor->isCheck("2"));
    EXPECT_FALSE(editor->isCheck("6"));
    editor->updateLayer();  // no level in hand: the widgets stay
    EXPECT_EQ(textOf(editor, "TextField_2_1"), "25");

    // "Close" closes it.
    clickWidget("Panel_1");  // a tap elsewhere on the panel does nothing
    ASSERT_EQ(scene()->getChildByTag(levelConfigureLayer::kTag), editor);
    tap({700, 900});
    EXPECT_EQ(scene()->getChildByTag(levelConfigureLayer::kTag), nullptr);
}

TEST_F(LevelToolsTest, AnUnchangedUploadSendsTheLevelAsShownAndLeavesTheBoardAlone) {
    startServer();
    // Markers of 4 and 7 are put into the current board, so that a reply to the parameter upload
    // that was read as a board would show.
    user()->curLevelConfig = sampleLevel();
    user()->tableTable.fill(4);
    user()->upTable.fill(7);
    auto* editor = open<levelConfigureLayer>(levelConfigureLayer::kTag);
    call([&] { press(editor, "btn_KS"); });
    EXPECT_TRUE(tips().empty());
    // Compared as a whole, so names, order and blanks are fixed. Numbers travel as quoted texts,
    // unset item fields as "", and PassTable has four entries even though the level has two
    // conditions.
    EXPECT_EQ(server->storedParameters("3"),
              R"({"level":"3","step":"25","recommand":"1","open":"1","GoldNum":"100","DiamondNum":"2",)"
              R"("ItemId":"","ItemNum":"","enemyId":"3",)"
              R"("ScoreTable":[{"score":"1000"},{"score":"2000"},{"score":"3000"}],)"
              R"("PassTable":[{"pCondition":"2","pConditionNum":"20"},{"pCondition":"6","pConditionNum":"1"},)"
              R"({"pCondition":"","pConditionNum":""},{"pCondition":"","pConditionNum":""}],)"
              R"("PurchaseTable":[{"purchas":"item_13","purchasCost":"9980"},{"purchas":"item_14","purchasCost":"10000"},)"
              R"({"purchas":"item_15","purchasCost":"12000"}],)"
              R"("TypeTable":[{"Type":"0"},{"Type":"2"},{"Type":"5"}]})");
    EXPECT_EQ(ParseData::getInstance()->requestText.find("uid"), std::string::npos);
    // The reply reached no parser: the current board is as it was.
    EXPECT_EQ(user()->tableTable[0], 4);
    EXPECT_EQ(user()->upTable[80], 7);

    // Typed texts go as typed, quotes and all; no box selected sends an empty list.
    for (int colour = 0; colour < levelConfigureLayer::kColourBoxes; ++colour) editor->colourBox(colour)->setSelected(false);
    // Changing the level field decides where the upload is stored: it is now found under "12", not
    // under the level that was opened.
    type(editor, "TextField_2", "12");
    type(editor, "TextField_GKJLDJID", R"(it"em)");
    call([&] { press(editor, "btn_KS"); });
    const std::string stored = server->storedParameters("12");
    // The quote typed inside the text has to arrive escaped; unescaped it would end the JSON
    // string early and spoil the rest of the request.
    EXPECT_NE(stored.find(R"("ItemId":"it\"em")"), std::string::npos) << stored;
    EXPECT_NE(stored.find(R"("TypeTable":[])"), std::string::npos) << stored;
}

TEST_F(LevelToolsTest, LoadingRefillsTheWidgetsASecondLaterWhateverTheReplyHeld) {
    // No server is needed here: the reply is made in process and deliberately holds one table with
    // a single entry. The refill takes its values from the level in hand, so it does not depend on
    // that reply.
    user()->curLevelConfig = sampleLevel();
    answerInProcess([](const eng::HttpRequest&) {
        return eng::InProcessTransport::Reply{200, R"({"error_code":0,"TableTable":[1]})", ""};
    });
    auto* editor = open<levelConfigureLayer>(levelConfigureLayer::kTag);
    type(editor, "TextField_2_1", "typed");
    type(editor, "TextField_2_15_0_0", "5");
    press(editor, "btn_KS_0");
    handedOver();
    // After the reply is handed over, 59 frames leave the typed text in place and the 60th
    // replaces it with "25", which is one second at 60 frames a second.
    step(59);
    EXPECT_EQ(textOf(editor, "TextField_2_1"), "typed");
    EXPECT_EQ(user()->tableTable[0], -2);  // a reply without four tables empties the board
    step();
    EXPECT_EQ(textOf(editor, "TextField_2_1"), "25");
}

// ---- level jump ----

TEST_F(LevelToolsTest, TheJumpTakesOnlyAConfiguredLevel) {
    startServer();
    auto* jump = open<GKTestLayer>();
    NotificationRecorder posts({Notify::LevelOKClick, Notify::cmd_inittablearray});
    // The whole text has to be a plain number of a configured level. "7x" and " 7" are refused
    // although a lenient conversion would read 7 from them, "15" is one past the 14 demo levels,
    // and the last entry is too large for a 64-bit integer.
    for (const char* typed : {"", "abc", "0", "-1", "7x", " 7", "999", "15", "99999999999999999999"}) {
        SCOPED_TRACE(typed);
        type(jump, "TextField_1", typed);
        press(jump, "Button_1");
        EXPECT_TRUE(posts.posts().empty());
    }
    EXPECT_TRUE(logged("level jump: \"999\" is no configured level"));
    EXPECT_FALSE(logged("level jump: \"\""));
    // Each refusal is shown as well, above the tool; the empty field is no refusal.
    const std::vector<std::string> shown = tips();
    // Nine texts less the empty one make eight messages. Counted from 0 they are "abc", "0", "-1",
    // "7x", " 7" and then "999", which is why that one is at index 5.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[5], "\"999\" is no configured level; the battle stays");
    for (eng::Node* child : scene()->getChildren()) {
        if (dynamic_cast<TipsLayer*>(child)) {
            EXPECT_EQ(child->getLocalZOrder(), jump->getLocalZOrder() + 1);
        }
    }

    type(jump, "TextField_1", "7");
    press(jump, "Button_1");
    // The loader rebuilds once as it finds the layout, the jump once more.
    EXPECT_EQ(posts.names(), (std::vector<std::string>{Notify::LevelOKClick, Notify::cmd_inittablearray,
                                                       Notify::cmd_inittablearray}));
    EXPECT_EQ(posts.posts()[0].text, "7");
    // The third post is the jump's own rebuild, and it carries no object.
    EXPECT_FALSE(posts.posts()[2].hasObject);
    // Levels count from 1 and the list from 0, so level 7 is at index 6.
    const battleBeadPtr layout = user()->battleBeadList.at(6);
    EXPECT_EQ(user()->tableTable, layout->TableTable);
    EXPECT_EQ(user()->upTable, layout->UpTable);
}

// Once the goals are met only the top panel ends the battle, from the moves it counted:
// a jump then is refused, and so is one after the end.
TEST_F(LevelToolsTest, AJumpOnceTheGoalsAreMetIsRefusedAndTheBattleEnds) {
    startServer();
    // The jump tool over the battle, as the battle layer's hook opens it.
    const auto jumpTo = [](const std::string& level) {
        // Looks the battle up on every call, since each case plays a new one. The tool is removed
        // at the end, so the next search through the children cannot pick up an old one.
        PlayLayer* battle = battleplayer::BattlePlayer::battle();
        ASSERT_NE(battle, nullptr);
        battle->createCGKLayer();
        GKTestLayer* jump = nullptr;
        for (eng::Node* child : battle->getChildren()) {
            if (auto* tool = dynamic_cast<GKTestLayer*>(child)) jump = tool;
        }
        ASSERT_NE(jump, nullptr);
        type(jump, "TextField_1", level);
        press(jump, "Button_1");
        jump->removeFromParent();
    };
    const struct {
        const char* name;
        const char* at;  // the goals met, or the first bonus flight landed
    } cases[] = {{"as the goals are met", Notify::cmd_completioncon}, {"in the bonus flights", Notify::step}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        battleplayer::BattlePlayer player;
        std::string error;
        ASSERT_TRUE(player.start(1, error)) << error;
        NotificationRecorder posts({Notify::LevelOKClick, Notify::cmd_inittablearray, Notify::cmd_battleover});
        // Messages of the earlier case may still be there; remembering the count lets the
        // comparison below look at the new ones alone.
        const size_t shown = tips().size();
        bool tried = false;
        eng::NotificationCenter::instance().addObserver(this, c.at, [&](eng::Ref*) {
            const PlayLayer* battle = battleplayer::BattlePlayer::battle();
            // The jump is tried once per case, and not before goalsMet is set. The step
            // notification additionally waits for bonusStepShown. Comparing c.at with Notify::step
            // compares pointers, which works because the table stores that same constant.
            if (tried || !battle || !battle->goalsMet || (c.at == Notify::step && !battle->bonusStepShown)) return;
            // Set before the jump, so a notification posted while the jump runs cannot start a
            // second one.
            tried = true;
            jumpTo("2");
        });
        const battleplayer::BattleResult result = player.play(battleplayer::Strategy::best, 60 * 60 * 3);
        // The observer refers to locals of this loop pass, such as tried and c, so it has to go
        // before the pass ends.
        eng::NotificationCenter::instance().removeAllObservers(this);
        EXPECT_TRUE(tried);
        EXPECT_EQ(result.endScreen, "BalanceLayer") << result.error;
        // The bonus flights must have used up every remaining move; the refused jump may not have
        // cut them short.
        EXPECT_EQ(battleUpNode::running()->stepNum, 0);
        jumpTo("2");
        EXPECT_EQ(posts.names(), std::vector<std::string>{Notify::cmd_battleover}) << "no jump, one end";
        const std::vector<std::string> all = tips();
        // The slice holds the messages added in this case: first the refusal during the bonus
        // time, then the one after the end.
        const std::vector<std::string> refusals(all.begin() + static_cast<std::ptrdiff_t>(shown), all.end());
        EXPECT_EQ(refusals, (std::vector<std::string>{GKTestLayer::kInTheBonusTime, GKTestLayer::kAfterTheEnd}));
        EXPECT_TRUE(logged(std::string("level jump: ") + GKTestLayer::kInTheBonusTime));
    }
}

TEST_F(LevelToolsTest, ATouchEndingBelowTheJumpPanelClosesIt) {
    // The two touches differ in height alone: 900 is still on the panel and leaves the tool open,
    // 800 is below it and closes it.
    auto* jump = open<GKTestLayer>();
    tap({375, 900});
    EXPECT_EQ(jump->getParent(), scene());
    tap({375, 800});
    EXPECT_EQ(jump->getParent(), nullptr);
}

// ---- the player's saved files ----

TEST_F(LevelToolsTest, NoToolActionWritesThePlayersSavedFiles) {
    startServer();
    // Flushed before the first reading, so changes still pending from the server start are already
    // in the file and are not blamed on a tool. The second flush below serves the opposite end: a
    // change a tool left pending has to reach the file before the comparison.
    store().flush();
    const std::string storePath = store().filePath();
    const std::string databasePath = eng::FileUtils::instance().getWritablePath() + "Bul.db3";
    const std::string storeBefore = bytesOf(storePath);
    const std::string databaseBefore = bytesOf(databasePath);
    ASSERT_FALSE(storeBefore.empty());
    ASSERT_FALSE(databaseBefore.empty());

    auto* jump = open<GKTestLayer>();
    type(jump, "TextField_1", "7");
    press(jump, "Button_1");
    auto* editor = open<ZzTestLayer>();
    paint(editor, 3, 10);
    type(editor, "TextField_2", "7");
    call([&] { press(editor, "btn_FS"); });
    press(editor, "btn_HY");
    press(editor, "Button_OK");
    // Index 6 is level 7, the level the other tools work on here too.
    user()->curLevelConfig = user()->levelConItemList.at(6);
    auto* parameters = open<levelConfigureLayer>(levelConfigureLayer::kTag);
    call([&] { press(parameters, "btn_KS"); });
    type(parameters, "TextField_2_15_0_0", "7");
    call([&] { press(parameters, "btn_KS_0"); });
    // Covers the second the parameter editor waits before it refills its widgets after a load, so
    // that step is included in the comparison.
    stepSeconds(1.5);

    store().flush();
    EXPECT_EQ(bytesOf(storePath), storeBefore);
    EXPECT_EQ(bytesOf(databasePath), databaseBefore);
}

}  // namespace

#endif
