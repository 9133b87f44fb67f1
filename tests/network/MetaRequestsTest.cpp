// The meta-game requests against the local game server: chests, check-in, mail, nickname
// and the administration paths, over loopback.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Data/NotificationNames.h"
#include "support/NetworkTest.h"
#include "UI/ScreenFactory.h"
#include "engine/core/IntObject.h"
#include "support/NotificationRecorder.h"

namespace {

using nettest::localServer;
using nettest::NetworkTest;
using testsupport::NotificationRecorder;

// 2026-12-27 12:00 UTC, and the next day.
constexpr int64_t kDay27 = 1'798'372'800;
constexpr int64_t kOneDay = 24 * 3600;

struct MadeScreen {
    std::string name;
    ScreenArgs args;
};

class MetaRequestsTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        for (const char* name : {RequestData::kChestScreen, RequestData::kCheckInScreen, RequestData::kMailScreen,
                                 RequestData::kFriendsScreen, RequestData::kStoreScreen}) {
            ScreenFactory::instance().registerScreen(name, [this, name](const ScreenArgs& args) -> eng::Node* {
                made.push_back({name, args});
                return eng::Node::create();
            });
        }
    }
    void TearDown() override {
        // The engine's HTTP client goes first, with its open connections.
        NetworkTest::TearDown();
        for (auto& server : servers) server->stop();
    }

    void startServer(bool admin = false) {
        startLocalServer(servers, [this] { return clock.load(); }, admin);
    }
    // The refusal shown for the last request, and its popup closed.
    std::string refusal() {
        const std::vector<std::string> shown = tips();
        while (!tips().empty()) clickWidget("btn_SY");
        return shown.size() == 1 ? shown[0] : "(" + std::to_string(shown.size()) + " tips)";
    }
    std::vector<std::string> madeNames() const {
        std::vector<std::string> names;
        for (const MadeScreen& screen : made) names.push_back(screen.name);
        return names;
    }
    static int itemCount(const char* id) {
        const ItemDetail* item = user()->getItemDetailByName(id);
        return item ? item->m_Num : 0;
    }

    std::atomic<int64_t> clock{kDay27};
    std::vector<std::unique_ptr<GameServer>> servers;
    std::vector<MadeScreen> made;
};

TEST_F(MetaRequestsTest, ChestsOpenInOrderAndTheParserGrantsNothing) {
    startServer();
    NotificationRecorder posts({Notify::ChestItemList, Notify::OpenchestItem});
    call([] { requests()->send_ChestItemList(); });
    EXPECT_EQ(madeNames(), std::vector<std::string>{RequestData::kChestScreen});
    ASSERT_EQ(user()->chestItemList.size(), 9u);
    EXPECT_EQ(user()->chestItemList[8].pos, 9);
    EXPECT_EQ(user()->chestItemList[4].opened, 0);
    EXPECT_EQ(user()->chestRefreshTime, 3600);

    // The centre opens only after the other eight. A refusal asks for the list again, for
    // the screen: it is refilled, not opened again.
    call([] { requests()->send_openChest(5); });
    EXPECT_EQ(refusal(), "请先打开其他宝箱");
    EXPECT_EQ(posts.names(), (std::vector<std::string>{Notify::ChestItemList, Notify::ChestItemList}));
    EXPECT_EQ(made.size(), 1u);
    posts.clear();

    // An outer chest needs a key of its kind, as the game last reported its keys.
    call([] { requests()->send_openChest(1); });
    EXPECT_EQ(refusal(), "您的银钥匙不足");
    call([] { requests()->send_openBaoXiang(3, 5, 0); });
    posts.clear();
    const int gold = user()->goldNum;
    call([] { requests()->send_openChest(1); });
    std::vector<std::pair<std::string, int>> opened;
    for (const openChestItem& item : user()->openChestItemList) opened.emplace_back(item.itemId, item.count);
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{"gold", 100}}));
    EXPECT_EQ(user()->goldNum, gold);

    // The open screen is refilled, not opened again; the slot is shown open.
    call([] { requests()->send_ChestItemList(); });
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(user()->chestItemList[0].opened, 1);
    EXPECT_EQ(posts.names(), (std::vector<std::string>{Notify::OpenchestItem, Notify::ChestItemList}));

    call([] { requests()->send_openChest(1); });
    EXPECT_EQ(refusal(), "宝箱已打开");
    EXPECT_EQ(posts.count(Notify::OpenchestItem), 1u);

    // Once the other eight are open, the centre holds the gold key; it ends the set.
    for (int slot : {2, 3, 4, 6, 7, 8, 9}) call([slot] { requests()->send_openChest(slot); });
    EXPECT_TRUE(tips().empty());
    call([] { requests()->send_openChest(5); });
    opened.clear();
    for (const openChestItem& item : user()->openChestItemList) opened.emplace_back(item.itemId, item.count);
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{"gold", 1000}, {"diamond", 10}, {"item_17", 1}}));
    EXPECT_EQ(itemCount("item_17"), 0);
    call([] { requests()->send_ChestItemList(); });
    for (const chestItem& slot : user()->chestItemList) EXPECT_EQ(slot.opened, 0) << slot.pos;
}

