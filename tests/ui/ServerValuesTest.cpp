// Numbers, ids and lists of the server's replies at their edges: each row is a reply (and,
// where it takes one, what the player does next) and what the player's state and the
// screen showing the reply must be after it. One table per family: amounts, ids, counts
// and list sizes.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data/NotificationNames.h"
#include "UI/CheckIn/DailyAttendance.h"
#include "UI/battleUpNode.h"
#include "UI/enemySprite.h"
#include "UI/leadingCharacterLayer.h"
#include "UI/openChestLayer.h"
#include "UI/store/PurchaseItem.h"
#include "UI/store/StoreInterface.h"
#include "battle/FlowFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TextBMFont.h"
#include "support/NotificationRecorder.h"

namespace {

using battletest::FlowFixture;
using battletest::ShownRow;

std::string withData(const std::string& data) { return R"({"error_code":0,"data":)" + data + "}"; }

// A hero table of three heroes, hero 0 with two levels: attack power and level-up cost of
// its first level as given.
std::string heroTable(long long attack, long long cost) {
    // Only the attack power and the cost vary between rows. They are long long and go into the
    // text as they are, so a case can write numbers from either end of the int range.
    const auto row = [](long long power, long long gold) {
        return R"({"skill":"1","fight_power ":)" + std::to_string(power) +
               R"(,"addition_score_pct":1,"addition_gold_pct":1,"skill_desc":"d","lvup_need_gold":)" +
               std::to_string(gold) + R"(,"lead_conquer":0,"skill_param":[3,2]})";
    };
    const std::string plain = R"({"1":)" + row(200, 100) + R"(,"2":)" + row(250, 200) + "}";
    // The heroes sit beside error_code under "0", "1" and "2", not inside a "data" member, which
    // is why withData is not used here.
    return R"({"error_code":0,"0":{"1":)" + row(attack, cost) + R"(,"2":)" + row(250, 200) + R"(},"1":)" + plain +
           R"(,"2":)" + plain + "}";
}

// A shop section of one list, its rows as given ("1", "2", ... in order).
std::string shopList(const std::string& list, const std::vector<std::string>& rows) {
    std::string members;
    // Keys count from 1 while `rows` counts from 0: two rows A and B become "1":A,"2":B. The inner
    // parentheses make a std::string first, since two character pointers cannot be added.
    for (size_t i = 0; i < rows.size(); ++i) members += (i ? "," : "") + ("\"" + std::to_string(i + 1) + "\":") + rows[i];
    return withData(R"({")" + list + R"(":{)" + members + "}}");
}

// `award` is raw JSON and goes in unquoted, so it must be a complete object.
std::string mailTaken(const std::string& award) {
    return withData(R"({"new_mails":[],"old_mails":[],"award":)" + award + "}");
}

std::string rankingOf(int rows) {
    std::string tops;
    for (int i = 0; i < rows; ++i) {
        // Scores fall by one from 100000, so the rows arrive already ranked and a row's uid tells
        // its place: u0 is first, u99 the hundredth.
        tops += (i ? "," : "") + (R"({"uid":"u)" + std::to_string(i) + R"(","score":)" + std::to_string(100000 - i) + "}");
    }
    return withData(R"({"tops":[)" + tops + "]}");
}

std::string chestListOf(int members) {
    std::string boxes;
    // Only slot 2 is open, so a test can tell that the flags landed on the right positions and not
    // merely that the list has the right length.
    for (int p = 1; p <= members; ++p) boxes += (p > 1 ? "," : "") + ("\"" + std::to_string(p) + "\":" + (p == 2 ? "1" : "0"));
    return withData(R"({"refresh_time_remain":60,"boxes":{)" + boxes + "}}");
}

UserData* user() { return UserData::getInstance(); }

// Runs one reply through the parser and lets a case look at the player's state and the screens
// afterwards. The case lambdas are not members of the fixture, so what they call must be public;
// the using lines publish the inherited helpers for them.
class ServerValuesTest : public FlowFixture {
public:
    using FlowFixture::holdRows;
    using FlowFixture::logged;
    using FlowFixture::onScene;
    using FlowFixture::restart;
    struct Case {
        const char* name;
        // The state before the reply; nothing when null.
        std::function<void(ServerValuesTest&)> before;
        // Chooses how the parser reads `reply`; the same JSON under another code is a different
        // message.
        enum_Interface code;
        std::string reply;
        // What the player does after the reply, and what must hold then.
        std::function<void(ServerValuesTest&)> after;
    };

