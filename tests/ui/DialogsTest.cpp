/*
 * Drives the two purchase dialogs by tapping their named buttons, then checks the diamonds, held
 * items, tips, stores, notifications and bridge calls that result. Tests share the user state and
 * the scene with the dialogs, so they set the diamonds first and then show the dialog. Where one
 * test runs several cases, it removes its dialogs and tips at the end of a round, because a
 * leftover would spoil the next round's counts. A buy ends in one of three ways here: sold, with a
 * tip; short of diamonds, with a replacement store; or refused, with neither.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/TipsLayer.h"
#include "UI/store/PurchaseItem.h"
#include "UI/store/purchaseGoldkeyLayer.h"
#include "engine/io/HostBridge.h"
#include "engine/ui/Text.h"
#include "support/NotificationRecorder.h"
#include "ui/StoreFixture.h"

namespace {

using storetest::StoreFixture;

class DialogsTest : public StoreFixture {
protected:
    // Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. A null
    // dialog is therefore recorded as a failure and handed back, and callers need their own
    // ASSERT_NE before using it.
    template <class T>
    T* show(T* dialog, int z = 10) {
        EXPECT_NE(dialog, nullptr);
        if (dialog) scene()->addChild(dialog, z);
        return dialog;
    }

    // The ASSERT leaves only this helper, not the calling test. After a missing button the test
    // runs on without the tap, so later failures may merely follow from this one.
    void press(eng::Node* dialog, const char* name) {
        auto* button = eng::ui::find<eng::ui::Button>(dialog, name);
        ASSERT_NE(button, nullptr) << name;
        tapNode(button);
    }

    static std::string total(eng::Node* dialog) { return eng::ui::find<eng::ui::Text>(dialog, "Text_HFJB")->getString(); }
    // Exact match on opaque red; a slightly different shade or alpha counts as not red.
    static bool red(eng::Node* dialog) {
        return eng::ui::find<eng::ui::Text>(dialog, "Text_HFJB")->getTextColor() == eng::Color4B{255, 0, 0, 255};
    }
    // The purchase tip takes every touch until it is closed.
    void closeTips() {
        for (TipsLayer* tip : onScene<TipsLayer>()) tip->removeFromParent();
    }

    // A missing row and a row holding zero both read as 0, so this can't tell whether a row was
    // created.
    static int owned(const std::string& id) {
        const ItemDetail* item = user()->getItemDetailByName(id);
        return item ? item->m_Num : 0;
    }
    // Counts over all bridge calls recorded so far, so a test that wants a figure per case has to
    // clear the calls between cases.
    size_t purchaseReports() const {
        size_t n = 0;
        for (const std::string& call : bridgeCalls()) n += call.ends_with(".PurchaseItemState") ? 1 : 0;
        return n;
    }
};

TEST_F(DialogsTest, WhatTheDiamondsBuy) {
    struct Case {
        int diamonds;
        int left;
        bool bought;
    };
    // The dialog opens at quantity 1 and two plus taps make it 3, so at 28 each the total is 84.
    // That leaves 16 of 100 and exactly 0 of 84, while 83 is one short and buys nothing.
    for (const Case& c : std::vector<Case>{{100, 16, true}, {84, 0, true}, {83, 83, false}}) {
        user()->diamondNum = c.diamonds;
        user()->itemDetailList.clear();
        // Held, so the replacement cannot be allocated where the old store was.
        const eng::RefPtr<StoreInterface> old(openStore(1));
        // Created after the store is opened, so posts from the opening can't mix with those of the
        // purchase.
        testsupport::NotificationRecorder posts({Notify::PurchaseLove, Notify::updateKeyAndDiamond});
        PurchaseItem* dialog = show(PurchaseItem::create("item_3"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(total(dialog), "28");
        press(dialog, "btn_XZ1");
        press(dialog, "btn_XZ1");
        EXPECT_EQ(total(dialog), "84");
        // Having exactly the total is enough: 84 against 84 is not red, 83 is.
        EXPECT_EQ(red(dialog), !c.bought);
        press(dialog, "btn_SX");
        EXPECT_EQ(user()->diamondNum, c.left) << c.diamonds;
        EXPECT_EQ(owned("item_3"), c.bought ? 3 : 0);
        EXPECT_EQ(onScene<TipsLayer>().size(), c.bought ? 1u : 0u);
        // The dialog stays, beneath the store when short.
        EXPECT_EQ(dialog->getParent(), scene());
        if (c.bought) {
            // Compares the whole list, so the order of the two posts and the absence of repeats
            // are checked too.
            EXPECT_EQ(posts.names(), (std::vector<std::string>{Notify::PurchaseLove, Notify::updateKeyAndDiamond}));
            EXPECT_EQ(onScene<StoreInterface>().size(), 1u);
            // Fatal, because back() on an empty list is undefined.
            ASSERT_FALSE(bridgeCalls().empty());
            EXPECT_TRUE(bridgeCalls().back().ends_with(".PurchaseItemState"));
        } else {
            EXPECT_TRUE(posts.names().empty());
            ASSERT_EQ(onScene<StoreInterface>().size(), 1u);
            StoreInterface* store = top<StoreInterface>();
            EXPECT_NE(store, old.get());
            EXPECT_EQ(store->currentTab, 4);
            EXPECT_EQ(store->getTag(), 1002);
            EXPECT_EQ(store->getLocalZOrder(), 22);
            store->removeFromParent();
        }
        dialog->removeFromParent();
        closeTips();
        for (StoreInterface* store : onScene<StoreInterface>()) store->removeFromParent();
    }
}

// Unlike the gold-key dialog, this one can go down to quantity 0. Buying at 0 does nothing, and a
// plus tap afterwards brings back the minus button and a total of 5, the price of one.
TEST_F(DialogsTest, MinusStopsAtZeroAndBuyingNothingChargesNothing) {
    user()->diamondNum = 50;
    PurchaseItem* dialog = show(PurchaseItem::create("item_1"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->minusButton->isVisible());
    press(dialog, "btn_XZ0");
    EXPECT_EQ(dialog->quantity, 0);
    EXPECT_FALSE(dialog->minusButton->isVisible());
    // The button is hidden by now, so the handler is called directly. This shows that the floor at
    // zero is held by the handler itself and doesn't rest on the button being hidden.
    dialog->pgkLayerClickBack(dialog->minusButton);
    EXPECT_EQ(dialog->quantity, 0);
    press(dialog, "btn_SX");
    EXPECT_EQ(user()->diamondNum, 50);
    EXPECT_TRUE(onScene<TipsLayer>().empty());
    EXPECT_EQ(owned("item_1"), 0);
    press(dialog, "btn_XZ1");
    EXPECT_TRUE(dialog->minusButton->isVisible());
    EXPECT_EQ(total(dialog), "5");
    // The dialog makes no sound of its own.
    EXPECT_TRUE(playedEffects().empty());
}

TEST_F(DialogsTest, TheStoresPriceAndItemsWithoutAPrice) {
    user()->diamondNum = 100;
    StoreInterface* store = openStore(2);
    PurchaseItem* fromStore = PurchaseItem::create("item_6");
    ASSERT_NE(fromStore, nullptr);
    EXPECT_EQ(total(fromStore), "44");
    // The price handed over wins over the item's own: the total goes from 44 to 30, and the buy
    // then takes 30 from 100, leaving 70.
    fromStore->AddUITarget(30, store, &StoreInterface::UicallBack);
    fromStore->updateText();
    show(fromStore, 20);
    EXPECT_EQ(total(fromStore), "30");
    press(fromStore, "btn_SX");
    EXPECT_EQ(user()->diamondNum, 70);
    EXPECT_EQ(onScene<TipsLayer>().size(), 1u);
    fromStore->removeFromParent();
    closeTips();

    // No price of its own and none handed over: refused, never given away.
    PurchaseItem* unpriced = show(PurchaseItem::create("item_11"));
    ASSERT_NE(unpriced, nullptr);
    EXPECT_EQ(unpriced->unitPrice, 0);
    press(unpriced, "btn_SX");
    EXPECT_EQ(user()->diamondNum, 70);
    EXPECT_EQ(owned("item_11"), 0);
    EXPECT_TRUE(logged("item_11 has no diamond price"));
    EXPECT_TRUE(onScene<TipsLayer>().empty());

    // An id without a catalogue row: name and description stay empty.
    auto& catalogue = user()->itemConfigList;
    // The row has to be gone before create() runs, so that the dialog is built from a failed
    // lookup.
    std::erase_if(catalogue, [](const ItemDetailConfigure& row) { return row.itemId == "item_9"; });
    PurchaseItem* unknown = show(PurchaseItem::create("item_9"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(eng::ui::find<eng::ui::Text>(unknown, "Text_BT")->getString(), "");
    EXPECT_EQ(eng::ui::find<eng::ui::Text>(unknown, "Text_YYSL")->getString(), "");
}

TEST_F(DialogsTest, APurchaseIsSavedInTheSameClick) {
    user()->diamondNum = 100;
    // Saves 100 as the starting point. If the purchase did not save itself, the reload below would
    // bring back 100 instead of 52.
    ASSERT_TRUE(LoadingSaveData::getInstance()->saveCommonInfo());
    PurchaseItem* dialog = show(PurchaseItem::create("item_5"));
    ASSERT_NE(dialog, nullptr);
    press(dialog, "btn_XZ1");
    press(dialog, "btn_SX");
    ASSERT_EQ(user()->diamondNum, 52);
    // Drops the state in memory, so the values checked below must come from what was saved: 100
    // less two at 24 is 52.
    UserData::resetForTests();
    LoadingSaveData* loader = LoadingSaveData::getInstance();
    loader->getCommonInfo();
    loader->getItemConfigureJson();
    loader->getItemDetail();
    EXPECT_EQ(user()->diamondNum, 52);
    EXPECT_EQ(owned("item_5"), 2);
}

TEST_F(DialogsTest, ADoubleTapChargesOnce) {
    user()->diamondNum = 100;
    PurchaseItem* dialog = show(PurchaseItem::create("item_1"), 23);
    ASSERT_NE(dialog, nullptr);
    press(dialog, "btn_SX");
    // The tip takes a second tap; closed at once, the pause alone keeps it from charging.
    closeTips();
    press(dialog, "btn_SX");
    // Two steps on, the pause still holds and the total charged stays at 5. The third step ends
    // it, which also shows that ignored taps don't start the pause again.
    step(2);
    press(dialog, "btn_SX");
    EXPECT_EQ(user()->diamondNum, 95);
    step();
    press(dialog, "btn_SX");
    EXPECT_EQ(user()->diamondNum, 90);
    EXPECT_EQ(owned("item_1"), 2);
}

TEST_F(DialogsTest, ShortThenTheNewStoreClosedThenTheDialogClosed) {
    user()->diamondNum = 4;
    StoreInterface* store = openStore(2);
    ASSERT_NE(store, nullptr);
    tap(eng::Vec2(150, 925));
    PurchaseItem* dialog = top<PurchaseItem>();
    ASSERT_NE(dialog, nullptr);
    press(dialog, "btn_SX");
    StoreInterface* replacement = top<StoreInterface>();
    ASSERT_NE(replacement, nullptr);
    // Comparing raw pointers is sound here because the dialog still holds the old store, so its
    // address can't have been reused.
    ASSERT_NE(replacement, store);
    EXPECT_EQ(replacement->getLocalZOrder(), 22);
    step();  // the old store, off the scene, lives on in the dialog only
    // Looked up in the replacement's own panel, since the dialog has a button of the same name,
    // which is tapped further down.
    tapNode(eng::ui::find<eng::ui::Button>(replacement->bottomPanel, "btn_FH"));
    EXPECT_TRUE(onScene<StoreInterface>().empty());
    press(dialog, "btn_FH");
    step();
    EXPECT_TRUE(onScene<PurchaseItem>().empty());
    EXPECT_EQ(user()->diamondNum, 4);
}

// Dialogs at 10 and 15 get their store at 22, but one at 30 gets it at 31. So 22 is a minimum, and
// a higher dialog pushes the store to one above itself.
TEST_F(DialogsTest, ADialogHighUpOpensTheStoreAboveItself) {
    user()->diamondNum = 0;
    PurchaseItem* dialog = show(PurchaseItem::create("item_2"), 30);
    ASSERT_NE(dialog, nullptr);
    press(dialog, "btn_SX");
    ASSERT_NE(top<StoreInterface>(), nullptr);
    EXPECT_EQ(top<StoreInterface>()->getLocalZOrder(), 31);
}

TEST_F(DialogsTest, ThePurchaseTipShowsAboveTheDialogThatBought) {
    struct Case {
        int dialogZ;
        int tipZ;
    };
    // 23: a dialog opened over a store that a short dialog opened at 22.
    for (const Case c : {Case{10, 20}, Case{23, 24}}) {
        SCOPED_TRACE(c.dialogZ);
        user()->diamondNum = 100;
        PurchaseItem* dialog = show(PurchaseItem::create("item_2"), c.dialogZ);
        ASSERT_NE(dialog, nullptr);
        press(dialog, "btn_SX");
        ASSERT_EQ(onScene<TipsLayer>().size(), 1u);
        EXPECT_EQ(onScene<TipsLayer>().front()->getLocalZOrder(), c.tipZ);
        // Lets the pause after a purchase run out, so only the tip can stop the next tap. One item
        // costs 20, so 80 means a single charge.
        step(3);
        press(dialog, "btn_SX");
        EXPECT_EQ(user()->diamondNum, 80) << "the tip takes the second tap";
        closeTips();
        dialog->removeFromParent();
    }
}

// Units that the held count cannot take are not sold: nothing is charged, no success tip.
TEST_F(DialogsTest, UnitsPastTheBoundAreNotSold) {
    struct Case {
        const char* item;
        int held;
        int quantity;
        bool bought;
    };
    const Case cases[] = {
        {"item_3", INT_MAX, 1, false},
        {"item_3", INT_MAX - 1, 2, false},
        {"item_3", INT_MAX - 1, 1, true},  // fills up to the bound exactly
        {"item_17", INT_MAX, 1, false},    // the gold-key dialog buys through the same path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " held " + std::to_string(c.held) + " +" + std::to_string(c.quantity));
        user()->diamondNum = 1000;
        user()->itemDetailList.clear();
        user()->updateItemDetailList(c.item, c.held, true);
        // Gives the reload at the end of the round a known purse of 1000, also when the sale is
        // refused and nothing new need be saved.
        ASSERT_TRUE(LoadingSaveData::getInstance()->saveCommonInfo());
        // The log keeps growing over the rounds, so each round compares against the count taken
        // here.
        const size_t refusals = log().count("would not fit");
        eng::Node* dialog = std::string(c.item) == "item_17" ? static_cast<eng::Node*>(show(purchaseGoldkeyLayer::create()))
                                                             : show(PurchaseItem::create(c.item));
        ASSERT_NE(dialog, nullptr);
        // Starts at 1 because the dialog already opens with one unit; a quantity of 2 needs a
        // single plus tap.
        for (int k = 1; k < c.quantity; ++k) press(dialog, "btn_XZ1");
        press(dialog, "btn_SX");
        const int price = std::string(c.item) == "item_17" ? 60 : 28;
        EXPECT_EQ(user()->diamondNum, c.bought ? 1000 - price * c.quantity : 1000);
        EXPECT_EQ(owned(c.item), c.bought ? c.held + c.quantity : c.held);
        EXPECT_EQ(onScene<TipsLayer>().size(), c.bought ? 1u : 0u);
        // A refusal over the bound differs from being short of diamonds: no store opens.
        EXPECT_TRUE(onScene<StoreInterface>().empty());
        EXPECT_EQ(purchaseReports(), c.bought ? 1u : 0u);
        EXPECT_EQ(log().count("would not fit"), refusals + (c.bought ? 0 : 1));
        // The saved purse is the one shown.
        UserData::resetForTests();
        LoadingSaveData::getInstance()->getCommonInfo();
        EXPECT_EQ(user()->diamondNum, c.bought ? 1000 - price * c.quantity : 1000);
        closeTips();
        dialog->removeFromParent();
        // Resets the bridge calls so that the next round's report count starts from zero.
        eng::HostBridge::instance().clearCalls();
    }
}

TEST_F(DialogsTest, GoldKeys) {
    user()->diamondNum = 130;
    testsupport::NotificationRecorder posts({Notify::PurchaseLove, Notify::updateKeyAndDiamond});
    purchaseGoldkeyLayer* dialog = show(purchaseGoldkeyLayer::create(), 15);
    ASSERT_NE(dialog, nullptr);
    // The minus button is hidden at quantity 1, so here the lowest quantity on offer is one, not
    // zero.
    EXPECT_FALSE(dialog->minusButton->isVisible());
    EXPECT_EQ(total(dialog), "60");
    press(dialog, "btn_XZ1");
    EXPECT_TRUE(dialog->minusButton->isVisible());
    EXPECT_EQ(total(dialog), "120");
    press(dialog, "btn_SX");
    EXPECT_EQ(user()->diamondNum, 10);
    EXPECT_EQ(owned("item_17"), 2);
    // The colour follows the purse after the sale: two keys cost 120 of 130, and the 10 left no
    // longer cover the 120 still shown.
    EXPECT_TRUE(red(dialog));
    // Only one post is expected; a PurchaseLove, which the other dialog sends, would fail this.
    EXPECT_EQ(posts.names(), (std::vector<std::string>{Notify::updateKeyAndDiamond}));
    // One sound for the plus tap and one for the buy tap. The parentheses select the vector
    // constructor that takes a count and a value.
    EXPECT_EQ(playedEffects(), (std::vector<std::string>(2, "Button01.MP3")));
    closeTips();
    // With the tip closed and the pause over, the next tap does reach the buy and fails for lack
    // of diamonds alone.
    step(3);
    press(dialog, "btn_SX");
    EXPECT_EQ(user()->diamondNum, 10);
    ASSERT_NE(top<StoreInterface>(), nullptr);
    EXPECT_EQ(top<StoreInterface>()->currentTab, 4);
    EXPECT_EQ(top<StoreInterface>()->getLocalZOrder(), 22);
}

}  // namespace