TEST_F(MetaRequestsTest, CheckInOpensTheCalendarGrantsTheDayOnceAndKeepsItAcrossARestart) {
    startServer();
    call([] { requests()->send_getCheckInConfig(); });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, RequestData::kCheckInScreen);
    EXPECT_EQ(made[0].args.ints, (std::vector<int>{12, 0, 4}));  // December, none signed, 4 days left
    EXPECT_EQ(user()->checkInList.size(), 31u);
    eng::Node* calendar = scene()->getChildByTag(RequestData::kCheckInTag);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->getName(), RequestData::kCheckInScreen);

    // An open calendar is not opened twice.
    call([] { requests()->send_getCheckInConfig(); });
    EXPECT_EQ(made.size(), 1u);

    NotificationRecorder posts({Notify::CMD_CheckInInfomation});
    call([] { requests()->send_getCheckInInfo(); });  // the first sign-in: day 1's 110 gold
    ASSERT_EQ(posts.posts().size(), 1u);
    EXPECT_EQ(posts.posts()[0].number, 1);
    EXPECT_EQ(user()->goldNum, 110);

    restart();
    EXPECT_EQ(user()->goldNum, 110);
    user()->uid = store().getString("uuid");
    call([] { requests()->send_UpdateInfo(); });
    EXPECT_FALSE(user()->showSign);
    call([] { requests()->send_getCheckInInfo(); });
    EXPECT_EQ(refusal(), "今天已经签到过了");
    EXPECT_EQ(user()->goldNum, 110);

    clock += kOneDay;  // the second sign-in takes day 2's award
    call([] { requests()->send_getCheckInInfo(); });
    EXPECT_EQ(itemCount("item_3"), 1);
    restart();
    EXPECT_EQ(itemCount("item_3"), 1);
}

TEST_F(MetaRequestsTest, MailIsIndexedNewFirstAndAnAttachmentIsGrantedOnce) {
    startServer();
    call([] { requests()->send_getEmailInfo(); });
    EXPECT_EQ(madeNames(), std::vector<std::string>{RequestData::kMailScreen});
    ASSERT_EQ(user()->emailList.size(), 3u);
    EXPECT_EQ(user()->newMailNum, 3);
    call([] { requests()->send_ReadEmail(0); });  // 1000 gold and 20 diamonds
    EXPECT_EQ(user()->goldNum, 1000);
    EXPECT_EQ(user()->diamondNum, 20);
    EXPECT_EQ(user()->newMailNum, 2);

    // Now two new mails before the taken one.
    std::vector<std::tuple<bool, int, std::string>> mails;
    for (const EmailValue& mail : user()->emailList) mails.emplace_back(mail.isNew, mail.index, mail.title);
    EXPECT_EQ(mails, (std::vector<std::tuple<bool, int, std::string>>{
                         {true, 0, "新手礼包"}, {true, 1, "维护公告"}, {false, 2, "欢迎来到布拉莫大冒险"}}));

    // A refusal grants nothing; the list asked for again redraws the mailbox, opening none.
    NotificationRecorder posts({Notify::CMD_ReadEmailInfomation});
    call([] { requests()->send_ReadEmail(2); });
    EXPECT_EQ(refusal(), "附件已领取");
    EXPECT_EQ(user()->goldNum, 1000);
    EXPECT_EQ(posts.count(Notify::CMD_ReadEmailInfomation), 1u);
    EXPECT_EQ(user()->emailList.size(), 3u);
    EXPECT_EQ(made.size(), 1u);
    posts.clear();

    call([] { requests()->send_ReadALLEmail(); });
    EXPECT_EQ(itemCount("item_16"), 2);
    EXPECT_EQ(itemCount("item_9"), 1);
    call([] { requests()->send_ClearALLEmail(); });
    EXPECT_TRUE(user()->emailList.empty());
    EXPECT_EQ(posts.count(Notify::CMD_ReadEmailInfomation), 2u);
    restart();
    EXPECT_EQ(user()->goldNum, 1000);
    EXPECT_EQ(itemCount("item_16"), 2);
    // A mail list with the mailbox showing refills it and opens no second one.
    user()->uid = store().getString("uuid");
    call([] { requests()->send_getEmailInfo(); });
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(posts.count(Notify::CMD_ReadEmailInfomation), 3u);
}

