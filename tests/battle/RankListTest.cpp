// The ranking page of the three battle flow screens: rows shown, crowns, heads, names, the
// player's row in red, the new best score inserted, and the ranking request to the local
// game server over loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "FlowFixture.h"
#include "Data/HostSettings.h"
#include "Network/NetworkManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Widget.h"
#include "server/GameServer.h"
#include "support/HoldingTransport.h"

namespace {

using battletest::FlowFixture;
using battletest::ShownRow;

// Tests of the ranking page as the popup, the result screen and the defeat screen show it. Most
// tests fill the held rows with holdRows, open a screen through popupRows, resultRows or
// defeatRows, and compare what rowsOf reads back. The tests of requests call startServer first and
// then run frames in real time until a reply or a tip arrives. The held rows in user() are shared
// by all screens and can be changed by them, so a test sets them up before each screen it opens.
class RankListTest : public FlowFixture {
protected:
    void TearDown() override {
        FlowFixture::TearDown();
        // Tests that never call startServer leave the pointer null, hence the check.
        if (server) server->stop();
    }

    // The rows each screen shows of the rows held.
    std::vector<ShownRow> popupRows() {
        StartBattleLayer* popup = openPopup(1);
        // The popup builds its list only on this notification; without the post rowsOf would find
        // no list and return nothing.
        post(Notify::updateRankList);
        return rowsOf(popup->ranking);
    }
    std::vector<ShownRow> resultRows() {
        // Entry 0 is level 1. Its stored score of 1,000,000 is far above the 5 set below as this
        // round's result.
        user()->cpStateList.at(0).state = 4;
        user()->cpStateList.at(0).score = 1'000'000;
        playLevel(1);
        user()->resultStarNum = 1;
        user()->resultScore = 5;
        auto* screen = BalanceLayer::create();
        scene()->addChild(screen, 10);
        return rowsOf(screen->ranking);
    }
    std::vector<ShownRow> defeatRows() {
        playLevel(1);
        // The defeat screen needs no notification: its rows are there as soon as it is on the
        // scene.
        auto* screen = balanceFailureLayer::create();
        scene()->addChild(screen, 20);
        return rowsOf(screen->ranking);
    }

    // Returns void because gtest's fatal assertions can only be used in functions that return
    // nothing.
    void startServer() {
        server = std::make_unique<GameServer>(nettest::localServer());
        ASSERT_TRUE(server->start());
        // The port is known only once the server has started, so the address is built after
        // start().
        const std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
        ASSERT_TRUE(HostSettings::instance().setSalt(nettest::kSalt));
        ASSERT_TRUE(HostSettings::instance().setServerUrl(url));
        NetworkManager::getInstance()->setServerAddress(url);
        // A first request is sent and answered here, so a test begins with no request of the setup
        // still under way.
        RequestData::getInstance()->send_UpdateInfo();
        ASSERT_TRUE(waitForReply());
    }
    bool waitForReply() {
        // One frame runs before the flag is read, so replyDone is judged as that frame leaves it
        // and not as the caller found it.
        step();
        return waitUntil([] { return NetworkManager::getInstance()->replyDone; });
    }
    // Frames at their real pace until pred() holds; for replies of a real server.
    bool waitUntil(const std::function<bool()>& pred, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the clock, so one that already holds returns true without
        // running a frame, and false means the time ran out with the condition still unmet.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
            // The reply comes over a real socket, so frames run back to back could pass by the
            // thousand before it arrives; the pause gives it real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::vector<std::string> tipTexts() const {
        std::vector<std::string> out;
        for (TipsLayer* tip : onScene<TipsLayer>()) out.push_back(tip->messageText->getString());
        return out;
    }