    void SetUp() override {
        FlowFixture::SetUp();
        // The screens the replies open, as the game builds them.
        ScreenFactory& screens = ScreenFactory::instance();
        screens.registerScreen(RequestData::kChestScreen,
                               [](const ScreenArgs&) -> eng::Node* { return openChestLayer::create(); });
        screens.registerScreen(RequestData::kStoreScreen,
                               [](const ScreenArgs&) -> eng::Node* { return StoreInterface::create(); });
        // With an empty purse and inventory, the totals a case expects are just what it set up in
        // `before` plus what the reply or the purchase gave.
        user()->goldNum = 0;
        user()->diamondNum = 0;
        user()->itemDetailList.clear();
        rankingPosts = std::make_unique<testsupport::NotificationRecorder>(std::vector<std::string>{Notify::updateRankList});
    }
    void TearDown() override {
        // The recorder goes before the base fixture is torn down, so it hears nothing posted
        // during the teardown.
        rankingPosts.reset();
        FlowFixture::TearDown();
    }

    void run(const Case& c) {
        // `before` may be null, but `after` is called unchecked, so each row must supply one.
        if (c.before) c.before(*this);
        // Hands the text straight to the parser: no request is sent and no server takes part, so a
        // row may hold values that a running server would not send.
        requests()->PareJson(c.reply, c.code);
        step();
        c.after(*this);
    }

    static RequestData* requests() { return RequestData::getInstance(); }
    static int itemCount(const char* id) {
        // An item that is absent and one held with a count of 0 both give 0; use inventoryIds()
        // where the difference matters.
        const ItemDetail* item = user()->getItemDetailByName(id);
        return item ? item->m_Num : 0;
    }
    static std::vector<std::string> inventoryIds() {
        std::vector<std::string> ids;
        // Keeps the order of the stored list, so comparisons depend on it: item_1 is expected
        // before item_18 even where the reply names item_18 first.
        for (const ItemDetail& item : user()->itemDetailList) ids.push_back(item.itemId);
        return ids;
    }
    StoreInterface* openStore(int tab) {
        // The tab is chosen before the screen is created. The cases use 2 for the item list and 3
        // for the gold list.
        user()->storeTab = tab;
        StoreInterface* store = StoreInterface::create();
        EXPECT_NE(store, nullptr);
        if (store) scene()->addChild(store, 5, RequestData::kStoreTag);
        step();
        return store;
    }
    void pressBuy(StoreInterface* store, int row) {
        eng::TableViewCell* cell = store->tableView->cellAtIndex(row);
        // A failed ASSERT leaves only this helper, not the case that called it; the case then goes
        // on to its own checks with nothing bought.
        ASSERT_NE(cell, nullptr);
        tapNode(eng::ui::find<eng::ui::Button>(cell, "btn_NN"));
    }
    // Taps item place `column` of the first item row and, should a dialog open, its buy button.
    void buyItemAt(int column) {
        // `column` must be 0 to 2, since it indexes this array unchecked.
        const float x[] = {150, 300, 500};
        tap({x[column], 1045.0f - 120});
        // A refused item may open no dialog, and then the loop does nothing. An opened dialog is
        // removed after the press so that it cannot cover the next tap.
        for (PurchaseItem* dialog : onScene<PurchaseItem>()) {
            tapNode(eng::ui::find<eng::ui::Button>(dialog, "btn_SX"));
            dialog->removeFromParent();
        }
    }