TEST_F(MetaRequestsTest, RenameIsStoredWhenAcceptedAndKeptWhenRefused) {
    startServer();
    user()->roleName = "布拉莫迷";
    call([] { requests()->send_EditRoleName("布拉莫迷"); });
    EXPECT_EQ(store().getString("roleName"), "布拉莫迷");
    EXPECT_EQ(refusal(), "昵称修改成功");

    for (const char* name : {"", "一二三四五六七八九十一二三四五六"}) {
        SCOPED_TRACE(name);
        user()->roleName = name;
        call([&] { requests()->send_EditRoleName(name); });
        EXPECT_NE(refusal(), "昵称修改成功");
        EXPECT_EQ(store().getString("roleName"), "布拉莫迷");
    }
}

TEST_F(MetaRequestsTest, TheRankingListsTheUploadedScoreAmongTheRivals) {
    startServer();
    user()->cpStateList.resize(2);
    user()->cpStateList[1].level = 2;
    user()->cpStateList[1].score = 9000;
    user()->openLevel = 2;
    call([] { requests()->send_CheckPointList(""); });
    call([] { requests()->send_rankListInfo(2); });
    std::vector<std::tuple<int, std::string, int>> rows;
    for (const auto& row : user()->rankList) rows.emplace_back(row->rank, row->userName, row->score);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], std::make_tuple(2, user()->roleName, 9000));
    EXPECT_EQ(rows[3], std::make_tuple(4, std::string(RequestData::kDefaultRankName), 3000));
}

#if BULAMO_ADMIN
TEST_F(MetaRequestsTest, AdministrationPathsAnswerOnlyAnAdministrationServer) {
    startServer();
    // Refused as an unknown path, a 404, which the transport takes for a failed exchange.
    requests()->send_levelConfigureLayer("3");
    ASSERT_TRUE(waitFor([this] { return !tips().empty(); }));
    EXPECT_EQ(refusal(), NetworkManager::kDisconnected);
    EXPECT_EQ(user()->upTable[0], -1);

    startServer(true);
    call([] { requests()->send_levelConfigureLayer("3"); });
    EXPECT_TRUE(tips().empty());
    const int firstPiece = user()->tableTable[0];
    EXPECT_GE(firstPiece, -4);
    EXPECT_NE(user()->upTable[0], -1);  // level 3's snow lies along the bottom row

    // The board layouts and the heroes arrive at the top level beside the envelope.
    call([] { requests()->send_ChooseConquer("3"); });
    EXPECT_EQ(user()->battleBeadList.size(), 14u);
    call([] { requests()->send_skillConfigureLayer(""); });
    EXPECT_EQ(user()->leadCharList.size(), 3u);
    // The double slash reaches the board upload too, which refuses a request without tables
    // (an unknown path would be a failed exchange instead).
    call([] { requests()->send_ZzLayer(); });
    EXPECT_EQ(refusal(), "请求数据格式错误");
}
#endif

}  // namespace
