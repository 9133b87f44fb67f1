/*
 * Runs the real store screen over the demo configuration and checks its rows, tabs, item dialog
 * and purchases. The tests edit the shop lists in UserData first, then open the store, which sorts
 * and draws them, and send taps through the scene. A purchase changes UserData at once and posts
 * notifications, while a package row that has sold out leaves the table later, so list and table
 * can differ for a while. That shared, live list is why several tests compare both sides after a
 * press.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/NotificationNames.h"
#include "UI/store/PurchaseItem.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "support/NotificationRecorder.h"
#include "ui/StoreFixture.h"

namespace {

using battletest::Opened;
using storetest::StoreFixture;

// Adds item-tab helpers to the store fixture. Fill the list before openStore, because the table is
// built from it when the store opens.
class StoreTest : public StoreFixture {
protected:
    // n item rows priced in diamonds, ids 1..n, each selling one "item_<k>".
    static void itemRows(int n) {
        // A reference to the live list the store reads, not a copy; it replaces the demo items.
        std::vector<StoreValue>& rows = user()->propShopList;
        rows.clear();
        for (int k = 1; k <= n; ++k) {
            StoreValue row;
            row.goodsID = std::to_string(k);
            // The price gives the item away: a cell reading 20 shows item 2.
            row.cost_diamond = 10 * k;
            row.icon = "pic_daojubg.png";
            row.dict.push_back(ItemDetail{"", "", "item_" + std::to_string(k), 1, 0, 0, ""});
            rows.push_back(row);
        }
    }

    // The centre of item place `column` of item row `row`, as the table shows it.
    static eng::Vec2 itemPlace(int row, float x) { return {x, 1045.0f - 255.0f * static_cast<float>(row) - 120}; }

    // The last dialog found on the scene, or null when none is open.
    PurchaseItem* dialog() const { return top<PurchaseItem>(); }
};

// ---- order and layout ----

TEST_F(StoreTest, RowsSortByTheIdsNumberAndASecondSortMovesNothing) {
    // The vector reference survives the push_backs below, but references to its elements may not,
    // so the extra rows are built as separate copies.
    std::vector<StoreValue>& rows = user()->packageShopList;
    ASSERT_EQ(rows.size(), 3u);
    rows[0].goodsID = "10";
    rows[1].goodsID = "2";
    rows[2].goodsID = "1";
    StoreValue odd = rows[0];
    odd.goodsID = "x";  // not a number: sorts as 0
    odd.name = "odd";
    rows.push_back(odd);
    // Shares id 2 with an earlier row and differs in name, which makes a swap of equal ids
    // visible.
    StoreValue twin = rows[1];
    twin.name = "second 2";
    rows.push_back(twin);
    ASSERT_NE(openStore(1), nullptr);
    auto ids = [&] {
        std::vector<std::string> out;
        for (const StoreValue& row : user()->packageShopList) out.push_back(row.goodsID + (row.name == "second 2" ? "b" : ""));
        return out;
    };
    // Opening the store sorted the user's own list. As text "10" would come before "2"; by number
    // it comes last, and the twin stays behind the row it was copied from.
    EXPECT_EQ(ids(), (std::vector<std::string>{"x", "1", "2", "2b", "10"}));
    user()->packageShopList = sortShopByID(user()->packageShopList);
    EXPECT_EQ(ids(), (std::vector<std::string>{"x", "1", "2", "2b", "10"}));
}

TEST_F(StoreTest, ItemRowsHoldThree) {
    // The row count is the item count divided by three and rounded up: 7 items need 3 rows, and an
    // empty shop has none.
    for (const auto& [items, rows] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 1}, {4, 2}, {7, 3}}) {
        itemRows(items);
        StoreInterface* store = openStore(2);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->tableView->numberOfCells(), rows) << items << " items";
        // Without this the next round's store would be stacked on top of this one.
        store->removeFromParent();
    }
}

TEST_F(StoreTest, ThePartialLastItemRowShowsTwoDecimals) {
    // Seven items fill two rows and leave one item in the third, the partial row this test is
    // about.
    itemRows(7);
    // The same price goes into a full row and into the partial one, so the two texts differ by
    // format alone.
    user()->propShopList[0].cost_CNY = 1.5f;
    user()->propShopList[6].cost_CNY = 1.5f;
    StoreInterface* store = openStore(2);
    ASSERT_NE(store, nullptr);
    // `nth` is the place within the row, counted from 0.
    auto price = [&](int row, int nth) { return inCell<eng::ui::Text>(store, row, "Text_HFJB", nth); };
    ASSERT_NE(price(0, 0), nullptr);
    EXPECT_EQ(price(0, 0)->getString(), "￥ 1.5");
    EXPECT_EQ(price(0, 1)->getString(), "20");
    // A price in money takes precedence over the diamond price, which itemRows also set, and
    // changes the icon with it.
    EXPECT_EQ(inCell<eng::ui::ImageView>(store, 0, "Image_JB", 0)->getPicture(), "tips_goumaiqian.png");
    EXPECT_EQ(inCell<eng::ui::ImageView>(store, 0, "Image_JB", 1)->getPicture(), "icon_zuanshi.png");
    ASSERT_NE(store->tableView->cellAtIndex(2), nullptr);
    // Places without an item are left out of the cell, not added and hidden.
    EXPECT_EQ(store->tableView->cellAtIndex(2)->getChildrenCount(), 1u);
    EXPECT_EQ(price(2, 0)->getString(), "￥ 1.50");
    EXPECT_EQ(inCell<eng::ui::ImageView>(store, 2, "Image_DJ", 0)->getPicture(), "item_7.png");
}

TEST_F(StoreTest, PackageRowLayout) {
    std::vector<StoreValue>& rows = user()->packageShopList;
    ASSERT_EQ(rows.size(), 3u);
    // Row 0 switches off each optional part: no original price, no purchase limit and no badge.
    rows[0].origin_cost = 0;
    rows[0].forever_linit_cnt = 0;
    rows[0].tag = -1;
    rows[1].origin_cost = 20;
    rows[1].forever_linit_cnt = 1;
    rows[1].tag = 7;  // no such badge
    // Leaves one of the three contents, so the places after the first have nothing to show.
    rows[1].dict.resize(1);
    // A picture name that leads out of the picture folder; the row is expected to show
    // pic_libao1.png in its place.
    rows[1].icon = "../../outside.png";
    rows[2].tag = 2;
    StoreInterface* store = openStore(1);
    ASSERT_NE(store, nullptr);
    // A missing node also yields false, which would satisfy EXPECT_FALSE, so the lambda reports it
    // as a failure of its own.
    auto shown = [&](int row, const char* name) {
        eng::Node* node = inCell<eng::Node>(store, row, name);
        EXPECT_NE(node, nullptr) << name;
        return node && node->isVisible();
    };
    EXPECT_FALSE(shown(0, "Text_YJ"));
    EXPECT_FALSE(shown(0, "Image_HX"));
    EXPECT_FALSE(shown(0, "Image_XG"));
    EXPECT_FALSE(shown(0, "Image_TJ"));
    EXPECT_EQ(inCell<eng::ui::Text>(store, 0, "Text_Q")->getString(), "￥ 6.00");
    EXPECT_EQ(inCell<eng::ui::Text>(store, 0, "Text_LBMZ")->getString(), "新手礼包");
    EXPECT_EQ(inCell<eng::ui::TextBMFont>(store, 0, "fnt_SL")->getString(), "1000");
    EXPECT_EQ(inCell<eng::ui::ImageView>(store, 0, "Image_DJ1")->getPicture(), "item_3.png");
    // The label suffix runs one behind the picture number: fnt_SL_0 goes with Image_DJ1, the
    // second content.
    EXPECT_EQ(inCell<eng::ui::TextBMFont>(store, 0, "fnt_SL_0")->getString(), "2");

    EXPECT_TRUE(shown(1, "Text_YJ"));
    EXPECT_EQ(inCell<eng::ui::Text>(store, 1, "Text_YJ")->getString(), "20");
    EXPECT_TRUE(shown(1, "Image_XG"));
    EXPECT_FALSE(shown(1, "Image_TJ"));
    EXPECT_EQ(inCell<eng::ui::ImageView>(store, 1, "Image_BG")->getPicture(), "pic_libao1.png");
    EXPECT_TRUE(shown(1, "Image_DJ0"));
    EXPECT_FALSE(shown(1, "Image_DJ1"));
    EXPECT_FALSE(shown(1, "fnt_SL_1"));
    EXPECT_TRUE(logged("holds 1 of its 3 contents"));
    EXPECT_TRUE(logged("badge 7"));

    EXPECT_EQ(inCell<eng::ui::ImageView>(store, 2, "Image_TJ")->getPicture(), "pic_hengfuxinpin.png");
    // The tag carries the row index counted from 0: package row 2 has 2002, and gold row 1 has
    // 3001 in the purchase test below.
    EXPECT_EQ(buyButton(store, 2)->getTag(), 2002);
}

TEST_F(StoreTest, TheTopBar) {
    // 30 is full stamina and plays the top bar's timeline; 29, one below, must leave it still.
    for (int stamina : {30, 29}) {
        user()->setLoveNum(stamina);
        user()->goldNum = 1234;
        user()->diamondNum = 56;
        StoreInterface* store = openStore(3);
        ASSERT_NE(store, nullptr);
        ASSERT_NE(store->topBarTimeline, nullptr);
        EXPECT_EQ(store->topBarTimeline->isPlaying(), stamina == 30);
        EXPECT_EQ(store->staminaText->getString(), std::to_string(stamina) + "/30");
        EXPECT_EQ(store->goldText->getString(), "1234");
        EXPECT_EQ(store->diamondText->getString(), "56");
        // A currency change elsewhere refreshes the texts.
        user()->diamondNum = 70;
        // The texts are checked without a step in between, so the store has to refresh while the
        // notification is being posted.
        post(Notify::updateKeyAndDiamond);
        EXPECT_EQ(store->diamondText->getString(), "70");
        store->removeFromParent();
    }
}

TEST_F(StoreTest, TabsAndTheTopBarButtons) {
    StoreInterface* store = openStore(4);
    ASSERT_NE(store, nullptr);
    // Entry i belongs to tab i + 1, as the highlights count from 0 and the tabs from 1.
    auto highlighted = [&] {
        std::vector<bool> out;
        for (eng::ui::ImageView* image : store->tabHighlights) out.push_back(image->isVisible());
        return out;
    };
    EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, false, true}));
    // The effect moves with the selected tab and sits 50 units above its highlight.
    EXPECT_EQ(store->drawerEffect->getPositionY(), store->tabHighlights[3]->getPositionY() + 50);
    clickWidget("btn_DJ");
    EXPECT_EQ(store->currentTab, 2);
    EXPECT_EQ(highlighted(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(store->drawerEffect->getPositionX(), store->tabHighlights[1]->getPositionX());
    clickWidget("btn_JB");  // the tab button comes first: the gold tab
    EXPECT_EQ(store->currentTab, 3);
    // The first number just selects the button, the second is the tab it should open. Searching
    // below the gold text's parent avoids the tab button that shares the name btn_JB.
    for (const auto& [button, tab] : std::vector<std::pair<int, int>>{{1, 3}, {2, 4}}) {
        eng::Node* topBar = store->goldText->getParent();
        auto* b = eng::ui::find<eng::ui::Button>(topBar, button == 1 ? "btn_JB" : "btn_ZS");
        tapNode(b);
        EXPECT_EQ(store->currentTab, tab);
    }
    EXPECT_EQ(store->tableView->numberOfCells(), 4);
    // The step lets the closing finish before the scene is searched.
    clickWidget("btn_FH");
    step();
    EXPECT_TRUE(onScene<StoreInterface>().empty());
}

TEST_F(StoreTest, TheStaminaPopupOpensOnceAboveTheStore) {
    // A store at z 22 shows that the popup's z follows the store's: 22 + 1 = 23.
    StoreInterface* store = openStore(1, 22);
    ASSERT_NE(store, nullptr);
    eng::Node* topBar = store->goldText->getParent();
    tapNode(eng::ui::find<eng::ui::Button>(topBar, "btn_TL"));
    // The second tap must not add another popup; `others` would list it as a second entry.
    tapNode(eng::ui::find<eng::ui::Button>(topBar, "btn_TL"));
    EXPECT_EQ(others(), (std::vector<Opened>{{"purchasePowLayer", 23}}));
    EXPECT_NE(scene()->getChildByTag(1007), nullptr);
    // Not built: a log line, and the store goes on.
    scene()->removeChildByTag(1007);
    // Drops the registered screens, so the next tap asks for one that can't be created. The popup
    // was removed first, or its presence alone could explain why none opens.
    ScreenFactory::reset();
    tapNode(eng::ui::find<eng::ui::Button>(topBar, "btn_TL"));
    EXPECT_TRUE(logged("screen not built yet: purchasePowLayer"));
    EXPECT_TRUE(others().empty());
}

TEST_F(StoreTest, BadTabsAndEmptyRows) {
    user()->goldShopList[0].dict.clear();
    user()->storeTab = 9;
    // An unknown tab number falls back to tab 1 and leaves a log line.
    StoreInterface* store = openStore(9);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->currentTab, 1);
    EXPECT_TRUE(logged("tab 9 is not one of 1-4"));
    // GoToOneTable counts from 0 while currentTab counts from 1, so 2 opens the gold tab, number
    // 3.
    store->GoToOneTable(2);
    ASSERT_NE(inCell<eng::Node>(store, 0, "fnt_SL"), nullptr);
    EXPECT_FALSE(inCell<eng::Node>(store, 0, "fnt_SL")->isVisible());
    EXPECT_TRUE(logged("gold row 1 has no contents"));
    // A row asked for past the list (the list shrank before the refresh) gives an empty cell.
    eng::TableViewCell* cell = store->tableCellAtIndex(store->tableView, 9);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("row 9 is past the 4 rows"));
    // An index out of range is ignored, and the gold tab stays open.
    store->GoToOneTable(7);
    EXPECT_EQ(store->currentTab, 3);
}

// ---- the item tab ----

TEST_F(StoreTest, ItemTapsByColumnBand) {
    struct Case {
        int row;
        float x;
        std::string opened;  // item id, or empty for nothing
    };
    // The columns accept x from 100 to 260, 290 to 450 and 490 to 660, both ends included; the
    // cases sit on the edges and just outside. The item index is row * 3 + column: row 1 at x 300
    // gives 1 * 3 + 1 = 4, which is item_5.
    for (const Case& c : std::vector<Case>{{0, 99, ""},
                                          {0, 100, "item_1"},
                                          {0, 260, "item_1"},
                                          {0, 261, ""},
                                          {0, 289, ""},
                                          {0, 290, "item_2"},
                                          {0, 450, "item_2"},
                                          {0, 451, ""},
                                          {0, 490, "item_3"},
                                          {0, 660, "item_3"},
                                          {0, 661, ""},
                                          {1, 300, "item_5"},
                                          {2, 150, "item_7"},
                                          {2, 300, ""},
                                          {2, 500, ""}}) {
        // A fresh list and store for each case keep an open dialog or its flag from affecting the
        // next.
        itemRows(7);
        StoreInterface* store = openStore(2);
        ASSERT_NE(store, nullptr);
        tap(itemPlace(c.row, c.x));
        PurchaseItem* opened = dialog();
        EXPECT_EQ(opened ? opened->itemId : "", c.opened) << "row " << c.row << " x " << c.x;
        // The flag may be set just when a dialog really opened; a stale one would block later
        // taps.
        EXPECT_EQ(store->dialogOpen, !c.opened.empty());
        if (opened) opened->removeFromParent();
        store->removeFromParent();
    }
    // Row 2 at x 300 gives 2 * 3 + 1 = 7, one past the last index of seven items. The tap lands
    // inside a column, so it is the list's length that rejects it.
    EXPECT_TRUE(logged("tableCellTouched: no item at place 7 of 7"));
}

TEST_F(StoreTest, OneDialogAtATimeAndClosingItRefreshesTheStore) {
    itemRows(4);
    user()->propShopList[1].cost_diamond = 0;  // no diamond price: no dialog
    user()->diamondNum = 100;
    StoreInterface* store = openStore(2);
    ASSERT_NE(store, nullptr);
    // x 300 lies in the second column, on the item whose diamond price was just set to 0.
    tap(itemPlace(0, 300));
    EXPECT_EQ(dialog(), nullptr);
    tap(itemPlace(0, 150));
    PurchaseItem* first = dialog();
    ASSERT_NE(first, nullptr);
    // With the store at z 5 the dialog takes 20; a store at 22 pushes it to 23, as the next test
    // shows.
    EXPECT_EQ(first->getLocalZOrder(), 20);
    EXPECT_EQ(first->unitPrice, 10);
    // The dialog is modal; the store also ignores taps while it shows.
    store->tableCellTouched(store->tableView, store->tableView->cellAtIndex(0));
    EXPECT_EQ(onScene<PurchaseItem>().size(), 1u);
    // Changed while the dialog is open and without a notification, so the new values can show up
    // just because closing it refreshes the store.
    user()->diamondNum = 7;
    user()->propShopList[0].cost_CNY = 2.5f;
    tapNode(eng::ui::find<eng::ui::Button>(first, "btn_FH"));
    EXPECT_TRUE(onScene<PurchaseItem>().empty());
    EXPECT_FALSE(store->dialogOpen);
    EXPECT_EQ(store->diamondText->getString(), "7");
    EXPECT_EQ(inCell<eng::ui::Text>(store, 0, "Text_HFJB", 0)->getString(), "￥ 2.5");
    // A further dialog opens, which proves that closing the first one released the guard.
    tap(itemPlace(0, 500));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->itemId, "item_3");
}

TEST_F(StoreTest, AStoreOnTopOpensItsDialogAboveItself) {
    itemRows(3);
    StoreInterface* store = openStore(2, 22);
    ASSERT_NE(store, nullptr);
    tap(itemPlace(0, 150));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getLocalZOrder(), 23);
}

// ---- buying ----

TEST_F(StoreTest, APressGrantsOnceEvenWithTwoFingers) {
    // Starting from zero makes the balance equal to what was granted.
    user()->goldNum = 0;
    StoreInterface* store = openStore(3);
    ASSERT_NE(store, nullptr);
    testsupport::NotificationRecorder posts({Notify::purchaseSuccess, Notify::updateKeyAndDiamond});
    eng::ui::Button* buy = buyButton(store, 1);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->getTag(), 3001);
    const eng::Size size = buy->getContentSize();
    // The dispatcher takes world positions, so the button's centre is converted from its local
    // space.
    const eng::Vec2 at = buy->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    eng::EventDispatcher& events = director().getEventDispatcher();
    // Raw events are used because two touch ids must overlap. Both fingers go down before either
    // is lifted, and both releases land on the button, yet one grant of 6500 is expected.
    events.touchBegan(0, at);
    events.touchBegan(1, at);
    events.touchEnded(1, at);
    events.touchEnded(0, at);
    EXPECT_EQ(user()->goldNum, 6500);
    // The order matters: success is announced first, then the currency refresh.
    EXPECT_EQ(posts.names(), (std::vector<std::string>{Notify::purchaseSuccess, Notify::updateKeyAndDiamond}));
    // An entry left here would make the store ignore the next press, as the pending-purchase test
    // shows.
    EXPECT_TRUE(user()->pendingShopKind.empty());
    tapNode(buyButton(store, 0));
    // 6500 + 1000: a new press after the first has finished grants normally.
    EXPECT_EQ(user()->goldNum, 7500);
    EXPECT_EQ(posts.count(Notify::purchaseSuccess), 2u);
    // The diamond tab grants diamonds.
    store->GoToOneTable(3);
    user()->diamondNum = 0;
    // The button is looked up again because switching tabs gives the table other rows.
    tapNode(buyButton(store, 2));
    EXPECT_EQ(user()->diamondNum, 750);
}

TEST_F(StoreTest, APressWhileAPurchaseIsPendingDoesNothing) {
    StoreInterface* store = openStore(3);
    ASSERT_NE(store, nullptr);
    user()->goldNum = 0;
    // Stands for a diamond purchase still in progress. A gold press must neither grant anything
    // nor overwrite this entry, or the result of the first purchase would be matched to the wrong
    // kind.
    user()->pendingShopKind = "diamond";
    tapNode(buyButton(store, 0));
    EXPECT_EQ(user()->goldNum, 0);
    EXPECT_EQ(user()->pendingShopKind, "diamond");
}

TEST_F(StoreTest, PackageLimits) {
    std::vector<StoreValue>& rows = user()->packageShopList;
    rows[1].forever_linit_cnt = 2;
    // Two bought out of two allowed: the limit is reached at equality, not one purchase later.
    rows[1].purchase_num = 2;
    user()->goldNum = 0;
    StoreInterface* store = openStore(1);
    ASSERT_NE(store, nullptr);
    testsupport::NotificationRecorder posts({Notify::updateDateUI});
    tapNode(buyButton(store, 1));
    EXPECT_EQ(user()->goldNum, 0);
    EXPECT_TRUE(posts.names().empty());
    // The refusal comes before the button's sound as well as before the grant.
    EXPECT_TRUE(playedEffects().empty());
}

TEST_F(StoreTest, APressBeforeTheRebuildBuysTheRowShownOrNothing) {
    // Row 1 may be bought once: its grant drops it from the list at once, the table 1.5 s later.
    user()->goldNum = 0;
    StoreInterface* store = openStore(1);
    ASSERT_NE(store, nullptr);
    testsupport::NotificationRecorder posts({Notify::updateDateUI});
    tapNode(buyButton(store, 0));
    EXPECT_EQ(user()->goldNum, 1000);
    ASSERT_EQ(user()->packageShopList.size(), 2u);
    // The list is down to two rows while the table still draws three, so a row's place on screen
    // no longer matches its list index.
    EXPECT_EQ(store->tableView->numberOfCells(), 3);
    // Stays inside the 1.5 s delay, so the presses below meet the old table.
    stepSeconds(1.0);
    // The row that is gone takes no press; the one below it buys itself, not its neighbour.
    tapNode(buyButton(store, 0));
    EXPECT_EQ(user()->goldNum, 1000);
    EXPECT_TRUE(logged("row 1 of tab 1 is no longer sold"));
    // Drawn at row 2 but now at list index 1. Finding the package by its drawn index would go past
    // the end of the two-row list; the right one adds 8000 to the 1000 already there.
    tapNode(buyButton(store, 2));
    EXPECT_EQ(user()->goldNum, 9000);
    EXPECT_EQ(user()->packageShopList[1].purchase_num, 1);
    // Two grants, two posts: the press on the vanished row posted nothing.
    EXPECT_EQ(posts.count(Notify::updateDateUI), 2u);
    // 1.6 s after the first purchase and 0.6 s after the second, so the later purchase must not
    // have restarted the first delay.
    stepSeconds(0.6);
    EXPECT_EQ(store->tableView->numberOfCells(), 2);
    EXPECT_EQ(inCell<eng::ui::Text>(store, 0, "Text_LBMZ")->getString(), "闯关礼包");
}

TEST_F(StoreTest, TheDelayedRebuildDiesWithTheStore) {
    StoreInterface* store = openStore(1);
    ASSERT_NE(store, nullptr);
    tapNode(buyButton(store, 0));
    // Removes the store while its rebuild is still waiting.
    store->removeFromParent();
    // Passes the 1.5 s mark; a callback that outlived the store would run here on a destroyed
    // object.
    stepSeconds(2);
    EXPECT_TRUE(onScene<StoreInterface>().empty());
}

}  // namespace