    leadingCharacterLayer* openHeroScreen() {
        auto* screen = dynamic_cast<leadingCharacterLayer*>(ScreenFactory::instance().create("leadingCharacterLayer"));
        EXPECT_NE(screen, nullptr);
        if (screen) scene()->addChild(screen, 1, leadingCharacterLayer::kScreenTag);
        return screen;
    }
    // Taps the level-up button as a finger would, then calls its handler as a tap that still
    // reached it would.
    void tryLevelUp(leadingCharacterLayer* screen) {
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->upgradeButton, nullptr);
        tapNode(screen->upgradeButton);
        // Calls the handler whatever state the button is in, so the refusal must lie in the
        // handler as well and not only in a disabled button.
        screen->lclClickBack(screen->upgradeButton);
    }

    // A round of a battle on level 1 against a boss of 100 hit points.
    battleUpNode* fightOneRound() {
        customLevel(10, {{"50", "1"}}, "1");
        // Few enough hit points that a huge attack must bring them to 0, while one that had
        // wrapped round to a negative number would not. at() throws if the level has no enemy 1.
        user()->enemyInfoList.at(1).hp = 100;
        battleUpNode* panel = battleUpNode::create();
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        scene()->addChild(panel, 15, 5000);
        playRound(100);
        return panel;
    }

    std::vector<ShownRow> defeatRows() {
        // The level is played first, because the defeat screen shows the ranking of the level just
        // played.
        playLevel(1);
        auto* screen = balanceFailureLayer::create();
        scene()->addChild(screen, 20);
        return rowsOf(screen->ranking);
    }

    DailyAttendance* calendar() const {
        // Null both when no calendar is open and when the node with that tag is of another type,
        // so cases check it before use.
        return dynamic_cast<DailyAttendance*>(scene()->getChildByTag(RequestData::kCheckInTag));
    }

    // Records each updateRankList notification from the end of SetUp on, which lets a case prove
    // that none was posted.
    std::unique_ptr<testsupport::NotificationRecorder> rankingPosts;
};

using Case = ServerValuesTest::Case;