    std::unique_ptr<GameServer> server;
};

TEST_F(RankListTest, TwentyRowsShowOnThePopupAndTheResultAllOnTheDefeat) {
    // The rows are held anew before each screen because the result screen can insert into the held
    // list itself.
    holdRows(25);
    EXPECT_EQ(popupRows().size(), 20u);
    holdRows(25);
    EXPECT_EQ(resultRows().size(), 20u);
    holdRows(25);
    EXPECT_EQ(defeatRows().size(), 25u);
}

TEST_F(RankListTest, CrownsForTheFirstThreeHeadsByIndexScoresAsInts) {
    holdRows(5);
    // Ranks 1 to 3 get a crown in place of the number; 4 and 0 lie on either side of that range
    // and must show as numbers.
    const int ranks[] = {1, 2, 3, 4, 0};
    for (size_t i = 0; i < 5; ++i) user()->rankList[i]->rank = ranks[i];
    // Picture numbers are the index plus one in two digits: index 2 gives pic_touxiang03, and the
    // default row gives pic_touxiang01.
    user()->rankList[1]->headIndex = 2;
    user()->rankList[4]->headIndex = 40;
    // Close to the top of a 32-bit int (2,147,483,647), so a score that passed through a float or
    // a shorter format would show other digits.
    user()->rankList[4]->score = 2'000'000'000;
    const std::vector<ShownRow> rows = defeatRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].crown, "icon_huangguan1.png");
    EXPECT_EQ(rows[0].rank, "");
    EXPECT_EQ(rows[2].crown, "icon_huangguan3.png");
    EXPECT_EQ(rows[3].rank, "4");
    EXPECT_EQ(rows[3].crown, "");
    EXPECT_EQ(rows[4].rank, "0");
    EXPECT_EQ(rows[0].head, "images/install/pic_touxiang01.png");
    EXPECT_EQ(rows[1].head, "images/install/pic_touxiang03.png");
    // A head without picture: logged, the row still shows with the file's own.
    EXPECT_EQ(rows[4].head, "images/install/pic_touxiang01.png");
    EXPECT_TRUE(logged("no head picture 40 for r5"));
    EXPECT_EQ(rows[4].score, "2000000000");
    EXPECT_EQ(rows[4].name, "name5");
}

struct RedCase {
    const char* screen;
    bool red;
};

class OwnRow : public RankListTest, public ::testing::WithParamInterface<RedCase> {};

TEST_P(OwnRow, IsRedOnThePopupAndTheResultOnly) {
    // The scores are 2,000,000, 1,999,990 and 1,999,980, all above the 1,000,000 that resultRows
    // stores for the level.
    holdRows(3, 2'000'000);
    user()->rankList[1]->uid = user()->uid;
    const std::string screen = GetParam().screen;
    const std::vector<ShownRow> rows =
        screen == "popup" ? popupRows() : screen == "result" ? resultRows() : defeatRows();
    // At least three, not exactly three, since the result screen may add a row of its own.
    ASSERT_GE(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Only the uid of the second row was changed, its name is still "name2", so the popup and
        // the defeat go by index. A row inserted by the result screen shows the uid as its name
        // and may stand anywhere.
        const bool own = screen == "result" ? rows[i].name == user()->uid : i == 1;
        EXPECT_EQ(rows[i].red, own && GetParam().red) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OwnRow,
                         ::testing::Values(RedCase{"popup", true}, RedCase{"result", true}, RedCase{"defeat", false}),
                         [](const auto& info) { return std::string(info.param.screen); });

// The new best score among rows of these scores; "me" marks an earlier row of the player.
struct InsertCase {
    // Becomes part of the gtest test name, so it must be unique and hold only letters and digits.
    const char* name;
    std::vector<std::pair<std::string, int>> rows;
    int score;
    // Expected rows from the top down, each written as uid:score.
    std::vector<std::string> order;
};

class Insertion : public RankListTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(Insertion, PutsThePlayerAboveEqualScoresOnce) {
    const InsertCase& c = GetParam();
    std::vector<std::unique_ptr<rankUnit>> rows;
    for (const auto& [uid, score] : c.rows) {
        auto row = std::make_unique<rankUnit>();
        row->uid = uid;
        row->score = score;
        rows.push_back(std::move(row));
    }
    // With a 900, b 500, c 500, d 100 and a new 500, the player goes in before b, the first row
    // that is not higher. An earlier "me" row has to go, or the player would be listed twice.
    RankListPanel::insertScore(rows, "me", c.score);
    std::vector<std::string> order;
    for (const auto& row : rows) order.push_back(row->uid + ":" + std::to_string(row->score));
    EXPECT_EQ(order, c.order);
}

// The last two cases look alike but differ: a list holding only the player's row ends with the new
// score, while an empty list stays empty. Emptiness therefore has to be judged before the earlier
// row is removed.
INSTANTIATE_TEST_SUITE_P(
    Scores, Insertion,
    ::testing::Values(
        InsertCase{"BetweenHigherAndEqual", {{"a", 900}, {"b", 500}, {"c", 500}, {"d", 100}}, 500,
                   {"a:900", "me:500", "b:500", "c:500", "d:100"}},
        InsertCase{"EarlierRowRemoved", {{"a", 900}, {"me", 300}, {"b", 500}}, 950, {"me:950", "a:900", "b:500"}},
        InsertCase{"BelowEveryone", {{"a", 900}, {"b", 500}}, 10, {"a:900", "b:500", "me:10"}},
        InsertCase{"OnlyTheOwnRow", {{"me", 300}}, 400, {"me:400"}}, InsertCase{"EmptyStaysEmpty", {}, 500, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RankListTest, TheResultScreenShowsTheNewBestWithItsUidAndRewritesRanks) {
    holdRows(4, 900);
    user()->rankList[0]->score = 900;
    user()->rankList[1]->score = 500;
    user()->rankList[2]->score = 500;
    user()->rankList[3]->score = 100;
    // A rank that does not fit its place: after the insertion this row is fifth, and both the
    // screen and the held row must say 5 instead of 9.
    user()->rankList[3]->rank = 9;
    user()->cpStateList.at(0).state = 2;
    playLevel(1);
    user()->resultStarNum = 1;
    user()->resultScore = 500;
    auto* screen = BalanceLayer::create();
    scene()->addChild(screen, 10);
    const std::vector<ShownRow> rows = rowsOf(screen->ranking);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].name, user()->uid);
    EXPECT_EQ(rows[1].score, "500");
    EXPECT_EQ(rows[1].head, "images/install/pic_touxiang01.png");
    EXPECT_EQ(rows[4].rank, "5");
    // The insertion and the new ranks reach the held list, not just a copy made for display.
    EXPECT_EQ(user()->rankList[4]->rank, 5);
    eng::Node* list = screen->ranking.panel()->getChildByName("Panel_1")->getChildByTag(RankListPanel::kListTag);
    EXPECT_EQ(list->getLocalZOrder(), 10);
}

TEST_F(RankListTest, TheTableFormDragsByTheFingersMoveAndHoldsThePagesMeanwhile) {
    holdRows(20);
    // Behind every screen: hears only what the screens let through.
    int behind = 0;
    eng::Node* under = eng::Node::create();
    scene()->addChild(under, -1);
    auto* listener = eng::TouchListener::create();
    // Counts the touch but returns false, so it never claims it and cannot influence how the drag
    // goes.
    listener->onTouchBegan = [&behind](eng::Touch*, eng::Event*) { return ++behind, false; };
    director().getEventDispatcher().addListener(listener, under);

    const auto crownOfFirstCell = [](RankListPanel& ranking) {
        eng::TableViewCell* cell = ranking.rankTable ? ranking.rankTable->cellAtIndex(0) : nullptr;
        auto* crown = cell ? eng::ui::find<eng::ui::ImageView>(cell, "Image_MCBG") : nullptr;
        return crown ? crown->getPicture() : std::string("none");
    };
    // A generic lambda, so that the popup and the result screen can share the steps. A failed
    // ASSERT inside it leaves only the lambda, and the test goes on with the next screen.
    const auto dragOn = [&](auto* screen) {
        screen->createTableView(600, 300);
        step();
        eng::TableView* table = screen->ranking.rankTable;
        eng::ui::ScrollView* pages = screen->pageScroll;
        ASSERT_NE(table, nullptr);
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(crownOfFirstCell(screen->ranking), "icon_huangguan1.png");
        const eng::Rect box = eng::ui::worldBoundingBox(table);
        const eng::Vec2 inside(box.midX(), box.midY());
        // One point to the right of the table: no drag may begin, and the pages must stay
        // touchable.
        EXPECT_FALSE(screen->ranking.beginTableDrag(eng::Touch::create(9, {box.maxX() + 1, box.midY()}), pages));
        EXPECT_TRUE(pages->isTouchEnabled());

        eng::EventDispatcher& events = director().getEventDispatcher();
        const float start = table->getContentOffset().y;
        // A negative offset means the rows are taller than the view, which leaves room for the 5
        // points of the drag below.
        ASSERT_LT(start, 0);
        behind = 0;
        events.touchBegan(2, inside);
        EXPECT_FALSE(pages->isTouchEnabled()) << "the pages hold still under the finger";
        events.touchMoved(2, inside + eng::Vec2(0, 5));
        events.touchEnded(2, inside + eng::Vec2(0, 5));
        EXPECT_TRUE(pages->isTouchEnabled());
        EXPECT_FLOAT_EQ(table->getContentOffset().y, start + 5);
        // The second touch moves by 0.5, below the threshold, so the offset keeps the 5 points of
        // the first drag. The pages must be released after it too.
        events.touchBegan(3, inside);
        events.touchEnded(3, inside + eng::Vec2(0, 0.5f));
        EXPECT_FLOAT_EQ(table->getContentOffset().y, start + 5) << "a move of 0.7 or less moves nothing";
        EXPECT_TRUE(pages->isTouchEnabled());
        EXPECT_EQ(behind, 0) << "the screen swallows the table's touches";
        // Taken off so that it cannot catch the touches meant for the next screen.
        screen->removeFromParent();
    };
    dragOn(openPopup(1));
    user()->cpStateList.at(0).state = 4;
    user()->cpStateList.at(0).score = 1'000'000;
    playLevel(1);
    user()->resultStarNum = 1;
    auto* result = BalanceLayer::create();
    scene()->addChild(result, 10);
    dragOn(result);

    auto* defeat = balanceFailureLayer::create();
    scene()->addChild(defeat, 20);
    defeat->createTableView(600, 300);
    step();
    // The table of the defeat screen uses crown pictures from another folder than its list form,
    // which shows plain icon_huangguan1.png.
    EXPECT_EQ(crownOfFirstCell(defeat->ranking), "haoyou/icon_huangguan1.png");
}

TEST_F(RankListTest, ThePopupsPageStaysEmptyUntilTheRankingArrives) {
    holdRows(3);
    StartBattleLayer* popup = openPopup(1);
    eng::Node* panel = popup->ranking.panel()->getChildByName("Panel_1");
    EXPECT_EQ(panel->getChildByTag(RankListPanel::kListTag), nullptr);
    post(Notify::updateRankList);
    EXPECT_EQ(rowsOf(popup->ranking).size(), 3u);
    EXPECT_EQ(panel->getChildByTag(RankListPanel::kListTag)->getLocalZOrder(), 1);
}

TEST_F(RankListTest, TheDefeatAsksTheServerAndTheReplyFillsTheOpenPopup) {
    startServer();
    // Held as rows of level 7, the level the popup opens and the defeat asks for, so they survive
    // the request and the defeat can show them at once.
    holdRows(2, 1000, 7);
    StartBattleLayer* popup = openPopup(7);
    // Listening starts before the defeat screen is created, so the update caused by its request is
    // counted.
    Listener updates(Notify::updateRankList);
    auto* defeat = balanceFailureLayer::create();
    scene()->addChild(defeat, 20);
    EXPECT_EQ(rowsOf(defeat->ranking).size(), 2u);
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(updates.count(), 1u);
    EXPECT_EQ(user()->rankList.size(), 25u);
    EXPECT_EQ(rowsOf(popup->ranking).size(), 20u);
    // The reply refreshes the open popup, up to its limit of 20, but the defeat screen keeps the
    // two rows it was built with.
    EXPECT_EQ(rowsOf(defeat->ranking).size(), 2u);
    EXPECT_TRUE(tipTexts().empty());

    // A level of the server with no rows.
    RequestData::getInstance()->send_rankListInfo(8);
    ASSERT_TRUE(waitForReply());
    // An empty ranking is a valid reply: it clears the 25 rows and still sends an update, unlike a
    // failed request.
    EXPECT_TRUE(user()->rankList.empty());
    EXPECT_EQ(updates.count(), 2u);
}

TEST_F(RankListTest, AFailedRankingRequestTipsOnceAndKeepsTheRows) {
    startServer();
    for (Fault fault : {Fault::Fail, Fault::WrongSignature}) {
        holdRows(4, 1000, 7);
        server->setFault(fault, 1);
        Listener updates(Notify::updateRankList);
        playLevel(7);
        auto* defeat = balanceFailureLayer::create();
        scene()->addChild(defeat, 20);
        ASSERT_TRUE(waitUntil([this] { return !tipTexts().empty(); })) << static_cast<int>(fault);
        // Thirty more frames give a second tip the chance to appear before they are counted.
        step(30);
        EXPECT_EQ(tipTexts().size(), 1u) << static_cast<int>(fault);
        EXPECT_EQ(user()->rankList.size(), 4u);
        EXPECT_EQ(updates.count(), 0u);
        // The tips must be gone before the next fault, or its wait would end at once on the tip of
        // this one.
        for (TipsLayer* tip : onScene<TipsLayer>()) tip->removeFromParent(true);
        defeat->removeFromParent(true);
    }
}

// The rows held are another level's when this level's request fails: the result screen
// shows none of them and inserts the new score into nothing.
TEST_F(RankListTest, AWinAfterItsLevelsRequestFailedShowsNoOtherLevelsRows) {
    startServer();
    RequestData::getInstance()->send_rankListInfo(7);
    ASSERT_TRUE(waitForReply());
    ASSERT_EQ(user()->rankList.size(), 25u);

    server->setFault(Fault::Fail, 1);
    RequestData::getInstance()->send_rankListInfo(1);
    ASSERT_TRUE(waitUntil([this] { return !tipTexts().empty(); }));
    for (TipsLayer* tip : onScene<TipsLayer>()) tip->removeFromParent(true);
    // The rows of level 7 were dropped when level 1 was asked for, and the empty list takes no new
    // score either.
    EXPECT_TRUE(resultRows().empty());
    EXPECT_TRUE(user()->rankList.empty());

    // Asking again for the level the rows are of keeps them until its reply.
    RequestData::getInstance()->send_rankListInfo(7);
    ASSERT_TRUE(waitForReply());
    RequestData::getInstance()->send_rankListInfo(7);
    // Checked between sending and reply: the 25 rows must still be there while the request is
    // under way.
    EXPECT_EQ(user()->rankList.size(), 25u);
    ASSERT_TRUE(waitForReply());
}

// The reply names no level: one to an earlier level's request, coming after another level was
// asked for, is not taken for that level's rows.
TEST_F(RankListTest, AnEarlierLevelsLateRankingIsNotShownAsTheLevelAskedForLast) {
    startServer();
    // Installed after startServer, so the setup's own request is already answered and cannot be
    // held.
    testsupport::HoldingTransport* way = testsupport::HoldingTransport::install();
    way->hold("api/dungeon/score_rank_info");
    RequestData::getInstance()->send_rankListInfo(7);
    // The fault is set only once the level 7 exchange is held; set earlier, it could hit that
    // request instead of the one for level 1.
    ASSERT_TRUE(waitUntil([way] { return way->heldBodies().size() == 1; }));

    server->setFault(Fault::Fail, 1);
    RequestData::getInstance()->send_rankListInfo(1);
    ASSERT_TRUE(waitUntil([this] { return !tipTexts().empty(); }));
    for (TipsLayer* tip : onScene<TipsLayer>()) tip->removeFromParent(true);
    way->release();
    // Frames for the released reply to be handled; only then do the log and the empty list show
    // that it was dropped.
    step(2);
    EXPECT_TRUE(logged("dropped: the newer ranking request"));
    EXPECT_TRUE(user()->rankList.empty());
    EXPECT_TRUE(resultRows().empty());
}

}  // namespace