// Becomes the last part of the test's name, so a row's name must be unique in its table and hold
// only letters, digits and underscores.
std::string nameOf(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// A ranking reply answers the level asked for; the defeat screen plays level 1.
void askedForLevelOne(ServerValuesTest&) { user()->rankLevel = 1; }

// ---- amounts ----

class Amounts : public ServerValuesTest, public ::testing::WithParamInterface<Case> {};

// Each row runs as a test of its own with a fresh fixture, so no purse or inventory carries over
// from one row to the next.
TEST_P(Amounts, StayInTheIntRangeAndNeverTakeThePurseBelowZero) { run(GetParam()); }

// The table is built during static initialisation, before any fixture exists. Replies may
// therefore only be put together as text here; whatever touches the user data belongs in the
// lambdas.
const Case kAmounts[] = {
    {"SignInGoldPastTheIntMaximumSaturates", [](ServerValuesTest&) { user()->goldNum = 2'000'000'000; },
     IF_getCheckInInfo, withData(R"({"award":{"gold":500000000,"diamond":5}})"),
     [](ServerValuesTest& t) {
         // 2,000,000,000 + 500,000,000 is more than 2,147,483,647, so the sum stops there instead
         // of wrapping to a negative purse. The diamonds of the same award must still arrive.
         EXPECT_EQ(user()->goldNum, INT_MAX);
         EXPECT_EQ(user()->diamondNum, 5);
         EXPECT_TRUE(t.logged("past the int range"));
         // The clamped total must also come back after a restart, not just stand in memory.
         ServerValuesTest::restart();
         EXPECT_EQ(user()->goldNum, INT_MAX);
     }},
    {"MailDiamondsPastTheIntMaximumSaturate", [](ServerValuesTest&) { user()->diamondNum = 7; }, IF_ReadEmail,
     mailTaken(R"({"diamond":2147483647})"), [](ServerValuesTest&) { EXPECT_EQ(user()->diamondNum, INT_MAX); }},
    {"AnItemCountPastTheIntMaximumSaturates",
     [](ServerValuesTest&) { user()->updateItemDetailList("item_5", INT_MAX - 1, false); }, IF_getCheckInInfo,
     withData(R"({"award":{"item":[["item_5",3]]}})"),
     [](ServerValuesTest& t) {
         // INT_MAX - 1 plus 3 passes the limit by 2, so item counts are held to the same ceiling
         // as the purse.
         EXPECT_EQ(t.itemCount("item_5"), INT_MAX);
         ServerValuesTest::restart();
         EXPECT_EQ(t.itemCount("item_5"), INT_MAX);
     }},
    {"NegativeAndZeroAwardsAreSkipped",
     [](ServerValuesTest&) {
         // Starting amounts above zero make a wrongly applied award visible: 50 would lose gold to
         // the -500, and the 2 items would drop below zero with the -3.
         user()->goldNum = 50;
         user()->updateItemDetailList("item_5", 2, false);
     },
     IF_getCheckInInfo, withData(R"({"award":{"gold":-500,"diamond":0,"item":[["item_5",-3],["item_6",0],["item_7",1]]}})"),
     [](ServerValuesTest& t) {
         EXPECT_EQ(user()->goldNum, 50);
         EXPECT_EQ(user()->diamondNum, 0);
         EXPECT_EQ(t.itemCount("item_5"), 2);
         // Ids are compared rather than counts, because an item_6 entered with 0 would have the
         // same count as no item_6 at all. item_7 shows that the skipped entries do not stop the
         // rest of the list.
         EXPECT_EQ(t.inventoryIds(), (std::vector<std::string>{"item_5", "item_7"}));
         EXPECT_TRUE(t.logged("\"gold\" -500: not granted"));
         ServerValuesTest::restart();
         EXPECT_EQ(t.itemCount("item_5"), 2);
         EXPECT_EQ(t.itemCount("item_7"), 1);
     }},
    {"ANegativeMailAwardTakesNothing", [](ServerValuesTest&) { user()->goldNum = 10; }, IF_ReadEmail,
     mailTaken(R"({"gold":-2147483648})"), [](ServerValuesTest&) { EXPECT_EQ(user()->goldNum, 10); }},
    {"AGoldRowPastTheIntMaximumSaturates", [](ServerValuesTest&) { user()->goldNum = 500'000'000; }, IF_storeConfig,
     shopList("gold", {R"({"cost_CNY":6,"award":{"gold":2000000000}})"}),
     [](ServerValuesTest& t) {
         StoreInterface* store = t.openStore(3);
         ASSERT_NE(store, nullptr);
         t.pressBuy(store, 0);
         // 500,000,000 + 2,000,000,000 passes the limit through a purchase instead of an award;
         // the label below must show the clamped number too.
         EXPECT_EQ(user()->goldNum, INT_MAX);
         EXPECT_EQ(store->goldText->getString(), "2147483647");
     }},
    {"ANegativeGoldRowTakesThePurseToZeroAtMost", [](ServerValuesTest&) { user()->goldNum = 30; }, IF_storeConfig,
     shopList("gold", {R"({"cost_CNY":6,"award":{"gold":-2147483648}})"}),
     [](ServerValuesTest& t) {
         StoreInterface* store = t.openStore(3);
         ASSERT_NE(store, nullptr);
         t.pressBuy(store, 0);
         // Unlike a negative award, which is skipped, a negative shop row is applied: 30 -
         // 2,147,483,648 is held at 0.
         EXPECT_EQ(user()->goldNum, 0);
     }},
    {"AHeroLevelBelowZeroGoldCannotBeBought", [](ServerValuesTest&) { user()->goldNum = 500; },
     IF_skillConfigureLayer, heroTable(200, -1000),
     [](ServerValuesTest& t) {
         leadingCharacterLayer* screen = t.openHeroScreen();
         t.tryLevelUp(screen);
         // 500 gold is more than -1000, so a plain comparison with the cost would let the purchase
         // through and raise the purse to 1500.
         EXPECT_EQ(user()->goldNum, 500);
         EXPECT_EQ(user()->leadCharList.at(0).curInfo.curLevel, 1);
         // The cost shows as one the player cannot pay.
         EXPECT_EQ(eng::ui::find<eng::ui::TextBMFont>(screen->heroPanel, "fnt_JB")->getColor(), eng::Color3B::red());
         EXPECT_TRUE(t.logged("costs -1000 gold"));
     }},
    {"AHeroLevelOfTheIntMinimumCannotBeBought", [](ServerValuesTest&) { user()->goldNum = 500; },
     IF_skillConfigureLayer, heroTable(200, INT_MIN),
     [](ServerValuesTest& t) {
         // The extreme of the same rule: 500 minus INT_MIN would be 2,147,484,148, which does not
         // fit an int.
         t.tryLevelUp(t.openHeroScreen());
         EXPECT_EQ(user()->goldNum, 500);
         EXPECT_EQ(user()->leadCharList.at(0).curInfo.curLevel, 1);
     }},
    {"AnAttackPowerNearTheIntMaximumStillHurts", nullptr, IF_skillConfigureLayer, heroTable(2'100'000'000, 100),
     [](ServerValuesTest& t) {
         battleUpNode* panel = t.fightOneRound();
         ASSERT_NE(panel, nullptr);
         ASSERT_NE(panel->enemy, nullptr);
         // 2,100,000,000 leaves only 47,483,647 below the int limit, so a bonus of about 2.3
         // percent would already pass it. The boss must still fall to 0.
         EXPECT_EQ(panel->enemy->hitPoints, 0);
     }},
    {"TheIntMaximumAttackPowerStillHurts", nullptr, IF_skillConfigureLayer, heroTable(INT_MAX, 100),
     [](ServerValuesTest& t) {
         battleUpNode* panel = t.fightOneRound();
         ASSERT_NE(panel, nullptr);
         // Here there is no room left at all: adding even 1 to the attack power would overflow.
         EXPECT_EQ(panel->enemy->hitPoints, 0);
     }},
};

// The prefix leads the full test name, as in Replies/Amounts.<test>/<row>, which is what a test
// filter has to match.
INSTANTIATE_TEST_SUITE_P(Replies, Amounts, ::testing::ValuesIn(kAmounts), nameOf);

// ---- ids ----

class Ids : public ServerValuesTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Ids, GrantAndSellOnlyWhatTheSaveHolds) { run(GetParam()); }

const Case kIds[] = {
    {"ASignInGrantsOnlyGoldDiamondsAndTheEighteenItems", nullptr, IF_getCheckInInfo,
     withData(R"({"award":{"item":[["item_99",1],["item_0",1],["xitem",2],["item_18",1],["item_05",1],["",1],)"
              R"(["gold",1],["item_1",1]]}})"),
     [](ServerValuesTest& t) {
         // Only item_18 and item_1 pass. Numbers outside 1-18, the leading zero of item_05, a
         // wrong prefix and an empty id are all refused, each without stopping the entries after
         // it.
         EXPECT_EQ(t.inventoryIds(), (std::vector<std::string>{"item_1", "item_18"}));
         // "gold" given as an item id is paid into the purse and makes no inventory entry.
         EXPECT_EQ(user()->goldNum, 1);
         EXPECT_TRUE(t.logged("\"item_99\" 1: not granted"));
         ServerValuesTest::restart();
         EXPECT_EQ(t.inventoryIds(), (std::vector<std::string>{"item_1", "item_18"}));
     }},
    {"AMailGrantsOnlyTheEighteenItems", nullptr, IF_ReadEmail, mailTaken(R"({"item":[["item_19",4],["item_3",2]]})"),
     [](ServerValuesTest& t) { EXPECT_EQ(t.inventoryIds(), (std::vector<std::string>{"item_3"})); }},
    {"TheItemTabSellsOnlyTheEighteenItems", [](ServerValuesTest&) { user()->diamondNum = 100; }, IF_storeConfig,
     shopList("item", {R"({"cost_diamond":10,"award":{"item":[["vip_card",1]]}})",
                       R"({"cost_diamond":10,"award":{"item":[["",1]]}})",
                       R"({"cost_diamond":10,"award":{"item":[["item_25",1]]}})"}),
     [](ServerValuesTest& t) {
         ASSERT_NE(t.openStore(2), nullptr);
         // The three shop rows fill the three places of the first item row, so each column tries
         // one of the refused ids.
         for (int column = 0; column < 3; ++column) t.buyItemAt(column);
         // All three would cost 30 together and the purse holds 100, so an unchanged purse cannot
         // be put down to a lack of diamonds.
         EXPECT_EQ(user()->diamondNum, 100);
         EXPECT_TRUE(user()->itemDetailList.empty());
         EXPECT_TRUE(t.logged("\"vip_card\" is not sold"));
     }},
    {"APressTakesItsOwnRowWhenTwoShareAnId", nullptr, IF_storeConfig,
     shopList("gold", {R"({"cost_CNY":1,"award":{"gold":100}})", R"({"cost_CNY":6,"award":{"gold":1000}})"}),
     [](ServerValuesTest& t) {
         // As a saved list may hold them.
         user()->goldShopList.at(1).goodsID = "1";
         StoreInterface* store = t.openStore(3);
         ASSERT_NE(store, nullptr);
         // The second row is pressed first on purpose: looking the shared id "1" up in the list
         // would find the first row and pay 100 instead of 1000.
         t.pressBuy(store, 1);
         EXPECT_EQ(user()->goldNum, 1000);
         t.pressBuy(store, 0);
         // 1000 + 100: the first row still pays its own award after the second was bought.
         EXPECT_EQ(user()->goldNum, 1100);
     }},
};

INSTANTIATE_TEST_SUITE_P(Replies, Ids, ::testing::ValuesIn(kIds), nameOf);

// ---- counts ----

class Counts : public ServerValuesTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Counts, AreReadWithinWhatTheScreenShows) { run(GetParam()); }

const Case kCounts[] = {
    {"SignedDaysAtTheIntMaximumReadAsTheWholeMonth", nullptr, IF_getCheckInConfig,
     withData(R"({"month":12,"signed_days_len":2147483647,"remain_days":0,"sign_awards":{"1":{"award":{"gold":5}}}})"),
     [](ServerValuesTest& t) {
         DailyAttendance* shown = t.calendar();
         ASSERT_NE(shown, nullptr);
         // 2,147,483,647 is cut to 31, the top of the 0-31 range that the log message names.
         EXPECT_EQ(shown->signedDays, 31);
         EXPECT_TRUE(t.logged("\"signed_days_len\" 2147483647 is not 0-31"));
         // A sign-in granted over it counts one more day.
         t.requests()->PareJson(withData(R"({"award":{"gold":5}})"), IF_getCheckInInfo);
         // 31 + 1: the limit applies when the count is read, not when a sign-in adds to it. No
         // step() comes between, so the open calendar is updated while the reply is being parsed.
         EXPECT_EQ(shown->signedDays, 32);
         EXPECT_EQ(user()->goldNum, 5);
     }},
    {"NegativeSignedDaysReadAsNone", nullptr, IF_getCheckInConfig,
     withData(R"({"month":12,"signed_days_len":-2147483648,"remain_days":3,"sign_awards":{}})"),
     [](ServerValuesTest& t) {
         ASSERT_NE(t.calendar(), nullptr);
         // The lower end of the same range: INT_MIN becomes 0.
         EXPECT_EQ(t.calendar()->signedDays, 0);
     }},
    {"AHeadIndexAtTheIntMaximumShowsTheRowsOwnPicture", askedForLevelOne, IF_rankListInfo,
     withData(R"({"tops":[{"uid":"1","score":90,"headIndex":2147483647},{"uid":"2","score":80,"headIndex":-5},)"
              R"({"uid":"3","score":70,"headIndex":2}]})"),
     [](ServerValuesTest& t) {
         const std::vector<ShownRow> rows = t.defeatRows();
         ASSERT_EQ(rows.size(), 3u);
         // Picture files are numbered from 1 and head indexes from 0, so the valid index 2 of the
         // third row gives pic_touxiang03, while the two out-of-range indexes show pic_touxiang01.
         EXPECT_EQ(rows[0].head, "images/install/pic_touxiang01.png");
         EXPECT_EQ(rows[1].head, "images/install/pic_touxiang01.png");
         EXPECT_EQ(rows[2].head, "images/install/pic_touxiang03.png");
         EXPECT_TRUE(t.logged("head picture 2147483647"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Replies, Counts, ::testing::ValuesIn(kCounts), nameOf);

// ---- list sizes ----

class ListSizes : public ServerValuesTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ListSizes, AreHeldToWhatTheScreensShow) { run(GetParam()); }

const Case kListSizes[] = {
    {"AFiveThousandRowRankingKeepsTheFirstHundred", askedForLevelOne, IF_rankListInfo, rankingOf(5000),
     [](ServerValuesTest& t) {
         // An ASSERT because back() on an empty list below would be undefined behaviour.
         ASSERT_EQ(user()->rankList.size(), 100u);
         EXPECT_EQ(user()->rankList.back()->uid, "u99");
         // 5000 - 100 = 4900. The rows kept are the first ones, u0 to u99.
         EXPECT_TRUE(t.logged("4900 rows past the first 100 dropped"));
         EXPECT_EQ(t.defeatRows().size(), 100u);
     }},
    {"ARankingWithoutTopsEmptiesTheRowsAndTellsNoScreen",
     [](ServerValuesTest& t) { t.holdRows(5); }, IF_rankListInfo, withData(R"({"top":[]})"),
     [](ServerValuesTest& t) {
         // The reply has "top" where "tops" is expected. The five rows held before it must go, so
         // that no old ranking stays on show.
         EXPECT_TRUE(user()->rankList.empty());
         // Checked before defeatRows(), which plays a level and could itself cause posts.
         EXPECT_TRUE(t.rankingPosts->names().empty());
         EXPECT_TRUE(t.defeatRows().empty());
     }},
    {"ATwentyThousandMemberChestListFillsTheNineSlots", nullptr, IF_ChestItemList, chestListOf(20000),
     [](ServerValuesTest& t) {
         ASSERT_EQ(user()->chestItemList.size(), 9u);
         // The index is the position minus 1: [1] is position 2, the one sent as open, and [8] is
         // position 9.
         EXPECT_EQ(user()->chestItemList[1].opened, 1);
         EXPECT_EQ(user()->chestItemList[8].pos, 9);
         // 20000 - 9 = 19991 members are counted and left out.
         EXPECT_TRUE(t.logged("19991 members that are not slots 1-9"));
         auto screens = t.onScene<openChestLayer>();
         ASSERT_EQ(screens.size(), 1u);
         EXPECT_EQ(screens[0]->chestSlots.size(), 9u);
     }},
    {"AChestListOfFewerSlotsKeepsItsOwnCount", nullptr, IF_ChestItemList,
     withData(R"({"boxes":{"3":1,"x":0,"1":0,"2":0}})"),
     [](ServerValuesTest& t) {
         // The four members "3", "x", "1" and "2" set the count, although "x" is no position. The
         // list therefore has positions 1 to 4, and 4 is the one no member describes.
         ASSERT_EQ(user()->chestItemList.size(), 4u);
         // Position 3 is open although it comes first in the reply, so the flag follows the key
         // and not the order of the members.
         EXPECT_EQ(user()->chestItemList[2].opened, 1);
         // Position 4 is counted but absent: a closed slot, as the server always sends it.
         EXPECT_EQ(user()->chestItemList[3].opened, 0);
         EXPECT_TRUE(t.logged("\"4\" is missing"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Replies, ListSizes, ::testing::ValuesIn(kListSizes), nameOf);

}  // namespace
